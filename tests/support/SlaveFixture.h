#pragma once
// A board object on its emulated block with a test clock and a recording host. The test's own board
// stands behind the mailbox: whenever the host sleeps waiting for it, it takes the posted command.

#include "board/Slave.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class TestClock : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override {
    now += milliseconds;
    ++sleeps;
    if (onSleep) onSleep();
  }
  DWORD GetTickCount() override { return now; }

  DWORD now = 0;
  int sleeps = 0;
  std::function<void()> onSleep;
};

class RecordingHost : public SlaveHost {
 public:
  bool IsBoardLogging() override { return logging; }
  bool IsTrialRun() override { return trialRun; }
  bool IsMetric() override { return metric; }
  int GetMachineMode() override { return machineMode; }
  bool HasHandwheels() override { return handwheels; }
  int GetToolMode() override { return toolMode; }
  bool IsStopRequested() override { return stopRequested; }
  void NoteBoardAbort() override { ++boardAborts; }
  void GetFixtureOffset(int fixture, double& x, double& y, double& z) override {
    x = y = z = 0;
    if (fixture >= 1 && fixture <= 6) {
      x = fixtures[fixture][0];
      y = fixtures[fixture][1];
      z = fixtures[fixture][2];
    }
  }
  int GetRefPosition(double& x, double& y, double& z) override {
    x = reference[0];
    y = reference[1];
    z = 0;
    if (!referenceSet) return IsLathe() ? 9144 : 9106;
    z = reference[2];
    return 0;
  }
  int SetTool(int tool) override {
    currentTool = tool;
    return 0;
  }
  std::string GetLanguageText(int id) override { return id == 820 ? "Tool " : ""; }
  void ShowMessage(int kind, int id) override { messages.push_back({kind, id}); }
  bool AskYesNo(int) override { return answerYes; }
  void Log(const std::string& line) override { lines.push_back(line); }
  void LogIndented(const std::string& text) override { indented.push_back(text); }

  bool logging = true;
  bool trialRun = false;
  bool metric = true;
  int machineMode = 1;
  bool handwheels = false;
  int toolMode = 0;
  bool stopRequested = false;
  int boardAborts = 0;
  double fixtures[7][3] = {};
  double reference[3] = {0, 0, 0};
  bool referenceSet = true;
  int currentTool = 1;
  bool answerYes = false;
  struct Message {
    int kind;
    int id;
  };
  std::vector<Message> messages;
  std::vector<std::string> lines;
  std::vector<std::string> indented;
};

// The board on its built-in emulator, not logging, taking one emulator step whenever the host waits
// for it (a test may set a step of its own after). False when the emulator did not start.
inline bool StartEmulatedBoard(CSlave& board, TestClock& clock, RecordingHost& host) {
  host.logging = false;
  board.SetHost(host);
  board.SetClock(clock);
  if (board.Init() != 0 || !board.StartEmulator()) return false;
  clock.onSleep = [&board] { board.StepEmulator(); };
  return true;
}

// One command as the test's board took it from the mailbox.
struct TakenCommand {
  char group;
  int number;
  double x, y, z;
  double xc, yc, zc;
  int mask;
  int sequence;
  int feed;
};

// The global board, on its emulated block, answers whatever the status object sends it: a command posted
// by a switch such as the trial run is taken at once instead of waiting for a board that is not there,
// and the mailbox is free for the next test of the same process.
class AnsweringClock : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override {
    now += milliseconds;
    GetSlave().GetSharedBlock()->Proceed = 0;
  }
  DWORD GetTickCount() override { return now; }
  DWORD now = 0;
};

// Puts the global board on a fresh emulated block that answers at once, for the rest of the process.
inline void AnswerOnTheGlobalBoard() {
  static AnsweringClock clock;
  GetSlave().SetClock(clock);
  GetSlave().InitEmulatedBlock();
}

class SlaveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    slave.SetHost(host);
    slave.SetClock(clock);
    ASSERT_EQ(slave.Init(), 0);  // no hardware: the emulated block, answered at once
    block = slave.GetSharedBlock();
    clock.onSleep = [this] { TakePosted(); };
  }

  // The test's board: copies a posted command and frees the mailbox.
  void TakePosted() {
    if (block->Proceed != 1) return;
    taken.push_back({static_cast<char>(static_cast<BYTE>(block->CommandGroup)), block->CommandNumber,
                     CSlave::CountsToMM(block->XEnd), CSlave::CountsToMM(block->YEnd),
                     CSlave::CountsToMM(block->ZEnd), CSlave::CountsToMM(block->XCenter),
                     CSlave::CountsToMM(block->YCenter), CSlave::CountsToMM(block->ZCenter),
                     static_cast<WORD>(block->AxisMask) & 15, static_cast<WORD>(block->ServoIndexHigh),
                     static_cast<WORD>(block->FeedRate)});
    block->Proceed = 0;
  }

  // The commands posted so far, the last one included.
  const std::vector<TakenCommand>& Taken() {
    TakePosted();
    return taken;
  }

  std::string Names() {
    std::string names;
    for (const TakenCommand& c : Taken()) names += (names.empty() ? "" : " ") + std::string(1, c.group) + std::to_string(c.number);
    return names;
  }

  TestClock clock;
  RecordingHost host;
  CSlave slave;
  SlaveSharedBlock* block = nullptr;
  std::vector<TakenCommand> taken;
};
