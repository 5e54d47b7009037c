#pragma once
// The conversion's progress drawn into the requester's window (of another process): the title and
// banner, the line counter, the line being converted, and an error in red. A small window of this
// program inside the requester's takes the keyboard, so that Esc or M aborts.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"
#include "converters/ConversionDisplay.h"
#include "converters/ConverterTexts.h"

// Which failing statuses show the line in red with the error line: QENInput's statuses 1 to 10 (its own
// unknown G code and NUL byte lines aside), or every status but 0.
enum class FaultsShown { eUpToTen, eEvery };

class ProgressScreen : public ConversionDisplay {
 public:
  ProgressScreen(HWND requester, const ConverterTexts& texts, int titleTextId, FaultsShown faults = FaultsShown::eUpToTen,
                 DWORD errorHoldMilliseconds = 5000);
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
  const ConverterTexts& texts;
  int titleTextId;
  FaultsShown faults;
  DWORD errorHold;
  RECT area{};
  HBRUSH whiteBrush = nullptr;
  HDC dc = nullptr;
  HWND keyWindow = nullptr;
};
