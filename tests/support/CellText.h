#pragma once
// How wide a spreadsheet cell's text is drawn in the cell's own font: what the GUI tests measure to
// see that a person reads the text whole.

#include "platform/Font.h"
#include "widgets/SpreadSheet.h"

namespace qen::test {

// The width of the cell's text in its font; no cell reads as wider than any cell.
inline int CellTextWidth(CSpreadSheetCell* cell) {
  if (!cell) return 1 << 20;
  HDC dc = cell->GetDC();
  HGDIOBJ old = SelectObject(dc, cell->GetFont());
  const WCHAR* text = cell->GetTextW();
  int length = 0;
  while (text && text[length]) ++length;
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  SelectObject(dc, old);
  cell->ReleaseDC(dc);
  return size.cx;
}

// Whether the cell's text, in its font, fits its width.
inline bool CellTextFits(CSpreadSheetCell* cell) { return cell != nullptr && CellTextWidth(cell) <= cell->GetWidth(); }

// Whether the cell's text reads whole as the cell draws it: a text that is not centred starts 5 pixels
// in from the cell's left edge.
inline bool CellTextReadsWhole(CSpreadSheetCell* cell) {
  if (cell == nullptr) return false;
  const int margin = (cell->GetTextFormat() & DT_CENTER) ? 0 : 5;
  return CellTextWidth(cell) + margin <= cell->GetWidth();
}

}  // namespace qen::test
