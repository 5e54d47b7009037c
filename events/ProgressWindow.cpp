/*
 * Shows a running number in a small captioned popup: the constructor takes the counter's device
 * context once, and ShowCount draws on it directly.
 */
#include "events/ProgressWindow.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
}  // namespace

CProgressWindow::CProgressWindow() {
  frame.SetStyle(WS_POPUP | WS_CAPTION);
  frame.SetExStyle(WS_EX_DLGMODALFRAME);
  frame.SetCaption("Processing Events");
  frame.CreateAt(200, 200, 150, 50);
  frame.Show();
  counter.SetStyle(WS_CHILD | WS_VISIBLE);
  counter.SetTextColor(kWhite);
  counter.SetBackgroundColor(kWhite);
  char text[16];
  std::snprintf(text, sizeof text, "%5d", 0);
  counter.SetTextA(text, TRANSPARENT);
  counter.CreateChildAt(frame.GetHwnd(), 5, 2, 100, 50);
  counter.Show();
  counterDc = counter.GetDC();
}

// The body runs before the members are destroyed, while counter can still release its context.
CProgressWindow::~CProgressWindow() {
  if (counterDc != nullptr) counter.ReleaseDC(counterDc);
}

void CProgressWindow::ShowCount(int count) {
  // Kept even without a context to draw on.
  shownCount = count;
  if (counterDc == nullptr) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", count);
  TextOut(counterDc, 0, 0, text, static_cast<int>(std::strlen(text)));
}
