#pragma once
// What the setup tables share: the first sheet's look, the cursor row kept in view, the cursor and its
// keys that repeat while they are held, and the cursor overlays of the screen graph.

#include <functional>
#include <initializer_list>
#include <string>

#include "framework/Screen.h"
#include "framework/ScreenDirectory.h"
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

// A setup table's screen: its cursor cell on the main window's first sheet, the rows in view, and the
// cursor moves, which the arrow keys repeat while they are held. Each table says where its cursor may go,
// what it prompts for there, and what erasing the table clears.
class CSetupTableScreen : public Screen {
 public:
  using Move = bool (CSetupTableScreen::*)();

  // Each answers whether the cursor moved.
  virtual bool MoveDown() = 0;
  virtual bool MoveUp() = 0;
  virtual bool MoveRight() = 0;
  virtual bool MoveLeft() = 0;
  virtual void EraseAll() = 0;

  // One move, then more while the key that asked for it stays down.
  void MoveWhileHeld(Move move);

  int GetCursorRow() const { return cursorRow; }
  int GetCursorColumn() const { return cursorColumn; }
  const CSetupTableView& GetView() const { return view; }

  // How a held cursor key is followed; a test hands in its own.
  int (*KeyReleaseWait)(int milliseconds) = WaitForKeyRelease;

 protected:
  CSetupTableScreen(int row, int column) : cursorRow(row), cursorColumn(column) {}

  // The sheet shown from its top with the cursor cell highlighted and in view.
  void ShowSheetAtCursor(CSpreadSheet& sheet);
  // The highlight and the cursor to (row, column), brought into view; then the table's prompt for it.
  void MoveTo(int row, int column);
  virtual void CursorMoved() = 0;

  int cursorRow;
  int cursorColumn;
  CSetupTableView view;
};

// A cursor overlay of a setup table: moves the table's cursor one way while its key is held.
class CSetupCursorScreen final : public Screen {
 public:
  CSetupCursorScreen(CSetupTableScreen& table, CSetupTableScreen::Move move) : table(table), move(move) {}
  int Action(int, int) override;

 private:
  CSetupTableScreen& table;
  CSetupTableScreen::Move move;
};

// The four cursor overlays of a table screen object, named as the table with "_DataDown", "_DataUp",
// "_DataLeft" and "_DataRight": declared in its header, defined with their directory names beside it.
#define QEN_DECLARE_SETUP_CURSOR_SCREENS(table) \
  extern CSetupCursorScreen table##_DataDown;   \
  extern CSetupCursorScreen table##_DataUp;     \
  extern CSetupCursorScreen table##_DataLeft;   \
  extern CSetupCursorScreen table##_DataRight;
#define QEN_DEFINE_SETUP_CURSOR_SCREENS(table)                                                 \
  CSetupCursorScreen table##_DataDown(table, &CSetupTableScreen::MoveDown);                    \
  CSetupCursorScreen table##_DataUp(table, &CSetupTableScreen::MoveUp);                        \
  CSetupCursorScreen table##_DataLeft(table, &CSetupTableScreen::MoveLeft);                    \
  CSetupCursorScreen table##_DataRight(table, &CSetupTableScreen::MoveRight);                  \
  static const ScreenNameRegistration table##CursorRegistrations[] = {                         \
      {#table "_DataDown", &table##_DataDown},                                                 \
      {#table "_DataUp", &table##_DataUp},                                                     \
      {#table "_DataLeft", &table##_DataLeft},                                                 \
      {#table "_DataRight", &table##_DataRight},                                               \
  };
