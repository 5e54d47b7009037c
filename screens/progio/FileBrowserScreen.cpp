/*
 * Drives the embedded file browser for the program I/O screens: it creates and shows the dialog,
 * moves the focus around it, and turns keys into folder changes, name edits and selections. A tree
 * move first changes just the Look In text and sets treeChanged; leaving the tree or accepting it
 * calls ApplyLookIn, which makes the text the browse folder. After a folder change the file list,
 * tree and Look In field are rebuilt from that folder, and SyncNameFromSelection brings the name
 * field into line. BrowserState.lastFocused stands in whenever the focus is outside the dialog.
 */
#include "screens/progio/FileBrowserScreen.h"

#include <algorithm>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "platform/ComboBox.h"
#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "screens/KeyRepeat.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/FileBrowserDialog.h"
#include "screens/progio/FileTypeTable.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kOpenCaption = 101;
constexpr int kSaveCaption = 92;
constexpr int kPseudoDriveOpenMessage = 823;
constexpr int kPseudoDriveOtherMessage = 825;
constexpr int kLookInMissing = 702;
constexpr int kFolderMissing = 703;
constexpr int kSystemFolder = 9079;
constexpr int kPasteKey = 264;
// Leaves room for the terminating null in a MAX_PATH buffer; ShowBrowser sets the same limit on
// the name field.
constexpr int kMaxName = MAX_PATH - 1;
// Bounds the climbs through parent windows and tree items. FillDriveTree creates levels up to 65,
// and 64 steps from there just reach the drive at level 1.
constexpr int kMaxTreeDepth = 64;

}  // namespace

HWND CFileBrowserScreen::Control(int id) const { return dialog ? GetDlgItem(dialog, id) : nullptr; }

int CFileBrowserScreen::FocusedControl() const {
  if (!dialog) return 0;
  HWND window = GetFocus();
  for (int depth = 0; window && depth < kMaxTreeDepth; ++depth) {
    // The focus may sit in a window inside a control, so the climb goes on until the parent is the
    // dialog itself; the window found there has the control's id.
    const HWND parent = GetParent(window);
    if (parent == dialog) return GetDlgCtrlID(window);
    window = parent;
  }
  // 0 means the focus is outside the dialog; callers then fall back to lastFocused.
  return 0;
}

void CFileBrowserScreen::FocusControl(int id) {
  if (HWND control = Control(id)) SetFocus(control);
}

std::string CFileBrowserScreen::GetName() const {
  char name[kMaxName + 1] = {};
  if (dialog) GetDlgItemText(dialog, eNameField, name, sizeof name);
  return name;
}

std::string CFileBrowserScreen::GetModeCaption() const {
  char caption[64] = {};
  if (dialog) GetDlgItemText(dialog, eModeCaption, caption, sizeof caption);
  return caption;
}

void CFileBrowserScreen::SelectWholeName() {
  // From 0 to -1 selects everything, so the next typed character replaces the whole name.
  SendMessage(Control(eNameField), EM_SETSEL, 0, -1);
}

CFileBrowserScreen::~CFileBrowserScreen() {
  // OwnerOf follows this pointer, so it must not outlive the screen; if another screen has become
  // current, it is left alone.
  if (GetBrowserState().current == this) GetBrowserState().current = nullptr;
}

void CFileBrowserScreen::Leave() {
  if (!dialog) return;
  CFileDialogWindow& host = GetMainWindow().FileDialogWindow;
  // The host may already hold another screen's dialog, which must stay registered.
  if (host.HostedDialog == dialog) host.HostedDialog = nullptr;
  EndDialog(dialog, 0);
  dialog = nullptr;
}

void CFileBrowserScreen::ShowBrowser() {
  CFileDialogWindow& host = GetMainWindow().FileDialogWindow;
  // A dialog that already exists is shown again with its contents; creation fills a new one
  // through WM_INITDIALOG.
  if (!dialog) {
    RegisterFileBrowserDialog();
    dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kFileBrowserDialog), host.GetHwnd(), FileBrowserProc, 0);
    if (!dialog) return;
    host.HostedDialog = dialog;
    SendMessage(Control(eNameField), EM_LIMITTEXT, kMaxName, 0);
  }
  RECT own{};
  GetWindowRect(dialog, &own);
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  // Takes the width from the info window and keeps the dialog's own height and position.
  SetWindowPos(dialog, nullptr, 0, 0, width - 2, own.bottom - own.top, SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(dialog, SW_SHOW);
  // From here on OwnerOf accepts the dialog, and its notifications reach this screen.
  GetBrowserState().current = this;
  FocusControl(eFileList);
  SyncNameFromSelection();
  // Set last, because moving the focus to the list can record the control that lost it.
  GetBrowserState().lastFocused = eFileList;
}

// Joins the name to the browse folder without folding "..". With the folder "C:\A", the name "X"
// and the selected type ".NC", addType gives "C:\A\X.NC"; a name that has an extension or a drive
// keeps it.
bool CFileBrowserScreen::GetEnteredPath(std::string& path, bool addType) const {
  const std::string folder = GetBrowseDirNoSlash();
  std::string name = GetName();
  if (name.empty()) {
    // The path is filled in even though the result is false; OnFileListNotify uses it.
    path = folder + "\\";
    return false;
  }
  std::string base;
  std::string extension;
  if (addType && !SplitExtension(name.c_str(), base, extension)) {
    std::string type;
    if (GetSelectedFileType(Control(eTypeList), type)) name += type;
  }
  path = HasDrivePart(name.c_str()) ? name : folder + "\\" + name;
  return true;
}

// Copies a file's name into the name field and lets the type list follow it. A folder's name is
// taken in rename mode; otherwise a folder, ".." or no selection empties the field, so no earlier
// name is left behind.
void CFileBrowserScreen::SyncNameFromSelection() {
  if (!dialog) return;
  std::string text;
  int image = -1;
  const bool selected = GetListItem(Control(eFileList), GetSelectedItem(Control(eFileList)), text, image);
  if (selected && image == eFileImage) {
    SetDlgItemText(dialog, eNameField, text.c_str());
    SelectFileTypeFor(Control(eTypeList), text.c_str());
  } else if (selected && image == eFolderImage && renameMode) {
    SetDlgItemText(dialog, eNameField, text.c_str());
  } else {
    SetDlgItemText(dialog, eNameField, "");
  }
}

int CFileBrowserScreen::SelectListItem(const char* name) {
  HWND list = Control(eFileList);
  const int count = list ? ListView_GetItemCount(list) : 0;
  for (int i = 0; i < count; ++i) {
    std::string text;
    int image = -1;
    // The text has to match exactly, case included. Without a match the selection stays where it
    // was and the result is 0.
    if (!GetListItem(list, i, text, image) || text != name) continue;
    ListView_SetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, i, FALSE);
    return i;
  }
  return 0;
}

void CFileBrowserScreen::RefreshFromBrowseDir() {
  if (!dialog) return;
  const std::string folder = GetBrowseDirNoSlash();
  SetLookInItem(Control(eLookInField), folder.c_str());
  RebuildTree(folder.c_str());
  FillFileList(Control(eFileList), folder.c_str());
  // Comes last because it reads the row that FillFileList has just selected.
  SyncNameFromSelection();
}

void CFileBrowserScreen::RebuildTree(const char* folder) {
  if (!dialog) return;
  HWND tree = Control(eFolderTree);
  TreeView_DeleteAllItems(tree);
  const std::string caption = GetModeCaption();
  // The serial drive is offered while the caption is the open or the save text.
  const bool withSerial = caption == GetLanguageText(kOpenCaption) || caption == GetLanguageText(kSaveCaption);
  FillDriveTree(tree, folder, withSerial);
  // Selecting the folder's own item is no move of the operator's.
  treeChanged = 0;
}

// Makes the Look In text take effect. The serial drive empties the file list and shows a message,
// a folder becomes the browse folder, and anything else is refused with false.
bool CFileBrowserScreen::ApplyLookIn() {
  if (!dialog) return false;
  std::string lookIn;
  int image = -1;
  GetListItem(Control(eLookInField), 0, lookIn, image);
  const std::string caption = GetModeCaption();
  bool applied = true;
  if (lookIn == GetBrowserState().pseudoDrive) {
    ListView_DeleteAllItems(Control(eFileList));
    SetDlgItemText(dialog, eNameField, "");
    SelectFileTypeFor(Control(eTypeList), "0.QEN");
    ShowMessage(caption == GetLanguageText(kOpenCaption) ? kPseudoDriveOpenMessage : kPseudoDriveOtherMessage);
  } else if (SetBrowseDir(lookIn.c_str())) {
    const std::string folder = GetBrowseDirNoSlash();
    FillFileList(Control(eFileList), folder.c_str());
    RebuildTree(folder.c_str());
    SyncNameFromSelection();
  } else {
    ShowMessage(kLookInMissing);
    // The refused text did not change the browse folder, so the field and the tree go back to it.
    const std::string folder = GetBrowseDirNoSlash();
    SetLookInItem(Control(eLookInField), folder.c_str());
    RebuildTree(folder.c_str());
    applied = false;
  }
  if (caption == GetLanguageText(kSaveCaption)) {
    // In save mode the program's own name replaces the one SyncNameFromSelection took from the
    // list, so this has to come after the refill.
    SetDlgItemText(dialog, eNameField, CurrentProgramDoc().name.c_str());
    SelectFileTypeFor(Control(eTypeList), "0.QEN");
  }
  return applied;
}

void CFileBrowserScreen::TakeTreeSelection() {
  HWND tree = Control(eFolderTree);
  HTREEITEM item = tree ? TreeView_GetSelection(tree) : nullptr;
  if (!item) return;
  LPARAM level = 0;
  std::string path = GetTreeItemText(tree, item, &level);
  // Puts the parents in front until the drive at level 1 is reached: "B" at level 3 becomes "A\B"
  // and then "C:\A\B".
  for (int depth = 0; level > 1 && depth < kMaxTreeDepth; ++depth) {
    item = TreeView_GetParent(tree, item);
    if (!item) break;
    path = GetTreeItemText(tree, item, &level) + "\\" + path;
  }
  SetLookInItem(Control(eLookInField), path.c_str());
}

void CFileBrowserScreen::OnTreeSelectionChanged() {
  TakeTreeSelection();
  // NextControl and Accept look at this to decide whether the Look In text still has to be
  // applied.
  treeChanged = 1;
}

void CFileBrowserScreen::OpenListItem() {
  if (!dialog) return;
  std::string path;
  int image = -1;
  GetListItem(Control(eLookInField), 0, path, image);
  std::string name;
  if (GetListItem(Control(eFileList), GetSelectedItem(Control(eFileList)), name, image)) {
    // Tested before the kind of item, so it applies to a row of any kind with such a name.
    if (IsSystemFolderName(name)) {
      ShowMessage(kSystemFolder);
      return;
    }
    if (image == eFolderImage) {
      path += "\\" + name;
    } else if (image == eParentImage) {
      // Cuts the last folder off: "C:\A\B" becomes "C:\A", and "C:\A" becomes "C:". For "C:" the
      // start is 0 and the path stays unchanged. Starting one short of the last character passes
      // over a trailing backslash.
      for (std::size_t i = path.size() >= 2 ? path.size() - 2 : 0; i >= 1; --i) {
        if (path[i] == '\\') {
          path.resize(i);
          break;
        }
      }
    } else if (image == eFileImage) {
      SyncNameFromSelection();
      return;
    }
  }
  if (!SetBrowseDir(path.c_str())) {
    ShowMessage(kFolderMissing);
    return;
  }
  const std::string folder = GetBrowseDirNoSlash();
  FillFileList(Control(eFileList), folder.c_str());
  RebuildTree(folder.c_str());
  SetLookInItem(Control(eLookInField), folder.c_str());
  SyncNameFromSelection();
}

// Goes to what the typed name points at: a folder is entered, and for a file its folder is entered
// and its row selected. A name that does not exist on the disk changes nothing and stays in the
// field.
void CFileBrowserScreen::GoToTypedName() {
  const std::string name = GetName();
  if (name.empty()) return;
  const std::string path = ResolveBrowsePath(name.c_str());
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (SetBrowseDir(path.c_str())) RefreshFromBrowseDir();
    return;
  }
  std::string drive;
  std::string directory;
  std::string file;
  SplitPath(path.c_str(), drive, directory, file);
  // The joining backslash also serves the root: "C:\X.NC" has an empty directory and gives "C:\".
  if (!SetBrowseDir((drive + "\\" + directory).c_str())) return;
  RefreshFromBrowseDir();
  SelectListItem(file.c_str());
  SyncNameFromSelection();
}

void CFileBrowserScreen::ShowTypeForSelection() {
  if (!dialog) return;
  std::string text;
  int image = -1;
  const bool file = GetListItem(Control(eFileList), GetSelectedItem(Control(eFileList)), text, image) &&
                    image == eFileImage;
  // While these are hidden, NextControl skips the type list.
  ShowWindow(Control(eTypeLabel), file ? SW_SHOW : SW_HIDE);
  ShowWindow(Control(eTypeList), file ? SW_SHOW : SW_HIDE);
}

void CFileBrowserScreen::ShowMessage(int id) {
  const HWND focus = GetFocus();
  GetMainWindow().ShowMessageUntilKey(id, 0);
  // The window may have been destroyed while the message waited for its key, so the handle is
  // checked before it gets the focus back.
  if (focus && IsWindow(focus)) SetFocus(focus);
}

// Moves from the file list to the name field, the type list, the folder tree and back to the file
// list, passing over a hidden name field or type list.
void CFileBrowserScreen::NextControl() {
  if (!dialog) return;
  const int from = FocusedControl() ? FocusedControl() : GetBrowserState().lastFocused;
  const auto visible = [this](int id) { return IsWindowVisible(Control(id)) != FALSE; };
  int to = eFileList;
  if (from == eFileList || from == eBackupList) {
    to = visible(eNameField) ? eNameField : visible(eTypeList) ? eTypeList : eFolderTree;
  } else if (from == eNameField) {
    to = visible(eTypeList) ? eTypeList : eFolderTree;
    GetMainWindow().InputLine.HideIcon();
  } else if (from == eTypeList) {
    to = eFolderTree;
  }
  if ((from == eLookInField || from == eFolderTree) && to != eFolderTree) {
    ShowWindow(Control(eFolderTree), SW_HIDE);
    if (treeChanged) {
      ApplyLookIn();
      // The serial drive's branch of ApplyLookIn does not rebuild the tree and so leaves the flag
      // set; it is cleared here for that case.
      treeChanged = 0;
    }
  }
  if (to == eFolderTree) DropDownTree();
  FocusControl(to);
  if (to == eNameField) SelectWholeName();
  if (to == eTypeList) SendMessage(Control(eTypeList), CB_SHOWDROPDOWN, TRUE, 0);
  GetBrowserState().lastFocused = FocusedControl() ? FocusedControl() : to;
}

void CFileBrowserScreen::DropDownTree() {
  // The tree reaches down into the file list, which was made after it and would otherwise cover it.
  SetWindowPos(Control(eFolderTree), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

// Acts on the control in use: looks up the typed name, drops down the tree or the type list, opens
// the list item, or applies the folder chosen in the tree.
void CFileBrowserScreen::Accept() {
  if (!dialog) return;
  const int on = FocusedControl() ? FocusedControl() : GetBrowserState().lastFocused;
  switch (on) {
    case eNameField:
      GoToTypedName();
      break;
    case eLookInField:
      DropDownTree();
      FocusControl(eFolderTree);
      break;
    case eTypeList:
      SendMessage(Control(eTypeList), CB_SHOWDROPDOWN, TRUE, 0);
      break;
    case eFileList:
      OpenListItem();
      FocusControl(eFileList);
      break;
    case eFolderTree:
      if (treeChanged) {
        treeChanged = 0;
        // If the folder is refused, the tree stays open with the focus for another choice.
        if (!ApplyLookIn()) break;
      }
      ShowWindow(Control(eFolderTree), SW_HIDE);
      FocusControl(eFileList);
      break;
    default:
      break;
  }
  GetBrowserState().lastFocused = FocusedControl() ? FocusedControl() : on;
}

void CFileBrowserScreen::Step(BYTE key) {
  const int on = FocusedControl();
  // The name field is left out, so arrow keys are not passed to it.
  if (on != eTypeList && on != eBackupList && on != eFileList && on != eFolderTree) return;
  // Sent, so the control has moved by the time its new selection is read below.
  SendMessage(Control(on), WM_KEYDOWN, key, 0);
  if (on == eFileList) SyncNameFromSelection();
  if (on == eFolderTree) OnTreeSelectionChanged();
}

void CFileBrowserScreen::StepDown() { Step(VK_DOWN); }
void CFileBrowserScreen::StepUp() { Step(VK_UP); }

void CFileBrowserScreen::Repeat(BYTE key) {
  if (!dialog) return;
  // The step works on the focused control, so a focus that has left the dialog is brought back
  // first.
  if (!FocusedControl()) FocusControl(GetBrowserState().lastFocused);
  RepeatWhileHeld([this, key] {
    key == VK_DOWN ? StepDown() : StepUp();
    return true;
  });
}

void CFileBrowserScreen::RepeatDown() { Repeat(VK_DOWN); }
void CFileBrowserScreen::RepeatUp() { Repeat(VK_UP); }

void CFileBrowserScreen::EditNameAlpha() {
  if (FocusedControl() != eNameField) return;
  CAlphaEditor& editor = GetMainWindow().AlphaEditor;
  char name[kMaxName + 1] = {};
  GetDlgItemText(dialog, eNameField, name, sizeof name);
  // The editor writes up to its own length back into the buffer.
  if (editor.GetMaxLength() > kMaxName) return;
  editor.EditText(name);
  SetDlgItemText(dialog, eNameField, name);
  FocusControl(eNameField);
  SelectWholeName();
}

void CFileBrowserScreen::TypeNameKey(int key) {
  if (FocusedControl() != eNameField) return;
  const HWND name = Control(eNameField);
  // Key 264 replaces the whole field with the clipboard and selects it again, so the next digit
  // starts a new name.
  if (key == kPasteKey) {
    SendMessage(name, EM_SETSEL, 0, -1);
    SendMessage(name, WM_PASTE, 0, 0);
    SelectWholeName();
    return;
  }
  char typed = 0;
  // Digit key codes equal their characters. Apart from these and the period, other keys are
  // ignored.
  if (key >= '0' && key <= '9') typed = static_cast<char>(key);
  if (key == VK_OEM_PERIOD) typed = '.';
  if (!typed) return;
  // The text the character replaces goes to the clipboard, for key 264 to bring back.
  SendMessage(name, WM_CUT, 0, 0);
  // With "X.NC" fully selected, key 5 cuts it to the clipboard and leaves "5"; key 264 then
  // restores "X.NC". Later digits find no selection and are simply added.
  SendMessage(name, WM_CHAR, static_cast<WPARAM>(typed), 0);
}

// The picture still identifies the item if the stored name has changed with the port since the
// item was made.
bool CFileBrowserScreen::IsSerialLookIn() const {
  std::string text;
  int image = -1;
  return dialog && GetListItem(Control(eLookInField), 0, text, image) &&
         (image == eSerialImage || text == GetBrowserState().pseudoDrive);
}
