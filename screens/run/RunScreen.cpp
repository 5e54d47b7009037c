/*
 * Clears what an earlier run left behind, checks that a reference position and a program are
 * there, and lays out the main window for running. InitProc returns early with an error box when a
 * check fails, so the strips, softkeys and path window are reset only after both have passed.
 * OnTrigger copies the shared record runced into the run strip, so that record has to be filled
 * before key 131 arrives. PrepareScaledRunProgram stands apart from the screen and may switch the
 * selected program.
 */
#include "screens/run/RunScreen.h"

#include <memory>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "platform/WinUser.h"
#include "screens/run/BpRun_Start.h"
#include "screens/run/RunEventOwners.h"
#include "screens/run/ToolPathWindow.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

RunScreen Run;
CRunEventData runced;
CSlaveStatus RunSlaveStatus;

namespace {

constexpr int ScaledProgramSlot = 3;
constexpr int WarningBox = 0;
constexpr int ErrorBoxWithEsc = 2;
constexpr int RunModeText = 140;
constexpr int SoftkeysF4ToF8 = 248;

bool RedrawsFeed(int key) {
  return (key >= 120 && key <= 122) || key == 324 || key == 341 || key == 376 || key == 377;
}

}  // namespace

void ShowRunModeText(int textId) {
  GetMainWindow().TopStrip.GetField(CTopStatusStrip::eModeTitle).SetTextFromRes(textId, TRANSPARENT);
}

void StopRunTimeCounting() {
  GetMainWindow().TopStrip.GetField(CTopStatusStrip::eRunTime).SetTextA("", TRANSPARENT);
  GetMainWindow().RunTimeCounting = 0;
}

void SetRunStripText(int field, const char* text) { GetMainWindow().RunStrip.GetField(field).SetTextA(text, OPAQUE); }

std::string GetRunStripText(int field) { return GetMainWindow().RunStrip.GetField(field).CopyTextA(); }

void ShowRunStrip(const char* eventNumber, const char* name, const char* value) {
  SetRunStripText(RunStripEventNumber, eventNumber);
  SetRunStripText(RunStripEventName, name);
  SetRunStripText(RunStripValue, value);
}

void RunScreen::InitProc() {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  CMainWindow& window = GetMainWindow();
  toolTableWarningShown = 0;
  startEventNumber = 1;
  RunOwners.Forget();
  status.TrialRunOff();
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  // A nonzero result is itself the text id for the error box. A two-axis mill does not stop here:
  // its reference value 0 becomes 0.0, the reference counts as set, and the set-up goes on.
  if (const int missing = status.GetRefPosition(&x, &y, &z); missing != 0) {
    if (!SysStat::IsTwoAxisMill()) {
      CErrorMessage(ErrorBoxWithEsc, missing);
      return;
    }
    status.ReferenceValue(0) = 0.0;
    status.SetReferenceSet(true);
  }
  CProgramDoc& doc = CurrentProgramDoc();
  doc.events.ClearErrors();
  // An empty event list is an error only without a G-code program, which runs from its file and
  // needs no events.
  if (doc.events.Count() == 0 && doc.gcodeProgram == 0) {
    CErrorMessage(ErrorBoxWithEsc, RunTextNoProgram);
    return;
  }
  // The owners were forgotten at the top, so a G-code run, which skips this, keeps none from an
  // earlier program.
  if (doc.gcodeProgram == 0) RunOwners.Take(doc.events);
  status.SetFeedOverride(100);
  if (SysStat::IsLathe()) board.SetSpindleSpeedAndType(board.GetCurrProgRPM(), 0);
  ShowRunStrip("1", "RUN", "0");
  window.ShowFeed(0);
  window.ShowWarningFlags(0);
  window.HideMessage();
  window.LayoutRun();
  window.GreySoftkeys(SoftkeysF4ToF8);
  Run_Start.viewMode = BpRun_Start::ReadOutView;
  ClosePathWindow(1);
  StopRunTimeCounting();
}

int RunScreen::Enter(TString*, TString*) {
  CSlave& board = GetSlave();
  board.ServoAbortAndWait();
  board.ZHandwheelOn();
  board.ServoStop();
  board.DovkModeOff();
  ShowRunModeText(RunModeText);
  return ScreenResult::PassOn;
}

void RunScreen::Leave() { GetMainWindow().HideRunPanels(); }

int RunScreen::OnTrigger(int key) {
  CMainWindow& window = GetMainWindow();
  if (key == 131) {
    TString number;
    TString value;
    // The strip shows the number that OwnerOf returns for the record's event, which need not be
    // the number in the record.
    number.AppendInt(RunOwners.OwnerOf(runced.Cells[CRunEventData::eEventNumber].Value));
    value.AppendInt(runced.Cells[CRunEventData::eValue].Value);
    SetRunStripText(RunStripEventNumber, number.GetText());
    SetRunStripText(RunStripValue, value.GetText());
    SetRunStripText(RunStripEventName, runced.Name.GetText());
    SetRunStripText(RunStripComment, runced.Comment.GetText());
  } else if (key == 130) {
    window.ShowWarningFlags(0);
    window.ShowFeed(0);
  } else if (RedrawsFeed(key)) {
    window.ShowFeed(0);
  }
  return ScreenResult::Handled;
}

void PrepareScaledRunProgram() {
  SysStat& status = GetSysStat();
  CProgramDoc& doc = CurrentProgramDoc();
  const double scale = doc.SCALE;
  // G-code programs, a scale of 1 and a scale of zero or less return without a message. A scale
  // such as 0.05 or 12 gets the warning below. In all these cases the selected program stays as it
  // was.
  if (doc.gcodeProgram != 0 || scale == 1.0 || scale <= 0.0) return;
  if (scale < 0.1 || scale > 10.0) {
    CErrorMessage(WarningBox, RunTextScaleOutOfRange);
    return;
  }
  doc.events.ClearErrors();
  EventList& scaled = GetProgramDoc(ScaledProgramSlot).events;
  // Emptied first, or the events of the previous scaled copy would run ahead of the new ones.
  scaled.RemoveAll();
  for (int i = 0; i < doc.events.Count(); ++i) {
    doc.events.SeekTo(i);
    // The clone is scaled instead of the event itself, so the program keeps its lengths and can be
    // scaled afresh for the next run.
    const std::unique_ptr<CEvent> copy(CEvent::Clone(doc.events.Current<CEvent>()));
    if (!copy) continue;
    copy->ScaleLengths(scale);
    scaled.Append(*copy);
  }
  // Selected last, when the copy is complete.
  status.SelectProgram(ScaledProgramSlot);
}
