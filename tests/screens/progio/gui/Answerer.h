#pragma once
// Answers the questions of a modal road from a helper thread while the GUI thread runs it.

#include "framework/KeyCodes.h"
#include "platform/WinKernel.h"
#include "platform/WinUser.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qen::test {

// Answers from a helper thread while the road runs: every message box with F8, every soft-key
// prompt with the next answer of the list (F1 yes, F2 no).
class Answerer {
 public:
  explicit Answerer(std::vector<bool> answers) : gui(GetCurrentThreadId()), answers(std::move(answers)) {
    worker = std::thread([this] { Run(); });
  }
  ~Answerer() {
    done = true;
    worker.join();
  }
  Answerer(const Answerer&) = delete;
  Answerer& operator=(const Answerer&) = delete;

  int Prompts() const { return prompts; }

 private:
  // A soft-key prompt puts its question into the message pop-up and yes and no on F1 and F2; other
  // texts in the pop-up only inform.
  static bool PromptShown() {
    if (!GetMainWindow().IsMessageShown()) return false;
    std::string yes;
    for (const WCHAR* c = GetMainWindow().Softkeys.GetLabelText(0); c && *c; ++c) yes.push_back(static_cast<char>(*c));
    return yes == GetLanguageText(107);
  }
  void Answer(int key, bool (*stillShown)()) {
    Sleep(50);
    PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    for (int waited = 0; waited < 3000 && stillShown(); waited += 10) Sleep(10);
  }
  void Run() {
    for (int waited = 0; !done && waited < 30000; waited += 10) {
      if (CErrorMessage::GetShownBox() != nullptr) {
        Answer(KEY_F8, [] { return CErrorMessage::GetShownBox() != nullptr; });
      } else if (PromptShown()) {
        const bool yes = prompts < static_cast<int>(answers.size()) && answers[prompts];
        ++prompts;
        Answer(yes ? KEY_F1 : KEY_F1 + 1, PromptShown);
      } else {
        Sleep(10);
      }
    }
  }

  DWORD gui;
  std::vector<bool> answers;
  std::atomic<bool> done{false};
  std::atomic<int> prompts{0};
  std::thread worker;
};

}  // namespace qen::test
