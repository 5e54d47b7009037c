/*
 * Shows the whole lathe tool table as a sheet and lets the operator edit it cell by cell. Row n is
 * tool n, and kColumns ties each column to the kind of value it edits. CellValue turns a record
 * into shown values and ApplyEntry turns an entry back into the record, so their signs and factors
 * must stay opposites. Cursor moves go through the base class, and the prompt follows the cursor.
 * The records hold millimetres; only the texts follow the chosen units.
 */
#include "screens/setup/LatheToolTableScreen.h"

#include <bitset>
#include <string>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/ToolTable.h"
#include "framework/ScreenDirectory.h"
#include "framework/TKeyMask.h"
#include "framework/TString.h"
#include "screens/setup/LatheToolValues.h"
#include "screens/setup/ProgramTools.h"
#include "settings/CConfig.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

namespace {

constexpr int kCentred = 1, kRight = 2;
constexpr int kToolText = 116;
constexpr int kDiameterText = 117;
constexpr int kEraseQuestion = 404;
constexpr int kInchMetricKey = 477;
constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF6 = 117;
constexpr int kLeftKey = 37, kUpKey = 38, kRightKey = 39, kDownKey = 40;
constexpr COLORREF kUsedToolRed = 0x0000FF;
// The sheet's own highlight: black on RGB 255, 200, 0.
constexpr COLORREF kHighlightYellow = 0x00C8FF;
constexpr COLORREF kBlack = 0x000000;

using Column = Setup_LatheToolTableScreen::Column;
// Each row gives the header text, kind, width and alignment. The first two columns are read-only,
// and the cursor starts in the third; FillRow writes those two itself and loops over the rest, so
// their order matters.
constexpr Column kColumns[Setup_LatheToolTableScreen::kColumnCount] = {
    {116, Setup_LatheToolTableScreen::eReadOnly, 60, kCentred},
    {1338, Setup_LatheToolTableScreen::eReadOnly, 105, kCentred},
    {212, Setup_LatheToolTableScreen::eRadius, 90, kRight},
    {758, Setup_LatheToolTableScreen::eXMod, 95, kRight},
    {119, Setup_LatheToolTableScreen::eZMod, 95, kRight},
    {1272, Setup_LatheToolTableScreen::eWidth, 90, kRight},
};
// Indexed by type from 0 to 13; entry 0 is for a tool that has no type yet.
constexpr int kTypeTexts[] = {151, 791, 792, 224, 753, 181, 1267, 755, 756, 1250, 1270, 1271, 191, 1379};

CSpreadSheet& Sheet() { return GetMainWindow().Sheet1; }
CToolTable& Tools() { return GetSysStat().GetToolTable(); }

std::string Shown(double mm) { return GetSysStat().FormatAxisValue(mm, 'T'); }

// The value a cell offers for editing and shows, in millimetres; false for a cell that shows "-".
bool CellValue(const CToolRecord& tool, Setup_LatheToolTableScreen::ColumnKind kind, double& mm) {
  const int type = tool.GetType();
  switch (kind) {
    case Setup_LatheToolTableScreen::eRadius:
      // For a drill or tap the cell shows the radius, while ShowPrompt offers the diameter. mm is
      // filled even where the result is false.
      mm = tool.GetRadius();
      return LatheTypeTakesRadius(type) || LatheTypeTakesDiameter(type);
    case Setup_LatheToolTableScreen::eXMod:
      mm = tool.GetXMod() * -2.0;
      return true;
    case Setup_LatheToolTableScreen::eZMod:
      mm = tool.GetZMod() * -1.0;
      return true;
    case Setup_LatheToolTableScreen::eWidth:
      mm = tool.GetWidth();
      return LatheTypeHasWidth(type);
    default:
      return false;
  }
}

// Tools held by one key: one move, then more while the key stays down.
bool IsCursorKey(int key) {
  return key == kLeftKey || key == kUpKey || key == kRightKey || key == kDownKey || key == kF1 || key == kF2 ||
         key == kF3 || key == kF4;
}

}  // namespace

int LatheToolTableTypeText(int type) {
  if (type < 0 || type > 13) return LatheToolTypeText(type);
  return kTypeTexts[type];
}

Setup_LatheToolTableScreen::Setup_LatheToolTableScreen() : CSetupTableScreen(1, 2) {}

void Setup_LatheToolTableScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& sheet = main.Sheet1;
  sheet.Reset();
  // One row more than there are tools, because row 0 holds the headers.
  LayoutSetupSheet(sheet, kLastTool + 1,
                   {kColumns[0].width, kColumns[1].width, kColumns[2].width, kColumns[3].width, kColumns[4].width,
                    kColumns[5].width},
                   kColumnCount - 1);
  sheet.SetHighlightColours(kHighlightYellow, kBlack);
  for (int column = 0; column < kColumnCount; ++column)
    sheet.SetCellTextById(0, column, kColumns[column].headerText, kColumns[column].alignment);
  FillTable();
  // Set before the sheet and the prompt are shown, as both work from the cursor.
  cursorRow = 1;
  cursorColumn = 2;
  ShowSheetAtCursor(sheet);
  ShowPrompt();
  main.LayoutSetupToolTable();
  // Warnings stand over the values, clear of the header and of each row's number and type.
  GetFlashingMessages().SetStackOrigin(sheet.GetX() + kColumns[0].width + kColumns[1].width,
                                       sheet.GetY() + sheet.GetRowHeight(0) + 2);
  GetSlave().EnableHandwheels(100);
  ValidKeys.AddKeys({kF1, kF2, kF3, kF4, kF6});
  GetSysStat().SetToolTableLoaded(true);
}

int Setup_LatheToolTableScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

void Setup_LatheToolTableScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.Reset();
  main.HideSheets();
  GetFlashingMessages().ResetStackOrigin();
}

int Setup_LatheToolTableScreen::OnTrigger(int key) {
  if (IsCursorKey(key)) {
    // Right is the default and so serves the right arrow and F4. The pointers name the base
    // class's methods, but the call is virtual and reaches the overrides below.
    Move move = &CSetupTableScreen::MoveRight;
    if (key == kLeftKey || key == kF3) move = &CSetupTableScreen::MoveLeft;
    else if (key == kUpKey || key == kF2) move = &CSetupTableScreen::MoveUp;
    else if (key == kDownKey || key == kF1) move = &CSetupTableScreen::MoveDown;
    MoveWhileHeld(move);
    return ScreenResult::Handled;
  }
  if (key == kF6) {
    const CSoftkeyPrompt question(kEraseQuestion);
    if (question.GetAnswer()) EraseAll();
    // The question used the softkeys, so the table's own layout is put back whichever answer was
    // given.
    GetMainWindow().LayoutSetupToolTable();
    ShowPrompt();
    return ScreenResult::Handled;
  }
  CMainWindow& main = GetMainWindow();
  if (key == kInchMetricKey) {
    GetSysStat().ToggleUnits();
    FillTable();
    ShowPrompt();
    return ScreenResult::Handled;
  }
  if (main.InputLine.EditNumber(key)) {
    TString value;
    main.InputLine.GetValue(value);
    ApplyEntry(value.GetText());
    // Going right after each entry lets a tool's values be typed in one run, and then those of the
    // next tool.
    MoveRight();
  }
  return ScreenResult::Handled;
}

void Setup_LatheToolTableScreen::ShowPrompt() {
  CInputLine& line = GetMainWindow().InputLine;
  line.ClearEdited();
  const CToolRecord& tool = Tools().GetRecord(cursorRow);
  const Column& column = kColumns[cursorColumn];
  // A drill or tap is given by its diameter.
  const bool diameter = column.kind == eRadius && LatheTypeTakesDiameter(tool.GetType());
  std::string prompt = GetLanguageText(kToolText);
  prompt += std::to_string(cursorRow) + " ";
  prompt += GetLanguageText(diameter ? kDiameterText : column.headerText);
  prompt += ":";
  line.SetPrompt(prompt.c_str());
  double mm = 0.0;
  CellValue(tool, column.kind, mm);
  // Replaces the radius that CellValue gave, so the value offered matches the diameter prompt and
  // what ApplyEntry expects.
  if (diameter) mm = tool.GetDiameter();
  line.SetValueText(Shown(mm).c_str());
  line.ShowPrompt(0);
}

// Stores the entry in the field of the cursor's column. X is typed on the diameter, so 0.2 becomes
// a modifier of -0.1, while 0.2 in Z becomes -0.2; CellValue shows both as 0.2 again. A modifier
// out of range changes nothing.
void Setup_LatheToolTableScreen::ApplyEntry(const char* value) {
  const int n = cursorRow;
  TString entry(value ? value : "");
  double v = 0.0;
  entry.ReadDouble(v);
  CMainWindow::DisplayToMm(v);
  CToolRecord& tool = Tools().GetRecord(n);
  switch (kColumns[cursorColumn].kind) {
    case eRadius:
      // A drill or tap takes its diameter, as its prompt says.
      if (LatheTypeTakesDiameter(tool.GetType())) SetLatheToolDiameter(tool, n, v);
      else SetLatheNoseRadius(tool, n, v);
      break;
    case eXMod:
      if (IsLatheValueInRange(v)) tool.SetXMod(-v / 2.0);
      break;
    case eZMod:
      if (IsLatheValueInRange(v)) tool.SetZMod(-v);
      break;
    case eWidth:
      SetLatheToolWidth(tool, v);
      break;
    default:
      break;
  }
  // The table can edit a tool other than the current one, so offsets go out only when they belong
  // to the tool in use. This follows the switch because the record must hold the new value first.
  SendLatheToolOffsetsIfCurrent(n);
  FillRow(n);
}

void Setup_LatheToolTableScreen::FillRow(int n) {
  CSpreadSheet& sheet = Sheet();
  const CToolRecord& tool = Tools().GetRecord(n);
  sheet.SetCellText(n, 0, std::to_string(n).c_str(), kColumns[0].alignment);
  sheet.SetCellTextById(n, 1, LatheToolTableTypeText(tool.GetType()), kColumns[1].alignment);
  for (int column = 2; column < kColumnCount; ++column) {
    double mm = 0.0;
    const bool shown = CellValue(tool, kColumns[column].kind, mm);
    sheet.SetCellText(n, column, shown ? Shown(mm).c_str() : "-", kColumns[column].alignment);
  }
}

void Setup_LatheToolTableScreen::FillTable() {
  for (int n = 1; n <= kLastTool; ++n) FillRow(n);
  // Marks the numbers of the tools the current program uses. The set has 100 places and test
  // throws beyond them, so kLastTool must stay below 100.
  const std::bitset<100> used = ToolsOfCurrentProgram();
  for (int n = 1; n <= kLastTool; ++n)
    if (used.test(static_cast<size_t>(n))) Sheet().SetCellTextColour(n, 0, kUsedToolRed);
}

void Setup_LatheToolTableScreen::CursorMoved() { ShowPrompt(); }

// Steps round the columns and skips the read-only ones: from 5 going right it passes 0 and 1 and
// gives 2, and from 2 going left it gives 5. Adding kColumnCount keeps the remainder from going
// negative. The loop ends after one round and gives back the start if nothing can be edited.
int Setup_LatheToolTableScreen::NextEditable(int from, int step) const {
  int column = from;
  for (int i = 0; i < kColumnCount; ++i) {
    column = (column + step + kColumnCount) % kColumnCount;
    if (kColumns[column].kind != eReadOnly) return column;
  }
  return from;
}

// A next column that is not further right means the search wrapped round, so the cursor goes on to
// the next tool. In the last tool's last column it returns false and stays put.
bool Setup_LatheToolTableScreen::MoveRight() {
  const int next = NextEditable(cursorColumn, 1);
  if (next > cursorColumn) MoveTo(cursorRow, next);
  else if (cursorRow + 1 <= kLastTool) MoveTo(cursorRow + 1, next);
  else return false;
  return true;
}

// The mirror of MoveRight: a wrap leads to the last editable column of the tool above, and at tool
// 1 the move is refused.
bool Setup_LatheToolTableScreen::MoveLeft() {
  const int previous = NextEditable(cursorColumn, -1);
  if (previous < cursorColumn) MoveTo(cursorRow, previous);
  else if (cursorRow > 1) MoveTo(cursorRow - 1, previous);
  else return false;
  return true;
}

bool Setup_LatheToolTableScreen::MoveUp() {
  // Row 0 is the header, so row 1 is the top.
  if (cursorRow <= 1) return false;
  MoveTo(cursorRow - 1, cursorColumn);
  return true;
}

bool Setup_LatheToolTableScreen::MoveDown() {
  if (cursorRow >= kLastTool) return false;
  MoveTo(cursorRow + 1, cursorColumn);
  return true;
}

void Setup_LatheToolTableScreen::EraseAll() {
  Tools().ClearAll();
  FillTable();
  // FillTable has rewritten the cells, so the cursor's highlight is set again.
  Sheet().HighlightCell(cursorRow, cursorColumn);
}

Setup_LatheToolTableScreen Setup_LatheToolTable;
static const ScreenNameRegistration LatheToolTableRegistration("Setup_LatheToolTable", &Setup_LatheToolTable);
