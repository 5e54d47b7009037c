#pragma once
// The message pump through which every screen, prompt and message box waits for its next key. It
// dispatches every message that is not a key and returns key codes (KeyCodes.h).

#include "platform/WinUser.h"

class TWin;

class TMessagePump {
 public:
  virtual ~TMessagePump() = default;

  int PumpMessage(MSG& msg);
  // Dispatches the message a look without taking it (PeekMessage with PM_NOREMOVE) found, not the
  // first one queued now: a key that came in since the look stays queued for the key read. 0 on quit,
  // which stays queued for the loop that owns it.
  int PumpPeeked(MSG& msg);
  int WaitKeyDown();
  int WaitKeyUp();
  int WaitKey(MSG& msg);
  int ReadKey();
  int GetKey(MSG& msg);
  int PeekKey(MSG& msg);
  // Dispatches every message already queued, keys included: the keys are forgotten (before a question
  // that a key typed ahead must not answer).
  int DrainMessages();
  // Dispatches every message already queued but the keys typed on the keyboard, which stay queued in
  // their order for the screen that comes up: a key typed ahead of a screen change reaches the screen
  // in front. The program's own pseudo-keys are dispatched and forgotten, as DrainMessages does.
  int DispatchAllButKeys();
  int TraceMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, int pointX, int pointY);
  void InspectOnRightClick(const MSG& msg);

  // When set, every pumped message is shown in a six-line trace as this window's text.
  TWin* traceWindow = nullptr;

 private:
  void Dispatch(MSG& msg);
};

extern TMessagePump MessagePump;
