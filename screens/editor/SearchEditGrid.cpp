/*
 * Shows the current program as a spreadsheet whose values can be overwritten in place, and lets
 * the operator choose the values its six columns show. InitProc settles the column kinds, builds
 * the row cache if it was dropped and lays out the grid; OnTrigger then takes each key as a move
 * or as part of an entry. The cached rows point at the fields of the program's own events, so an
 * entry changes the program directly, and ForgetRows must drop them when events come or go. The
 * chooser edits the same kinds array and stores a change at once.
 */
#include "screens/editor/SearchEditGrid.h"

#include <algorithm>
#include <string>

#include "board/SysStat.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TKeyMask.h"
#include "framework/TString.h"
#include "screens/KeyRepeat.h"
#include "screens/editor/ProgramEditorCore.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

SearchEditScreen Edit_SearchEdit;
SearchEditHelpScreen Edit_SearchEdit_Help;
static const ScreenNameRegistration SearchEditRegistration("Edit_SearchEdit", &Edit_SearchEdit);
static const ScreenNameRegistration SearchEditHelpRegistration("Edit_SearchEdit_Help", &Edit_SearchEdit_Help);

namespace {
using namespace SearchEdit;

constexpr int kNothingToEdit = 9015, kGCodeProgram = 9136, kSizeError = 1346;
constexpr int kGridHint = 699, kLeftGrid = 1055, kNumberTitle = 356, kEventTitle = 348;
constexpr COLORREF kWhite = 0xFFFFFF, kHighlight = 0x8C0000, kTitleColour = 0, kSortTitleColour = 255;
constexpr int kLeft = 0, kCentred = 1;
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF7 = 118, kF8 = 119;
const char* const kCellFace = "Arial Narrow";

// Gives 0 for a tool number outside the table or a diameter that is not positive, which CellText
// takes as nothing to show. The table's millimetres are converted in place to display units.
double ToolDiameter(int tool) {
  CToolTable& table = GetSysStat().GetToolTable();
  if (tool < 0 || tool >= table.GetSize()) return 0.0;
  double diameter = table.GetRecord(tool).GetDiameter();
  if (diameter <= 0.0) return 0.0;
  GetSysStat().MmToDisplay(&diameter);
  return diameter;
}

CSpreadSheet& Grid() { return GetMainWindow().Sheet3; }

constexpr int kNumberWidth = 45, kNameWidth = 90, kValueWidth = 84, kScrolledValueWidth = 81;
constexpr int kTextInset = 5;

// The name column as wide as its widest text drawn 5 in, the longest event name whole (at least 90);
// the six value columns share the rest of the grid, 84 each at most (81 beside the scroll bar).
void FitColumns(CSpreadSheet& grid, int gridWidth, bool scrolled) {
  // Measures text already in the cells, so the name column must be filled before this runs.
  const int names = std::max(kNameWidth, grid.WidestText(1, 0) + 2 * kTextInset);
  const int widest = scrolled ? kScrolledValueWidth : kValueWidth;
  // The six columns give up 3 each, 18 together, for the scroll bar. With names 90 wide in a grid
  // of 639, the plain share is (639 - 45 - 90) / 6 = 84 and the scrolled one (639 - 45 - 90 - 18)
  // / 6 = 81.
  const int scrollBar = scrolled ? kColumns * (kValueWidth - kScrolledValueWidth) : 0;
  grid.SetColumnWidth(0, kNumberWidth);
  grid.SetColumnWidth(1, names);
  grid.SetColumnsWidth(2, std::min(widest, (gridWidth - kNumberWidth - names - scrollBar) / kColumns), 7);
}

// Kinds start at grid column 2, so a key found at index 3 gives column 5. When no column shows the
// sorted kind the result is -1, which matches no column, and no title is coloured.
int TitleColumnOfSortKey(int key, const int kinds[kColumns]) {
  if (key == kSortByNumber) return 0;
  if (key == kSortByType) return 1;
  for (int i = 0; i < kColumns; ++i)
    if (kinds[i] == key) return i + 2;
  return -1;
}

bool IsMoveKey(int key) {
  switch (key) {
    case kKeyLeft: case kKeyUp: case kKeyRight: case kKeyDown:
    case kF1: case kF2: case kF3: case kF4: case kF5: case kF6: return true;
    default: return false;
  }
}

// Keys the graph acts on or that only tell what happened: no entry starts from them.
bool IsPassingKey(int key) {
  return key == kF7 || key == kF8 || key == KEY_BACK || key == KEY_ESC || key == KEY_MODE ||
         key == KEY_SCREEN_SWITCHED || key == KEY_REFUSED || key == KEY_PASS_ON || key == ScreenResult::Handled;
}
}  // namespace

bool SearchEditScreen::IsLathe() { return SysStat::IsLathe(); }

// The rows hold pointers into the events, so they may not outlive a change to the event list.
// Clearing rowsBuilt makes the next InitProc read the program again in event order, so the sort
// key has to go back with it.
void SearchEditScreen::ForgetRows() {
  rows.clear();
  rowsBuilt = false;
  sortKey = kSortByNumber;
}

void SearchEditScreen::LoadKinds() {
  const CConfig& config = GetConfig();
  MachineFacts facts;
  facts.lathe = IsLathe();
  // Decides whether the default columns include the speeds; a lathe answers from the
  // configuration, a mill from the system status.
  facts.spindle = facts.lathe ? config.HasSpindleControl() : GetSysStat().HasSpindleOutput();
  facts.machineMode = MachineMode;
  const int stored[kColumns] = {config.SearchEditParams0, config.SearchEditParams1, config.SearchEditParams2,
                                config.SearchEditParams3, config.SearchEditParams4, config.SearchEditParams5};
  KindsFromConfig(facts, stored, kinds);
  kindsMode = MachineMode;
}

void SearchEditScreen::StoreKinds() {
  CConfig& config = GetConfig();
  int* const targets[kColumns] = {&config.SearchEditParams0, &config.SearchEditParams1, &config.SearchEditParams2,
                                  &config.SearchEditParams3, &config.SearchEditParams4, &config.SearchEditParams5};
  for (int i = 0; i < kColumns; ++i) *targets[i] = kinds[i];
}

// selectedRow counts grid rows, where row 0 holds the titles, so it is one more than the index
// into rows. Null stands for a row outside the table, an empty column or an event without that
// value.
CEventField* SearchEditScreen::SelectedField() {
  if (selectedRow < 1 || selectedRow > static_cast<int>(rows.size())) return nullptr;
  return FieldOf(rows[static_cast<size_t>(selectedRow - 1)], ColumnKind(selectedColumn), IsLathe());
}

void SearchEditScreen::FillCell(int row, int column) {
  if (row < 1 || row > static_cast<int>(rows.size())) return;
  const Row& cached = rows[static_cast<size_t>(row - 1)];
  CSpreadSheet& grid = Grid();
  if (column == 0) {
    grid.SetCellText(row, 0, std::to_string(cached.word0).c_str(), kLeft);
  } else if (column == 1) {
    grid.SetCellTextById(row, 1, cached.nameTextId, kLeft);
  } else {
    const int kind = ColumnKind(column);
    const std::string text =
        CellText(FieldOf(cached, kind, IsLathe()), kind, GetSysStat().IsMetric(), &ToolDiameter);
    grid.SetCellText(row, column, text.c_str(), kLeft);
  }
}

// Passes over events that lack the selected column's value, with a step of 1 or -1. The result 0
// can mean none found because row 0 is the title row.
int SearchEditScreen::NextRowWithValue(int from, int step) const {
  const bool lathe = IsLathe();
  for (int r = from + step; r >= 1 && r <= static_cast<int>(rows.size()); r += step)
    if (FieldOf(rows[static_cast<size_t>(r - 1)], ColumnKind(selectedColumn), lathe) != nullptr) return r;
  return 0;
}

int SearchEditScreen::NextColumnWithValue(int row, int from, int step) const {
  if (row < 1 || row > static_cast<int>(rows.size())) return 0;
  const bool lathe = IsLathe();
  for (int c = from + step; c >= 2 && c <= 7; c += step)
    if (FieldOf(rows[static_cast<size_t>(row - 1)], ColumnKind(c), lathe) != nullptr) return c;
  return 0;
}

// Moves the view just far enough to bring the row in. With rows 1 to 12 in view, going to row 15
// scrolls by -(15 - 12) * 25 = -75 and leaves 4 to 15 in view.
void SearchEditScreen::ScrollToRow(int row) {
  const int tableRows = static_cast<int>(rows.size()) + 1;
  if (tableRows < kScrollFrom) return;
  CSpreadSheet& grid = Grid();
  if (row < firstVisible) {
    grid.ScrollBy((firstVisible - row) * rowHeight);
    firstVisible = row;
    lastVisible = row + kWindowRows - 1;
  } else if (row > lastVisible) {
    grid.ScrollBy(-(row - lastVisible) * rowHeight);
    firstVisible = row - kWindowRows + 1;
    lastVisible = row;
  }
}

void SearchEditScreen::ShowSelectedValue() {
  CInputLine& line = GetMainWindow().InputLine;
  CEventField* field = SelectedField();
  if (field == nullptr) {
    line.SetPromptText("");
    line.SetValueText("");
  } else {
    line.SetPromptById(field->GetPromptTextId());
    line.SetValueText(ValueText(field).c_str());
  }
  line.ShowPrompt(2);
}

// False means the selection stayed where it was, because the target is outside the value cells or
// is the selected cell already.
bool SearchEditScreen::MoveTo(int row, int column) {
  if (row < 1 || row > static_cast<int>(rows.size()) || column < 2 || column > 7) return false;
  if (row == selectedRow && column == selectedColumn) return false;
  CSpreadSheet& grid = Grid();
  // Must come before the assignments below, while the two fields still name the old cell.
  grid.UnhighlightCell(selectedRow, selectedColumn);
  selectedRow = row;
  selectedColumn = column;
  ScrollToRow(row);
  grid.HighlightCell(selectedRow, selectedColumn);
  ShowSelectedValue();
  return true;
}

void SearchEditScreen::InitProc() {
  CProgramDoc& doc = CurrentProgram();
  CMainWindow& main = GetMainWindow();
  doc.events.ClearErrors();
  if (doc.events.Count() == 0) {
    CErrorMessage(CErrorMessage::eErrorAndEscape, kNothingToEdit);
    return;
  }
  if (doc.gcodeProgram) {
    CErrorMessage(CErrorMessage::eErrorAndEscape, kGCodeProgram);
    return;
  }
  // The chooser edits kinds directly, so the configuration is read again only when the machine
  // mode has changed. Normalizing on each visit puts a changed choice back in ascending order.
  if (kindsMode != MachineMode) LoadKinds();
  NormalizeKinds(kinds);
  main.HideMessage();
  main.ShowMessageById(kGridHint, kCentred, 0);

  const bool lathe = IsLathe();
  // A cache not dropped since the last visit is kept, and with it the order of the last sort.
  if (!rowsBuilt) {
    rows = BuildRows(doc.events);
    rowsBuilt = true;
  }
  const int tableRows = static_cast<int>(rows.size()) + 1;
  CSpreadSheet& grid = Grid();
  grid.Hide();
  if (grid.GetRowCount() != tableRows || grid.GetColumnCount() != 8) {
    grid.Reset();
    if (!grid.SetSize(tableRows, 8)) {
      CErrorMessage(CErrorMessage::eError, kSizeError);
      return;
    }
  }
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  grid.SetPos(2, 2);
  // The qualified call sets the size of the window; the grid's own SetSize above sets the number
  // of rows and columns.
  grid.TWin::SetSize(width - 5, height - 3);
  grid.SetBackground(kWhite);
  const bool scrolled = tableRows >= kScrollFrom;
  grid.SetRowHeight(0, 45);
  grid.SetRowsHeight(1, rowHeight, -1);
  grid.SetFont(kCellFace, 16, 600);
  grid.SetColumnFont(0, kCellFace, 14, 600);
  grid.SetRowFont(0, kCellFace, 18, 600, 0);
  grid.SetCellTextById(0, 0, kNumberTitle, kLeft);
  grid.SetCellTextById(0, 1, kEventTitle, kLeft);
  for (int c = 2; c <= 7; ++c) grid.SetCellTextById(0, c, Kind(ColumnKind(c), lathe).gridTitle, kLeft);

  // The event number is looked up, not a row number, so the selection stays with its event after a
  // sort. No event has the number 0 that rememberedEvent starts with, so the first visit stays on
  // row 1.
  selectedRow = 1;
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
    if (rows[static_cast<size_t>(r - 1)].word0 == rememberedEvent) selectedRow = r;
  if (selectedColumn < 2 || selectedColumn > 7) selectedColumn = 2;
  for (int r = 1; r < tableRows; ++r)
    for (int c = 0; c < 8; ++c) FillCell(r, c);
  FitColumns(grid, width - 5, scrolled);
  const int sortColumn = TitleColumnOfSortKey(sortKey, kinds);
  for (int c = 0; c < 8; ++c) grid.SetCellTextColour(0, c, c == sortColumn ? kSortTitleColour : kTitleColour);

  CEventField* field = SelectedField();
  // An event without this column's value moves the selection to its next value on the right; when
  // there is none the selection stays.
  if (field == nullptr || field->GetPromptTextId() == 0) {
    if (const int next = NextColumnWithValue(selectedRow, selectedColumn, 1)) selectedColumn = next;
  }
  grid.SetHighlightColours(kHighlight, kWhite);
  grid.HighlightCell(selectedRow, selectedColumn);

  firstVisible = 1;
  lastVisible = scrolled ? kWindowRows : tableRows - 1;
  if (scrolled) {
    grid.SetScrollRegion(1, 0, tableRows - 1, 7);
    grid.ShowScrollBar();
  } else {
    grid.HideScrollBar();
  }
  main.HideMessage();
  grid.Show();
  // firstVisible was just set to 1, so the sheet goes to its top first; ScrollToRow reckons its
  // distance from there.
  if (scrolled) {
    grid.ScrollHome();
    ScrollToRow(selectedRow);
  }
  main.LayoutEditSearchEdit();
  ShowSelectedValue();
  if (!scrolled) {
    main.Softkeys.DisableKey(0);
    main.Softkeys.DisableKey(1);
  }
  ValidKeys.AddSoftkeys();
  ValidKeys.RemoveKey(kF7);
}

int SearchEditScreen::OnTrigger(int key) {
  // InitProc stops before building rows for an empty or G-code program, and then there is no cell
  // to move from or edit.
  if (rows.empty()) return ScreenResult::Handled;
  if (key == KEY_HELP) return ScreenResult::PassOn;
  if (IsPassingKey(key)) return ScreenResult::Handled;
  if (!IsMoveKey(key)) return Entry(key);
  const bool scrolled = static_cast<int>(rows.size()) + 1 >= kScrollFrom;
  // Counts the moves made during one key press, so that paging goes by 10 rows for the first ten
  // and by 20 after that.
  int repeats = 0;
  auto move = [&]() -> bool {
    ++repeats;
    switch (key) {
      case kKeyLeft: case kF5: {
        const int c = NextColumnWithValue(selectedRow, selectedColumn, -1);
        return c != 0 && MoveTo(selectedRow, c);
      }
      case kKeyRight: case kF6: {
        const int c = NextColumnWithValue(selectedRow, selectedColumn, 1);
        return c != 0 && MoveTo(selectedRow, c);
      }
      case kKeyUp: case kF4: {
        const int r = NextRowWithValue(selectedRow, -1);
        return r != 0 && MoveTo(r, selectedColumn);
      }
      case kKeyDown: case kF3: {
        const int r = NextRowWithValue(selectedRow, 1);
        return r != 0 && MoveTo(r, selectedColumn);
      }
      case kF1: {
        if (!scrolled) return false;
        const int count = static_cast<int>(rows.size());
        // With rows 1 to 12 in view the first step goes to row 22, which makes 11 to 22 the new
        // window. The target is cut to the last row, and column 2 is taken whether or not that
        // event has a value there.
        int r = lastVisible + (repeats > 10 ? 20 : 10);
        if (r > count) r = count;
        return MoveTo(r, 2);
      }
      case kF2: {
        if (!scrolled) return false;
        int r = firstVisible - (repeats > 10 ? 20 : 10);
        if (r < 1) r = 1;
        return MoveTo(r, 2);
      }
      default: return false;
    }
  };
  RepeatWhileHeld(move);
  return ScreenResult::Handled;
}

// An entry spans several calls, one for each key, while the input line holds the text. The key of
// the last call is the one that ended the entry, and the field judges the text together with it.
int TakeFieldEntry(CEventField& field, int key, std::string& text) {
  std::string allowed;
  field.GetAllowedChars(allowed);
  int terminators[2];
  int count = 0;
  // A field with a single mode can be finished only with that mode's set key; the others take
  // either key.
  if (field.IsIncrementalOnly()) {
    terminators[count++] = KEY_INC_SET;
  } else {
    terminators[count++] = KEY_ABS_SET;
    if (!field.IsAbsoluteOnly()) terminators[count++] = KEY_INC_SET;
  }
  CInputLine& line = GetMainWindow().InputLine;
  if (!line.EditValue(key, allowed.c_str(), terminators, count, field.GetMaxInputLength())) return 0;
  TString value;
  line.GetValue(value);
  text = value.GetText() ? value.GetText() : "";
  return field.IsEntryAcceptable(text.c_str(), key) ? 1 : -1;
}

int SearchEditScreen::Entry(int key) {
  CEventField* field = SelectedField();
  if (field == nullptr) return ScreenResult::Handled;
  std::string text;
  const int taken = TakeFieldEntry(*field, key, text);
  if (taken == 0) return ScreenResult::Handled;
  // A refused entry writes nothing, and ShowSelectedValue below puts the field's present value
  // back on the input line.
  if (taken > 0) {
    SetFieldFromEntry(*field, text.c_str(), key);
    CurrentProgram().modified = 1;
    FillCell(selectedRow, selectedColumn);
  }
  ScrollToRow(selectedRow);
  ShowSelectedValue();
  return ScreenResult::Handled;
}

void SearchEditScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.ShowMessageById(kLeftGrid, kCentred, 0);
  if (selectedRow >= 1 && selectedRow <= static_cast<int>(rows.size()))
    rememberedEvent = rows[static_cast<size_t>(selectedRow - 1)].word0;
  main.Softkeys.ResetArrowFont();
  Grid().Hide();
}

// The key changes only when the sort took place, so the coloured title matches the real order.
void SearchEditScreen::SortByColumnKind(int kind) {
  if (SortRows(rows, kind, IsLathe())) sortKey = kind;
}

// 32 is the fixture kind of the mill table, so a mill column showing it gets the coloured title.
// The lathe table has no such kind, and SortByColumnKind would refuse it there.
void SearchEditScreen::SortByFixture() {
  SortRowsByFixture(rows);
  sortKey = 32;
}

void SearchEditHelpScreen::ShowCell(int r, int c) {
  CSpreadSheet& sheet = GetMainWindow().Sheet2;
  // Kinds run down the columns, 11 to each: row 2 of column 1 is kind 2 + 11 * 1 = 13.
  const int kind = r + kRows * c;
  const bool lathe = SearchEditScreen::IsLathe();
  bool used = false;
  for (int i = 0; i < SearchEdit::kColumns; ++i) used = used || Edit_SearchEdit.Kinds()[i] == kind;
  sheet.SetCellFont(r, c, "Arial", 16, 600, 0, used ? 1 : 0);
  const int title = SearchEdit::Kind(kind, lathe).chooserTitle;
  sheet.SetCellTextById(r, c, title, kLeft);
  sheet.RedrawCell(r, c);
}

bool SearchEditHelpScreen::Selectable(int r, int c) {
  if (r < 0 || r >= kRows || c < 0 || c >= kColumns) return false;
  TString text;
  GetMainWindow().Sheet2.GetCellText(r, c, text);
  const char* t = text.GetText();
  return t != nullptr && std::string(t) != " " && std::string(t) != "";
}

void SearchEditHelpScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& sheet = main.Sheet2;
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  sheet.Reset();
  sheet.SetPos(2, 2);
  sheet.TWin::SetSize(width - 5, height - 3);
  sheet.SetBackground(kWhite);
  sheet.SetSize(kRows, kColumns);
  sheet.SetColumnsWidth(0, 200, kColumns - 1);
  sheet.SetRowsHeight(0, 30, -1);
  sheet.SetFont("Arial", 16, 600);
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) ShowCell(r, c);
  sheet.SetHighlightColours(kHighlight, kWhite);
  row = 0;
  column = 0;
  sheet.HighlightCell(0, 0);
  main.LayoutEditSearchEditHelp();
  sheet.Show();
  ValidKeys.AddGroups(TKeyMask::eSoftkeys | TKeyMask::eEntryKeys);
  ValidKeys.RemoveKeys({kF1, kF2, kF7});
}

int SearchEditHelpScreen::OnTrigger(int key) {
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& sheet = main.Sheet2;
  int r = row;
  int c = column;
  switch (key) {
    case kKeyLeft: case kF5: --c; break;
    case kKeyUp: case kF4: --r; break;
    case kKeyRight: case kF6: ++c; break;
    case kKeyDown: case kF3: ++r; break;
    case KEY_ENTER: case KEY_ABS_SET: case KEY_INC_SET: {
      // False means all six columns are taken, and then nothing is redrawn or stored.
      if (SearchEdit::ToggleKind(Edit_SearchEdit.Kinds(), SelectedKind(), SearchEditScreen::IsLathe())) {
        for (int i = 0; i < kRows * kColumns; ++i) ShowCell(i % kRows, i / kRows);
        sheet.HighlightCell(row, column);
        Edit_SearchEdit.StoreKinds();
      }
      break;
    }
    default: break;
  }
  // A step left or up needs no title check: it leads to a lower kind number, and in both tables
  // the kinds with an entry run without gaps from 0. A step right or down can reach a blank title.
  const bool backwards = r < row || c < column;
  if ((r != row || c != column) && r >= 0 && c >= 0 && r < kRows && c < kColumns &&
      (backwards || Selectable(r, c))) {
    sheet.UnhighlightCell(row, column);
    row = r;
    column = c;
    sheet.HighlightCell(row, column);
  }
  main.HideMessage();
  return ScreenResult::Handled;
}

void SearchEditHelpScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.Softkeys.ResetArrowFont();
  main.Sheet2.Hide();
}
