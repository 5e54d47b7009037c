/*
 * Runs one modal dialog for both opening and saving a file. Run builds a Request on its stack and
 * hands its address through DialogBoxParam to Procedure, which keeps it in the window's DWLP_USER
 * slot for later messages. The process's current folder is shared state: ListFiles searches it,
 * Accept completes bare names from it and moves it when a folder is entered, and Run puts the old
 * one back at the end. The dialog closes with IDOK only after Accept has checked the name and
 * filled the caller's record.
 */
#include "platform/FileDialogs.h"

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/CommonControls.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "platform/x11/DialogKeys.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kTemplateName[] = "QenFileDialog";
constexpr int kNameField = 0x0480;
constexpr int kFileList = 0x0460;
constexpr int kTypeList = 0x0470;
// Counts over all patterns of a filter together, not for each one.
constexpr std::size_t kMaxListed = 2000;
// Posted to itself as it opens: once shown, the keys go to the name field.
constexpr UINT kFocusName = WM_USER + 1;

// Lives on Run's stack for as long as the modal dialog runs; record still belongs to the caller,
// and the answers are written straight into it.
struct Request {
  OPENFILENAMEA* record;
  bool save;
  std::vector<std::pair<std::string, std::string>> filters;  // description, patterns ("*.txt;*.tmp")
};

// Each string is stepped over with its ending zero: "Text\0*.txt\0\0" gives one pair and stops at
// the empty string. A description without a pattern is dropped, and a null list gives no pairs.
std::vector<std::pair<std::string, std::string>> FiltersOf(LPCSTR list) {
  std::vector<std::pair<std::string, std::string>> filters;
  for (const char* at = list; at && *at;) {
    std::string description = at;
    at += description.size() + 1;
    if (!*at) break;
    std::string pattern = at;
    at += pattern.size() + 1;
    filters.emplace_back(std::move(description), std::move(pattern));
  }
  return filters;
}

void RegisterTemplate() {
  // The initialiser of the static runs on the first call only, so the template is registered once
  // however many dialogs are opened.
  static const bool registered = [] {
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.x = 30;
    dialog.y = 20;
    dialog.cx = 250;
    dialog.cy = 150;
    dialog.fontFace = "MS Sans Serif";
    dialog.pointSize = 8;
    const auto item = [](const char* className, const char* text, int id, DWORD style, short x, short y, short cx, short cy) {
      return DialogItemTemplate{className, text, id, WS_VISIBLE | style, 0, x, y, cx, cy};
    };
    dialog.items = {item("STATIC", "File &name:", -1, SS_LEFT, 6, 8, 50, 8),
                    item("EDIT", "", kNameField, WS_BORDER | WS_TABSTOP, 60, 6, 130, 12),
                    item(WC_LISTVIEW, "", kFileList, WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL | LVS_SORTASCENDING, 6, 24, 184, 100),
                    item("STATIC", "Files of &type:", -1, SS_LEFT, 6, 132, 50, 8),
                    item(WC_COMBOBOX, "", kTypeList, WS_TABSTOP | CBS_DROPDOWNLIST, 60, 130, 130, 60),
                    item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 196, 6, 48, 14),
                    item(WC_BUTTON, "Cancel", IDCANCEL, WS_TABSTOP, 196, 24, 48, 14)};
    RegisterDialogTemplate(nullptr, kTemplateName, dialog);
    return true;
  }();
  (void)registered;
}

// Null until WM_INITDIALOG has stored the pointer, which is why the command handlers test it.
Request* RequestOf(HWND dialog) { return reinterpret_cast<Request*>(GetWindowLongPtr(dialog, DWLP_USER)); }

// The files of the current folder that the chosen filter's patterns show.
void ListFiles(HWND dialog, const Request& request) {
  HWND list = GetDlgItem(dialog, kFileList);
  ListView_DeleteAllItems(list);
  // CB_GETCURSEL answers -1 when nothing is selected; that is raised to 0, the first filter.
  const auto chosen = static_cast<std::size_t>(std::max<LRESULT>(0, SendDlgItemMessage(dialog, kTypeList, CB_GETCURSEL, 0, 0)));
  std::string patterns = chosen < request.filters.size() ? request.filters[chosen].second : "*.*";
  std::size_t listed = 0;
  for (std::size_t start = 0; start <= patterns.size() && listed < kMaxListed;) {
    // Without a further semicolon find gives npos, which min turns into the end of the text.
    // "*.txt;*.tmp" is cut at 0 to 5 and 6 to 11, then start becomes 12 and the loop ends.
    const std::size_t end = std::min(patterns.find(';', start), patterns.size());
    const std::string pattern = patterns.substr(start, end - start);
    // Has to move on before the search, because a pattern that matches nothing continues the loop
    // from there.
    start = end + 1;
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      // Here continue jumps to the loop's condition, so the next entry is still fetched, and
      // folders don't count towards the limit.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(listed);
      item.pszText = found.cFileName;
      ListView_InsertItem(list, &item);
      ++listed;
    } while (listed < kMaxListed && FindNextFile(search, &found));
    FindClose(search);
  }
}

// The dot must come after the last separator: in "C:\A.B\X" it is at 4 and the separator at 6, so
// the name has no extension.
bool HasExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/:");
  return dot != std::string::npos && (separator == std::string::npos || dot > separator);
}

bool Ask(HWND dialog, const std::string& text) { return MessageBox(dialog, text.c_str(), "File", MB_YESNO | MB_ICONWARNING) == IDYES; }

// Checks the typed name as the flags ask and hands it out; false keeps the dialog open.
bool Accept(HWND dialog, Request& request) {
  OPENFILENAMEA& record = *request.record;
  char typed[MAX_PATH] = {};
  GetDlgItemText(dialog, kNameField, typed, sizeof typed);
  std::string name = typed;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return false;
  // A name without a folder is in the folder the dialog shows, which it leaves when it closes.
  if (name.find(':') == std::string::npos && name.front() != '\\' && name.front() != '/') {
    char folder[MAX_PATH] = {};
    GetCurrentDirectory(sizeof folder, folder);
    std::string prefix = folder;
    // A drive's root already ends in a separator and must not get a second one.
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    name = prefix + name;
  }
  // Comes before the lookup, so that the existence checks and the questions concern the name that
  // is handed out.
  if (record.lpstrDefExt && *record.lpstrDefExt && !HasExtension(name)) name += std::string(".") + record.lpstrDefExt;
  const DWORD attributes = GetFileAttributes(name.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // A folder is entered rather than chosen: the list is filled anew and the dialog stays open.
  // This precedes the file checks because exists is false for a folder, which OFN_FILEMUSTEXIST
  // would report as not found.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetCurrentDirectory(name.c_str());
    SetDlgItemText(dialog, kNameField, "");
    ListFiles(dialog, request);
    return false;
  }
  if (!exists && (record.Flags & OFN_FILEMUSTEXIST)) {
    MessageBox(dialog, (name + "\nFile not found.\nCheck the file name and try again.").c_str(), "File", MB_ICONWARNING);
    return false;
  }
  if (!exists && (record.Flags & OFN_CREATEPROMPT) && !Ask(dialog, name + "\nThis file does not exist.\nDo you want to create it?")) {
    return false;
  }
  if (exists && request.save && (record.Flags & OFN_OVERWRITEPROMPT) &&
      !Ask(dialog, name + " already exists.\nDo you want to replace it?")) {
    return false;
  }
  // The ending zero needs a place too, so a buffer of 260 takes at most 259 characters. Up to here
  // the record has not been touched by this function.
  if (!record.lpstrFile || name.size() >= record.nMaxFile) return false;
  std::memcpy(record.lpstrFile, name.c_str(), name.size() + 1);
  const std::size_t separator = name.find_last_of("\\/:");
  const std::string title = separator == std::string::npos ? name : name.substr(separator + 1);
  // A title that does not fit is left out, and the choice still stands.
  if (record.lpstrFileTitle && title.size() < record.nMaxFileTitle) std::memcpy(record.lpstrFileTitle, title.c_str(), title.size() + 1);
  record.nFileOffset = static_cast<WORD>(separator == std::string::npos ? 0 : separator + 1);
  const std::size_t dot = name.find_last_of('.');
  // For "C:\QEN\A.TXT" the name starts at 7 and the extension at 9. Without an extension this is
  // the index of the ending zero.
  record.nFileExtension = static_cast<WORD>(HasExtension(name) ? dot + 1 : name.size());
  return true;
}

INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<Request*>(lParam);
      // Stored first, since RequestOf reads it for every later command.
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      const OPENFILENAMEA& record = *request->record;
      SetWindowText(dialog, record.lpstrTitle ? record.lpstrTitle : request->save ? "Save As" : "Open");
      if (record.lpstrFile) SetDlgItemText(dialog, kNameField, record.lpstrFile);
      for (const auto& filter : request->filters) {
        SendDlgItemMessage(dialog, kTypeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.first.c_str()));
      }
      // The record counts filters from 1 and the combo box from 0; a record with 0 also gets the
      // first filter.
      const DWORD index = record.nFilterIndex > 0 ? record.nFilterIndex - 1 : 0;
      SendDlgItemMessage(dialog, kTypeList, CB_SETCURSEL, index, 0);
      // Must follow CB_SETCURSEL, because the list is drawn up from the combo box's selection.
      ListFiles(dialog, *request);
      qen::x11::CatchDialogKeys(dialog, {kNameField, kFileList, IDOK, IDCANCEL});
      PostMessage(dialog, kFocusName, 0, 0);
      return TRUE;
    }
    case kFocusName:
      SetFocus(GetDlgItem(dialog, kNameField));
      // Selects the whole offered name, so that typing replaces it.
      SendDlgItemMessage(dialog, kNameField, EM_SETSEL, 0, -1);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kFileList && header->code == LVN_ITEMCHANGED) {
        const int chosen = ListView_GetNextItem(header->hwndFrom, -1, LVNI_SELECTED);
        // The notification also comes when an item loses its selection; the answer is then -1 and
        // the name field keeps its text.
        if (chosen >= 0) {
          char name[MAX_PATH] = {};
          ListView_GetItemText(header->hwndFrom, chosen, 0, name, sizeof name);
          SetDlgItemText(dialog, kNameField, name);
        }
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kTypeList && HIWORD(wParam) == CBN_SELCHANGE) {
        if (Request* request = RequestOf(dialog)) {
          request->record->nFilterIndex = static_cast<DWORD>(SendDlgItemMessage(dialog, kTypeList, CB_GETCURSEL, 0, 0) + 1);
          ListFiles(dialog, *request);
        }
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) {
        // When Accept refuses, the dialog simply stays open for another try.
        if (Request* request = RequestOf(dialog); request && Accept(dialog, *request)) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
  }
}

BOOL Run(OPENFILENAMEA* record, bool save) {
  // Without a buffer for the name there is nowhere to put an answer, so no dialog is shown.
  if (!record || !record->lpstrFile || record->nMaxFile == 0) return FALSE;
  RegisterTemplate();
  Request request{record, save, FiltersOf(record->lpstrFilter)};
  // Gives the type list at least one entry to show and select.
  if (request.filters.empty()) request.filters.emplace_back("All Files (*.*)", "*.*");
  char folder[MAX_PATH] = {};
  // Remembered before the initial folder is set, as both that call and Accept may move the process
  // elsewhere.
  GetCurrentDirectory(sizeof folder, folder);
  if (record->lpstrInitialDir && *record->lpstrInitialDir) SetCurrentDirectory(record->lpstrInitialDir);
  const INT_PTR result = DialogBoxParam(record->hInstance, kTemplateName, record->hwndOwner, Procedure, reinterpret_cast<LPARAM>(&request));
  // Runs for every result, whether the file was chosen, the dialog was cancelled or it could not
  // be created. Accept has already made bare names complete, so they don't depend on the folder
  // being left.
  SetCurrentDirectory(folder);
  return result == IDOK ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAMEA* request) { return Run(request, false); }
BOOL GetSaveFileName(OPENFILENAMEA* request) { return Run(request, true); }
