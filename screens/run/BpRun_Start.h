#pragma once
// The screen in which a program runs. Entering it turns the current program into the run file on a
// preprocessing thread; GO starts or resumes the run thread; the screen then follows the events the
// board executes (program stops, tool changes, fixtures), holds on STOP and goes on at GO, and
// switches between the read-out, the tool-path view and the program listing.

#include "framework/Screen.h"
#include "platform/Handles.h"
#include "platform/WinTypes.h"
#include "run/RunThread.h"
#include "screens/run/ToolPathWindow.h"

class BpRun_Start : public Screen, public CToolPathRun {
 public:
  enum ViewMode { ReadOutView = 0, PathView = 1, ProgramView = 2 };

  explicit BpRun_Start(int programSlot);
  ~BpRun_Start() override;

  void InitProc() override;
  int Enter(TString* context, TString* key) override;
  void Leave() override;
  int OnTrigger(int key) override;

  // Closes both run-file handles and forgets the executing position.
  void Reset();
  // Key 375 (the front panel's run/stop key) becomes GO while the status lamp is red, else STOP.
  int TranslateRsgKey(int key);
  void StartRunThread();
  void Resume();
  // Stops the run through the run-stopped flag, lets a suspended thread run to its end and waits for
  // it.
  void AbortRunThread();
  // Quitting: the run is aborted and the program check stopped, and their threads are waited for.
  void EndThreads();

  std::FILE* GetDrawFile() const override { return files.GetDrawFile(); }
  long GetExecutingPosition() const override { return files.GetExecutingPosition(); }
  std::string GetRunFileName() const override { return files.name; }
  bool HasRunThread() const { return runThread.get() != nullptr; }
  bool IsWaitingForToolChange() const { return waitForToolChange != 0; }
  int GetToolChangeTool() const { return toolChangeTool; }
  bool IsProgramStopPending() const { return programStopPending != 0; }
  bool ArePanZoomKeysShown() const { return panZoomKeys != 0; }
  // Back to the read-out with the path window hidden, showing absolute values or the distance to
  // go; nothing while the pan and zoom keys are shown.
  void ShowReadOutView(bool distanceToGo);
  // The read-out and its strips shown, the listing hidden.
  void ShowReadOutPanels();
  // The listing's sheets and the run strip shown, the read-out hidden.
  void ShowListingPanels();

  int viewMode = ReadOutView;

 protected:
  void OnTrigger_ServoGo();
  void OnTrigger_ServoStopped();
  void OnTrigger_Exit();
  void OnTrigger_UpdateRunData(int key);
  int OnTrigger_TrackingOrRamJog();
  int TrackingOffOrRamDown();
  void OnStop();
  void SwitchKeySet();
  void ShowProgramListing();
  void ShowRunEvent();
  void ConfirmToolChange(const char* logLine);
  // The soft keys and jog flag of a model's handwheels and quill.
  void ApplyModelSoftkeys();
  void StopRunTimeAtNextStop(bool readAgain);

  int PrepareRun();
  // The prompt to press GO (to confirm the tool on a lathe with a tool changer).
  void ShowReadyMessage();
  // True while the preprocessing of this entry has not yet checked the whole program.
  bool IsChecking() const;
  // While checking: the processing pop-up with the share checked; once checked, the pop-up gives way
  // to the prompt to press GO, or goes when a run is already on or the program was refused.
  void ShowCheckState();
  int WriteProgramGCode(const char* path);
  int UseGCodeFile(const char* path);
  static DWORD PreprocessThread(LPVOID self);
  // The step times and the time field from the written run file, on the preprocessing thread.
  void EstimateRunTime(const char* runFile);
  static DWORD RunThreadProc(LPVOID self);
  // Waits for a thread that was told to end; one that does not end in time is logged and left to the
  // control's end, which waits for it.
  static void JoinThread(UniqueHandle& thread, const char* name);
  // The run's "ToolChangeNotPendingEvent" lives from entering the run screen to leaving it: made anew on
  // entry, it is the event of the machine the run works for (a restart, another machine root).
  void OpenToolChangeEvent();
  void EnsureToolChangeEvent();
  void SignalToolChange(const char* logLine);
  void RamJog(double dz);
  void RamJogLoop();

  CRunFiles files;
  UniqueHandle runThread;
  DWORD runThreadId = 0;
  UniqueHandle preprocessThread;
  UniqueHandle toolChangeEvent;
  int entryKey = 0;
  BYTE threadSuspended = 1;
  BYTE jogKeysEnabled = 1;
  BYTE lastRunStopChoice = 0;
  BYTE stopRequested = 0;
  BYTE warningsShown = 0;
  double velocity = 0.0;
  double lastVelocity = -1.0;
  BYTE waitForToolChange = 1;
  int toolChangeTool = 0;
  BYTE panZoomKeys = 0;
  BYTE programStopPending = 0;
  // A trial run's program stop came as an event; GO follows once the board stands at it.
  BYTE trialStopPending = 0;
  // The pop-up shows the check, until it ended and was replaced.
  BYTE checkShown = 0;
  int currentKey = 0;
  int programSlot;
};

// The program slot 1 (the taught program) and slot 2 (the read-out's single operation) forms.
class BpRun_StartRunTeach final : public BpRun_Start {
 public:
  BpRun_StartRunTeach() : BpRun_Start(1) {}
  void InitProc() override;
  void Leave() override;
};

class BpRun_StartRunDoOne final : public BpRun_Start {
 public:
  BpRun_StartRunDoOne() : BpRun_Start(2) {}
  void InitProc() override;
  int Enter(TString* context, TString* key) override;
  void Leave() override;
  int OnTrigger(int key) override;
};

extern BpRun_Start Run_Start;
extern BpRun_StartRunTeach Run_Start_RunTeach;
extern BpRun_StartRunDoOne Run_Start_RunDoOne;

// The control ends: every run screen's run is aborted (the board told to stop) and its check stopped,
// and each of their threads, one left running before included, is waited for, however long it takes.
void EndRunScreenThreads();

// True on a lathe whose tools change without the operator (gang tooling or indexer).
bool HasLatheToolChanger();
// Refills the program listing at the run strip's event number when it moved.
void SyncEventNumber();

// Message and text ids of the run start screen.
constexpr int RunTextNothingToRun = 9164;
constexpr int RunTextNoToolTable = 9134;
