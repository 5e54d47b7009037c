#pragma once
// The front-panel driver: owns the panel ports, answers the clients' protocol broadcasts, blinks the
// lamps on protocol events and steps the key matrix scanner every 10 ms cycle. One thread does it all.

#include "board/KeydeckLink.h"
#include "framework/TWin.h"
#include "tools/keydeck/KeyMatrixScanner.h"

class KeydeckDriver {
 public:
  static constexpr const char* kWindowCaption = "QENKeydeck";
  static constexpr DWORD kCycleMilliseconds = 10;
  static constexpr DWORD kBlinkStepMilliseconds = 100;
  static constexpr DWORD kModeNoticeMilliseconds = 3000;
  static constexpr DWORD kRemovalNoticeMilliseconds = 3000;
  static constexpr const char* kWindowsModeText =
      "The Front Panel is now in\nWindows Application Mode.\nPress the BACK key to return.";
  static constexpr const char* kRemovalText =
      "The Front-Panel Driver has been removed from memory.\nThe Panel Keys are no longer functional.";

  explicit KeydeckDriver(const PanelPortMap& map);
  ~KeydeckDriver();
  KeydeckDriver(const KeydeckDriver&) = delete;
  KeydeckDriver& operator=(const KeydeckDriver&) = delete;

  // Opens or makes the MODE-key event, makes the driver's hidden window and registers the messages.
  bool Start();
  // Blinks twice, runs cycles until a client shuts the driver down, then takes its leave.
  void RunPollLoop();
  // One cycle: every protocol message waiting is handled, everything else dispatched, the scanner
  // stepped. False once a shutdown came.
  bool Cycle();
  void BlinkLamps(int times);
  void OnShutdown();

  HWND GetOwnWindow() const { return window_.GetHwnd(); }
  const PanelState& GetState() const { return state_; }
  const KeyMatrixScanner& GetScanner() const { return scanner_; }
  bool HardwareAllowed() const { return ports_.HardwareAllowed(); }

 private:
  // The protocol message a queued message is, or -1.
  int ProtocolMessage(UINT message) const;
  // False for a shutdown.
  bool Handle(int which, WPARAM wParam);
  void Broadcast(CKeydeckLink::Message which, WPARAM wParam);
  void OnPresenceQuery(WPARAM asker);
  void OnConnect(WPARAM client);
  void OnDisconnect();
  void OnModeChange(bool windowsMode);
  void OnTestHardware();
  void OnBeeper(WPARAM on);

  PanelPortMap map_;
  PanelPorts ports_;
  PanelState state_;
  DesktopKeyDelivery host_;
  KeyMatrixScanner scanner_;
  TWin window_;
  UINT messages_[CKeydeckLink::kMessageCount] = {};
  HANDLE modeKeyEvent_ = nullptr;
};

// The program: chooses the panel from KEYDECK, shows the panel-type notice, runs the driver.
int KeydeckMain();
