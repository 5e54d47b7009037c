// The grid's sort screens and change-all.

#include <string>

#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TString.h"
#include "screens/editor/ProgramEditorCore.h"
#include "screens/editor/SearchEditGrid.h"
#include "widgets/MainWindow.h"

SearchEditSortScreen Edit_SearchEdit_Sort;
SearchEditOrderScreen Edit_SearchEdit_Sort_EvtNum(SearchEdit::kSortByNumber);
SearchEditOrderScreen Edit_SearchEdit_Sort_EvtType(SearchEdit::kSortByType);
SearchEditOrderScreen Edit_SearchEdit_Sort_Fixture(SearchEdit::kFixtureOrder);
SearchEditChangeAllScreen Edit_SearchEdit_ChangeAll;
static const ScreenNameRegistration SortRegistration("Edit_SearchEdit_Sort", &Edit_SearchEdit_Sort);
static const ScreenNameRegistration SortNumberRegistration("Edit_SearchEdit_Sort_EvtNum",
                                                           &Edit_SearchEdit_Sort_EvtNum);
static const ScreenNameRegistration SortTypeRegistration("Edit_SearchEdit_Sort_EvtType",
                                                         &Edit_SearchEdit_Sort_EvtType);
static const ScreenNameRegistration ChangeAllRegistration("Edit_SearchEdit_ChangeAll", &Edit_SearchEdit_ChangeAll);

namespace {
constexpr int kNumberLabel = 356, kEventLabel = 348, kBackLabel = 11, kBlank = 61;
constexpr int kF3 = 114, kF8 = 119;
constexpr COLORREF kBlockColour = 0x8C0000, kWhite = 0xFFFFFF;
const char* const kCellFace = "Arial Narrow";

// Both loops start at row 1, so the heading row keeps the font it has. Column 0 is left out of the
// first loop because it takes the smaller size, 14 instead of 16.
void ApplyGridFonts() {
  CSpreadSheet& grid = GetMainWindow().Sheet3;
  for (int r = 1; r < grid.GetRowCount(); ++r)
    for (int c = 1; c < grid.GetColumnCount(); ++c) grid.SetCellFont(r, c, kCellFace, 16, 600, 0);
  for (int r = 1; r < grid.GetRowCount(); ++r) grid.SetCellFont(r, 0, kCellFace, 14, 600, 0);
}
}  // namespace

void SearchEditSortScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  ApplyGridFonts();
  const bool lathe = SearchEditScreen::IsLathe();
  main.Softkeys.ResetArrowFont();
  main.Softkeys.SetLabelById(0, kNumberLabel);
  main.Softkeys.SetLabelById(1, kEventLabel);
  // Label c names the kind shown in grid column c. OnTrigger relies on this match when it turns a
  // softkey back into a column.
  for (int c = 2; c <= 7; ++c)
    main.Softkeys.SetLabelById(c, SearchEdit::Kind(Edit_SearchEdit.ColumnKind(c), lathe).gridTitle);
  main.LayoutEditSearchEditSort();
}

// F3 to F8 sort by grid columns 2 to 7: key 114 gives 114 - 114 + 2 = 2, and key 119 gives 7. A
// key outside that range sorts nothing.
int SearchEditSortScreen::OnTrigger(int key) {
  if (key < kF3 || key > kF8) return ScreenResult::Handled;
  Edit_SearchEdit.SortByColumnKind(Edit_SearchEdit.ColumnKind(key - kF3 + 2));
  return ScreenResult::PassOn;
}

// The sort happens on entering, and the screen then passes straight on. Orders 100 and 101 are
// sort keys themselves and go to the sort unchanged. 102 only names the fixture screen, so it
// takes the default branch, which leaves the rows as they are when the program uses no fixtures.
int SearchEditOrderScreen::Enter(TString*, TString*) {
  switch (order) {
    case SearchEdit::kSortByNumber:
    case SearchEdit::kSortByType: Edit_SearchEdit.SortByColumnKind(order); break;
    default:
      if (CurrentProgram().USE_FIXTURE) Edit_SearchEdit.SortByFixture();
      break;
  }
  return ScreenResult::PassOn;
}

void SearchEditChangeAllScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  ApplyGridFonts();
  main.TopStrip.ShowStandard();
  main.Softkeys.ResetArrowFont();
  main.Softkeys.SetLabels({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBackLabel});
  main.InputLine.ShowPrompt(2);
  main.Sheet1.HideWidget();
  main.Sheet2.HideWidget();
  main.Sheet3.Show();
  main.Frame.Show();
}

// Fixes the block before a value is typed. FindBlock leaves its bounds in firstRow and lastRow,
// which OnTrigger writes to later, so the rows must keep their order in between. A selected row
// without a matching field refuses the screen.
int SearchEditChangeAllScreen::Enter(TString*, TString*) {
  // The grid counts its rows from 1 below the heading, the row table from 0: grid row 5 is
  // rows[4]. The highlighting below adds the 1 again.
  const int selected = Edit_SearchEdit.SelectedRow() - 1;
  const int column = Edit_SearchEdit.SelectedColumn();
  if (!SearchEdit::FindBlock(Edit_SearchEdit.Rows(), selected, Edit_SearchEdit.ColumnKind(column),
                             Edit_SearchEdit.SortKey(), SearchEditScreen::IsLathe(), firstRow, lastRow))
    return ScreenResult::Refused;
  CSpreadSheet& grid = GetMainWindow().Sheet3;
  grid.SetHighlightColours(kBlockColour, kWhite);
  for (int i = firstRow; i <= lastRow; ++i) grid.HighlightCell(i + 1, column);
  return ScreenResult::Handled;
}

int SearchEditChangeAllScreen::OnTrigger(int key) {
  CEventField* field = Edit_SearchEdit.SelectedField();
  if (field == nullptr) return ScreenResult::Refused;
  // These keys end the screen without writing. F8 is among them because the last softkey carries
  // the back label.
  if (key == kF8 || key == KEY_BACK || key == KEY_ESC || key == KEY_MODE || key == KEY_SCREEN_SWITCHED ||
      key == KEY_REFUSED || key == KEY_PASS_ON || key == ScreenResult::Handled)
    return ScreenResult::Handled;
  std::string text;
  if (TakeFieldEntry(*field, key, text) <= 0) return ScreenResult::Handled;
  const int column = Edit_SearchEdit.SelectedColumn();
  // The key goes along with the text because it also decides the abs/inc mode of fields that have
  // one.
  SearchEdit::WriteBlock(Edit_SearchEdit.Rows(), firstRow, lastRow, Edit_SearchEdit.ColumnKind(column),
                         SearchEditScreen::IsLathe(), text.c_str(), key);
  CurrentProgram().modified = 1;
  return ScreenResult::PassOn;
}
