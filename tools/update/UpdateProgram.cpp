/*
 * Carries out one update run, from the command line to the restart of the control. RunUpdate
 * repairs the language file's name, picks the board flash or the disk installation by the second
 * word, and calls Restart whatever came of it. Each step reports through ShowStatus, which also
 * sets the pace, as each text holds the run for two seconds. What gets started is written to a log
 * that opens itself at its first line.
 */
#include "tools/update/UpdateProgram.h"

#include "board/BoardClock.h"
#include "framework/CErrorLog.h"
#include "framework/TMessagePump.h"
#include "framework/TString.h"
#include "framework/TWin.h"
#include "platform/DrivePaths.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Processes.h"
#include "platform/Sync.h"
#include "tools/update/TransparentText.h"

#include <cstdio>

namespace {

constexpr int kWordBufferSize = 512;
constexpr const char* kShortLanguageFile = "QENEngli.mls";
constexpr const char* kLanguageFile = "QENEnglish.mls";

// The update program's own log beside the control's, one run per file.
constinit CErrorLog UpdateLog("QENInstall", "C:\\QEN\\QENInstall.txt", "C:\\QEN\\QENInstall2.txt", 0);

void LogLine(const std::string& text) {
  if (!UpdateLog.IsEnabled()) UpdateLog.Enable();
  UpdateLog.LogText(text.c_str());
}

bool FileExists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Makes one line for the log only; the extractor gets its arguments as separate words.
std::string Joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

}  // namespace

void LogStarted(const std::string& what) { LogLine("Started: " + what); }

std::vector<std::string> ExtractorArguments() {
  return {"A:/extract", "/E", "/Y", "/L", "c:/qen", "A:/qensys1.cab"};
}

// The status window is owned through a plain pointer and deleted in the destructor, which is why
// the class cannot be copied. The setup is copied, so the caller's may be a temporary; the clock
// is kept by reference and must outlive the program object.
UpdateProgram::UpdateProgram(BoardClock& clock, const UpdateSetup& setup)
    : clock_(clock), setup_(setup), status_(new TWin) {
  status_->SetFont("Arial", 14, 400, 0);
  status_->SetBackgroundColor(RGB(255, 255, 255));
  status_->SetTextColor(RGB(0, 0, 0));
}

UpdateProgram::~UpdateProgram() { delete status_; }

void UpdateProgram::SetCaption(const char* caption) { status_->SetCaption(caption); }

void UpdateProgram::ShowStatus(const char* text) {
  status_->SetTextA(text, kTransparent);
  status_->ShowAt(10, 10, 500, 60);
  MessagePump.DrainMessages();
  clock_.Sleep(UpdateSetup::kStatusMilliseconds);
}

int UpdateProgram::RunUpdate(const char* commandLine) {
  // Windows' critical-error boxes for an empty drive do not exist here: an empty drive A: is simply
  // a missing file.
  SetCaption("QEN System Upgrade - Checking...");
  status_->ShowAt(10, 10, 500, 60);
  const std::string whole = commandLine ? commandLine : "";
  ShowStatus(whole.c_str());
  // A second pause on top of the one in ShowStatus, so the command line stays readable for about
  // four seconds.
  clock_.Sleep(UpdateSetup::kStatusMilliseconds);
  char first[kWordBufferSize] = {};
  char second[kWordBufferSize] = {};
  // Words are split at white space, and 511 characters leave room for the terminator. "QENInstall
  // SLAVE" gives first = "QENInstall" and second = "SLAVE"; with no second word that buffer stays
  // empty.
  std::sscanf(whole.c_str(), "%511s %511s", first, second);
  TString line;
  line.Append("Update ").Append(second).Append(" Software").Append(": Checking system files");
  // Five rounds, each with one dot more and a two-second pause, take about ten seconds.
  for (int i = 0; i < UpdateSetup::kCheckingDots; ++i) {
    MessagePump.DrainMessages();
    line.Append(". ");
    ShowStatus(line.GetText());
    MessagePump.DrainMessages();
  }
  RepairLanguageFile();
  ShowStatus("Files are OK.  Looking for an upgrade disk...");
  // Only the first letter counts: "SLAVE" and "slave" flash the board, and everything else, a
  // missing word included, installs from the disk.
  const bool slave = second[0] == 'S' || second[0] == 's';
  const unsigned result = slave ? RunSlaveUpgrade() : static_cast<unsigned>(RunMasterInstall());
  // Non-zero is 1 from the installation or the error bits from the flash; both lead to this same
  // text.
  if (result != 0) ShowStatus("Looking for an upgrade disk... NOT FOUND\nTrying to restart...");
  Restart();
  SetCaption("QEN System Upgrade - Done...");
  ShowStatus("Done.");
  return 0;
}

// Works in the current folder. If only the short name exists it is renamed; if both exist the
// short one is deleted and the long one kept.
void UpdateProgram::RepairLanguageFile() {
  if (!FileExists(kShortLanguageFile)) return;
  ShowStatus("Correcting language file naming error:");
  if (!FileExists(kLanguageFile)) {
    MoveFile(kShortLanguageFile, kLanguageFile);
    ShowStatus("Correcting language file naming error: QENEngli.mls RENAMED.");
  } else {
    DeleteFile(kShortLanguageFile);
    ShowStatus("Correcting language file naming error: QENEngli.mls REMOVED.");
  }
}

int UpdateProgram::RunMasterInstall() {
  // The cabinet's path from the setup serves only this check. The extractor gets the path written
  // in ExtractorArguments, so a new location has to be entered in both.
  if (!FileExists(setup_.extractor) || !FileExists(setup_.cabinet)) return 1;
  SetCaption("QEN MASTER Installation - Copying Files...");
  ShowStatus("Copying system update files. Please Wait.");
  // The disk's own program, run from the drive by its path with its arguments: nothing on the disk
  // becomes a command line for a shell.
  const std::vector<std::string> arguments = ExtractorArguments();
  const std::string program = TranslatePath(setup_.extractor);
  HANDLE process = StartHostProgram(program, arguments, nullptr);
  if (!process) {
    LogLine("Could not start: " + program + " (" + Joined(arguments) + ")");
    return 1;
  }
  LogStarted(program + " (" + Joined(arguments) + ")");
  ShowStatus("Extracting files...");
  // The extraction must end before the control is started from the same folder. The exit code is
  // not read, so 0 means that the extractor ran and ended.
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  return 0;
}

unsigned UpdateProgram::RunSlaveUpgrade() {
  SetCaption("QEN SLAVE Upgrade - Copying Files...");
  ShowStatus("Updating Slave EEPROM. Please Wait.");
  // A new collector for each run, so no bits from an earlier one reach the result.
  UpdateErrorCollector errors;
  return FlashDownloader(errors, clock_, setup_.flash);
}

void UpdateProgram::Restart() {
  // The control is where the platform runs programs from: the installation, whatever folder is named.
  if (!ResolveProgram(setup_.mainProgram)) {
    SetCaption("QEN System Upgrade - ERROR");
    ShowStatus("Don't know how to restart...");
    return;
  }
  SetCaption("QEN System Upgrade - Restarting...");
  ShowStatus("Restarting....");
  // CreateProcess gets no folder of its own below, so the control inherits this one as its current
  // folder.
  SetCurrentDirectory(setup_.mainFolder.c_str());
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcess wants a command line it may write to, hence the local copy.
  std::string commandLine = setup_.mainCommandLine;
  if (CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    LogStarted(commandLine + " in " + setup_.mainFolder);
    // Closing the handles only gives up this program's hold on them; the control goes on running.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
}
