#pragma once
// The grid widget: a window holding rows x columns of cell windows, each with its own text, font,
// colours and size. A block of rows can be moved into a clipping window and scrolled.

#include "framework/TString.h"
#include "framework/TWin.h"

#include <memory>
#include <string>
#include <vector>

class CSpreadSheetCell : public TWin {
 public:
  ~CSpreadSheetCell() override = default;
};

// The fonts of a grid's cells: one per distinct face, size, weight and underline, shared by every cell
// that uses it, since a grid of thousands of cells would otherwise make a font for each.
class CSpreadSheetFonts {
 public:
  CSpreadSheetFonts() = default;
  ~CSpreadSheetFonts() { Clear(); }
  CSpreadSheetFonts(const CSpreadSheetFonts&) = delete;
  CSpreadSheetFonts& operator=(const CSpreadSheetFonts&) = delete;

  // The font of that description, made on first use; null when it cannot be made.
  HFONT Get(const char* face, int size, int weight, int underline, int italic = 0);
  // Only once no cell uses the fonts any more.
  void Clear();
  size_t Count() const { return Fonts.size(); }

 private:
  struct Font {
    std::string face;
    int size, weight, underline, italic;
    HFONT handle;
  };
  std::vector<Font> Fonts;
};

class CSpreadSheet : public CWidget {
 public:
  static constexpr int kMaximumCells = 10000;

  explicit CSpreadSheet(TWin* parent);
  ~CSpreadSheet() override = default;

  void Reset();
  // The grid's size in cells. The window size stays TWin::SetSize; the parameter type keeps the two
  // apart, since one name cannot carry two results.
  bool SetSize(long rows, long columns);
  int GetRowCount() const { return RowCount; }
  int GetColumnCount() const { return ColumnCount; }

  CSpreadSheetCell* GetCell(int row, int column);
  void SetCellTextW(int row, int column, const WCHAR* text, int format);
  void SetCellText(int row, int column, const char* text, int format);
  void SetCellTextById(int row, int column, int textId, int format);
  void GetCellText(int row, int column, TString& out);
  void SetCellTextColour(int row, int column, COLORREF colour);
  void SetColumnTextColour(int column, COLORREF colour);
  void SetCellFont(int row, int column, const char* face, int size, int weight, int underline, int italic = 0);
  void SetRowFont(int row, const char* face, int size, int weight, int underline);
  void SetColumnFont(int column, const char* face, int size, int weight);
  void SetFont(const char* face, int size, int weight);
  void SetBackground(COLORREF colour);
  void SetHighlightColours(COLORREF background, COLORREF text);
  void HighlightCell(int row, int column);
  void HighlightRow(int row);
  void UnhighlightCell(int row, int column);
  void UnhighlightRow(int row);
  void RedrawCell(int row, int column);
  void SetCellEdge(int edgeStyle) { CellEdge = edgeStyle; }

  void SetRowHeight(int row, int height);
  int GetRowHeight(int row);
  void SetRowsHeight(int first, int height, int last);
  void SetColumnWidth(int column, int width);
  int GetColumnWidth(int column);
  void SetColumnsWidth(int first, int width, int last);
  // The widest text of the column's cells from the row down, each in its own font.
  int WidestText(int column, int firstRow);

  int Show() override;
  void SetScrollRegion(int firstRow, int firstColumn, int lastRow, int lastColumn);
  void LayoutScrolled();
  void ScrollBy(int dy);
  void ScrollHome();
  void ShowScrollBar();
  void HideScrollBar();
  bool IsScrolled() const { return Scrolled != 0; }
  TWin& GetScrollWindow() { return ScrollWindow; }
  TWin& GetClipWindow() { return ClipWindow; }
  TWin& GetScrollBar() { return ScrollBar; }
  // The position the scroll bar indicates: minus the scrolling window's y.
  int GetScrollPosition() const { return scrollPosition; }
  // How many distinct fonts the cells use.
  size_t GetFontCount() const { return CellFonts.Count(); }

 private:
  bool Inside(int row, int column) const { return row >= 0 && column >= 0 && row < RowCount && column < ColumnCount; }
  CSpreadSheetCell& At(int row, int column) { return Cells[static_cast<size_t>(row) * ColumnCount + column]; }
  void ResetFields();
  void FreeCells();

  int RowCount = 0;
  int ColumnCount = 0;
  COLORREF CellBackground = 0xFFFFFF;
  COLORREF HighlightBackground = 0x00C8FF;
  COLORREF HighlightText = 0x000000;
  int CellEdge = 0;
  int DefaultRowHeight = 20;
  int DefaultColumnWidth = 150;
  char FontFace[40] = "Arial";
  int FontSize = 14;
  int FontWeight = 400;
  int ScrollFirstRow = 0;
  int ScrollLastRow = -1;
  int ScrollFirstColumn = 0;
  int ScrollLastColumn = -1;
  // Declared before the cells, so the fonts outlive every cell that holds one.
  CSpreadSheetFonts CellFonts;
  std::unique_ptr<CSpreadSheetCell[]> Cells;
  TWin ScrollWindow;
  TWin ClipWindow;
  unsigned char Scrolled = 0;
  TWin ScrollBar;
  int scrollPosition = 0;
};
