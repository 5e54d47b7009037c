/*
 * Implements a multi-line text control as a window class. Procedure receives the messages and
 * looks up the window's RichEditState, in which EditText holds text, selection and undo. Keys,
 * clicks and edit messages become a caret move or a replacement of the selection; both bring the
 * caret into view and invalidate the window, and Paint then draws from the state. Positions rest
 * on character widths and a line height taken from the font, so Measure has to run before they are
 * used. The scroll bars are areas of the client rectangle that this code lays out, draws and
 * hit-tests itself.
 */
#include "platform/RichEdit.h"

#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Display.h"
#include "platform/EditText.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/x11/ClipboardText.h"
#include "platform/x11/CommonControlState.h"
#include "platform/x11/ControlClasses.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Blank pixels left of the text. Painting adds them and OffsetAt takes them off again, so a change
// must reach both.
constexpr int kMargin = 2;
constexpr int kTabColumns = 8;
// The most bytes one callback of StreamOut is offered.
constexpr std::size_t kStreamPiece = 4096;

// What the captured pointer is moving; it decides how OnMouseMove reads the next position.
enum class Drag { None, Text, VerticalThumb, HorizontalThumb };

struct RichEditState {
  EditText text;
  HFONT font = nullptr;
  // Counted in lines, while left counts pixels. It is clamped to LastTop wherever scrolling sets
  // it.
  std::size_t top = 0;  // first line shown
  int left = 0;         // pixels scrolled to the right
  int goalX = -1;       // where Up and Down keep the caret; -1 takes it from the caret
  bool modified = false;
  // Only ENM_CHANGE is looked at, for EN_CHANGE; EN_UPDATE and EN_MAXTEXT are sent regardless of
  // the mask.
  DWORD eventMask = ENM_NONE;
  Drag drag = Drag::None;
  int dragOffset = 0;  // pointer to thumb start while a thumb is dragged
  // Character widths of the font, measured once per font: a line's width is their sum.
  HFONT measuredFont = nullptr;
  std::array<int, 256> widths{};
  // 1 also stands for "not measured yet" in Measure. Neither this nor tabWidth may become 0, as
  // both are divisors.
  int lineHeight = 1;
  int tabWidth = 8;
  int widestLine = -1;  // -1 when the text changed since it was measured
};

qen::x11::ControlStates<RichEditState>& States() {
  static qen::x11::ControlStates<RichEditState> states;
  return states;
}

HFONT FontOf(const RichEditState& state) {
  return state.font ? state.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void Measure(HWND window, RichEditState& state) {
  // Measuring asks for 256 extents, so it is skipped while the font is the same one. WM_SETFONT
  // clears measuredFont to force a new round.
  if (state.measuredFont == FontOf(state) && state.lineHeight > 1) return;
  qen::x11::MeasuringDc dc(window, FontOf(state));
  TEXTMETRICA metrics{};
  GetTextMetrics(dc.get(), &metrics);
  state.lineHeight = std::max<int>(1, metrics.tmHeight);
  for (int c = 0; c < 256; ++c) {
    const char one = static_cast<char>(c);
    SIZE size{};
    GetTextExtentPoint32(dc.get(), &one, 1, &size);
    state.widths[static_cast<std::size_t>(c)] = size.cx;
  }
  state.tabWidth = std::max(1, kTabColumns * std::max<int>(1, metrics.tmAveCharWidth));
  state.measuredFont = FontOf(state);
  // The cached width was summed from the old font's characters.
  state.widestLine = -1;
}

// The cast keeps characters above 0x7F from becoming negative indexes.
int WidthOf(const RichEditState& state, char c) { return state.widths[static_cast<unsigned char>(c)]; }

// The x of a column of a line, from the line's start; tabs reach the next stop.
int XOf(const RichEditState& state, std::string_view line, std::size_t column) {
  // A column past the end gives the end of the line. With a tab width of 64, a tab at x 70 leads
  // to (70 / 64 + 1) * 64 = 128; one standing exactly on a stop at 64 also goes on to 128.
  int x = 0;
  for (std::size_t at = 0; at < std::min(column, line.size()); ++at) {
    x = line[at] == '\t' ? (x / state.tabWidth + 1) * state.tabWidth : x + WidthOf(state, line[at]);
  }
  return x;
}

// The column whose left edge lies nearest to x.
std::size_t ColumnAt(const RichEditState& state, std::string_view line, int x) {
  // The middle of each character decides: for one from 10 to 18, an x of 13 gives the column
  // before it and 14 the one after. An x left of the line gives 0, one beyond it the line's
  // length.
  int edge = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const int next = line[at] == '\t' ? (edge / state.tabWidth + 1) * state.tabWidth : edge + WidthOf(state, line[at]);
    if (x < (edge + next) / 2) return at;
    edge = next;
  }
  return line.size();
}

// Walks the whole text, so the result is kept until a text or font change sets it back to -1.
int WidestLine(RichEditState& state) {
  if (state.widestLine < 0) {
    int widest = 0;
    for (std::size_t line = 0; line < state.text.LineCount(); ++line) {
      const std::string_view text = state.text.Line(line);
      widest = std::max(widest, XOf(state, text, text.size()));
    }
    state.widestLine = widest;
  }
  return state.widestLine;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)); }

// The parts of the client area: the text and the two scroll bars the style asks for.
struct Areas {
  RECT text{};
  RECT vertical{};
  RECT horizontal{};
  bool hasVertical = false;
  bool hasHorizontal = false;
};

// Worked out afresh from the client size and style at each call, so resizing leaves nothing stale.
// With a client area of 200 x 100 and both bars 16 thick, the text gets 184 x 84, the vertical bar
// x 184-200 and the horizontal bar y 84-100, which leaves a 16 x 16 corner to neither.
Areas AreasOf(HWND window) {
  Areas areas;
  RECT client{};
  GetClientRect(window, &client);
  const DWORD style = StyleOf(window);
  areas.hasVertical = style & WS_VSCROLL;
  areas.hasHorizontal = style & WS_HSCROLL;
  areas.text = client;
  // In a window narrower than the bar the text area shrinks to nothing instead of turning inside
  // out.
  if (areas.hasVertical) areas.text.right = std::max(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
  if (areas.hasHorizontal) areas.text.bottom = std::max(client.top, client.bottom - GetSystemMetrics(SM_CYHSCROLL));
  areas.vertical = RECT{areas.text.right, client.top, client.right, areas.text.bottom};
  areas.horizontal = RECT{client.left, areas.text.bottom, areas.text.right, client.bottom};
  return areas;
}

// Counts whole lines, and at least one, so that paging still moves in a very low window: 100
// pixels at a line height of 16 give 6.
std::size_t VisibleLines(const RichEditState& state, const Areas& areas) {
  return static_cast<std::size_t>(std::max(1, static_cast<int>(areas.text.bottom - areas.text.top) / state.lineHeight));
}

int TextWidth(const Areas& areas) { return std::max(1, static_cast<int>(areas.text.right - areas.text.left) - kMargin); }

// The top line at which the last line is still fully shown: 20 lines with 6 visible give 14. Text
// that fits does not scroll.
std::size_t LastTop(const RichEditState& state, const Areas& areas) {
  const std::size_t lines = state.text.LineCount();
  const std::size_t visible = VisibleLines(state, areas);
  return lines > visible ? lines - visible : 0;
}

// The added blank's width leaves room for the caret behind the widest line. A widest line of 500,
// a blank of 4 and a view of 182 give 322, where the caret at 500 still lies inside the view
// ending at 504.
int LastLeft(RichEditState& state, const Areas& areas) {
  return std::max(0, WidestLine(state) + state.widths[' '] - TextWidth(areas));
}

void ScrollTo(HWND window, RichEditState& state, long long top, long long left) {
  const Areas areas = AreasOf(window);
  const auto newTop = static_cast<std::size_t>(std::clamp<long long>(top, 0, static_cast<long long>(LastTop(state, areas))));
  // ScrollCaretIntoView may have moved left beyond LastLeft. Allowing the present value as the
  // upper limit keeps a vertical scroll from pulling the view sideways.
  const int newLeft = static_cast<int>(std::clamp<long long>(left, 0, std::max(static_cast<long long>(LastLeft(state, areas)),
                                                                                static_cast<long long>(state.left))));
  if (newTop == state.top && newLeft == state.left) return;
  state.top = newTop;
  state.left = newLeft;
  InvalidateRect(window, nullptr, TRUE);
}

void ScrollCaretIntoView(HWND window, RichEditState& state) {
  Measure(window, state);
  const Areas areas = AreasOf(window);
  const std::size_t line = state.text.LineOf(state.text.Caret());
  const std::size_t visible = VisibleLines(state, areas);
  long long top = static_cast<long long>(state.top);
  if (line < state.top) top = static_cast<long long>(line);
  if (line >= state.top + visible) top = static_cast<long long>(line - visible + 1);
  const std::string_view text = state.text.Line(line);
  const int x = XOf(state, text, state.text.Caret() - state.text.LineStart(line));
  const int width = TextWidth(areas);
  long long left = state.left;
  // A caret leaving the view on the side brings a third of the width with it, as the system scrolls.
  if (x < state.left) left = std::max(0, x - width / 3);
  // With a width of 300, left at 0 and the caret at 400, left becomes 400 - 300 + 100 = 200 and
  // the caret appears 200 pixels into the view.
  if (x >= state.left + width) left = x - width + width / 3;
  state.top = static_cast<std::size_t>(std::clamp<long long>(top, 0, static_cast<long long>(LastTop(state, areas))));
  state.left = static_cast<int>(std::max<long long>(0, left));
  // Repaints even when nothing scrolled, because callers come here after changing the text, the
  // selection or the caret, and Paint draws those.
  InvalidateRect(window, nullptr, TRUE);
}

// SendMessage runs the parent's handler before it returns, and that handler may send messages back
// to this control. The state must therefore be consistent before this is called.
void Notify(HWND window, WORD code) {
  if (HWND parent = GetParent(window)) {
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(window, GWLP_ID)), code),
                reinterpret_cast<LPARAM>(window));
  }
}

// The state is brought up to date and scrolled before the parent hears of it, so a parent that
// asks for the text or the first visible line in its handler gets the new answer.
void AfterChange(HWND window, RichEditState& state) {
  state.modified = true;
  state.widestLine = -1;
  state.goalX = -1;
  ScrollCaretIntoView(window, state);
  Notify(window, EN_UPDATE);
  if (state.eventMask & ENM_CHANGE) Notify(window, EN_CHANGE);
}

bool ReadOnly(HWND window) { return StyleOf(window) & ES_READONLY; }

// An empty insert deletes the selection. Read-only is left to the callers: keys and the clipboard
// messages test it, while EM_REPLACESEL changes a read-only control too. The parent hears of a cut
// insert after the part that fitted is in place.
void Replace(HWND window, RichEditState& state, std::string_view insert, bool typing) {
  const EditText::Change change = state.text.ReplaceSelection(insert, typing);
  if (change.changed) AfterChange(window, state);
  if (change.cut) Notify(window, EN_MAXTEXT);
}

// True only when something was selected and the clipboard took it. Cutting deletes the selection
// on that answer, so a failed copy loses no text.
bool Copy(HWND window, const RichEditState& state) {
  const std::string selected = state.text.Selected();
  return !selected.empty() && qen::x11::PutClipboardText(window, selected);
}

// The selection moves to the caret position given; with extend the anchor stays.
void MoveCaret(HWND window, RichEditState& state, std::size_t caret, bool extend, bool keepGoal = false) {
  const int goal = state.goalX;
  state.text.Select(extend ? state.text.Anchor() : caret, caret);
  // Moves up and down keep their goal x, others forget it. From x 120, passing a line only 40
  // wide, the caret returns to about 120 on the next long line.
  state.goalX = keepGoal ? goal : -1;
  ScrollCaretIntoView(window, state);
}

// The offset lines away from the caret's line at the x the caret keeps.
std::size_t LinesAway(RichEditState& state, long long lines) {
  const std::size_t caret = state.text.Caret();
  const std::size_t line = state.text.LineOf(caret);
  // The first vertical move fixes the goal; later ones reuse it until another kind of move or an
  // edit clears it.
  if (state.goalX < 0) state.goalX = XOf(state, state.text.Line(line), caret - state.text.LineStart(line));
  const long long last = static_cast<long long>(state.text.LineCount()) - 1;
  // Stops at the first and last line, so a page move near either end goes as far as it can.
  const auto target = static_cast<std::size_t>(std::clamp<long long>(static_cast<long long>(line) + lines, 0, last));
  return state.text.LineStart(target) + ColumnAt(state, state.text.Line(target), state.goalX);
}

// The high bit of the key state tells that the key is down; the low bit is only its toggle state.
bool Held(int key) { return GetKeyState(key) & 0x8000; }

void OnKey(HWND window, RichEditState& state, WPARAM key) {
  // The page size below divides by the line height, and the vertical moves need the character
  // widths.
  Measure(window, state);
  const bool shift = Held(VK_SHIFT);
  const bool control = Held(VK_CONTROL);
  const bool writable = !ReadOnly(window);
  const std::size_t caret = state.text.Caret();
  const std::size_t line = state.text.LineOf(caret);
  const auto page = static_cast<long long>(VisibleLines(state, AreasOf(window)));
  const bool selection = state.text.Start() != state.text.End();
  switch (key) {
    // Without Shift, an arrow key first collapses a selection to the end it points at, rather than
    // moving on from the caret. With Ctrl it moves by words from the caret.
    case VK_LEFT:
      if (control) MoveCaret(window, state, state.text.WordLeft(caret), shift);
      else MoveCaret(window, state, !shift && selection ? state.text.Start() : state.text.Previous(caret), shift);
      return;
    case VK_RIGHT:
      if (control) MoveCaret(window, state, state.text.WordRight(caret), shift);
      else MoveCaret(window, state, !shift && selection ? state.text.End() : state.text.Next(caret), shift);
      return;
    // LinesAway is an argument, so it has set the goal x before MoveCaret reads it; the final true
    // keeps that goal.
    case VK_UP: MoveCaret(window, state, LinesAway(state, -1), shift, true); return;
    case VK_DOWN: MoveCaret(window, state, LinesAway(state, 1), shift, true); return;
    case VK_PRIOR: MoveCaret(window, state, LinesAway(state, -page), shift, true); return;
    case VK_NEXT: MoveCaret(window, state, LinesAway(state, page), shift, true); return;
    case VK_HOME: MoveCaret(window, state, control ? 0 : state.text.LineStart(line), shift); return;
    case VK_END:
      MoveCaret(window, state, control ? state.text.Length() : state.text.LineStart(line) + state.text.LineLength(line), shift);
      return;
    case VK_DELETE:
      if (!writable) return;
      // Shift+Delete cuts, and does nothing without a selection.
      if (shift) {
        if (Copy(window, state)) Replace(window, state, "", false);
        return;
      }
      // With nothing selected, the character after the caret is selected first, so both cases
      // delete through the same replacement.
      if (!selection) state.text.Select(caret, state.text.Next(caret));
      Replace(window, state, "", false);
      return;
    case VK_INSERT:
      // Ctrl+Insert copies, also in a read-only control; Shift+Insert pastes and needs a writable
      // one.
      if (control) Copy(window, state);
      else if (shift && writable) Replace(window, state, qen::x11::ClipboardText(window), false);
      return;
    default: break;
  }
  // The letters below are shortcuts only together with Ctrl. Typed alone they arrive again as
  // WM_CHAR and are inserted there.
  if (!control) return;
  switch (key) {
    case 'C': Copy(window, state); return;
    case 'X':
      if (writable && Copy(window, state)) Replace(window, state, "", false);
      return;
    case 'V':
      if (writable) Replace(window, state, qen::x11::ClipboardText(window), false);
      return;
    case 'Z':
      if (writable && state.text.Undo()) AfterChange(window, state);
      return;
    default: return;
  }
}

void OnCharacter(HWND window, RichEditState& state, WPARAM character) {
  // A Ctrl combination was already dealt with as a key, so its character must not enter the text.
  if (ReadOnly(window) || Held(VK_CONTROL)) return;
  if (character == '\b') {
    // Backspace without a selection selects the character before the caret, then deletes it like
    // any selection.
    if (state.text.Start() == state.text.End()) state.text.Select(state.text.Previous(state.text.Caret()), state.text.Caret());
    Replace(window, state, "", false);
    return;
  }
  if (character == '\r') {
    // A line break is stored as the pair CR LF, not as the single character the key sends.
    Replace(window, state, "\r\n", false);
    return;
  }
  // Lets through tabs and printable single-byte characters. 0x7F is what Ctrl+Backspace sends, and
  // a value above 0xFF would be cut to another character by the cast below.
  if (character != '\t' && (character < 0x20 || character == 0x7F || character > 0xFF)) return;
  // The only replacement passed on as typing; pastes, line breaks and deletions say false.
  Replace(window, state, std::string(1, static_cast<char>(character)), true);
}

std::size_t OffsetAt(RichEditState& state, const Areas& areas, int x, int y) {
  // Division rounds toward zero, so a y of 3 pixels above the text would give row 0; the
  // correction makes it -1. That lets a drag above the text reach the line before the top one and
  // so scroll the view.
  const long long row = (y - areas.text.top) / state.lineHeight - (y < areas.text.top ? 1 : 0);
  const long long last = static_cast<long long>(state.text.LineCount()) - 1;
  const auto line = static_cast<std::size_t>(std::clamp<long long>(static_cast<long long>(state.top) + row, 0, last));
  return state.text.LineStart(line) + ColumnAt(state, state.text.Line(line), x - areas.text.left - kMargin + state.left);
}

// A scroll bar's thumb along the bar's length: its start and its length, in pixels.
std::pair<int, int> Thumb(int barLength, long long position, long long page, long long total) {
  // A bar of 200 at position 20 with a page of 10 in a total of 50 gets a thumb of 200 * 10 / 50 =
  // 40, starting at (200 - 40) * 20 / 40 = 80. When all fits, the thumb fills the bar, and room is
  // held at 1 so that nothing divides by zero.
  total = std::max<long long>(total, 1);
  // The thumb is at least 8 pixels long so that it can be grabbed. On a shorter bar the minimum
  // becomes the bar's length, as std::clamp requires its lower bound not to exceed the upper one.
  const int length = std::clamp(static_cast<int>(barLength * std::min(page, total) / total), std::min(8, barLength), barLength);
  const long long room = std::max<long long>(1, total - page);
  const int start = static_cast<int>((barLength - length) * std::clamp<long long>(position, 0, room) / room);
  return {start, length};
}

std::pair<int, int> VerticalThumb(RichEditState& state, const Areas& areas) {
  const auto lines = static_cast<long long>(state.text.LineCount());
  return Thumb(areas.vertical.bottom - areas.vertical.top, static_cast<long long>(state.top),
               static_cast<long long>(VisibleLines(state, areas)), lines);
}

std::pair<int, int> HorizontalThumb(RichEditState& state, const Areas& areas) {
  // The total includes the same extra blank as LastLeft, so the thumb reaches the bar's end just
  // when the view is scrolled fully right.
  return Thumb(areas.horizontal.right - areas.horizontal.left, state.left, TextWidth(areas),
               std::max(WidestLine(state) + state.widths[' '], TextWidth(areas)));
}

// Serves the scroll messages, clicks on the bars and thumb drags alike. The position counts only
// for the two thumb codes, in lines or in pixels according to the bar.
void Scroll(HWND window, RichEditState& state, bool vertical, WORD code, int position) {
  Measure(window, state);
  const Areas areas = AreasOf(window);
  const long long page = vertical ? static_cast<long long>(VisibleLines(state, areas)) : TextWidth(areas);
  // One step sideways is the width of two digits, because horizontal positions are pixels and a
  // step of 1 would hardly move.
  const long long line = vertical ? 1 : std::max(1, state.widths['0'] * 2);
  const long long now = vertical ? static_cast<long long>(state.top) : state.left;
  const long long last = vertical ? static_cast<long long>(LastTop(state, areas)) : LastLeft(state, areas);
  long long to = now;
  switch (code) {
    case SB_LINEUP: to = now - line; break;
    case SB_LINEDOWN: to = now + line; break;
    case SB_PAGEUP: to = now - page; break;
    case SB_PAGEDOWN: to = now + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: to = position; break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = last; break;
    default: return;
  }
  // Steps and positions may point outside the text; they end at the first or last position.
  to = std::clamp<long long>(to, 0, last);
  if (vertical) ScrollTo(window, state, to, state.left);
  else ScrollTo(window, state, static_cast<long long>(state.top), to);
}

// Dragging a thumb: the pointer's place along the bar becomes a scroll position.
void DragThumb(HWND window, RichEditState& state, int x, int y) {
  const Areas areas = AreasOf(window);
  const bool vertical = state.drag == Drag::VerticalThumb;
  const auto [start, length] = vertical ? VerticalThumb(state, areas) : HorizontalThumb(state, areas);
  (void)start;
  const int barLength = vertical ? areas.vertical.bottom - areas.vertical.top : areas.horizontal.right - areas.horizontal.left;
  // Subtracting the place where the thumb was grabbed keeps it from jumping its start under the
  // pointer.
  const int along = (vertical ? y - areas.vertical.top : x - areas.horizontal.left) - state.dragOffset;
  const long long last = vertical ? static_cast<long long>(LastTop(state, areas)) : LastLeft(state, areas);
  const int room = std::max(1, barLength - length);
  // The reverse of Thumb: with a bar of 200, a thumb of 40 and a last position of 40, a thumb
  // start of 80 gives 40 * 80 / 160 = 20. The pointer may be beyond the bar's ends, hence the
  // clamp.
  Scroll(window, state, vertical, SB_THUMBTRACK, static_cast<int>(last * std::clamp(along, 0, room) / room));
}

// The right and bottom edges are left out, so a pixel on the border between two areas belongs to
// just one of them.
bool Inside(const RECT& rect, int x, int y) { return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom; }

void OnButtonDown(HWND window, RichEditState& state, int x, int y) {
  SetFocus(window);
  Measure(window, state);
  const Areas areas = AreasOf(window);
  // The bars are tried before the text, and a hit on one ends the handling, so clicking a bar
  // leaves the caret where it is.
  for (const bool vertical : {true, false}) {
    const RECT& bar = vertical ? areas.vertical : areas.horizontal;
    if (!(vertical ? areas.hasVertical : areas.hasHorizontal) || !Inside(bar, x, y)) continue;
    const auto [start, length] = vertical ? VerticalThumb(state, areas) : HorizontalThumb(state, areas);
    const int along = vertical ? y - bar.top : x - bar.left;
    // Beside the thumb the view moves one page towards the click; on the thumb a drag begins.
    if (along < start) {
      Scroll(window, state, vertical, SB_PAGEUP, 0);
    } else if (along >= start + length) {
      Scroll(window, state, vertical, SB_PAGEDOWN, 0);
    } else {
      state.drag = vertical ? Drag::VerticalThumb : Drag::HorizontalThumb;
      state.dragOffset = along - start;
      // With the capture, moves outside the window keep arriving until the button is released.
      SetCapture(window);
    }
    return;
  }
  if (!Inside(areas.text, x, y)) return;
  // Shift extends the selection from its old anchor; a plain click sets anchor and caret together,
  // and the drag that follows extends from there.
  MoveCaret(window, state, OffsetAt(state, areas, x, y), Held(VK_SHIFT));
  state.drag = Drag::Text;
  SetCapture(window);
}

void OnMouseMove(HWND window, RichEditState& state, int x, int y) {
  if (state.drag == Drag::None) return;
  if (state.drag == Drag::Text) {
    // The offset may lie outside the view, in which case MoveCaret scrolls after it, so dragging
    // past an edge scrolls the text.
    MoveCaret(window, state, OffsetAt(state, AreasOf(window), x, y), true);
    return;
  }
  DragThumb(window, state, x, y);
}

// Draws a piece of a line from x, tabs as gaps to their stops measured from the line's start.
void DrawPiece(HDC dc, const RichEditState& state, std::string_view line, std::size_t from, std::size_t to, int lineX,
               int y) {
  std::size_t at = from;
  while (at < to) {
    std::size_t run = at;
    while (run < to && line[run] != '\t') ++run;
    // The x is measured from the line's start, not the piece's, so tabs fall on the same stops
    // whether a line is drawn whole or in selected and plain pieces.
    if (run > at) TextOut(dc, lineX + XOf(state, line, at), y, line.data() + at, static_cast<int>(run - at));
    at = run + (run < to ? 1 : 0);
  }
}

void PaintScrollBar(HDC dc, const RECT& bar, bool vertical, std::pair<int, int> thumb) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_3DLIGHT));
  RECT box = bar;
  if (vertical) {
    box.top = bar.top + thumb.first;
    box.bottom = box.top + thumb.second;
  } else {
    box.left = bar.left + thumb.first;
    box.right = box.left + thumb.second;
  }
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
}

void Paint(HWND window, RichEditState& state) {
  Measure(window, state);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const Areas areas = AreasOf(window);
  FillRect(dc, &areas.text, GetSysColorBrush(COLOR_WINDOW));
  SelectObject(dc, FontOf(state));
  // Transparent, so that text drawn over the selection's block does not wipe it out.
  SetBkMode(dc, TRANSPARENT);
  const bool focused = GetFocus() == window;
  // The selection shows while the control has the focus, or always with ES_NOHIDESEL.
  const bool showSelection = focused || (StyleOf(window) & ES_NOHIDESEL);
  const std::size_t start = state.text.Start();
  const std::size_t end = state.text.End();
  const int lineX = static_cast<int>(areas.text.left) + kMargin - state.left;
  // One line more than fits completely, so that the partly visible line at the bottom is drawn
  // too.
  const std::size_t last = std::min(state.text.LineCount(), state.top + VisibleLines(state, areas) + 1);
  for (std::size_t line = state.top; line < last; ++line) {
    const int y = static_cast<int>(areas.text.top) + static_cast<int>(line - state.top) * state.lineHeight;
    const std::string_view text = state.text.Line(line);
    const std::size_t lineStart = state.text.LineStart(line);
    // Cuts the selection down to this line's columns: for a line starting at 100 with 20
    // characters, a selection from 90 to 110 gives columns 0 to 10. A selection elsewhere becomes
    // an empty range at one end.
    std::size_t selFrom = std::clamp(start, lineStart, lineStart + text.size()) - lineStart;
    std::size_t selTo = std::clamp(end, lineStart, lineStart + text.size()) - lineStart;
    // With both at 0, the second piece below draws the whole line in the normal colour.
    if (!showSelection) selFrom = selTo = 0;
    // A selected line end shows as a space-wide block.
    const bool endSelected = showSelection && start <= lineStart + text.size() && end > lineStart + text.size();
    // The block goes down first and the text on top of it. An empty selected line still gets a
    // block, through its line end.
    if (selTo > selFrom || endSelected) {
      RECT box{lineX + XOf(state, text, selFrom), y, lineX + XOf(state, text, selTo), y + state.lineHeight};
      if (endSelected) box.right += state.widths[' '];
      HBRUSH brush = CreateSolidBrush(qen::x11::kHighlight);
      FillRect(dc, &box, brush);
      DeleteObject(brush);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // The line is drawn as up to three pieces, plain before and after the selection and
    // highlighted within it; an empty piece draws nothing.
    DrawPiece(dc, state, text, 0, selFrom, lineX, y);
    DrawPiece(dc, state, text, selTo, text.size(), lineX, y);
    SetTextColor(dc, qen::x11::kHighlightText);
    DrawPiece(dc, state, text, selFrom, selTo, lineX, y);
  }
  // The caret is a line drawn as part of the picture, which is why moving it has to invalidate the
  // window.
  if (focused) {
    const std::size_t caretLine = state.text.LineOf(state.text.Caret());
    if (caretLine >= state.top && caretLine < last) {
      const int x = lineX + XOf(state, state.text.Line(caretLine), state.text.Caret() - state.text.LineStart(caretLine));
      const int y = static_cast<int>(areas.text.top) + static_cast<int>(caretLine - state.top) * state.lineHeight;
      MoveToEx(dc, x, y, nullptr);
      LineTo(dc, x, y + state.lineHeight);
    }
  }
  // The bars go on last, over the ends of lines that reach into them.
  if (areas.hasVertical) PaintScrollBar(dc, areas.vertical, true, VerticalThumb(state, areas));
  if (areas.hasHorizontal) PaintScrollBar(dc, areas.horizontal, false, HorizontalThumb(state, areas));
  // Neither bar covers the square where they meet, and WM_ERASEBKGND clears nothing, so it is
  // filled here.
  if (areas.hasVertical && areas.hasHorizontal) {
    RECT corner{areas.vertical.left, areas.horizontal.top, areas.vertical.right, areas.horizontal.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  EndPaint(window, &paint);
}

// An offset argument: -1 (or any negative) is the end of the text.
std::size_t OffsetFrom(const RichEditState& state, LONG value) {
  // Offsets past the end count as the end, so callers may index the text with the result.
  return value < 0 ? state.text.Length() : std::min(static_cast<std::size_t>(value), state.text.Length());
}

void SetSelection(HWND window, RichEditState& state, LONG start, LONG end) {
  // A start of -1 drops the selection and leaves the caret in place. A start of 0 with an end of
  // -1 selects the whole text, with the caret at its end.
  if (start == -1) {
    state.text.Select(state.text.Caret(), state.text.Caret());
  } else {
    state.text.Select(OffsetFrom(state, start), OffsetFrom(state, end));
  }
  state.goalX = -1;
  ScrollCaretIntoView(window, state);
}

bool SameLetter(char a, char b, bool matchCase) {
  if (matchCase) return a == b;
  // Only the letters a to z are folded; accented letters must match exactly.
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return upper(a) == upper(b);
}

bool WordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Searches forward only, and the match must lie completely inside the range. For whole words the
// neighbouring characters count even when they are outside the range, so searching "concat" from
// offset 3 for the word "cat" finds nothing.
LONG FindText(const RichEditState& state, DWORD flags, const CHARRANGE& range, LPCSTR what) {
  const std::string_view needle = what ? what : "";
  const std::string& text = state.text.Text();
  const std::size_t from = OffsetFrom(state, range.cpMin);
  const std::size_t to = OffsetFrom(state, range.cpMax);
  // The order is tested before the subtraction, which would wrap around for a range that runs
  // backwards.
  if (needle.empty() || to < from || to - from < needle.size()) return -1;
  const bool matchCase = flags & FR_MATCHCASE;
  for (std::size_t at = from; at + needle.size() <= to; ++at) {
    if (!std::equal(needle.begin(), needle.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                    [matchCase](char a, char b) { return SameLetter(a, b, matchCase); })) {
      continue;
    }
    if (flags & FR_WHOLEWORD) {
      const bool before = at > 0 && WordCharacter(text[at - 1]);
      const bool after = at + needle.size() < text.size() && WordCharacter(text[at + needle.size()]);
      if (before || after) continue;
    }
    return static_cast<LONG>(at);
  }
  return -1;
}

// Offers the text in pieces until it is used up: 10000 bytes go out as 4096, 4096 and 1808. When
// the callback takes less than it was offered, the next piece starts behind what it took.
LRESULT StreamOut(const RichEditState& state, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  const std::string& text = state.text.Text();
  std::size_t written = 0;
  stream->dwError = 0;
  while (written < text.size()) {
    std::array<BYTE, kStreamPiece> piece{};
    const std::size_t count = std::min(kStreamPiece, text.size() - written);
    std::memcpy(piece.data(), text.data() + written, count);
    LONG done = 0;
    stream->dwError = stream->pfnCallback(stream->dwCookie, piece.data(), static_cast<LONG>(count), &done);
    // A callback that takes nothing has to end the loop, which would otherwise offer the same
    // piece forever.
    if (stream->dwError != 0 || done <= 0) break;
    // Limited to what was offered, so an excessive count from the callback cannot push the
    // position past the text.
    written += std::min(static_cast<std::size_t>(done), count);
  }
  return static_cast<LRESULT>(written);
}

// A negative line number means the caret's line. A number past the last line is passed on, so the
// caller has to test it.
std::size_t LineArgument(const RichEditState& state, WPARAM wParam) {
  const auto line = static_cast<LONG_PTR>(wParam);
  return line < 0 ? state.text.LineOf(state.text.Caret()) : static_cast<std::size_t>(line);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the lookup below, so that no reference to the state is in use here when it is
  // erased.
  if (message == WM_NCDESTROY) {
    States().Erase(window);
    return DefWindowProc(window, message, wParam, lParam);
  }
  // Holds the state for the whole message. A notification may lead the parent to destroy this
  // window, and erasing the entry would otherwise free the state while a handler still uses it.
  const std::shared_ptr<RichEditState> held = States().Get(window);
  RichEditState& state = *held;
  // Signed, because a captured pointer left of or above the window has negative coordinates.
  const auto x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
  const auto y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
  switch (message) {
    case WM_PAINT: Paint(window, state); return 0;
    // Reports the background as erased without drawing, since Paint fills the text area, the bars
    // and the corner itself; erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wParam);
      // Forces measuring even when the same handle is set again.
      state.measuredFont = nullptr;
      state.lineHeight = 1;
      if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
    // Asks a dialog to pass on keys it would otherwise use itself, such as Tab, Enter and the
    // arrows.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // The caret and, without ES_NOHIDESEL, the selection are drawn only with the focus, so gaining
    // or losing it needs a repaint.
    case WM_SIZE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_SETTEXT:
      state.text.SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      state.top = 0;
      state.left = 0;
      AfterChange(window, state);
      // Must follow AfterChange, which sets the flag: text set by the program does not count as
      // the user's change.
      state.modified = false;
      return TRUE;
    case WM_GETTEXT: return qen::x11::CopyText(state.text.Text(), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state.text.Length());
    case WM_KEYDOWN: OnKey(window, state, wParam); return 0;
    case WM_CHAR: OnCharacter(window, state, wParam); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(window, state, x, y); return 0;
    case WM_MOUSEMOVE: OnMouseMove(window, state, x, y); return 0;
    case WM_LBUTTONUP:
      if (state.drag != Drag::None) ReleaseCapture();
      state.drag = Drag::None;
      return 0;
    // When another window takes the capture no button release may arrive here, so the drag ends
    // now.
    case WM_CAPTURECHANGED: state.drag = Drag::None; return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The message carries the position in 16 signed bits. A thumb drag calls Scroll directly
      // with an int and is not bound by that.
      Scroll(window, state, message == WM_VSCROLL, LOWORD(static_cast<DWORD>(wParam)),
             static_cast<short>(HIWORD(static_cast<DWORD>(wParam))));
      return 0;
    case EM_LINESCROLL:
      Measure(window, state);
      // wParam counts characters sideways, taken as the width of "0", and lParam counts lines;
      // both may be negative.
      ScrollTo(window, state, static_cast<long long>(state.top) + static_cast<LONG>(lParam),
               state.left + static_cast<LONG>(wParam) * state.widths['0']);
      return TRUE;
    case EM_SCROLLCARET: ScrollCaretIntoView(window, state); return 0;
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(state.text.Start());
      const auto end = static_cast<DWORD>(state.text.End());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The return value has 16 bits for each end, so it is -1 when the end is above 65535; the
      // two pointers receive the full values.
      return end > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_SETSEL: SetSelection(window, state, static_cast<LONG>(wParam), static_cast<LONG>(lParam)); return 0;
    case EM_EXGETSEL:
      if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
        *range = CHARRANGE{static_cast<LONG>(state.text.Start()), static_cast<LONG>(state.text.End())};
      }
      return 0;
    case EM_EXSETSEL:
      if (const auto* range = reinterpret_cast<const CHARRANGE*>(lParam)) SetSelection(window, state, range->cpMin, range->cpMax);
      return static_cast<LRESULT>(state.text.End());
    case EM_GETSELTEXT: {
      const std::string selected = state.text.Selected();
      // The message carries no buffer size: the caller must have room for the selection and its
      // NUL.
      if (auto* buffer = reinterpret_cast<LPSTR>(lParam)) std::memcpy(buffer, selected.c_str(), selected.size() + 1);
      return static_cast<LRESULT>(selected.size());
    }
    case EM_REPLACESEL:
      Replace(window, state, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", false);
      // wParam tells whether the replacement can be undone. If not, the whole undo record goes,
      // including earlier edits.
      if (!wParam) state.text.EmptyUndo();
      return 0;
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
      const auto limit = static_cast<std::size_t>(message == EM_LIMITTEXT ? wParam : static_cast<WPARAM>(lParam));
      // A limit of 0 means the default of 65536. The two messages carry the limit in different
      // parameters.
      state.text.SetLimit(limit ? limit : 65536);
      return 0;
    }
    case EM_CANUNDO: return state.text.CanUndo() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (ReadOnly(window) || !state.text.Undo()) return FALSE;
      AfterChange(window, state);
      return TRUE;
    case EM_EMPTYUNDOBUFFER: state.text.EmptyUndo(); return 0;
    case EM_GETMODIFY: return state.modified ? TRUE : FALSE;
    case EM_SETMODIFY: state.modified = wParam != 0; return 0;
    case EM_SETREADONLY:
      // The style bit is the only record of read-only, and ReadOnly reads it at each use, so the
      // change takes effect at once.
      SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(wParam ? StyleOf(window) | ES_READONLY : StyleOf(window) & ~ES_READONLY));
      return TRUE;
    case EM_SETEVENTMASK: {
      // The old mask is the answer, so a caller can silence notifications for a while and then
      // restore it.
      const DWORD previous = state.eventMask;
      state.eventMask = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(previous);
    }
    case EM_GETLINECOUNT: return static_cast<LRESULT>(state.text.LineCount());
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(state.top);
    case EM_LINEINDEX: {
      const std::size_t line = LineArgument(state, wParam);
      return line < state.text.LineCount() ? static_cast<LRESULT>(state.text.LineStart(line)) : -1;
    }
    case EM_LINELENGTH: {
      // The argument is a character offset, not a line number; the answer is the length of the
      // line that contains it.
      const auto offset = static_cast<LONG_PTR>(wParam);
      const std::size_t line = offset < 0 ? state.text.LineOf(state.text.Caret()) : state.text.LineOf(static_cast<std::size_t>(offset));
      return static_cast<LRESULT>(state.text.LineLength(line));
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      const auto offset = static_cast<LONG_PTR>(message == EM_LINEFROMCHAR ? wParam : static_cast<WPARAM>(lParam));
      return static_cast<LRESULT>(state.text.LineOf(offset < 0 ? state.text.Caret() : static_cast<std::size_t>(offset)));
    }
    case EM_FINDTEXT:
      if (const auto* find = reinterpret_cast<const FINDTEXTA*>(lParam)) {
        return FindText(state, static_cast<DWORD>(wParam), find->chrg, find->lpstrText);
      }
      return -1;
    case EM_FINDTEXTEX:
      if (auto* find = reinterpret_cast<FINDTEXTEXA*>(lParam)) {
        const LONG found = FindText(state, static_cast<DWORD>(wParam), find->chrg, find->lpstrText);
        const LONG length = find->lpstrText ? static_cast<LONG>(std::strlen(find->lpstrText)) : 0;
        // The found range ends behind the last matching character; -1 at both ends tells that
        // there was no match.
        find->chrgText = found < 0 ? CHARRANGE{-1, -1} : CHARRANGE{found, found + length};
        return found;
      }
      return -1;
    // Plain text is the only format written. For others the callback is not called and the answer
    // is 0.
    case EM_STREAMOUT: return (wParam & SF_TEXT) ? StreamOut(state, reinterpret_cast<EDITSTREAM*>(lParam)) : 0;
    case EM_CANPASTE: return IsClipboardFormatAvailable(CF_TEXT) ? TRUE : FALSE;
    case WM_COPY: Copy(window, state); return 0;
    case WM_CUT:
      if (!ReadOnly(window) && Copy(window, state)) Replace(window, state, "", false);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(window)) Replace(window, state, "", false);
      return 0;
    case WM_PASTE:
      if (!ReadOnly(window)) Replace(window, state, qen::x11::ClipboardText(window), false);
      return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

namespace qen::x11 {

// Has to run before the first window of the class is created. CS_GLOBALCLASS makes the class
// available to the modules of the process, not just to the one registering it.
void RegisterRichEditClass() {
  WNDCLASSA description{};
  description.style = CS_GLOBALCLASS;
  description.lpfnWndProc = Procedure;
  description.lpszClassName = RICHEDIT_CLASS10A;
  RegisterClass(&description);
}

}  // namespace qen::x11
