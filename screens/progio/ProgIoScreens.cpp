/*
 * Runs the program menu with its type filter, and the browser screens that open, save, copy,
 * delete, rename and back up files or create folders. InitProc chooses the layout and keys, Enter
 * shows the shared browser dialog and adapts its captions and controls, and OnTrigger deals with a
 * screen's own softkeys. The open, save, copy, delete, rename and backup screens pass their
 * remaining keys to TakeBrowserKey with flags for what they accept. The file work is left to
 * OpenProgramFile, SaveSelected and FileActions. Enter has to come before the keys, because it
 * prepares the dialog and the state that the key handlers use.
 */
#include "screens/progio/ProgIoScreens.h"

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TKeyMask.h"
#include "platform/CommonControls.h"
#include "platform/Dialog.h"
#include "platform/Window.h"
#include "screens/editor/EditScreens.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/FileManagement.h"
#include "screens/progio/FileTypeTable.h"
#include "screens/progio/OpenProgram.h"
#include "screens/progio/SaveProgram.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {

// Text numbers, looked up through GetLanguageText or passed to the calls that take a text by its
// number.
constexpr int kTextFilterLabel = 782;
constexpr int kTextYes = 107;
constexpr int kTextNo = 108;
constexpr int kTextOpen = 101;
constexpr int kTextSave = 92;
constexpr int kTextCopy = 100;
constexpr int kTextDelete = 94;
constexpr int kTextRename = 124;
constexpr int kTextBackup = 95;
constexpr int kTextSaveTypeLabel = 1049;
constexpr int kTextBackupHint = 717;

constexpr int kKeyTab = 9;
constexpr int kKeyPeriod = 190;
constexpr int kKeyView = 332;

constexpr int kViewerSlot = 4;
constexpr int kViewerMaxEvents = 5000;
// Added to the results of OpenProgramFile inside ViewSelected, so it must differ from every result
// that function can return.
constexpr int kViewerTooLarge = 7;
constexpr int kTextViewFailed = 9222;
constexpr int kTextViewTooLarge = 9235;

// The key groups of TKeyMask::AddGroups.
constexpr unsigned short kSoftkeyGroup = 0x1;
constexpr unsigned short kEntryGroup = 0x100;

CMainWindow& Window() { return GetMainWindow(); }

}  // namespace

// Each screen is defined ahead of its registration, so its constructor has run by the time its
// address is registered under the name.
ProgIoScreen ProgIo;
static const ScreenNameRegistration ProgIoRegistration("ProgIo", &ProgIo);
ProgIo_OpenScreen ProgIo_Open;
static const ScreenNameRegistration ProgIoOpenRegistration("ProgIo_Open", &ProgIo_Open);
ProgIo_SaveScreen ProgIo_Save;
static const ScreenNameRegistration ProgIoSaveRegistration("ProgIo_Save", &ProgIo_Save);
ProgIo_CopyScreen ProgIo_Copy;
static const ScreenNameRegistration ProgIoCopyRegistration("ProgIo_Copy", &ProgIo_Copy);
ProgIo_DeleteScreen ProgIo_Delete;
static const ScreenNameRegistration ProgIoDeleteRegistration("ProgIo_Delete", &ProgIo_Delete);
ProgIo_RenameScreen ProgIo_Rename;
static const ScreenNameRegistration ProgIoRenameRegistration("ProgIo_Rename", &ProgIo_Rename);
ProgIo_BackupScreen ProgIo_Backup;
static const ScreenNameRegistration ProgIoBackupRegistration("ProgIo_Backup", &ProgIo_Backup);
ProgIoCreateScreen ProgIo_Open_Create(0);
static const ScreenNameRegistration ProgIoOpenCreateRegistration("ProgIo_Open_Create", &ProgIo_Open_Create);
ProgIoCreateScreen ProgIo_Save_Create(kTextSave);
static const ScreenNameRegistration ProgIoSaveCreateRegistration("ProgIo_Save_Create", &ProgIo_Save_Create);
ProgIo_FindScreen ProgIo_Find;
static const ScreenNameRegistration ProgIoFindRegistration("ProgIo_Find", &ProgIo_Find);

void ProgIoScreen::InitProc() {
  CSpreadSheet& sheet = Window().Sheet1;
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  sheet.Reset();
  sheet.SetPos(2, 2);
  // The window size; the sheet's own SetSize counts cells.
  sheet.TWin::SetSize(width - 5, height - 3);
  sheet.SetBackground(RGB(255, 255, 255));
  sheet.SetSize(7L, 3L);
  sheet.SetColumnWidth(0, 400);
  sheet.SetColumnWidth(1, 150);
  sheet.SetColumnWidth(2, 200);
  sheet.SetColumnFont(0, "Arial", 22, 800);
  sheet.SetColumnFont(1, "Arial", 22, 400);
  sheet.SetRowHeight(0, 10);
  sheet.SetRowsHeight(1, 25, -1);
  sheet.SetCellTextById(1, 0, kTextFilterLabel, 0);
  // Fills the cell beside the label from the stored filter, which outlives a visit because the
  // screen object is global.
  ShowFilterState();
  sheet.SetHighlightColours(RGB(0, 0, 140), RGB(255, 255, 255));
  sheet.HighlightCell(1, 1);
  sheet.Show();
  ValidKeys.AddKeys({KEY_F1, KEY_F1 + 1});
  Window().LayoutProgIo();
}

int ProgIoScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  (void)secondText;
  return ScreenResult::Handled;
}

// F1 turns the filter on and F2 turns it off, so pressing the same key twice changes nothing more.
// The sheet is rewritten at once to match.
int ProgIoScreen::OnTrigger(int key) {
  if (key == KEY_F1 || key == KEY_F1 + 1) {
    typeFilter = key == KEY_F1 ? 1 : 0;
    ShowFilterState();
  }
  return ScreenResult::Handled;
}

void ProgIoScreen::Leave() { HideEventSheet(); }

void ProgIoScreen::HideEventSheet() { Window().Sheet1.HideWidget(); }

void ProgIoScreen::ShowFilterState() {
  Window().Sheet1.SetCellTextById(1, 1, typeFilter ? kTextYes : kTextNo, 0);
}

// The first matching branch wins, and a key whose flag is missing falls through to the end and is
// ignored. With keys 0, Tab (9) and the digits do nothing, while F1 to F4 and the accept keys
// still work.
void ProgIoBrowserScreen::TakeBrowserKey(int key, unsigned keys) {
  if (key == KEY_F1 || (key == kKeyTab && (keys & eTabKey))) {
    NextControl();
    // Focus is tested after NextControl has moved it, so the icon follows the control just reached
    // and not the one left behind.
    if ((keys & eNextAlphaIcon) && IsNameFieldFocused()) Window().InputLine.SetIcon(2);
  } else if (key == KEY_ENTER || key == KEY_F1 + 3 || key == KEY_ABS_SET || key == KEY_INC_SET) {
    Accept();
  } else if ((keys & eTyping) && ((key >= '0' && key <= '9') || key == kKeyPeriod || key == KEY_RESTORE_DEFAULT)) {
    TypeNameKey(key);
  } else if (key == KEY_F1 + 1) {
    RepeatDown();
  } else if (key == KEY_F1 + 2) {
    RepeatUp();
  } else if (key == KEY_HELP && (keys & eAlphaEdit)) {
    EditNameAlpha();
  }
}

bool ProgIoBrowserScreen::IsNameFieldFocused() const { return dialog && FocusedControl() == eNameField; }

void ProgIoBrowserScreen::SetModeCaption(int textId) const {
  if (dialog) SetDlgItemText(dialog, eModeCaption, GetLanguageText(textId));
}

void ProgIoBrowserScreen::ShowControl(int id, bool show) const {
  if (dialog) ShowWindow(Control(id), show ? SW_SHOW : SW_HIDE);
}

void ProgIo_OpenScreen::InitProc() {
  Window().LayoutProgIoOpen();
  ValidKeys.AddGroups(kSoftkeyGroup | kEntryGroup);
}

int ProgIo_OpenScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  // The handshake stays in place while the tree is rebuilt and is deleted afterwards; an early
  // return added in between would leave it behind.
  WriteHandshake(GetLanguageText(kTextOpen));
  // ShowBrowser goes before the caption and list calls, since those helpers do nothing while
  // dialog is null.
  ShowBrowser();
  // The pointer is kept after Enter returns and OpenSelected writes through it later, so the
  // caller's text must live as long as the screen is in use.
  resultPath = secondText;
  SetModeCaption(kTextOpen);
  HideBackupList();
  RebuildTree(GetConfig().ProgIoCurrentDir.GetText());
  DeleteHandshake();
  return ScreenResult::Handled;
}

int ProgIo_OpenScreen::OnTrigger(int key) {
  if (key == KEY_F1 + 6) {
    // Success leaves the screen with PassOn. With any other result the operator stays in the
    // browser, with the focus on the file list to choose again.
    if (OpenSelected() == 0) return ScreenResult::PassOn;
    FocusControl(eFileList);
  } else if (key == kKeyView) {
    return ViewSelected();
  } else {
    TakeBrowserKey(key, eTabKey | eNextAlphaIcon | eTyping | eAlphaEdit);
  }
  return ScreenResult::Handled;
}

void ProgIo_SaveScreen::InitProc() {
  Window().LayoutProgIoSave();
  ValidKeys.AddGroups(kSoftkeyGroup | kEntryGroup);
}

int ProgIo_SaveScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  WriteHandshake(GetLanguageText(kTextSave));
  ShowBrowser();
  resultPath = secondText;
  SetModeCaption(kTextSave);
  if (dialog) SetDlgItemText(dialog, eTypeLabel, GetLanguageText(kTextSaveTypeLabel));
  HideBackupList();
  // Puts the program's name and type into the dialog before the tree is built, so the fields are
  // already filled when the browser is ready.
  OfferProgramName();
  RebuildTree(GetConfig().ProgIoCurrentDir.GetText());
  DeleteHandshake();
  return ScreenResult::Handled;
}

int ProgIo_SaveScreen::OnTrigger(int key) {
  if (key == KEY_F1 + 6) {
    std::string saved;
    // The path is handed back only when SaveSelected returns true, which it does not do for a
    // serial transfer. Either way the screen stays open, unlike the open screen after a success.
    if (SaveSelected(*this, saved) && resultPath) resultPath->Assign(saved.c_str());
  } else {
    TakeBrowserKey(key, eTabKey | eNextAlphaIcon | eTyping | eAlphaEdit);
  }
  return ScreenResult::Handled;
}

void ProgIo_SaveScreen::Accept() {
  // Only a move to another folder empties the name field and takes the program's name again: a name
  // typed or a type stepped to stays as the operator left it.
  const std::string folderBefore = GetBrowseDirNoSlash();
  // The inherited Accept may change the browse folder, so the folder is read before and after it
  // and the two are compared.
  CFileBrowserScreen::Accept();
  const CProgramDoc& doc = CurrentProgramDoc();
  // A program without events that is not a G-code program has no name worth offering, so the
  // fields stay as the inherited Accept left them.
  if ((doc.events.Count() > 0 || doc.gcodeProgram) && GetBrowseDirNoSlash() != folderBefore) OfferProgramName();
}

void ProgIo_SaveScreen::OfferProgramName() {
  if (!dialog) return;
  const CProgramDoc& doc = CurrentProgramDoc();
  SetDlgItemText(dialog, eNameField, doc.name.c_str());
  // SelectFileTypeFor takes a file name, as the copy screen shows, so a stem of 0 is put before
  // the extension just to carry it.
  SelectFileTypeFor(Control(eTypeList), doc.gcodeProgram ? "0.GCD" : "0.QEN");
}

void ProgIo_CopyScreen::InitProc() {
  Window().LayoutProgIoCopy();
  ValidKeys.AddGroups(kSoftkeyGroup | kEntryGroup);
}

int ProgIo_CopyScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  ShowBrowser();
  resultPath = secondText;
  SetModeCaption(kTextCopy);
  ShowControl(eTypeLabel, false);
  ShowControl(eTypeList, false);
  HideBackupList();
  // A source taken on an earlier visit must not be pasted on this one; an empty copySource also
  // keeps typing switched off until F6 takes a file.
  copySource.clear();
  return ScreenResult::Handled;
}

int ProgIo_CopyScreen::OnTrigger(int key) {
  if (key == KEY_F1 + 5) {
    FileActions::TakeSource(*this, copySource);
  } else if (key == KEY_F1 + 6) {
    FileActions::Paste(*this, copySource);
  } else {
    // The name field takes typing, with its alpha icon, only once there is a source to paste.
    const unsigned whileSourceHeld = copySource.empty() ? 0u : unsigned{eNextAlphaIcon | eTyping};
    // Without a source the flags are 8, alpha editing alone; with one they become 2 + 4 + 8 = 14.
    // Tab is in neither set and is ignored.
    TakeBrowserKey(key, whileSourceHeld | eAlphaEdit);
  }
  return ScreenResult::Handled;
}

void ProgIo_CopyScreen::Accept() {
  CFileBrowserScreen::Accept();
  if (copySource.empty() || !dialog) return;
  const std::string file = FileOfPath(copySource);
  SetDlgItemText(dialog, eNameField, file.c_str());
  SelectFileTypeFor(Control(eTypeList), file.c_str());
}

void ProgIo_DeleteScreen::InitProc() {
  Window().LayoutProgIoDelete();
  ValidKeys.AddGroups(kSoftkeyGroup | kEntryGroup);
}

int ProgIo_DeleteScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  ShowBrowser();
  resultPath = secondText;
  SetModeCaption(kTextDelete);
  ShowControl(eTypeLabel, false);
  ShowControl(eTypeList, false);
  HideBackupList();
  return ScreenResult::Handled;
}

// F6 deletes a folder and F7 a file. The shared keys are passed with no flags, so nothing can be
// typed into the name field here.
int ProgIo_DeleteScreen::OnTrigger(int key) {
  if (key == KEY_F1 + 5) FileActions::DeleteFolder(*this);
  else if (key == KEY_F1 + 6) FileActions::DeleteFile(*this);
  else TakeBrowserKey(key, 0);
  return ScreenResult::Handled;
}

void ProgIo_RenameScreen::InitProc() {
  Window().LayoutProgIoRename();
  ValidKeys.AddGroups(kSoftkeyGroup | kEntryGroup);
}

int ProgIo_RenameScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  (void)secondText;
  ShowBrowser();
  SetModeCaption(kTextRename);
  if (dialog) {
    SetDlgItemText(dialog, eNameLabel, "New Name:");
    SetDlgItemText(dialog, eTypeLabel, "New Extension");
  }
  HideBackupList();
  // Stays set for the whole visit and is cleared in Leave; a new way out of this screen has to
  // clear it too, or the other browser screens would start in rename mode.
  renameMode = 1;
  return ScreenResult::Handled;
}

int ProgIo_RenameScreen::OnTrigger(int key) {
  if (key == KEY_F1 + 5) FileActions::RenameFolder(*this);
  else if (key == KEY_F1 + 6) FileActions::RenameFile(*this);
  else TakeBrowserKey(key, eNextAlphaIcon | eTyping | eAlphaEdit);
  // Runs after every key, whichever branch took it, because moving, accepting or renaming can each
  // change the selection that the type must match.
  ShowTypeForSelection();
  return ScreenResult::Handled;
}

void ProgIo_RenameScreen::Leave() {
  // The inherited Leave runs while renameMode is still set, so the mode is dropped only after the
  // browser has finished.
  CFileBrowserScreen::Leave();
  renameMode = 0;
}

void ProgIo_BackupScreen::InitProc() {
  Window().LayoutProgIoBackup();
  // The entry keys are left out because the name field is hidden on this screen.
  ValidKeys.AddGroups(kSoftkeyGroup);
}

int ProgIo_BackupScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  (void)secondText;
  ShowBrowser();
  SetModeCaption(kTextBackup);
  ShowControl(eNameLabel, false);
  ShowControl(eNameField, false);
  ShowControl(eTypeLabel, false);
  ShowControl(eTypeList, false);
  FileActions::ResetBackupList(*this);
  Window().ShowMessageById(kTextBackupHint, 0, 0);
  return ScreenResult::Handled;
}

// F1 is caught here first so that it follows the backup screen's own order of controls; left to
// TakeBrowserKey it would call NextControl instead.
int ProgIo_BackupScreen::OnTrigger(int key) {
  if (key == KEY_F1) {
    FileActions::BackupNextControl(*this);
  } else if (key == KEY_F1 + 4) {
    FileActions::RemoveFromBackupList(*this);
  } else if (key == KEY_F1 + 5) {
    FileActions::AddToBackupList(*this);
  } else if (key == KEY_F1 + 6) {
    FileActions::RunBackup(*this);
    // Takes down the message area once the backup has run, including the hint that Enter put
    // there.
    Window().HideMessage();
    FocusControl(eFileList);
  } else {
    TakeBrowserKey(key, 0);
  }
  return ScreenResult::Handled;
}

void ProgIoCreateScreen::InitProc() {
  Window().LayoutProgIoCreate();
  // On a lathe the name's keys are typed by the default editor: each visit starts a fresh name.
  DefaultEditor.ResetKeyCount();
}

int ProgIoCreateScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  (void)secondText;
  ShowBrowser();
  ShowControl(eNameLabel, false);
  ShowControl(eNameField, false);
  ShowControl(eTypeLabel, false);
  ShowControl(eTypeList, false);
  HideBackupList();
  // The name field is hidden, so the proposed folder name is the starting point for the keys that
  // OnTrigger passes on.
  ProposeFolderName();
  if (captionId != 0) SetModeCaption(captionId);
  return ScreenResult::Handled;
}

// The shared browser keys are not used here: KEY_HELP opens the alpha editor on the input line and
// any other key goes to the folder name.
int ProgIoCreateScreen::OnTrigger(int key) {
  if (key == KEY_HELP) Window().AlphaEditor.EditInputLine();
  else TypeFolderNameKey(key);
  return ScreenResult::Handled;
}

void ProgIo_FindScreen::InitProc() {
  Window().LayoutProgIoFind();
  Window().GreySoftkeys(0xFF);
}

int ProgIo_FindScreen::Enter(TString* firstText, TString* secondText) {
  (void)firstText;
  (void)secondText;
  return ScreenResult::PassOn;
}

// Gathers the serial flag, type and entered path from the dialog and lets OpenProgramFile do the
// loading. Without a dialog nothing is opened; on failure the result is returned and resultPath
// keeps its old text.
int ProgIo_OpenScreen::OpenSelected() {
  if (!dialog) return eNothingOpened;
  OpenChoice choice;
  choice.serial = IsSerialLookIn();
  GetSelectedFileType(Control(eTypeList), choice.type);
  choice.nameEntered = GetEnteredPath(choice.path, false);
  OpenOutcome outcome;
  const int result = OpenProgramFile(choice, outcome);
  // Done before the result is tested, because a name that led into a folder must refresh the list
  // even though no program was opened.
  if (outcome.folderEntered) RefreshFromBrowseDir();
  if (result != eOpened) return result;
  if (resultPath) resultPath->Assign(outcome.path.c_str());
  SelectListItem(outcome.fileName.c_str());
  FocusControl(eFileList);
  // The name field is copied from the selection, so SelectListItem has to come first.
  SyncNameFromSelection();
  return eOpened;
}

// Loads the chosen file into a separate program slot, shows it, then puts the earlier state back.
// Both success and failure run through the same restoring steps, so do not add a return between
// the saving and the restoring.
int ProgIo_OpenScreen::ViewSelected() {
  SysStat& status = GetSysStat();
  CConfig& config = GetConfig();
  CMainWindow& main = Window();
  // The name is a copy, since CurrentProgramDoc refers to another program once the slot changes.
  // Any further setting that loading a file can alter must be saved here and restored below.
  const std::string name = CurrentProgramDoc().name;
  const int mode = SysStat::GetMachineMode();
  const double home[3] = {status.ReferenceValue(0), status.ReferenceValue(1), status.ReferenceValue(2)};
  const int use2AxisMode = config.GetUse2AxisMode();
  const bool metric = status.IsMetric();
  CurrentProgramDoc().events.ClearErrors();
  if (dialog) ShowWindow(dialog, SW_HIDE);

  // The slot is switched before viewed is taken and before OpenSelected runs, because both work on
  // the current program; otherwise the operator's own program would be reset and replaced.
  status.SelectProgram(kViewerSlot);
  CProgramDoc& viewed = CurrentProgramDoc();
  viewed.Reset("0");
  int result = OpenSelected();
  // 4999 events are still shown, while 5000 are refused even though the file loaded.
  if (result == eOpened && viewed.events.Count() >= kViewerMaxEvents) result = kViewerTooLarge;
  viewed.events.ClearErrors();
  main.FileDialogWindow.HideWidget();
  if (result == eOpened) main.GraphicsView.ShowProgramSimple();
  else CErrorMessage(CErrorMessage::eWarning, result == kViewerTooLarge ? kTextViewTooLarge : kTextViewFailed);

  // The viewer slot is emptied while it is still selected, and program 0 is made current before
  // the saved mode, reference values and units are put back.
  viewed.Reset("0");
  status.SelectProgram(0);
  status.SetMachineMode(mode);
  for (int i = 0; i < 3; ++i) status.ReferenceValue(i) = home[i];
  config.SetUse2AxisMode(use2AxisMode);
  main.ShowProgramName(name.c_str());
  if (metric) status.SetMetric();
  else status.SetInch();
  main.FileDialogWindow.ShowWidget();
  if (dialog) ShowWindow(dialog, SW_SHOW);
  return ScreenResult::Handled;
}
