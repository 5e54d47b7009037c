/*
 * Leads the operator through setting up one lathe tool with two screens that share the tool table.
 * The first is a small state machine: it takes a tool number, asks whether a tool that already has
 * a type is kept or redefined, and takes the type of a new one. The second reads that number back
 * through GetTool, builds its item list from the type in the record, and steps a cursor through
 * the items. Each entry goes through ApplyItem into the record and the axis offsets. The first
 * screen must therefore have stored tool and type before the second starts.
 */
#include "screens/setup/LatheToolSetupScreens.h"

#include <cstdio>
#include <string>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/ToolTable.h"
#include "drawing/OpenGLWindow.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TKeyMask.h"
#include "framework/TString.h"
#include "screens/dro/DroScreens.h"
#include "screens/run/MessageClear.h"
#include "screens/setup/LatheToolPictures.h"
#include "screens/setup/LatheToolValues.h"
#include "settings/CConfig.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kToolText = 116;
constexpr int kTypeText = 1338;
constexpr int kRedefineText = 757;
constexpr int kKeepText = 142;
constexpr int kExitText = 11;
constexpr int kNextText = 68, kPreviousText = 69;
constexpr int kIndexerMessage = 1081;
constexpr int kTypeRefused = 4464;
constexpr int kToolNumberMessage = 4465;
constexpr int kBlank = 61;
constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115;
constexpr int kInchMetricKey = 477;
constexpr int kCentred = 1;
constexpr int kLeft = 0;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kHighlightBlue = 0x8C0000;
constexpr int kTerminators[] = {KEY_ABS_SET, KEY_INC_SET};

// Item prompts, and the message shown with the touch-off items.
constexpr int kItemPrompts[] = {436, 438, 212, 758, 119, 436, 117, 1272};
// Indexed by item code, as kItemPrompts is; 0 means no message, which ShowPrompt tests. The items
// with a message are 0, 1 and 5, whose values ApplyItem measures against the current position.
constexpr int kItemMessages[] = {972, 973, 0, 0, 0, 972, 0, 0};

CToolTable& Tools() { return GetSysStat().GetToolTable(); }

// The picture window paints through a plain function: it draws the type of the tool being set up.
int paintedType = 1;
void PaintLatheTool(COpenGLWindow* window) {
  if (window) DrawLatheToolPicture(*window, paintedType);
}

// Gives an item's stored value in millimetres, as the operator sees it. The modifiers are stored
// negated, and X also halved, so ApplyItem's -0.1 for an entry of 0.2 reads 0.2 again here. Items
// 0 and 5 show the same field and differ only in how ApplyItem uses them.
double ItemValue(const CToolRecord& tool, int item) {
  switch (item) {
    case 0:
    case 5:
      return tool.GetXAbs();
    case 1:
      return tool.GetZAbs();
    case 2:
      return tool.GetRadius();
    case 3:
      return tool.GetXMod() * -2.0;
    case 4:
      return tool.GetZMod() * -1.0;
    case 6:
      return tool.GetDiameter();
    default:
      return tool.GetWidth();
  }
}

}  // namespace

// The codes index kItemPrompts and kItemMessages and select the cases in ItemValue and ApplyItem,
// so a new code needs all four. A type without a list of its own, 0 included, gets the turning
// list. Only the first count entries are written; the rest keep their old contents.
int LatheToolItems(int type, int (&items)[Setup_LatheProgToolsScreen::kMaxItems]) {
  static constexpr int kTurning[] = {0, 1, 2, 3, 4};
  static constexpr int kDrill[] = {5, 1, 6, 3, 4};
  static constexpr int kThread[] = {0, 1, 3, 4};
  static constexpr int kGroove[] = {0, 1, 2, 7, 3, 4};
  const int* list = kTurning;
  int count = 5;
  if (type == 5 || type == 12) {
    list = kDrill;
  } else if (type >= 6 && type <= 8) {
    list = kThread;
    count = 4;
  } else if (type == 10 || type == 11 || type == 13) {
    list = kGroove;
    count = 6;
  }
  for (int i = 0; i < count; ++i) items[i] = list[i];
  return count;
}

// ---- The tool number --------------------------------------------------------------------------------

void Setup_LatheTools_ToolnumScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.SetEntrySoftkeys();
  AskForToolNumber();
  // The screen object lives on between visits, so the state has to be set back here.
  state = eToolNumber;
  GetSysStat().SetToolTableLoaded(true);
  // An empty screen with one prompt says what it wants and what follows, unless the indexer's note does.
  const bool indexer = SysStat::IsLathe() && GetSysStat().GetToolMode() == 2;
  main.ShowMessageById(indexer ? kIndexerMessage : kToolNumberMessage, kCentred, 0);
}

void Setup_LatheTools_ToolnumScreen::AskForToolNumber() {
  CInputLine& line = GetMainWindow().InputLine;
  line.SetPrompt(GetLanguageText(kToolText));
  line.SetValueText(" ");
  line.ShowPrompt(0);
}

int Setup_LatheTools_ToolnumScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

void Setup_LatheTools_ToolnumScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  main.InputLine.HidePrompt(0);
  // Puts back the softkeys that ShowTypeList took out of the valid keys.
  ValidKeys.AddSoftkeys();
}

// Goes from the tool number to the question or straight to the type list, as TakeToolNumber
// decides. PassOn comes only once the tool is kept or has a valid type; until then keys are
// answered with Handled, so the screen stays in charge.
int Setup_LatheTools_ToolnumScreen::OnTrigger(int key) {
  CMainWindow& main = GetMainWindow();
  switch (state) {
    case eToolNumber: {
      // False means the entry is still being typed; the value is read only after a terminator key
      // has ended it.
      if (!main.InputLine.EditValue(key, "0123456789", kTerminators, 2, 2)) return ScreenResult::Handled;
      TString value;
      main.InputLine.GetValue(value);
      int number = 0;
      value.ReadInt(number);
      return TakeToolNumber(number);
    }
    case eKeepOrRedefine:
      if (key == kF1) {
        // The old record is cleared before the type is asked for, so the new type does not start
        // from the former tool's values.
        Tools().GetRecord(tool).Clear();
        ShowTypeList();
        state = eType;
      } else if (key == kF2) {
        state = eDone;
        return ScreenResult::PassOn;
      }
      return ScreenResult::Handled;
    case eType: {
      if (!main.InputLine.EditValue(key, "0123456789", kTerminators, 2, 2)) return ScreenResult::Handled;
      TString value;
      main.InputLine.GetValue(value);
      int type = 0;
      value.ReadInt(type);
      // Only the 13 types have their values and nose offsets.
      if (type < 1 || type > 13) {
        main.ShowMessageById(kTypeRefused, kCentred, 0);
        main.InputLine.SetValueText(" ");
        return ScreenResult::Handled;
      }
      main.InputLine.HidePrompt(0);
      main.HideMessage();
      // The type must be in the record before the key is passed on, because the values screen
      // picks its items and picture from it.
      Tools().GetRecord(tool).SetType(type);
      return ScreenResult::PassOn;
    }
    default:
      return ScreenResult::PassOn;
  }
}

// A number of 0 or less asks again and leaves the state at eToolNumber. Otherwise a type of 0 in
// the record marks a tool not yet set up, which goes straight to the type list, while a tool with
// a type gets the keep or redefine question.
int Setup_LatheTools_ToolnumScreen::TakeToolNumber(int number) {
  CMainWindow& main = GetMainWindow();
  main.InputLine.HidePrompt(0);
  if (number <= 0) {
    AskForToolNumber();
    return ScreenResult::Handled;
  }
  tool = number;
  main.HideMessage();
  if (Tools().GetRecord(tool).GetType() != 0) {
    const int labels[8] = {kRedefineText, kKeepText, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};
    main.Softkeys.SetLabels(labels);
    main.EnableSoftkeys(3);
    ValidKeys.AddKeys({kF1, kF2});
    state = eKeepOrRedefine;
  } else {
    ShowTypeList();
    state = eType;
  }
  SysStat& status = GetSysStat();
  // With tool mode 2 the turret is sent to the tool as soon as its number is known, before the
  // question or the type is answered.
  if (SysStat::IsLathe() && status.GetToolMode() == 2) {
    status.SetTool(tool);
    CSlave& board = GetSlave();
    // The turret is not turned with its door open.
    if (!(GetConfig().HasModelOptionC() && board.IsDoorOpen())) {
      board.ServoGo();
      board.ToolChangeStop(tool, 1);
      board.EnableHandwheels(100);
      board.SignalPositionEvent();
    }
  }
  return ScreenResult::Handled;
}

void Setup_LatheTools_ToolnumScreen::ShowTypeList() {
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& sheet = main.Sheet1;
  sheet.Reset();
  int width = 0, height = 0;
  GetInfoWindowSize(width, height);
  sheet.SetPos(2, 2);
  // The qualified call sizes the window in pixels; the plain SetSize below sets the rows and
  // columns of the grid.
  sheet.TWin::SetSize(width - 5, height - 3);
  sheet.SetBackground(kWhite);
  // 14 rows for 13 types: row 0 is a narrow top margin, so each type stands in the row of its own
  // number.
  sheet.SetSize(14, 3);
  // The number beside its name, the name given the rest of the list so that it is read whole.
  constexpr int kMargin = 25, kNumberWidth = 50;
  // The three widths add up to the sheet's: with an info window 400 wide the sheet is 395, leaving
  // 320 for the name.
  const int widths[] = {kMargin, kNumberWidth, width - 5 - kMargin - kNumberWidth};
  for (int column = 0; column < 3; ++column) {
    sheet.SetColumnWidth(column, widths[column]);
    sheet.SetColumnFont(column, "Arial", 22, 400);
  }
  for (int type = 1; type <= 13; ++type) {
    char number[16];
    std::snprintf(number, sizeof number, "%d.", type);
    sheet.SetCellText(type, 1, number, kLeft);
    sheet.SetCellTextById(type, 2, LatheToolTypeText(type), kLeft);
  }
  sheet.SetRowsHeight(1, 20, -1);
  sheet.SetRowHeight(0, 5);
  sheet.Show();
  CInputLine& line = main.InputLine;
  line.SetPrompt(GetLanguageText(kTypeText));
  line.SetValueText(" ");
  line.ShowPrompt(0);
  main.SetEntrySoftkeys();
  // Only a number is wanted here, so the softkeys are taken out of the valid keys until Leave.
  ValidKeys.RemoveSoftkeys();
}

// ---- The values of one tool -------------------------------------------------------------------------

Setup_LatheProgToolsScreen::Setup_LatheProgToolsScreen() = default;
// Defined here, where COpenGLWindow is a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
Setup_LatheProgToolsScreen::~Setup_LatheProgToolsScreen() = default;

void Setup_LatheProgToolsScreen::InitProc() {
  tool = Setup_LatheTools_Toolnum.GetTool();
  const int type = Tools().GetRecord(tool).GetType();
  titleText = LatheToolTypeText(type);
  itemCount = LatheToolItems(type, items);
  cursor = 0;
  GetSysStat().SetTool(tool);
  // Must be set before the picture exists, since the paint callback has no other way to learn the
  // type.
  paintedType = type;
  CreatePicture();

  CMainWindow& main = GetMainWindow();
  int width = 0, height = 0;
  GetInfoWindowSize(width, height);
  // The picture takes the left half and the sheets the right. An info window 645 wide gives d =
  // 320 and w = 320: the picture spans 2 to 322 and the sheets start at 324. CreatePicture works
  // out the same width on its own, so both formulas must change together.
  const int d = (width - 5) * 4 / 8;
  const int w = width - d - 5;
  CSpreadSheet& title = main.Sheet2;
  title.Reset();
  title.SetPos(d + 4, 2);
  title.TWin::SetSize(w, 25);
  title.SetBackground(kWhite);
  title.SetSize(1, 1);
  title.SetColumnWidth(0, w);
  title.SetColumnFont(0, "Arial Narrow", 18, 800);
  title.SetRowHeight(0, 25);
  title.SetCellTextById(0, 0, titleText, kCentred);

  CSpreadSheet& sheet = main.Sheet1;
  sheet.Reset();
  sheet.SetPos(d + 4, 27);
  sheet.TWin::SetSize(w, height - 78);
  sheet.SetBackground(kWhite);
  sheet.SetSize(kMaxItems, 2);
  sheet.SetColumnWidth(0, w * 3 / 5);
  sheet.SetColumnWidth(1, w * 2 / 5 - 10);
  sheet.SetColumnFont(0, "Arial Narrow", 16, 600);
  sheet.SetColumnFont(1, "Arial", 16, 400);
  sheet.SetHighlightColours(kHighlightBlue, kWhite);
  sheet.SetRowsHeight(1, 20, -1);
  sheet.SetRowHeight(0, 25);
  // The grid has room for kMaxItems, but only the rows of this type's items are filled.
  for (int i = 0; i < itemCount; ++i) ShowItem(i);
  sheet.HighlightCell(cursor, 0);
  sheet.HighlightCell(cursor, 1);

  main.BigDro.LayoutSmall(&main.InfoWindow);
  main.BigDro.ShowWidget();
  title.Show();
  sheet.Show();
  const int labels[8] = {kBlank, kBlank, kNextText, kPreviousText, kBlank, kBlank, kBlank, kExitText};
  main.Softkeys.SetLabels(labels);
  ValidKeys.AddKeys({kF3, kF4});
  // Comes after the picture, the sheets and the read-out are set up, because a touch-off message
  // is placed clear of their windows.
  ShowPrompt();
  if (picture) picture->Draw();
  DroLathe.ApplySpindleSetting();
  CSlave& board = GetSlave();
  board.EnableHandwheels(100);
  // Warnings stand over the top of the picture, clear of the type's title and the values' labels.
  if (picture) {
    constexpr int kInset = 2;
    GetFlashingMessages().SetStackOrigin(picture->GetX() + kInset, picture->GetY() + kInset,
                                         picture->GetWidth() - 2 * kInset);
  }
  main.ShowWarningFlags(1);
  board.SetToolSup();
}

void Setup_LatheProgToolsScreen::CreatePicture() {
  CMainWindow& main = GetMainWindow();
  int width = 0, height = 0;
  GetInfoWindowSize(width, height);
  picture = std::make_unique<COpenGLWindow>();
  picture->SetParentWin(&main.InfoWindow);
  // OpenGL on Windows needs both clip styles on the window it draws into.
  picture->AddStyle(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  picture->SetPos(2, 2);
  picture->SetSize((width * 4 - 20) / 8, height - 3);
  picture->Show();
  picture->ResizeToClient();
  picture->SetFont("MS Sans Serif", 11, 600, 0);
  picture->SetPaintCallback(PaintLatheTool);
}

int Setup_LatheProgToolsScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

// Undoes InitProc: the shared sheets are emptied, the read-out gets its large layout back, and the
// warnings return to their usual place now that the picture they stood over is gone.
void Setup_LatheProgToolsScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.Reset();
  main.Sheet2.Reset();
  main.HideSheets();
  main.BigDro.LayoutLarge(&main.InfoWindow);
  main.BigDro.HideWidget();
  main.InputLine.HidePrompt(0);
  main.HideMessage();
  picture.reset();
  GetFlashingMessages().ResetStackOrigin();
  GetSlave().ClearToolSup();
}

int Setup_LatheProgToolsScreen::OnTrigger(int key) {
  CMainWindow& main = GetMainWindow();
  // Stepping past the last item passes the key on, which ends the screen's hold on the input;
  // stepping back from the first item does nothing.
  if (key == kF3) return MoveTo(cursor + 1) ? ScreenResult::Handled : ScreenResult::PassOn;
  if (key == kF4) {
    if (cursor > 0) MoveTo(cursor - 1);
    return ScreenResult::Handled;
  }
  if (key == KEY_STATUS_SHOWN_CHANGED) {
    main.ShowWarningFlags(1);
    return ScreenResult::Handled;
  }
  if (key == kInchMetricKey) {
    // The records stay in millimetres; only the shown texts change, so the items and the prompt
    // are written again.
    GetSysStat().ToggleUnits();
    for (int i = 0; i < itemCount; ++i) ShowItem(i);
    ShowPrompt();
    return ScreenResult::Handled;
  }
  if (!main.InputLine.EditNumber(key)) return ScreenResult::Handled;
  TString value;
  main.InputLine.GetValue(value);
  ApplyItem(value.GetText());
  return MoveTo(cursor + 1) ? ScreenResult::Handled : ScreenResult::PassOn;
}

// Works on local copies of the offsets and modifiers and writes them all back at the end, so an
// item that leaves one alone stores it unchanged. A touch-off derives the offset from the typed
// size and the current position, while a modifier entry only shifts it.
void Setup_LatheProgToolsScreen::ApplyItem(const char* text) {
  TString entry(text ? text : "");
  double v = 0.0;
  entry.ReadDouble(v);
  CMainWindow::DisplayToMm(v);
  double x = 0, z = 0, unused = 0, toolOffset = 0;
  // The board carries the lathe's Z in its second channel.
  GetSlave().GetCachedPosition(x, z, unused, toolOffset);
  SysStat& status = GetSysStat();
  CToolRecord& record = Tools().GetRecord(tool);
  double nx = 0, nz = 0;
  status.GetToolNoseOffset(&nx, &nz, tool);
  double xo = record.GetXOffset(), zo = record.GetZOffset();
  double xm = record.GetXMod(), zm = record.GetZMod();
  // Guards the touch-off and modifier items: a value out of range leaves their fields as they
  // were. The radius, diameter and width go to their own setters without this test.
  const bool counts = IsLatheValueInRange(v);
  switch (items[cursor]) {
    case 0:
      if (!counts) break;
      // A fresh touch-off drops the old modifier. X is typed as a diameter, so half of it counts:
      // 50 typed at x = 10 with a nose offset of 0.4 gives 0.4 + 25 - 10 = 15.4.
      xm = 0.0;
      xo = nx + v / 2.0 - x;
      record.SetXAbs(v);
      break;
    case 1:
      if (!counts) break;
      zm = 0.0;
      zo = v - z + nz;
      record.SetZAbs(v);
      break;
    case 2:
      SetLatheNoseRadius(record, tool, v);
      // The setter may have changed the record's offsets, so they are read again; otherwise the
      // write-back below would restore the old ones.
      xo = record.GetXOffset();
      zo = record.GetZOffset();
      break;
    case 3:
      // An entry of 0.2 on the diameter is stored as -0.1.
      if (counts) xm = -v / 2.0;
      break;
    case 4:
      if (counts) zm = -v;
      break;
    case 5:
      if (!counts) break;
      xo = v / 2.0 - x - nx;
      record.SetXAbs(v);
      break;
    case 6:
      SetLatheToolDiameter(record, tool, v);
      xo = record.GetXOffset();
      break;
    default:
      SetLatheToolWidth(record, v);
      break;
  }
  record.SetXMod(xm);
  record.SetZMod(zm);
  record.SetXOffset(xo);
  record.SetZOffset(zo);
  record.SetNumber(tool);
  // The tool being set up is the current one since InitProc, so its offsets take effect at once.
  // An offset of 15.4 with a modifier of -0.1 is sent as -15.3.
  status.SetAxisOffsets(-(xo + xm), -(zo + zm), 0.0);
  ShowItem(cursor);
}

// The index is the row in the sheet; the item code found there chooses the label and the value.
void Setup_LatheProgToolsScreen::ShowItem(int index) {
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  const int item = items[index];
  sheet.SetCellTextById(index, 0, kItemPrompts[item], kLeft);
  const double mm = ItemValue(Tools().GetRecord(tool), item);
  sheet.SetCellText(index, 1, GetSysStat().FormatAxisValue(mm, 'T').c_str(), 2);
}

void Setup_LatheProgToolsScreen::ShowPrompt() {
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  const int item = items[cursor];
  CInputLine& line = main.InputLine;
  line.ClearEdited();
  line.SetPrompt(GetLanguageText(kItemPrompts[item]));
  line.SetValueText(GetSysStat().FormatAxisValue(ItemValue(Tools().GetRecord(tool), item), 'T').c_str());
  line.ShowPrompt(0);
  if (kItemMessages[item] == 0) return;
  main.ShowMessageById(kItemMessages[item], kCentred, 0);
  // The touch-off message leaves the tool's picture, its values and the read-out in view.
  PlaceMessageClear({{picture ? picture->GetHwnd() : nullptr, main.BigDro.GetHwnd()}, {&main.Sheet1, &main.Sheet2}});
}

// Past the last item it returns before touching the cursor or the highlight. A negative index is
// not checked, so callers must keep it at 0 or above, as the F4 branch does.
bool Setup_LatheProgToolsScreen::MoveTo(int index) {
  if (index >= itemCount) return false;
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  sheet.UnhighlightCell(cursor, 0);
  sheet.UnhighlightCell(cursor, 1);
  cursor = index;
  sheet.HighlightCell(cursor, 0);
  sheet.HighlightCell(cursor, 1);
  ShowPrompt();
  return true;
}

Setup_LatheTools_ToolnumScreen Setup_LatheTools_Toolnum;
Setup_LatheProgToolsScreen Setup_LatheProgTools;

static const ScreenNameRegistration LatheToolSetupRegistrations[] = {
    {"Setup_LatheTools_Toolnum", &Setup_LatheTools_Toolnum},
    {"Setup_LatheProgTools", &Setup_LatheProgTools},
};
