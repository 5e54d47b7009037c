#pragma once
// Clocks and sleeping as the system uses them.

#include "platform/WinTypes.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

constexpr UINT TIMERR_NOERROR = 0;

void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start; wraps after 49.7 days as on Windows.
DWORD GetTickCount();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
// The scheduler's timer is already fine-grained here; both only answer success.
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
