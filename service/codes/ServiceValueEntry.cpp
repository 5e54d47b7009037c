/*
 * Runs a value entry in the main window's input line: it is started with a default, fed key by key
 * until it ends, and its text is then turned into a number.
 */
#include "service/codes/ServiceValueEntry.h"

#include "framework/ShownNumber.h"
#include "framework/TString.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

void StartServiceValueEntry(int promptId, const std::string& defaultValue) {
  CMainWindow& main = GetMainWindow();
  main.LayoutServiceCodeValueEntry();
  // With id 0 no prompt text is set here.
  if (promptId != 0) main.InputLine.SetPromptById(promptId);
  main.InputLine.SetValueText(defaultValue.c_str());
  main.InputLine.ShowPrompt(0);
}

bool EditServiceValue(int key, const char* allowed, int maximumLength, std::string& value) {
  CInputLine& line = GetMainWindow().InputLine;
  // Until the entry ends, value stays untouched.
  if (!line.EditValueDefault(key, allowed, maximumLength)) return false;
  TString typed;
  line.GetValue(typed);
  value = typed.GetText() ? typed.GetText() : "";
  return true;
}

double ServiceValueNumber(const std::string& value) { return std::strtod(value.c_str(), nullptr); }

int ServiceValueInteger(const std::string& value) {
  const long long number = std::strtoll(value.c_str(), nullptr, 10);
  // Clamping before the cast keeps large entries from wrapping: 9999999999 becomes 2147483647.
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

std::string FormatServiceValue(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return WithoutZeroSign(text);
}
