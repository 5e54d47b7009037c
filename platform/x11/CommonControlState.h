#pragma once
// What the list and tree controls share: their per-window state table, notifications to the parent,
// text handling and the drawing of an item's label.

#include "platform/CommonControls.h"
#include "platform/Dialog.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qen::x11 {

// Only the thread that owns a control touches its state; the lock guards the table. Callers hold the
// shared pointer while they work, so a parent that destroys the control from a notification leaves
// them a live object.
template <typename State>
class ControlStates {
 public:
  std::shared_ptr<State> Get(HWND window) {
    std::lock_guard guard(lock_);
    auto& state = states_[window];
    if (!state) state = std::make_shared<State>();
    return state;
  }
  void Erase(HWND window) {
    std::lock_guard guard(lock_);
    states_.erase(window);
  }

 private:
  std::mutex lock_;
  std::map<HWND, std::shared_ptr<State>> states_;
};

inline LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
  const auto id = static_cast<UINT_PTR>(GetWindowLongPtr(control, GWLP_ID));
  header = NMHDR{control, id, code};
  HWND parent = GetParent(control);
  return parent ? SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header)) : 0;
}

inline void NotifyParent(HWND control, UINT code) {
  NMHDR header{};
  NotifyParent(control, header, code);
}

// The messages the list and the tree answer alike: font, dialog code, focus and size. True when the
// message was one of them, with its answer in result.
inline bool HandleCommonMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                                LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(control, nullptr, TRUE);
      return true;
    case WM_GETFONT: result = reinterpret_cast<LRESULT>(font); return true;
    case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(control, nullptr, TRUE);
      NotifyParent(control, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return true;
    case WM_SIZE: InvalidateRect(control, nullptr, TRUE); return true;
    default: return false;
  }
}

// Both controls order text as the system does: without regard to case, letters after punctuation.
inline int CompareNoCase(std::string_view first, std::string_view second) {
  const std::size_t common = std::min(first.size(), second.size());
  for (std::size_t at = 0; at < common; ++at) {
    const int a = std::tolower(static_cast<unsigned char>(first[at]));
    const int b = std::tolower(static_cast<unsigned char>(second[at]));
    if (a != b) return a < b ? -1 : 1;
  }
  return first.size() == second.size() ? 0 : (first.size() < second.size() ? -1 : 1);
}

// The text a caller hands in; null reads as empty.
inline std::string TextFrom(LPCSTR text) { return text ? std::string(text) : std::string(); }

// Copies as much of the text as fits with its terminating zero; the number of characters copied.
inline int CopyText(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

// A DC of the control with its font selected, for measuring text outside painting.
class MeasuringDc {
 public:
  MeasuringDc(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    if (dc_ && font) SelectObject(dc_, font);
  }
  ~MeasuringDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

inline int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Rows are as high as the taller of the text and the images, with a pixel above and below.
inline int RowHeight(HDC dc, HIMAGELIST images) {
  TEXTMETRICA metrics{};
  GetTextMetrics(dc, &metrics);
  int cx = 0;
  int cy = 0;
  ImageList_GetIconSize(images, &cx, &cy);
  return std::max(1, static_cast<int>(std::max<LONG>(metrics.tmHeight, cy)) + 2);
}

inline int ImageWidth(HIMAGELIST images) {
  int cx = 0;
  int cy = 0;
  return ImageList_GetIconSize(images, &cx, &cy) ? cx : 0;
}

inline void DrawImage(HDC dc, HIMAGELIST images, int index, int x, int rowTop, int rowHeight) {
  int cx = 0;
  int cy = 0;
  if (ImageList_GetIconSize(images, &cx, &cy))
    ImageList_Draw(images, index, dc, x, rowTop + (rowHeight - cy) / 2, ILD_NORMAL);
}

// Selection colours of the classic desktop scheme.
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);

// A selected label shows the highlight while the control has the focus, and grey without it only
// when the control shows its selection always.
inline void DrawItemLabel(HDC dc, const RECT& box, const std::string& text, bool selected, bool focused,
                          bool showAlways) {
  const bool highlighted = selected && (focused || showAlways);
  COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
  if (highlighted) {
    const COLORREF fill = focused ? kHighlight : GetSysColor(COLOR_BTNFACE);
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    if (focused) textColor = kHighlightText;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor);
  RECT inner = box;
  inner.left += 2;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace qen::x11
