#include "tests/support/GuiThreadLook.h"

#include "platform/Window.h"
#include "tests/support/GuiTest.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace qen::test {
namespace {

constexpr UINT kKnock = WM_USER + 0x4C4F;

}  // namespace

GuiThreadLook::GuiThreadLook() {
  const std::string name = RegisterTestClass("QenGuiThreadLook", &GuiThreadLook::Answer);
  window_ = CreateWindowEx(0, name.c_str(), "Look", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Each look answers through its own window, so several helpers may look at once.
  if (window_ != nullptr) SetWindowLongPtr(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

GuiThreadLook::~GuiThreadLook() {
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT GuiThreadLook::Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* look = reinterpret_cast<GuiThreadLook*>(GetWindowLongPtr(window, GWLP_USERDATA));
  if (message != kKnock || look == nullptr) return DefWindowProc(window, message, wParam, lParam);
  std::unique_lock hold(look->lock_);
  if (look->asked_ == nullptr || look->answeredQuestion_ == look->question_) return 0;
  const std::function<bool()>& asked = *look->asked_;
  const int question = look->question_;
  // Asked without the lock, which the helper takes to knock again; it waits for the answer before its
  // question goes.
  look->asking_ = true;
  hold.unlock();
  const bool answer = asked();
  hold.lock();
  look->asking_ = false;
  if (question == look->question_) {
    look->answer_ = answer;
    look->answeredQuestion_ = question;
  }
  look->answered_.notify_all();
  return 0;
}

bool GuiThreadLook::WaitFor(const std::function<bool()>& look, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock hold(lock_);
  asked_ = &look;
  bool answer = false;
  while (!answer && std::chrono::steady_clock::now() < deadline) {
    const int question = ++question_;
    hold.unlock();
    PostMessage(window_, kKnock, 0, 0);
    hold.lock();
    const auto slice = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    answered_.wait_until(hold, slice, [&] { return answeredQuestion_ == question; });
    answer = answeredQuestion_ == question && answer_;
    if (!answer) {
      // The next knock waits out the slice: a loop knocked at without pause never runs out of posted
      // messages, and never paints.
      hold.unlock();
      std::this_thread::sleep_until(slice);
      hold.lock();
    }
  }
  // A knock still queued finds nothing to ask, and a look under way ends before its question goes.
  asked_ = nullptr;
  answered_.wait(hold, [&] { return !asking_; });
  return answer;
}

}  // namespace qen::test
