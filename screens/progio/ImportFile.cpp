#include "screens/progio/ImportFile.h"

#include <strings.h>

#include <cstdint>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "framework/TMessagePump.h"
#include "framework/TWin.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Processes.h"
#include "platform/Sync.h"
#include "platform/Window.h"
#include "screens/progio/FileTypeTable.h"
#include "screens/progio/MachineModeGuard.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kViewerSlot = 4;
constexpr int kPopupText = 1047;
constexpr int kPopupWidth = 300;
constexpr int kPopupHeight = 120;
constexpr int kPopupBottomGap = 30;
constexpr int kRaisedEdge = 5;
constexpr int kDxfMillCode = 106;
constexpr int kDxfLatheCode = 604;
constexpr DWORD kWaitStep = 1000;

bool SameType(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The window the converter draws its progress into, there while the import lasts.
class CConversionPopup {
 public:
  CConversionPopup() {
    if (!MainWindowExists()) return;
    CMainWindow& main = GetMainWindow();
    POINT origin{0, 0};
    ClientToScreen(main.InfoWindow.GetHwnd(), &origin);
    int width = 0;
    int height = 0;
    GetInfoWindowSize(width, height);
    window.SetStyle(WS_POPUP);
    window.SetParentWin(&main.InfoWindow);
    window.SetFont("Arial", 18, 400, 0);
    window.SetEdge(kRaisedEdge);
    window.SetTextFromRes(kPopupText, 1);
    window.ShowAt(origin.x + (width - kPopupWidth) / 2, origin.y + height - kPopupBottomGap - kPopupHeight,
                  kPopupWidth, kPopupHeight);
  }
  HWND GetHwnd() const { return window.GetHwnd(); }

 private:
  TWin window;
};

// The screensaver stays off while an outside program has the screen.
class CScreensaverPause {
 public:
  CScreensaverPause() : wasOn(GetSysStat().IsScreensaverEnabled()) { GetSysStat().SetScreensaverEnabled(false); }
  ~CScreensaverPause() { Resume(); }
  void Resume() {
    if (wasOn) GetSysStat().SetScreensaverEnabled(true);
    wasOn = false;
  }

 private:
  bool wasOn;
};

// Starts the program with the request line as its one argument and waits for it. A program that
// does not start leaves 0: the read of its output then fails.
DWORD RunConverter(const char* program, const char* name, const std::string& request, bool drainMessages) {
  const std::intptr_t started = _spawnl(_P_NOWAIT, program, name, request.c_str(), nullptr);
  if (started == -1) return 0;
  HANDLE process = reinterpret_cast<HANDLE>(started);
  while (WaitForSingleObject(process, kWaitStep) == WAIT_TIMEOUT) {
    if (drainMessages) MessagePump.DrainMessages();
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (drainMessages) MessagePump.DrainMessages();
  return code;
}

// The conversion code the type table gives the type; -1 when it lists no such type.
int ConversionCodeOf(const std::string& type) {
  for (const FileTypeRow& row : FileTypeTable::ReadRows())
    if (SameType(type, row.extension.c_str())) return row.code;
  return -1;
}

}  // namespace

bool IsViewerSlotSelected() { return GetSysStat().GetProgramSlot() == kViewerSlot; }

std::string ConversionRequest(const std::string& path, const std::string& type, HWND window) {
  if (path.find(',') != std::string::npos) return {};
  std::string request = path;
  const int code = ConversionCodeOf(type);
  if (code >= 0) request += ", " + std::to_string(code);
  request += std::string(", ") + kConvertedFile + ", 100, " +
             std::to_string(reinterpret_cast<std::uintptr_t>(window)) + ", " +
             (SysStat::IsTwoAxisMill() ? "1" : "0");
  return request;
}

int ImportFile(const std::string& path, const std::string& type) {
  const CConversionPopup popup;
  const bool viewer = IsViewerSlotSelected();
  if (SameType(type, ".QEN")) return eNothingToImport;
  if (SameType(type, ".GCD")) return viewer ? eNothingToImport : eImported;

  std::string request = ConversionRequest(path, type, popup.GetHwnd());
  if (request.empty()) return eConverterFailed;
  const int code = ConversionCodeOf(type);
  DeleteFile(kConvertedFile);
  SysStat& status = GetSysStat();
  CScreensaverPause screensaver;
  DWORD exitCode = 0;
  if (code == kDxfMillCode || code == kDxfLatheCode) {
    if (viewer) return eNothingToImport;
    request += std::string(", ") + (status.HasSpindleOutput() ? "1" : "0") + ", " + (status.IsMetric() ? "1" : "0");
    if (code == kDxfLatheCode) request += ", " + std::to_string(SysStat::GetMachineMode());
    exitCode = RunConverter(".\\OPTIONS\\DXF\\QENDXF", "QENDXF", request, true);
  } else {
    exitCode = RunConverter("QENConvert", "QENConvert", request, false);
  }
  status.ClearStopRequest();
  screensaver.Resume();
  if (exitCode != 0) return eConverterFailed;

  const CMachineModeGuard guard;
  CProgramDoc& doc = status.GetCurrentDoc();
  CProgramStream stream(1);
  const int result = doc.SerializeProgram(stream, kConvertedFile) ? eImported : eConvertedUnread;
  if (guard.TwoAxisChanged() && !viewer && !guard.AskTwoAxisChange()) {
    guard.Undo(doc, true);
    return eModeRefused;
  }
  return result;
}
