/*
 * Fills the main window's first sheet with the leading lines of a G-code file, one to a row, and
 * hides the second sheet. Reading stops when the rows or the lines run out.
 */
#include "screens/run/GCodeListing.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "widgets/MainWindow.h"

namespace {

constexpr int kRowHeight = 22;
constexpr int kLeftAligned = 0;

}  // namespace

void ShowGCodeListing(const char* hostPath, int top, int roomBelow) {
  CMainWindow& main = GetMainWindow();
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  main.Sheet2.HideWidget();
  CSpreadSheet& sheet = main.Sheet1;
  sheet.Reset();
  sheet.SetPos(2, top);
  const int sheetHeight = height - top - 1 - roomBelow;
  sheet.TWin::SetSize(width - 5, sheetHeight);
  // At least one row stays even when the room is smaller than that: a height of 230 gives 230 / 22
  // = 10 rows.
  const int rows = std::max(1, sheetHeight / kRowHeight);
  sheet.SetBackground(0xFFFFFF);
  sheet.SetSize(rows, 1);
  sheet.SetColumnWidth(0, width - 5);
  sheet.SetColumnFont(0, "Arial", 16, 600);
  sheet.SetColumnTextColour(0, 0);
  sheet.SetRowsHeight(0, kRowHeight, -1);
  sheet.Show();
  std::ifstream file(hostPath ? hostPath : "");
  std::string line;
  for (int row = 0; row < rows && std::getline(file, line); ++row) {
    // getline takes off only the line feed, so a carriage return before it would otherwise reach
    // the cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    sheet.SetCellText(row, 0, line.c_str(), kLeftAligned);
  }
  sheet.ShowWidget();
}
