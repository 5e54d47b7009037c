#pragma once
// File management in the embedded browser: copy, delete, rename, backup and new folders. The actions
// work on the browser screen whose keys call them; what they tell and ask the operator goes through a
// FileDialogue, the operator's own unless a caller hands in another.

#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CFileBrowserScreen;

struct FileDialogue {
  // A message until a key, the focus given back to the browser.
  std::function<void(int)> tell;
  // A soft-key prompt; true after F1.
  std::function<bool(int)> ask;
  // A message shown without waiting; 0 hides it.
  std::function<void(int)> show;
  // A numbered message box of that kind.
  std::function<void(int, int)> error;
  std::function<void(DWORD)> pause;
};
// Messages on the main window, prompts on the softkeys, real pauses.
const FileDialogue& OperatorDialogue();

// The folder part (drive, "\", folders) and the file part of a path.
std::string FolderOfPath(const std::string& path);
std::string FileOfPath(const std::string& path);
// Both paths name one existing file (or folder), whatever their spelling.
bool IsSameFile(const std::string& a, const std::string& b);

// Removes the folder with everything in it. Files marked system or hidden stay (false); a symbolic
// link is removed as a link and never followed; a drive's root and a path outside the drives are
// never touched. False when anything stayed or failed.
bool DeleteDirectoryTree(const char* path);

// The first name of text 1063 followed by 1, 2, ... that the folder does not hold yet.
std::string FreeFolderName(const std::string& folder);
// Enter of the new-folder screens: the input line offers that name for the browse folder.
void ProposeFolderName();
// Creates the folder named on the input line in the browse folder and posts F8 (back to the open or
// save screen); message 707 when it cannot, also for a name that would reach another folder.
bool CreateFolderFromInput(const FileDialogue& talk = OperatorDialogue());
// A key of the new-folder screens other than 328: entry of the name, the folder made when it ends.
void TypeFolderNameKey(int key, const FileDialogue& talk = OperatorDialogue());

// After a deletion: the item leaves the file list when it lay in the browse folder, else the browser
// moves to its folder.
void DropDeletedItem(CFileBrowserScreen& screen, const std::string& deletedPath);

namespace FileActions {

// ProgIo_Copy F6: the entered name becomes the copy source (message 700).
void TakeSource(CFileBrowserScreen& screen, std::string& copySource, const FileDialogue& talk = OperatorDialogue());
// ProgIo_Copy F7: copies the source to the entered name; never onto the source itself.
void Paste(CFileBrowserScreen& screen, const std::string& copySource, const FileDialogue& talk = OperatorDialogue());

// ProgIo_Delete F6: the selected folder with all its content.
void DeleteFolder(CFileBrowserScreen& screen, const FileDialogue& talk = OperatorDialogue());
// ProgIo_Delete F7: the file named in the name field.
void DeleteFile(CFileBrowserScreen& screen, const FileDialogue& talk = OperatorDialogue());

// ProgIo_Rename F6 and F7: the selected folder or file gets the entered name.
void RenameFolder(CFileBrowserScreen& screen, const FileDialogue& talk = OperatorDialogue());
void RenameFile(CFileBrowserScreen& screen, const FileDialogue& talk = OperatorDialogue());

// ProgIo_Backup: F1 (its own focus cycle), F5, F6 and F7.
void BackupNextControl(CFileBrowserScreen& screen);
void RemoveFromBackupList(CFileBrowserScreen& screen);
void AddToBackupList(CFileBrowserScreen& screen, const FileDialogue& talk = OperatorDialogue());
void RunBackup(CFileBrowserScreen& screen, const FileDialogue& talk = OperatorDialogue());
// The backup list's one placeholder item (Enter of the backup screen).
void ResetBackupList(CFileBrowserScreen& screen);

}  // namespace FileActions
