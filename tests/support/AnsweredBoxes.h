#pragma once
// Runs an action on the GUI thread while another thread answers the error boxes it shows, one after the
// other, with the given keys; what each box said, as a person read it.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinKernel.h"
#include "widgets/ErrorMessage.h"

namespace qen::test {

struct AnsweredBox {
  std::string caption;
  std::string text;
};

inline std::vector<AnsweredBox> AnswerErrorBoxes(const std::vector<int>& answers, const std::function<void()>& action) {
  std::vector<AnsweredBox> seen;
  const DWORD gui = GetCurrentThreadId();
  std::thread answerer([&] {
    for (int answer : answers) {
      HWND box = nullptr;
      for (int waited = 0; waited < 10000 && !(box = CErrorMessage::GetShownBox()); waited += 10) Sleep(10);
      if (!box) return;
      AnsweredBox shown;
      char caption[200] = {};
      GetWindowText(box, caption, sizeof caption);
      shown.caption = caption;
      if (TWin* window = TWin::ObjectFromHwnd(box)) shown.text = window->GetTextA() ? window->GetTextA() : "";
      seen.push_back(shown);
      PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(answer), 0);
      for (int waited = 0; waited < 10000 && CErrorMessage::GetShownBox() == box; waited += 10) Sleep(10);
    }
  });
  action();
  answerer.join();
  return seen;
}

}  // namespace qen::test
