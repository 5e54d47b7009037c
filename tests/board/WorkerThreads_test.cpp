/*
 * Checks the background work around the board: the threads that poll it and report its state as
 * keys, the read-out updates and the screensaver. The first tests start real threads on the
 * built-in emulator and wait, with a limit, for what they report. The later ones call single
 * passes on the test's own thread, with a scripted block and clock, so that times can be compared
 * exactly. Data goes from the board's block through the slave and status objects to a recording
 * host. Hosts, slave and status must outlive the threads that use them.
 */
#include "tests/support/SlaveFixture.h"

#include "board/SysStat.h"
#include "board/WorkerThreads.h"
#include "events/ProgramDoc.h"
#include "platform/Handles.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "tests/support/QuickBoardClock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Stands in for the user interface and records what the threads send. It is called from worker
// threads while the test reads it, so the key list is guarded by the mutex and the counters are
// atomic.
class KeyRecorder : public WorkerThreadHost {
 public:
  void PostKey(int key) override {
    std::lock_guard guard(mutex);
    keys.push_back(key);
  }
  void Log(const std::string&) override {}
  void NoteForegroundWindow() override {}
  void RestoreForegroundWindow() override {}
  bool IsEscapePressed() override { return false; }
  bool WaitModeKey(DWORD milliseconds) override {
    // At rest the status thread's look waits on the board instead.
    if (milliseconds == 0) ++restingLooks;
    // Sleeps for the time asked, so a thread that calls this in a loop does not spin; with 0 it
    // just gives up its time slice.
    Sleep(milliseconds);
    return false;
  }
  void StartConverterApi() override { ++serverStarts; }
  void StopServer() override { ++serverStops; }

  // Searches the whole history since the last Clear, so an old key still matches. Call Clear
  // before waiting for a repeat of the same key.
  bool Saw(int key) {
    std::lock_guard guard(mutex);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  void Clear() {
    std::lock_guard guard(mutex);
    keys.clear();
  }

  std::mutex mutex;
  std::vector<int> keys;
  std::atomic<int> restingLooks{0};
  std::atomic<int> serverStarts{0};
  std::atomic<int> serverStops{0};
};

TEST(WorkerThreads, RunTheEmulatorAndEndByTheirFlagWhenStopped) {
  RecordingHost host;
  host.logging = false;
  CSlave slave;
  // The host is set before Init, and both come before the threads start, so no thread meets a
  // half-prepared slave.
  slave.SetHost(host);
  ASSERT_EQ(slave.Init(), 0);
  SysStat status;
  KeyRecorder keys;
  WorkerThreads threads(slave, status, keys);
  threads.Start();
  for (int worker = 0; worker < SysStat::eWorkerCount; ++worker) {
    EXPECT_NE(status.GetWorker(worker).handle, nullptr) << worker;
  }
  EXPECT_EQ(keys.serverStarts, 1);

  // The poll threads start the emulator: it answers and reports its banner.
  for (int i = 0; i < 500 && std::string(slave.GetFirmwareID()) != "DEMO V.2.0"; ++i) Sleep(10);
  // The loop above gives the emulator about five seconds, then goes on regardless; this check is
  // what fails if the banner did not appear.
  EXPECT_STREQ(slave.GetFirmwareID(), "DEMO V.2.0");
  slave.ServoGo();
  slave.SetFeedRate(6000);
  slave.LinearMove(1, 0, 0);
  // Key 325 arrives when the single queued move has been made and nothing follows it.
  for (int i = 0; i < 500 && !keys.Saw(325); ++i) Sleep(10);
  EXPECT_TRUE(keys.Saw(325)) << "the status thread reports the board running out of work";

  // Read while the threads still run, so the count after Stop can be compared with it.
  const int activity = status.GetActivityCounter();
  threads.Stop();
  EXPECT_GT(status.GetActivityCounter(), activity) << "stopping the threads counts as activity";
  for (int worker = 0; worker < SysStat::eWorkerCount; ++worker) {
    // Stop returns after the threads have been joined and clears handle and id, so an empty slot
    // means that the worker has ended.
    EXPECT_EQ(status.GetWorker(worker).handle, nullptr) << worker << " was joined";
    EXPECT_EQ(status.GetWorker(worker).id, 0u) << worker;
  }
  EXPECT_EQ(keys.serverStops, 1);
}

// Threads never stopped end with their object, before the board and the status object they read go:
// the threads would otherwise read them after their end.
TEST(WorkerThreads, ThreadsNeverStoppedAreJoinedWhenTheirObjectGoes) {
  // The moment at which the threads are caught differs from run to run, so the ending is repeated
  // with new objects.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    RecordingHost host;
    host.logging = false;
    // Held by pointer so that the test decides when slave and status are destroyed: after the
    // inner block has ended the threads, and with the status object first.
    auto slave = std::make_unique<CSlave>();
    slave->SetHost(host);
    ASSERT_EQ(slave->Init(), 0);
    auto status = std::make_unique<SysStat>();
    KeyRecorder keys;
    {
      WorkerThreads threads(*slave, *status, keys);
      threads.Start();
      for (int i = 0; i < 500 && std::string(slave->GetFirmwareID()) != "DEMO V.2.0"; ++i) Sleep(10);
      EXPECT_STREQ(slave->GetFirmwareID(), "DEMO V.2.0");
    }
    // Leaving the block ran the destructor of WorkerThreads without a call to Stop; the cleared
    // handles show that it joined the threads itself.
    for (int worker = 0; worker < SysStat::eWorkerCount; ++worker) {
      EXPECT_EQ(status->GetWorker(worker).handle, nullptr) << worker << " was joined";
    }
    status.reset();
    slave.reset();
  }
}

// Both poll threads start the built-in board. The later one, slow to be scheduled on a busy machine,
// finds it running and leaves the block as the host has written it since: a GO and a queued move.
TEST(WorkerThreads, TheSecondPollThreadLeavesARunningBoardAndWhatTheHostGaveIt) {
  RecordingHost host;
  host.logging = false;
  CSlave slave;
  slave.SetHost(host);
  ASSERT_EQ(slave.Init(), 0);
  SysStat status;
  // Both pollers are driven from the test's thread, with no worker running, so the second start
  // surely comes after the move has been queued.
  BoardPoller first(slave, status);
  BoardPoller second(slave, status);
  first.Begin();
  ASSERT_STREQ(slave.GetFirmwareID(), "DEMO V.2.0");
  slave.StepEmulator();
  slave.ServoGo();
  slave.SetFeedRate(6000);
  slave.LinearMove(1, 0, 0);
  slave.StepEmulator();

  // A second start that set up the block afresh would wipe out the GO and the move written above.
  second.Begin();
  SlaveSharedBlock& block = *slave.GetSharedBlock();
  EXPECT_EQ(static_cast<int>(block.StopContinue), 1) << "the GO stands";
  // No thread steps the emulator here, so the test does it, for at most 2000 ticks or until X is
  // within a thousandth of a millimetre of its target.
  for (int tick = 0; tick < 2000 && CSlave::CountsToMM(block.XAbs) < 1 - 1e-3; ++tick) slave.StepEmulator();
  EXPECT_NEAR(CSlave::CountsToMM(block.XAbs), 1, 1e-3) << "the move given before the second start is made";
}

// Until the condition holds or ten seconds have passed.
template <typename Condition>
bool WaitUntil(Condition condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    Sleep(10);
  }
  // Looks once more after the last sleep, so a condition met during that sleep still counts.
  return condition();
}

TEST(WorkerThreads, AtRestTheStatusThreadRestsAndStillReportsAGoAndStopGivenBetweenItsLooks) {
  RecordingHost host;
  host.logging = false;
  // Declared before the slave, like the host, and therefore destroyed after it.
  QuickBoardClock clock(10);
  CSlave slave;
  slave.SetHost(host);
  slave.SetClock(clock);
  ASSERT_EQ(slave.Init(), 0);
  SysStat status;
  KeyRecorder keys;
  WorkerThreads threads(slave, status, keys);
  threads.Start();
  ASSERT_TRUE(WaitUntil([&] { return std::string(slave.GetFirmwareID()) == "DEMO V.2.0"; }));
  // A first move switches the servos on; then the board stands at rest.
  slave.ServoGo();
  slave.SetFeedRate(6000);
  slave.LinearMove(1, 0, 0);
  // The move must be finished before the stop, so that the board is really at rest afterwards.
  EXPECT_TRUE(WaitUntil([&] { return CSlave::CountsToMM(slave.GetSharedBlock()->XAbs) >= 1 - 1e-3; }));
  slave.ServoStop();
  // Key 337 reports the stop. Waiting for it here keeps this first report apart from the one
  // tested below.
  EXPECT_TRUE(WaitUntil([&] { return keys.Saw(337); }));

  // Looks counted before the board came to rest are dropped, so the wait below proves new ones.
  keys.restingLooks = 0;
  EXPECT_TRUE(WaitUntil([&] { return keys.restingLooks > 2; })) << "the status thread rests with the board";
  // Removes the earlier 337, which Saw would otherwise find at once.
  keys.Clear();
  // GO and STOP follow each other directly, so the board can look the same at the next look as at
  // the last one. The report therefore cannot rest on comparing the run state alone.
  slave.ServoGo();
  slave.ServoStop();
  EXPECT_TRUE(WaitUntil([&] { return keys.Saw(337); })) << "a GO and STOP between two looks are seen";
  threads.Stop();
}

// What the read-out and screensaver passes hand to the display side.
class DisplayRecorder : public WorkerThreadHost {
 public:
  // Log lines, lamp changes and screensaver switches go into one list, so a test can check their
  // order as well as their content.
  void Log(const std::string& line) override { calls.push_back("log " + line); }
  bool IsDroDistanceToGo() override { return distanceToGo; }
  // The arrays belong to the caller, so their values are copied for checking after the pass.
  void UpdateDro(const double t[3], const double p[3]) override {
    updates++;
    std::copy(t, t + 3, targets);
    std::copy(p, p + 3, positions);
  }
  // Answers with the position from the latest UpdateDro, as a real read-out would show it.
  void GetDroMachinePosition(double position[3]) override { std::copy(positions, positions + 3, position); }
  void SetDroDisplayOffsets(const double o[3]) override {
    offsetCalls++;
    std::copy(o, o + 3, offsets);
  }
  bool IsRunTimeCounting() override { return counting; }
  void DecreaseRunTime(double seconds) override { decreases.push_back(seconds); }
  int GetLampStates() override { return lamps; }
  // Keeps the mask as the current lamp state, which GetLampStates then returns, and records it in
  // hexadecimal.
  void SetLampStates(int mask) override {
    lamps = mask;
    char text[24];
    std::snprintf(text, sizeof text, "lamps %X", static_cast<unsigned>(mask));
    calls.push_back(text);
  }
  void ScreensaverOn() override { calls.push_back("screensaver on"); }
  void ScreensaverOff() override { calls.push_back("screensaver off"); }

  bool distanceToGo = false;
  bool counting = false;
  int updates = 0;
  int offsetCalls = 0;
  double targets[3] = {}, positions[3] = {}, offsets[3] = {};
  std::vector<double> decreases;
  // Differs from both blink states, 0 and FFFF, so a test can tell restored lamps from blinking
  // ones.
  int lamps = 0x5;
  std::vector<std::string> calls;
};

// The read-out and screensaver passes on a block the test scripts, with the test's clock.
class WorkerPassTest : public SlaveFixture {
 protected:
  void SetUp() override {
    SlaveFixture::SetUp();
    host.logging = false;
    AnswerOnTheGlobalBoard();
    status.SetActivityEvent(activity.get());
  }
  void TearDown() override {
    // The members are destroyed in reverse order, which closes the event before the status object
    // goes. Detaching it here means the object does not hold a closed handle.
    status.SetActivityEvent(nullptr);
    // Mode and program document are global, so they are put back for the tests that follow.
    MachineMode = 1;
    CurrentProgramDoc().USE_FIXTURE = 0;
  }
  // The board reports a new machine position, as its status poll finds it.
  void ReportPosition(double x, double y, double z) {
    block->XAbs = CSlave::MMToCounts(x);
    block->YAbs = CSlave::MMToCounts(y);
    block->ZAbs = CSlave::MMToCounts(z);
    // Marks the three counts as new before the poll, which is what makes PollStatus pass them on
    // as a position report. The snapshot itself is not needed.
    block->XAbsNew = block->YAbsNew = block->ZAbsNew = 1;
    CSlaveStatus snapshot;
    slave.PollStatus(snapshot);
  }
  // A wait of zero just asks for the state, and as the event is a manual-reset one, asking does
  // not clear it.
  bool ActivitySignalled() { return WaitForSingleObject(activity.get(), 0) == WAIT_OBJECT_0; }

  // The fixture's own status object, separate from the one GetSysStat returns, so its counters and
  // flags start fresh in each test.
  SysStat status;
  DisplayRecorder display;
  UniqueHandle activity{CreateEvent(nullptr, TRUE, FALSE, nullptr)};
};

TEST_F(WorkerPassTest, EachReportedPositionReachesTheReadoutAndCountsAsActivity) {
  DroUpdater updater(slave, status, display);
  const int before = status.GetActivityCounter();
  ReportPosition(10, -20, 30.5);
  // The clock is the test's own and moves just when the code waits, so the elapsed time can be
  // compared exactly with 100.
  const DWORD start = clock.now;
  ASSERT_TRUE(updater.PassOnce());
  EXPECT_EQ(display.updates, 1);
  EXPECT_NEAR(display.positions[0], 10, 1e-4);
  EXPECT_NEAR(display.positions[1], -20, 1e-4);
  EXPECT_NEAR(display.positions[2], 30.5, 1e-4);
  EXPECT_EQ(status.GetActivityCounter(), before + 1);
  EXPECT_TRUE(ActivitySignalled()) << "the screensaver's wait ends";
  EXPECT_EQ(clock.now - start, 100u) << "the read-out is redrawn at most every 100 ms";
  EXPECT_EQ(display.offsetCalls, 0) << "no fixture offsets for a program without fixtures";
}

// On a mill the tool offset is taken off Z alone, 6 - 2 = 4. On a lathe it is taken off X and Y,
// with X then doubled: (4 - 1) * 2 = 6 and 5 - 0.5 = 4.5, while Z stays 6. With distance-to-go
// off, the targets are zero.
TEST_F(WorkerPassTest, DistanceToGoTakesTheCommandedEndLessTheToolOffsets) {
  struct Case {
    const char* name;
    int machineMode;
    bool distanceToGo;
    double expected[3];
  };
  // End (4, 5, 6), tool offsets X 1, Y 0.5, Z 2; the lathe shows X as a diameter.
  const Case cases[] = {
      {"mill, positions only", 1, false, {0, 0, 0}},
      {"mill", 1, true, {4, 5, 4}},
      {"lathe", 3, true, {6, 4.5, 6}},
  };
  slave.SetXOffset(1);
  slave.SetYOffset(0.5);
  slave.SetZOffset(2);
  block->CMDXEND = CSlave::MMToCounts(4);
  block->CMDYEND = CSlave::MMToCounts(5);
  block->CMDZEND = CSlave::MMToCounts(6);
  double x = 0;
  for (const Case& c : cases) {
    MachineMode = c.machineMode;
    display.distanceToGo = c.distanceToGo;
    DroUpdater updater(slave, status, display);
    // X moves on by 1 for each case, so there is a new position to report each time.
    ReportPosition(x += 1, 0, 0);
    ASSERT_TRUE(updater.PassOnce()) << c.name;
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(display.targets[axis], c.expected[axis], 1e-4) << c.name << " axis " << axis;
  }
}

TEST_F(WorkerPassTest, AProgramWithFixturesShowsMinusTheCurrentFixturesOffsets) {
  COffsetRecord& record = status.GetFixtureTable().GetRecord(2);
  record.SetXOffset(1.5);
  record.SetYOffset(-2);
  record.SetZOffset(3);
  status.SetFixture(2);
  // A status object of the test's own hears from the program documents as the control's does.
  status.SetFixtureUseSource([] { return CurrentProgramDoc().USE_FIXTURE != 0; });
  // Without this flag the pass sends no offsets at all, as the first read-out test shows.
  CurrentProgramDoc().USE_FIXTURE = 1;
  DroUpdater updater(slave, status, display);
  ReportPosition(1, 1, 1);
  ASSERT_TRUE(updater.PassOnce());
  EXPECT_EQ(display.offsetCalls, 1);
  // The signs are reversed: the display gets the negative of what the fixture record holds.
  EXPECT_EQ(display.offsets[0], -1.5);
  EXPECT_EQ(display.offsets[1], 2);
  EXPECT_EQ(display.offsets[2], -3);
}

TEST_F(WorkerPassTest, APositionChangeIsNotedOnlyAfterTheLastOneWasTaken) {
  DroUpdater updater(slave, status, display);
  struct Step {
    bool takeFirst;
    bool noted;
  };
  // The first pass comes at once after the start; each later one 100 ms after the one before.
  const Step steps[] = {{false, false}, {false, true}, {false, true}, {true, true}, {true, true}};
  // Pass 2 finds the flag still set from pass 1. Passes 3 and 4 clear it first, so finding it set
  // afterwards proves that the pass noted the change anew.
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i].takeFirst) status.ClearPositionChange();
    ReportPosition(static_cast<double>(i) + 1, 0, 0);
    ASSERT_TRUE(updater.PassOnce());
    EXPECT_EQ(status.HasPositionChange(), steps[i].noted) << "pass " << i;
  }
}

// After the first decrease, pass 11 adds just 100 ms and takes nothing off. Pass 12 comes 3200 ms
// after the decrease; so long a gap takes nothing off either but starts the measurement again.
// Pass 13 then counts 1200 + 100 ms, and 50 x 1300 x 0.00001 = 0.65.
TEST_F(WorkerPassTest, TheRunTimeCountsDownAtTheFeedOverrideAboutOnceASecond) {
  status.SetFeedOverride(50);
  display.counting = true;
  DroUpdater updater(slave, status, display);
  struct Step {
    DWORD extraMilliseconds;  // the machine busy elsewhere before the pass
    size_t decreases;
    double last;
  };
  // Passes take 100 ms each; the first decrease comes at 1100 ms: 50 % x 1100 ms x 0.00001.
  const Step steps[] = {{0, 0, 0},    {0, 0, 0},    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                        {0, 0, 0},    {0, 0, 0},    {0, 0, 0}, {0, 0, 0}, {0, 1, 0.55}, {0, 1, 0.55},
                        {3000, 1, 0.55}, {1200, 2, 0.65}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    clock.now += steps[i].extraMilliseconds;
    ReportPosition(static_cast<double>(i) + 1, 0, 0);
    ASSERT_TRUE(updater.PassOnce());
    ASSERT_EQ(display.decreases.size(), steps[i].decreases) << "pass " << i;
    if (steps[i].decreases) {
      EXPECT_NEAR(display.decreases.back(), steps[i].last, 1e-9) << "pass " << i;
    }
  }
}

TEST_F(WorkerPassTest, TheReadoutPassEndsOnTheStopFlagEvenWhileItWaits) {
  DroUpdater updater(slave, status, display);
  status.SetThreadsStop(true);
  EXPECT_FALSE(updater.PassOnce());
  // Stopping wakes a pass that waits for a position no board will report.
  slave.SignalPositionEvent();
  // The signal is the same one a new position gives, so the pass has to look at the stop flag
  // after waking and must not draw.
  EXPECT_FALSE(updater.PassOnce());
  EXPECT_EQ(display.updates, 0);
}

// The screensaver's waits: a signalled event answers at once, otherwise the clock runs to the time-out.
class ScreensaverTest : public WorkerPassTest {
 protected:
  // No real time passes: the event is looked at once, and if it is not signalled the test's clock
  // jumps ahead by the whole wait. Twenty minutes thus pass in an instant.
  Screensaver::Wait ScriptedWait() {
    return [this](HANDLE event, DWORD milliseconds) -> DWORD {
      // Read on each call through the captured fixture, so a test can make the waits fail after
      // the screensaver has been built.
      if (failWait) return WAIT_FAILED;
      if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return WAIT_OBJECT_0;
      clock.now += milliseconds;
      return WAIT_TIMEOUT;
    };
  }
  bool failWait = false;
  // Built from base-class members, which exist before this one is initialised. The event is
  // attached to the status object later, in SetUp.
  Screensaver screensaver{slave, status, display, activity.get(), ScriptedWait()};
};

TEST_F(ScreensaverTest, TwentyIdleMinutesBlankTheDisplayThenTheLampsBlink) {
  struct Step {
    bool blanked;
    DWORD timeout;
    const char* call;
    DWORD elapsed;  // the 10 ms pause, the wait, the pause after a switch
  };
  // The time-out listed is the one set for the next wait, so it reappears in the elapsed time of
  // the following row: after the lamps go dark it is 250, and the next pass takes 10 + 250 + 200
  // ms. Lamps that are lit wait 1000 ms.
  const Step steps[] = {
      {true, 1000, "screensaver on", 10 + 1200000 + 200},
      {true, 250, "lamps 0", 10 + 1000 + 200},
      {true, 1000, "lamps FFFF", 10 + 250 + 200},
      {true, 250, "lamps 0", 10 + 1000 + 200},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    display.calls.clear();
    const DWORD start = clock.now;
    ASSERT_TRUE(screensaver.PassOnce());
    EXPECT_EQ(screensaver.IsBlanked(), steps[i].blanked) << "pass " << i;
    EXPECT_EQ(screensaver.GetTimeout(), steps[i].timeout) << "pass " << i;
    ASSERT_EQ(display.calls, std::vector<std::string>{steps[i].call}) << "pass " << i;
    EXPECT_EQ(clock.now - start, steps[i].elapsed) << "pass " << i;
  }
  EXPECT_EQ(block->StopContinue, 0) << "the servos were stopped on blanking";
}

TEST_F(ScreensaverTest, AKeyWakesTheDisplayWithItsLampsAndSpindleKeysButNotTheServos) {
  ASSERT_TRUE(screensaver.PassOnce());
  ASSERT_TRUE(screensaver.IsBlanked());
  // With the lamps now at 0, the 5 expected below can come just from the state remembered at
  // blanking, not from the present one.
  ASSERT_TRUE(screensaver.PassOnce());  // lamps off
  // Set by hand, so that the 0 found after waking shows that the pass cleared it.
  block->KILLSPINDLEKEYS = 1;
  display.calls.clear();
  // The key signals the event, which lets the next wait return at once instead of running to its
  // time-out and blinking again.
  status.NoteKey('A');
  EXPECT_GT(status.GetActivityCounter(), 0);
  ASSERT_TRUE(screensaver.PassOnce());
  EXPECT_FALSE(screensaver.IsBlanked());
  EXPECT_EQ(display.calls, (std::vector<std::string>{"screensaver off", "lamps 5"}))
      << "the lamps as they were when the display blanked";
  EXPECT_EQ(block->KILLSPINDLEKEYS, 0) << "spindle keys enabled again";
  EXPECT_EQ(block->StopContinue, 0) << "the servos stay stopped";
  EXPECT_EQ(status.GetActivityCounter(), 0);
  EXPECT_FALSE(ActivitySignalled()) << "the event is reset for the next wait";
  EXPECT_EQ(screensaver.GetTimeout(), Screensaver::kIdleMilliseconds);
}

TEST_F(ScreensaverTest, ActivityBeforeTheTimeOutRestartsTheTwentyMinutes) {
  // Starting at zero lets the total time be checked at the end; one wait that ran out would add at
  // least twenty minutes.
  clock.now = 0;
  for (int i = 0; i < 3; ++i) {
    ReportPosition(i + 1.0, 0, 0);
    // The read-out pass is what turns the position into activity. The screensaver pass after it
    // finds the event signalled, resets the counter and begins a new wait.
    DroUpdater(slave, status, display).PassOnce();
    ASSERT_TRUE(screensaver.PassOnce());
    EXPECT_FALSE(screensaver.IsBlanked()) << "pass " << i;
    EXPECT_EQ(status.GetActivityCounter(), 0) << "pass " << i;
  }
  EXPECT_TRUE(display.calls.empty());
  EXPECT_LT(clock.now, 1000u) << "no wait ran to its end";
}

TEST_F(ScreensaverTest, AMessageLeftForTheGuiThreadWakesTheBlankDisplay) {
  ASSERT_TRUE(screensaver.PassOnce());
  ASSERT_TRUE(screensaver.IsBlanked());
  status.PostPendingMessage(2, 9100);
  // Waking takes two passes: after this one the event is signalled, and the next one finds its
  // wait answered and switches the display on.
  ASSERT_TRUE(screensaver.PassOnce());
  EXPECT_TRUE(ActivitySignalled());
  ASSERT_TRUE(screensaver.PassOnce());
  EXPECT_FALSE(screensaver.IsBlanked());
  int kind = 0, id = 0;
  ASSERT_TRUE(status.TakePendingMessage(kind, id)) << "the message stays for the GUI thread";
  EXPECT_EQ(id, 9100);
}

TEST_F(ScreensaverTest, DisabledOrFailedWaitsChangeNothing) {
  status.SetScreensaverEnabled(false);
  ASSERT_TRUE(screensaver.PassOnce());
  EXPECT_FALSE(screensaver.IsBlanked());
  EXPECT_TRUE(display.calls.empty());
  status.SetScreensaverEnabled(true);
  // The screensaver is enabled again first, so it is the failed wait alone that keeps the display
  // from blanking; a log line is its one effect.
  failWait = true;
  ASSERT_TRUE(screensaver.PassOnce());
  EXPECT_FALSE(screensaver.IsBlanked());
  EXPECT_EQ(display.calls, std::vector<std::string>{"log SCREENSAVER: WAIT FAILED\n"});
  // The stop flag ends the pass even while the waits are failing.
  status.SetThreadsStop(true);
  EXPECT_FALSE(screensaver.PassOnce());
}

}  // namespace
