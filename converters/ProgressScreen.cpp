#include "converters/ProgressScreen.h"

#include <cstdio>

#include "converters/ConvertCodes.h"
#include "platform/Font.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr std::size_t kShownLineWidth = 35;
constexpr UINT kLastKeyMessage = 0x108;
constexpr WPARAM kEscape = 27;
constexpr WPARAM kModeKey = 77;
constexpr const char* kKeyWindowClass = "QENConverterKeys";

// The result of RegisterClass is not looked at: what counts is whether a window comes back, and
// only then does the focus move to it.
HWND CreateKeyWindow(HWND requester) {
  WNDCLASSA description{};
  description.lpfnWndProc = DefWindowProc;
  description.lpszClassName = kKeyWindowClass;
  RegisterClass(&description);
  HWND window = CreateWindow(kKeyWindowClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, requester, nullptr, nullptr,
                             nullptr);
  if (window) SetFocus(window);
  return window;
}

}  // namespace

ProgressScreen::ProgressScreen(HWND requesterWindow, const ConverterTexts& shownTexts, int titleId, FaultsShown shown,
                               DWORD errorHoldMilliseconds)
    : requester(requesterWindow), texts(shownTexts), titleTextId(titleId), faults(shown),
      errorHold(errorHoldMilliseconds) {
  // The drawing area keeps two pixels clear on each side: a client area of 300 by 200 gives 2, 2
  // to 298, 198.
  GetClientRect(requester, &area);
  area.left += 2;
  area.top += 2;
  area.right -= 2;
  area.bottom -= 2;
  whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
  dc = GetDC(requester);
  keyWindow = CreateKeyWindow(requester);
}

ProgressScreen::~ProgressScreen() {
  if (keyWindow) DestroyWindow(keyWindow);
  if (whiteBrush) DeleteObject(whiteBrush);
  if (dc) ReleaseDC(requester, dc);
  GdiFlush();
}

void ProgressScreen::Draw(int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void ProgressScreen::ShowLine(int lineNumber, const std::string& line, int status, int unknownGCode,
                              const std::string& notice) {
  if (!dc) return;
  if (lineNumber == 1) {
    FillRect(dc, &area, whiteBrush);
    SetTextColor(dc, kBlack);
    Draw(10, 10, texts.Text(static_cast<unsigned>(titleTextId)));
    Draw(10, 25, texts.Text(eTextBannerFirst));
    Draw(10, 40, texts.Text(eTextBannerSecond));
  }
  char counter[128];
  // The number is padded to five places, so that the text keeps its length from 1 to 99999 and
  // each counter covers the one before.
  std::snprintf(counter, sizeof counter, "%s %5d", texts.Text(eTextLineNumber, 80).c_str(), lineNumber);
  SetTextColor(dc, kBlack);
  Draw(10, 60, counter);
  if (lineNumber == 1) Draw(10, 95, texts.Text(eTextAbortHint));
  // A finished line is shown in black, a fault in red, an unknown G code in red with its number.
  // With eUpToTen, a status outside these cases that brings no notice changes nothing but the
  // counter.
  if (status == eConvertDone) {
    // Cut or padded to 35 characters, so that blanks paint over a longer line before it: a line of
    // 5 characters gets 30 blanks.
    std::string shown = line.substr(0, kShownLineWidth);
    shown.resize(kShownLineWidth, ' ');
    Draw(10, 75, shown);
    if (!notice.empty()) Draw(10, 95, notice);
  } else if ((status >= 1 && status <= 10) || status == eConvertBadByte ||
             (faults == FaultsShown::eEvery && status != eConvertUnknownGCode) ||
             (status != eConvertUnknownGCode && !notice.empty())) {
    SetTextColor(dc, kRed);
    Draw(10, 75, line.substr(0, kShownLineWidth));
    char error[160];
    std::snprintf(error, sizeof error, "%s %d. ", texts.Text(eTextError, 80).c_str(), status);
    Draw(10, 90, error);
    if (status == eConvertBadByte) Draw(10, 105, texts.Text(eTextBadByte));
    else if (!notice.empty()) Draw(10, 105, notice);
  } else if (status == eConvertUnknownGCode) {
    SetTextColor(dc, kRed);
    Draw(10, 75, line.substr(0, kShownLineWidth));
    char error[200];
    std::snprintf(error, sizeof error, "%s   G%d %s ", texts.Text(eTextUnknownFirst, 80).c_str(), unknownGCode,
                  texts.Text(eTextUnknownSecond, 80).c_str());
    Draw(10, 95, error);
  }
  GdiFlush();
}

void ProgressScreen::HoldError() {
  // The requester repaints only after the hold: on X a repaint request clears the area at once, which
  // would take the message away before it was read.
  Sleep(errorHold);
  InvalidateRect(requester, &area, FALSE);
}

bool ProgressScreen::AbortPressed() {
  MSG message;
  if (!PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) return false;
  TranslateMessage(&message);
  // The key is read before the loop, which overwrites the message. The oldest key press decides;
  // the other waiting key messages are removed with it, including a character message that
  // TranslateMessage has just posted.
  const WPARAM key = message.wParam;
  while (PeekMessage(&message, nullptr, WM_KEYFIRST, kLastKeyMessage, PM_REMOVE)) {
  }
  return key == kEscape || key == kModeKey;
}
