#include "screens/progio/OpenProgram.h"

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "platform/Files.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/ImportFile.h"
#include "screens/progio/MachineModeGuard.h"
#include "screens/progio/SerialTransfer.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

namespace {

constexpr int kAskReplaceProgram = 652;
constexpr int kFileNotRead = 679;
constexpr int kFileNotFound = 680;
constexpr int kWrongMachine = 9147;
constexpr int kReceivedFileNotRead = 9191;

// The open road shows its messages only outside the viewer, which shows its own.
void Tell(int id) {
  if (!IsViewerSlotSelected()) CErrorMessage(CErrorMessage::eWarning, id);
}

// The message with the reason after its text, so that it stays readable until the operator answers.
void TellWhy(int id, const std::string& reason) {
  if (reason.empty()) Tell(id);
  else if (!IsViewerSlotSelected()) CErrorMessage(CErrorMessage::eWarning, id, reason.c_str());
}

bool IsMissingOrHidden(DWORD attributes) {
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

// Reads program text into the document; a header that changes the machine mode is asked for or undone.
int ReadProgramText(CProgramDoc& doc, const std::string& path, int notReadMessage) {
  const CMachineModeGuard guard;
  CProgramStream stream(1);
  if (!doc.SerializeProgram(stream, path.c_str())) {
    Tell(notReadMessage);
    return eNotReadable;
  }
  SysStat& status = GetSysStat();
  CConfig& config = GetConfig();
  if (guard.TwoAxisChanged()) {
    if (config.GetAxisCount() == 2 && guard.GetRememberedMode() == 2) {
      Tell(kWrongMachine);
      status.SetMachineMode(2);
      doc.Reset("0");
      return eNotReadable;
    }
    if (!IsViewerSlotSelected() && !guard.AskTwoAxisChange()) {
      guard.Undo(doc, true);
      if (config.GetAxisCount() == 3 && config.IsMill()) config.SetUse2AxisMode(guard.GetRememberedMode() == 2 ? 1 : 0);
      return eNotReadable;
    }
  }
  if (guard.LatheChanged()) {
    Tell(kWrongMachine);
    guard.Undo(doc, false);
    return eNotReadable;
  }
  return eOpened;
}

// After an open that did not take, the top strip names the program the document still holds, or
// nothing: the program it named before may have been emptied for the file that was then refused.
void ShowProgramLeft(const CProgramDoc& doc) {
  if (IsViewerSlotSelected() || !MainWindowExists()) return;
  const bool holdsProgram = doc.named && (doc.events.Count() > 0 || doc.gcodeProgram);
  GetMainWindow().ShowProgramName(holdsProgram ? doc.name.c_str() : "");
}

int OpenInto(CProgramDoc& doc, const OpenChoice& choice, OpenOutcome& outcome);

}  // namespace

int OpenProgramFile(const OpenChoice& choice, OpenOutcome& outcome) {
  CProgramDoc& doc = CurrentProgramDoc();
  const int result = OpenInto(doc, choice, outcome);
  if (result != eOpened) ShowProgramLeft(doc);
  return result;
}

namespace {

int OpenInto(CProgramDoc& doc, const OpenChoice& choice, OpenOutcome& outcome) {
  outcome = OpenOutcome{};
  const bool serial = choice.serial;
  const bool gcode = EqualsNoCase(choice.type, ".GCD");
  std::string received;
  if (serial) {
    received = SerialTemporaryFile(choice.type, true);
    if (ReceiveFile(received) != 0) return eNotFound;
    // A G-code file is not read but put in place of the named file: without a received file that
    // file would be deleted for nothing.
    if (gcode && GetFileAttributes(received.c_str()) == INVALID_FILE_ATTRIBUTES) {
      Tell(kReceivedFileNotRead);
      return eNotFound;
    }
  }
  std::string path = choice.path;
  if (!serial) {
    if (!choice.nameEntered) return eNothingOpened;
    DWORD attributes = GetFileAttributes(path.c_str());
    std::string base;
    std::string extension;
    if (IsMissingOrHidden(attributes) && !SplitExtension(path.c_str(), base, extension)) {
      path += choice.type;
      attributes = GetFileAttributes(path.c_str());
      if (IsMissingOrHidden(attributes)) {
        Tell(kFileNotFound);
        return eNotFound;
      }
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      outcome.folderEntered = SetBrowseDir(path.c_str());
      outcome.path = path;
      return eNothingOpened;
    }
  }

  SysStat& status = GetSysStat();
  // An edit not yet in the event list (a program emptied by deletes, a store still owed) is work too.
  if (doc.events.Count() > 0 || doc.modified) {
    const CSoftkeyPrompt prompt(kAskReplaceProgram);
    if (!prompt.GetAnswer()) return eProgramKept;
    doc.Reset("0");
    if (!SysStat::IsLathe()) {
      status.ReferenceValue(1) = 0.0;
      status.ReferenceValue(2) = 0.0;
    }
  }

  std::string drive;
  std::string folder;
  std::string fileName;
  SplitPath(path.c_str(), drive, folder, fileName);
  const std::string folderPath = drive + "\\" + folder;
  SetBrowseDir(folderPath.c_str());
  if (serial && fileName.empty()) {
    fileName = "0" + choice.type;
    path += fileName;
  }

  doc.gcodeProgram = gcode ? 1 : 0;
  if (serial && !gcode) path = received;
  if (gcode) {
    // A received G-code program is run from where the operator put it, not from the transfer file.
    if (serial) {
      DeleteFile(path.c_str());
      MoveFile(received.c_str(), path.c_str());
    }
    doc.USE_FIXTURE = 1;
    doc.gcodeFolder = folderPath;
    GetConfig().ProgramFolder.Assign(folderPath.c_str());
  }
  const int notReadMessage = serial ? kReceivedFileNotRead : kFileNotRead;
  if (EqualsNoCase(choice.type, ".QEN")) {
    const int read = ReadProgramText(doc, path, notReadMessage);
    if (read != eOpened) return read;
  } else if (std::string refusal; ImportFile(path, choice.type, &refusal) != eImported) {
    TellWhy(notReadMessage, refusal);
    return eNotConverted;
  }

  outcome.path = path;
  outcome.fileName = fileName;
  SplitExtension(fileName.c_str(), doc.name, doc.extension);
  doc.named = 1;
  doc.modified = 0;
  doc.inEditor = 0;
  // The viewer's copy leaves the operator's editor copy and setup state alone.
  if (!IsViewerSlotSelected()) {
    DeleteFile(SysStat::GetEditorTempPath().c_str());
    status.SetToolTableLoaded(false);
  }
  if (MainWindowExists()) GetMainWindow().ShowProgramName(doc.name.c_str());
  if (serial && !gcode) DeleteFile(received.c_str());
  return eOpened;
}

}  // namespace
