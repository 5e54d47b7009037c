#pragma once
// The conversion's progress drawn into the requester's window (of another process): the title and
// banner, the line counter, the line being converted, and an error in red. A small window of this
// program inside the requester's takes the keyboard, so that Esc or M aborts.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"
#include "tools/input/ConversionDisplay.h"
#include "tools/input/InputTexts.h"

class ProgressScreen : public ConversionDisplay {
 public:
  ProgressScreen(HWND requester, const InputTexts& texts, int titleTextId, DWORD errorHoldMilliseconds = 5000);
  ~ProgressScreen() override;
  ProgressScreen(const ProgressScreen&) = delete;
  ProgressScreen& operator=(const ProgressScreen&) = delete;

  void ShowLine(int lineNumber, const std::string& line, int status, int unknownGCode,
                const std::string& notice) override;
  void HoldError() override;
  bool AbortPressed() override;

 private:
  void Draw(int x, int y, const std::string& text);

  HWND requester;
  const InputTexts& texts;
  int titleTextId;
  DWORD errorHold;
  RECT area{};
  HBRUSH whiteBrush = nullptr;
  HDC dc = nullptr;
  HWND keyWindow = nullptr;
};
