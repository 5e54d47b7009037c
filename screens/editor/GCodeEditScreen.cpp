#include "screens/editor/GCodeEditScreen.h"

#include <algorithm>
#include <cstdint>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/ScreenDirectory.h"
#include "framework/TMessagePump.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Keyboard.h"
#include "platform/LastError.h"
#include "platform/Message.h"
#include "platform/Processes.h"
#include "platform/Sync.h"
#include "platform/Window.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

EditGCodeEditScreen Edit_GCodeEdit;
static const ScreenNameRegistration EditGCodeEditRegistration("Edit_GCodeEdit", &Edit_GCodeEdit);

namespace {

constexpr int kPleaseWait = 740, kNoProgramFile = 9015, kEditorNotStarted = 9990, kCentred = 1;
constexpr int kNotGCodeProgram = 1393, kEditorSaved = 1394;
constexpr DWORD kWaitStep = 100;
constexpr int kEsc = 27, kF1 = 112, kF8 = 119, kMode = 333;
constexpr WPARAM kSaveCommand = 40003;
constexpr char kEditorClass[] = "Blockpad";
constexpr char kEditorTitle[] = "G Code Editor";

HANDLE OpenOwnFile(const std::string& path) {
  return CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                    nullptr);
}

// A key for the editor: the closing keys close it, F1 (SAVE) saves; others are dropped.
void ForwardKey(int key) {
  HWND editor = FindWindow(kEditorClass, kEditorTitle);
  if (!editor) return;
  if (key == kEsc || key == kF8 || key == kMode) {
    PostMessage(editor, WM_CLOSE, 0, 0);
  } else if (key == kF1) {
    BringWindowToTop(editor);
    PostMessage(editor, WM_COMMAND, kSaveCommand, 0);
  }
}

// When the file was last written, nothing when it is not there: a save shows as a change of it.
std::string LastWritten(const std::string& path) {
  WIN32_FIND_DATA found{};
  const HANDLE search = FindFirstFile(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return "";
  FindClose(search);
  return std::to_string(found.ftLastWriteTime.dwHighDateTime) + ":" + std::to_string(found.ftLastWriteTime.dwLowDateTime) +
         ":" + std::to_string(found.nFileSizeLow);
}

// Waits for the editor in steps, looking at the control's messages between them without taking the
// keys from the screens. Each save of the editor's copy is told above the editor's window: the copy is
// what the run takes, and only Program I/O writes it to the program's file.
void WaitForEditor(HANDLE process, const std::string& saveTarget, const std::string& writtenBefore) {
  std::string written = writtenBefore;
  while (WaitForSingleObject(process, kWaitStep) == WAIT_TIMEOUT) {
    if (const std::string now = LastWritten(saveTarget); now != written) {
      written = now;
      CMainWindow& main = GetMainWindow();
      main.ShowMessageById(kEditorSaved, kCentred, 0);
      main.Popup.Move();
      main.Popup.Refresh();
    }
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!HandleMessageWhileEditing(msg)) break;
    }
  }
}

}  // namespace

bool HandleMessageWhileEditing(MSG& looked) {
  if (looked.message == WM_KEYDOWN || looked.message == WM_SYSKEYDOWN) {
    ForwardKey(MessagePump.ReadKey());
    return true;
  }
  // The message looked at, not whatever came first since: a key typed meanwhile stays for the editor.
  return MessagePump.PumpPeeked(looked) != 0;
}

std::string EditorWord(const std::string& path) {
  std::string word = path;
  std::replace(word.begin(), word.end(), ' ', '*');
  return word;
}

bool KeepEditorCopyOwn(const std::string& path) {
  const UniqueHandle file(OpenOwnFile(path));
  if (file) return true;
  if (GetLastError() == ERROR_CANT_ACCESS_FILE) DeleteFile(path.c_str());
  return false;
}

namespace {

// Only a G-code program is edited here; the key of any other program only says why it is grey.
bool EditsCurrentProgram() { return !GetConfig().IsEdition2() && CurrentProgramDoc().gcodeProgram != 0; }

}  // namespace

void EditGCodeEditScreen::InitProc() {
  // The edit menu stays while the grey key says why: its keys still do what their labels say.
  if (!EditsCurrentProgram()) return;
  CMainWindow& main = GetMainWindow();
  main.LayoutEditGCodeEdit();
  main.ShowMessageById(kPleaseWait, kCentred, 0);
}

int EditGCodeEditScreen::Enter(TString*, TString*) {
  CProgramDoc& doc = CurrentProgramDoc();
  if (GetConfig().IsEdition2()) return ScreenResult::PassOn;
  if (doc.gcodeProgram == 0) {
    // The key stands grey for a program of events; pressed, it says why.
    GetMainWindow().ShowMessageUntilKey(kNotGCodeProgram, kCentred);
    return ScreenResult::PassOn;
  }
  MessagePump.DrainMessages();
  const std::string saveTarget = SysStat::GetEditorTempPath();
  // The editor's copy is the control's own file: a link put in its place is neither read nor
  // written through, and without a copy of its own the edit starts again from the program file.
  if (!KeepEditorCopyOwn(saveTarget)) doc.inEditor = 0;
  std::string file;
  if (doc.inEditor != 0) {
    file = saveTarget;
  } else {
    doc.GetFullPath(file);
    if (GetFileAttributes(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
      CErrorMessage(CErrorMessage::eErrorAndEscape, kNoProgramFile);
      return ScreenResult::Refused;
    }
  }
  const std::string fileWord = EditorWord(file);
  SysStat& status = GetSysStat();
  const bool screensaver = status.IsScreensaverEnabled();
  status.SetScreensaverEnabled(false);
  const char* top = GetMainWindow().Frame.IsFullScreen() ? "27" : "55";
  // By name from the installation folder, with its words as they are: no shell reads them.
  const std::string writtenBefore = LastWritten(saveTarget);
  const std::intptr_t started =
      _spawnl(_P_NOWAIT, kEditorClass, kEditorClass, fileWord.c_str(), saveTarget.c_str(), "0", top, nullptr);
  MessagePump.DrainMessages();
  bool ran = false;
  if (started != -1) {
    const UniqueHandle process(reinterpret_cast<HANDLE>(started));
    WaitForEditor(process.get(), saveTarget, writtenBefore);
    ran = true;
  } else {
    CErrorMessage(CErrorMessage::eError, kEditorNotStarted);
  }
  // Only a copy the editor really saved takes the program's place: an edit left out when closing
  // leaves the program as it was, and a copy left by an earlier program is not taken for this one.
  const bool saved = LastWritten(saveTarget) != writtenBefore;
  if (ran && (saved || doc.inEditor != 0) && KeepEditorCopyOwn(saveTarget)) doc.inEditor = 1;
  if (screensaver) status.SetScreensaverEnabled(true);
  MessagePump.DrainMessages();
  if (HWND main = GetMainWindow().Frame.GetHwnd()) SetForegroundWindow(main);
  return status.IsStopRequested() ? ScreenResult::Refused : ScreenResult::PassOn;
}
