#pragma once
// The embedded file browser: dialog 202 with its Look In field, drop-down folder tree, file list,
// name field and type list, the pictures of its lists, and the state the browser screens share.

#include <string>

#include "platform/CommonControls.h"
#include "platform/Dialog.h"

class CFileBrowserScreen;

constexpr WORD kFileBrowserDialog = 202;

// Controls of the dialog.
enum BrowserControl : int {
  eNameField = 1000,
  eLookInField = 1002,
  eModeCaption = 1003,
  eTypeList = 1004,
  eFileList = 1005,
  eNameLabel = 1006,
  eTypeLabel = 1007,
  eFolderTree = 1011,
  eBackupList = 1013,
};

// Image indexes of the lists; read back as the kind of an item.
enum BrowserImage : int {
  eFileImage = 1,
  eFolderPathImage = 2,
  eFolderImage = 3,
  eDriveImage = 4,
  eParentImage = 5,
  eSerialImage = 6,
  ePlaceholderImage = 7,
};

// One instance each, shared by every browser screen.
struct BrowserState {
  CFileBrowserScreen* current = nullptr;  // the last screen that showed its dialog
  int lastFocused = eFileList;
  std::string pseudoDrive = "COM2-RS232";  // the serial pseudo drive's name
  // The type list's row the operator chose last; the next dialog starts on it.
  std::string chosenType;
};
BrowserState& GetBrowserState();

// Makes template 202 known; repeated calls change nothing.
void RegisterFileBrowserDialog();
INT_PTR FileBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The eight pictures of the browser's lists, built once.
HIMAGELIST GetBrowserImages();

// Lists the folder ("." left out, ".." and folders and files with their pictures; files only of a
// listed type while the program I/O menu's type filter is on) and selects the first item. The number
// of items, -1 when one could not be inserted.
int FillFileList(HWND list, const char* folder);
// The drives as roots (the serial pseudo drive after them with withSerial), then the folders of
// folder below its drive, the deepest selected. False without a drive part or without drives.
bool FillDriveTree(HWND tree, const char* folder, bool withSerial);
// The Look In field's one item with the picture of a drive, the pseudo drive or a folder path.
void SetLookInItem(HWND list, const char* text);

// The text and picture of a list item; false when there is no such item.
bool GetListItem(HWND list, int index, std::string& text, int& image);
// The text of a tree item, and its level parameter when asked; empty when there is no such item.
std::string GetTreeItemText(HWND tree, HTREEITEM item, LPARAM* level = nullptr);
// The selected item of a list, -1 without one.
int GetSelectedItem(HWND list);
