/*
 * Passes a key of the panel's matrix on to the desktop. DeliverKey looks the index up in the key
 * map, carries out what goes with the key (MODE event, beep, lamps), types it into the front
 * window if that belongs to another thread than the client's, and last posts it to the client. Its
 * desktop calls go through KeyDeliveryHost, whose base version leaves the MODE event alone.
 */
#include "tools/keydeck/KeyDelivery.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/Window.h"

DWORD KeyDeliveryHost::ThreadOf(HWND window) { return window ? GetWindowThreadProcessId(window, nullptr) : 0; }

HWND KeyDeliveryHost::ForegroundWindow() { return GetForegroundWindow(); }

void KeyDeliveryHost::PostKey(DWORD thread, UINT message, int code) {
  if (thread != 0) PostThreadMessage(thread, message, static_cast<WPARAM>(code), 0);
}

void KeyDeliveryHost::TypeKey(BYTE virtualKey, bool release) {
  keybd_event(virtualKey, virtualKey, release ? KEYEVENTF_KEYUP : 0, 0);
}

void KeyDeliveryHost::SetModeKeyHeld(bool) {}

void KeyDeliveryHost::Pause(DWORD milliseconds) { Sleep(milliseconds); }

void DesktopKeyDelivery::SetModeKeyHeld(bool held) {
  if (!modeKeyEvent_) return;
  if (held) {
    SetEvent(modeKeyEvent_);
  } else {
    ResetEvent(modeKeyEvent_);
  }
}

bool IsPanelKey(const PanelPortMap& map, int index) {
  return index >= 0 && index < kEndMarkIndex && map.keyMap[index] != 0;
}

void DeliverKey(PanelPorts& ports, const PanelPortMap& map, const PanelState& state, KeyDeliveryHost& host,
                int index, int kind) {
  // A position without a key, or the end mark that a row read without a row bit gives, is no key press.
  if (!IsPanelKey(map, index)) return;
  const bool press = kind == kKeyPress;
  const UINT message = press ? WM_KEYDOWN : WM_KEYUP;
  const DWORD clientThread = host.ThreadOf(state.client);
  int code = map.keyMap[index];
  if (code == kModeKey) {
    // The event changes before the key message goes out, so a client that acts on the message
    // finds the new state.
    host.SetModeKeyHeld(press);
    if (press) host.Pause(10);
  }
  if (state.beeper == 1 && press) ports.Write(kBeeperPort, 0);
  const HWND foreground = host.ForegroundWindow();
  const DWORD foregroundThread = host.ThreadOf(foreground);
  if (index == kBackKeyIndex) {
    // A connected client in windows mode behind another window gives 1 + 2 + 4 = 7.
    BYTE lamps = state.client ? 1 : 0;
    if (state.controlMode == 0) lamps += 2;
    if (state.client != foreground) lamps += 4;
    ports.Write(map.lampA, lamps);
    if (state.controlMode == 0) {
      host.PostKey(clientThread, message, kBackKey);
      host.Pause(10);
    }
  }
  // Without a client its thread is 0, so the key is still typed into the front window. 333 becomes
  // Escape and 119 stays 119; a client's post below carries the replaced code too.
  if (foreground && foregroundThread != clientThread) {
    const int virtualKey = code == kEnterKey ? VK_RETURN : code == kModeKey ? VK_ESCAPE : code & 0xFF;
    code = virtualKey;
    host.TypeKey(static_cast<BYTE>(virtualKey), !press);
  }
  if (state.client) host.PostKey(clientThread, message, code);
}
