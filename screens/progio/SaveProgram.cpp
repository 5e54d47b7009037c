/*
 * Saves the current program to the file or serial target chosen in the browser, and exports it to
 * other formats. SaveSelected works out the target, asks its questions, and hands the writing to
 * WriteProgram, which copies G-code, serializes .QEN or calls ExportFile. ExportFile turns the
 * type into a code and picks block output, a drawing or G-code conversion, some of which run an
 * outside program on a comma-separated request. Browser, document state and displayed name are
 * updated after the write, so a failed save leaves the program marked as it was.
 */
#include "screens/progio/SaveProgram.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "framework/TMessagePump.h"
#include "framework/TString.h"
#include "framework/TWin.h"
#include "framework/WholeFile.h"
#include "platform/CommonControls.h"
#include "platform/Dialog.h"
#include "platform/DrivePaths.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Keyboard.h"
#include "platform/LastError.h"
#include "platform/Processes.h"
#include "platform/Sync.h"
#include "platform/Window.h"
#include "run/ProgramPreprocessor.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/FileBrowserDialog.h"
#include "screens/progio/FileBrowserScreen.h"
#include "screens/progio/FileTypeTable.h"
#include "screens/progio/OutsideProgram.h"
#include "screens/progio/SerialTransfer.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kAskOverwrite = 670;
constexpr int kFolderMissing = 672;
constexpr int kEmptyProgram = 673;
constexpr int kSavedUnderFolderName = 708;
constexpr int kSaving = 740;
constexpr int kAskMillBlockName = 765;
constexpr int kAskSend = 826;
constexpr int kNotGCode = 950;
constexpr int kAskLatheBlockName = 963;
constexpr int kNotWritten = 1082;
constexpr int kCurveFileFailed = 1253;
constexpr int kNotASaveFormat = 1254;
constexpr int kDiskFull = 1266;
constexpr int kWriteProtected = 1315;
constexpr int kDriveRefused = 9157;
constexpr int kNothingToSend = 9183;

// These codes tell ExportFile which route to take and are also written into the converter requests
// as source and target formats.
constexpr int kProgramTextCode = 100;
constexpr int kKwaCode = 101;
constexpr int kKwbCode = 102;
constexpr int kMaxPlainCode = 100;
constexpr int kPlainCode = 105;
constexpr int kDxfMillCode = 106;
constexpr int kDxfLatheCode = 604;
constexpr int kKwtCode = 601;
constexpr int kLatheImportCode = 602;
constexpr std::size_t kMaxBlockName = 8;
// A .KWA export is first written as blocks under this relative name, then converted to the real
// target.
constexpr const char* kKwbTemporary = "ConvertTemp.KWB";

constexpr int kPopupTopAboveBottom = 150;

HWND Item(const CFileBrowserScreen& screen, int id) {
  return screen.GetDialog() ? GetDlgItem(screen.GetDialog(), id) : nullptr;
}

void FocusFileList(const CFileBrowserScreen& screen) {
  if (HWND list = Item(screen, eFileList)) SetFocus(list);
}

std::string BaseNameOf(const std::string& path) {
  std::string base;
  std::string extension;
  SplitExtension(FileOfPath(path).c_str(), base, extension);
  return base;
}

// The export's popup takes information-window coordinates as they stand: centred, its top 150 pixels
// above the window's bottom.
POINT ExportPopupPosition() {
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  return {(width - CConverterPopup::kWidth) / 2, height - kPopupTopAboveBottom};
}

std::string TwoAxisFlag() { return SysStat::IsTwoAxisMill() ? "1" : "0"; }

// The code an export to the type asks for; 0 when there is nothing to convert.
int ExportCode(const std::string& type) {
  // Settled before the table is read, so a row for .QEN or .GCD has no effect on exports.
  if (EqualsNoCase(type, ".QEN")) return kProgramTextCode;
  if (EqualsNoCase(type, ".GCD")) return 0;
  // The first matching extension wins. The import row is skipped, so it cannot be chosen for an
  // export even when its extension matches.
  for (const FileTypeRow& row : FileTypeTable::ReadRows())
    if (row.code != kLatheImportCode && EqualsNoCase(type, row.extension)) return row.code;
  return 0;
}

// Accepts up to eight digits: 12345678 passes, 123456789 and 12A do not. An empty name passes as
// well, since there is no character to fail the test.
bool IsBlockName(const std::string& name) {
  return name.size() <= kMaxBlockName &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The request fields are separated by commas, so a path with one would shift every later field.
bool FitsRequest(const std::string& path) { return path.find(',') == std::string::npos; }

// Blocks until the program ends, as a spawn with wait does; -1 when it did not start.
int SpawnAndWait(const char* program, const char* name, const std::string& request) {
  return static_cast<int>(RunOutsideProgram(program, name, request, static_cast<DWORD>(-1)));
}

// A name that is not a block name is still allowed if the operator agrees; a refusal is reported
// as declined, not failed. The .KWB and .KWT formats are written straight to path, and .KWA takes
// a second step through the converter.
int ExportBlocks(const std::string& path, int code, CFileBrowserScreen& screen, const FileDialogue& talk) {
  if (!IsBlockName(BaseNameOf(path))) {
    const bool agreed = talk.ask(code == kKwtCode ? kAskLatheBlockName : kAskMillBlockName);
    FocusFileList(screen);
    if (!agreed) return eExportDeclined;
  }
  CProgramStream stream(0);
  stream.SetMode(code == kKwtCode ? CProgramStream::eLatheBlocks : CProgramStream::eMillBlocks);
  // A block file that was not written is no export, whatever the launcher would make of it.
  if (!CurrentProgramDoc().SerializeProgram(stream, code == kKwaCode ? kKwbTemporary : path.c_str())) {
    talk.tell(kNotWritten);
    return eExportFailed;
  }
  if (code != kKwaCode) return eExported;
  if (!FitsRequest(path)) return eExportFailed;
  const POINT at = ExportPopupPosition();
  // The request carries this popup's handle, so the popup must exist before the text is built and
  // stay alive until the converter has ended.
  CConverterPopup popup(at.x, at.y);
  popup.Show();
  // For D:\5.KWA on a mill that is not two-axis this gives: ConvertTemp.KWB, 102, D:\5.KWA, 101,
  // the handle, 0.
  const std::string request = std::string(kKwbTemporary) + ", " + std::to_string(kKwbCode) + ", " + path + ", " +
                              std::to_string(kKwaCode) + ", " + popup.HandleText() + ", " + TwoAxisFlag();
  return SpawnAndWait("QENConvert", "QENConvert", request) == 0 ? eExported : eExportFailed;
}

// Writes the NC listing to the run file and has the converter turn it into the target format.
// Whatever the run file held before is replaced.
int ExportCamGCode(const std::string& path, int code) {
  TString listing;
  GetProgramPreprocessor().ExportNcListing(listing, 0);
  const std::string listingFile = SysStat::GetRunFilePath();
  // The paths are checked first, so a comma in either one ends the export before the run file is
  // touched.
  if (!FitsRequest(path) || !FitsRequest(listingFile) ||
      !ReplaceWholeFile(listingFile, listing.GetText(), static_cast<std::size_t>(listing.GetLength())))
    return eExportFailed;
  const POINT at = ExportPopupPosition();
  CConverterPopup popup(at.x, at.y);
  popup.Show();
  const std::string request = listingFile + ", " + std::to_string(kProgramTextCode) + ", " + path + ", " +
                              std::to_string(code) + ", " + popup.HandleText() + ", " + TwoAxisFlag();
  return RunProcessAndWait("QENConvert", request) == 0 ? eExported : eExportFailed;
}

// The drawing option turns the program's curve file into a drawing at path.
int ExportDrawing(const std::string& path, int code, const FileDialogue& talk) {
  if (!CurrentProgramDoc().WriteCurveFile()) {
    talk.tell(kCurveFileFailed);
    return eExportFailed;
  }
  if (!FitsRequest(path)) return eExportFailed;
  const POINT at = ExportPopupPosition();
  CConverterPopup popup(at.x, at.y);
  popup.Show();
  SysStat& status = GetSysStat();
  // The first field is empty because the input is the curve file written above, yet its comma must
  // stay to keep the later fields in place. D:\A.DXF with code 106 starts as: , 100, D:\A.DXF,
  // 106. The lathe code adds the machine mode as one more field.
  std::string request = ", " + std::to_string(kProgramTextCode) + ", " + path + ", " + std::to_string(code) +
                        ", " + popup.HandleText() + ", " + TwoAxisFlag() + ", " +
                        (status.HasSpindleOutput() ? "1" : "0") + ", " + (status.IsMetric() ? "1" : "0");
  if (code == kDxfLatheCode) request += ", " + std::to_string(SysStat::GetMachineMode());
  const DWORD result = RunOutsideProgram(".\\OPTIONS\\DXF\\QENDXF", "QENDXF", request, static_cast<DWORD>(-1),
                                         [](HANDLE) { MessagePump.DrainMessages(); });
  // Handles messages still queued when the program ends, while the popup they may concern exists.
  MessagePump.DrainMessages();
  return result == 0 ? eExported : eExportFailed;
}

// A G-code program is saved as its file: the editor's newer copy when there is one.
bool SaveGCodeProgram(CProgramDoc& doc, const std::string& target) {
  if (doc.inEditor) {
    const std::string editorCopy = SysStat::GetEditorTempPath();
    // The flag is cleared and the editor's copy deleted only after the copy succeeded, so a failed
    // save loses no edits and can be tried again.
    if (!CopyFile(editorCopy.c_str(), target.c_str(), FALSE)) return false;
    doc.inEditor = 0;
    DeleteFile(editorCopy.c_str());
    return true;
  }
  std::string own;
  doc.GetFullPath(own);
  // Saving a program onto itself counts as done, since CopyFile cannot copy a file onto itself. An
  // existing target is overwritten without asking because SaveSelected has already asked.
  return IsSameFile(own, target) || CopyFile(own.c_str(), target.c_str(), FALSE);
}

// Writes the program to target in the type's format; true when the file holds it.
bool WriteProgram(CProgramDoc& doc, const std::string& target, const std::string& type, CFileBrowserScreen& screen,
                  const FileDialogue& talk) {
  if (EqualsNoCase(type, ".GCD")) {
    if (!doc.gcodeProgram) {
      talk.tell(kNotGCode);
      return false;
    }
    if (SaveGCodeProgram(doc, target)) return true;
    talk.tell(kNotWritten);
    return false;
  }
  if (EqualsNoCase(type, ".DWG")) {
    talk.tell(kNotASaveFormat);
    return false;
  }
  // A declined export gives false just like a failed one, so the caller does not mark the program
  // as saved.
  if (!EqualsNoCase(type, ".QEN")) return ExportFile(target, type, screen, talk) == eExported;
  CProgramStream stream(0);
  if (doc.SerializeProgram(stream, target.c_str())) return true;
  // Read straight after the failed write, before another system call can replace the error code.
  const DWORD error = GetLastError();
  talk.tell(error == ERROR_DISK_FULL ? kDiskFull : error == ERROR_WRITE_PROTECT ? kWriteProtected : kNotWritten);
  return false;
}

}  // namespace

// Passes a callback that drains the message queue, which SpawnAndWait does not do. Callers take 0
// as success.
int RunProcessAndWait(const char* program, const std::string& arguments) {
  return static_cast<int>(
      RunOutsideProgram(program, program, arguments, 1, [](HANDLE) { MessagePump.DrainMessages(); }));
}

int ExportFile(const std::string& path, const std::string& type, CFileBrowserScreen& screen,
               const FileDialogue& talk) {
  const int code = ExportCode(type);
  if (code == kKwaCode || code == kKwbCode || code == kKwtCode) return ExportBlocks(path, code, screen, talk);
  if (code == kDxfMillCode || code == kDxfLatheCode) return ExportDrawing(path, code, talk);
  // Reports success without writing a file: .QEN gives code 100 and .GCD gives 0, and WriteProgram
  // saves those two itself. Block and drawing codes are taken out above, so what remains goes to
  // the G-code converter.
  if (code <= kMaxPlainCode || code == kPlainCode) return eExported;
  return ExportCamGCode(path, code);
}

// Returns true only for a program written to a file, with its path in savedPath. Each early return
// gives false and leaves savedPath empty.
bool SaveSelected(CFileBrowserScreen& screen, std::string& savedPath, const FileDialogue& talk) {
  savedPath.clear();
  if (!screen.GetDialog()) return false;
  const bool serial = screen.IsSerialLookIn();
  CProgramDoc& doc = CurrentProgramDoc();
  // An empty program stops a serial transfer, but for a file save the operator is told and the
  // save goes on.
  if (doc.events.Count() == 0 && !doc.gcodeProgram) {
    if (serial) {
      talk.tell(kNothingToSend);
      return false;
    }
    talk.tell(kEmptyProgram);
  }
  std::string type;
  GetSelectedFileType(Item(screen, eTypeList), type);
  std::string target;
  if (serial) {
    target = SerialTemporaryFile(type, false);
  } else if (!screen.GetEnteredPath(target, true)) {
    // No name: the program takes the browse folder's own name; a drive's root has none to give.
    const std::string folderName = FileOfPath(GetBrowseDirNoSlash());
    talk.tell(kSavedUnderFolderName);
    if (folderName.empty()) return false;
    // In D:\PARTS with type .QEN the target becomes D:\PARTS\PARTS.QEN.
    target = GetBrowseDirNoSlash() + "\\" + folderName + type;
  }
  ShowWindow(Item(screen, eFolderTree), SW_HIDE);

  std::string folder = FolderOfPath(target);
  if (!serial) {
    const CConfig& config = GetConfig();
    // These editions refuse targets on drive C while the slave is present. The length is tested
    // first so that both characters can be read.
    if ((config.IsEdition2() || config.IsEdition4()) && GetSlave().IsPresent() && target.size() >= 2 &&
        (target[0] == 'C' || target[0] == 'c') && target[1] == ':') {
      talk.error(CErrorMessage::eErrorAndEscape, kDriveRefused);
      return false;
    }
    if (GetFileAttributes(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
      const bool overwrite = talk.ask(kAskOverwrite);
      FocusFileList(screen);
      if (!overwrite) return false;
    } else {
      // Checked only for a new file, since an existing one proves that its folder exists.
      const DWORD attributes = GetFileAttributes(folder.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        talk.tell(kFolderMissing);
        return false;
      }
    }
  }

  talk.show(kSaving);
  const bool written = WriteProgram(doc, target, type, screen, talk);
  if (serial) {
    if (written) {
      const bool send = talk.ask(kAskSend);
      FocusFileList(screen);
      if (send) SendFile(target, talk);
    }
    // The target's folder holds just the temporary file, so the browser is sent to drive C instead
    // of there.
    folder = "C:";
  }
  SetBrowseDir(folder.c_str());
  // The list is read again before SelectListItem below, which could not find a newly written file
  // in the old list.
  screen.RefreshFromBrowseDir();
  if (serial) {
    SetDlgItemText(screen.GetDialog(), eNameField, doc.name.c_str());
    SelectFileTypeFor(Item(screen, eTypeList), "0.QEN");
    // The temporary file goes whether or not it was written, sent or declined.
    DeleteFile(target.c_str());
  } else if (written) {
    savedPath = target;
    // Reached for every type that was written, so an export also clears the modified mark and
    // gives the program the file's name, 12 for D:\PARTS\12.KWB.
    doc.modified = 0;
    screen.SelectListItem(FileOfPath(target).c_str());
    screen.SyncNameFromSelection();
    doc.name = BaseNameOf(target);
    doc.named = 1;
    if (MainWindowExists()) GetMainWindow().ShowProgramName(doc.name.c_str());
  }
  talk.show(0);
  FocusFileList(screen);
  return written && !serial;
}
