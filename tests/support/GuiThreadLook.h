#pragma once
// A helper thread that plays the operator while the GUI thread runs a modal loop may look at the
// GUI's objects only on the GUI thread: it knocks at a hidden window of the test, and the window's
// procedure, run by whatever loop the GUI thread is in, answers there.

#include "platform/WinUser.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace qen::test {

class GuiThreadLook {
 public:
  // Made on the GUI thread.
  GuiThreadLook();
  ~GuiThreadLook();
  GuiThreadLook(const GuiThreadLook&) = delete;
  GuiThreadLook& operator=(const GuiThreadLook&) = delete;

  // From the helper thread: asks on the GUI thread until the look answers true; false when it did not
  // within the time.
  bool WaitFor(const std::function<bool()>& look, int milliseconds = 20000);
  // From the helper thread: runs the reading once on the GUI thread.
  void Read(const std::function<void()>& reading) {
    WaitFor([&] {
      reading();
      return true;
    });
  }

 private:
  static LRESULT Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  std::mutex lock_;
  std::condition_variable answered_;
  const std::function<bool()>* asked_ = nullptr;
  int question_ = 0;
  int answeredQuestion_ = 0;
  bool answer_ = false;
  bool asking_ = false;
};

}  // namespace qen::test
