/*
 * Shows and edits the fixture offsets held by SysStat, one sheet row per fixture and one column
 * each for X, Y and Z. The base class supplies the cursor, and the Move methods decide where it
 * may go. A finished entry runs from OnTrigger through ApplyEntry, which stores it and refreshes
 * the row, to MoveRight, which goes on to the next cell. InitProc must have run first, as it fills
 * the sheet and sets the table pointer that FillRow reads. The two erase screens ask for
 * confirmation and then clear the table.
 */
#include "screens/setup/FixtureOffsetScreens.h"

#include <string>

#include "board/OffsetTable.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/ScreenDirectory.h"
#include "framework/TString.h"
#include "screens/setup/DroToggles.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/graphics/GuessView.h"

namespace {

constexpr int kRows = 7;
constexpr int kLastColumn = 3;
constexpr int kFixtureHeader = 985;
constexpr int kAxisTexts = 494;  // + column: 495 X, 496 Y, 497 Z
constexpr int kMachineFixtureText = 987;
constexpr int kOffsetText = 991;
constexpr int kFixtureNumberText = 1178;
constexpr int kAbsIncKey = 475;
constexpr int kInchMetricKey = 477;
constexpr int kCentred = 1, kRight = 2;

CSpreadSheet& Sheet() { return GetMainWindow().Sheet1; }

double OffsetOf(const COffsetRecord& record, int column) {
  switch (column) {
    case 1:
      return record.GetXOffset();
    case 2:
      return record.GetYOffset();
    default:
      return record.GetZOffset();
  }
}

}  // namespace

Setup_FixtureOffsetScreen::Setup_FixtureOffsetScreen() : CSetupTableScreen(kFirstFixture, 1) {}

void Setup_FixtureOffsetScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& sheet = main.Sheet1;
  sheet.Reset();
  LayoutSetupSheet(sheet, kRows, {100, 100, 100, 100, 265}, 4);
  sheet.SetCellTextById(0, 0, kFixtureHeader, kCentred);
  for (int column = 1; column <= kLastColumn; ++column)
    sheet.SetCellTextById(0, column, kAxisTexts + column, kRight);
  // Rows are filled before the prompt is shown, which then offers the value of the cell under the
  // cursor.
  FillTable();
  ShowSheetAtCursor(sheet);
  ShowPrompt(cursorRow, cursorColumn);
  main.BigDro.LayoutSmall(&main.InfoWindow);
  main.LayoutSetupFixtureOffset();
  CSlave& board = GetSlave();
  // With the handwheels enabled the axes can be moved to a fixture, whose read-out position
  // ApplyEntry takes when nothing is typed.
  board.EnableHandwheels(100);
  board.DisableSpindleKeys();
}

int Setup_FixtureOffsetScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

void Setup_FixtureOffsetScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.BigDro.LayoutLarge(&main.InfoWindow);
  main.Sheet1.Reset();
  main.HideSheets();
  main.BigDro.HideWidget();
}

int Setup_FixtureOffsetScreen::OnTrigger(int key) {
  CMainWindow& main = GetMainWindow();
  if (key == kAbsIncKey) {
    DroToggleAbsInc();
    main.LayoutSetupFixtureOffset();
  } else if (key == kInchMetricKey) {
    DroToggleInchMetric();
    // The cells hold formatted text, so a change of units shows only after they are written again.
    FillTable();
  }
  if (main.InputLine.EditNumber(key)) {
    TString value;
    main.InputLine.GetValue(value);
    ApplyEntry(value.GetText(), main.InputLine.IsEdited());
    MoveRight();
  }
  return ScreenResult::Handled;
}

void Setup_FixtureOffsetScreen::ShowPrompt(int row, int column) {
  CInputLine& line = GetMainWindow().InputLine;
  // Clearing the mark makes the offered value count as untyped; accepting it unchanged therefore
  // stores the read-out position, not the value shown.
  line.ClearEdited();
  std::string prompt = GetLanguageText(kAxisTexts + column);
  prompt += " ";
  prompt += GetLanguageText(kOffsetText);
  prompt += GetLanguageText(kFixtureNumberText);
  prompt += std::to_string(row) + ":";
  line.SetPrompt(prompt.c_str());
  const COffsetRecord& record = GetSysStat().GetFixtureTable().GetOffset(row);
  line.SetValueText(GetSysStat().FormatAxisValue(OffsetOf(record, column), 'Q').c_str());
}

// A typed number is in display units and is converted, so 2 entered in inches is stored as 50.8.
// Otherwise the read-out's value for the cursor's axis is taken; columns count from 1 and the
// array from 0.
void Setup_FixtureOffsetScreen::ApplyEntry(const char* text, bool typed) {
  const int n = cursorRow;
  double value = 0;
  if (typed) {
    TString entry(text);
    entry.ReadDouble(value);
    CMainWindow::DisplayToMm(value);
  } else {
    double displayed[3] = {};
    GetMainWindow().BigDro.GetDisplayedValues(displayed[0], displayed[1], displayed[2]);
    value = displayed[cursorColumn - 1];
  }
  COffsetRecord& record = GetSysStat().GetFixtureTable().GetOffset(n);
  if (cursorColumn == 1) record.SetXOffset(value);
  else if (cursorColumn == 2) record.SetYOffset(value);
  else record.SetZOffset(value);
  record.SetNumber(n);
  FillRow(n);
}

void Setup_FixtureOffsetScreen::FillRow(int n) {
  CSpreadSheet& sheet = Sheet();
  sheet.SetCellText(n, 0, std::to_string(n).c_str(), kCentred);
  // Row 1 carries a fixed text in place of its offsets, so its record is never shown as numbers.
  if (n == 1) {
    for (int column = 1; column <= kLastColumn; ++column) sheet.SetCellTextById(n, column, kMachineFixtureText, kRight);
    return;
  }
  const COffsetRecord& record = table->GetOffset(n);
  for (int column = 1; column <= kLastColumn; ++column)
    sheet.SetCellText(n, column, FormatTableLength(OffsetOf(record, column)).c_str(), kRight);
}

void Setup_FixtureOffsetScreen::FillTable() {
  // Set before the loop, since FillRow reads the offsets through this pointer.
  table = &GetSysStat().GetFixtureTable();
  for (int n = 1; n <= kLastFixture; ++n) FillRow(n);
}

void Setup_FixtureOffsetScreen::CursorMoved() { ShowPrompt(cursorRow, cursorColumn); }

bool Setup_FixtureOffsetScreen::MoveDown() {
  if (cursorRow >= kLastFixture) return false;
  MoveTo(cursorRow + 1, cursorColumn);
  return true;
}

bool Setup_FixtureOffsetScreen::MoveUp() {
  if (cursorRow <= kFirstFixture) return false;
  MoveTo(cursorRow - 1, cursorColumn);
  return true;
}

// Goes through the table in reading order: from Z of fixture 4 to X of fixture 5. At the last cell
// it answers false and the cursor stays.
bool Setup_FixtureOffsetScreen::MoveRight() {
  if (cursorColumn < kLastColumn) MoveTo(cursorRow, cursorColumn + 1);
  else if (cursorRow < kLastFixture) MoveTo(cursorRow + 1, 1);
  else return false;
  return true;
}

// The reverse of MoveRight: from X it goes to Z of the row above, and it stops at X of the first
// fixture.
bool Setup_FixtureOffsetScreen::MoveLeft() {
  if (cursorColumn > 1) MoveTo(cursorRow, cursorColumn - 1);
  else if (cursorRow > kFirstFixture) MoveTo(cursorRow - 1, kLastColumn);
  else return false;
  return true;
}

// Clears row 1's record too, although its numbers are not displayed, then runs InitProc again to
// rebuild the sheet and the prompt from the zeroed table.
void Setup_FixtureOffsetScreen::EraseAll() {
  COffsetTable& offsets = GetSysStat().GetFixtureTable();
  for (int n = 1; n <= kLastFixture; ++n) {
    COffsetRecord& record = offsets.GetOffset(n);
    record.SetXOffset(0.0);
    record.SetYOffset(0.0);
    record.SetZOffset(0.0);
    record.SetNumber(n);
  }
  InitProc();
}

void Setup_FixtureOffset_EraseTableScreen::InitProc() { GetMainWindow().LayoutSetupFixtureOffsetConfirm(); }

void Setup_FixtureOffset_EraseTableScreen::Leave() { GetMainWindow().Popup.HideWidget(); }

int Setup_FixtureOffset_ErseTableYesScreen::Enter(TString*, TString*) {
  Setup_FixtureOffset.EraseAll();
  return ScreenResult::PassOn;
}

Setup_FixtureOffsetScreen Setup_FixtureOffset;
QEN_DEFINE_SETUP_CURSOR_SCREENS(Setup_FixtureOffset)
Setup_FixtureOffset_EraseTableScreen Setup_FixtureOffset_EraseTable;
// The spelling in this name is also in the registered string below, which serves as the lookup
// key, so changing it there changes the key.
Setup_FixtureOffset_ErseTableYesScreen Setup_FixtureOffset_ErseTableYes;

static const ScreenNameRegistration FixtureOffsetRegistrations[] = {
    {"Setup_FixtureOffset", &Setup_FixtureOffset},
    {"Setup_FixtureOffset_EraseTable", &Setup_FixtureOffset_EraseTable},
    {"Setup_FixtureOffset_ErseTableYes", &Setup_FixtureOffset_ErseTableYes},
};
