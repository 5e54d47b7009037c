#pragma once
// What a conversion shows the operator while it runs and how it hears the abort keys. A conversion
// without a display (no X server, no requester window) shows nothing and cannot be aborted.

#include <string>

class ConversionDisplay {
 public:
  virtual ~ConversionDisplay() = default;
  // After each converted line: its number, the line, the status so far, the unknown G number (status
  // 11) and a notice that ends the conversion (empty for none).
  virtual void ShowLine(int lineNumber, const std::string& line, int status, int unknownGCode,
                        const std::string& notice) = 0;
  // An error stays on screen for a while before the converter ends.
  virtual void HoldError() = 0;
  // True when Esc or M was pressed since the last look; other keys are dropped.
  virtual bool AbortPressed() = 0;
};
