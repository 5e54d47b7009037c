#pragma once
// The update program: repairs the language file's name, installs the system from the update disk or
// flashes the board's firmware, while a small status window tells the operator what happens, and then
// starts the control again.

#include "tools/update/FlashDownloader.h"

#include <string>
#include <vector>

class BoardClock;
class TWin;

struct UpdateSetup {
  static constexpr DWORD kStatusMilliseconds = 2000;
  static constexpr int kCheckingDots = 5;

  // The update disk's cabinet extractor and cabinet.
  std::string extractor = "A:/extract.exe";
  std::string cabinet = "A:/QENSYS1.cab";
  // The control that is started again at the end, and the folder it starts in.
  std::string mainProgram = "c:/qen/qen.exe";
  std::string mainFolder = "c:/qen";
  std::string mainCommandLine = "qen.exe";
  FlashDownloadSetup flash;
};

// The extractor's arguments: it unpacks the whole cabinet into c:/qen, overwriting without asking.
std::vector<std::string> ExtractorArguments();

class UpdateProgram {
 public:
  UpdateProgram(BoardClock& clock, const UpdateSetup& setup);
  ~UpdateProgram();
  UpdateProgram(const UpdateProgram&) = delete;
  UpdateProgram& operator=(const UpdateProgram&) = delete;

  // The whole run for the program's command line (its path first); the exit code, always 0.
  int RunUpdate(const char* commandLine);
  // 0 done, 1 no update disk.
  int RunMasterInstall();
  unsigned RunSlaveUpgrade();
  void ShowStatus(const char* text);
  void SetCaption(const char* caption);
  // The status window, whose text is the line shown now.
  TWin& StatusWindow() { return *status_; }

 private:
  void RepairLanguageFile();
  void Restart();

  BoardClock& clock_;
  UpdateSetup setup_;
  TWin* status_;
};

// What the update program started, for the log.
void LogStarted(const std::string& what);
