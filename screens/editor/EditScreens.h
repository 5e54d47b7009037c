#pragma once
// The edit menu and the screens behind it that work on whole ranges of the current program: recall
// an event, delete a range, copy a range into the event clipboard, erase the program, add the teach
// program; and the overlay that types keys into the input line for screens that route keys to it.

#include "framework/Screen.h"

class EditMenuScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
};
extern EditMenuScreen Edit;

class EditRecallScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override;
  int OnTrigger(int key) override;
};
extern EditRecallScreen Edit_Recall;

class EditAddEventScreen final : public Screen {
 public:
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
};
extern EditAddEventScreen Edit_AddEvent;

// Two typed numbers: the first and the last event of the range.
class EditRangeScreen : public Screen {
 public:
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;

 protected:
  ~EditRangeScreen() = default;
  // False when the program cannot be worked on here (the refusal is shown).
  bool BeginRange();
  virtual int OnRange(int first, int last) = 0;

  unsigned char askingFirst = 1;
  int firstNumber = 1;
};

class EditDeleteEventScreen final : public EditRangeScreen {
 public:
  void InitProc() override;

 private:
  int OnRange(int first, int last) override;
};
extern EditDeleteEventScreen Edit_DeleteEvent;

// Copies a range into the event clipboard.
class EditClipBoardScreen final : public EditRangeScreen {
 public:
  void InitProc() override;

 private:
  int OnRange(int first, int last) override;
};
extern EditClipBoardScreen Edit_ClipBoard;

class EditEraseProgScreen final : public Screen {
 public:
  int Enter(TString*, TString*) override;
};
extern EditEraseProgScreen Edit_EraseProg;

class EditAddTeachScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;

 private:
  int insertionNumber = 1;
};
extern EditAddTeachScreen Edit_AddTeach;

class DefaultEditorScreen final : public Screen {
 public:
  int Action(int value, int key) override;
  // The screens that route keys here start each entry afresh.
  void ResetKeyCount() { keyCount = 0; }

 private:
  int keyCount = 0;
};
extern DefaultEditorScreen DefaultEditor;

// Empties the program as the erase question's yes does: name "0", home X and Y 0 on a mill.
void EraseCurrentProgram();
