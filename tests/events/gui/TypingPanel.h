#pragma once
// The start-pass choice's panel as the operator meets it: the shown panel's soft keys and prompt, with
// the operator's keys typed into the queue once the choice is up (after the keys typed before it were
// dispatched).

#include <string>
#include <utility>
#include <vector>

#include "events/pockets/StartPassDialog.h"
#include "platform/WinKernel.h"
#include "platform/WinUser.h"

namespace qen::test {

class TypingPanel : public StartPassPanel {
public:
  TypingPanel(StartPassPanel& shown, std::vector<int> keys) : shown(shown), keys(std::move(keys)) {}
  void ShowSoftkeys(const int (&textIds)[8]) override { shown.ShowSoftkeys(textIds); }
  void ShowPrompt(const std::string& prompt, const char* value) override { shown.ShowPrompt(prompt, value); }
  void DispatchPending() override {
    shown.DispatchPending();
    for (int key : keys) PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  }
  bool EditValue(int key, const char* allowed, int maximumLength) override {
    return shown.EditValue(key, allowed, maximumLength);
  }
  std::string GetValue() override { return shown.GetValue(); }

private:
  StartPassPanel& shown;
  std::vector<int> keys;
};

}  // namespace qen::test
