#pragma once
// The X screen as the system sees it: metrics, the bell, and the layer's connection to the display.

#include "platform/WindowTypes.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;

int GetSystemMetrics(int index);
// Rings the X bell.
BOOL MessageBeep(UINT type);

// True when the X display named by DISPLAY can be opened (the layer opens it on first use).
bool IsDisplayAvailable();
// Returns once the server has handled every request made so far and the layer has taken in every
// event the server sent before, so expose and key events caused by those requests are queued.
void DisplaySync();
// True while a window manager runs on the display.
bool IsWindowManagerRunning();

// A key event as a server without detectable key repeat sends it: a held key repeats as a release and a
// press at one time.
struct ServerKeyEvent {
  bool press;
  BYTE letter;  // 'A' to 'Z'
  unsigned long time;  // the server's milliseconds
};
// Handles key events, read from the server in one go, as from a server without detectable key repeat.
// The test server repeats detectably; the tests of the layer feed it such a server's events this way.
void ReadKeysOfAServerWithoutDetectableRepeat(const ServerKeyEvent* events, int count);

// Called, on whichever thread noticed it, when the connection to the X display is lost, just before the
// process ends: the last chance to stop what must not go on without the control (a motion that only
// runs while a key is held). The handler must not use the display. nullptr removes it.
void SetDisplayLostHandler(void (*handler)());
