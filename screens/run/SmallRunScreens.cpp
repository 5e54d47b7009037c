/*
 * Carries an operator's choices into a run and tidies up after it. The start event travels in
 * Run.startEventNumber: Run_StartEventNum stores it, and two of the run-over screens set it back
 * to 1. The trial run and the read-out screens keep no run state of their own but act on the
 * shared Run_Start object, the trial run adding its own set-up before and tear-down after. The
 * run-over screens stop the servo first and then arrange the window.
 */
#include "screens/run/SmallRunScreens.h"

#include <cstdlib>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "framework/ScreenTable.h"
#include "platform/Time.h"
#include "run/StepTimes.h"
#include "screens/run/BpRun_Start.h"
#include "screens/run/MessageClear.h"
#include "screens/run/RunScreen.h"
#include "screens/run/ToolPathWindow.h"
#include "widgets/MainWindow.h"

RunRowScreen Run_MultFix;
RunRowScreen Run_MultFix_PageFwd;
RunRowScreen Run_MultFix_PageBack;
RunRowScreen Run_MultFix_DataFwd;
RunRowScreen Run_MultFix_DataBack;
RunRowScreen Run_Start_ShowPath;
RunRowScreen Run_Start_ShowProg;
Run_StartEventNumScreen Run_StartEventNum;
Run_TrialrunScreen Run_Trialrun;
// The argument is distanceToGo: false for absolute values, true for the distance still to go.
Run_StartReadOutScreen Run_Start_ShowAbs(false);
Run_StartReadOutScreen Run_Start_ShowInc(true);
Run_Start_RunOverScreen Run_Start_RunOver;
Run_Start_RunTeach_RunOverScreen Run_Start_RunTeach_RunOver;
Run_Start_RunDoOne_RunOverScreen Run_Start_RunDoOne_RunOver;

namespace {

constexpr int StartEventPrompt = 1050;
constexpr int RunOverText = 139;
constexpr int ExitText = 11;
constexpr int BlankLabel = 61;
// The largest nine-digit number, 999999999, still fits a 32-bit int, as atoi needs.
constexpr int MaximumEventDigits = 9;

}  // namespace

void Run_StartEventNumScreen::InitProc() {
  CInputLine& input = GetMainWindow().InputLine;
  input.SetPromptById(StartEventPrompt);
  input.SetValueText(" 1");
  input.ShowPrompt(0);
  if (HasStepTimes()) {
    StopRunTimeCounting();
    RewindStepTimes();
  }
}

int Run_StartEventNumScreen::OnTrigger(int key) {
  CInputLine& input = GetMainWindow().InputLine;
  // Each key goes to the input line, and the screen stays until the line reports that the entry is
  // finished.
  if (!input.EditValueDefault(key, "0123456789", MaximumEventDigits)) return ScreenResult::Handled;
  TString value;
  input.GetValue(value);
  const int n = std::atoi(value.GetText());
  // Empty text or 0 gives n = 0, which leaves the start number as it was, yet the key is still
  // passed on.
  if (n > 0) {
    SysStat& status = GetSysStat();
    status.ClearStopFlags();
    EventList& events = CurrentProgramDoc().events;
    // Events count from 1 for the operator and from 0 in the list, so entry 5 seeks index 4. A
    // number past the list skips the dialog but is still stored, since for a G-code file it names
    // a block.
    if (n <= events.Count() && events.SeekTo(n - 1)) {
      CEvent* event = events.Current<CEvent>();
      if (HasStartChoice* choice = event ? event->As<HasStartChoice>() : nullptr) choice->RunEventDialog();
    }
    Run.startEventNumber = n;
  }
  return ScreenResult::PassOn;
}

void Run_TrialrunScreen::InitProc() {
  CSlave& board = GetSlave();
  board.SetFeedRate(board.GetMaxFeed());
  // Remembers whether this call gave the permission, so that Leave withdraws only what this screen
  // granted.
  allowedMovesHere = board.AllowMoveWithSpindleOff() == 1;
  GetSysStat().TrialRunOn();
  // The qualified name bypasses virtual dispatch and runs BpRun_Start's own version on the shared
  // Run_Start object. The trial-run flag is already on at this point.
  Run_Start.BpRun_Start::InitProc();
  GetMainWindow().Softkeys.DisableKey(0);
  GetMainWindow().Softkeys.DisableKey(1);
}

int Run_TrialrunScreen::Enter(TString* context, TString* key) { return Run_Start.BpRun_Start::Enter(context, key); }

void Run_TrialrunScreen::Leave() {
  // Run_Start is left while the trial-run flag is still set; the flag and the move permission go
  // afterwards.
  Run_Start.BpRun_Start::Leave();
  GetSysStat().TrialRunOff();
  if (allowedMovesHere) GetSlave().DisallowMoveWithSpindleOff();
  allowedMovesHere = false;
}

int Run_TrialrunScreen::OnTrigger(int key) { return Run_Start.BpRun_Start::OnTrigger(key); }

int Run_StartReadOutScreen::Action(int, int) {
  Run_Start.ShowReadOutView(distanceToGo);
  return ScreenResult::PassOn;
}

void Run_Start_RunOverScreen::InitProc() {
  CMainWindow& window = GetMainWindow();
  window.Softkeys.GreyKey(1);
  GetSlave().ServoStop();
  ShowRunStrip("1", "READY", "0");
  Run.startEventNumber = 1;
  window.LayoutRunStartRunOver();
  if (Run_Start.viewMode == BpRun_Start::ProgramView) {
    Run_Start.ShowListingPanels();
  } else if (Run_Start.viewMode == BpRun_Start::ReadOutView) {
    Run_Start.ShowReadOutPanels();
  }
  KeepRunMessageClear();
  StopRunTimeCounting();
  // In a continuous run the screen blocks for 200 ms and then posts key 112 itself, so no operator
  // has to press it.
  if (GetSysStat().continuousRun != 0) {
    Sleep(200);
    PostPseudoKey(112);
  }
}

void Run_Start_RunOverScreen::Leave() { GetMainWindow().HideRunPanelsAndMessage(); }

int Run_Start_RunOverScreen::OnTrigger(int key) {
  SysStat& status = GetSysStat();
  // During a trial run every key is refused, before it can close the path window or change the
  // override or units.
  if (status.IsTrialRun()) return ScreenResult::Refused;
  if (key == 27 || key == 333) ClosePathWindow(1);
  if (key == 376) status.IncreaseFeedOverride(10);
  if (key == 377) status.DecreaseFeedOverride(10);
  if (key == 477) status.ToggleUnits();
  return ScreenResult::Handled;
}

void Run_Start_RunTeach_RunOverScreen::InitProc() {
  CMainWindow& window = GetMainWindow();
  GetSlave().ServoStop();
  window.Softkeys.SetLabels(
      {BlankLabel, BlankLabel, BlankLabel, BlankLabel, BlankLabel, BlankLabel, BlankLabel, ExitText});
  window.ShowMessageById(RunOverText, 1, 0);
  KeepRunMessageClear();
}

void Run_Start_RunTeach_RunOverScreen::Leave() {
  GetMainWindow().HideRunPanelsAndMessage();
  GetMainWindow().LayoutDro();
}

int Run_Start_RunTeach_RunOverScreen::OnTrigger(int key) {
  if (key == 27 || key == 333) ClosePathWindow(1);
  if (key == 119) {
    // 0 only hides the window, so it can be shown again; 27 and 333 above delete it.
    ClosePathWindow(0);
    return ScreenResult::PassOn;
  }
  return ScreenResult::Handled;
}

void Run_Start_RunDoOne_RunOverScreen::InitProc() {
  // The base set-up leaves the run strip and the start number alone, so both are reset here.
  Run_Start_RunTeach_RunOverScreen::InitProc();
  ShowRunStrip("1", "READY", "0");
  Run.startEventNumber = 1;
}
