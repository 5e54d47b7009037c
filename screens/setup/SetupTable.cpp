/*
 * Gives the setup tables their common look and moves a highlighted cursor cell while keeping its
 * row inside a window of sixteen. An overlay's Action repeats one table move while its key is
 * held; MoveTo shifts the highlight, scrolls if needed and then calls the table's CursorMoved.
 */
#include "screens/setup/SetupTable.h"

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "framework/ShownNumber.h"
#include "widgets/MainWindow.h"

namespace {
constexpr int kHeaderHeight = 25;
}  // namespace

void LayoutSetupSheet(CSpreadSheet& sheet, int rows, std::initializer_list<int> columnWidths, int lastArialColumn) {
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  sheet.SetPos(2, 2);
  // The qualified call sizes the window in pixels; the sheet's own SetSize below takes rows and
  // columns.
  sheet.TWin::SetSize(width - 5, height - 3);
  sheet.SetBackground(kSetupWhite);
  sheet.SetSize(static_cast<long>(rows), static_cast<long>(columnWidths.size()));
  int column = 0;
  for (int columnWidth : columnWidths) sheet.SetColumnWidth(column++, columnWidth);
  for (int j = 1; j <= lastArialColumn; ++j) sheet.SetColumnFont(j, "Arial", 16, 600);
  sheet.SetColumnFont(0, "Arial Narrow", 16, 600);
  sheet.SetColumnTextColour(0, kSetupLabelBlue);
  sheet.SetRowFont(0, "Arial Narrow", 18, 800, 0);
  sheet.SetHighlightColours(kSetupHighlightBlue, kSetupWhite);
  sheet.SetRowsHeight(1, CSetupTableView::kRowHeight, -1);
  sheet.SetRowHeight(0, kHeaderHeight);
}

void CSetupTableView::Home(CSpreadSheet& sheet) {
  firstVisible = 1;
  lastVisible = kVisibleRows;
  sheet.SetScrollRegion(1, 0, -1, -1);
}

void CSetupTableView::MoveHighlight(CSpreadSheet& sheet, int& row, int& column, int toRow, int toColumn) {
  sheet.UnhighlightCell(row, column);
  // Compared before the assignments, because row and column refer to the caller's own cursor.
  const bool rowChanged = toRow != row;
  row = toRow;
  column = toColumn;
  sheet.HighlightCell(row, column);
  if (rowChanged) ScrollTo(sheet, row);
}

// Scrolls just far enough. With rows 1 to 16 in view, row 18 scrolls by -40 and leaves 3 to 18;
// row 2 then scrolls by 20 and leaves 2 to 17.
void CSetupTableView::ScrollTo(CSpreadSheet& sheet, int row) {
  if (row < firstVisible) {
    sheet.ScrollBy((firstVisible - row) * kRowHeight);
    lastVisible -= firstVisible - row;
    firstVisible = row;
  } else if (row > lastVisible) {
    sheet.ScrollBy(-(row - lastVisible) * kRowHeight);
    firstVisible += row - lastVisible;
    lastVisible = row;
  }
}

void CSetupTableScreen::MoveWhileHeld(Move move) {
  RepeatWhileHeld([this, move] { return (this->*move)(); }, KeyReleaseWait);
}

void CSetupTableScreen::ShowSheetAtCursor(CSpreadSheet& sheet) {
  sheet.HighlightCell(cursorRow, cursorColumn);
  // Resets bounds left from an earlier showing, so that ScrollTo counts from the top.
  view.Home(sheet);
  view.ScrollTo(sheet, cursorRow);
  sheet.Show();
}

void CSetupTableScreen::MoveTo(int row, int column) {
  view.MoveHighlight(GetMainWindow().Sheet1, cursorRow, cursorColumn, row, column);
  CursorMoved();
}

int CSetupCursorScreen::Action(int, int) {
  table.MoveWhileHeld(move);
  return ScreenResult::PassOn;
}

std::string FormatTableLength(double mm) {
  if (GetSysStat().IsMetric()) return ShownNumber(mm, 3);
  return ShownNumber(mm * kInchPerMm, 4);
}
