#pragma once
// Runs an action on the GUI thread while another thread answers the error boxes it shows, one after the
// other, with the given keys; what each box said, as a person read it.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinKernel.h"
#include "tests/support/GuiThreadLook.h"
#include "tests/support/ModalWatch.h"
#include "widgets/ErrorMessage.h"

namespace qen::test {

struct AnsweredBox {
  std::string caption;
  std::string text;
};

inline std::vector<AnsweredBox> AnswerErrorBoxes(const std::vector<int>& answers, const std::function<void()>& action) {
  std::vector<AnsweredBox> seen;
  const DWORD gui = GetCurrentThreadId();
  // The box is read on the GUI thread, in the box's own loop: the answer destroys it there.
  GuiThreadLook look;
  std::thread answerer([&] {
    for (int answer : answers) {
      HWND box = nullptr;
      AnsweredBox shown;
      const bool found = look.WaitFor(
          [&] {
            box = CErrorMessage::GetShownBox();
            if (!box) return false;
            char caption[200] = {};
            GetWindowText(box, caption, sizeof caption);
            shown.caption = caption;
            if (TWin* window = TWin::ObjectFromHwnd(box)) shown.text = window->GetTextA() ? window->GetTextA() : "";
            return true;
          },
          10000);
      if (!found) return;
      seen.push_back(shown);
      PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(answer), 0);
      for (int waited = 0; waited < 10000 && CErrorMessage::GetShownBox() == box; waited += 10) Sleep(10);
    }
  });
  {
    // A box the answerer did not find in time, or one it had no answer for, would hold the action for good.
    ModalWatch watch("the action whose error boxes were answered with " + std::to_string(answers.size()) +
                         " key(s) to end",
                     ModalWatch::kBoundMilliseconds * static_cast<int>(answers.size() + 1));
    action();
  }
  answerer.join();
  return seen;
}

}  // namespace qen::test
