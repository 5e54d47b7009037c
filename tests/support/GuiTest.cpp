/*
 * Owns the test program's X server and drives the calling thread's message queue. StartDisplay has
 * to come first, since it sets DISPLAY before the platform layer connects. Injected keys reach a
 * window only when the thread takes its messages off the queue, which the pumping functions here
 * do.
 */
#include "tests/support/GuiTest.h"

#include "tests/support/OwnMachine.h"
#include "tests/support/XvfbServer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace qen::test {
namespace {

struct RunningDisplay {
  std::unique_ptr<XvfbServer> server;
  int width = 0;
  int height = 0;
};

RunningDisplay& Running() {
  static RunningDisplay running;
  return running;
}

void StopDisplay() { Running().server.reset(); }

}  // namespace

void StartDisplay(int width, int height) {
  RunningDisplay& running = Running();
  if (running.server) {
    ASSERT_TRUE(running.width == width && running.height == height)
        << "one test program runs on one screen size";
    return;
  }
  XvfbStart start;
  // Another server program, for a test of this harness that makes the start fail.
  if (const char* program = std::getenv("QEN_TEST_XVFB")) start.program = program;
  // If this throws, server stays empty and the next suite's call tries again.
  running.server = std::make_unique<XvfbServer>(width, height, start);
  running.width = width;
  running.height = height;
  setenv("DISPLAY", running.server->DisplayName().c_str(), 1);
  // Running's static was built earlier, so this handler runs before that static is destroyed.
  std::atexit(StopDisplay);
  ASSERT_TRUE(IsDisplayAvailable());
}

void PressKey(BYTE virtualKey) {
  keybd_event(virtualKey, 0, 0, 0);
  DisplaySync();
}

void ReleaseKey(BYTE virtualKey) {
  keybd_event(virtualKey, 0, KEYEVENTF_KEYUP, 0);
  DisplaySync();
}

void TypeKey(BYTE virtualKey) {
  PressKey(virtualKey);
  ReleaseKey(virtualKey);
}

bool HasFocus(HWND window) {
  const HWND focus = window != nullptr ? GetForegroundWindow() : nullptr;
  return focus != nullptr && (focus == window || IsChild(focus, window));
}

bool PumpUntil(const std::function<bool()>& condition, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  MSG msg;
  for (;;) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      // Tested after each message, so a state that the next message would undo is still seen; the
      // messages behind it stay queued.
      if (condition()) return true;
    }
    // Tested before the deadline, so even a time of 0 drains the queue and looks once.
    if (condition()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // With 500 ms left this waits at most 20, with 7 left at most 7.
    if (left.count() <= 0) return false;
    // Short waits, so that conditions other threads make true are seen soon too.
    WaitMessageTimeout(static_cast<DWORD>(std::min<long long>(left.count(), 20)));
  }
}

bool KeyReachesTheThread(BYTE key) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    // The awaited key-down is consumed without being dispatched, so no window acts on it; other
    // messages go to their windows.
    if (msg.message == WM_KEYDOWN && msg.wParam == key) return true;
    DispatchMessage(&msg);
  }
  return false;
}

void PumpPending() {
  DisplaySync();
  MSG msg;
  // The bound ends the loop when handlers keep posting or a window never validates its paint.
  for (int count = 0; count < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++count) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

std::string RegisterTestClass(const std::string& name, WNDPROC procedure) {
  WNDCLASSA description{};
  description.lpfnWndProc = procedure;
  description.lpszClassName = name.c_str();
  // The class brush is a colour index plus one, so that index 0 differs from no brush.
  description.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  RegisterClass(&description);
  return name;
}

std::string OutputPath(const std::string& fileName) { return PicturePath(fileName); }

}  // namespace qen::test
