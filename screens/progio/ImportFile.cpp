/*
 * Shows a progress popup, has an outside program turn the given file into program text, and reads
 * that text into the current document. Types that need no conversion return early; the others get
 * a comma-separated request line, and their code from the type table also decides which converter
 * runs. The exit code is judged first, then the read of the fixed output file, so old output has
 * to be deleted before the run. The machine mode is remembered just before the read, so that a
 * change the operator refuses can be undone.
 */
#include "screens/progio/ImportFile.h"

#include <cstdint>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "framework/RefusalReportFile.h"
#include "framework/TMessagePump.h"
#include "framework/TWin.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Processes.h"
#include "platform/Sync.h"
#include "platform/Window.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/FileTypeTable.h"
#include "screens/progio/MachineModeGuard.h"
#include "screens/progio/OutsideProgram.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kViewerSlot = 4;
constexpr int kPopupBottomGap = 30;
constexpr int kDxfMillCode = 106;
constexpr int kDxfLatheCode = 604;

// The import's popup stands centred on the information window, its bottom 30 pixels above the
// window's bottom, in screen coordinates.
POINT ImportPopupPosition() {
  POINT origin{0, 0};
  if (!MainWindowExists()) return origin;
  ClientToScreen(GetMainWindow().InfoWindow.GetHwnd(), &origin);
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  // With a 640 x 400 window at 0, 0 the popup stands at x = (640 - 300) / 2 = 170 and y = 400 - 30
  // - 120 = 250.
  return {origin.x + (width - CConverterPopup::kWidth) / 2,
          origin.y + height - kPopupBottomGap - CConverterPopup::kHeight};
}

// A program that does not start leaves 0: the read of its output then fails.
DWORD RunConverter(const char* program, const char* name, const std::string& request, bool drainMessages) {
  const DWORD code = RunOutsideProgram(program, name, request, 0, [drainMessages](HANDLE) {
    if (drainMessages) MessagePump.DrainMessages();
  });
  // Takes the messages that came in after the last one-second step, or during a run too short to
  // have a step.
  if (drainMessages) MessagePump.DrainMessages();
  return code;
}

// The conversion code the type table gives the type; -1 when it lists no such type.
int ConversionCodeOf(const std::string& type) {
  // Searches the unfiltered rows, so a type hidden from the current screen's list still finds its
  // code. Of two rows with the same extension the first counts.
  for (const FileTypeRow& row : FileTypeTable::ReadRows())
    if (EqualsNoCase(type, row.extension)) return row.code;
  return -1;
}

// The converter's reason for a refusal, as a line to show: at most the report's bound, every control
// character a blank; the report is gone afterwards.
std::string TakeRefusalReport() {
  const std::string report = RefusalReportPath(kConvertedFile);
  std::string reason(kRefusalReportLongest, '\0');
  DWORD read = 0;
  HANDLE file = CreateFile(report.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    if (!ReadFile(file, reason.data(), static_cast<DWORD>(reason.size()), &read, nullptr)) read = 0;
    // Closed before the delete: the file was opened without delete sharing, so DeleteFile would
    // fail while the handle is open.
    CloseHandle(file);
  }
  DeleteFile(report.c_str());
  reason.resize(read);
  // The unsigned comparison keeps characters from 0x80 up, which a signed char would make negative
  // and so turn into blanks.
  for (char& c : reason)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  return reason;
}

}  // namespace

bool IsViewerSlotSelected() { return GetSysStat().GetProgramSlot() == kViewerSlot; }

std::string ConversionRequest(const std::string& path, const std::string& type, HWND window) {
  if (path.find(',') != std::string::npos) return {};
  std::string request = path;
  const int code = ConversionCodeOf(type);
  if (code >= 0) request += ", " + std::to_string(code);
  // For "C:\P\A.DXF" with code 106 and window 1234 on a two-axis mill the line reads "C:\P\A.DXF,
  // 106, ConvertedTemp.QEN, 100, 1234, 1".
  request += std::string(", ") + kConvertedFile + ", 100, " +
             std::to_string(reinterpret_cast<std::uintptr_t>(window)) + ", " +
             (SysStat::IsTwoAxisMill() ? "1" : "0");
  return request;
}

int ImportFile(const std::string& path, const std::string& type, std::string* refusal) {
  const POINT at = ImportPopupPosition();
  CConverterPopup popup(at.x, at.y);
  popup.Show();
  const bool viewer = IsViewerSlotSelected();
  if (EqualsNoCase(type, ".QEN")) return eNothingToImport;
  if (EqualsNoCase(type, ".GCD")) return viewer ? eNothingToImport : eImported;

  std::string request = ConversionRequest(path, type, popup.GetHwnd());
  if (request.empty()) return eConverterFailed;
  const int code = ConversionCodeOf(type);
  // A converter that does not start also yields exit code 0. Only the missing output then shows
  // the failure, so output of an earlier import must not be left to be read in its place.
  DeleteFile(kConvertedFile);
  // A reason left by an earlier refusal is not this file's.
  DeleteFile(RefusalReportPath(kConvertedFile).c_str());
  SysStat& status = GetSysStat();
  CScreensaverHold screensaver;
  DWORD exitCode = 0;
  if (code == kDxfMillCode || code == kDxfLatheCode) {
    if (viewer) return eNothingToImport;
    // The DXF program gets further fields at the end: spindle output, metric, and for the lathe
    // code the machine mode. Their order is part of the request.
    request += std::string(", ") + (status.HasSpindleOutput() ? "1" : "0") + ", " + (status.IsMetric() ? "1" : "0");
    if (code == kDxfLatheCode) request += ", " + std::to_string(SysStat::GetMachineMode());
    exitCode = RunConverter(".\\OPTIONS\\DXF\\QENDXF", "QENDXF", request, true);
  } else {
    exitCode = RunConverter("QENConvert", "QENConvert", request, false);
  }
  status.ClearStopRequest();
  // Released here, not at the end of the function, so the screensaver is no longer held off while
  // the operator is asked below.
  screensaver.Release();
  if (exitCode != 0) {
    // Taken even when the caller wants no reason, because taking it also deletes the report.
    const std::string reason = TakeRefusalReport();
    if (refusal) *refusal = reason;
    return eConverterFailed;
  }

  // Has to stand before SerializeProgram, as the guard remembers the mode at its construction and
  // the read may change it.
  const CMachineModeGuard guard;
  CProgramDoc& doc = CurrentProgramDoc();
  CProgramStream stream(1);
  const int result = doc.SerializeProgram(stream, kConvertedFile) ? eImported : eConvertedUnread;
  // The order of the tests matters: the prompt appears only after a real change and never in the
  // viewer, where the new mode stays.
  if (guard.TwoAxisChanged() && !viewer && !guard.AskTwoAxisChange()) {
    guard.Undo(doc, true);
    return eModeRefused;
  }
  return result;
}
