#pragma once
// The message pump through which every screen, prompt and message box waits for its next key. It
// dispatches every message that is not a key and returns key codes (KeyCodes.h).

#include "platform/WinUser.h"

class TWin;

class TMessagePump {
 public:
  virtual ~TMessagePump() = default;

  int PumpMessage(MSG& msg);
  int WaitKeyDown();
  int WaitKeyUp();
  int WaitKey(MSG& msg);
  int ReadKey();
  int GetKey(MSG& msg);
  int PeekKey(MSG& msg);
  int DrainMessages();
  int TraceMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, int pointX, int pointY);
  void InspectOnRightClick(const MSG& msg);

  // When set, every pumped message is shown in a six-line trace as this window's text.
  TWin* traceWindow = nullptr;
};

extern TMessagePump MessagePump;
