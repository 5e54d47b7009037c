#pragma once
// The screen that turns the current program into the run file (run/ProgramPreprocessor.h does the
// work), and the processing pop-up the run screens and the part drawing show meanwhile.

#include <string>

#include "framework/Screen.h"
#include "framework/TString.h"

class CPreprocessProgram : public Screen {
 public:
  CPreprocessProgram() = default;
  CPreprocessProgram(const CPreprocessProgram&) = delete;
  CPreprocessProgram& operator=(const CPreprocessProgram&) = delete;

  void InitProc() override {}
  // Runs the preprocessing: first text the G-code path, second the run-file path to fill.
  int Enter(TString* gcodePath, TString* runFilePath) override { return RunProc(gcodePath, runFilePath); }
  void Leave() override {}
  int OnTrigger(int key) override;
  int Action(int value, int key) override;
  int Context() override { return 0; }

  // Interprets the G-code file into the run file, whose name goes into runFilePath. 135 when the run
  // file was written to the end; 134 on failure, a stop request or a run file that cannot be made.
  int RunProc(TString* gcodePath, TString* runFilePath);

  void ShowProcessingPopup(const char* fileName);
  void HideProcessingPopup();
  // The processing pop-up with a bar of how far the file is checked (thousandths).
  void ShowCheckingPopup(const char* fileName, int permille);
  static std::string ProgressBar(int permille);
};

// "SaveTCStream": takes the run-file name for the run screens; otherwise it is "ProcessProgram".
class CSaveTCStream final : public CPreprocessProgram {
 public:
  int Enter(TString* text, TString* unused) override;
};

extern CPreprocessProgram ProcessProgram;
extern CSaveTCStream SaveTCStream;
