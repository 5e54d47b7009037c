#pragma once
// The small window that counts the event records while a program file is read.

#include "framework/TWin.h"

class CProgressWindow {
public:
  // Opens and shows the window with the count 0.
  CProgressWindow();
  ~CProgressWindow();
  CProgressWindow(const CProgressWindow&) = delete;
  CProgressWindow& operator=(const CProgressWindow&) = delete;

  void ShowCount(int count);
  int GetShownCount() const { return shownCount; }
  HWND GetHwnd() const { return frame.GetHwnd(); }

private:
  TWin frame;
  TWin counter;
  HDC counterDc = nullptr;
  int shownCount = 0;
};
