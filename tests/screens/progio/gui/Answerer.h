#pragma once
// Answers the questions of a modal road from a helper thread while the GUI thread runs it.

#include "framework/KeyCodes.h"
#include "platform/WinKernel.h"
#include "platform/WinUser.h"
#include "widgets/ErrorMessage.h"
#include "widgets/SoftkeyPrompt.h"

#include <atomic>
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
  // The box and the prompt say so once they have drained the queue and wait for their key.
  static bool PromptWaiting() { return CSoftkeyPrompt::IsWaitingForAnswer(); }
  void Answer(int key, bool (*stillShown)()) {
    PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    for (int waited = 0; waited < 3000 && stillShown(); waited += 10) Sleep(10);
  }
  void Run() {
    for (int waited = 0; !done && waited < 30000; waited += 10) {
      if (CErrorMessage::GetShownBox() != nullptr) {
        Answer(KEY_F8, [] { return CErrorMessage::GetShownBox() != nullptr; });
      } else if (PromptWaiting()) {
        const bool yes = prompts < static_cast<int>(answers.size()) && answers[prompts];
        ++prompts;
        Answer(yes ? KEY_F1 : KEY_F1 + 1, PromptWaiting);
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
