#pragma once
// The outside programs of program I/O (converters, the DXF option, the serial transfer) are started by
// name with one argument and waited for in steps of a second, with the screensaver held off meanwhile.

#include <functional>
#include <string>

#include "framework/TWin.h"
#include "platform/WinTypes.h"

// Starts program (name as argument 0, then the one argument, no shell) and waits for it; eachStep runs
// after every second the program is still running and may end it. Its exit code, or notStarted.
DWORD RunOutsideProgram(const char* program, const char* name, const std::string& argument, DWORD notStarted,
                        const std::function<void(HANDLE process)>& eachStep = {});

// Holds the screensaver off while an outside program has the screen; it comes back on release or at
// the end, when it was on before.
class CScreensaverHold {
 public:
  CScreensaverHold();
  ~CScreensaverHold() { Release(); }
  CScreensaverHold(const CScreensaverHold&) = delete;
  CScreensaverHold& operator=(const CScreensaverHold&) = delete;
  void Release();

 private:
  bool wasOn;
};

// The window a converter draws its progress into: text 1047 in Arial 18 with a raised edge, 300 x 120,
// a popup of the information window at x, y; made hidden, gone with the object.
class CConverterPopup {
 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 120;

  CConverterPopup(int x, int y);
  CConverterPopup(const CConverterPopup&) = delete;
  CConverterPopup& operator=(const CConverterPopup&) = delete;
  void Show();
  HWND GetHwnd() const { return window.GetHwnd(); }
  // The handle as a request line writes it.
  std::string HandleText() const;

 private:
  TWin window;
};
