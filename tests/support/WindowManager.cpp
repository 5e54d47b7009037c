#include "tests/support/WindowManager.h"

#include "tests/support/GuiTest.h"

#include <chrono>
#include <string>
#include <vector>

namespace qen::test {

namespace {

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<ChildProcess> StartWindowManager() {
  auto manager = std::make_unique<ChildProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  if (!PumpUntil([] { return IsWindowManagerRunning(); }, 30000)) {
    ADD_FAILURE() << "no window manager came up";
    return nullptr;
  }
  // The manager announces itself before it frames new windows, and a window mapped in between stays
  // unframed: a probe window is made until one gets its frame.
  const std::string probeClass = RegisterTestClass("ManagerProbe", Plain);
  while (std::chrono::steady_clock::now() < deadline) {
    HWND probe = CreateWindowEx(0, probeClass.c_str(), "Probe", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 60, 40,
                                nullptr, nullptr, nullptr, nullptr);
    const bool framed = PumpUntil([probe] {
      POINT content{0, 0};
      ClientToScreen(probe, &content);
      return content.y > 0;
    }, 1000);
    DestroyWindow(probe);
    if (framed) return manager;
  }
  ADD_FAILURE() << "the window manager framed no window";
  return nullptr;
}

}  // namespace qen::test
