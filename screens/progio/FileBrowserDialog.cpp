/*
 * Builds the browser dialog in code, fills its lists and tree from the disk, and passes its
 * notifications on to the screen that owns it. WM_INITDIALOG attaches one shared image list and
 * then fills the controls from the browse folder; later refills come from the screen through the
 * same fill functions. An item's picture index doubles as its kind, which the screen reads back to
 * decide what opening the item does. BrowserState carries the current screen, the last focused
 * control, the serial drive's name and the chosen type from one dialog to the next.
 */
#include "screens/progio/FileBrowserDialog.h"

#include <array>
#include <vector>

#include "framework/ResourceText.h"
#include "platform/ComboBox.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/TextFile.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/FileBrowserScreen.h"
#include "screens/progio/FileTypeTable.h"
#include "screens/progio/ProgIoScreens.h"
#include "settings/CConfig.h"

namespace {

// No folder of the machine holds more; the listing ends there whatever the disk says.
constexpr int kMaxListed = 20000;
// Limits how many folder levels FillDriveTree adds below the drive. The climb in TakeTreeSelection
// has its own limit of 64, which must not be smaller, or deep paths would lose their drive.
constexpr int kMaxTreeLevels = 64;
constexpr int kPictureSize = 16;
// The position in kPictures is the image index, so the order must match BrowserImage.
constexpr int kPictureCount = 8;

// Pictures 16 x 16, one character a pixel; '.' leaves the list's background.
using Picture = std::array<const char*, kPictureSize>;
// clang-format off
constexpr std::array<Picture, kPictureCount> kPictures = {{
    {"................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...",   // 0: page
     "...kwwwwwwkkkk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..",
     "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..",
     "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kkkkkkkkkkk..", "................"},
    {"................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...",   // 1: file
     "...kwbbbbwkkkk..", "...kwwwwwwwwwk..", "...kwbbbbbbbwk..", "...kwwwwwwwwwk..",
     "...kwbbbbbbbwk..", "...kwwwwwwwwwk..", "...kwbbbbbbbwk..", "...kwwwwwwwwwk..",
     "...kwbbbbbwwwk..", "...kwwwwwwwwwk..", "...kkkkkkkkkkk..", "................"},
    {"................", "................", ".kkkkk..........", "kyyyyyk.........",   // 2: open folder
     "kyyyyyykkkkkkk..", "kyyyyyyyyyyyyk..", "kyykkkkkkkkkkkkk", "kyykoooooooooook",
     "kykoooooooooook.", "kykooooooooook..", "kkoooooooooook..", "kkooooooooook...",
     "kkkkkkkkkkkkk...", "................", "................", "................"},
    {"................", "................", ".kkkkk..........", "kyyyyyk.........",   // 3: folder
     "kkkkkkkkkkkkkk..", "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..",
     "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..",
     "kooooooooooooo..", "kkkkkkkkkkkkkk..", "................", "................"},
    {"................", "................", "................", "................",   // 4: drive
     "................", "..kkkkkkkkkkkk..", ".kwwwwwwwwwwwdk.", "kwggggggggggggdk",
     "kgggggggggggggdk", "kgggggggggggGGdk", "kgggggggggggGGdk", "kgggggggggggggdk",
     "kddddddddddddddk", ".kkkkkkkkkkkkkk.", "................", "................"},
    {"................", "................", ".kkkkk..........", "kyyyyyk.........",   // 5: parent
     "kkkkkkkkkkkkkk..", "kyyyyyykyyyyyk..", "kyyyyykkkyyyyk..", "kyyyykkkkkyyyk..",
     "kyyykkkkkkkyyk..", "kyyyyyykyyyyyk..", "kyyyyyykyyyyyk..", "kyykkkkkyyyyyk..",
     "kooooooooooooo..", "kkkkkkkkkkkkkk..", "................", "................"},
    {"................", "................", "..kkkkkkkkkkkk..", ".kddddddddddddk.",   // 6: serial port
     ".kdwdwdwdwdwddk.", "..kdddddddddk...", "..kdwdwdwdwddk..", "...kkkkkkkkkk...",
     ".......kk.......", ".......kk.......", ".......kk.......", "......kkkk......",
     "......kGGk......", "......kkkk......", "................", "................"},
    {"................", "................", "................", "..r.r.r.r.r.r...",   // 7: placeholder
     "................", "..r.........r...", "................", "..r...rrr...r...",
     "................", "..r.........r...", "................", "..r.r.r.r.r.r...",
     "................", "................", "................", "................"},
}};
// clang-format on

// Blue, green, red of a picture character; false for the transparent one.
bool PixelColour(char c, std::array<BYTE, 3>& bgr) {
  // Black is all zeros, the same as an untouched pixel, so the return value and not the colour
  // tells a drawn pixel from a transparent one.
  switch (c) {
    case 'k': bgr = {0, 0, 0}; return true;
    case 'w': bgr = {255, 255, 255}; return true;
    case 'b': bgr = {160, 64, 32}; return true;
    case 'y': bgr = {64, 208, 248}; return true;
    case 'o': bgr = {32, 152, 200}; return true;
    case 'g': bgr = {192, 192, 192}; return true;
    case 'd': bgr = {112, 112, 112}; return true;
    case 'G': bgr = {32, 200, 32}; return true;
    case 'r': bgr = {32, 32, 200}; return true;
    default: return false;
  }
}

// Paints the pictures side by side into one strip with a matching mask and lets the image list cut
// the strip into entries. The result is null if the list cannot be created, and a list without
// pictures if a bitmap cannot.
HIMAGELIST BuildImages() {
  int size = GetSystemMetrics(SM_CXSMICON);
  // A failed query gives 0; that and sizes beyond 64 fall back to the pictures' own 16.
  if (size <= 0 || size > 64) size = kPictureSize;
  const int width = size * kPictureCount;
  std::vector<BYTE> image(static_cast<std::size_t>(width) * size * 4, 0);
  // White in the mask means transparent, so all pixels start out transparent and drawn ones are
  // cut out below.
  std::vector<BYTE> mask(image.size(), 255);
  for (int p = 0; p < kPictureCount; ++p) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Scales by nearest pixel: at size 20, row 19 reads picture row 19 * 16 / 20 = 15, so the
        // index stays within the picture.
        const char c = kPictures[static_cast<std::size_t>(p)][static_cast<std::size_t>(y * kPictureSize / size)]
                                [x * kPictureSize / size];
        std::array<BYTE, 3> bgr{};
        if (!PixelColour(c, bgr)) continue;
        // Byte offset in the strip, four bytes a pixel: at size 16 the strip is 128 wide, and
        // picture 3, row 2, column 5 starts at (2 * 128 + 3 * 16 + 5) * 4 = 1236.
        const std::size_t at = (static_cast<std::size_t>(y) * width + p * size + x) * 4;
        image[at] = bgr[0];
        image[at + 1] = bgr[1];
        image[at + 2] = bgr[2];
        mask[at] = mask[at + 1] = mask[at + 2] = 0;
      }
    }
  }
  HIMAGELIST list = ImageList_Create(size, size, ILC_MASK | ILC_COLOR32, kPictureCount, 0);
  HBITMAP pictures = CreateBitmap(width, size, 1, 32, image.data());
  HBITMAP masks = CreateBitmap(width, size, 1, 32, mask.data());
  if (list && pictures && masks) ImageList_Add(list, pictures, masks);
  // The image list keeps its own copy of the pixels, so both bitmaps are released here, whether or
  // not they were added.
  if (pictures) DeleteObject(pictures);
  if (masks) DeleteObject(masks);
  return list;
}

// Adds the item behind its siblings, so the order of the calls is the order on screen. The level
// goes into lParam, where GetTreeItemText finds it again: 1 for a root, one more for each folder
// below.
HTREEITEM AppendTreeItem(HWND tree, HTREEITEM parent, const std::string& text, int image, int selectedImage,
                         LPARAM level) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  // The structure wants a writable pointer, but inserting only reads and copies the text.
  insert.item.pszText = const_cast<LPSTR>(text.c_str());
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.lParam = level;
  return TreeView_InsertItem(tree, &insert);
}

// The screen the dialog belongs to, when it is the current browser screen.
CFileBrowserScreen* OwnerOf(HWND dialog) {
  // ShowBrowser stores the dialog handle after creation returns, so notifications raised while
  // WM_INITDIALOG fills the controls find no owner here and are dropped.
  CFileBrowserScreen* screen = GetBrowserState().current;
  return screen && screen->GetDialog() == dialog ? screen : nullptr;
}

bool IsRecordedControl(UINT_PTR id) {
  // The backup list is left out, so losing the focus there does not change lastFocused.
  return id == eNameField || id == eLookInField || id == eTypeList || id == eFileList || id == eFolderTree;
}

bool IsReadableFile(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return TextFile::Open(path, "rb") != nullptr;
}

// Keeps the name field in step with the selection, and turns a double-click into opening the file
// or entering the folder.
void OnFileListNotify(HWND dialog, const NMHDR& header) {
  CFileBrowserScreen* screen = OwnerOf(dialog);
  if (!screen) return;
  if (header.code == LVN_ITEMCHANGED) {
    screen->SyncNameFromSelection();
  } else if (header.code == NM_DBLCLK) {
    std::string path;
    // The result can be ignored: with an empty name field the path is the folder plus a backslash,
    // which IsReadableFile refuses, so a double-click on a folder or ".." goes on to OpenListItem.
    screen->GetEnteredPath(path, true);
    if (IsReadableFile(path)) {
      // The Escape key is posted, so it is handled after this notification has returned to the
      // list.
      if (ProgIo_Open.OpenSelected() == 0) PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      screen->OpenListItem();
    }
  }
}

// Only the characters go: a key's down and up still reach the screen, whose repeated moves end on
// the key-up.
void DropPendingCharacters(HWND window) {
  MSG msg{};
  // Equal lower and upper limits in PeekMessage take out just this one message and leave the rest
  // of the queue in order.
  for (UINT message : {WM_CHAR, WM_DEADCHAR, WM_SYSCHAR, WM_SYSDEADCHAR}) {
    // Bounded by what is queued now: each pass removes one message.
    for (int n = 0; n < 1000 && PeekMessage(&msg, window, message, message, PM_REMOVE); ++n) {
    }
  }
}

DialogItemTemplate Item(const char* className, const char* text, int id, DWORD style, short x, short y, short cx,
                        short cy, DWORD exStyle = 0) {
  DialogItemTemplate item;
  item.className = className;
  item.text = text;
  item.id = id;
  item.style = style;
  item.exStyle = exStyle;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

}  // namespace

BrowserState& GetBrowserState() {
  // Created on first use, which spares callers any order of initialisation.
  static BrowserState state;
  return state;
}

HIMAGELIST GetBrowserImages() {
  // Shared by the dialogs for the life of the program; this works because the list views are
  // created with LVS_SHAREIMAGELISTS.
  static const HIMAGELIST images = BuildImages();
  return images;
}

namespace {

DialogTemplate BuildBrowserTemplate() {
  constexpr DWORD kShown = WS_VISIBLE;
  // LVS_SHAREIMAGELISTS stops a list view from destroying its image list when it is destroyed;
  // without it, closing one dialog would leave the next with a dead handle. LVS_SHOWSELALWAYS
  // keeps the selection visible while another control has the focus.
  constexpr DWORD kList = LVS_LIST | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS;
  DialogTemplate dialog;
  // Owned by the file dialog host, at its origin; the main window re-anchors it when it moves.
  dialog.style = WS_POPUP | DS_SETFONT;
  dialog.cx = 317;
  dialog.cy = 165;
  dialog.fontFace = "Arial";
  dialog.pointSize = 9;
  // The order here is the order of creation and of tabbing. The tree has no kShown and stays
  // hidden until DropDownTree; it covers rows 15 to 99 and so overlaps the file list, which starts
  // at 20. The backup list takes the same area as the name and type fields.
  dialog.items = {
      Item("STATIC", "OPEN", eModeCaption, kShown | SS_CENTER, 7, 4, 38, 12,
           WS_EX_STATICEDGE),
      Item("STATIC", "Look In:", -1, kShown | SS_RIGHT, 59, 4, 35, 11),
      Item(WC_LISTVIEWA, "", eLookInField, kShown | WS_BORDER | WS_TABSTOP | kList | LVS_NOSCROLL, 102, 4, 210, 11),
      Item(WC_TREEVIEWA, "", eFolderTree,
           WS_BORDER | WS_TABSTOP | TVS_HASLINES | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS, 102, 15, 133, 84),
      Item(WC_LISTVIEWA, "", eFileList, kShown | WS_BORDER | WS_TABSTOP | kList | LVS_SORTASCENDING, 7, 20, 305, 95),
      Item("STATIC", "File Name:", eNameLabel, kShown, 7, 123, 49, 9),
      Item("EDIT", "", eNameField, kShown | WS_BORDER | WS_TABSTOP, 58, 121, 182, 12),
      Item("STATIC", "Open As:", eTypeLabel, kShown, 7, 140, 49, 9),
      Item(WC_COMBOBOX, "", eTypeList, kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 58, 138, 103, 47),
      Item(WC_LISTVIEWA, "", eBackupList, kShown | WS_BORDER | WS_TABSTOP | kList, 7, 121, 305, 41),
  };
  return dialog;
}

}  // namespace

void RegisterFileBrowserDialog() {
  // The static makes registration happen once. Its result is not used; ShowBrowser checks the
  // handle of the created dialog instead.
  static const bool registered = RegisterDialogTemplate(nullptr, kFileBrowserDialog, BuildBrowserTemplate()) != FALSE;
  (void)registered;
}

bool GetListItem(HWND list, int index, std::string& text, int& image) {
  char buffer[MAX_PATH] = {};
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = buffer;
  item.cchTextMax = MAX_PATH;
  // Accepts the -1 that GetSelectedItem returns without a selection. On failure text and image
  // keep the caller's values, which is why callers preset image to -1.
  if (index < 0 || !ListView_GetItem(list, &item)) return false;
  text = buffer;
  image = item.iImage;
  return true;
}

std::string GetTreeItemText(HWND tree, HTREEITEM handle, LPARAM* level) {
  char buffer[MAX_PATH] = {};
  TVITEMA item{};
  item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_HANDLE;
  item.hItem = handle;
  item.pszText = buffer;
  item.cchTextMax = MAX_PATH;
  const bool found = TreeView_GetItem(tree, &item) != FALSE;
  // Level 0 for a missing item ends the climb in TakeTreeSelection, which goes on while the level
  // is above 1.
  if (level) *level = found ? item.lParam : 0;
  return found ? buffer : "";
}

int GetSelectedItem(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

void SetLookInItem(HWND list, const char* text) {
  const std::string name = text ? text : "";
  // The field holds a single item, and its readers ask for index 0, so the old one has to go
  // first.
  ListView_DeleteAllItems(list);
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.pszText = const_cast<LPSTR>(name.c_str());
  // "C:" has two characters and gets the drive picture; a longer text is the serial drive if it
  // equals the current name, otherwise a folder path. IsSerialLookIn later relies on this picture.
  item.iImage = name.size() <= 2 ? eDriveImage : name == GetBrowserState().pseudoDrive ? eSerialImage : eFolderPathImage;
  ListView_InsertItem(list, &item);
}

int FillFileList(HWND list, const char* folder) {
  ListView_DeleteAllItems(list);
  const bool filtered = ProgIo.IsTypeFilterOn();
  const FileTypeTable table = filtered ? FileTypeTable::Load() : FileTypeTable();
  // The backslash matters for a bare drive: "C:\*.*" lists the root, while "C:*.*" would list the
  // drive's current directory.
  const std::string pattern = std::string(folder ? folder : "") + "\\*.*";
  WIN32_FIND_DATA found{};
  HANDLE find = FindFirstFile(pattern.c_str(), &found);
  int inserted = 0;
  if (find != INVALID_HANDLE_VALUE) {
    int seen = 0;
    do {
      const std::string name = found.cFileName;
      // In a do-while loop, continue jumps to the condition, so skipped entries still count in
      // seen and the search still advances.
      if (name == ".") continue;
      int image = eFileImage;
      if (name == "..") {
        image = eParentImage;
      } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        image = eFolderImage;
      } else if ((filtered && !table.Lists(name.c_str())) || IsControlTempFile(folder, name.c_str())) {
        continue;
      }
      LVITEMA item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      // The list sorts itself, so this index is a request and not the item's final row.
      item.iItem = inserted;
      item.pszText = const_cast<LPSTR>(name.c_str());
      item.iImage = image;
      if (ListView_InsertItem(list, &item) < 0) {
        // Replaces the count, so the caller sees the failure even though earlier items remain in
        // the list; the break still reaches FindClose.
        inserted = -1;
        break;
      }
      ++inserted;
    } while (++seen < kMaxListed && FindNextFile(find, &found));
    FindClose(find);
  }
  // Sent and not posted, so the list has handled the key before the function returns and callers
  // can go straight on to SyncNameFromSelection.
  SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
  return inserted;
}

// Adds to whatever the tree holds, so a refill has to empty it first, as RebuildTree does.
bool FillDriveTree(HWND tree, const char* folder, bool withSerial) {
  const std::string path = folder ? folder : "";
  // From index 2 the search passes the leading "\\" of a server path: "C:\A\B" gives the drive
  // "C:", "\\server\share" gives "\\server".
  const std::size_t driveEnd = path.size() > 2 ? path.find('\\', 2) : std::string::npos;
  const std::string drive = path.substr(0, driveEnd);
  if (drive.empty()) return false;
  // A drive entry is four bytes, "A:\" and its null, so 26 letters need 104 bytes and the closing
  // null one more.
  char drives[27 * 4 + 1] = {};
  const DWORD length = GetLogicalDriveStrings(sizeof drives - 1, drives);
  // A length beyond the buffer is the size that would have been needed, not text that was written.
  if (length == 0 || length >= sizeof drives) return false;
  HTREEITEM driveItem = nullptr;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    bool present = false;
    // Steps over each entry and its null until the empty entry that closes the list; clearing bit
    // 0x20 compares letters as capitals.
    for (const char* entry = drives; *entry && entry < drives + length; entry += std::char_traits<char>::length(entry) + 1)
      if ((*entry & ~0x20) == letter) present = true;
    if (!present) continue;
    const std::string text = std::string(1, letter) + ":";
    HTREEITEM item = AppendTreeItem(tree, TVI_ROOT, text, eDriveImage, eDriveImage, 1);
    if (EqualsNoCase(text, drive)) driveItem = item;
  }
  if (withSerial) {
    // Port 2 gives "COM2-RS232". The name is stored before the item is added, because
    // SetLookInItem and ApplyLookIn recognise the serial drive by comparing with it.
    GetBrowserState().pseudoDrive = "COM" + std::to_string(GetConfig().RS232COMPort) + "-RS232";
    AppendTreeItem(tree, TVI_ROOT, GetBrowserState().pseudoDrive, eSerialImage, eSerialImage, 1);
  }
  // A server, or a drive letter that is not present, matches no entry above and becomes a root of
  // its own.
  if (!driveItem) driveItem = AppendTreeItem(tree, TVI_ROOT, drive, eFolderImage, eFolderPathImage, 1);
  HTREEITEM deepest = driveItem;
  std::size_t start = drive.size();
  // With "C:\A\B", "A" is added at level 2 and "B" below it at level 3; start then equals the
  // length and the loop ends.
  for (int level = 2; start < path.size() && level < kMaxTreeLevels + 2; ++level) {
    while (start < path.size() && path[start] == '\\') ++start;
    if (start >= path.size()) break;
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    TreeView_Expand(tree, deepest, TVE_EXPAND);
    deepest = AppendTreeItem(tree, deepest, path.substr(start, end - start), eFolderImage, eFolderPathImage, level);
    start = end;
  }
  TreeView_Expand(tree, deepest, TVE_EXPAND);
  // This raises TVN_SELCHANGED, which reaches the owner like a move by the operator; RebuildTree
  // clears treeChanged afterwards for that reason.
  TreeView_SelectItem(tree, deepest);
  // Opens any parents that are still closed and scrolls to the item.
  TreeView_EnsureVisible(tree, deepest);
  return true;
}

INT_PTR FileBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The images are attached before the fills, and the type list is filled before its row is
      // chosen.
      HIMAGELIST images = GetBrowserImages();
      for (int id : {eLookInField, eFileList, eBackupList}) ListView_SetImageList(GetDlgItem(dialog, id), images, LVSIL_SMALL);
      TreeView_SetImageList(GetDlgItem(dialog, eFolderTree), images, TVSIL_NORMAL);
      const std::string folder = GetBrowseDirNoSlash();
      SetLookInItem(GetDlgItem(dialog, eLookInField), folder.c_str());
      FillFileList(GetDlgItem(dialog, eFileList), folder.c_str());
      FillDriveTree(GetDlgItem(dialog, eFolderTree), folder.c_str(), false);
      FillFileTypeList(GetDlgItem(dialog, eTypeList));
      SelectFileTypeRow(GetDlgItem(dialog, eTypeList), GetBrowserState().chosenType);
      // Returning 0 keeps the dialog manager from setting the focus itself; ShowBrowser places it
      // on the file list.
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return 0;
      // Remembers the control the operator was on, so Accept, NextControl and Repeat still know it
      // when the focus is outside the dialog.
      if (header->code == NM_KILLFOCUS && IsRecordedControl(header->idFrom))
        GetBrowserState().lastFocused = static_cast<int>(header->idFrom);
      if (header->idFrom == eFileList) {
        OnFileListNotify(dialog, *header);
      } else if (header->idFrom == eFolderTree && header->code == TVN_SELCHANGED) {
        if (CFileBrowserScreen* screen = OwnerOf(dialog)) screen->OnTreeSelectionChanged();
      }
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == eTypeList && HIWORD(wParam) == CBN_SELCHANGE) {
        // The next dialog reads this in WM_INITDIALOG and starts on the same row.
        GetBrowserState().chosenType = SelectedFileTypeRow(GetDlgItem(dialog, eTypeList));
      }
      if (LOWORD(wParam) == eNameField) {
        // A key the screen has typed into the field must not arrive a second time as a character.
        DropPendingCharacters(dialog);
        DropPendingCharacters(GetDlgItem(dialog, eNameField));
      }
      return 1;
    default:
      return 0;
  }
}
