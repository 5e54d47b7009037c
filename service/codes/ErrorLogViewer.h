#pragma once
// The error log viewer: the log in a window of its own, a page at a time, optionally only the logged
// message boxes; logging switched on or off and the log restarted from its softkeys. Its F8 leads to
// the copy of the current or the backup log to the floppy disk.

#include "framework/Screen.h"
#include "framework/TWin.h"
#include "service/codes/ErrorLogLines.h"

#include <memory>

class CErrorLogViewerScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

  // What the viewer shows, for a look from outside (null while the screen is not shown).
  const TWin* Window() const { return window.get(); }
  int FirstLine() const { return firstLine; }

 private:
  void Reload();
  void ShowLines();
  void SetLastKeyLabel();

  std::unique_ptr<TWin> window;
  CErrorLogLines lines;
  int firstLine = 1;
  // F5 jumps to the end next while set, to line 1 while clear; kept between visits.
  bool atTop = true;
  bool messageBoxesOnly = false;
};

class CErrorLogCopyScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;
};

// Copies a log file of the current folder to the floppy, replacing a file of that name; the box that
// says so when the copy fails. False when it failed.
bool CopyLogToFloppy(const char* logFile, const char* floppyFile);
