#pragma once
// The screen class of every program I/O screen: each shows its own instance of the embedded file
// browser dialog and maps its keys onto the browser operations below.

#include "platform/WindowTypes.h"
#include "shell/Screen.h"

class TString;

class CFileBrowserScreen : public Screen {
 public:
  void Leave() override;

  virtual void NextControl();
  virtual void RepeatDown();
  virtual void RepeatUp();
  virtual void Accept();
  virtual void EditNameAlpha();
  virtual void StepDown();
  virtual void StepUp();
  virtual void TypeNameKey(int key);

  HWND GetDialog() const { return dialog; }

 protected:
  ~CFileBrowserScreen() = default;

  HWND dialog = nullptr;
  unsigned char treeChanged = 0;
  TString* resultPath = nullptr;
  unsigned char renameMode = 0;
};
