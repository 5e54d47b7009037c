#pragma once
// Reads every message box shown while it lives, its caption and text as a person reads them, and
// closes each with F8 from a helper thread, so that a box holds no test.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/KeyCodes.h"
#include "platform/WinKernel.h"
#include "platform/WinUser.h"
#include "widgets/ErrorMessage.h"

namespace qen::test {

class BoxReader {
 public:
  BoxReader() : gui(GetCurrentThreadId()) {
    worker = std::thread([this] { Run(); });
  }
  ~BoxReader() {
    done = true;
    worker.join();
  }
  BoxReader(const BoxReader&) = delete;
  BoxReader& operator=(const BoxReader&) = delete;

  int Shown() const { return count; }
  std::vector<std::string> Read() const {
    std::lock_guard<std::mutex> hold(lock);
    return read;
  }

 private:
  void Run() {
    while (!done) {
      const HWND box = CErrorMessage::GetShownBox();
      if (box == nullptr) {
        Sleep(5);
        continue;
      }
      char caption[200] = {};
      GetWindowText(box, caption, sizeof caption);
      std::string shown = caption;
      if (TWin* window = TWin::ObjectFromHwnd(box)) shown += std::string(" ") + (window->GetTextA() ? window->GetTextA() : "");
      {
        std::lock_guard<std::mutex> hold(lock);
        read.push_back(shown);
      }
      ++count;
      PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(KEY_F8), 0);
      while (!done && CErrorMessage::GetShownBox() == box) Sleep(5);
    }
  }

  DWORD gui;
  std::atomic<bool> done{false};
  std::atomic<int> count{0};
  mutable std::mutex lock;
  std::vector<std::string> read;
  std::thread worker;
};

}  // namespace qen::test
