#pragma once
// The test process as a client of a running front-panel driver: a hidden window of its own, the
// protocol's messages, and everything that reaches its thread, window messages and thread messages
// (the keys) alike.

#include "board/KeydeckLink.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "tests/support/GuiTest.h"

#include <chrono>
#include <functional>
#include <vector>

class DriverClient {
 public:
  DriverClient() {
    const std::string name = qen::test::RegisterTestClass("DriverClientWindow", DefWindowProc);
    window = CreateWindowEx(0, name.c_str(), "Driver client", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
    for (int i = 0; i < CKeydeckLink::kMessageCount; ++i) {
      messages[i] = RegisterWindowMessage(CKeydeckLink::kMessageNames[i]);
    }
  }
  ~DriverClient() { DestroyWindow(window); }

  void Post(CKeydeckLink::Message which, WPARAM wParam) { PostMessage(HWND_BROADCAST, messages[which], wParam, 0); }
  WPARAM Own() const { return reinterpret_cast<WPARAM>(window); }

  // Takes in everything that reaches the thread until the condition holds; false at the time-out.
  bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      MSG msg{};
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        seen.push_back(msg);
        DispatchMessage(&msg);
      }
      if (condition()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      WaitMessageTimeout(20);
    }
  }

  // How often a protocol message came to the client's window from another window.
  int HeardCount(CKeydeckLink::Message which, HWND from = nullptr) const {
    int count = 0;
    for (const MSG& msg : seen) {
      count += msg.message == messages[which] && msg.hwnd == window && msg.wParam != Own() &&
               (from == nullptr || msg.wParam == reinterpret_cast<WPARAM>(from));
    }
    return count;
  }
  bool Heard(CKeydeckLink::Message which, HWND from = nullptr) const { return HeardCount(which, from) > 0; }

  // Returns once the driver has finished a whole poll cycle, its scanner step included: it answers a
  // search in the messages part of a cycle, so the second of two answers follows a whole cycle.
  bool WaitForWholeCycle() {
    for (int i = 0; i < 2; ++i) {
      const int before = HeardCount(CKeydeckLink::QENKEYDECK);
      Post(CKeydeckLink::QENKEYDECK, Own());
      if (!PumpUntil([&] { return HeardCount(CKeydeckLink::QENKEYDECK) > before; })) return false;
    }
    return true;
  }
  // A key that reached the thread as a thread message.
  bool GotKey(UINT message, WPARAM code) const {
    for (const MSG& msg : seen) {
      if (msg.hwnd == nullptr && msg.message == message && msg.wParam == code) return true;
    }
    return false;
  }

  HWND window = nullptr;
  UINT messages[CKeydeckLink::kMessageCount] = {};
  std::vector<MSG> seen;
};
