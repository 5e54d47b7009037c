/*
 * Shows a message in a pop-up sized to its text, and measures and wraps texts of several lines.
 * The constructor derives an anchor point from the parent window. ShowTextW measures a text, wraps
 * and measures it again if it is too wide, then places the box by that anchor through SetRect,
 * which ends in the ShowAt override. ShowAt keeps the parent-relative offsets so that Reanchor can
 * put the box back after the parent has moved.
 */
#include "widgets/PopupMessage.h"

#include "framework/ResourceText.h"
#include "widgets/MainWindow.h"
#include "widgets/PanelLook.h"
#include "widgets/WideText.h"

#include <algorithm>
#include <string>

namespace {

// Bounds the measuring loop: lines after the thousandth add nothing to the size.
constexpr int kMostPopupLines = 1000;
// The pop-up keeps this far from the sides of the information window.
constexpr int kSideMargin = 8;
// What MeasureTextLines adds to the widest line.
constexpr int kLineMargin = 25;

// Measures in whatever font is selected in the context, so the caller selects the font first.
int LineWidth(HDC dc, const std::u16string& line) {
  SIZE size{};
  GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
  return size.cx;
}

}  // namespace

void MeasureTextLinesW(HDC dc, const WCHAR* text, int& width, int& height) {
  int widest = 0;
  int total = 0;
  const WCHAR* line = text ? text : u"";
  for (int lines = 0; lines < kMostPopupLines; ++lines) {
    const WCHAR* end = line;
    while (*end && *end != u'\n') ++end;
    SIZE size{};
    GetTextExtentPoint32W(dc, line, static_cast<int>(end - line), &size);
    if (size.cx > widest) widest = size.cx;
    total += size.cy;
    // Must come before the step below, which would otherwise move past the terminator.
    if (!*end) break;
    line = end + 1;
  }
  width = widest + 25;
  height = total + 15;
}

// Fills each line greedily and keeps the line feeds already there. With words 20 wide, spaces 5
// and a width of 50, "aa bb cc" becomes "aa bb" (45) and "cc", since all three would need 70.
std::u16string WrapTextLinesW(HDC dc, const std::u16string& text, int width) {
  std::u16string wrapped;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(u'\n', start), text.size());
    std::u16string line;
    std::size_t at = start;
    while (at < end) {
      std::size_t next = text.find(u' ', at);
      // The space found may belong to a later line, so the word is cut off at this line's end.
      if (next == std::u16string::npos || next > end) next = end;
      const std::u16string word = text.substr(at, next - at);
      const std::u16string longer = line.empty() ? word : line + u" " + word;
      if (!line.empty() && LineWidth(dc, longer) > width) {
        wrapped += line + u"\n";
        line = word;
      } else {
        line = longer;
      }
      at = next + 1;
    }
    wrapped += line;
    if (end >= text.size()) break;
    wrapped += u"\n";
    start = end + 1;
  }
  return wrapped;
}

void MeasureTextLines(HDC dc, const char* text, int& width, int& height) {
  // A carriage return before a line feed is dropped.
  std::string lines = text ? text : "";
  std::string cleaned;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!(lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n')) cleaned.push_back(lines[i]);
  MeasureTextLinesW(dc, Widen(cleaned.c_str()).c_str(), width, height);
}

CPopupMessage::CPopupMessage(TWin* parent) {
  SetParentWin(parent);
  // A hidden top-level window owned by the information window.
  SetStyle(WS_POPUP);
  SetEdge(5);
  SetBackgroundColor(kMessageGreen);
  SetFont("Arial", 18, 400, 0);
  SetTextFormat(DT_CENTER | DT_VCENTER);
  SetTextFromRes(135, TRANSPARENT);
  SetCaption("Popup Message");
  // The parent is the information window; the main window is still being built.
  const RECT info{parent->GetX(), parent->GetY(), parent->GetX() + parent->GetWidth(),
                  parent->GetY() + parent->GetHeight()};
  // For a parent at 0,0 of 640 by 400 the anchor is 320,360 and the first box starts at 170,240.
  AnchorY = info.bottom - 40;
  AnchorX = (info.left + info.right) / 2;
  InfoWidth = parent->GetWidth();
  CreateAt(AnchorX - 150, info.bottom - 160, 300, 120);
}

POINT CPopupMessage::ParentOrigin() const {
  POINT origin{0, 0};
  if (parentWindow) ClientToScreen(parentWindow, &origin);
  return origin;
}

void CPopupMessage::ShowTextW(const WCHAR* text, int format, int placement) {
  const WCHAR* shown = text ? text : u"";
  // A text wider than the information window is broken between words rather than run off its sides.
  const int widest = InfoWidth - 2 * kSideMargin;
  std::u16string lines = shown;
  int w = 0;
  int h = 0;
  HDC dc = GetDC();
  // Measuring needs the font the text is drawn in; the old one goes back before the context is
  // released.
  HGDIOBJ previous = ownFont ? SelectObject(dc, ownFont) : nullptr;
  MeasureTextLinesW(dc, lines.c_str(), w, h);
  if (w > widest) {
    // MeasureTextLinesW adds the margin again: an InfoWidth of 640 allows 624, so lines are
    // wrapped to 599.
    lines = WrapTextLinesW(dc, lines, widest - kLineMargin);
    MeasureTextLinesW(dc, lines.c_str(), w, h);
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(dc);
  SetTextFormat(format | DT_VCENTER);
  windowText.AssignW(lines.c_str());
  backgroundMode = TRANSPARENT;
  // Placement 1 centres the box on half of AnchorX: with AnchorX 320 and w 200, x is 60 instead of
  // 220.
  int x = (placement == 1 ? AnchorX / 2 : AnchorX) - w / 2;
  // The left margin wins when a single long word makes the box too wide for both.
  if (InfoWidth > 0) x = std::max(kSideMargin, std::min(x, InfoWidth - kSideMargin - w));
  // The bottom edge stays fixed, so taller texts grow upwards; placement 2 lifts the box by 35.
  const int y = AnchorY - (placement == 2 ? 35 : 0) - h;
  SetRect(x, y, w, h);
  ShowWidget();
  // Keeps the text as passed in, before wrapping, cut to kLastTextLength characters plus the
  // terminator.
  int i = 0;
  for (; i < kLastTextLength && shown[i]; ++i) LastText[i] = shown[i];
  LastText[i] = 0;
}

void CPopupMessage::ShowText(const char* text, int format, int placement) {
  ShowTextW(Widen(text).c_str(), format, placement);
}

void CPopupMessage::ShowTextById(int textId, int format, int) {
  ShowTextW(std::u16string(GetResText(textId)).c_str(), format, 0);
}

int CPopupMessage::ShowAt(int newX, int newY, int newWidth, int newHeight) {
  // Stored before the screen origin is added, because Reanchor adds a fresh origin to them.
  OffsetX = newX;
  OffsetY = newY;
  const POINT origin = ParentOrigin();
  return TWin::ShowAt(origin.x + newX, origin.y + newY, newWidth, newHeight);
}

void CPopupMessage::Reanchor() {
  const POINT origin = ParentOrigin();
  SetPos(origin.x + OffsetX, origin.y + OffsetY);
  BringWindowToTop(window);
  TWin::Show();
}

void CPopupMessage::Move() {
  BringWindowToTop(window);
  TWin::Move();
}
