/*
 * Builds a grid of cell windows and keeps its layout, fonts, colours and scrolling together.
 * SetSize comes first, because it allocates the cells that the other calls address by row and
 * column; texts, fonts and sizes follow, and Show then places the cells. SetScrollRegion moves a
 * block of cells into a tall window inside a clipping window, and Show afterwards leaves those
 * rows alone. The font, height and width last set also serve as defaults for the cells of the next
 * SetSize. Fonts are shared through one cache, which must outlive the cells.
 */
#include "widgets/SpreadSheet.h"

#include "framework/ResourceText.h"
#include "widgets/WideText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

// Searches the list linearly for an equal description before making a font, so a whole grid set to
// one look costs one GDI object. The handle stays owned by this cache: callers must not delete it,
// and it dies with Clear.
HFONT CSpreadSheetFonts::Get(const char* face, int size, int weight, int underline, int italic) {
  const char* name = face ? face : "";
  for (const Font& font : Fonts) {
    if (font.size == size && font.weight == weight && font.underline == underline && font.italic == italic &&
        font.face == name)
      return font.handle;
  }
  LOGFONT description{};
  // A negative lfHeight asks Windows for the character height, without the internal leading; size
  // 14 becomes -14.
  description.lfHeight = -size;
  description.lfWeight = weight;
  description.lfUnderline = static_cast<BYTE>(underline);
  description.lfItalic = static_cast<BYTE>(italic);
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = 2;  // OUT_CHARACTER_PRECIS
  // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator for a
  // longer name.
  std::strncpy(description.lfFaceName, name, LF_FACESIZE - 1);
  const HFONT handle = CreateFontIndirect(&description);
  // A font that could not be made is not remembered, so the next request for it tries again.
  if (handle) Fonts.push_back(Font{name, size, weight, underline, italic, handle});
  return handle;
}

void CSpreadSheetFonts::Clear() {
  for (const Font& font : Fonts) DeleteObject(font.handle);
  Fonts.clear();
}

CSpreadSheet::CSpreadSheet(TWin* parent) {
  SetParentWin(parent);
  AddStyle(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  SetCaption("Spread Sheet");
  Create();
  // SetSize gives this colour to new cells, so they match the window until SetBackground chooses
  // another.
  CellBackground = GetBackgroundColor();
}

// Restores the starting values of the layout and the defaults for new cells. A last row or column
// of -1 means up to the end of the grid; LayoutScrolled replaces it with the real index.
void CSpreadSheet::ResetFields() {
  RowCount = 0;
  ColumnCount = 0;
  HighlightBackground = 0x00C8FF;
  HighlightText = 0;
  CellEdge = 0;
  DefaultRowHeight = 20;
  DefaultColumnWidth = 150;
  std::strcpy(FontFace, "Arial");
  FontSize = 14;
  FontWeight = 400;
  ScrollFirstRow = 0;
  ScrollLastRow = -1;
  ScrollFirstColumn = 0;
  ScrollLastColumn = -1;
}

// The cells must go before the fonts, since they hold handles that Clear deletes. The counts drop
// to 0 with them, which makes Inside refuse every index until SetSize succeeds again.
void CSpreadSheet::FreeCells() {
  Cells.reset();
  CellFonts.Clear();
  RowCount = 0;
  ColumnCount = 0;
}

// Returns the grid to its state before any SetSize: no cells, default sizes and font, no scroll
// region. The object can be filled again with SetSize afterwards.
void CSpreadSheet::Reset() {
  FreeCells();
  ResetFields();
  ScrollWindow.Hide();
  ClipWindow.Hide();
  ScrollBar.Hide();
  HideWidget();
  Scrolled = 0;
  scrollPosition = 0;
  CellBackground = GetBackgroundColor();
  SetCaption("Spread Sheet");
}

bool CSpreadSheet::SetSize(long rowCount, long columnCount) {
  // Dividing instead of multiplying keeps the check clear of overflow: with 3 rows the limit is
  // 10000 / 3 = 3333 columns. A refused size returns before anything is freed, so the old cells
  // stay.
  if (rowCount <= 0 || columnCount <= 0 || rowCount > kMaximumCells || columnCount > kMaximumCells / rowCount)
    return false;
  const int rows = static_cast<int>(rowCount);
  const int columns = static_cast<int>(columnCount);
  FreeCells();
  // The old cells are already gone here. When the allocation fails, the grid is left empty with
  // both counts at 0.
  Cells.reset(new (std::nothrow) CSpreadSheetCell[static_cast<size_t>(rows) * columns]);
  if (!Cells) return false;
  RowCount = rows;
  ColumnCount = columns;
  // One handle serves all the new cells; it carries the face, size and weight of the latest
  // SetCellFont, or the defaults.
  const HFONT font = CellFonts.Get(FontFace, FontSize, FontWeight, 0);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      CSpreadSheetCell& cell = At(i, j);
      cell.SetBackgroundColor(CellBackground);
      cell.SetSize(DefaultColumnWidth, DefaultRowHeight);
      cell.SetFontHandle(font);
    }
  }
  return true;
}

// Gives the nearest end of the grid instead of failing: a negative index yields the first cell,
// one past the end the last cell. In a grid of 5 x 2, GetCell(7, 0) is the cell at row 4, column
// 1. Null comes back only while the grid has no cells.
CSpreadSheetCell* CSpreadSheet::GetCell(int row, int column) {
  if (!Cells) return nullptr;
  if (row < 0 || column < 0) return &At(0, 0);
  if (Inside(row, column)) return &At(row, column);
  return &At(RowCount - 1, ColumnCount - 1);
}

// A format of -1 centres the text both ways, and 0 or more is combined with vertical centring on a
// single line. Any other negative value keeps the cell's present format. Cells outside the grid
// are ignored.
void CSpreadSheet::SetCellTextW(int row, int column, const WCHAR* text, int format) {
  if (!Inside(row, column)) return;
  CSpreadSheetCell& cell = At(row, column);
  if (format == -1)
    cell.SetTextFormat(DT_CENTER | DT_VCENTER);
  else if (format >= 0)
    cell.SetTextFormat(format | DT_VCENTER | DT_SINGLELINE);
  cell.SetTextW(text, TRANSPARENT);
}

void CSpreadSheet::SetCellText(int row, int column, const char* text, int format) {
  SetCellTextW(row, column, Widen(text).c_str(), format);
}

void CSpreadSheet::SetCellTextById(int row, int column, int textId, int format) {
  SetCellTextW(row, column, GetResText(textId), format);
}

// Measures in pixels with each cell's own font, as cells of one column may differ. An unknown
// column or a start row past the end gives 0.
int CSpreadSheet::WidestText(int column, int firstRow) {
  int widest = 0;
  for (int row = std::max(firstRow, 0); row < RowCount && Inside(row, column); ++row) {
    CSpreadSheetCell& cell = At(row, column);
    const WCHAR* text = cell.GetTextW();
    int length = 0;
    while (text && text[length]) ++length;
    HDC dc = cell.GetDC();
    HGDIOBJ old = SelectObject(dc, cell.GetFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    // The former font goes back before the device context is released, so the cell's font is not
    // left selected in it.
    SelectObject(dc, old);
    cell.ReleaseDC(dc);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  return widest;
}

void CSpreadSheet::GetCellText(int row, int column, TString& out) {
  // Emptied first, so an index outside the grid gives an empty text and not the caller's old one.
  out.Free();
  if (!Inside(row, column)) return;
  const char* text = At(row, column).GetTextA();
  out.Assign(text ? text : "");
}

void CSpreadSheet::SetCellTextColour(int row, int column, COLORREF colour) {
  if (Inside(row, column)) At(row, column).SetTextColor(colour);
}

void CSpreadSheet::SetColumnTextColour(int column, COLORREF colour) {
  for (int i = 0; i < RowCount; ++i) SetCellTextColour(i, column, colour);
}

void CSpreadSheet::SetCellFont(int row, int column, const char* face, int size, int weight, int underline,
                               int italic) {
  if (!Inside(row, column)) return;
  At(row, column).SetFontHandle(CellFonts.Get(face, size, weight, underline, italic));
  // The font is remembered as the default for the next SetSize, even when it was set for a single
  // cell. Underline and italic are not remembered. The terminator is written by hand because
  // strncpy leaves it out for a long name.
  std::strncpy(FontFace, face ? face : "", sizeof FontFace - 1);
  FontFace[sizeof FontFace - 1] = 0;
  FontSize = size;
  FontWeight = weight;
}

void CSpreadSheet::SetRowFont(int row, const char* face, int size, int weight, int underline) {
  for (int j = 0; j < ColumnCount; ++j) SetCellFont(row, j, face, size, weight, underline);
}

void CSpreadSheet::SetColumnFont(int column, const char* face, int size, int weight) {
  for (int i = 0; i < RowCount; ++i) SetCellFont(i, column, face, size, weight, 0);
}

void CSpreadSheet::SetFont(const char* face, int size, int weight) {
  for (int i = 0; i < RowCount; ++i) SetRowFont(i, face, size, weight, 0);
}

// Changes the window, the present cells and the colour for later cells and scroll windows alike.
// UnhighlightCell reads the window's colour, so it returns cells to this one.
void CSpreadSheet::SetBackground(COLORREF colour) {
  SetBackgroundColor(colour);
  for (int i = 0; i < RowCount; ++i)
    for (int j = 0; j < ColumnCount; ++j) At(i, j).SetBackgroundColor(colour);
  CellBackground = colour;
}

void CSpreadSheet::SetHighlightColours(COLORREF background, COLORREF text) {
  HighlightBackground = background;
  HighlightText = text;
}

// The former colours are not kept. UnhighlightCell therefore puts back the grid's own background
// and text colours, and a colour given through SetCellTextColour has to be set again.
void CSpreadSheet::HighlightCell(int row, int column) {
  if (!Inside(row, column)) return;
  CSpreadSheetCell& cell = At(row, column);
  cell.SetBackgroundColor(HighlightBackground);
  cell.SetTextColor(HighlightText);
  cell.Move();
}

void CSpreadSheet::HighlightRow(int row) {
  for (int j = 0; j < ColumnCount; ++j) HighlightCell(row, j);
}

void CSpreadSheet::UnhighlightCell(int row, int column) {
  if (!Inside(row, column)) return;
  CSpreadSheetCell& cell = At(row, column);
  cell.SetBackgroundColor(GetBackgroundColor());
  cell.SetTextColor(GetTextColor());
  cell.Move();
}

void CSpreadSheet::UnhighlightRow(int row) {
  for (int j = 0; j < ColumnCount; ++j) UnhighlightCell(row, j);
}

void CSpreadSheet::RedrawCell(int row, int column) {
  if (Inside(row, column)) At(row, column).Move();
}

void CSpreadSheet::SetRowHeight(int row, int height) {
  if (row < 0 || row >= RowCount) return;
  for (int j = 0; j < ColumnCount; ++j) At(row, j).SetHeight(height);
  // Also the height of cells made by a later SetSize.
  DefaultRowHeight = height;
}

// Reads the first column on behalf of the row, since SetRowHeight gives all its cells one height;
// 0 for a row outside the grid.
int CSpreadSheet::GetRowHeight(int row) {
  return row >= 0 && row < RowCount && ColumnCount > 0 ? At(row, 0).GetHeight() : 0;
}

// A last row that is negative or past the end means through to the last row, and a negative first
// row counts as 0. The height becomes the default even when no row falls in the range.
void CSpreadSheet::SetRowsHeight(int first, int height, int last) {
  if (last < 0 || last >= RowCount) last = RowCount - 1;
  for (int i = first < 0 ? 0 : first; i <= last; ++i) SetRowHeight(i, height);
  DefaultRowHeight = height;
}

void CSpreadSheet::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount) return;
  for (int i = 0; i < RowCount; ++i) At(i, column).SetWidth(width);
  DefaultColumnWidth = width;
}

int CSpreadSheet::GetColumnWidth(int column) {
  return column >= 0 && column < ColumnCount && RowCount > 0 ? At(0, column).GetWidth() : 0;
}

// Treats its limits as SetRowsHeight does, for columns.
void CSpreadSheet::SetColumnsWidth(int first, int width, int last) {
  if (last < 0 || last >= ColumnCount) last = ColumnCount - 1;
  for (int j = first < 0 ? 0 : first; j <= last; ++j) SetColumnWidth(j, width);
  DefaultColumnWidth = width;
}

int CSpreadSheet::Show() {
  for (int i = 0; i < RowCount; ++i) {
    // Rows of the scroll region belong to ScrollWindow and were placed by LayoutScrolled; setting
    // their parent here would pull them out of it.
    if (Scrolled && i >= ScrollFirstRow && i <= ScrollLastRow) continue;
    for (int j = 0; j < ColumnCount; ++j) {
      // A cell starts where the widths to its left and the heights above it end. With columns of
      // 40 and 124 and rows of 30 and 24, the cell at row 2, column 1 lies at x 40, y 54.
      int cellX = 0;
      for (int k = 0; k < j; ++k) cellX += At(i, k).GetWidth();
      int cellY = 0;
      for (int k = 0; k < i; ++k) cellY += At(k, j).GetHeight();
      CSpreadSheetCell& cell = At(i, j);
      cell.SetParentWin(this);
      cell.SetPos(cellX, cellY);
      cell.SetEdge(CellEdge);
      cell.Show();
    }
  }
  Move();
  ShowWidget();
  return 1;
}

// Call it once the cells have their sizes and the window its height, as the layout is computed at
// once from both. Limits past the end are cut to the grid: last row 21 in a grid of 21 rows
// becomes 20.
void CSpreadSheet::SetScrollRegion(int firstRow, int firstColumn, int lastRow, int lastColumn) {
  ScrollFirstRow = firstRow < 0 ? 0 : firstRow;
  ScrollFirstColumn = firstColumn < 0 ? 0 : firstColumn;
  ScrollLastRow = lastRow;
  ScrollLastColumn = lastColumn;
  LayoutScrolled();
  Scrolled = 1;
}

void CSpreadSheet::LayoutScrolled() {
  if (ScrollLastRow < 0 || ScrollLastRow >= RowCount) ScrollLastRow = RowCount - 1;
  if (ScrollLastColumn < 0 || ScrollLastColumn >= ColumnCount) ScrollLastColumn = ColumnCount - 1;
  if (ScrollFirstRow > ScrollLastRow || ScrollFirstColumn > ScrollLastColumn) return;
  // x0 and y0 are the block's corner within the grid; w and h are its full size, including what
  // will not fit into view.
  int x0 = 0;
  for (int j = 0; j < ScrollFirstColumn; ++j) x0 += At(ScrollFirstRow, j).GetWidth();
  int y0 = 0;
  for (int i = 0; i < ScrollFirstRow; ++i) y0 += At(i, ScrollFirstColumn).GetHeight();
  int w = 0;
  for (int j = ScrollFirstColumn; j <= ScrollLastColumn; ++j) w += At(ScrollLastRow, j).GetWidth();
  int h = 0;
  for (int i = ScrollFirstRow; i <= ScrollLastRow; ++i) h += At(i, ScrollLastColumn).GetHeight();

  ClipWindow.SetParentWin(this);
  ClipWindow.SetBackgroundColor(CellBackground);
  ClipWindow.SetCaption("Clip Win");
  // The clipping window reaches from the block's top to the grid's lower edge, while ScrollWindow
  // inside it keeps the full height h. Moving the inner window up brings lower rows into view.
  ClipWindow.ShowAt(x0, y0, w, GetHeight() - y0);
  ScrollWindow.SetParentWin(&ClipWindow);
  ScrollWindow.SetBackgroundColor(CellBackground);
  ScrollWindow.SetCaption("Scroll Win");
  ScrollWindow.ShowAt(0, 0, w, h);
  scrollPosition = 0;

  // Positions start again at 0 because the cells are now placed relative to ScrollWindow.
  int rowY = 0;
  for (int i = ScrollFirstRow; i <= ScrollLastRow; ++i) {
    int cellX = 0;
    for (int j = ScrollFirstColumn; j <= ScrollLastColumn; ++j) {
      CSpreadSheetCell& cell = At(i, j);
      cell.SetParentWin(&ScrollWindow);
      cell.SetPos(cellX, rowY);
      cell.SetEdge(CellEdge);
      cell.Show();
      cellX += cell.GetWidth();
    }
    rowY += At(i, ScrollFirstColumn).GetHeight();
  }
}

// A negative dy moves the content up. From the top, ScrollBy(-24) puts the window at y -24 and the
// position at 24. The distance is not limited here, so the caller must keep it within the content.
void CSpreadSheet::ScrollBy(int dy) {
  if (!Scrolled) LayoutScrolled();
  ScrollWindow.SetPos(ScrollWindow.GetX(), ScrollWindow.GetY() + dy);
  ScrollWindow.Move();
  scrollPosition = -ScrollWindow.GetY();
}

void CSpreadSheet::ScrollHome() {
  ScrollWindow.SetPos(ScrollWindow.GetX(), 0);
  ScrollWindow.Move();
  scrollPosition = 0;
}

// The bar appears only for a scrolled grid whose content is at least as tall as the clipping
// window. It is created on the first such call, at the right edge beside the block, and shown
// again later.
void CSpreadSheet::ShowScrollBar() {
  if (!Scrolled || ScrollWindow.GetHeight() < ClipWindow.GetHeight()) return;
  if (!ScrollBar.GetHwnd()) {
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    ScrollBar.SetParentWin(this);
    ScrollBar.SetCaption("Scroll Bar");
    ScrollBar.SetBackgroundColor(CellBackground);
    ScrollBar.AddStyle(WS_VSCROLL);
    ScrollBar.CreateAt(GetWidth() - barWidth, ClipWindow.GetY(), barWidth, GetHeight() - ClipWindow.GetY());
    // The clipping window may cover the same strip, so the bar has to lie above it.
    BringWindowToTop(ScrollBar.GetHwnd());
  }
  ScrollBar.Show();
  scrollPosition = 0;
}

void CSpreadSheet::HideScrollBar() {
  if (ScrollBar.GetHwnd()) ScrollBar.Hide();
}
