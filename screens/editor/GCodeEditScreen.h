#pragma once
// The G-code edit screen: the current G-code program is edited in the companion editor Blockpad,
// started as a program of its own. The control keeps its messages moving while the editor runs,
// passes Esc, F8 and MODE on as a close and F1 as the Replace dialog, and once the editor has saved
// its copy, that copy is the program.

#include "framework/Screen.h"
#include "platform/WinUser.h"

#include <string>

class EditGCodeEditScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override;
  int OnTrigger(int) override { return ScreenResult::PassOn; }
};
extern EditGCodeEditScreen Edit_GCodeEdit;

// The path as one word of the editor's command line: '*' stands for every blank.
std::string EditorWord(const std::string& path);

// True when the path names a file of its own, not a link in its place; a link there is taken away.
bool KeepEditorCopyOwn(const std::string& path);

// While the editor runs: takes the message a look without taking it found; a key goes to the editor
// as a close or its Replace dialog, anything else is handled as usual. False when nothing was taken
// (a quit stays queued for the loop that owns it).
bool HandleMessageWhileEditing(MSG& looked);
