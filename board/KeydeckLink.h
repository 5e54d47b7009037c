#pragma once
// The control's side of the link to the front-panel driver: the registered messages of the panel
// protocol, finding or starting the driver, its hardware test, beeper and modes, the shared MODE-key
// event, and the lamps as a whole (saved, blinked and restored by the screen saver).

#include "board/LampTable.h"
#include "platform/WinTypes.h"

#include <atomic>

class CKeydeckLink {
 public:
  enum Message { QENKEYDECK, QENKEYDECKCONNECT, QENKEYDECKDISCONNECT, QENKEYDECKSHUTDOWN, QENKEYDECKKEYDOWN,
                 QENKEYDECKKEYUP, QENKEYDECKWINDOWSMODE, QENKEYDECKCONTROLMODE, QENKEYDECKHARDWAREOK,
                 QENKEYDECKHARDWAREFAILURE, QENKEYDECKTESTHARDWARE, QENKEYDECKBEEPER, kMessageCount };
  static const char* const kMessageNames[kMessageCount];
  static constexpr int kAnswerPasses = 5;
  static constexpr int kPassPauseMilliseconds = 50;

  explicit CKeydeckLink(HWND ownWindow);
  CKeydeckLink(const CKeydeckLink&) = delete;
  CKeydeckLink& operator=(const CKeydeckLink&) = delete;
  ~CKeydeckLink();

  void Connect(const char* driverCommandLine);
  bool TestHardware();
  void StartDriver(const char* commandLine);
  void BeeperOn();
  void BeeperOff();
  void EnterWindowsMode();
  void EnterControlMode();
  void ScreensaverOn();
  void ScreensaverOff();
  bool IsScreensaverOff() const { return screensaver.load() == 0; }
  bool IsScreensaverOn() const { return screensaver.load() == 1; }
  CLamp& GetLamp(int number);
  void GetLampStates(int& states);
  void SetLampStates(int mask);
  void AllLampsOn() { SetLampStates(0xFFFF); }
  void AllLampsOff() { SetLampStates(0); }

  UINT GetMessageId(Message which) const { return messageIds[which]; }
  HANDLE GetModeKeyStateEvent() const { return modeKeyEvent; }
  bool IsBeeperOn() const { return beeper != 0; }
  // True when the last Connect heard the driver answer.
  bool DriverAnswered() const { return answered; }

 private:
  void Post(Message which, WPARAM wParam);
  // Empties the queue until the awaited message comes from another window (true) or five passes' time is
  // up (false); with nobody to answer, empties it once and answers false at once.
  bool WaitForAnswer(Message which, bool anyoneToAnswer);

  UINT messageIds[kMessageCount] = {};
  HWND ownWindow;
  HANDLE modeKeyEvent = nullptr;
  std::atomic<int> screensaver{0};
  unsigned char beeper = 1;
  bool answered = false;
};

// The link of the running control, null while there is none.
CKeydeckLink* GetKeydeckLink();
