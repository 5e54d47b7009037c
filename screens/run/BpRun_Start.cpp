/*
 * Drives the run screen: it turns the current program into a run file, starts the thread that
 * executes it, and answers keys and board events until the operator leaves. Enter writes the
 * G-code and starts the preprocessing thread; GO starts the run thread on the file Enter chose.
 * OnTrigger first drains the board's events into runced and then acts on the key, with flags such
 * as waitForToolChange and programStopPending carrying a stop from one key to the next. Leave ends
 * both threads before it clears the state they use. The teach and do-one screens wrap the same
 * sequence around another program slot.
 */
#include "screens/run/BpRun_Start.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "board/LampTable.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "framework/CErrorLog.h"
#include "framework/KeyCodes.h"
#include "geometry/GeoPosition.h"
#include "framework/ScreenTable.h"
#include "framework/TMessagePump.h"
#include "platform/DrivePaths.h"
#include "platform/Sync.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/WinUser.h"
#include "run/ProgramPreprocessor.h"
#include "run/RunEventType.h"
#include "run/RunProgress.h"
#include "run/RunTimeEstimate.h"
#include "run/StepTimes.h"
#include "screens/MachineKeys.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "screens/run/GCodeListing.h"
#include "screens/run/PreprocessProgram.h"
#include "screens/run/RunEventOwners.h"
#include "screens/run/RunScreen.h"
#include "settings/CConfig.h"
#include "screens/run/MessageClear.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/graphics/GraphicsView.h"

BpRun_Start Run_Start(0);
BpRun_StartRunTeach Run_Start_RunTeach;
BpRun_StartRunDoOne Run_Start_RunDoOne;

namespace {

constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
constexpr int GoKey = 327, StopKey = 339, RunStopKey = 375, ServoStoppedKey = 337;
constexpr int BlankLabel = 61;
constexpr int ErrorBoxWithEsc = 2;
// Program slot of the do-one screen. The step times, the run-time field and the lookup of an
// event's owner are skipped for it.
constexpr int DoOneSlot = 2;
constexpr DWORD JoinMilliseconds = 10000;
constexpr double RamJogStep = 25.4;

// Text ids.
constexpr int RunModeText = 140, TrackingModeText = 647, PressGoText = 225, CommentPrompt = 312;
constexpr int PathViewKeysText = 536, PausedText = 676, ToolText = 820, ToolPressGoText = 821;
constexpr int ToolKindSeparatorText = 117, ReadyToChangeText = 1031, ToolPressGoTwoAxisText = 1166;
constexpr int SetZText = 1262, CheckZText = 1263, RamJogKeyText = 1292, RamJogMessageText = 1300;
constexpr int RamUpText = 961, RamDownText = 962, ExitText = 11;
constexpr int ToolNotInTableText = 4203;
// Indexed by tool kind minus one, so kinds 1 to 9 are valid; OnTrigger_ServoStopped checks that
// range before it looks here.
constexpr int ToolKindTexts[9] = {1328, 1337, 1329, 1330, 1331, 1332, 1333, 1334, 1335};

// The preprocessing of the last Enter ended without its run file.
std::atomic<bool> PreprocessFailed{false};

// Threads that did not end when told to; the control's end still waits for them.
std::vector<UniqueHandle>& ThreadsLeftRunning() {
  // Never destroyed: the control's end reads it.
  static auto* const threads = new std::vector<UniqueHandle>;
  return *threads;
}

// A program may end without the exit key (a test, a failed start-up): the threads are ended then, before
// the board and the status objects, which were there when the first thread started, go.
void EndThreadsAtExit() {
  // A static initializer runs once, so the exit handler is registered a single time however many
  // threads are started.
  static const bool registered = std::atexit(EndRunScreenThreads) == 0;
  (void)registered;
}

CMainWindow& Window() { return GetMainWindow(); }
CSoftkeyBar& Keys() { return GetMainWindow().Softkeys; }
std::string Text(int id) { return GetLanguageText(id); }

void Log(const char* text) { ErrorLog.LogText(text); }

// Every message of the run screen stands clear of the values it shows.
void ShowMessageLine(const std::string& text) {
  Window().ShowMessage(text.c_str(), 1, 0);
  KeepRunMessageClear();
}
// A text of the language module as the module holds it (its wide copy), clear of the values.
void ShowMessageText(int id) {
  Window().ShowMessageById(id, 1, 0);
  KeepRunMessageClear();
}

bool IsTwoAxisMillWithQuill3() { return SysStat::IsTwoAxisMill() && GetConfig().HasQuillKind3(); }

// Role of event n (1-based) of the current program in an irregular contour: 1 its start, 2 one of
// its elements, 0 anything else.
int ContourRoleAt(int n) {
  EventList& events = CurrentProgramDoc().events;
  // n counts from 1 while SeekTo counts from 0. Event 0 gives role 0, so a program that starts at
  // event 1 can ask for the role of the event in front of it.
  if (n < 1 || n > events.Count() || !events.SeekTo(n - 1)) return 0;
  const CEvent* event = events.Current<CEvent>();
  if (!event) return 0;
  const EventKind kind = event->Kind();
  // A cycle event counts as a start too, so a run that begins at the element right behind it steps
  // back by one event.
  if (IsContourStartKind(kind) || kind == EventKind::eCycle) return 1;
  return IsOvuKind(kind) ? 2 : 0;
}

// Compares without regard to case and takes null as empty: "Pause" matches, "PAUSE 1" fails on its
// length. The cast to unsigned char keeps toupper defined for characters above 127.
bool IsPause(const char* name) {
  const std::string text = name ? name : "";
  if (text.size() != 5) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != "PAUSE"[i]) return false;
  }
  return true;
}

}  // namespace

// True for tool modes 1 and 2 of a lathe. An M06 then needs no GO from the operator:
// OnTrigger_UpdateRunData signals the run thread itself.
bool HasLatheToolChanger() {
  const int mode = GetSysStat().GetToolMode();
  return SysStat::IsLathe() && (mode == 1 || mode == 2);
}

// The listing's two sheets at the document's current event: the event in front of it (or the
// program's header) and the event itself.
static void FillProgramListing() {
  FillEventSheet();
  ProgEditor.LoadCurrentEvent();
  ProgEditor.FillEditSheet();
}

// The program view follows the event the run strip names.
void SyncEventNumber() {
  CProgramDoc& doc = CurrentProgramDoc();
  if (doc.gcodeProgram != 0) return;
  const int n = std::atoi(GetRunStripText(RunStripEventNumber).c_str());
  // atoi gives 0 for an empty or non-numeric strip, which is turned away here together with a
  // number past the last event. An unchanged number returns too, so the sheets are not refilled on
  // every key.
  if (n <= 0 || n > doc.events.Count() || n == doc.currentEventNumber) return;
  doc.currentEventNumber = n;
  FillProgramListing();
}

BpRun_Start::BpRun_Start(int slot) : CToolPathRun(slot), programSlot(slot) {}

BpRun_Start::~BpRun_Start() = default;

void BpRun_Start::OpenToolChangeEvent() {
  // Manual-reset and created signalled. The event has a name, so if an object of that name still
  // exists the call returns a handle to it and ignores the initial state; the SetEvent that
  // follows in InitProc makes it signalled in both cases.
  toolChangeEvent.reset(CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent"));
}

void BpRun_Start::EnsureToolChangeEvent() {
  if (!toolChangeEvent) OpenToolChangeEvent();
}

void BpRun_Start::SignalToolChange(const char* logLine) {
  EnsureToolChangeEvent();
  // A manual-reset event stays set until something resets it, so a signal given before the run
  // thread waits is not lost.
  SetEvent(toolChangeEvent.get());
  Log(logLine);
}

// Waits up to ten seconds for a thread and does not tell it to stop: AbortRunThread, EndThreads
// and Leave do that beforehand, while InitProc and PrepareRun just wait. On a timeout the handle
// moves to ThreadsLeftRunning, so the screen can go on and start another thread while
// EndRunScreenThreads still has the old one to wait for.
void BpRun_Start::JoinThread(UniqueHandle& thread, const char* name) {
  if (!thread) return;
  if (WaitForSingleObject(thread.get(), JoinMilliseconds) != WAIT_OBJECT_0) {
    ErrorLog.LogText((std::string(name) + " did not end in time and was left running").c_str());
    ThreadsLeftRunning().push_back(std::move(thread));
    return;
  }
  thread.reset();
}

void BpRun_Start::EndThreads() {
  if (runThread) AbortRunThread();
  if (preprocessThread) {
    GetSysStat().RequestStop();
    JoinThread(preprocessThread, "The preprocessing thread");
  }
}

void EndRunScreenThreads() {
  // The casts give the braced list one element type; pointers to three different classes would not
  // form a list the loop can walk.
  for (BpRun_Start* screen : {&Run_Start, static_cast<BpRun_Start*>(&Run_Start_RunTeach),
                              static_cast<BpRun_Start*>(&Run_Start_RunDoOne)}) {
    screen->EndThreads();
  }
  // They read the board and the status object, which go once the control has ended.
  std::vector<UniqueHandle>& left = ThreadsLeftRunning();
  for (UniqueHandle& thread : left) {
    // The wait of zero asks whether the thread has ended meanwhile, so the log names just those
    // that hold up the end.
    if (WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0) continue;
    Log("A run screen thread is slow to end; the control waits for it");
    WaitForSingleObject(thread.get(), INFINITE);
  }
  left.clear();
}

void BpRun_Start::Reset() { files.Reset(); }

// Turns the combined run/stop key into GO or STOP by the status lamp: 375 becomes 327 while the
// lamp is red and 339 otherwise. Other keys pass unchanged. OnTrigger calls it before anything
// else looks at the key.
int BpRun_Start::TranslateRsgKey(int key) {
  if (key != RunStopKey) return key;
  if (IsStatusLampRed()) {
    Log("RSG PRESSED with Stop Led ON, sending GO");
    lastRunStopChoice = 1;
    return GoKey;
  }
  Log("RSG PRESSED with Stop Led OFF, sending STOP");
  lastRunStopChoice = 0;
  return StopKey;
}

// The order of the blocks matters. Without option B keys 0 and 1 are switched off first, and quill
// kind 2 on a two-axis mill then brings them back as ram up and ram down, while jogKeysEnabled
// stays 0. Key 2 starts grey with quill kind 3 and is enabled when the machine stands at a tool
// change.
void BpRun_Start::ApplyModelSoftkeys() {
  CConfig& config = GetConfig();
  if (!config.HasModelOptionB()) {
    Keys().DisableKey(0);
    Keys().DisableKey(1);
    jogKeysEnabled = 0;
  }
  if (config.HasQuillKind3()) {
    if (SysStat::IsTwoAxisMill()) {
      Keys().SetLabelById(2, RamJogKeyText);
      Keys().GreyKey(2);
    } else {
      Keys().DisableKey(2);
    }
  }
  if (config.HasQuillKind2()) {
    if (SysStat::IsTwoAxisMill()) {
      Keys().SetLabelById(0, RamUpText);
      Keys().SetLabelById(1, RamDownText);
      Keys().EnableKey(0);
      Keys().EnableKey(1);
    } else {
      Keys().DisableKey(0);
      Keys().DisableKey(1);
    }
  }
}

void BpRun_Start::InitProc() {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  CMainWindow& window = Window();
  ErrorLog.CheckSize();
  if (viewMode != ReadOutView) ShowReadOutView(false);
  stopRequested = 0;
  lastRunStopChoice = 0;
  // A program that already has step times is counted from its beginning again.
  if (HasStepTimes() && programSlot != DoOneSlot) {
    StopRunTimeCounting();
    RewindStepTimes();
    int dropped = 0;
    ReadTimeToNextStop(dropped);
  }
  // An earlier run has to be over before Reset clears files, which RunThreadProc hands to the run.
  JoinThread(runThread, "The run thread");
  Reset();
  OpenToolChangeEvent();
  SignalToolChange("Signaled start run thread in BpRun_Start::InitProc");
  status.SetFeedOverride(100);
  if (SysStat::IsLathe()) board.SetSpindleSpeedAndType(board.GetCurrProgRPM(), 0);
  window.LayoutRunStart();
  if (viewMode == ProgramView) {
    ShowListingPanels();
  } else {
    ShowReadOutPanels();
  }
  window.RunStrip.ShowWidget();
  jogKeysEnabled = 1;
  board.ServoStop();
  board.DovkModeOff();
  ShowRunModeText(RunModeText);
  board.SetRunMode();
  velocity = 0.0;
  // Differs from the starting velocity, so a first reading such as 10 counts as a change and
  // refreshes the feed field.
  lastVelocity = -1.0;
  // Set together with tool 0, and the prompts ask for both a wait and a tool above 0, so nothing
  // is asked for until an M06 brings a tool number. While it is set, an M00 does not set
  // programStopPending either.
  waitForToolChange = 1;
  toolChangeTool = 0;
  ApplyModelSoftkeys();
  warningsShown = window.ShowWarningFlags(0) ? 1 : 0;
  panZoomKeys = 0;
}

void BpRun_Start::ShowReadOutPanels() {
  CMainWindow& window = Window();
  window.HideSheets();
  window.RunStrip.ShowWidget();
  window.BigDro.ShowWidget();
  window.FeedStrip.ShowWidget();
  if (GetSysStat().HasSpindleOutput()) window.SpindleStrip.ShowWidget();
}

void BpRun_Start::ShowReadOutView(bool distanceToGo) {
  // Refused while the pan and zoom keys are up: SwitchKeySet toggles them in the path view alone,
  // so changing the view here would leave panZoomKeys set with no key to clear it.
  if (panZoomKeys != 0) return;
  ClosePathWindow(0);
  viewMode = ReadOutView;
  ShowReadOutPanels();
  CBigDroWindow& dro = Window().BigDro;
  if (distanceToGo) {
    dro.EnableDistanceToGo();
  } else {
    dro.DisableDistanceToGo();
  }
  dro.SetAllAbsolute();
  dro.Redraw();
  KeepRunMessageClear();
}

int BpRun_Start::Enter(TString* context, TString* key) {
  SysStat& status = GetSysStat();
  // Cleared first, so an Enter that is refused further down leaves no file name and no entry key,
  // and a later GO creates no run thread.
  files.name.clear();
  entryKey = 0;
  if (Run.toolTableWarningShown == 0 && !status.IsToolTableLoaded() && SysStat::GetMachineMode() != 2) {
    // Set before the question is asked, so a declined warning does not come up again on the next
    // Enter while the flag stays set.
    Run.toolTableWarningShown = 1;
    CErrorMessage warning(CErrorMessage::AnyKeyDeclines{}, RunTextNoToolTable);
    const int answer = warning.GetKey();
    if (answer != F8) {
      // Esc, EXIT and MODE are back in the queue and lead where they lead; any other key goes back to
      // the run menu, as BACK does.
      if (answer != KEY_ESC && answer != KEY_EXIT && answer != KEY_MODE) PostPseudoKey(KEY_BACK);
      return ScreenResult::Refused;
    }
  }
  const int prepared = PrepareRun();
  if (status.IsStopRequested()) return ScreenResult::Refused;
  // A program whose G-code could not be written has shown why; an older run file must not run.
  if (prepared != 0) return ScreenResult::Refused;
  const std::string runFile = status.runFileText;
  if (runFile.empty()) {
    CErrorMessage(ErrorBoxWithEsc, RunTextNothingToRun);
    return ScreenResult::Refused;
  }
  checkShown = 1;
  ShowCheckState();
  if (context) {
    context->Assign(runFile.c_str());
    context->Seek(0);
  }
  files.name = runFile;
  // StartRunThread wants this as well as a file name, so an Enter without a key prepares the
  // program but GO will not start it.
  entryKey = key ? 1 : 0;
  // Before GO the strip names the event the run begins with, as the run names it once there.
  if (programSlot != DoOneSlot) {
    TString number;
    number.AppendInt(RunOwners.OwnerOf(Run.startEventNumber));
    SetRunStripText(RunStripEventNumber, number.GetText());
  }
  return ScreenResult::Handled;
}

void BpRun_Start::ShowReadyMessage() {
  if (HasLatheToolChanger()) {
    ShowMessageLine(Text(ReadyToChangeText) +
                    Text(SysStat::GetMachineMode() == 2 ? ToolPressGoTwoAxisText : ToolPressGoText));
  } else {
    ShowMessageText(PressGoText);
  }
}

// The handle is kept after the thread has ended, until the next JoinThread, so it cannot tell
// alone whether the check still goes on; the done flag decides.
bool BpRun_Start::IsChecking() const { return preprocessThread && !IsPreprocessingDone(); }

// Called by Enter, by STOP and for each progress key while checkShown is set. During the check it
// draws the bar, with a negative share shown as 0. The first call after the check clears
// checkShown, so the closing message appears once.
void BpRun_Start::ShowCheckState() {
  if (IsChecking()) {
    ProcessProgram.ShowCheckingPopup(GetSysStat().gcodeFileText.c_str(), std::max(0, GetPreparedPermille()));
    return;
  }
  HidePreparedShare();
  if (checkShown == 0) return;
  checkShown = 0;
  // A run that GO started during the check goes on by itself; a refused program has shown why.
  const bool running = runThread && WaitForSingleObject(runThread.get(), 0) != WAIT_OBJECT_0;
  if (running || PreprocessFailed) {
    Window().HideMessage();
  } else {
    ShowReadyMessage();
  }
}

int BpRun_Start::PrepareRun() {
  SysStat& status = GetSysStat();
  // The previous preprocessing has to end before the file names in the status object are replaced,
  // because PreprocessThread reads both from there.
  JoinThread(preprocessThread, "The preprocessing thread");
  status.runFileText = GetProgramPreprocessor().ChooseRunFilePath();
  const std::string gcodePath = SysStat::GetRunFilePath();
  ProcessProgram.ShowProcessingPopup(gcodePath.c_str());
  CProgramDoc& doc = CurrentProgramDoc();
  int result = 0;
  if (doc.gcodeProgram != 0) {
    std::string fullPath;
    doc.GetFullPath(fullPath);
    // A G-code program is used where it lies; an event program is written out to gcodePath. A
    // result other than 0 starts no thread, and Enter then refuses.
    result = UseGCodeFile(fullPath.c_str());
  } else {
    result = WriteProgramGCode(gcodePath.c_str());
  }
  ProcessProgram.HideProcessingPopup();
  if (result == 0) {
    // The executor must not take an earlier run's end for this one's.
    SetPreprocessingDone(false);
    // These are reset before the thread exists, because the thread writes the same values when it
    // ends and a later reset could wipe out its result.
    SetRunRecordCount(0);
    PreprocessFailed = false;
    ShowPreparedShare();
    EndThreadsAtExit();
    preprocessThread.reset(CreateThread(nullptr, 0, &BpRun_Start::PreprocessThread, this, 0, nullptr));
  }
  return result;
}

int BpRun_Start::WriteProgramGCode(const char* path) {
  SysStat& status = GetSysStat();
  status.gcodeFileText = path;
  PrepareScaledRunProgram();
  CProgramDoc& doc = CurrentProgramDoc();
  const int start = Run.startEventNumber;
  int first = start;
  bool restart = false;
  // Picks where the G-code has to begin. Take a start at event 7. If 7 is a contour element and 6
  // the contour's start, the start moves to 6 and writing begins there. If 6 is an element too,
  // the whole program is written from event 1 and 7 becomes the start block. A modal flag at event
  // 7 also leads to the whole program with start block 7. In the remaining case writing begins at
  // 7 and the start block is 0.
  if (ContourRoleAt(start) == 2) {
    if (ContourRoleAt(start - 1) == 1) {
      Run.startEventNumber = start - 1;
      first = start - 1;
    } else {
      first = 1;
      restart = true;
    }
  } else if (GetProgramPreprocessor().ModalFlagAt(doc, start) != 0) {
    first = 1;
    restart = true;
  }
  CProgramPreprocessor& preprocessor = GetProgramPreprocessor();
  // Cleared before the writing, so the flag returned at the end belongs to this program and not to
  // an earlier one.
  preprocessor.SetResultFlag(0);
  int written = 0;
  {
    // The braces end the gathering as soon as the writing is over, before the result is judged.
    GatheredEventMessages gathered;
    written = preprocessor.WriteGCode(doc, path, first);
  }
  // A program without events returns this code ahead of the result flag and leaves the start block
  // as it was.
  if (written == CProgramPreprocessor::eNoEvents) return written;
  preprocessor.SetStartBlock(restart ? start : 0);
  return preprocessor.GetResultFlag();
}

// The program's own file serves as the G-code. Nothing is written, so the result is 0, and the
// start event number goes to the preprocessor as the start block instead of shortening the file.
int BpRun_Start::UseGCodeFile(const char* path) {
  GetSysStat().gcodeFileText = path;
  GetProgramPreprocessor().SetResultFlag(0);
  GetProgramPreprocessor().SetStartBlock(Run.startEventNumber);
  return 0;
}

DWORD BpRun_Start::PreprocessThread(LPVOID self) {
  const SysStat& status = GetSysStat();
  TString gcodePath;
  TString runFilePath;
  // Both paths are copied at the start; PrepareRun has set them before it creates the thread.
  gcodePath.Assign(status.gcodeFileText.c_str());
  runFilePath.Assign(status.runFileText.c_str());
  const bool written = GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath);
  if (!written) {
    // What a failed preprocessing left in the run file is not run.
    PreprocessFailed = true;
    SetRunRecordCount(0);
  }
  // Comes after the failure flag and the record count: ShowCheckState reads PreprocessFailed as
  // soon as it sees the check done, and would otherwise announce a failed program as ready.
  SetPreprocessingDone(true);
  PostRunCheckProgress();
  // The estimate follows the done flag, so a run waiting for the check is not held up by it.
  if (written) static_cast<BpRun_Start*>(self)->EstimateRunTime(runFilePath.GetText());
  return static_cast<DWORD>(GetProgramPreprocessor().GetResultFlag());
}

void BpRun_Start::EstimateRunTime(const char* runFile) {
  if (programSlot == DoOneSlot || runFile == nullptr) return;
  SysStat& status = GetSysStat();
  CGeoPosition reference;
  status.GetRefPoint(reference);
  const RunFileEstimate estimate = EstimateRunFile(TranslatePath(runFile), reference);
  // The run file begins where the run begins, at event 1 or another: its first stretch runs before the
  // first stop, which reads the time left after it.
  int dropped = 0;
  ReadTimeToNextStop(dropped);
  // Minutes become seconds, shown at 100 percent feed: an estimate of 2.5 minutes appears as 150
  // seconds.
  Window().ShowRunTime(estimate.minutes * 60, 100);
  // Before GO the strip names the tool the run begins with, as it names its event.
  if (estimate.firstTool > 0 && !status.IsRunActive()) Window().ShowToolNumber(estimate.firstTool);
  // A run that GO started before the estimate was there counts down from now.
  if (status.IsRunActive() && !GetSlave().IsStopped()) Window().RunTimeCounting = 1;
}

DWORD BpRun_Start::RunThreadProc(LPVOID self) {
  BpRun_Start& screen = *static_cast<BpRun_Start*>(self);
  return static_cast<DWORD>(RunThreadBody(screen.files, DefaultRunThreadServices()));
}

void BpRun_Start::StartRunThread() {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  EnsureToolChangeEvent();
  // The handle of a finished run is dropped so GO can start a new one. A live thread is kept and
  // the block below is skipped; GO after a pause then works through the ServoGo its callers send.
  if (runThread && WaitForSingleObject(runThread.get(), 0) == WAIT_OBJECT_0) runThread.reset();
  if (!runThread) {
    board.ServoReset();
    board.SetFeedrateOverride(status.GetFeedOverride());
    status.ClearRunActive();
    // Without a run file, without an entry key or after a failed preprocessing no thread is
    // created, and Resume has nothing to let go.
    if (!files.name.empty() && entryKey != 0 && !PreprocessFailed) {
      EndThreadsAtExit();
      // Created suspended, so the thread does nothing until Resume has sent the board its go.
      // threadSuspended records that a ResumeThread is still owed.
      runThread.reset(CreateThread(nullptr, 0, &BpRun_Start::RunThreadProc, this, CREATE_SUSPENDED, &runThreadId));
      threadSuspended = 1;
    }
    Resume();
  }
  status.SetRunActive();
}

void BpRun_Start::Resume() {
  if (runThread) {
    CSlave& board = GetSlave();
    board.Lock();
    Log("BpRun_Start::Resume");
    // Sent before the thread is let go, and under the board lock, so the servo is released ahead
    // of the thread's first step.
    board.ServoGo();
    if (threadSuspended) ResumeThread(runThread.get());
    board.Unlock();
  }
  threadSuspended = 0;
}

void BpRun_Start::AbortRunThread() {
  GetSysStat().SetRunStopped();
  GetSlave().ServoAbortAndWait();
  // A thread that is still suspended could never end, and the join would run into its timeout. It
  // is resumed after the run was marked stopped and the servo aborted, so it wakes up to a run
  // that is already over.
  if (runThread && threadSuspended) ResumeThread(runThread.get());
  threadSuspended = 0;
  // Gives up the rest of this time slice so the run thread can get going before the wait.
  Sleep(0);
  JoinThread(runThread, "The run thread");
}

void BpRun_Start::Leave() {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  CMainWindow& window = Window();
  // Put back first, while viewMode still says path view; SwitchKeySet does not toggle the keys in
  // another view.
  if (panZoomKeys != 0) SwitchKeySet();
  if (status.IsRunActive() || runThread) {
    AbortRunThread();
    board.ServoAbortAndWait();
  }
  if (preprocessThread) {
    // The stop request has to come before the join, or the wait would last as long as the check
    // itself, up to the timeout.
    status.RequestStop();
    JoinThread(preprocessThread, "The preprocessing thread");
  }
  HidePreparedShare();
  checkShown = 0;
  board.ServoStop();
  board.DovkModeOff();
  ShowRunModeText(RunModeText);
  ErrorLog.LogDateLine();
  Reset();
  board.SetCoolantModeOff();
  board.CancelFixture();
  status.SetFixture(1);
  window.BigDro.SetDisplayOffsets(0.0, 0.0, 0.0);
  window.HideRunPanels();
  ReleaseSubroutineExpansions();
  // Dropped once the run thread has been joined. A later signal opens the event again through
  // EnsureToolChangeEvent.
  toolChangeEvent.reset();
}

void BpRun_Start::ConfirmToolChange(const char* logLine) {
  Window().ShowToolNumber(toolChangeTool);
  SignalToolChange(logLine);
  // The change is settled, so the next GO does not confirm it a second time.
  waitForToolChange = 0;
}

void BpRun_Start::OnTrigger_ServoGo() {
  SysStat& status = GetSysStat();
  trialStopPending = 0;
  // During the check its bar stays: the run starts once the whole program is checked.
  if (checkShown == 0) Window().HideMessage();
  Window().BigDro.Redraw();
  if (viewMode == PathView) ShowPathWindow(*this);
  StartRunThread();
  Log("GO PRESSED");
  bool confirmed = false;
  if (waitForToolChange != 0 && toolChangeTool > 0) {
    // The ram jog key is offered while a tool change waits; GO ends that wait and takes the key
    // away.
    if (IsTwoAxisMillWithQuill3()) Keys().GreyKey(2);
    waitForToolChange = 0;
    confirmed = true;
    Window().ShowToolNumber(toolChangeTool);
  }
  // The run thread is signalled when the last event was an M00, when this GO confirmed a tool, or
  // in a trial run. In other cases GO releases the board alone.
  if (runced.Cells[CRunEventData::eEventType].Value == eM00 || confirmed || status.IsTrialRun()) {
    SignalToolChange("Signaled start run thread in BpRun_Start::OnTrigger_ServoGo");
  }
  Log("BpRun_Start::OnTrigger_ServoGo");
  // Needed even though Resume sends one: Resume is reached just when no run thread was alive, so
  // this is the go that continues a paused run.
  GetSlave().ServoGo();
  if (HasStepTimes() && programSlot != DoOneSlot) Window().RunTimeCounting = 1;
}

void BpRun_Start::OnStop() {
  CSlave& board = GetSlave();
  Log("STOP PRESSED");
  // A run that waits for the check is given up before it moved anything; the check goes on, and GO
  // starts the run again.
  if (IsChecking() && runThread) {
    Log("The run waiting for the program check was abandoned");
    AbortRunThread();
  }
  // A pause makes the tracking keys usable; a trial run takes them away again below.
  Keys().EnableKey(0);
  Keys().EnableKey(1);
  jogKeysEnabled = 1;
  board.ServoStop();
  board.DovkModeOff();
  ShowRunModeText(RunModeText);
  ShowMessageText(PausedText);
  if (GetSysStat().IsTrialRun()) {
    Keys().DisableKey(0);
    Keys().DisableKey(1);
    jogKeysEnabled = 0;
  }
  // If the check still goes on, its bar replaces the pause text that was just shown.
  if (checkShown != 0) ShowCheckState();
}

void BpRun_Start::OnTrigger_Exit() {
  // Lets go a run thread that waits on the event, so a later abort finds it able to end.
  SignalToolChange("Signaled start run thread in OnTrigger_Exit");
  GetSlave().DovkModeOff();
  ShowRunModeText(RunModeText);
  ClosePathWindow(1);
  viewMode = ReadOutView;
}

// Sets the time field at a stop and halts the count-down. With 300 seconds left by the step times
// and 280 on the clock it shows 280; with 320 on the clock it shows 300. The total is read before
// the next stretch is taken off. With readAgain a failed read of that stretch is tried once more.
void BpRun_Start::StopRunTimeAtNextStop(bool readAgain) {
  if (programSlot == DoOneSlot || !HasStepTimes()) return;
  // The field shows the time left of the whole run: what the stretches after this stop add up to. The
  // count-down up to here ran on the clock; it is not put back up when the run went slower.
  const double left = std::min<double>(ReadTimeLeft(), Window().RunTimeLeft);
  int seconds = 0;
  if (!ReadTimeToNextStop(seconds) && readAgain) ReadTimeToNextStop(seconds);
  Window().ShowRunTime(left, GetSysStat().GetFeedOverride());
  Window().RunTimeCounting = 0;
}

void BpRun_Start::ShowRunEvent() {
  TString number;
  const int labelled = runced.Cells[CRunEventData::eEventNumber].Value;
  // The do-one screen shows the number as the event carries it; the others show the event that
  // owns it.
  number.AppendInt(programSlot == DoOneSlot ? labelled : RunOwners.OwnerOf(labelled));
  SetRunStripText(RunStripEventNumber, number.GetText());
  SetRunStripText(RunStripEventName, runced.Name.GetText());
  const std::string comment = runced.Comment.GetText();
  CInputLine& input = Window().InputLine;
  // An empty comment hides the prompt, and so does one of up to three characters that begins with
  // a blank: "  " is hidden, " abc" with four is shown.
  const bool hidden = comment.empty() || (comment.size() <= 3 && comment[0] == ' ');
  if (hidden) {
    input.HidePrompt(0);
    return;
  }
  input.SetPromptById(CommentPrompt);
  // Nineteen characters are shown at most: one of 19 passes whole, one of 20 loses its last.
  input.SetValueText(comment.size() >= 20 ? comment.substr(0, 19).c_str() : comment.c_str());
  input.ShowPrompt(0);
}

void BpRun_Start::OnTrigger_UpdateRunData(int key) {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  // The status gives the index of the newest event at this moment. The loop below reads up to it;
  // an event that comes later can wait for the next key.
  board.GetStatus(RunSlaveStatus);
  // The ring holds at most its size of unread events.
  for (int guard = 0; guard < RunEventRing::kEntries; ++guard) {
    // runced keeps the last event between calls, so when nothing new has come the loop ends here
    // without reading.
    if (runced.Cells[CRunEventData::eRingIndex].Value == RunSlaveStatus.LastServoIdx) break;
    // A failed read is tried once more; two failures in a row end the loop.
    if (!board.PopEventData(runced) && !board.PopEventData(runced)) break;
    if (key == 131) {
      TString value;
      value.AppendInt(runced.Cells[CRunEventData::eValue].Value);
      SetRunStripText(RunStripValue, value.GetText());
    }
    const int type = runced.Cells[CRunEventData::eEventType].Value;
    if (type >= eG54 && type <= eG59) {
      status.SetFixture(type - 18);
      TString fixture;
      fixture.AppendInt(type - 18);
      SetRunStripText(RunStripFixture, fixture.GetText());
    } else if (type == eM00) {
      // Lets OnTrigger_ServoStopped show the stop's own text. It is left unset while a tool change
      // waits, because the tool prompt takes that place.
      if ((SysStat::IsTwoAxisMill() || status.IsLatheModel()) && waitForToolChange == 0) programStopPending = 1;
      trialStopPending = status.IsTrialRun() ? 1 : 0;
      StopRunTimeAtNextStop(false);
    } else if (type == eM06) {
      // An M06 goes one of two ways. With a lathe tool changer the run thread is signalled at
      // once; otherwise waitForToolChange is set, and the change waits until GO or tracking
      // confirms it.
      toolChangeTool = runced.Cells[CRunEventData::eTool].Value;
      if (HasLatheToolChanger()) {
        Window().ShowToolNumber(toolChangeTool);
        Sleep(100);
        SignalToolChange(
            "Signaled start run thread runced.EventType == eM06 in BpRunStart::OnTrigger_UpdateRunData");
      } else {
        waitForToolChange = 1;
        Log("WaitForToolChange set. type == eM06.");
      }
      programStopPending = 0;
      // runced outlives the loop, so the type of an M06 that has been dealt with is not left in
      // it.
      runced.Cells[CRunEventData::eEventType].Value = 0;
      runced.Cells[CRunEventData::eEventType].Changed = 0;
      // On a two-axis mill the stopped key is posted from here, so the tool prompt does not depend
      // on a stop reported elsewhere. A trial run gets no such key.
      if (SysStat::IsTwoAxisMill() && !status.IsTrialRun()) PostPseudoKey(ServoStoppedKey);
      StopRunTimeAtNextStop(Run.startEventNumber > 1);
    } else if (type == eM30) {
      Window().RunTimeCounting = 0;
    } else {
      ShowRunEvent();
    }
  }
  // The board reaches the stop after the event came; every later key looks again until it stands there.
  if (trialStopPending != 0 && status.IsTrialRun()) {
    int first = 0;
    int second = 0;
    board.GetCurrentCommand(first, second);
    // The board has to stand still with M0 as its current command. The signal and the posted GO
    // then carry the trial run past the stop without the operator.
    if (board.IsStopped() && first == 'M' && second == 0) {
      trialStopPending = 0;
      SignalToolChange("Signaled start run thread runced.EventType == eM00 in BpRunStart::OnTrigger_UpdateRunData");
      PostPseudoKey(GoKey);
    }
  }
}

// Chooses the message for a standing machine in a fixed order: a waiting tool change first, then a
// program stop, then a pause named in the run strip. If none applies, the message on the screen
// stays.
void BpRun_Start::OnTrigger_ServoStopped() {
  SysStat& status = GetSysStat();
  CConfig& config = GetConfig();
  Log("OnTrigger_ServoStopped: SERVO STOPPED");
  if (waitForToolChange != 0 && toolChangeTool > 0) {
    std::string text = Text(ToolText) + std::to_string(toolChangeTool);
    if (status.IsMillModel()) {
      // The tool change is the moment at which the ram may be jogged, so the key greyed by
      // ApplyModelSoftkeys becomes usable here.
      if (IsTwoAxisMillWithQuill3()) Keys().EnableKey(2);
      const CToolTable& tools = status.GetToolTable();
      const double diameter = status.GetToolTable().GetRecord(toolChangeTool).GetDiameter();
      const int kind = status.GetToolKind(toolChangeTool);
      const bool typed = kind >= 1 && kind <= 9;
      // A tool given only its diameter in the table is in it all the same; one the table does not
      // hold (a G-code file brings none) has no diameter or type to show.
      if (typed || (tools.IsToolDefined(toolChangeTool) && diameter > 0.0)) {
        // A typed tool reads as its number, diameter, separator and kind; a tool known by its
        // diameter alone leaves out the kind.
        text += ", " + status.FormatAxisValue(diameter, 'Q') + " " + Text(ToolKindSeparatorText);
        if (typed) text += " " + Text(ToolKindTexts[kind - 1]);
      } else {
        text += ", " + Text(ToolNotInTableText);
      }
      // A mill without option B gets the two-axis wording even when it is not a two-axis mill.
      const bool twoAxisPrompt = SysStat::IsTwoAxisMill() || !config.HasModelOptionB();
      text += "\n" + Text(ReadyToChangeText) + Text(twoAxisPrompt ? ToolPressGoTwoAxisText : ToolPressGoText);
    } else {
      text += "\n" + Text(ReadyToChangeText) + Text(ToolPressGoText);
    }
    ShowMessageLine(text);
  } else if (programStopPending != 0) {
    if (status.IsLatheModel()) {
      ShowMessageText(PausedText);
    } else {
      const std::string name = runced.Name.GetText();
      // These names must match exactly, letter case included, unlike the pause name below. Any
      // other name is shown as it stands.
      if (name == "Set Z") {
        ShowMessageText(SetZText);
      } else if (name == "CHECK Z") {
        ShowMessageText(CheckZText);
      } else {
        ShowMessageLine(name);
      }
    }
  } else if (IsPause(GetRunStripText(RunStripEventName).c_str())) {
    ShowMessageText(PausedText);
  }
  // In a continuous run GO is posted again after 200 ms. stopRequested is set by STOP and cleared
  // by GO, so a stop the operator asked for holds.
  if (status.continuousRun != 0 && stopRequested == 0) {
    Sleep(200);
    PostPseudoKey(GoKey);
  }
  if (programSlot != DoOneSlot) {
    Window().RunTimeCounting = 0;
    Window().RefreshRunTime();
  }
}

// F1 means ram up without option B and tracking with it. Handled makes OnTrigger return at once,
// without its feed refresh; PassOn lets it finish.
int BpRun_Start::OnTrigger_TrackingOrRamJog() {
  CSlave& board = GetSlave();
  if (!GetConfig().HasModelOptionB()) {
    if (SysStat::IsTwoAxisMill() && GetConfig().HasQuillKind2()) RamJog(RamJogStep);
    return ScreenResult::Handled;
  }
  // Tracking begins from a standing machine, with the keys enabled and the mode not on yet. A
  // second F1 finds jogKeysEnabled at 0 and does nothing.
  if (IsStatusLampRed() && jogKeysEnabled != 0 && !board.IsDovkMode()) {
    Keys().DisableKey(0);
    Keys().DisableKey(1);
    jogKeysEnabled = 0;
    board.DovkModeOn();
    Keys().GreyKey(2);
    ShowRunModeText(TrackingModeText);
    if (waitForToolChange != 0 && toolChangeTool > 0) {
      // Going on by tracking counts as the operator's word that the tool has been changed, just as
      // GO does.
      ConfirmToolChange("Signaled start run thread in BpRun_Start::OnTrigger_TrackingOrRamJog");
    }
    Sleep(100);
    StartRunThread();
    board.ServoGo();
    Window().HideMessage();
  }
  return ScreenResult::PassOn;
}

int BpRun_Start::TrackingOffOrRamDown() {
  if (!GetConfig().HasModelOptionB()) {
    // The opposite sign of F1: +25.4 moves the ram up, -25.4 moves it down.
    if (SysStat::IsTwoAxisMill() && GetConfig().HasQuillKind2()) RamJog(-RamJogStep);
    return ScreenResult::Handled;
  }
  if (jogKeysEnabled != 0) {
    GetSlave().DovkModeOff();
    ShowRunModeText(RunModeText);
    Keys().DisableKey(0);
    Keys().DisableKey(1);
    jogKeysEnabled = 0;
    ShowMessageText(PausedText);
  }
  return ScreenResult::PassOn;
}

void BpRun_Start::SwitchKeySet() {
  // The arrows use a symbol font on keys 1 to 4. Without this reset the ordinary labels would come
  // out as symbols after the pan keys were up.
  for (int i = 0; i < 5; ++i) Keys().GetButton(i).SetFont("Arial Narrow", 18, 800, 0);
  if (viewMode != PathView) return;
  panZoomKeys = panZoomKeys != 0 ? 0 : 1;
  if (panZoomKeys == 0) {
    Keys().SetLabels({TrackingModeText, 648, BlankLabel, 112, 113, 114, 115, BlankLabel});
    Keys().DisableKey(1);
    // SetLabels has just written the standard labels, so what depends on the model and on
    // jogKeysEnabled has to be applied again after it.
    ApplyModelSoftkeys();
    if (jogKeysEnabled == 0) {
      Keys().DisableKey(0);
      Keys().DisableKey(1);
    }
    Keys().SetLabelById(7, PathViewKeysText);
    return;
  }
  Keys().SetLabels({543, BlankLabel, BlankLabel, BlankLabel, BlankLabel, 544, 545, ExitText});
  // In Webdings these characters are arrows down, up, left and right. The order follows F2 to F5,
  // which pan Y minus, Y plus, X minus and X plus.
  static constexpr const WCHAR* Arrows[4] = {u"6", u"5", u"3", u"4"};
  for (int i = 0; i < 4; ++i) {
    Keys().GetButton(1 + i).SetFont("Webdings", 24, 800, 0);
    Keys().SetLabelText(1 + i, Arrows[i]);
  }
}

void BpRun_Start::ShowListingPanels() {
  Window().HideDroAndOverrides();
  Window().RunStrip.ShowWidget();
  Window().Sheet1.ShowWidget();
  if (CurrentProgramDoc().gcodeProgram == 0) Window().Sheet2.ShowWidget();
}

void BpRun_Start::ShowProgramListing() {
  ClosePathWindow(0);
  ShowListingPanels();
  CProgramDoc& doc = CurrentProgramDoc();
  // The run strip stands over the top of the information window: the listing starts below it. Under it,
  // as under the read-out, a band stays free for the run's messages.
  const CRunStatusStrip& strip = Window().RunStrip;
  const int top = strip.GetY() + strip.GetHeight() + 2;
  const int messageRoom = RunMessageRoom();
  if (doc.gcodeProgram != 0) {
    std::string path;
    doc.GetFullPath(path);
    ShowGCodeListing(TranslatePath(path).c_str(), top, messageRoom);
    return;
  }
  // A starting point for the layout: F7 calls SyncEventNumber right afterwards, which moves on to
  // the event the run strip names.
  doc.currentEventNumber = 1;
  // The edit layout loads the current event and fills the sheet in front of it.
  ShowProgramEditLayout(top, messageRoom);
  ProgEditor.FillEditSheet();
}

int BpRun_Start::OnTrigger(int key) {
  SysStat& status = GetSysStat();
  CMainWindow& window = Window();
  key = TranslateRsgKey(key);
  // Other keys leave the flag alone, so it tells which of GO and STOP came last.
  if (key == GoKey || key == StopKey) stopRequested = key == StopKey ? 1 : 0;
  currentKey = key;
  // Runs before the key is acted on, so GO and the stopped key already see a tool change or stop
  // that the board has just reported.
  OnTrigger_UpdateRunData(key);
  CPartDrawingView& view = GetPartDrawingView();
  const bool panZoom = panZoomKeys != 0;
  switch (key) {
    case 27:
    case 328:
    case 333:
      OnTrigger_Exit();
      break;
    case F1:
      if (panZoom) {
        FitPathView(*this);
      } else if (OnTrigger_TrackingOrRamJog() == ScreenResult::Handled) {
        return ScreenResult::Handled;
      }
      break;
    case F2:
      if (panZoom) {
        view.PanYMinus();
      } else if (TrackingOffOrRamDown() == ScreenResult::Handled) {
        return ScreenResult::Handled;
      }
      break;
    case F3:
      if (panZoom) {
        view.PanYPlus();
      } else if (Keys().GetDrawState(2) == CSoftkeyButton::eNormal) {
        RamJogLoop();
      }
      break;
    case F4:
    case F5:
      if (panZoom) {
        if (key == F4) view.PanXMinus();
        else view.PanXPlus();
      } else {
        Keys().DisableKey(7);
      }
      break;
    case F6:
      if (panZoom) {
        view.Zoom(1);
      } else {
        viewMode = PathView;
        ShowPathWindow(*this);
        Keys().SetLabelById(7, PathViewKeysText);
        // Key 7 switches to pan and zoom, which works in the path view alone; F4, F5 and F7
        // disable it again.
        Keys().EnableKey(7);
      }
      break;
    case F7:
      if (panZoom) {
        view.Zoom(-1);
      } else {
        Keys().DisableKey(7);
        viewMode = ProgramView;
        ShowProgramListing();
        SyncEventNumber();
        KeepRunMessageClear();
      }
      break;
    case F8:
      SwitchKeySet();
      break;
    case 128:
      if (status.IsLatheModel() && !GetSlave().IsDovkMode() && status.GetToolMode() == 2) {
        CErrorMessage(ErrorBoxWithEsc, "5600", "DOOR GUARD OPEN",
                      "The door must not be opened while using the indexer.  Please close the door and restart.");
      }
      break;
    case 130:
    case 131: {
      if (viewMode == ProgramView) SyncEventNumber();
      const bool warnings = window.ShowWarningFlags(0);
      // When warnings that were on display have gone, the prompt to press GO takes their place.
      if (warningsShown != 0 && !warnings) {
        ShowMessageText(SysStat::GetMachineMode() == 2 ? ToolPressGoTwoAxisText : ToolPressGoText);
      }
      warningsShown = warnings ? 1 : 0;
      break;
    }
    case 132:
      if (status.continuousRun != 0) {
        Sleep(200);
        PostPseudoKey(GoKey);
      }
      break;
    case GoKey:
      OnTrigger_ServoGo();
      break;
    case RunCheckProgressKey:
      if (checkShown != 0) ShowCheckState();
      break;
    case ServoStoppedKey:
      OnTrigger_ServoStopped();
      break;
    case StopKey:
      OnStop();
      break;
    case 376:
      status.IncreaseFeedOverride(10);
      break;
    case 377:
      status.DecreaseFeedOverride(10);
      break;
    case 477:
      status.ToggleUnits();
      break;
    default:
      break;
  }
  double now = GetSlave().GetVelocityOut();
  window.MmToDisplay(now);
  velocity = now;
  // A new velocity other than 0 makes currentKey 130, one of the keys tested below, so the feed
  // field follows the motion whatever key came in. The switch above has already used the real key.
  if (velocity != 0.0 && velocity != lastVelocity) {
    lastVelocity = velocity;
    currentKey = 130;
  }
  if ((currentKey >= 120 && currentKey <= 122) || currentKey == 130 || currentKey == 324 || currentKey == 341 ||
      currentKey == 376 || currentKey == 377) {
    window.ShowFeed(0);
  }
  return ScreenResult::Handled;
}

// Moves the ram by dz while the program stands at an M0: it passes the stop, makes one incremental
// move in three-axis mode and puts a stop back. The early returns come before the mode, handwheel
// and feed are touched, so they leave nothing to restore.
void BpRun_Start::RamJog(double dz) {
  CSlave& board = GetSlave();
  BoardClock& clock = board.GetClock();
  CConfig& config = GetConfig();
  Log("JOG RAM:\n");
  Log("Q:Is tracking off, are we in 2 axis mode, and do we have a quill?\n");
  if (board.IsDovkMode() || !SysStat::IsTwoAxisMill() || !(config.HasQuillKind2() || config.HasQuillKind3())) {
    Log("A:No. We don't have a quill encoder or we are not in 2 axis mode.\n");
    return;
  }
  Log("A:Yes.\n");
  Log("Q:Is the slave stopped at a M0?\n");
  clock.Sleep(100);
  int first = 0;
  int second = 0;
  board.GetCurrentCommand(first, second);
  if (!(board.IsStopped() && first == 'M' && second == 0)) {
    Log("A:NO, either the slave was not stopped or we don't have a M0 pending.\n");
    return;
  }
  Log("A:Yes. Sending GO past the M0.\n");
  board.ServoGo();
  board.GetCurrentCommand(first, second);
  // Repeats GO every 10 ms until the M0 is no longer the current command, at most 100 times, which
  // is about a second.
  for (int tries = 0; tries < 100 && board.IsStopped() && first == 'M' && second == 0; ++tries) {
    clock.Sleep(10);
    board.ServoGo();
    board.GetCurrentCommand(first, second);
  }
  Log("Q:Is there a G command in the buffer?\n");
  // With a G command next, the program itself would be what moves, so the jog is given up.
  if (first == 'G') {
    Log("A:Sorry, There is a 'G' command in the buffer.\n");
    return;
  }
  Log("A:No. Moving the ram.\n");
  board.ThreeAxisModeOn();
  Log("2 axis mode is now off. Turn off the Z handwheel per qork.\n");
  board.ZHandwheelOff();
  // Remembered so the permission is taken back at the end just when this call returned 1.
  const bool allowedHere = board.AllowMoveWithSpindleOff() == 1;
  const double feed = board.GetFeedRate();
  board.SetFeedRate(1524.0);
  board.MoveIncremental(0.0, 0.0, dz, 0);
  board.ServoGo();
  // The end of the move is not polled. This fixed time is all it gets before the old feed rate
  // returns, so a longer step or a slower feed needs a longer wait.
  clock.Sleep(1500);
  board.SetFeedRate(feed);
  // Takes the place of the stop passed above, which the next ram jog looks for again.
  board.ProgramStop("");
  board.TwoAxisModeOn();
  Log("2 axis mode is back on.\n");
  if (allowedHere) board.DisallowMoveWithSpindleOff();
  board.ZHandwheelOn();
  Log("The Z axis handwheel is back on.\n");
}

void BpRun_Start::RamJogLoop() {
  CSoftkeyBar& keys = Keys();
  // Labels and message are kept here, because the loop writes over both and puts them back when it
  // ends.
  std::u16string saved[CSoftkeyBar::kKeyCount];
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i) saved[i] = keys.GetLabelText(i);
  const std::u16string message = Window().GetMessageText() ? Window().GetMessageText() : u"";
  keys.SetLabels({RamUpText, RamDownText, BlankLabel, BlankLabel, BlankLabel, BlankLabel, BlankLabel, ExitText});
  MessagePump.DrainMessages();
  ShowMessageText(RamJogMessageText);
  const bool ramJogModel = SysStat::IsTwoAxisMill() && GetSysStat().IsMillModel();
  // Keys are read here and not through OnTrigger, so board events stay in the ring until the loop
  // has ended; machine keys still work through HandleMachineKey.
  for (;;) {
    const int key = MessagePump.ReadKey();
    GetSysStat().NoteKey(key);
    HandleMachineKey(key);
    if ((key == F1 || key == F2) && ramJogModel) {
      RamJog(key == F1 ? RamJogStep : -RamJogStep);
      // Drops the keys pressed during the jog, so a held key does not queue up further moves.
      MessagePump.DrainMessages();
    } else if (key == 294) {
      Window().ReshowMessage();
    } else if (key == 296) {
      Window().HideMessage();
    } else if (key == 19 || key == 27 || key == 333) {
      // Posted again so the screen behind acts on it as well; F8 and 322 close just the jog keys.
      PostPseudoKey(key);
      break;
    } else if (key == F8 || key == 322) {
      break;
    }
  }
  Window().ShowMessageW(message.c_str(), 1, 0);
  KeepRunMessageClear();
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i) keys.SetLabelText(i, saved[i].c_str());
}

void BpRun_StartRunTeach::InitProc() {
  // Program 1 is selected first, so the run menu and the base screen both set themselves up on it.
  // Leave goes the other way round and returns to program 0 last.
  GetSysStat().SelectProgram(1);
  Run_Start.Reset();
  Run.InitProc();
  BpRun_Start::InitProc();
}

void BpRun_StartRunTeach::Leave() {
  BpRun_Start::Leave();
  Run.Leave();
  GetSysStat().SelectProgram(0);
}

namespace {

// A two-axis mill passes without being asked for a reference. On other machines a result of 0
// means the position could be read; the coordinates themselves are not used.
bool ReferenceSetOrTwoAxis() {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  return SysStat::IsTwoAxisMill() || GetSysStat().GetRefPosition(&x, &y, &z) == 0;
}

}  // namespace

void BpRun_StartRunDoOne::InitProc() {
  // Nothing is selected or set up without a reference. Enter then shows the message and refuses,
  // and Leave and OnTrigger make the same test, so they do not touch what was never started.
  if (!ReferenceSetOrTwoAxis()) return;
  GetSysStat().SelectProgram(DoOneSlot);
  Run_Start.Reset();
  Run.InitProc();
  BpRun_Start::InitProc();
}

int BpRun_StartRunDoOne::Enter(TString* context, TString* key) {
  if (!ReferenceSetOrTwoAxis()) {
    CErrorMessage(ErrorBoxWithEsc, 9106);
    return ScreenResult::Refused;
  }
  BpRun_Start::Enter(context, key);
  return Run.Enter(context, key);
}

void BpRun_StartRunDoOne::Leave() {
  if (ReferenceSetOrTwoAxis()) {
    BpRun_Start::Leave();
    Run.Leave();
    GetSysStat().SelectProgram(0);
  }
  // Done with or without a reference, so the main run screen comes back in its read-out view and
  // no path window stays open.
  Run_Start.viewMode = ReadOutView;
  ClosePathWindow(1);
}

int BpRun_StartRunDoOne::OnTrigger(int key) {
  return ReferenceSetOrTwoAxis() ? BpRun_Start::OnTrigger(key) : ScreenResult::PassOn;
}
