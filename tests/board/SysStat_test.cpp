/*
 * Exercises the status object returned by GetSysStat, which the whole process shares, together
 * with the global MachineMode and the program documents. The fixture clears the tool and fixture
 * tables, the reference values and the product model before a test runs, then puts some settings
 * back afterwards. Many results are read on the board side, through GetSlave and its shared block,
 * because a setter on the status object can also write there. Two tests near the end call it or
 * its bit counter from several threads at once and compare exact counts.
 */
#include "board/SysStat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "board/Slave.h"
#include "events/ProgramDoc.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoPosition.h"
#include "platform/WinKernel.h"
#include "widgets/MainWindow.h"

namespace {

// Works on the shared object by reference, so a setting that neither the constructor nor the
// destructor resets is still there for the next test. A test that changes such a setting, like
// USE_FIXTURE, has to put it back itself.
class StatusObject : public ::testing::Test {
protected:
  StatusObject() : status(GetSysStat()) {
    // Read before the default model replaces it below; the destructor hands this copy back.
    saved = status.GetProductModel();
    status.GetToolTable().ClearAll();
    status.GetFixtureTable().ClearAll();
    for (int i = 0; i < 8; ++i) status.ReferenceValue(i) = 0.0;
    status.SetReferenceSet(false);
    status.SetProductModel(ProductModel());
    MachineMode = 1;
    // Selected after the tables are cleared, because SetTool passes the tool's Z offset on to the
    // board and would otherwise send one left by an earlier test.
    status.SetTool(1);
  }
  ~StatusObject() override {
    status.SetProductModel(saved);
    status.SetLatheLimitsOn(false);
    status.ClearStopFlags();
    MachineMode = 1;
  }
  // Turns the control into a lathe for the rest of the test. The model and the global mode are
  // separate state, so both are set; mode 3 is one of the modes for which IsLathe answers true.
  void UseLathe() {
    ProductModel model;
    model.machineKind = 2;
    model.edition = 3;
    status.SetProductModel(model);
    MachineMode = 3;
  }
  // Fills slot n with number n, since a tool counts as defined just when its number matches its
  // slot. The result refers to the record in the table itself, so offsets added by the caller take
  // effect there; they must be in place before SetTool copies them to the board.
  CToolRecord& Tool(int n, int type, double radius) {
    CToolRecord& tool = status.GetToolTable().GetRecord(n);
    tool.SetNumber(n);
    tool.SetType(type);
    tool.SetRadius(radius);
    return tool;
  }

  SysStat& status;
  ProductModel saved;
};

// Results are clamped: 145 up 10 would be 155 and becomes 150, 5 down 10 would be -5 and becomes
// 1. A step up from a low value is special: from 5 a step of 10 ends at 10, not 15, while from 10
// it ends at 20.
TEST_F(StatusObject, FeedOverrideStaysWithinOneTo150) {
  struct Case {
    int start;
    const char* action;
    int argument;
    int expected;
  } cases[] = {
      {50, "set", 0, 1},       {50, "set", 200, 150},   {5, "up", 10, 10},  {10, "up", 10, 20},
      {145, "up", 10, 150},    {5, "down", 10, 1},      {60, "down", 10, 50},
  };
  for (const Case& c : cases) {
    status.SetFeedOverride(c.start);
    const std::string action = c.action;
    if (action == "set") status.SetFeedOverride(c.argument);
    else if (action == "up") status.IncreaseFeedOverride(c.argument);
    else status.DecreaseFeedOverride(c.argument);
    EXPECT_EQ(status.GetFeedOverride(), c.expected) << c.start << " " << c.action << " " << c.argument;
  }
}

TEST_F(StatusObject, ToolOutsideTheRangeChangesNothing) {
  CToolRecord& tool = Tool(5, 1, 2.0);
  tool.SetZOffset(10.0);
  tool.SetZMod(0.5);
  ASSERT_EQ(status.SetTool(5), 0);
  // The board gets the sum of the offset and its modification, 10.0 + 0.5.
  EXPECT_DOUBLE_EQ(GetSlave().GetZOffset(), 10.5);
  // 0 and 100 lie directly outside the valid range 1 to 99. A refused number returns 1 and must
  // leave the tool, the radius and the board's offset as tool 5 set them.
  for (int bad : {0, 100, -3}) {
    EXPECT_EQ(status.SetTool(bad), 1) << bad;
    EXPECT_EQ(status.GetTool(), 5) << bad;
  }
  EXPECT_DOUBLE_EQ(GetSlave().GetZOffset(), 10.5);
  EXPECT_DOUBLE_EQ(status.GetToolRadius(), 2.0);
}

// The radius is 1, so the expected values are plain directions: the sign of the nose offset along
// X and Z for that kind. The path offset has the same X as the tool offset except for kinds 5 and
// 12, whose Z part is zero; there the path's X is zero too.
TEST_F(StatusObject, NoseOffsetsByToolKind) {
  struct Case {
    int kind;
    double nx, nz, pathX;
  } cases[] = {{1, 1, 1, 1},   {9, 1, 1, 1},   {2, 1, -1, 1}, {3, -1, 1, -1}, {11, -1, 1, -1},
               {4, -1, -1, -1}, {5, -1, 0, 0},  {12, -1, 0, 0}, {0, 0, 0, 0},  {7, 0, 0, 0}, {14, 0, 0, 0}};
  for (const Case& c : cases) {
    Tool(7, c.kind, 1.0);
    // Neither offset can be 9 with this radius, so an output left unwritten would fail the check,
    // also for the kinds that expect 0.
    double nx = 9, nz = 9;
    status.GetToolNoseOffset(&nx, &nz, 7);
    EXPECT_DOUBLE_EQ(nx, c.nx) << "kind " << c.kind;
    EXPECT_DOUBLE_EQ(nz, c.nz) << "kind " << c.kind;
    status.GetPathNoseOffset(&nx, &nz, 7);
    EXPECT_DOUBLE_EQ(nx, c.pathX) << "kind " << c.kind;
  }
  // The fixture selected tool 1, so number 500 falls back to this record: direction -1 for kind 4
  // times radius 2 gives -2.
  Tool(1, 4, 2.0);
  double nx = 0, nz = 0;
  status.GetToolNoseOffset(&nx, &nz, 500);
  EXPECT_DOUBLE_EQ(nx, -2.0) << "a tool outside 1..99 means the current tool";
}

// On a lathe the new tool's offset and modification are taken off the position: X is 100 - (3.0 +
// 0.5) = 96.5 and Z is 50 - (-1.0) = 51. The nose radius of 0.4 does not enter. Tool 1, the
// current one, has cleared offsets here and so adds nothing of its own.
TEST_F(StatusObject, ToolChangeCompensationOnALathe) {
  double x = 100, z = 50;
  EXPECT_EQ(status.CompensateToolChange(2, &x, &z), 0);
  EXPECT_DOUBLE_EQ(x, 100.0) << "nothing on a mill";
  UseLathe();
  CToolRecord& next = Tool(2, 1, 0.4);
  next.SetXOffset(3.0);
  next.SetZOffset(-1.0);
  next.SetXMod(0.5);
  EXPECT_EQ(status.CompensateToolChange(2, &x, &z), 0);
  EXPECT_DOUBLE_EQ(x, 96.5);
  EXPECT_DOUBLE_EQ(z, 51.0);
  EXPECT_EQ(status.CompensateToolChange(0, &x, &z), 1);
}

// Without a reference the call still fills in the coordinates but returns a message number, 9106
// on a mill and 9144 on a lathe. X and Y come from values 1 and 2, and Z is set to zero, which the
// start value 7 makes visible.
TEST_F(StatusObject, ReferencePositionWithoutAReference) {
  status.ReferenceValue(1) = 12.0;
  status.ReferenceValue(2) = 34.0;
  double x = 0, y = 0, z = 7;
  EXPECT_EQ(status.GetRefPosition(&x, &y, &z), 9106);
  EXPECT_DOUBLE_EQ(x, 12.0);
  EXPECT_DOUBLE_EQ(y, 34.0);
  EXPECT_DOUBLE_EQ(z, 0.0);
  UseLathe();
  EXPECT_EQ(status.GetRefPosition(&x, &y, &z), 9144);
  status.SetReferenceSet(true);
  // Value 0 differs from value 1 so that the point shows which of them supplies X: it is still 12,
  // from value 1.
  status.ReferenceValue(0) = 5.0;
  CGeoPosition point;
  EXPECT_EQ(status.GetRefPoint(point), 0);
  EXPECT_DOUBLE_EQ(point.x, 12.0);
}

// Values 4 and 5 bound X, values 6 and 7 bound Z, and either of a pair may be the larger; here X
// runs from 50 down to 10. Leaving the X window aborts with 12 and leaving the Z window with 14.
// The edges belong to the window, as the case (10, 0) shows.
TEST_F(StatusObject, LatheLimitsTakeTheWindowInEitherOrder) {
  UseLathe();
  status.SetLatheLimitsOn(true);
  status.ReferenceValue(4) = 50;
  status.ReferenceValue(5) = 10;
  status.ReferenceValue(6) = -100;
  status.ReferenceValue(7) = 0;
  SlaveSharedBlock* block = GetSlave().GetSharedBlock();
  struct Case {
    double x, z;
    int abort;
  } cases[] = {{30, -50, 0}, {5, -50, 12}, {60, -50, 12}, {30, 5, 14}, {10, 0, 0}};
  for (const Case& c : cases) {
    // A violation clears RunMode and writes the abort code, so both are set up anew or the result
    // of one case would carry into the next.
    block->RunMode = 1;
    block->MAbortFromServo = 0;
    status.CheckLatheLimits(c.x, c.z);
    EXPECT_EQ(block->MAbortFromServo, c.abort) << c.x << ", " << c.z;
    EXPECT_EQ(block->RunMode, c.abort == 0 ? 1 : 0) << c.x << ", " << c.z;
  }
  // The block belongs to the global board and outlives this test.
  block->RunMode = 0;
  block->MAbortFromServo = 0;
}

// Flags are kept as a count for each bit, not as a plain mask. After RequestStop and
// SetStopFlags(3), bit 0 has been set twice, yet a single ClearStopRequest takes it back to zero
// and leaves bit 1 alone.
TEST_F(StatusObject, StopFlagsCountEachBit) {
  status.ClearStopFlags();
  status.RequestStop();
  EXPECT_TRUE(status.IsStopRequested());
  EXPECT_TRUE(status.TestStopFlags(1));
  status.SetStopFlags(3);
  EXPECT_TRUE(status.TestStopFlags(2));
  status.ClearStopRequest();
  EXPECT_FALSE(status.IsStopRequested());
  EXPECT_FALSE(status.TestStopFlags(1));
  EXPECT_TRUE(status.TestStopFlags(2));
  CBitFlagCounter counter;
  counter.Set(1);
  counter.Set(3);
  // The total adds up the counts of the bits: two for bit 0 and one for bit 1. Resetting bit 0
  // drops its whole count, which leaves 1.
  EXPECT_EQ(counter.GetTotal(), 3u);
  EXPECT_EQ(counter.GetCount(0), 2);
  counter.Reset(1);
  EXPECT_EQ(counter.GetTotal(), 1u);
  EXPECT_FALSE(counter.Test(1));
  counter.Set(-1);
  EXPECT_EQ(counter.GetCount(31), 1) << "every bit of a negative argument counts";
}

// Taking a message empties the slot, so a second take fails until something is posted again.
TEST_F(StatusObject, PendingMessageAndKeys) {
  int kind = -1, id = -1;
  EXPECT_FALSE(status.TakePendingMessage(kind, id));
  status.PostPendingMessage(1, 9144);
  ASSERT_TRUE(status.TakePendingMessage(kind, id));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(id, 9144);
  EXPECT_FALSE(status.TakePendingMessage(kind, id));
  // Compared as a difference, because the shared counter keeps what earlier tests added.
  const int activity = status.GetActivityCounter();
  status.NoteKey(65);
  EXPECT_EQ(status.GetLastKey(), 65);
  EXPECT_EQ(status.GetActivityCounter(), activity + 1);
}

TEST_F(StatusObject, FixtureOffsetsOnlyWhenTheProgramUsesFixtures) {
  COffsetRecord& fixture = status.GetFixtureTable().GetRecord(2);
  fixture.SetNumber(2);
  fixture.SetZOffset(-4.0);
  // Starting from 1 shows that the offsets are overwritten with zero, not left alone, when the
  // program uses no fixtures or when the fixture's record is blank.
  double x = 1, y = 1, z = 1;
  status.GetFixtureOffset(&x, &y, &z, 2);
  EXPECT_DOUBLE_EQ(z, 0.0);
  CurrentProgramDoc().USE_FIXTURE = 1;
  status.GetFixtureOffset(&x, &y, &z, 2);
  EXPECT_DOUBLE_EQ(z, -4.0);
  status.GetFixtureOffset(&x, &y, &z, 7);
  EXPECT_DOUBLE_EQ(z, 0.0);
  // The program document is global and the fixture class does not reset this flag; leaving it set
  // would turn fixture offsets on in later tests.
  CurrentProgramDoc().USE_FIXTURE = 0;
}

TEST_F(StatusObject, MachineModeOfATwoAxisModel) {
  ProductModel model;
  model.axisCount = 2;
  status.SetProductModel(model);
  // Written directly to the global, so the board is not told about mode 2 and its XYOnly flag is
  // still 0 when the first SetMachineMode call comes.
  MachineMode = 2;
  status.SetMachineMode(1);
  EXPECT_EQ(MachineMode, 1);
  EXPECT_EQ(GetSlave().GetSharedBlock()->XYOnly, 0) << "only stored: the board stays as it was";
  status.SetMachineMode(2);
  EXPECT_EQ(GetSlave().GetSharedBlock()->XYOnly, 1);
  status.SetThreeAxisMode();
  EXPECT_EQ(MachineMode, 1);
  EXPECT_EQ(GetSlave().GetSharedBlock()->XYOnly, 0);
}

TEST_F(StatusObject, TemporaryFilesStayOnTheMachinesDrives) {
  const std::string runFile = SysStat::GetRunFilePath();
  // Searching backwards from position 0 can match just at the start, so this tests for the prefix.
  EXPECT_EQ(runFile.rfind("C:\\", 0), 0u) << runFile;
  EXPECT_EQ(runFile.substr(runFile.size() - 12), "\\usrv97p.dll");
  const std::string editorFile = SysStat::GetEditorTempPath();
  // The drive letter is left out of the comparison, as it may differ between machines.
  EXPECT_EQ(editorFile.substr(1), ":\\BlockpadTemp.gcd");
}

TEST_F(StatusObject, ScreenSideWaitsForTheMainWindow) {
  // Without a main window the changes reach the board and the object only; no window is made.
  status.SetMetric();
  status.SetTwoAxisMode();
  status.SetThreeAxisMode();
  status.SetFeedOverride(120);
  Tool(6, 1, 1.0).SetZOffset(3.0);
  EXPECT_EQ(status.SetTool(6), 0);
  // One toggle after SetMetric ends in inches, which the check on IsMetric below relies on.
  status.ToggleUnits();
  status.ToggleDroAbsInc();
  EXPECT_FALSE(MainWindowExists());
  EXPECT_FALSE(status.IsMetric());
  EXPECT_EQ(status.GetFeedOverride(), 120);
  EXPECT_DOUBLE_EQ(GetSlave().GetZOffset(), 3.0);
}

TEST_F(StatusObject, CurrentProgramEmptyFollowsTheSelectedSlot) {
  CProgramDoc& teach = GetProgramDoc(1);
  teach.Reset("0");
  status.SelectProgram(1);
  EXPECT_TRUE(IsCurrentProgramEmpty());
  teach.events.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0)));
  EXPECT_FALSE(IsCurrentProgramEmpty());
  // Slot 1 still holds its line here, so an empty answer has to come from slot 0.
  status.SelectProgram(0);
  GetProgramDoc(0).Reset("0");
  EXPECT_TRUE(IsCurrentProgramEmpty());
  teach.Reset("0");
}

TEST_F(StatusObject, ActivitySignalsTheScreensaversEvent) {
  // A manual-reset event stays signalled after a successful wait; that is why it is reset by hand
  // before the key is tried.
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  status.SetActivityEvent(event);
  status.ClearActivityCounter();
  status.NoteActivity();
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  ResetEvent(event);
  status.NoteKey(27);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(status.GetActivityCounter(), 2);
  EXPECT_TRUE(status.WasKeySeen());
  // Detached before the handle is closed, because the shared object outlives the test and would
  // otherwise go on signalling a closed handle.
  status.SetActivityEvent(nullptr);
  CloseHandle(event);
}

// Keys, position updates and the status thread touch the object from several threads at once:
// no count may be lost and a taken message always pairs the id and the kind it was posted with.
TEST_F(StatusObject, SharedFlagsHoldUnderThreads) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  status.ClearStopFlags();
  const int activityBefore = status.GetActivityCounter();
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([this, t] {
      for (int i = 0; i < kRounds; ++i) {
        status.NoteKey(t);
        status.SetStopFlags(4);
        status.NotePositionChange();
        status.NoteRunRecord();
      }
    });
  }
  std::atomic<bool> mismatch{false};
  std::atomic<int> taken{0};
  std::thread poster([this] {
    // Waits for the slot to be empty before posting again, so no message replaces one that is
    // still waiting. The kind can be worked out from the id, for example 9005 goes with 5 % 4 = 1,
    // which lets the reader detect a mixed pair.
    for (int i = 1; i <= kRounds; ++i) {
      while (status.IsMessagePending()) std::this_thread::yield();
      status.PostPendingMessage(i % 4, 9000 + i);
    }
  });
  std::thread reader([this, &mismatch, &taken] {
    // Ends after 2000 messages have been taken, so the reader depends on each posted message
    // arriving.
    while (taken < kRounds) {
      int kind = -1, id = -1;
      if (!status.TakePendingMessage(kind, id)) {
        std::this_thread::yield();
        continue;
      }
      if (kind != (id - 9000) % 4) mismatch = true;
      ++taken;
    }
  });
  for (std::thread& worker : workers) worker.join();
  poster.join();
  reader.join();
  // Four threads with 2000 keys make 8000; the position and run-record notes in the same loop do
  // not raise this counter.
  EXPECT_EQ(status.GetActivityCounter(), activityBefore + kThreads * kRounds);
  EXPECT_TRUE(status.TestStopFlags(4));
  EXPECT_FALSE(mismatch.load());
  EXPECT_EQ(taken.load(), kRounds);
  // The workers set this bit 8000 times, and one reset clears the whole count.
  status.ResetStopFlags(4);
  EXPECT_FALSE(status.TestStopFlags(4));
  EXPECT_TRUE(status.HasPositionChange());
  EXPECT_TRUE(status.HasRunRecords());
  status.ClearPositionChange();
  status.ClearRunRecords();
}

// The value 6 has bits 1 and 2 set, so 4 threads with 1000 calls give 4000 for either bit and 8000
// in total. A lost update would make a count fall short.
TEST_F(StatusObject, StopCounterCountsEveryBitUnderThreads) {
  CBitFlagCounter counter;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&counter] {
      for (int i = 0; i < 1000; ++i) counter.Set(6);
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(counter.GetCount(1), 4000);
  EXPECT_EQ(counter.GetCount(2), 4000);
  EXPECT_EQ(counter.GetTotal(), 8000u);
}

}  // namespace
