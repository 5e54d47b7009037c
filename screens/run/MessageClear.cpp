/*
 * Moves the main window's pop-up message off what the operator is reading. The obstacles, given as
 * windows and sheets, are turned into screen rectangles of what is visible, and the information
 * window is searched for a gap that holds the wrapped text. When there is none, the text is
 * wrapped narrower and the search starts again. The pop-up is changed only after a place has been
 * found, so a failed search leaves it as it was.
 */
#include "screens/run/MessageClear.h"

#include <algorithm>
#include <string>

#include "platform/Window.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"

namespace {

// Room kept between the message and the edge of the information window.
constexpr int kMargin = 4;
// Narrower than this a message reads as a column of single words.
constexpr int kNarrowest = 90;
constexpr int kStep = 2;

std::vector<RECT> ShownRectangles(const MessageObstacles& obstacles) {
  std::vector<RECT> shown;
  const auto add = [&shown](HWND window) {
    RECT place{};
    if (window && IsWindowVisible(window) && GetWindowRect(window, &place)) shown.push_back(place);
  };
  for (HWND window : obstacles.windows) add(window);
  for (CSpreadSheet* sheet : obstacles.sheets) {
    RECT sheetPlace{};
    // A sheet does not block as a whole: its own rectangle serves only to clip its cells, so a
    // message may stand over empty ones.
    if (!sheet || !sheet->IsVisible() || !GetWindowRect(sheet->GetHwnd(), &sheetPlace)) continue;
    for (int row = 0; row < sheet->GetRowCount(); ++row) {
      for (int column = 0; column < sheet->GetColumnCount(); ++column) {
        TString text;
        sheet->GetCellText(row, column, text);
        RECT cell{}, shownPart{};
        // A cell below the sheet's edge is not on the screen.
        if (text.GetText() && text.GetText()[0] && GetWindowRect(sheet->GetCell(row, column)->GetHwnd(), &cell) &&
            IntersectRect(&shownPart, &cell, &sheetPlace))
          shown.push_back(shownPart);
      }
    }
  }
  return shown;
}

// Rectangles that merely touch do not intersect, so a message may stand edge to edge with an
// obstacle. With no obstacles every place is free.
bool Free(const RECT& place, const std::vector<RECT>& shown) {
  RECT common{};
  return std::none_of(shown.begin(), shown.end(), [&](const RECT& r) { return IntersectRect(&common, &place, &r); });
}

// The free place of the size nearest the bottom, then nearest the middle; false when none.
bool FindPlace(const RECT& info, int width, int height, const std::vector<RECT>& shown, POINT& found) {
  // Each height is searched from the middle outwards: in a window from 0 to 400 a message 100 wide
  // is tried at 150, then at 148 and 152. Positions that break the side margin are skipped.
  const int middle = (info.left + info.right - width) / 2;
  for (int y = info.bottom - kMargin - height; y >= info.top + kMargin; y -= kStep) {
    for (int offset = 0; offset <= (info.right - info.left) / 2; offset += kStep) {
      for (const int x : {middle - offset, middle + offset}) {
        if (x < info.left + kMargin || x + width > info.right - kMargin) continue;
        if (Free(RECT{x, y, x + width, y + height}, shown)) {
          found = {x, y};
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

void PlaceMessageClear(const MessageObstacles& obstacles) {
  CMainWindow& main = GetMainWindow();
  if (!main.IsMessageShown()) return;
  CPopupMessage& popup = main.Popup;
  RECT info{}, now{};
  GetWindowRect(main.InfoWindow.GetHwnd(), &info);
  GetWindowRect(popup.GetHwnd(), &now);
  const std::vector<RECT> shown = ShownRectangles(obstacles);
  // A message that already stands clear keeps its place and its line breaks.
  if (Free(now, shown)) return;
  const std::u16string text = popup.GetLastText();
  HDC dc = GetDC(popup.GetHwnd());
  // The text must be measured in the pop-up's own font, and the previous font goes back into the
  // device context before it is released.
  HGDIOBJ previous = popup.GetFont() ? SelectObject(dc, popup.GetFont()) : nullptr;
  std::u16string lines;
  int width = 0, height = 0;
  POINT place{};
  bool placed = false;
  // Each try is nine tenths as wide as the last: a window 400 wide gives 392, 352, 316 and so on,
  // until a place is found or the width falls below the narrowest.
  for (int widest = info.right - info.left - 2 * kMargin; widest >= kNarrowest && !placed; widest = widest * 9 / 10) {
    lines = WrapTextLinesW(dc, text, widest - 2 * kMargin - 25);
    MeasureTextLinesW(dc, lines.c_str(), width, height);
    // Lines that still measure wider than this try allows are rejected without a search.
    placed = width <= widest && FindPlace(info, width, height, shown, place);
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(popup.GetHwnd(), dc);
  if (!placed) return;
  popup.SetTextW(lines.c_str(), TRANSPARENT);
  // The place was found in screen coordinates; taking off the information window's corner makes it
  // relative to that window.
  popup.SetRect(place.x - info.left, place.y - info.top, width, height);
}

int RunMessageRoom() {
  CPopupMessage& popup = GetMainWindow().Popup;
  HDC dc = GetDC(popup.GetHwnd());
  HGDIOBJ previous = popup.GetFont() ? SelectObject(dc, popup.GetFont()) : nullptr;
  int width = 0, height = 0;
  // Only the height counts here, so one letter on each of the three lines is enough.
  MeasureTextLinesW(dc, u"M\nM\nM", width, height);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(popup.GetHwnd(), dc);
  return height + 2 * kMargin;
}

MessageObstacles ReadOutObstacles() {
  CMainWindow& main = GetMainWindow();
  MessageObstacles obstacles{{main.BigDro.GetHwnd(), main.FeedStrip.GetHwnd(), main.SpindleStrip.GetHwnd()}, {}};
  // The rows stand on their own, a little past the read-out's grey.
  for (int i = 0; i < main.BigDro.GetAxisCount(); ++i) obstacles.windows.push_back(main.BigDro.GetAxisDisplay(i)->GetHwnd());
  CFlashingMessages& warnings = GetFlashingMessages();
  for (int i = 0; i < CFlashingMessages::kShownSlots; ++i) obstacles.windows.push_back(warnings.GetBox(i).GetHwnd());
  return obstacles;
}

void KeepReadOutMessageClear() { PlaceMessageClear(ReadOutObstacles()); }

void KeepRunMessageClear() {
  CMainWindow& main = GetMainWindow();
  MessageObstacles obstacles = ReadOutObstacles();
  obstacles.sheets = {&main.Sheet1, &main.Sheet2};
  for (int i = 0; i < CRunStatusStrip::eFieldCount; ++i) obstacles.windows.push_back(main.RunStrip.GetField(i).GetHwnd());
  PlaceMessageClear(obstacles);
}
