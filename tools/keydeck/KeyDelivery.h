#pragma once
// Handing a panel key to the connected client and, while another program's window is in front, typing
// it into that program; the MODE key's shared event, the key beep and the connection lamps go with it.

#include "platform/WinUser.h"
#include "tools/keydeck/PanelPorts.h"

// What the protocol sets and the scanner reads.
struct PanelState {
  HWND client = nullptr;  // the window of the last connect; null without a client
  BYTE controlMode = 1;   // 0 while the client has handed the screen to other programs
  BYTE beeper = 1;        // a key press beeps
};

constexpr int kKeyPress = 1;
constexpr int kKeyRelease = 2;
constexpr int kModeKey = 333;
constexpr int kEnterKey = 321;
constexpr int kBackKey = 322;
constexpr int kRunStopKey = 375;
// The matrix position whose key (BACK on the old panel) also shows the connection on the lamps.
constexpr int kBackKeyIndex = 42;

// The desktop around the driver; tests stand in for it.
class KeyDeliveryHost {
 public:
  virtual ~KeyDeliveryHost() = default;
  // The thread of a window, 0 for none.
  virtual DWORD ThreadOf(HWND window);
  virtual HWND ForegroundWindow();
  // A key message to a thread; a post to thread 0 goes nowhere.
  virtual void PostKey(DWORD thread, UINT message, int code);
  // Types the key into whatever window has the keyboard.
  virtual void TypeKey(BYTE virtualKey, bool release);
  virtual void SetModeKeyHeld(bool held);
  virtual void Pause(DWORD milliseconds);
};

// The desktop itself, with the shared MODE-key event.
class DesktopKeyDelivery final : public KeyDeliveryHost {
 public:
  explicit DesktopKeyDelivery(HANDLE modeKeyEvent = nullptr) : modeKeyEvent_(modeKeyEvent) {}
  void SetModeKeyEvent(HANDLE event) { modeKeyEvent_ = event; }
  void SetModeKeyHeld(bool held) override;

 private:
  HANDLE modeKeyEvent_;
};

// Whether the key map holds a key at the index: the end mark and the empty positions are no keys.
bool IsPanelKey(const PanelPortMap& map, int index);

// A press (kKeyPress) or release (kKeyRelease) of the key at a matrix index.
void DeliverKey(PanelPorts& ports, const PanelPortMap& map, const PanelState& state, KeyDeliveryHost& host,
                int index, int kind);
