#pragma once
// What the setup tables share: the first sheet's look, the cursor row kept in view, and the cursor
// keys that repeat while they are held.

#include <functional>
#include <initializer_list>
#include <string>

#include "framework/Screen.h"
#include "platform/WindowTypes.h"
#include "screens/KeyRepeat.h"

class CSpreadSheet;

constexpr COLORREF kSetupLabelBlue = 0xBF0000;
constexpr COLORREF kSetupHighlightBlue = 0x8C0000;
constexpr COLORREF kSetupWhite = 0xFFFFFF;

// Lays the main window's first sheet out over the information window: white, one column per width,
// the header row and the label column in their narrow fonts, columns 1 to lastArialColumn in "Arial",
// the highlight white on dark blue.
void LayoutSetupSheet(CSpreadSheet& sheet, int rows, std::initializer_list<int> columnWidths, int lastArialColumn);

// A length of a mill table's cell: "%.3f" millimetres, or "%.4f" inches while inches are shown.
std::string FormatTableLength(double mm);

// The rows of a setup table that show at once; the header row stays, the rows below it scroll.
class CSetupTableView {
 public:
  static constexpr int kVisibleRows = 16;
  static constexpr int kRowHeight = 20;

  // Back to the top: the header and the first kVisibleRows rows.
  void Home(CSpreadSheet& sheet);
  void ScrollTo(CSpreadSheet& sheet, int row);
  // Moves the highlight from the cursor cell to (toRow, toColumn), which becomes the cursor; a new row
  // is brought into view.
  void MoveHighlight(CSpreadSheet& sheet, int& row, int& column, int toRow, int toColumn);
  int GetFirstVisible() const { return firstVisible; }
  int GetLastVisible() const { return lastVisible; }

 private:
  int firstVisible = 1;
  int lastVisible = kVisibleRows;
};

// A cursor overlay of a setup table: moves the table's cursor one way while its key is held.
template <class Table>
class CSetupCursorScreen final : public Screen {
 public:
  CSetupCursorScreen(Table& table, bool (Table::*move)()) : table(table), move(move) {}
  int Action(int, int) override {
    RepeatWhileHeld([this] { return (table.*move)(); }, table.KeyReleaseWait);
    return ScreenResult::PassOn;
  }

 private:
  Table& table;
  bool (Table::*move)();
};
