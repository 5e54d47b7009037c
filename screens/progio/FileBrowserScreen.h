#pragma once
// The screen class of every program I/O screen: each shows its own instance of the embedded file
// browser dialog and maps its keys onto the browser operations below.

#include <string>

#include "framework/Screen.h"
#include "platform/WindowTypes.h"

class TString;

class CFileBrowserScreen : public Screen {
 public:
  // Closes this screen's dialog.
  void Leave() override;

  virtual void NextControl();
  virtual void RepeatDown();
  virtual void RepeatUp();
  virtual void Accept();
  virtual void EditNameAlpha();
  virtual void StepDown();
  virtual void StepUp();
  virtual void TypeNameKey(int key);

  // Builds the dialog in the main window's file dialog host when this screen has none, shows it with
  // the focus in the file list and makes this the current browser screen.
  void ShowBrowser();
  // The name field as a path: empty gives the browse folder and "\" and false; a name without a
  // drive is taken in the browse folder; with addType a name without extension gets the selected type's.
  bool GetEnteredPath(std::string& path, bool addType) const;
  void SyncNameFromSelection();
  // Selects the file-list item of exactly this text; its index, 0 when there is none.
  int SelectListItem(const char* name);
  void RefreshFromBrowseDir();
  void RebuildTree(const char* folder);
  bool ApplyLookIn();
  void TakeTreeSelection();
  void OpenListItem();
  void GoToTypedName();
  void ShowTypeForSelection();
  // Shows message id until a key, the focus kept where it was.
  void ShowMessage(int id);
  // The Look In field holds the serial pseudo drive.
  bool IsSerialLookIn() const;

  // From the dialog procedure.
  void OnTreeSelectionChanged();

  HWND GetDialog() const { return dialog; }
  bool IsTreeChanged() const { return treeChanged != 0; }

 protected:
  // A screen that is gone is no longer the current browser screen its dialog's messages look up.
  ~CFileBrowserScreen();

  HWND Control(int id) const;
  // The dialog's control that has the focus (a part of a control counts as the control); 0 for none.
  int FocusedControl() const;
  void FocusControl(int id);
  // The name field's whole text, selected.
  void SelectWholeName();
  // The folder tree dropped down over the file list.
  void DropDownTree();
  std::string GetName() const;
  std::string GetModeCaption() const;
  // Step moves: the key goes to the focused control, then the name or the Look In field follow.
  void Step(BYTE key);
  void Repeat(BYTE key);

  HWND dialog = nullptr;
  unsigned char treeChanged = 0;
  TString* resultPath = nullptr;
  unsigned char renameMode = 0;
};
