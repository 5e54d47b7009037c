#pragma once
// Keys typed into a modal loop: a helper thread waits until the loop shows its window, then posts the
// keys to the GUI thread's queue as the keyboard would. The loops drain the queue before they show
// themselves, so a key posted once the window is shown waits in the queue for the loop.

#include "platform/WinKernel.h"
#include "platform/WinUser.h"
#include "tests/support/GuiThreadLook.h"

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace qen::test {

struct TypedKey {
  UINT message;
  int key;
};

class KeyTyper {
 public:
  // Made on the GUI thread. shown tells when the loop is up; beforeKeys runs once it is (a screenshot, a
  // look at the box). Both run on the GUI thread, in the loop, through the typer's own look: the loop
  // makes and destroys what they read, and no helper thread may read it meanwhile.
  KeyTyper(std::function<bool()> shown, std::vector<TypedKey> keys, std::function<void()> beforeKeys = {})
      : gui(GetCurrentThreadId()) {
    worker = std::thread([this, shown = std::move(shown), keys = std::move(keys), beforeKeys = std::move(beforeKeys)] {
      look.WaitFor(shown, kShownWithinMilliseconds);
      if (beforeKeys) look.Read(beforeKeys);
      for (const TypedKey& k : keys) PostThreadMessage(gui, k.message, static_cast<WPARAM>(k.key), 0);
    });
  }
  ~KeyTyper() { worker.join(); }
  KeyTyper(const KeyTyper&) = delete;
  KeyTyper& operator=(const KeyTyper&) = delete;

 private:
  // Past it the keys go anyway, so that a loop that never shows still ends the test. A loaded machine
  // under the thread checker takes seconds to show a window.
  static constexpr int kShownWithinMilliseconds = 60000;

  DWORD gui;
  GuiThreadLook look;
  std::thread worker;
};

// The next key-down waiting in the calling thread's queue, taken off it with the messages posted before
// it; 0 when none. A pending paint is no posted message: it stays for the next loop, which would
// otherwise get it back on every look and never find the queue empty.
inline int NextQueuedKey() {
  MSG msg{};
  while (PeekMessage(&msg, nullptr, WM_PAINT + 1, ~0u, PM_REMOVE))
    if (msg.message == WM_KEYDOWN) return static_cast<int>(msg.wParam);
  return 0;
}

}  // namespace qen::test
