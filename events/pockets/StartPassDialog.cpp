/*
 * Asks the operator, through softkeys and a prompt, at which pass a pocket or profile write starts
 * or whether only its finish is cut, and stores the answer in the event. Each dialog reads keys in
 * its own loop until one settles the matter. All of them share one registered panel; without it
 * they return at once and leave the event as it was. Every path returns true, so the answer lies
 * in the event and not in the result.
 */
#include "events/pockets/StartPassDialog.h"

#include <cstdlib>

#include "board/SysStat.h"
#include "events/Event.h"
#include "framework/LanguageText.h"
#include "framework/TMessagePump.h"
#include "platform/WinUser.h"

namespace {

constexpr int kLevelKey = 112;   // F1
constexpr int kFinishKey = 113;  // F2
constexpr int kBackKey = 322;
constexpr int kChoicePrompt = 1305;
constexpr int kPassPrompt = 1304;
constexpr int kChoiceAgainPrompt = 976;
constexpr int kSubprogramPassPrompt = 983;
// Nine digits at most stay within a 32-bit int, so the conversion cannot overflow.
constexpr int kMaximumDigits = 9;

StartPassPanel*& Panel() {
  static StartPassPanel* panel = nullptr;
  return panel;
}

// Keys that leave the dialog for the screen graph to see.
bool LeavesDialog(int key) { return key == 333 || key == 19 || key == 27; }

}  // namespace

void SetStartPassPanel(StartPassPanel* panel) { Panel() = panel; }
StartPassPanel* GetStartPassPanel() { return Panel(); }

bool RunStartPassDialog(CEvent& event, int passes) {
  StartPassPanel* panel = Panel();
  if (panel == nullptr) return true;
  const int labels[8] = {974, 975, 61, 61, 61, 61, 61, 61};
  panel->ShowSoftkeys(labels);
  panel->ShowPrompt(LanguageText(kChoicePrompt), nullptr);
  panel->DispatchPending();
  bool entering = false;
  for (;;) {
    const int key = MessagePump.ReadKey();
    // The queue ended (the program is closing): nothing was chosen.
    if (key == 0) return true;
    GetSysStat().NoteKey(key);
    if (key == kLevelKey || key == kFinishKey) {
      // Once a number is being typed, both softkeys are ignored until the back key returns to the
      // choice.
      if (entering) continue;
      if (key == kFinishKey) {
        event.SetFinishOnly(true);
        return true;
      }
      event.SetFinishOnly(false);
      panel->ShowPrompt(LanguageText(kPassPrompt) + std::to_string(passes) + ")", " 1");
      entering = true;
      continue;
    }
    if (LeavesDialog(key)) {
      event.SetFinishOnly(false);
      // The key was taken from the queue here, so it is posted again for the screen graph.
      PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
      return true;
    }
    if (key == kBackKey) {
      // The back key undoes one step: from the number to the choice, and from the choice out of
      // the dialog.
      if (!entering) return true;
      panel->ShowPrompt(LanguageText(kChoiceAgainPrompt), nullptr);
      entering = false;
      continue;
    }
    if (!panel->EditValue(key, "0123456789", kMaximumDigits)) continue;
    int pass = std::atoi(panel->GetValue().c_str());
    // Held within the passes there are: with 4 passes, 0 becomes 1 and 9 becomes 4.
    if (pass < 1) pass = 1;
    if (pass > passes) pass = passes;
    event.SetFirstPass(pass < 1 ? 1 : pass);
    return true;
  }
}

bool RunFinishChoiceDialog(CEvent& event) {
  StartPassPanel* panel = Panel();
  if (panel == nullptr) return true;
  const int labels[8] = {974, 975, 61, 61, 61, 61, 61, 61};
  panel->ShowSoftkeys(labels);
  panel->ShowPrompt(LanguageText(kChoiceAgainPrompt), nullptr);
  panel->DispatchPending();
  for (;;) {
    const int key = MessagePump.ReadKey();
    if (key == 0) return true;
    GetSysStat().NoteKey(key);
    if (key == kLevelKey || key == kFinishKey) {
      event.SetFinishOnly(key == kFinishKey);
      return true;
    }
    if (LeavesDialog(key)) {
      event.SetFinishOnly(false);
      PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
      return true;
    }
    if (key == kBackKey) return true;
  }
}

bool RunPassNumberDialog(CEvent& event) {
  StartPassPanel* panel = Panel();
  if (panel == nullptr) return true;
  panel->ShowPrompt(LanguageText(kSubprogramPassPrompt), " 1");
  panel->DispatchPending();
  for (;;) {
    const int key = MessagePump.ReadKey();
    if (key == 0) return true;
    GetSysStat().NoteKey(key);
    if (LeavesDialog(key)) {
      event.SetFirstPass(1);
      PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
      return true;
    }
    if (key == kBackKey) return true;
    if (!panel->EditValue(key, "0123456789", kMaximumDigits)) continue;
    const int pass = std::atoi(panel->GetValue().c_str());
    // No pass count is known here, so there is no upper limit; 0 or an empty entry keeps the first
    // pass already set.
    if (pass > 0) event.SetFirstPass(pass);
    return true;
  }
}
