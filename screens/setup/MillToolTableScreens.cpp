/*
 * Shows the mill's tools in a sheet and stores what is typed into the cell under the cursor.
 * OnTrigger hands a finished entry to ApplyEntry, which writes the tool record and refills the
 * row, and then moves the cursor right. Z offsets are measured from a reference taken on the row
 * above the tools, so the cursor moves keep the Z offset column closed until that reference is
 * set. Erasing the table clears the reference and builds the screen anew.
 */
#include "screens/setup/MillToolTableScreens.h"

#include <bitset>
#include <string>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/ToolTable.h"
#include "framework/ScreenDirectory.h"
#include "framework/TString.h"
#include "screens/setup/DroToggles.h"
#include "screens/setup/ProgramTools.h"
#include "settings/CConfig.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kRows = 101;
constexpr int kToolText = 116;
constexpr int kColumnTexts[] = {116, 117, 118, 119, 1338};
constexpr int kReferenceLabel = 1168;
constexpr int kReferencePrompt = 1167;
constexpr int kNotSetText = 151;
constexpr int kSetText = 644;
constexpr int kTypeListMessage = 1336;
// Types 1-9 of a mill tool.
constexpr int kTypeTexts[] = {0, 1328, 1337, 1329, 1330, 1331, 1332, 1333, 1334, 1335};
constexpr int kInchMetricKey = 477;
constexpr int kLeft = 0, kCentred = 1, kRight = 2;
constexpr COLORREF kUsedToolRed = 0x0000FF;

CSpreadSheet& Sheet() { return GetMainWindow().Sheet1; }
CToolTable& Tools() { return GetSysStat().GetToolTable(); }
// Row 0 holds the headings and row 1 the reference, so row 2 is tool 1 and row 100 is tool 99.
int ToolOfRow(int row) { return row - 1; }

double CurrentZ() {
  double x = 0, y = 0, z = 0, toolOffset = 0;
  GetSlave().GetCachedPosition(x, y, z, toolOffset);
  return z;
}

}  // namespace

Setup_ProgToolsScreen::Setup_ProgToolsScreen() : CSetupTableScreen(kReferenceRow, 2) {}

// The filling of the sheet and the sideways cursor moves both ask this, so that the cursor cannot
// step into a column left blank.
bool Setup_ProgToolsScreen::HasZModColumn() const { return !SysStat::IsMachineMode2(); }

void Setup_ProgToolsScreen::InitProc() {
  GetFlashingMessages().Remove(-1);
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& sheet = main.Sheet1;
  sheet.Reset();
  LayoutSetupSheet(sheet, kRows, {65, 100, 100, 100, 265}, 4);
  for (int column = 0; column <= kTypeColumn; ++column) {
    if (column == 3 && !HasZModColumn()) continue;
    sheet.SetCellTextById(0, column, kColumnTexts[column], column == 0 ? kCentred : column == 4 ? kLeft : kRight);
  }
  FillTable();
  ShowSheetAtCursor(sheet);
  ShowPrompt();
  main.LayoutSetupToolTable();
  CSlave& board = GetSlave();
  board.EnableHandwheels(100);
  board.DisableSpindleKeys();
  GetSysStat().SetToolTableLoaded(true);
}

int Setup_ProgToolsScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

void Setup_ProgToolsScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  main.HideSheets();
  main.HideMessage();
  SysStat& status = GetSysStat();
  status.SetTool(status.GetTool());
}

int Setup_ProgToolsScreen::OnTrigger(int key) {
  CMainWindow& main = GetMainWindow();
  if (main.Popup.IsVisible()) main.HideMessage();
  // The cells and the prompt hold formatted text, so both are written again after the units
  // change. The key ends here and does not reach the input line.
  if (key == kInchMetricKey) {
    DroToggleInchMetric();
    FillTable();
    ShowPrompt();
    return ScreenResult::Handled;
  }
  static constexpr int kTerminators[] = {321, 329};
  // A type is a whole number, so its column accepts neither a point nor a sign.
  const bool typeColumn = cursorColumn == kTypeColumn && cursorRow != kReferenceRow;
  const bool ended = typeColumn ? main.InputLine.EditValue(key, "1234567890", kTerminators, 2, 1)
                                : main.InputLine.EditValue(key, "1234567890.+-", kTerminators, 2, 10);
  if (ended) {
    TString value;
    main.InputLine.GetValue(value);
    // The line already holds a value before anything is typed, so the edited flag has to go along.
    // Ending the entry untouched keeps the diameter or Z mod, but in the Z offset column it means
    // a height of 0.
    ApplyEntry(value.GetText(), main.InputLine.IsEdited());
    MoveRight();
  }
  return ScreenResult::Handled;
}

void Setup_ProgToolsScreen::ShowPrompt() {
  CInputLine& line = GetMainWindow().InputLine;
  // Cleared on each new prompt, so that an edit made in the previous cell does not make the value
  // filled in below count as typed.
  line.ClearEdited();
  if (cursorRow == kReferenceRow) {
    line.SetPrompt(GetLanguageText(kReferencePrompt));
    line.SetValueText("");
    line.ShowPrompt(0);
    return;
  }
  const int n = ToolOfRow(cursorRow);
  // The language texts share one buffer: each is copied before the next is read.
  std::string prompt = GetLanguageText(kToolText);
  prompt += std::to_string(n) + " ";
  prompt += GetLanguageText(kColumnTexts[cursorColumn]);
  line.SetPrompt(prompt.c_str());
  const CToolRecord& tool = Tools().GetRecord(n);
  SysStat& status = GetSysStat();
  std::string value;
  switch (cursorColumn) {
    case 1:
      value = status.FormatAxisValue(tool.GetDiameter(), 'Q');
      break;
    case 2:
      // What is typed there is the height above the touch-off surface.
      value = status.FormatAxisValue(0.0, 'Q');
      break;
    case 3:
      value = status.FormatAxisValue(tool.GetZMod(), 'Q');
      break;
    default:
      value = std::to_string(tool.GetType());
  }
  line.SetValueText(value.c_str());
  line.ShowPrompt(0);
}

void Setup_ProgToolsScreen::ApplyEntry(const char* text, bool typed) {
  TString entry(text ? text : "");
  const int n = cursorRow == kReferenceRow ? 0 : ToolOfRow(cursorRow);
  // Handled before the conversion to millimetres, because a type is not a length.
  if (n > 0 && cursorColumn == kTypeColumn) {
    int type = 0;
    entry.ReadInt(type);
    Tools().GetRecord(n).SetType(type);
    FillRow(cursorRow);
    return;
  }
  double value = 0;
  if (typed) {
    entry.ReadDouble(value);
    CMainWindow::DisplayToMm(value);
  }
  if (n == 0) {
    // On the reference row only the Z offset column stores anything. The typed value is the height
    // above the surface, so it is taken off the current Z.
    if (cursorColumn == 2) SetZOffset(CurrentZ() - value, 0);
    return;
  }
  CToolRecord& tool = Tools().GetRecord(n);
  if (cursorColumn == 1) {
    if (!typed) value = tool.GetDiameter();
    tool.SetDiameter(value);
    tool.SetNumber(n);
  } else if (cursorColumn == 2) {
    // With Z at -50 and a typed height of 10, the surface lies at -60; against a reference of -100
    // the tool's offset becomes 40. The tool is then made the current one.
    SetZOffset(CurrentZ() - value, n);
    GetSysStat().SetTool(n);
  } else if (cursorColumn == 3) {
    if (!typed) value = tool.GetZMod();
    SetZMod(value, n);
  }
  FillRow(cursorRow);
}

void Setup_ProgToolsScreen::SetZOffset(double z, int n) {
  SysStat& status = GetSysStat();
  CToolRecord& record = Tools().GetRecord(n);
  if (n > 0) {
    record.SetZOffset(z - status.GetToolRefZ());
    // The mod corrected the offset that has just been replaced, so it starts again from 0.
    record.SetZMod(0.0);
    record.SetNumber(n);
    return;
  }
  // The reference is taken once; erasing the table clears it.
  if (status.IsToolRefSet()) return;
  record.SetZOffset(z);
  record.SetZMod(0.0);
  record.SetNumber(0);
  status.SetToolRefZ(z);
  // Set before the row is filled, because FillReferenceRow chooses its text by this flag.
  status.SetToolRefSet(true);
  FillReferenceRow();
}

void Setup_ProgToolsScreen::SetZMod(double value, int n) {
  CToolRecord& record = Tools().GetRecord(n);
  record.SetZMod(value);
  record.SetNumber(n);
  SysStat& status = GetSysStat();
  // Only the current tool's offsets are in effect, so a mod of another tool is just stored. An
  // offset of 40 with a mod of -0.2 sends 39.8.
  if (n == status.GetTool()) {
    status.SetAxisOffsets(0.0, 0.0, record.GetZOffset() + value);
    GetSlave().SignalPositionEvent();
  }
}

void Setup_ProgToolsScreen::FillReferenceRow() {
  CSpreadSheet& sheet = Sheet();
  sheet.SetCellTextById(kReferenceRow, 0, kReferenceLabel, kCentred);
  sheet.SetCellTextById(kReferenceRow, 2, GetSysStat().IsToolRefSet() ? kSetText : kNotSetText, kRight);
}

void Setup_ProgToolsScreen::FillRow(int row) {
  if (row == kReferenceRow) {
    FillReferenceRow();
    return;
  }
  CSpreadSheet& sheet = Sheet();
  const int n = ToolOfRow(row);
  const CToolRecord& tool = Tools().GetRecord(n);
  sheet.SetCellText(row, 0, std::to_string(n).c_str(), kCentred);
  sheet.SetCellText(row, 1, FormatTableLength(tool.GetDiameter()).c_str(), kRight);
  sheet.SetCellText(row, 2, FormatTableLength(tool.GetZOffset()).c_str(), kRight);
  if (HasZModColumn()) sheet.SetCellText(row, 3, FormatTableLength(tool.GetZMod()).c_str(), kRight);
  const int type = tool.GetType();
  // The test also keeps the index inside kTypeTexts; a tool with any other type gets an empty
  // cell.
  if (type >= 1 && type <= 9) sheet.SetCellTextById(row, kTypeColumn, kTypeTexts[type], kLeft);
  else sheet.SetCellText(row, kTypeColumn, "", kLeft);
}

void Setup_ProgToolsScreen::FillTable() {
  for (int row = kReferenceRow; row <= kLastRow; ++row) FillRow(row);
  // Tools that the current program names get a red number. Row n + 1 is the reverse of ToolOfRow.
  const std::bitset<100> used = ToolsOfCurrentProgram();
  for (int n = 1; n <= 99; ++n)
    if (used.test(static_cast<size_t>(n))) Sheet().SetCellTextColour(n + 1, 0, kUsedToolRed);
}

void Setup_ProgToolsScreen::CursorMoved() {
  ShowPrompt();
  // The list of types shows while the cursor is on the type column, until the next key.
  CMainWindow& main = GetMainWindow();
  if (cursorColumn == kTypeColumn) main.ShowMessageById(kTypeListMessage, kCentred, 0);
  else main.HideMessage();
}

bool Setup_ProgToolsScreen::MoveDown() {
  int column = cursorColumn;
  // The reference row is entered in column 2, but without a reference that column is closed on the
  // tool rows, so the cursor goes to the diameter instead.
  if (column == 2 && !GetSysStat().IsToolRefSet()) column = 1;
  if (cursorRow >= kLastRow) {
    // On the last row the cursor may still have to leave the closed column, yet the result is
    // false because it did not get a row further.
    if (column == cursorColumn) return false;
    MoveTo(cursorRow, column);
    return false;
  }
  MoveTo(cursorRow + 1, column);
  return true;
}

// Once the reference is set, tool 1 is the top row the cursor can reach. Before that it can go on
// up to the reference row, where it lands in column 2, the cell that takes the reference.
bool Setup_ProgToolsScreen::MoveUp() {
  const bool referenceSet = GetSysStat().IsToolRefSet();
  if (cursorRow == 2 && referenceSet) return false;
  if (cursorRow <= kReferenceRow) return false;
  if (cursorColumn == 2 && !referenceSet && cursorRow < 3) return false;
  const int row = cursorRow - 1;
  MoveTo(row, row == kReferenceRow ? 2 : cursorColumn);
  return true;
}

bool Setup_ProgToolsScreen::MoveRight() {
  if (cursorRow == kReferenceRow) {
    MoveTo(2, 1);
    return true;
  }
  const bool referenceSet = GetSysStat().IsToolRefSet();
  int next = cursorColumn + 1;
  // The order of these two tests matters: without a reference and without a Z mod column, the step
  // from 1 goes to 2, then 3, then 4. Past the type column the cursor goes on to the diameter of
  // the next tool.
  if (!referenceSet && next == 2) next = 3;
  if (next == 3 && !HasZModColumn()) next = 4;
  if (next <= kTypeColumn) {
    MoveTo(cursorRow, next);
    return true;
  }
  if (cursorRow >= kLastRow) return false;
  MoveTo(cursorRow + 1, 1);
  return true;
}

bool Setup_ProgToolsScreen::MoveLeft() {
  const bool referenceSet = GetSysStat().IsToolRefSet();
  if (cursorRow == 2 && cursorColumn == 1 && referenceSet) return false;
  if (cursorRow == kReferenceRow) return false;
  int previous = cursorColumn - 1;
  // The mirror of MoveRight, so the tests run the other way round: from 4 the step goes to 3, then
  // 2, then 1.
  if (previous == 3 && !HasZModColumn()) previous = 2;
  if (!referenceSet && previous == 2) previous = 1;
  if (previous >= 1) {
    MoveTo(cursorRow, previous);
    return true;
  }
  if (cursorRow <= 2) return false;
  const int row = cursorRow - 1;
  MoveTo(row, row == kReferenceRow ? 2 : kTypeColumn);
  return true;
}

// Diameters, offsets and mods go to 0, while the types stay as they are.
void Setup_ProgToolsScreen::EraseAll() {
  for (int n = 1; n <= 99; ++n) {
    CToolRecord& tool = Tools().GetRecord(n);
    tool.SetDiameter(0.0);
    tool.SetZOffset(0.0);
    tool.SetZMod(0.0);
    tool.SetNumber(n);
  }
  // Cleared before InitProc fills the sheet, so that the reference row shows as not set.
  // SetZOffset refuses a new reference for as long as this flag stands.
  GetSysStat().SetToolRefSet(false);
  // Without a reference the cursor starts on the reference row again.
  cursorRow = kReferenceRow;
  cursorColumn = 2;
  InitProc();
}

void Setup_ProgTools_EraseTableScreen::InitProc() { GetMainWindow().LayoutSetupToolTableConfirm(); }

void Setup_ProgTools_EraseTableScreen::Leave() { GetMainWindow().Popup.HideWidget(); }

// Works on the one global table screen, whose cursor and sheet EraseAll also resets, before
// control passes on.
int Setup_PrgTls_ErseTableYesScreen::Enter(TString*, TString*) {
  Setup_ProgTools.EraseAll();
  return ScreenResult::PassOn;
}

Setup_ProgToolsScreen Setup_ProgTools;
QEN_DEFINE_SETUP_CURSOR_SCREENS(Setup_ProgTools)
Setup_ProgTools_EraseTableScreen Setup_ProgTools_EraseTable;
Setup_PrgTls_ErseTableYesScreen Setup_PrgTls_ErseTableYes;

static const ScreenNameRegistration MillToolTableRegistrations[] = {
    {"Setup_ProgTools", &Setup_ProgTools},
    {"Setup_ProgTools_EraseTable", &Setup_ProgTools_EraseTable},
    {"Setup_PrgTls_ErseTableYes", &Setup_PrgTls_ErseTableYes},
};
