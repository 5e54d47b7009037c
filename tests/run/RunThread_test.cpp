#include "run/RunThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "board/SysStat.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "run/MotionRecords.h"
#include "run/RunProgress.h"
#include "tests/run/RunFileSupport.h"
#include "tests/support/RecordingBoard.h"

namespace {

// The board around the records, driven by the test: each answer comes from a script, and the
// board's clock only counts its polls.
class ScriptedServices final : public RunThreadServices {
 public:
  CSlaveInterface& Records() override { return records; }
  int MoveToToolChangePosition() override {
    Note("MoveToToolChangePosition");
    if (moveResults.empty()) return 0;
    const int result = moveResults.front();
    moveResults.pop_front();
    return result;
  }
  int SetRunMode() override { return Note("SetRunMode"); }
  int ClearRunMode() override { return Note("ClearRunMode"); }
  int ServoAbortAndWait() override { return Note("ServoAbortAndWait"); }
  int SpindleOff() override {
    takenAtSleep = sleeps + takeLag;
    return Note("SpindleOff");
  }
  // The board takes the spindle-off only after takeLag polls; the wait for it ends on a stop too.
  void WaitUntilBoardIdle() override {
    while (!Taken() && !GetSysStat().IsRunStopped()) Sleep(1);
  }
  // Before the board took the last command, its status still says it is not busy.
  bool IsBusy() override { return Taken() && busyAnswers > 0 && busyAnswers-- > 0; }
  bool IsThru() override { return thruAfterPolls >= 0 && sleeps >= thruAfterPolls; }
  void Sleep(DWORD) override {
    ++sleeps;
    if (onSleep) onSleep(sleeps);
  }
  void PostKey(int key) override {
    boardDoneAtKey = Taken() && busyAnswers == 0;
    Note("PostKey " + std::to_string(key));
  }
  void ShowMessage(int kind, int id) override { Note("Message " + std::to_string(kind) + " " + std::to_string(id)); }
  void Log(const char* text) override { logs.push_back(text); }

  RecordingBoard records;
  std::vector<std::string> calls;
  std::vector<std::string> logs;
  std::deque<int> moveResults;
  int busyAnswers = 0;  // after the board took the last command
  int takeLag = 0;
  int takenAtSleep = 0;
  bool boardDoneAtKey = false;
  int thruAfterPolls = 0;  // -1: never
  int sleeps = 0;
  std::function<void(int)> onSleep;

 private:
  bool Taken() const { return sleeps >= takenAtSleep; }
  int Note(const std::string& call) {
    calls.push_back(call);
    return 0;
  }
};

class RunThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folderTemplate[] = "/tmp/qen-runthread-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    folder = folderTemplate;
    event = CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent");
    ASSERT_NE(event, nullptr);
    GetSysStat().ClearRunActive();
    // Only when on: turning it off posts to the board, and no board takes commands here; a command
    // left in its mailbox times out in the next test and stops its run.
    if (GetSysStat().IsTrialRun()) GetSysStat().TrialRunOff();
    GetSysStat().SetRunActive();
  }
  void TearDown() override {
    files.Reset();
    CloseHandle(event);
    std::filesystem::remove_all(folder);
  }

  // A finished run file of the records.
  void WriteRunFile(const std::string& bytes, int records) {
    files.name = folder + "/TEMP274.BIN";
    FilePtr file(std::fopen(files.name.c_str(), "wb"));
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    SetRunRecordCount(records);
    SetPreprocessingDone(true);
  }
  std::string ThreeMoves() {
    return StoredForm(CRDG01(1, 0, 0)) + StoredForm(CRDG01(1, 2, 0)) + StoredForm(CRDG01(1, 2, -3));
  }

  std::string folder;
  HANDLE event = nullptr;
  CRunFiles files;
  ScriptedServices services;
};

}  // namespace

TEST_F(RunThreadTest, RunGoesFromToolChangeThroughTheFileBackHomeAndPostsTheEnd) {
  WriteRunFile(ThreeMoves(), 3);
  services.busyAnswers = 2;
  EXPECT_EQ(RunThreadBody(files, services), 0);
  const std::vector<std::string> expected = {"MoveToToolChangePosition", "SetRunMode", "MoveToToolChangePosition",
                                             "SpindleOff", "PostKey 68", "ClearRunMode"};
  EXPECT_EQ(services.calls, expected);
  const std::vector<std::string> moves = {"LinearMove 1 0 0", "LinearMove 1 2 0", "LinearMove 1 2 -3"};
  EXPECT_EQ(services.records.Calls(), moves);
  const std::vector<std::string> logs = {"RUN THREAD STARTED\n", "RUN THREAD DONE\n", "RUN THREAD CLOSED\n"};
  EXPECT_EQ(services.logs, logs);
  EXPECT_EQ(files.GetExecutingPosition(), static_cast<long>(ThreeMoves().size()));
  EXPECT_NE(files.GetDrawFile(), nullptr) << "the drawing gets its own handle of the run file";
  EXPECT_NE(files.GetDrawFile(), files.GetRunFile());
  EXPECT_FALSE(GetSysStat().IsRunActive());
  EXPECT_TRUE(GetSysStat().IsRunStopped()) << "the flag stays set until the next start";
}

// A message of the run thread shows while the board may still be moving (the program's last moves, the
// way to the tool-change position): the board is stopped first, and the message comes after.
TEST_F(RunThreadTest, FailuresEndThroughTheAbortExitWithTheirMessage) {
  struct Case {
    const char* name;
    bool runFile;
    std::deque<int> moveResults;
    bool stopFirst;
    std::vector<std::string> calls;
    int result;
    bool missingFile = false;  // the run file named is not there
  };
  const std::vector<Case> cases = {
      {"the move to the tool-change position fails",
       true,
       {9106},
       false,
       {"MoveToToolChangePosition", "SetRunMode", "ServoAbortAndWait", "Message 2 9106", "ServoAbortAndWait",
        "ClearRunMode"},
       9106},
      {"no run file named",
       false,
       {},
       false,
       {"MoveToToolChangePosition", "SetRunMode", "ServoAbortAndWait", "Message 2 9062", "ServoAbortAndWait",
        "ClearRunMode"},
       9062},
      {"the run file does not open",
       false,
       {},
       false,
       {"MoveToToolChangePosition", "SetRunMode", "ServoAbortAndWait", "Message 2 9153", "ServoAbortAndWait",
        "ClearRunMode"},
       9153,
       true},
      {"the run was stopped before it began: the board is left as it is", true, {}, true, {}, 0},
      {"the return home fails: the end is still posted",
       true,
       {0, 9144},
       false,
       {"MoveToToolChangePosition", "SetRunMode", "MoveToToolChangePosition", "SpindleOff", "ServoAbortAndWait",
        "Message 2 9144", "PostKey 68", "ServoAbortAndWait", "ClearRunMode"},
       9144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServices scripted;
    scripted.moveResults = c.moveResults;
    files.Reset();
    files.name.clear();
    if (c.runFile) WriteRunFile(ThreeMoves(), 3);
    if (c.missingFile) files.name = folder + "/MISSING.BIN";
    GetSysStat().ClearRunActive();
    GetSysStat().SetRunActive();
    if (c.stopFirst) GetSysStat().SetRunStopped();
    EXPECT_EQ(RunThreadBody(files, scripted), c.result);
    EXPECT_EQ(scripted.calls, c.calls);
    const bool ran = !scripted.records.Calls().empty();
    EXPECT_EQ(ran, c.moveResults.empty() ? c.runFile && !c.stopFirst : c.moveResults.front() == 0);
    EXPECT_FALSE(GetSysStat().IsRunActive());
    EXPECT_TRUE(GetSysStat().IsRunStopped());
  }
}

TEST_F(RunThreadTest, RecordErrorStopsTheRunWithoutReturningHome) {
  std::string tooLong = StoredForm(CRDG01(1, 0, 0)) + std::string("\xc8\x00\x01\x00", 4) + std::string(200, '\0');
  WriteRunFile(tooLong, 2);
  EXPECT_EQ(RunThreadBody(files, services), 9227);
  const std::vector<std::string> expected = {"MoveToToolChangePosition", "SetRunMode", "ServoAbortAndWait",
                                             "Message 2 9227", "ServoAbortAndWait", "ClearRunMode"};
  EXPECT_EQ(services.calls, expected);
  EXPECT_EQ(services.logs.at(2), "RUN THREAD ERROR DETECTED - THREAD ABORTED\n");
}

TEST_F(RunThreadTest, BoardThatNeverReportsThruTimesOutAfterThirtyMinutesOfPolls) {
  WriteRunFile(ThreeMoves(), 3);
  services.thruAfterPolls = -1;
  EXPECT_EQ(RunThreadBody(files, services), 0) << "the time-out sets no error";
  EXPECT_EQ(services.sleeps, RunThruPolls + 1) << "18,000 polls, then the one before the end";
  const std::vector<std::string> expected = {"MoveToToolChangePosition", "SetRunMode", "MoveToToolChangePosition",
                                             "SpindleOff", "ServoAbortAndWait", "Message 2 9133", "PostKey 68",
                                             "ClearRunMode"};
  EXPECT_EQ(services.calls, expected);
  EXPECT_EQ(services.logs.at(2), "RUN THREAD ABORTED BY 30 MIN INACTIVITY TIMEOUT\n");
}

// Right after the spindle-off is handed over the board's status is the old one: the run ends only once
// the board has taken it and finished.
TEST_F(RunThreadTest, TheEndIsPostedOnlyAfterTheBoardTookAndRanTheLastCommand) {
  WriteRunFile(ThreeMoves(), 3);
  services.takeLag = 3;
  services.busyAnswers = 4;
  EXPECT_EQ(RunThreadBody(files, services), 0);
  const std::vector<std::string> expected = {"MoveToToolChangePosition", "SetRunMode", "MoveToToolChangePosition",
                                             "SpindleOff", "PostKey 68", "ClearRunMode"};
  EXPECT_EQ(services.calls, expected);
  EXPECT_TRUE(services.boardDoneAtKey) << "the end key came while the board had not run the spindle-off";
}

TEST_F(RunThreadTest, StopWhileWaitingForTheBoardEndsAtTheNextPollWithoutTheEndKey) {
  struct Case {
    const char* name;
    int busyAnswers;
    int stopAtSleep;
  };
  const std::vector<Case> cases = {
      {"while the board is busy after the return home", 50, 3},
      {"during the last wait for the board", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServices scripted;
    scripted.busyAnswers = c.busyAnswers;
    scripted.onSleep = [&](int sleeps) {
      if (sleeps == c.stopAtSleep) GetSysStat().SetRunStopped();
    };
    files.Reset();
    WriteRunFile(ThreeMoves(), 3);
    GetSysStat().ClearRunActive();
    GetSysStat().SetRunActive();
    EXPECT_EQ(RunThreadBody(files, scripted), 0);
    EXPECT_EQ(scripted.sleeps, c.stopAtSleep + (c.busyAnswers > 0 ? 1 : 0));
    const std::vector<std::string> expected = {"MoveToToolChangePosition", "SetRunMode", "MoveToToolChangePosition",
                                               "SpindleOff", "ServoAbortAndWait", "ClearRunMode"};
    EXPECT_EQ(scripted.calls, expected);
    EXPECT_EQ(scripted.logs.at(2), "RUN THREAD AT ERROR/ABORT EXIT POINT\n");
  }
}

// Nothing moves before the whole program is checked: the run thread waits for the preprocessing to end,
// and a check that refused the program or a STOP while waiting leaves the board untouched.
TEST_F(RunThreadTest, TheBoardGetsNothingBeforeTheProgramIsChecked) {
  struct Case {
    const char* name;
    int recordsWhenDone;  // 0: the check refused the program
    bool stopWhileWaiting;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"the check passes", 3, false,
       {"MoveToToolChangePosition", "SetRunMode", "MoveToToolChangePosition", "SpindleOff", "PostKey 68",
        "ClearRunMode"}},
      {"the check refuses the program", 0, false, {}},
      {"STOP while the check goes on", 3, true, {}},
  };
  constexpr int CheckPolls = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServices scripted;
    files.Reset();
    WriteRunFile(ThreeMoves(), 3);
    SetPreprocessingDone(false);
    GetSysStat().ClearRunActive();
    GetSysStat().SetRunActive();
    std::vector<std::string> callsWhileChecking;
    std::atomic<bool> checkEnded{false};
    // A run that does not wait would never poll: the check is ended for it after a while, so that it
    // ends and fails instead of waiting for ever.
    std::atomic<bool> endedForARunNotWaiting{false};
    std::thread watchdog([&] {
      for (int waited = 0; waited < 10000 && !checkEnded; waited += 10) ::Sleep(10);
      if (checkEnded.exchange(true)) return;
      endedForARunNotWaiting = true;
      GetSysStat().SetRunStopped();
      SetPreprocessingDone(true);
    });
    scripted.onSleep = [&](int sleeps) {
      if (sleeps != CheckPolls || checkEnded.exchange(true)) return;
      callsWhileChecking = scripted.calls;
      callsWhileChecking.insert(callsWhileChecking.end(), scripted.records.Calls().begin(),
                                scripted.records.Calls().end());
      if (c.stopWhileWaiting) {
        GetSysStat().SetRunStopped();
        return;
      }
      SetRunRecordCount(c.recordsWhenDone);
      SetPreprocessingDone(true);
    };
    EXPECT_EQ(RunThreadBody(files, scripted), 0);
    checkEnded = true;
    watchdog.join();
    ASSERT_FALSE(endedForARunNotWaiting) << "the run went on without waiting for the check";
    EXPECT_TRUE(callsWhileChecking.empty()) << "the board got " << callsWhileChecking.front();
    EXPECT_GE(scripted.sleeps, CheckPolls);
    EXPECT_EQ(scripted.calls, c.calls);
    EXPECT_EQ(scripted.records.Calls().empty(), c.calls.empty());
    EXPECT_FALSE(GetSysStat().IsRunActive());
    EXPECT_TRUE(GetSysStat().IsRunStopped());
  }
  SetPreprocessingDone(true);
}
