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
  // shown tells when the loop is up; beforeKeys runs on the helper thread once it is (a screenshot).
  KeyTyper(std::function<bool()> shown, std::vector<TypedKey> keys, std::function<void()> beforeKeys = {})
      : gui(GetCurrentThreadId()) {
    worker = std::thread([this, shown = std::move(shown), keys = std::move(keys), beforeKeys = std::move(beforeKeys)] {
      for (int waited = 0; waited < 10000 && !shown(); waited += 10) Sleep(10);
      if (beforeKeys) beforeKeys();
      for (const TypedKey& k : keys) PostThreadMessage(gui, k.message, static_cast<WPARAM>(k.key), 0);
    });
  }
  // The same, with shown asked on the GUI thread through the look: for a condition on the GUI's own
  // objects, which the helper thread may not read while the loop changes them.
  KeyTyper(GuiThreadLook& look, std::function<bool()> shown, std::vector<TypedKey> keys,
           std::function<void()> beforeKeys = {})
      : KeyTyper([&look, shown = std::move(shown)] { return look.WaitFor(shown, 10); }, std::move(keys),
                 std::move(beforeKeys)) {}
  ~KeyTyper() { worker.join(); }
  KeyTyper(const KeyTyper&) = delete;
  KeyTyper& operator=(const KeyTyper&) = delete;

 private:
  DWORD gui;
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
