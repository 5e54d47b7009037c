/*
 * Copies, deletes, renames and backs up files and creates folders for the operator of the embedded
 * browser. The actions take their item from the screen's file list or name field, put questions
 * and results through the FileDialogue handed in, and change the disk after their checks.
 * ShowItemIn or DropDeletedItem then brings the browser in line with the disk. The browse folder
 * and the last focused control are state shared outside the screen object. The backup list control
 * doubles as a work queue: AddToBackupList fills it, ExpandBackupList completes it and RunBackup
 * consumes it from the front.
 */
#include "screens/progio/FileManagement.h"

#include <string.h>

#include <filesystem>

#include "board/Slave.h"
#include "framework/KeyCodes.h"
#include "framework/TString.h"
#include "platform/CommonControls.h"
#include "platform/Dialog.h"
#include "platform/DrivePaths.h"
#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/LastError.h"
#include "platform/Message.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/FileBrowserDialog.h"
#include "screens/progio/FileBrowserScreen.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

namespace {

// Text ids for the dialogue and the language texts. 705 is told when entries stayed inside a
// folder, 706 when the folder itself could not be removed.
constexpr int kSourceTaken = 700;
constexpr int kCopiedUnderOwnName = 701;
constexpr int kDestinationInSource = 704;
constexpr int kFolderNotEmptied = 705;
constexpr int kFolderNotDeleted = 706;
constexpr int kFolderNotCreated = 707;
constexpr int kAskDeleteFolder = 709;
constexpr int kParentNotDeleted = 710;
constexpr int kNotAFolder = 711;
constexpr int kFileNotDeleted = 712;
constexpr int kNoCopySource = 713;
constexpr int kAskOverwriteCopy = 714;
constexpr int kCopyFolderMissing = 715;
constexpr int kFileNotCopied = 716;
constexpr int kBackupFolderFailed = 718;
constexpr int kAddedToBackup = 719;
constexpr int kBackingUp = 720;
constexpr int kBackupFileFailed = 721;
constexpr int kBackupDone = 722;
constexpr int kAskFreshDisk = 723;
constexpr int kRenameNeedsFolder = 724;
constexpr int kRenameNeedsFile = 725;
constexpr int kNoNewName = 726;
constexpr int kNotRenamed = 727;
constexpr int kAskDeleteFile = 739;
constexpr int kDeleting = 740;
constexpr int kAskDeleteSubfolders = 744;
constexpr int kNewFolderPrompt = 1062;
constexpr int kNewFolderStem = 1063;
constexpr int kBackupPlaceholder = 159;
constexpr int kSystemItem = 9079;
constexpr int kNoFileName = 9190;
constexpr int kDriveRefused = 9157;

// The dot is in the set, so "." and ".." can be spelled with it; CreateFolderFromInput therefore
// still checks the finished name.
constexpr const char* kFolderNameCharacters = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ.";
constexpr int kFolderNameLength = 20;

// One bit per softkey, bit n-1 for Fn (F4 is 8, F7 is 64), so several keys can be combined with |
// in one call.
constexpr int kSoftkeyF4 = 8;
constexpr int kSoftkeyF5 = 16;
constexpr int kSoftkeyF6 = 32;
constexpr int kSoftkeyF7 = 64;

// Bounds of the walks over folders and of the backup list.
constexpr int kMaxFolderDepth = 64;
constexpr int kMaxFolderNumber = 10000;
constexpr int kMaxBackupItems = 20000;
// 4 * 20000 = 80000 rounds. The bound is larger than the list because a retry or an inserted
// parent folder uses a round without shortening the list.
constexpr int kMaxBackupSteps = 4 * kMaxBackupItems;
constexpr int kMaxWindowDepth = 8;

// Null without a dialog, so the helpers built on it can be called before the dialog exists.
HWND Item(const CFileBrowserScreen& screen, int id) {
  return screen.GetDialog() ? GetDlgItem(screen.GetDialog(), id) : nullptr;
}

void Focus(const CFileBrowserScreen& screen, int id) {
  if (HWND control = Item(screen, id)) SetFocus(control);
}

// The text as typed, without the folder or extension that GetEnteredPath adds; empty without a
// dialog.
std::string NameField(const CFileBrowserScreen& screen) {
  char name[MAX_PATH] = {};
  if (screen.GetDialog()) GetDlgItemText(screen.GetDialog(), eNameField, name, sizeof name);
  return name;
}

bool SelectedItem(const CFileBrowserScreen& screen, int id, std::string& text, int& image) {
  HWND list = Item(screen, id);
  return list && GetListItem(list, GetSelectedItem(list), text, image);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The error_code overload does not throw; a path that cannot be examined counts as no link.
bool IsSymbolicLink(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(TranslatePath(path), error);
}

// A name typed for one item must not reach another folder or drive.
bool NamesAnotherPlace(const std::string& name) {
  // "A\B", "C:X" and ".." are refused, while a plain "A.B" passes.
  return name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..";
}

// Only a folder inside a drive, never a drive's root, may be emptied.
bool MayEmptyFolder(const std::string& path) {
  // A root such as "C:\" has three characters, so a longer path names at least one folder. A path
  // without a drive form is refused, and so is a link, because emptying it would empty the folder
  // it points to.
  const auto drivePath = DrivePathOf(TranslatePath(path));
  return drivePath && drivePath->size() > 3 && !IsSymbolicLink(path);
}

// eSomeLeft also covers a folder that could not be listed; eStopped means beforeTree declined. A
// stop inside a subfolder reaches the level above as "not eAll" and counts there as something
// left.
enum class Emptied { eAll, eSomeLeft, eStopped };

// Removes the entries of a folder: subfolders by removing them or, when that fails and beforeTree
// agrees, with all their content; files marked system or hidden stay; links go as links.
Emptied RemoveEntries(const std::string& folder, const std::function<bool()>& beforeTree, int depth) {
  WIN32_FIND_DATA found{};
  HANDLE find = FindFirstFile((folder + "\\*.*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return Emptied::eSomeLeft;
  bool left = false;
  bool stopped = false;
  do {
    const std::string name = found.cFileName;
    // In a do-while loop, continue goes to the condition, so FindNextFile still moves on to the
    // next entry.
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    // Consulted for files and links; the marks of a folder are not looked at.
    const bool kept = (found.dwFileAttributes & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN)) != 0;
    bool removed = false;
    // Tested before the directory attribute: a link to a folder may carry that attribute too, and
    // descending into it would delete content outside the tree.
    if (IsSymbolicLink(path)) {
      removed = !kept && DeleteFile(path.c_str());
    } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Succeeds on an empty folder, so beforeTree is asked only about subfolders that could not
      // be removed directly.
      if (RemoveDirectory(path.c_str())) continue;
      if (!beforeTree()) {
        stopped = true;
        // Leaves the loop instead of returning, so that the find handle is still closed. Entries
        // removed before the stop are gone.
        break;
      }
      // The order matters: depth and place are checked before anything inside is touched, and the
      // folder itself is removed only after its content went completely.
      removed = depth < kMaxFolderDepth && MayEmptyFolder(path) &&
                RemoveEntries(path, beforeTree, depth + 1) == Emptied::eAll && RemoveDirectory(path.c_str());
    } else {
      removed = !kept && DeleteFile(path.c_str());
    }
    // One entry that stays marks the whole folder, but the loop goes on and removes what it can.
    left = left || !removed;
  } while (FindNextFile(find, &found));
  FindClose(find);
  if (stopped) return Emptied::eStopped;
  return left ? Emptied::eSomeLeft : Emptied::eAll;
}

// These two errors are taken as a sign of remaining content, so emptying the folder is worth a
// try; with other errors the callers give up at once.
bool IsFolderInUse(DWORD error) { return error == ERROR_DIR_NOT_EMPTY || error == ERROR_ACCESS_DENIED; }

bool IsEditionWithDriveCGuarded() {
  const CConfig& config = GetConfig();
  return (config.IsEdition2() || config.IsEdition4()) && GetSlave().IsPresent();
}

// The length is tested first, so that reading the second character stays within the string.
bool IsOnDriveC(const std::string& path) { return path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':'; }

// The browser shows the folder of path with its item selected.
void ShowItemIn(CFileBrowserScreen& screen, const std::string& path) {
  // The browse folder has to be set before the refresh, which fills the list from it; the
  // selection needs the filled list, and the name field follows the selection.
  SetBrowseDir(FolderOfPath(path).c_str());
  screen.RefreshFromBrowseDir();
  screen.SelectListItem(FileOfPath(path).c_str());
  screen.SyncNameFromSelection();
}

// The list item of exactly this text, -1 for none.
int FindItem(HWND list, const std::string& text) {
  // The comparison is exact, including case, and the first match wins; ExpandBackupList relies on
  // getting the lowest index.
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) {
    std::string itemText;
    int image = -1;
    if (GetListItem(list, i, itemText, image) && itemText == text) return i;
  }
  return -1;
}

// An index equal to the item count appends, 0 puts the item in front. The const_cast is needed
// because LVITEMA has a non-const text pointer, although inserting only reads the text.
void InsertItem(HWND list, int index, const std::string& text, int image) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text.c_str());
  item.iImage = image;
  ListView_InsertItem(list, &item);
}

void SelectItem(HWND list, int index) {
  ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Removes a list item, the selection moved to its neighbour first: up from the last item, else down.
void RemoveItemKeepingSelection(HWND list, int index) {
  const int count = ListView_GetItemCount(list);
  // With three items, removing index 2 selects 1; removing index 0 selects 1, which then moves up
  // to 0. With a single item the neighbour is -1 and nothing is selected.
  const int neighbour = index == count - 1 ? index - 1 : index + 1;
  if (neighbour >= 0 && neighbour < count) SelectItem(list, neighbour);
  ListView_DeleteItem(list, index);
}

// Climbs from the focused window to the direct child of the dialog, so an edit field inside a
// combo box yields the id of the combo box. Gives 0 when the focus is outside the dialog or nested
// deeper than the bound.
int FocusedControl(const CFileBrowserScreen& screen) {
  HWND window = GetFocus();
  for (int depth = 0; window && depth < kMaxWindowDepth; ++depth) {
    const HWND parent = GetParent(window);
    if (parent && parent == screen.GetDialog()) return GetDlgCtrlID(window);
    window = parent;
  }
  return 0;
}

void HideTree(const CFileBrowserScreen& screen) { ShowWindow(Item(screen, eFolderTree), SW_HIDE); }

// Applies a folder choice still pending in the tree; RunBackup calls this before it reads the
// browse folder as its destination.
void ApplyChangedTree(CFileBrowserScreen& screen) {
  HideTree(screen);
  if (screen.IsTreeChanged()) screen.ApplyLookIn();
}

// Fills in the backup list the content of folder items and the parents of items, so that the copy
// pass finds every folder made before its content. False when the list grew past its bound.
enum class Expanded { eReady, eEmpty, eInsideSource, eTooLarge };

// Works in two passes over the list control. The first appends the content of each folder item,
// the second inserts missing parents in front of their items. Only the list changes here; nothing
// is created on the disk.
Expanded ExpandBackupList(HWND list, const std::string& destination) {
  // The count is read anew in each round because the body appends items: subfolders added at the
  // end are reached later and expanded in turn, without recursion.
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    std::string text;
    int image = -1;
    GetListItem(list, i, text, image);
    if (image == ePlaceholderImage) return Expanded::eEmpty;
    // With item C:\A and destination C:\A\B the copy would land inside its own source, so the
    // backup is refused.
    if (strcasestr(destination.c_str(), text.c_str()) != nullptr) return Expanded::eInsideSource;
    if (image != eFolderImage) continue;
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile((text + "\\*.*").c_str(), &found);
    // A folder that cannot be listed stays in the list as a bare folder item.
    if (find == INVALID_HANDLE_VALUE) continue;
    bool full = false;
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      // Checked before inserting, so the entry that would pass the bound is not added and the
      // search ends through FindClose.
      full = ListView_GetItemCount(list) >= kMaxBackupItems;
      if (!full) {
        InsertItem(list, ListView_GetItemCount(list), text + "\\" + name,
                   (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? eFolderImage : eFileImage);
      }
    } while (!full && FindNextFile(find, &found));
    FindClose(find);
    if (full) return Expanded::eTooLarge;
  }
  for (int i = 0; i < ListView_GetItemCount(list) && i < kMaxBackupItems; ++i) {
    std::string text;
    int image = -1;
    GetListItem(list, i, text, image);
    std::string drive;
    std::string directory;
    std::string file;
    SplitPath(text.c_str(), drive, directory, file);
    if (directory.empty()) continue;
    // A parent found at i or later would be created too late, so it is inserted at i as well. The
    // second copy does no harm: RunBackup accepts a folder that already exists. After an insert
    // the next round meets the same item at i + 1, now behind its parent. The parents of an
    // inserted folder are not looked at here; RunBackup adds those when a path is not found.
    const int parent = FindItem(list, drive + "\\" + directory);
    if ((parent < 0 || parent >= i) && GetFileAttributes((destination + "\\" + directory).c_str()) == INVALID_FILE_ATTRIBUTES)
      InsertItem(list, i, drive + "\\" + directory, eFolderImage);
  }
  return Expanded::eReady;
}

}  // namespace

// C:\A\F gives C:\A. For an item directly in a drive's root the directory part is empty and the
// result is the root with its backslash, C:\.
std::string FolderOfPath(const std::string& path) {
  std::string drive;
  std::string directory;
  std::string file;
  SplitPath(path.c_str(), drive, directory, file);
  return drive + "\\" + directory;
}

std::string FileOfPath(const std::string& path) {
  std::string drive;
  std::string directory;
  std::string file;
  SplitPath(path.c_str(), drive, directory, file);
  return file;
}

// Compares the files on the disk, not the texts, so differing case or a path through a link can
// still match. If either path is missing the result is false.
bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(TranslatePath(a), TranslatePath(b), error) && !error;
}

const FileDialogue& OperatorDialogue() {
  // Built on the first call and kept for the life of the program, so the reference can serve as a
  // default argument. The current screen is looked up at each tell, not when the table is built.
  static const FileDialogue dialogue{
      [](int id) {
        if (CFileBrowserScreen* screen = GetBrowserState().current) screen->ShowMessage(id);
        else GetMainWindow().ShowMessageUntilKey(id, 0);
      },
      [](int id) { return CSoftkeyPrompt(id).GetAnswer(); },
      [](int id) {
        if (id != 0) GetMainWindow().ShowMessageById(id, 0, 0);
        else GetMainWindow().HideMessage();
      },
      [](int kind, int id) { const CErrorMessage box(kind, id); },
      [](DWORD milliseconds) { Sleep(milliseconds); },
  };
  return dialogue;
}

bool DeleteDirectoryTree(const char* path) {
  const std::string folder = path ? path : "";
  // A null or empty path, a drive's root and a link are refused before any disk change, with an
  // error code set for the caller.
  if (folder.empty() || !MayEmptyFolder(folder)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // An empty folder is gone after this call. Otherwise the content is removed without questions
  // and the folder is tried once more; a failure on the way leaves the tree partly deleted.
  if (RemoveDirectory(folder.c_str())) return true;
  if (!IsFolderInUse(GetLastError())) return false;
  if (RemoveEntries(folder, [] { return true; }, 0) != Emptied::eAll) return false;
  return RemoveDirectory(folder.c_str()) != FALSE;
}

std::string FreeFolderName(const std::string& folder) {
  const std::string stem = GetLanguageText(kNewFolderStem);
  std::string name = stem + "1";
  // If the folder holds numbers 1 and 2, the result ends in 3. When all 10000 are taken the last
  // name is returned although it exists, and creating it then fails with message 707.
  for (int n = 1; n <= kMaxFolderNumber; ++n) {
    name = stem + std::to_string(n);
    if (GetFileAttributes((folder + "\\" + name).c_str()) == INVALID_FILE_ATTRIBUTES) break;
  }
  return name;
}

void ProposeFolderName() {
  CInputLine& line = GetMainWindow().InputLine;
  if (HWND value = line.GetValueField().GetHwnd()) SetFocus(value);
  line.SetPromptById(kNewFolderPrompt);
  line.SetValueText(FreeFolderName(GetBrowseDirNoSlash()).c_str());
}

bool CreateFolderFromInput(const FileDialogue& talk) {
  TString value;
  GetMainWindow().InputLine.GetValue(value);
  // An empty value line reads as blanks.
  std::string name = value.GetText();
  // For a value of blanks only, the first search finds nothing and erase clears the whole string;
  // the second then gives npos + 1 = 0, which is harmless on an empty string. Blanks inside a name
  // stay.
  name.erase(0, name.find_first_not_of(' '));
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.empty() || NamesAnotherPlace(name) ||
      !CreateDirectory((GetBrowseDirNoSlash() + "\\" + name).c_str(), nullptr)) {
    talk.tell(kFolderNotCreated);
    return false;
  }
  // Posted, not sent, so the key is handled after this function has returned.
  PostMessage(nullptr, WM_KEYDOWN, KEY_F8, 0);
  return true;
}

// The result of CreateFolderFromInput can be dropped, because it has already told the operator of
// a failure.
void TypeFolderNameKey(int key, const FileDialogue& talk) {
  if (GetMainWindow().InputLine.EditValueDefault(key, kFolderNameCharacters, kFolderNameLength))
    CreateFolderFromInput(talk);
}

void DropDeletedItem(CFileBrowserScreen& screen, const std::string& deletedPath) {
  const std::string folder = FolderOfPath(deletedPath);
  HWND list = Item(screen, eFileList);
  const int index = list ? FindItem(list, FileOfPath(deletedPath)) : -1;
  // The short way keeps the list and its selection and needs the item to be in the list shown. In
  // other cases, such as a name typed with another folder, the browser moves there and reads it
  // anew.
  if (!EqualsNoCase(folder, GetBrowseDirNoSlash()) || index < 0) {
    SetBrowseDir(folder.c_str());
    screen.RefreshFromBrowseDir();
    return;
  }
  RemoveItemKeepingSelection(list, index);
  screen.SyncNameFromSelection();
}

namespace FileActions {

// Without an entered name the previous source stays. Whether the file exists is not checked here;
// a missing source shows up in Paste, when CopyFile fails.
void TakeSource(CFileBrowserScreen& screen, std::string& copySource, const FileDialogue& talk) {
  std::string path;
  if (!screen.GetEnteredPath(path, true)) return;
  copySource = path;
  talk.tell(kSourceTaken);
}

void Paste(CFileBrowserScreen& screen, const std::string& copySource, const FileDialogue& talk) {
  if (copySource.empty()) {
    talk.tell(kNoCopySource);
    return;
  }
  // A folder's name is taken as typed, before the file type is added to it.
  std::string target;
  // Naming an existing folder only opens it and copies nothing, so the operator can walk to the
  // destination with the same key.
  if (screen.GetEnteredPath(target, false) && IsFolder(target)) {
    SetBrowseDir(target.c_str());
    screen.RefreshFromBrowseDir();
    return;
  }
  if (!screen.GetEnteredPath(target, true)) {
    target += FileOfPath(copySource);
    talk.tell(kCopiedUnderOwnName);
  }
  const DWORD attributes = GetFileAttributes(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Comes before the question, so the operator is not asked to overwrite the source with itself.
    if (IsSameFile(copySource, target)) {
      talk.tell(kFileNotCopied);
      return;
    }
    const bool overwrite = talk.ask(kAskOverwriteCopy);
    Focus(screen, eFileList);
    if (!overwrite) return;
  }
  const std::string folder = FolderOfPath(target);
  if (!IsFolder(folder)) {
    talk.tell(kCopyFolderMissing);
    return;
  }
  std::string base;
  std::string extension;
  // A target still without extension takes that of the source. This changes the path after the
  // first same-file test, which is why IsSameFile is asked again before CopyFile.
  if (!SplitExtension(target.c_str(), base, extension) && SplitExtension(copySource.c_str(), base, extension))
    target += extension;
  // Concerns the destination only; a source on drive C may still be copied elsewhere.
  if (IsEditionWithDriveCGuarded() && IsOnDriveC(folder)) {
    talk.error(CErrorMessage::eErrorAndEscape, kDriveRefused);
    return;
  }
  // Copying a file onto itself would only end in an empty or lost file.
  if (IsSameFile(copySource, target) || !CopyFile(copySource.c_str(), target.c_str(), FALSE)) {
    talk.tell(kFileNotCopied);
    return;
  }
  ShowItemIn(screen, target);
}

void DeleteFolder(CFileBrowserScreen& screen, const FileDialogue& talk) {
  std::string name;
  int image = -1;
  if (!SelectedItem(screen, eFileList, name, image)) return;
  // The image, not the name, tells what kind of item is selected. These refusals come before the
  // question, so the operator confirms only a folder that may be tried.
  if (image == eParentImage) return talk.tell(kParentNotDeleted);
  if (image != eFolderImage) return talk.tell(kNotAFolder);
  if (IsSystemFolderName(name)) return talk.tell(kSystemItem);
  const bool agreed = talk.ask(kAskDeleteFolder);
  Focus(screen, eFileList);
  if (!agreed) return;

  const std::string path = GetBrowseDirNoSlash() + "\\" + name;
  // Ends the action for an empty folder; the question about subfolders comes up only if the
  // content has to be removed.
  if (RemoveDirectory(path.c_str())) return DropDeletedItem(screen, path);
  if (!IsFolderInUse(GetLastError()) || !MayEmptyFolder(path)) return talk.tell(kFolderNotDeleted);
  bool asked = false;
  bool agreedToTrees = false;
  // RemoveEntries calls this for each subfolder with content, at each depth. The first answer is
  // kept, so the operator is asked once at most, and not at all if the folder holds just files and
  // empty subfolders.
  const auto beforeTree = [&] {
    if (!asked) {
      asked = true;
      agreedToTrees = talk.ask(kAskDeleteSubfolders);
      Focus(screen, eFileList);
    }
    return agreedToTrees;
  };
  const Emptied emptied = RemoveEntries(path, beforeTree, 0);
  // The operator declined, so no message follows; files removed before the question stay removed.
  if (emptied == Emptied::eStopped) return;
  if (emptied == Emptied::eSomeLeft) return talk.tell(kFolderNotEmptied);
  if (!RemoveDirectory(path.c_str())) return talk.tell(kFolderNotDeleted);
  DropDeletedItem(screen, path);
}

void DeleteFile(CFileBrowserScreen& screen, const FileDialogue& talk) {
  std::string path;
  if (!screen.GetEnteredPath(path, true)) return talk.tell(kNoFileName);
  // The tree can lie over the file list, so it is hidden before the question.
  HideTree(screen);
  if (!talk.ask(kAskDeleteFile)) return;
  talk.show(kDeleting);
  const DWORD attributes = GetFileAttributes(path.c_str());
  // A file that cannot be found gets the same message as one marked system or hidden. The standing
  // message is hidden first in each failure branch, since tell brings up its own.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN))) {
    talk.show(0);
    return talk.tell(kSystemItem);
  }
  // The :: is needed: inside this namespace the plain name would find the function being defined.
  if (!::DeleteFile(path.c_str())) {
    talk.show(0);
    return talk.tell(kFileNotDeleted);
  }
  DropDeletedItem(screen, path);
  talk.show(0);
  Focus(screen, eFileList);
}

namespace {

// The folder flag chooses the image the selection must have, the message if it has not, and
// whether the new name gets the selected type's extension, which a folder does not.
void Rename(CFileBrowserScreen& screen, bool folder, const FileDialogue& talk) {
  std::string name;
  int image = -1;
  if (!SelectedItem(screen, eFileList, name, image) || image != (folder ? eFolderImage : eFileImage))
    return talk.tell(folder ? kRenameNeedsFolder : kRenameNeedsFile);
  const std::string oldPath = GetBrowseDirNoSlash() + "\\" + name;
  std::string newPath;
  if (!screen.GetEnteredPath(newPath, !folder)) return talk.tell(kNoNewName);
  // The raw field is checked because GetEnteredPath accepts a name with a drive; a rename must
  // keep the item in the browse folder.
  if (NamesAnotherPlace(NameField(screen)) || !MoveFile(oldPath.c_str(), newPath.c_str()))
    return talk.tell(kNotRenamed);
  ShowItemIn(screen, newPath);
  Focus(screen, eNameField);
  // The range 0 to -1 selects the whole text, so the next typed character replaces the name.
  SendMessage(Item(screen, eNameField), EM_SETSEL, 0, -1);
}

}  // namespace

void RenameFolder(CFileBrowserScreen& screen, const FileDialogue& talk) { Rename(screen, true, talk); }
void RenameFile(CFileBrowserScreen& screen, const FileDialogue& talk) { Rename(screen, false, talk); }

// The placeholder's image marks the list as empty; adding, removing and running recognise it by
// that image, not by its text.
void ResetBackupList(CFileBrowserScreen& screen) {
  HWND list = Item(screen, eBackupList);
  if (!list) return;
  ListView_DeleteAllItems(list);
  InsertItem(list, 0, GetLanguageText(kBackupPlaceholder), ePlaceholderImage);
}

void BackupNextControl(CFileBrowserScreen& screen) {
  if (!screen.GetDialog()) return;
  CMainWindow& main = GetMainWindow();
  const int focused = FocusedControl(screen);
  // When no control of the dialog has the focus, the cycle continues from the control this
  // function or another user of the browser state noted last.
  const int from = focused ? focused : GetBrowserState().lastFocused;
  int to = eFileList;
  if (from == eFileList) {
    to = eBackupList;
    // F5 is enabled while the backup list has the focus, and F4, F6 and F7 are off. Going on to
    // the tree reverses this, so the step from there to the file list needs no softkey change.
    main.EnableSoftkeys(kSoftkeyF5);
    main.DisableSoftkeys(kSoftkeyF4 | kSoftkeyF6 | kSoftkeyF7);
  } else if (from == eBackupList) {
    to = eFolderTree;
    // Shown before the focus moves, since a hidden window is no use as the focused one.
    ShowWindow(Item(screen, eFolderTree), SW_SHOW);
    main.EnableSoftkeys(kSoftkeyF4 | kSoftkeyF6 | kSoftkeyF7);
    main.DisableSoftkeys(kSoftkeyF5);
  } else if (from == eFolderTree || from == eLookInField) {
    ApplyChangedTree(screen);
  }
  Focus(screen, to);
  GetBrowserState().lastFocused = to;
}

void RemoveFromBackupList(CFileBrowserScreen& screen) {
  HWND list = Item(screen, eBackupList);
  std::string text;
  int image = -1;
  const int index = list ? GetSelectedItem(list) : -1;
  if (!list || !GetListItem(list, index, text, image) || image == ePlaceholderImage) return;
  RemoveItemKeepingSelection(list, index);
  // Keeps the rule that the list holds either real items or the one placeholder.
  if (ListView_GetItemCount(list) == 0) ResetBackupList(screen);
}

void AddToBackupList(CFileBrowserScreen& screen, const FileDialogue& talk) {
  HWND list = Item(screen, eBackupList);
  std::string name;
  int image = -1;
  if (!list || !SelectedItem(screen, eFileList, name, image) || image == eParentImage) return;
  if (image != eFileImage && image != eFolderImage) return;
  const std::string path = GetBrowseDirNoSlash() + "\\" + name;
  // The same path is not queued twice; a repeated key press leaves the list and the message line
  // alone.
  if (FindItem(list, path) >= 0) return;
  std::string first;
  int firstImage = -1;
  // The placeholder goes before the first real item is appended; if it stayed, ExpandBackupList
  // would report the list as empty.
  if (ListView_GetItemCount(list) == 1 && GetListItem(list, 0, first, firstImage) && firstImage == ePlaceholderImage)
    ListView_DeleteItem(list, 0);
  InsertItem(list, ListView_GetItemCount(list), path, image);
  talk.tell(kAddedToBackup);
}

void RunBackup(CFileBrowserScreen& screen, const FileDialogue& talk) {
  HWND list = Item(screen, eBackupList);
  if (!list) return;
  talk.show(kBackingUp);
  talk.pause(500);
  ApplyChangedTree(screen);
  const std::string destination = GetBrowseDirNoSlash();

  switch (ExpandBackupList(list, destination)) {
    case Expanded::eEmpty:
      return;
    case Expanded::eInsideSource:
      talk.show(kDestinationInSource);
      talk.pause(500);
      return;
    case Expanded::eTooLarge:
      talk.show(kBackupFolderFailed);
      talk.pause(1000);
      return;
    case Expanded::eReady:
      break;
  }

  // Each round works on item 0 and removes it on success, so after an early return the list still
  // holds what has not been copied.
  for (int step = 0; ListView_GetItemCount(list) > 0; ++step) {
    if (step >= kMaxBackupSteps) return;
    std::string source;
    int image = -1;
    GetListItem(list, 0, source, image);
    std::string drive;
    std::string directory;
    std::string file;
    SplitPath(source.c_str(), drive, directory, file);
    // The drive is dropped and the folders are kept: C:\A\F backed up to D:\S becomes D:\S\A\F,
    // and C:\F becomes D:\S\F.
    const std::string target = destination + (directory.empty() ? "" : "\\" + directory) + "\\" + file;
    const bool folder = image == eFolderImage;
    const bool done = folder ? CreateDirectory(target.c_str(), nullptr) != FALSE
                             : CopyFile(source.c_str(), target.c_str(), FALSE) != FALSE;
    // Read straight after the failed call, before another call can replace the error code.
    const DWORD error = done ? ERROR_SUCCESS : GetLastError();
    if (done || (folder && error == ERROR_ALREADY_EXISTS)) {
      ListView_DeleteItem(list, 0);
    } else if (error == ERROR_PATH_NOT_FOUND && !directory.empty()) {
      // The missing parent goes in front and is created in the next round, then the item has its
      // turn again. If the parent's own parent is missing too, this repeats one level up until the
      // directory part is empty.
      InsertItem(list, 0, drive + "\\" + directory, eFolderImage);
    } else if (error == ERROR_DISK_FULL) {
      // The item stays at the front and is tried again after the change of disk. Folders the fresh
      // disk lacks are then put back in the list by the branch above.
      if (!talk.ask(kAskFreshDisk)) return;
      talk.show(0);
      Focus(screen, eBackupList);
      talk.show(kBackingUp);
    } else {
      talk.show(folder ? kBackupFolderFailed : kBackupFileFailed);
      talk.pause(1000);
      return;
    }
  }
  talk.show(kBackupDone);
  talk.pause(1000);
  // Reached only with an empty list, so the placeholder returns; the refresh lets the file list
  // show the copies just made in the browse folder.
  ResetBackupList(screen);
  screen.RefreshFromBrowseDir();
}

}  // namespace FileActions
