/*
 * Draws a row of softkeys and turns mouse clicks on them into key messages. Create lays out the
 * buttons and their key-name labels along the bottom of the owner's client area and gives each
 * button its key code. The bar's setters change a button's text or draw state by index, and the
 * button's DrawText reads that state when it paints. Label texts are stored unwrapped; the line
 * breaks are worked out from the key's current size and font whenever the label is drawn or asked
 * for.
 */
#include "widgets/SoftkeyBar.h"

#include "framework/KeyCodes.h"
#include "widgets/PanelLook.h"

#include <algorithm>

namespace {
constexpr COLORREF kEmbossShadow = 0x828282;
constexpr int kFirstKeyNameText = 3;
constexpr int kEdgeWidth = 2;  // a raised or sunken edge takes two pixels on each side
// Counts the lines of the stored label, before any of them is broken in two; later lines are
// dropped.
constexpr int kMostLabelLines = 8;
}  // namespace

LRESULT CSoftkeyButton::OnLButtonDown(WPARAM, LPARAM) {
  // SetEdge hands back the earlier edge, which is restored right after the redraw. The sunken look
  // therefore lasts only until the next redraw, normally the one in OnLButtonUp.
  const int oldEdge = SetEdge(kSunkenEdge);
  Redraw();
  SetEdge(oldEdge);
  SetFocus(window);
  return 1;
}

LRESULT CSoftkeyButton::OnLButtonUp(WPARAM, LPARAM) {
  Redraw();
  if (keyCode != 0) {
    // With no window given, the messages go to the calling thread's own queue, where a message
    // loop reads them like real key presses. A key code of 0 posts nothing.
    PostMessage(nullptr, WM_KEYDOWN, static_cast<WPARAM>(keyCode), 0);
    PostMessage(nullptr, WM_KEYUP, static_cast<WPARAM>(keyCode), 0);
  }
  return 1;
}

// A blank key draws no text at all, though its label stays stored and returns with the normal
// state.
void CSoftkeyButton::DrawText(const WCHAR* text, RECT* rect) {
  const std::u16string label = Wrapped(text);
  if (drawState == eNormal) {
    TWin::DrawText(label.c_str(), rect);
  } else if (drawState == eGreyed) {
    const COLORREF previous = textColor;
    RECT shifted = *rect;
    // The white copy, one pixel down and right, must be drawn first so that the grey text lies
    // over it and looks embossed.
    OffsetRect(&shifted, 1, 1);
    textColor = kWhite;
    TWin::DrawText(label.c_str(), &shifted);
    textColor = kEmbossShadow;
    TWin::DrawText(label.c_str(), rect);
    textColor = previous;
  }
}

// Before the window exists the size set on the button stands in for the client area. An 80 by 55
// key with an edge leaves 76 by 51.
RECT CSoftkeyButton::LabelRoom() {
  RECT room{0, 0, width, height};
  if (window) GetClientRect(window, &room);
  if (edge) InflateRect(&room, -kEdgeWidth, -kEdgeWidth);
  return room;
}

SIZE CSoftkeyButton::LineExtent(const std::u16string& line) {
  SIZE size{};
  // Without a window every line measures zero, so Wrapped breaks nothing yet.
  if (!window) return size;
  HDC dc = ::GetDC(window);
  HFONT font = ownFont ? ownFont : sharedFont;
  HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
  GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
  if (previousFont) SelectObject(dc, previousFont);
  ::ReleaseDC(window, dc);
  return size;
}

std::u16string CSoftkeyButton::DrawnLabel() { return Wrapped(windowText.GetW()); }

// Goes through the label line by line and breaks a line that is too wide once at most. A line
// without spaces stays whole, and a half may still be wider than the key.
std::u16string CSoftkeyButton::Wrapped(const WCHAR* text) {
  const std::u16string label = text ? text : u"";
  const RECT room = LabelRoom();
  const int roomWidth = room.right - room.left;
  std::u16string wrapped;
  std::size_t start = 0;
  for (int lines = 0; start <= label.size() && lines < kMostLabelLines; ++lines) {
    const std::size_t end = std::min(label.find(u'\n', start), label.size());
    std::u16string line = label.substr(start, end - start);
    if (!line.empty() && LineExtent(line).cx > roomWidth) {
      std::size_t best = std::u16string::npos;
      int bestWidth = 0;
      for (std::size_t space = line.find(u' '); space != std::u16string::npos; space = line.find(u' ', space + 1)) {
        const int longer = std::max(LineExtent(line.substr(0, space)).cx, LineExtent(line.substr(space + 1)).cx);
        // If breaking at one space leaves a longer half of 70 and at the next one of 50, the
        // second is taken; on a tie the earlier space stays.
        if (best == std::u16string::npos || longer < bestWidth) {
          best = space;
          bestWidth = longer;
        }
      }
      // The feed replaces the space, so the line keeps its length.
      if (best != std::u16string::npos) line[best] = u'\n';
    }
    wrapped += (lines > 0 ? u"\n" : u"") + line;
    start = end + 1;
  }
  return wrapped;
}

CSoftkeyBar::CSoftkeyBar(TWin* owner) : owner(owner) {}

void CSoftkeyBar::Create() {
  RECT client{};
  if (owner && owner->GetHwnd()) GetClientRect(owner->GetHwnd(), &client);
  const HWND parent = owner ? owner->GetHwnd() : nullptr;
  // Eight keys on 640 pixels are 80 wide each; firstX would share out a remainder, which is 0
  // here.
  const int w = kScreenWidth / count;
  const int firstX = (kScreenWidth - count * w) / 2;
  for (int i = 0; i < count; ++i) {
    CSoftkeyButton& button = buttons[i];
    button.SetParentHwnd(parent);
    button.SetEdge(kRaisedEdge);
    button.SetFont("Arial Narrow", 18, 800, 0);
    button.SetTextFormat(DT_CENTER);
    button.SetBackgroundColor(kGrey);
    button.SetTextColor(0);
    button.SetSize(w, kButtonHeight);
    button.SetPos(firstX + i * w, client.bottom - kButtonHeight);
    button.SetTextW(u"", TRANSPARENT);
    button.SetCaption("Btn");
    button.Create();
    // Relies on the codes of F1 to F8 being consecutive, as the prompts' key tests also do.
    button.keyCode = KEY_F1 + i;

    TWin& label = keyNames[i];
    label.SetParentHwnd(parent);
    label.SetSize(w, kLabelHeight);
    // Taken from the button, so the button must be placed first.
    label.SetPos(button.GetX(), button.GetY() - kLabelHeight);
    label.SetTextFormat(DT_CENTER | DT_VCENTER);
    label.SetBackgroundColor(kGrey);
    label.SetTextColor(0);
    label.SetFont("Arial Narrow", 12, 800, 0);
    label.SetTextFromRes(kFirstKeyNameText + i, TRANSPARENT);
    label.Create();
  }
}

// Also returns every key to the normal state, unlike SetLabelById and SetLabelText, which change
// the text alone.
int CSoftkeyBar::SetLabels(const int (&textIds)[kKeyCount]) {
  for (int i = 0; i < count; ++i) {
    buttons[i].drawState = CSoftkeyButton::eNormal;
    buttons[i].SetTextFromRes(textIds[i], TRANSPARENT);
  }
  return count;
}

void CSoftkeyBar::SetLabelById(int index, int textId) {
  if (InRange(index)) buttons[index].SetTextFromRes(textId, TRANSPARENT);
}

void CSoftkeyBar::SetLabelText(int index, const WCHAR* text) {
  if (InRange(index)) buttons[index].SetTextW(text, TRANSPARENT);
}

const WCHAR* CSoftkeyBar::GetLabelText(int index) const {
  return InRange(index) ? buttons[index].GetTextW() : nullptr;
}

void CSoftkeyBar::SetDrawState(int index, int state) {
  if (!InRange(index)) return;
  buttons[index].drawState = state;
  buttons[index].Move();
}

void CSoftkeyBar::GreyKey(int index) { SetDrawState(index, CSoftkeyButton::eGreyed); }
void CSoftkeyBar::DisableKey(int index) { SetDrawState(index, CSoftkeyButton::eBlank); }
void CSoftkeyBar::EnableKey(int index) { SetDrawState(index, CSoftkeyButton::eNormal); }

void CSoftkeyBar::EnableAllKeys() {
  for (int i = 0; i < count; ++i) EnableKey(i);
}

// Packs the index above the low byte: key 2 gives 513 when normal and 512 when greyed or blank.
int CSoftkeyBar::GetKeyState(int index) const {
  return index * 256 + (GetDrawState(index) == CSoftkeyButton::eNormal ? 1 : 0);
}

int CSoftkeyBar::GetDrawState(int index) const { return InRange(index) ? buttons[index].drawState : 0; }

void CSoftkeyBar::SetArrowLabels() {
  static constexpr const WCHAR* kArrows[4] = {u"6", u"5", u"3", u"4"};
  for (int i = 0; i < 4; ++i) {
    // These digits are arrows only in the symbol font, so font and text have to change together.
    buttons[2 + i].SetFont("Webdings", 24, 800, 0);
    SetLabelText(2 + i, kArrows[i]);
  }
}

// Only the font changes back; the digits stay as the labels until new texts are set.
void CSoftkeyBar::ResetArrowFont() {
  for (int i = 2; i < 6; ++i) buttons[i].SetFont("Arial Narrow", 18, 800, 0);
}
