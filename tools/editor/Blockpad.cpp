/*
 * Runs an editor window around a rich edit control, from reading the settings to the exit code.
 * One Editor record on the stack of RunBlockpad holds the shared state and reaches the window
 * procedure through the window's user data. The message loop turns keys into command numbers and
 * sends them as WM_COMMAND, so keys and outside senders meet in OnCommand. File text enters
 * through SetEditorText and leaves as a stream into a file. The flags unsaved and edited decide
 * whether closing writes silently or asks first, and the search dialogs answer through a
 * registered message while the editor stays usable.
 */
#include "tools/editor/Blockpad.h"

#include "platform/Button.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/FileDialogs.h"
#include "platform/FindReplace.h"
#include "platform/FontDialog.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "platform/RichEdit.h"
#include "platform/Window.h"
#include "tools/editor/BlockpadCommandLine.h"
#include "tools/editor/BlockpadFile.h"
#include "tools/editor/BlockpadMenu.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kEditId = 1;
constexpr std::size_t kTextLimit = 10'000'000;
constexpr WORD kTextSize = 256;
constexpr char kSettingsFile[] = ".\\QEBlockpad.ini";
constexpr char kDefaultLanguage[] = "QEBlockpad.mls";
constexpr char kAboutBox[] = "AboutBox";
// Pairs of label and pattern, each ended by a zero. The list ends at an empty string, made by the
// written last zero and the one the literal adds.
constexpr char kFilter[] = "Text Files (*.TXT)\0*.txt\0Template Files (*.TMP)\0*.tmp\0All Files (*.*)\0*.*\0";

// The search dialogs keep pointers to request, findText and replaceText while they are open, so
// the record must stay in place until they are gone.
struct Editor {
  HWND window = nullptr;
  HWND edit = nullptr;
  HWND dialog = nullptr;  // the open Find or Replace dialog
  std::string path;
  std::string title;
  // Comes from the command line once; while it is not empty, Save writes here whatever path holds.
  std::string saveTarget;
  // Also set for a text that was only read, so that closing writes it; edited is not set without
  // it.
  bool unsaved = false;
  bool edited = false;  // typed into since the last save: closing then asks
  bool settingText = false;  // the editor's own text changes are not edits
  std::size_t searchPosition = 0;
  char findText[kTextSize] = {};
  char replaceText[kTextSize] = {};
  FINDREPLACEA request{};
  HFONT font = nullptr;
  HMODULE language = nullptr;
  UINT findMessage = 0;
  BlockpadMenu* menu = nullptr;
};

// After a box or dialog of its own the editor takes the keys again.
void TakeFocusBack(const Editor& editor) {
  if (!editor.window || !IsWindowVisible(editor.window)) return;
  SetForegroundWindow(editor.window);
  SetFocus(editor.edit);
}

void Tell(const Editor& editor, const char* format, UINT icon) {
  MessageBox(editor.window, BlockpadMessage(format, editor.title).c_str(), "Blockpad", icon);
  TakeFocusBack(editor);
}

// The part after the last separator: C:\PRG\A.TXT and C:A.TXT both give A.TXT, and a path that
// ends in a separator gives an empty title.
std::string TitleOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The control can report the change with EN_UPDATE before SetWindowText returns, so the flag must
// stand around the call, or loading a file would count as an edit.
void SetEditorText(Editor& editor, const std::string& text) {
  editor.settingText = true;
  SetWindowText(editor.edit, text.c_str());
  editor.settingText = false;
}

// Reads the file into the text control; false leaves the text as it was and says why when asked to.
bool ReadIntoEditor(Editor& editor, const std::string& path, bool tellFailure) {
  const BlockpadRead read = ReadBlockpadFile(path);
  if (read.outcome != BlockpadRead::Read) {
    // A zero byte is reported even when tellFailure is false; only an unreadable file stays silent
    // then.
    if (!tellFailure && read.outcome != BlockpadRead::HoldsZeroByte) return false;
    // The copy lends the message the new title while the editor keeps its own; its handles are the
    // same ones and nothing frees them with the copy.
    Editor named = editor;
    named.title = TitleOf(path);
    Tell(named,
         read.outcome == BlockpadRead::HoldsZeroByte ? kZeroByte : kCannotRead,
         MB_ICONERROR);
    return false;
  }
  SetEditorText(editor, read.text);
  return true;
}

// The control calls this piece by piece during EM_STREAMOUT, and the cookie carries the string to
// append to. Answering 0 with done equal to count asks for the next piece.
DWORD CollectText(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
  *done = count;
  return 0;
}

// The text, streamed out of the control, becomes the whole of the file.
bool WriteText(const Editor& editor, const std::string& destination) {
  std::string text;
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&text), 0, CollectText};
  // The call returns after the last piece, so a local string can collect the text. A stream error
  // then stops the save before the file is touched.
  SendMessage(editor.edit, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&stream));
  return stream.dwError == 0 && WriteBlockpadFile(destination, text);
}

bool ChooseFile(Editor& editor, bool save, std::string& chosen) {
  char file[MAX_PATH] = {};
  char title[MAX_PATH] = {};
  std::snprintf(file, sizeof file, "%s", editor.path.c_str());
  OPENFILENAMEA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = editor.window;
  request.lpstrFilter = kFilter;
  request.nFilterIndex = 1;
  request.lpstrFile = file;
  request.nMaxFile = sizeof file;
  request.lpstrFileTitle = title;
  request.nMaxFileTitle = sizeof title;
  request.lpstrDefExt = "txt";
  request.Flags = save ? OFN_OVERWRITEPROMPT : OFN_HIDEREADONLY | OFN_CREATEPROMPT;
  const BOOL picked = save ? GetSaveFileName(&request) : GetOpenFileName(&request);
  TakeFocusBack(editor);
  if (!picked) return false;
  chosen = file;
  return true;
}

// Save: the save target when the editor was given one, else the file's own path; without either it
// asks for a name as Save As does. 1 when the text reached the file.
LRESULT Save(Editor& editor);

// The flags fall only after the write succeeded. The 1 or 0 travels back as the result of
// WM_COMMAND, by which Close tells whether it may destroy the window.
LRESULT SaveTo(Editor& editor, const std::string& destination) {
  if (!WriteText(editor, destination)) {
    Tell(editor, kCannotWrite, MB_ICONERROR);
    return 0;
  }
  editor.unsaved = false;
  editor.edited = false;
  return 1;
}

LRESULT SaveAs(Editor& editor) {
  std::string chosen;
  if (!ChooseFile(editor, true, chosen)) return 0;
  editor.path = chosen;
  editor.title = TitleOf(chosen);
  return SaveTo(editor, chosen);
}

LRESULT Save(Editor& editor) {
  if (!editor.saveTarget.empty()) return SaveTo(editor, editor.saveTarget);
  if (editor.path.empty()) return SaveAs(editor);
  return SaveTo(editor, editor.path);
}

// False when the write failed or the name dialog was cancelled; New and Open then stop before the
// old text is replaced.
bool SavedOrNothingToSave(Editor& editor) { return !editor.unsaved || Save(editor) != 0; }

std::size_t SelectionEnd(const Editor& editor) {
  CHARRANGE range{};
  SendMessage(editor.edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return static_cast<std::size_t>(range.cpMax);
}

// One forward step of the search from the search position, without regard to case.
bool Search(Editor& editor) {
  // The word is raised in the shared buffer itself, ASCII letters only: g01 x becomes G01 X, also
  // in the open dialog's box. The match ignores case since FR_MATCHCASE is not passed.
  for (char* c = editor.findText; *c; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  }
  if (editor.dialog) SetDlgItemText(editor.dialog, edt1, editor.findText);
  FINDTEXTEXA find{{static_cast<LONG>(editor.searchPosition), -1}, editor.findText, {}};
  if (SendMessage(editor.edit, EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&find)) < 0) return false;
  SendMessage(editor.edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&find.chrgText));
  SendMessage(editor.edit, EM_SCROLLCARET, 0, 0);
  editor.searchPosition = static_cast<std::size_t>(find.chrgText.cpMax);
  return true;
}

// After the replacement the caret stands behind the new text, and the search goes on from there. A
// match at 10 to 12 replaced by five characters continues at 15, so text just put in is not
// matched again. TRUE keeps the change undoable.
void ReplaceSelection(Editor& editor) {
  SendMessage(editor.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(editor.replaceText));
  editor.searchPosition = SelectionEnd(editor);
}

void OpenSearchDialog(Editor& editor, bool replace) {
  // Both dialogs use the same request and buffers, so only one may be open.
  if (editor.dialog) return;
  editor.request = FINDREPLACEA{};
  editor.request.lStructSize = sizeof editor.request;
  editor.request.hwndOwner = editor.window;
  editor.request.lpstrFindWhat = editor.findText;
  editor.request.wFindWhatLen = kTextSize;
  if (!replace) {
    editor.dialog = FindText(&editor.request);
    return;
  }
  editor.findText[0] = '\0';
  editor.replaceText[0] = '\0';
  editor.request.lpstrReplaceWith = editor.replaceText;
  editor.request.wReplaceWithLen = kTextSize;
  editor.request.Flags = FR_DOWN | FR_HIDEUPDOWN | FR_HIDEMATCHCASE | FR_HIDEWHOLEWORD;
  editor.dialog = ReplaceText(&editor.request);
  if (!editor.dialog) return;
  // Strings 1 to 6 of the language module label the controls in this order: 1 goes to stc1, 3 to
  // IDOK, 6 to IDCANCEL. A missing string leaves the label the dialog came with.
  int text = 1;
  for (int id : {stc1, stc2, IDOK, psh1, psh2, IDCANCEL}) {
    char label[64] = {};
    if (LoadString(editor.language, static_cast<UINT>(text++), label, sizeof label) > 0) SetDlgItemText(editor.dialog, id, label);
  }
}

void OnSearchRequest(Editor& editor, const FINDREPLACEA& request) {
  if (request.Flags & FR_DIALOGTERM) {
    // The dialog is closing; a handle kept here would block the next search dialog and stay in the
    // message loop's IsDialogMessage test.
    editor.dialog = nullptr;
    TakeFocusBack(editor);
    return;
  }
  // The caret can move while the dialog is open, so the start is read afresh for each request.
  editor.searchPosition = SelectionEnd(editor);
  if (request.Flags & FR_FINDNEXT) {
    if (!Search(editor)) Tell(editor, kNotFound, MB_ICONWARNING);
  } else if (request.Flags & FR_REPLACE) {
    CHARRANGE range{};
    SendMessage(editor.edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    if (range.cpMax > range.cpMin) ReplaceSelection(editor);
    if (!Search(editor)) Tell(editor, kSearchDone, MB_ICONINFORMATION);
  } else if (request.Flags & FR_REPLACEALL) {
    // Replace All begins at the top, wherever the caret is. A text of 20 characters allows at most
    // 21 rounds.
    editor.searchPosition = 0;
    // Each round moves past what it put in or shortens the text, so the text's length bounds it.
    for (LRESULT rounds = GetWindowTextLength(editor.edit) + 1; rounds > 0 && Search(editor); --rounds) ReplaceSelection(editor);
  }
}

// The font dialog starts from the font in use; on OK the control gets the new one.
void ChooseEditorFont(Editor& editor) {
  LOGFONTA description{};
  GetObject(editor.font, sizeof description, &description);
  CHOOSEFONTA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = editor.window;
  request.lpLogFont = &description;
  request.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  if (ChooseFont(&request)) {
    if (HFONT chosen = CreateFontIndirect(&description)) {
      const HFONT previous = editor.font;
      editor.font = chosen;
      SendMessage(editor.edit, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
      // The old font goes only after the control has taken the new one, and the stock font is left
      // to the system.
      if (previous != GetStockObject(SYSTEM_FONT)) DeleteObject(previous);
    }
  }
  TakeFocusBack(editor);
}

void ShowAbout(const Editor& editor) {
  DialogTemplate about;
  about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  about.cx = 160;
  about.cy = 70;
  about.fontFace = "MS Sans Serif";
  about.pointSize = 8;
  about.caption = "About Blockpad";
  about.items = {DialogItemTemplate{"STATIC", "Blockpad", -1, WS_VISIBLE | SS_CENTER, 0, 10, 10, 140, 10},
                 DialogItemTemplate{"STATIC", "G Code Editor for Windows", -1, WS_VISIBLE | SS_CENTER, 0, 10, 24, 140, 10},
                 DialogItemTemplate{WC_BUTTON, "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 55, 46, 50, 14}};
  RegisterDialogTemplate(nullptr, kAboutBox, about);
  DialogBoxParam(nullptr, kAboutBox, editor.window,
                 [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
                   if (message == WM_INITDIALOG) return TRUE;
                   if ((message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) || message == WM_CLOSE) {
                     EndDialog(dialog, IDOK);
                     return TRUE;
                   }
                   return FALSE;
                 },
                 0);
  TakeFocusBack(editor);
}

// Edits are never dropped unasked: yes saves them, no leaves them out (the save target keeps what it
// had), cancel keeps the editor open. A text only read is saved without asking.
void Close(Editor& editor) {
  if (editor.edited) {
    const int answer = MessageBox(editor.window, BlockpadMessage(kSaveChanges, editor.title).c_str(), "Blockpad",
                                  MB_YESNOCANCEL | MB_ICONWARNING);
    TakeFocusBack(editor);
    // MessageBox answers 0 when it could not be shown; that counts as Cancel, so the text is kept.
    if (answer == IDCANCEL || answer == 0) return;
    if (answer == IDNO) {
      // The unsaved flag stays set here, which makes the exit code 1.
      DestroyWindow(editor.window);
      return;
    }
  }
  // A result of 0 means the text did not reach a file, so the window stays open.
  if (editor.unsaved && SendMessage(editor.window, WM_COMMAND, IDM_SAVE, 0) == 0) return;
  DestroyWindow(editor.window);
}

LRESULT OnCommand(Editor& editor, WORD command) {
  switch (command) {
    case IDM_NEW:
      if (!SavedOrNothingToSave(editor)) return 0;
      SetEditorText(editor, "");
      editor.path.clear();
      editor.title.clear();
      editor.unsaved = editor.edited = false;
      return 0;
    case IDM_OPEN: {
      if (!SavedOrNothingToSave(editor)) return 0;
      std::string chosen;
      if (!ChooseFile(editor, false, chosen)) return 0;
      editor.unsaved = true;
      editor.path = chosen;
      editor.title = TitleOf(chosen);
      if (!ReadIntoEditor(editor, chosen, true)) {
        // The earlier text is still in the control and had nothing left to save. Without a path a
        // later Save asks for a name, unless there is a save target, and does not write over the
        // file that could not be read.
        editor.path.clear();
        editor.title.clear();
        editor.unsaved = false;
      }
      editor.edited = false;
      return 0;
    }
    case IDM_SAVE: return Save(editor);
    case IDM_SAVEAS: return SaveAs(editor);
    case IDM_PRINT: return 0;
    case IDM_EXIT: SendMessage(editor.window, WM_CLOSE, 0, 0); return 0;
    case IDM_UNDO: SendMessage(editor.edit, EM_UNDO, 0, 0); return 0;
    case IDM_CUT: SendMessage(editor.edit, WM_CUT, 0, 0); return 0;
    case IDM_COPY: SendMessage(editor.edit, WM_COPY, 0, 0); return 0;
    case IDM_PASTE: SendMessage(editor.edit, WM_PASTE, 0, 0); return 0;
    case IDM_DEL: {
      // With nothing selected Del takes the character after the caret, as the key does in any editor.
      CHARRANGE range{};
      SendMessage(editor.edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
      // The Del key goes straight to the control and not through the message loop, which would
      // turn it into IDM_DEL again.
      if (range.cpMax > range.cpMin) SendMessage(editor.edit, WM_CLEAR, 0, 0);
      else SendMessage(editor.edit, WM_KEYDOWN, VK_DELETE, 0);
      return 0;
    }
    case IDM_SELALL: SendMessage(editor.edit, EM_SETSEL, 0, -1); return 0;
    case IDM_FIND:
      editor.searchPosition = SelectionEnd(editor);
      OpenSearchDialog(editor, false);
      return 0;
    case IDM_NEXT:
      editor.searchPosition = SelectionEnd(editor);
      if (editor.findText[0]) Search(editor);
      else OpenSearchDialog(editor, false);
      return 0;
    case IDM_REPLACE:
    case IDM_HELP:
      if (editor.dialog) return 0;
      editor.searchPosition = SelectionEnd(editor);
      OpenSearchDialog(editor, true);
      return 0;
    case IDM_FONT: ChooseEditorFont(editor); return 0;
    case IDM_ABOUT: ShowAbout(editor); return 0;
    case IDM_ESCAPE: Close(editor); return 0;
    default: return 0;
  }
}

void Layout(Editor& editor) {
  RECT area{};
  GetClientRect(editor.window, &area);
  const int top = editor.menu ? editor.menu->Height() : 0;
  if (editor.menu) editor.menu->Place(area.right);
  // The text control takes what the menu leaves. With a client height of 20 and a menu of 25 the
  // height becomes 0, not -5.
  MoveWindow(editor.edit, 0, top, area.right, std::max<int>(0, area.bottom - top), TRUE);
}

LRESULT EditorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE brings the Editor passed to CreateWindowEx; it is stored for the messages after
  // it. Messages that come earlier find no pointer and take the default path.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProc(window, message, wParam, lParam);
  }
  auto* held = reinterpret_cast<Editor*>(GetWindowLongPtr(window, GWLP_USERDATA));
  if (!held) return DefWindowProc(window, message, wParam, lParam);
  Editor& editor = *held;
  // The number is registered at run time, so it cannot be a case label. Zero is ruled out because
  // WM_NULL is 0.
  if (message == editor.findMessage && editor.findMessage != 0) {
    OnSearchRequest(editor, *reinterpret_cast<const FINDREPLACEA*>(lParam));
    return 0;
  }
  switch (message) {
    case WM_SIZE:
      if (editor.edit) Layout(editor);
      return 0;
    case WM_SETFOCUS:
      if (editor.edit) SetFocus(editor.edit);
      return 0;
    case WM_COMMAND:
      // A control's notice carries its handle in lParam and its code in the high word; commands
      // from keys carry 0 in lParam and go on to OnCommand.
      if (lParam != 0 && reinterpret_cast<HWND>(lParam) == editor.edit) {
        const WORD code = HIWORD(static_cast<DWORD>(wParam));
        if (code == EN_UPDATE && !editor.settingText) editor.unsaved = editor.edited = true;
        if (code == EN_ERRSPACE || code == EN_MAXTEXT) {
          MessageBox(window, "Edit control out of space.", "Blockpad", MB_ICONERROR);
          TakeFocusBack(editor);
        }
        return 0;
      }
      return OnCommand(editor, LOWORD(static_cast<DWORD>(wParam)));
    // The default handling would destroy the window at once, without saving or asking.
    case WM_CLOSE: Close(editor); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

// What the menu greys as it opens: Undo with nothing to undo, Paste without text on the clipboard,
// Cut, Copy and Delete without a selection, the search entries while a search dialog is open.
bool CanAct(const Editor& editor, WORD command) {
  // Keys reach OnCommand without this test, so OpenSearchDialog checks for an open dialog itself.
  CHARRANGE range{};
  switch (command) {
    case IDM_UNDO: return SendMessage(editor.edit, EM_CANUNDO, 0, 0) != 0;
    case IDM_PASTE: return IsClipboardFormatAvailable(CF_TEXT) != 0;
    case IDM_CUT:
    case IDM_COPY:
    case IDM_DEL:
      SendMessage(editor.edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
      return range.cpMax > range.cpMin;
    case IDM_FIND:
    case IDM_NEXT:
    case IDM_REPLACE: return editor.dialog == nullptr;
    default: return true;
  }
}

// Search dialogs are owned by the window but are not its children, so keys typed there do not
// become editor commands.
bool IsEditorMessage(const MSG& msg, HWND window) { return msg.hwnd == window || IsChild(window, msg.hwnd); }

void LoadLanguage(Editor& editor, std::string& moduleName) {
  char name[512] = {};
  GetPrivateProfileString("LANGUAGE", "LanguageFile", kDefaultLanguage, name, sizeof name, kSettingsFile);
  moduleName = name;
  editor.language = LoadLibrary(name);
  if (!editor.language) {
    MessageBox(nullptr, "The Language file specified in QEBlockpad.ini\ncould not be found.", "MLS ERROR", MB_ICONERROR);
    // The name that goes back into the settings at exit changes with the fallback. The handle may
    // still be null afterwards.
    moduleName = kDefaultLanguage;
    editor.language = LoadLibrary(kDefaultLanguage);
  }
}

}  // namespace

std::string BlockpadMessage(const char* format, const std::string& title) {
  const std::string shown = title.empty() ? "(untitled)" : title;
  std::string text = format;
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, shown);
  return text;
}

// Modifiers must match exactly: Ctrl+C gives IDM_COPY, Ctrl+Shift+C gives 0. Alt is read from
// WM_SYSKEYDOWN, the message that keys pressed with Alt send. Letters compare as virtual key
// codes, so Caps Lock makes no difference.
WORD BlockpadAccelerator(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return 0;
  const bool control = GetKeyState(VK_CONTROL) & 0x8000;
  const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  const bool alt = msg.message == WM_SYSKEYDOWN;
  struct Key {
    WPARAM key;
    bool control, shift, alt;
    WORD command;
  };
  static constexpr Key kKeys[] = {
      {VK_BACK, false, false, true, IDM_UNDO},  {VK_DELETE, false, true, false, IDM_CUT},  {'X', true, false, false, IDM_CUT},
      {VK_INSERT, true, false, false, IDM_COPY}, {'C', true, false, false, IDM_COPY},      {VK_INSERT, false, true, false, IDM_PASTE},
      {'V', true, false, false, IDM_PASTE},      {VK_DELETE, false, false, false, IDM_DEL}, {'F', true, false, false, IDM_FIND},
      {VK_F3, false, false, false, IDM_NEXT},    {'R', true, false, false, IDM_REPLACE},   {VK_F1, false, false, false, IDM_HELP},
      {VK_ESCAPE, false, false, false, IDM_ESCAPE},
      // The shortcuts the menu shows beside its entries.
      {'N', true, false, false, IDM_NEW},        {'O', true, false, false, IDM_OPEN},      {'S', true, false, false, IDM_SAVE},
      {'P', true, false, false, IDM_PRINT},      {'Z', true, false, false, IDM_UNDO},
  };
  for (const Key& key : kKeys) {
    if (key.key == msg.wParam && key.control == control && key.shift == shift && key.alt == alt) return key.command;
  }
  return 0;
}

// Started by the control, the editor answers the control's soft keys shown under it: F1 SAVE, F8 EXIT.
WORD ControlSoftKeyCommand(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000)) return 0;
  if (msg.wParam == VK_F1) return IDM_SAVE;
  if (msg.wParam == VK_F8) return IDM_EXIT;
  return 0;
}

int RunBlockpad(const std::string& commandLine) {
  Editor editor;
  std::string moduleName;
  LoadLanguage(editor, moduleName);
  const BlockpadCommandLine command = ReadBlockpadCommandLine(commandLine);
  editor.saveTarget = command.saveTarget;

  WNDCLASSA description{};
  description.style = CS_HREDRAW | CS_VREDRAW;
  description.lpfnWndProc = EditorProcedure;
  description.hCursor = LoadCursor(nullptr, IDC_ARROW);
  description.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  description.lpszClassName = kBlockpadClass;
  if (!RegisterClass(&description)) {
    MessageBox(nullptr, "This program requires newer Windows!", "Blockpad", MB_ICONERROR);
    return 0;
  }
  editor.findMessage = RegisterWindowMessage(FINDMSGSTRING);
  // The corner enters the size, as the editor has always sized its window.
  editor.window = CreateWindowEx(0, kBlockpadClass, "", WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU, command.x, command.y,
                                 command.x + 645, command.y + 325, nullptr, nullptr, nullptr, &editor);
  if (!editor.window) return 0;
  // Declared after editor, the menu is destroyed first, so its reference to editor holds for its
  // whole life. With arguments editor.menu stays null and Layout gives the text the full height.
  BlockpadMenu menu(editor.window, [&editor](WORD command) { return CanAct(editor, command); });
  if (!command.any) {
    menu.Show();
    editor.menu = &menu;
  }
  // ES_NOHIDESEL keeps a found match visible while the focus is in a search dialog.
  constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                               ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN;
  editor.edit = CreateWindowEx(0, RICHEDIT_CLASS10A, "", kEditStyle, 0, 0, 0, 0, editor.window,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEditId)), nullptr, nullptr);
  // Without this, typing would stop at the default limit of a rich edit control, about 32,000
  // characters.
  SendMessage(editor.edit, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(kTextLimit));
  editor.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  SendMessage(editor.edit, WM_SETFONT, reinterpret_cast<WPARAM>(editor.font), FALSE);
  // The sizes sent during creation came before the text control existed, so it gets its place
  // here.
  Layout(editor);
  if (!command.file.empty() && ReadIntoEditor(editor, command.file, false)) {
    editor.path = command.file;
    editor.title = TitleOf(command.file);
    // What was read reaches the save target on closing even when nothing is edited.
    editor.unsaved = true;
  }
  // The window has an empty title until the text is loaded, so a search by class and title finds
  // it only from here on.
  SetWindowText(editor.window, kBlockpadTitle);
  ShowWindow(editor.window, SW_SHOW);
  SetForegroundWindow(editor.window);
  SetFocus(editor.edit);

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (editor.dialog && IsDialogMessage(editor.dialog, &msg)) continue;
    if (editor.menu && editor.menu->TakeKey(msg)) continue;
    if (IsEditorMessage(msg, editor.window)) {
      // Under the control the soft keys win: F1 saves instead of giving IDM_HELP.
      const WORD softKey = command.any ? ControlSoftKeyCommand(msg) : 0;
      if (const WORD accelerator = softKey != 0 ? softKey : BlockpadAccelerator(msg)) {
        SendMessage(editor.window, WM_COMMAND, accelerator, 0);
        // A key taken as a command is not translated, so it does not also reach the text as a
        // character.
        continue;
      }
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // After a failed load this stores the default name, so the next start tries that one first.
  WritePrivateProfileString("LANGUAGE", "LanguageFile", moduleName.c_str(), kSettingsFile);
  if (editor.font != GetStockObject(SYSTEM_FONT)) DeleteObject(editor.font);
  if (editor.language) FreeLibrary(editor.language);
  return editor.unsaved ? 1 : 0;
}
