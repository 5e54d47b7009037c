/*
 * Builds a topmost popup in the constructor, shows it at once and lets the caller keep it up with
 * Hold. Hold blocks the calling thread until a steady-clock deadline and meanwhile dispatches the
 * messages fetched for that window. SetText can change the wording between two calls of Hold.
 */
#include "tools/keydeck/PanelNotice.h"

#include "platform/Message.h"
#include "platform/Time.h"
#include "platform/Window.h"

#include <chrono>

namespace {
constexpr COLORREF kNoticeYellow = RGB(255, 255, 0);
constexpr int kTransparent = 1;
constexpr DWORD kPumpSliceMilliseconds = 10;
}  // namespace

void PanelNotice::MakeYellowPopup(TWin& window) {
  window.SetStyle(WS_POPUP | WS_VISIBLE | WS_BORDER);
  window.SetBackgroundColor(kNoticeYellow);
  window.SetFont("Arial", 14, 400, 0);
}

PanelNotice::PanelNotice(const char* text, int x, int y, int width, int height, bool yellowPopup) {
  if (yellowPopup) {
    MakeYellowPopup(window_);
  } else {
    window_.SetStyle(WS_POPUP | WS_VISIBLE | WS_BORDER);
  }
  window_.SetExStyle(WS_EX_TOPMOST);
  window_.SetCaption(kNoticeCaption);
  window_.SetTextA(text, kTransparent);
  window_.ShowAt(x, y, width, height);
}

PanelNotice::~PanelNotice() = default;

void PanelNotice::SetText(const char* text) { window_.SetTextA(text, kTransparent); }

void PanelNotice::Hold(DWORD milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // PeekMessage with a null handle would take the messages of the whole thread, so without a
  // window the loop just waits.
  const HWND window = window_.GetHwnd();
  while (std::chrono::steady_clock::now() < deadline) {
    MSG msg{};
    while (window && PeekMessage(&msg, window, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(kPumpSliceMilliseconds);
  }
}
