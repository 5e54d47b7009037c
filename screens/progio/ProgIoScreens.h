#pragma once
// The program I/O menu and its browser screens.

#include <string>

#include "framework/Screen.h"
#include "screens/progio/FileBrowserDialog.h"
#include "screens/progio/FileBrowserScreen.h"

// The menu: the file operations on its softkeys (the rows lead to them) and the type filter.
class ProgIoScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
  void Leave() override;

  // While on, the browser lists only files of a listed type; folders always.
  bool IsTypeFilterOn() const { return typeFilter != 0; }

  // Hides the information sheet; the service-code screens hide it with this too.
  static void HideEventSheet();

 private:
  void ShowFilterState();

  unsigned char typeFilter = 1;
};
extern ProgIoScreen ProgIo;

// The browser screens of the menu: each shows its own dialog with its caption and takes the keys of
// its row of the key table.
class ProgIoBrowserScreen : public CFileBrowserScreen {
 protected:
  ~ProgIoBrowserScreen() = default;

  // What a screen takes beyond F1, F2, F3 and the accept keys, which every browser screen takes.
  enum KeySet : unsigned {
    eTabKey = 1,         // Tab moves like F1
    eNextAlphaIcon = 2,  // the input line's alpha icon while the name field has the focus
    eTyping = 4,         // digits, the period and key 264 type into the name field
    eAlphaEdit = 8,      // key 328 edits the name in the alpha editor
  };
  // Acts on the browser keys the screens share; any other key is left alone.
  void TakeBrowserKey(int key, unsigned keys);
  bool IsNameFieldFocused() const;

  void SetModeCaption(int textId) const;
  void ShowControl(int id, bool show) const;
  void HideBackupList() const { ShowControl(eBackupList, false); }

};

class ProgIo_OpenScreen final : public ProgIoBrowserScreen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;

  // Makes the file chosen in the browser the current program; 0 when it did (the results of
  // OpenProgramFile).
  int OpenSelected();
  // Key 332: the chosen file in the program viewer, the current program untouched.
  int ViewSelected();
};
extern ProgIo_OpenScreen ProgIo_Open;

class ProgIo_SaveScreen final : public ProgIoBrowserScreen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
  void Accept() override;

 private:
  // The current program's name and type in the name field and the type list.
  void OfferProgramName();
};
extern ProgIo_SaveScreen ProgIo_Save;

class ProgIo_CopyScreen final : public ProgIoBrowserScreen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
  void Accept() override;

 private:
  std::string copySource;  // the file F6 took, pasted by F7
};
extern ProgIo_CopyScreen ProgIo_Copy;

class ProgIo_DeleteScreen final : public ProgIoBrowserScreen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
};
extern ProgIo_DeleteScreen ProgIo_Delete;

class ProgIo_RenameScreen final : public ProgIoBrowserScreen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
  void Leave() override;
};
extern ProgIo_RenameScreen ProgIo_Rename;

class ProgIo_BackupScreen final : public ProgIoBrowserScreen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
};
extern ProgIo_BackupScreen ProgIo_Backup;

// The new-folder screens over the open and the save screen; the save one shows the save caption.
class ProgIoCreateScreen final : public ProgIoBrowserScreen {
 public:
  explicit ProgIoCreateScreen(int captionId) : captionId(captionId) {}

  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;

 private:
  int captionId;  // 0 keeps the dialog's own caption
};
extern ProgIoCreateScreen ProgIo_Open_Create;
extern ProgIoCreateScreen ProgIo_Save_Create;

// Has a row that no key leads to: greys its keys and passes on at once.
class ProgIo_FindScreen final : public ProgIoBrowserScreen {
 public:
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
};
extern ProgIo_FindScreen ProgIo_Find;
