#pragma once
// Modal questions on the main window's softkeys: a yes/no prompt answered with F1 or F2, and a
// choice among up to eight labelled keys. The question stands in the message pop-up; the bar gets
// its labels back when the question ends.

#include "framework/TText.h"

class CSoftkeyPrompt {
 public:
  explicit CSoftkeyPrompt(int questionId);
  explicit CSoftkeyPrompt(const char* question);
  CSoftkeyPrompt(const CSoftkeyPrompt&) = delete;
  CSoftkeyPrompt& operator=(const CSoftkeyPrompt&) = delete;
  ~CSoftkeyPrompt() = default;

  bool GetAnswer() const { return answer; }

  // True while a prompt stands and waits for its key: a key posted now is its answer. The question
  // drains the queue before it waits, so a key posted before then is lost.
  static bool IsWaitingForAnswer();

 private:
  void Run();
  void SetKeys();
  void WaitAnswer();
  void RestoreKeys();

  TText savedLabels[8];
  const char* question;
  bool answer = false;
};

class CSoftkeyChoice {
 public:
  CSoftkeyChoice(int questionId, const int (&labelIds)[8]);
  CSoftkeyChoice(const CSoftkeyChoice&) = delete;
  CSoftkeyChoice& operator=(const CSoftkeyChoice&) = delete;
  ~CSoftkeyChoice() = default;

  // 1 to 8 for F1 to F8, 0 cancelled.
  int GetChoice() const { return choice; }

 private:
  void SetKeys();
  void WaitChoice();
  void RestoreKeys();

  int labelIds[8];
  TText savedLabels[8];
  const char* question;
  int choice = -1;
};
