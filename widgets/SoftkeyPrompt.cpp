/*
 * Asks a question in the message pop-up and blocks inside the constructor until a softkey or a
 * cancelling key answers it. Both classes save the bar's labels, put up their own, show the
 * question, read keys through NextKey and then restore the labels. The caller reads the result
 * from the finished object.
 */
#include "widgets/SoftkeyPrompt.h"

#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/TMessagePump.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/PanelLook.h"

#include <atomic>
#include <string>

namespace {

// Set only by CSoftkeyPrompt, not by CSoftkeyChoice; being atomic, it can be read from another
// thread.
std::atomic<bool> promptWaiting{false};

void SaveLabels(TText (&saved)[8]) {
  CSoftkeyBar& bar = GetMainWindow().Softkeys;
  for (int i = 0; i < 8; ++i) saved[i].AssignW(bar.GetLabelText(i));
}

void RestoreLabels(TText (&saved)[8]) {
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  for (int i = 0; i < 8; ++i) main.Softkeys.SetLabelText(i, saved[i].GetW());
}

void ShowQuestion(const char* question) {
  // Drained first, so that a key pressed before the question appeared cannot answer it.
  MessagePump.DrainMessages();
  GetMainWindow().ShowMessage(question, 1, 0);
}

// The next key, noted for the screen saver; 19, Esc and MODE go back to the queue for the caller.
int NextKey(bool& posted) {
  const int key = MessagePump.ReadKey();
  if (key == 0) {
    // The pump has ended: the quit goes back for the enclosing loop, and the question ends unanswered.
    PostQuitMessage(0);
    posted = true;
    return key;
  }
  GetSysStat().NoteKey(key);
  posted = key == KEY_EXIT || key == KEY_ESC || key == KEY_MODE;
  if (posted) PostMessage(nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  return key;
}

// The question lives in a buffer of the caller's thread that the next text lookup overwrites.
const char* KeptText(std::string& keeper, const char* text) {
  keeper = text ? text : "";
  return keeper.c_str();
}

}  // namespace

CSoftkeyPrompt::CSoftkeyPrompt(int questionId) {
  std::string keeper;
  // The keeper must outlive Run, which shows the text; the pointer is cleared before the keeper is
  // destroyed.
  question = KeptText(keeper, GetLanguageText(questionId));
  Run();
  question = nullptr;
}

CSoftkeyPrompt::CSoftkeyPrompt(const char* text) : question(text) {
  Run();
  question = nullptr;
}

void CSoftkeyPrompt::Run() {
  SetKeys();
  WaitAnswer();
}

void CSoftkeyPrompt::SetKeys() {
  SaveLabels(savedLabels);
  GetMainWindow().Softkeys.SetLabels({107, 108, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank});
}

bool CSoftkeyPrompt::IsWaitingForAnswer() { return promptWaiting.load(); }

// Only F1 gives true. F2, F8, KEY_BACK and the keys NextKey posts back end the prompt with the
// answer still false; other keys are ignored.
void CSoftkeyPrompt::WaitAnswer() {
  ShowQuestion(question);
  // Raised after ShowQuestion has drained the queue, so a key posted once the flag is seen is not
  // thrown away.
  promptWaiting = true;
  for (;;) {
    bool posted = false;
    const int key = NextKey(posted);
    if (posted || key == KEY_BACK || key == KEY_F1 + 1 || key == KEY_F8) break;
    if (key == KEY_F1) {
      answer = true;
      break;
    }
  }
  promptWaiting = false;
  RestoreKeys();
}

void CSoftkeyPrompt::RestoreKeys() { RestoreLabels(savedLabels); }

CSoftkeyChoice::CSoftkeyChoice(int questionId, const int (&ids)[8]) {
  // Copied because both SetKeys and WaitChoice use them.
  for (int i = 0; i < 8; ++i) labelIds[i] = ids[i];
  std::string keeper;
  question = KeptText(keeper, GetLanguageText(questionId));
  SetKeys();
  WaitChoice();
  question = nullptr;
}

void CSoftkeyChoice::SetKeys() {
  SaveLabels(savedLabels);
  GetMainWindow().Softkeys.SetLabels(labelIds);
}

void CSoftkeyChoice::WaitChoice() {
  ShowQuestion(question);
  // The choice starts at -1 and so waits until a key sets it: F3 gives 3, a cancelling key 0. A
  // key labelled kBlank is passed over.
  while (choice < 0) {
    bool posted = false;
    const int key = NextKey(posted);
    if (posted || key == KEY_BACK)
      choice = 0;
    else if (key >= KEY_F1 && key <= KEY_F8 && labelIds[key - KEY_F1] != kBlank)
      choice = key - KEY_F1 + 1;
  }
  RestoreKeys();
}

void CSoftkeyChoice::RestoreKeys() { RestoreLabels(savedLabels); }
