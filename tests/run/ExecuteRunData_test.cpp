/*
 * Runs prepared records through ExecuteRunData and compares the calls a board receives, the result
 * and the position left behind. Most programs are G-code turned into a run file by the fixture;
 * faulty, endlessly nested or half-written files are put together from stored records instead. A
 * recording board keeps the calls as text, and the last test drives the emulated board to a real
 * end position. Runs that hold at a stop or wait for more records go on a second thread, which has
 * to be released before it can be joined.
 */
#include "run/ExecuteRunData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"
#include "run/InterpreterState.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "run/ParseProgram.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"
#include "tests/run/RunFileFixture.h"
#include "tests/run/RunFileSupport.h"
#include "tests/support/RecordingBoard.h"
#include "tests/support/SlaveFixture.h"
#include "tests/support/TestFolder.h"

namespace {

// A finished preprocessing of a G-code program, and the named event that lets the run go on.
class RunFileExecution : public RunFileTest {
 protected:
  // The system state is reached through a global accessor, so a run left marked active would be
  // seen by the next test in the process.
  void TearDown() override {
    RunFileTest::TearDown();
    GetSysStat().ClearRunActive();
  }

  void Prepare(const std::string& gcode) {
    ASSERT_TRUE(PrepareRunFile("G21\n" + gcode, run.get(), true));
  }
  // Bypasses the parser, so a test can hold records the preparation would refuse. Marking the
  // preprocessing done tells the run that nothing more will be written and the end of the file is
  // final.
  void PrepareBytes(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), run.get());
    std::fflush(run.get());
    SetRunRecordCount(static_cast<int>(RecordsOf(bytes).size()) + 1);
    SetPreprocessingDone(true);
  }
  // Blocks the caller while a stop holds, so programs with a stop call it from a RunOnThread.
  int Execute() { return ExecuteRunData(run.get(), &filePosition, board, position); }

  FilePtr run{std::tmpfile()};
  // Starts at a value no file offset can have, so a run that never reports its place is noticed.
  long filePosition = -1;
  RecordingBoard board;
  CGeoPosition position;
};

// A run on a thread of its own, joined on every way out of the test: a held run is let go first, so
// a failed check ends the test and not the whole program.
class RunOnThread {
 public:
  // The thread starts here. Whatever its function captures by reference must be declared before
  // this object, so that it outlives the join in the destructor.
  RunOnThread(std::function<void()> letGo, std::function<void()> run)
      : letGo(std::move(letGo)), thread(std::move(run)) {}
  RunOnThread(HANDLE event, std::function<void()> run) : RunOnThread([event] { SetEvent(event); }, std::move(run)) {}
  ~RunOnThread() { Join(); }
  // Releases before joining, as a held run would otherwise never return. A second call does
  // nothing, so a test may join early to read the result and leave the destructor to cover the
  // other ways out.
  void Join() {
    if (!thread.joinable()) return;
    letGo();
    thread.join();
  }

 private:
  std::function<void()> letGo;
  std::thread thread;
};

// Checks before it sleeps, so a condition already met costs no time; one never met gives false
// after at least ten seconds.
bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 10000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace

TEST_F(RunFileExecution, RecordsCommandTheBoardInFileOrder) {
  Prepare("N5 G0 X1 Y2 Z3 S800 F100\nG2 X11 Y2 I5 J0\nG0 X4\nG81 X4 Y5 Z-1 R1\nG80\nG55 M8\nG4 P250\nM79 P20\nM30\n");
  EXPECT_EQ(Execute(), 0);
  const std::vector<std::string> expected = {
      "ExactStopOff", "SetEventInfo 5 54 [ G0 X1 Y2 Z3 S800 F1] 0 []", "SetModalRpm 800", "SetFeedRate 100",
      "RapidMove 1 2 3", "ArcCw 11 2 3 6 2 3", "RapidMove 4 2 3", "CycleG81 4 5 -1 1 3 0", "RapidMove 4 5 3",
      "CoolantOn", "SelectFixtureG55", "SelectFixtureG55", "Dwell 250", "SendOCode 20"};
  EXPECT_EQ(board.Calls(), expected);
  EXPECT_DOUBLE_EQ(position.x, 4);
  EXPECT_DOUBLE_EQ(position.z, 3);
  EXPECT_EQ(filePosition, static_cast<long>(ContentsOf(run.get()).size()));
}

TEST_F(RunFileExecution, ProgramStopHoldsTheRunUntilTheEventIsSetAgain) {
  Prepare("G1 X1\nM0 (CHECK Z)\nG1 X2\n");
  int result = -1;
  RunOnThread runThread(event, [&] { result = Execute(); });
  ASSERT_TRUE(board.WaitForCall("ProgramStop [CHECK Z]"));
  // The pause flag is polled because it need not be up at the moment the board call is recorded.
  EXPECT_TRUE(WaitUntil([] { return IsRunPaused(); }));
  EXPECT_FALSE(board.WaitForCall("LinearMove 2", std::chrono::milliseconds(700))) << "nothing runs while the stop holds";
  runThread.Join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(board.Calls().back(), "LinearMove 2 0 0");
  EXPECT_FALSE(IsRunPaused());
}

// A restart on another machine root (a second machine in the same process) holds on that machine's
// event, not on the one the first run held.
TEST_F(RunFileExecution, AProgramStopOnASecondMachineHoldsThatMachinesRun) {
  Prepare("M0 (FIRST)\nG1 X1\n");
  {
    // The inner scope ends this run: the destructor sets the first machine's event and joins, so
    // the move after the stop is on record below.
    RunOnThread firstRun(event, [&] { Execute(); });
    ASSERT_TRUE(board.WaitForCall("ProgramStop [FIRST]"));
  }
  ASSERT_TRUE(board.WaitForCall("LinearMove 1"));

  qen::test::MachineRoot second("second-machine");
  // Created after the root has changed, with manual reset and already set, so it is the program
  // stop that has to make the run wait.
  UniqueHandle secondEvent(CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent"));
  ASSERT_TRUE(secondEvent);
  FilePtr secondFile{std::tmpfile()};
  // Prepare writes to the member file, so an empty one is swapped in; the first run's file stays
  // open in the local until the test ends.
  run.swap(secondFile);
  Prepare("M0 (SECOND)\nG1 X2\n");
  RunOnThread secondRun(secondEvent.get(), [&] { Execute(); });
  ASSERT_TRUE(board.WaitForCall("ProgramStop [SECOND]"));
  EXPECT_FALSE(board.WaitForCall("LinearMove 2", std::chrono::milliseconds(700)))
      << "the second machine's stop must hold its own run";
  secondRun.Join();
  EXPECT_TRUE(board.WaitForCall("LinearMove 2"));
}

TEST_F(RunFileExecution, ToolChangeHoldsTheRunAndTrialRunSkipsIt) {
  Prepare("T1\nT4 M6\nG1 X2\n");
  int result = -1;
  RunOnThread runThread(event, [&] { result = Execute(); });
  ASSERT_TRUE(board.WaitForCall("ToolChange 4 at 0 0 0"));
  EXPECT_TRUE(WaitUntil([] { return IsRunPaused(); }));
  runThread.Join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(board.Calls().back(), "LinearMove 2 0 0");

  RecordingBoard trialBoard;
  // This run is on the test's own thread with nobody to release it, so a tool change that held
  // would keep the test from going on.
  GetSysStat().TrialRunOn();
  std::rewind(run.get());
  EXPECT_EQ(ExecuteRunData(run.get(), nullptr, trialBoard, position), 0);
  for (const std::string& call : trialBoard.Calls()) EXPECT_EQ(call.rfind("ToolChange", 0), std::string::npos);
}

TEST_F(RunFileExecution, BadRunFilesEndWithTheirResult) {
  struct Case {
    const char* name;
    std::string bytes;
    int result;
    int moves;
  };
  // Each file but the empty one opens with this good move, so a count of one shows that the
  // records before the fault ran and those behind it did not.
  const std::string move = StoredForm(CRDG01(1, 0, 0));
  std::string tooLong = move;
  // The explicit length of 4 is needed because the literal holds zero bytes, at which a plain C
  // string would end.
  tooLong += std::string("\xc8\x00\x01\x00", 4) + std::string(200, '\0');
  std::string unknownType = move + std::string("\x08\x00\x07\x00", 4) + std::string(8, '\0') + move;
  std::string wrongLength = move + std::string("\x08\x00\x00\x00", 4) + std::string(8, '\0');
  const std::vector<Case> cases = {
      {"empty file", "", 0, 0},
      {"a record too long", tooLong, 9227, 1},
      {"a file cut inside a record", move + move.substr(0, 10), 0, 1},
      {"a type that names no record", unknownType, 9228, 1},
      {"a length that is not the record's", wrongLength, 9228, 1},
      {"an O code outside 19 to 23", move + StoredForm(CRDM79(18)) + move, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilePtr file(std::tmpfile());
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), file.get());
    std::fflush(file.get());
    // Five is more than the records in any of these files, so the run cannot end by reaching the
    // count.
    SetRunRecordCount(c.bytes.empty() ? 0 : 5);
    SetPreprocessingDone(true);
    RecordingBoard recorder;
    EXPECT_EQ(ExecuteRunData(file.get(), nullptr, recorder, position), c.result);
    int moves = 0;
    // Searching backwards from position 0 can match only at the start, so this adds one for each
    // call that begins with the name.
    for (const std::string& call : recorder.Calls()) moves += call.rfind("LinearMove", 0) == 0;
    EXPECT_EQ(moves, c.moves);
  }
}

TEST_F(RunFileExecution, SubprogramCallsRepeatTheirSectionAndStopPastTheDepthLimit) {
  // A call after its label runs the range from the label once more, L times, and goes on after it.
  Prepare("N10 G1 X1 Y0 Z0\nG1 X2\nM98 P10 L2\nG1 X3\n");
  EXPECT_EQ(Execute(), 0);
  std::vector<std::string> moves;
  for (const std::string& call : board.Calls()) {
    // "LinearMove " is 11 characters long, so this takes the first digit of X.
    if (call.rfind("LinearMove", 0) == 0) moves.push_back(call.substr(11, 1));
  }
  // One pass in the normal course, two from L2, then the move behind the call.
  EXPECT_EQ(moves, (std::vector<std::string>{"1", "2", "1", "2", "1", "2", "3"}));

  // Two sections that call each other would nest without end: the preparation refuses them at the call
  // that passes the limit (the levels alternate between the calls of lines 5 and 8).
  {
    std::vector<std::string> refusals;
    SetRunRefusalSink([&refusals](int id, const RunLocation& where) {
      refusals.push_back(std::to_string(id) + " " + DescribeLocation(where));
    });
    FilePtr source = FileWith("G21\nM98 P1\nM30\nN1 G1 X1 Y0 Z0\nM98 P2\nG1 X3\nN2 G1 X2 Y0 Z0\nM98 P1\n");
    FilePtr prepared(std::tmpfile());
    CInterpreterState start;
    // The moves in this source carry no F word; with a feed in force from the start, the nesting
    // is the one thing refused.
    start.feedInForce = true;
    TString preamble;
    EXPECT_FALSE(ParseProgramStream(preamble, source.get(), prepared.get(), 0, start, MachineToolRadii()));
    // The sink refers to the local list, so it must be gone before the list is.
    SetRunRefusalSink(nullptr);
    EXPECT_EQ(refusals, (std::vector<std::string>{"9240 line 8"}));
  }
  // A run file of such calls, however it came, nests until the limit, which ends the run.
  RecordingBoard recursive;
  FilePtr file(std::tmpfile());
  const std::string records = StoredForm(CRDM98(1, 1)) + StoredForm(CRDM30()) + StoredForm(CRDN(1)) +
                              StoredForm(CRDG01(1, 0, 0)) + StoredForm(CRDM98(2, 1)) + StoredForm(CRDG01(3, 0, 0)) +
                              StoredForm(CRDN(2)) + StoredForm(CRDG01(2, 0, 0)) + StoredForm(CRDM98(1, 1));
  std::fwrite(records.data(), 1, records.size(), file.get());
  std::fflush(file.get());
  SetRunRecordCount(9);
  SetPreprocessingDone(true);
  EXPECT_EQ(ExecuteRunData(file.get(), nullptr, recursive, position), 1);
  int depth = 0;
  for (const std::string& call : recursive.Calls()) depth += call.rfind("LinearMove", 0) == 0;
  // Each level makes one move before it calls the next, and the move to X3 behind the inner call
  // would add more if the run unwound normally, so the moves count the depth.
  EXPECT_EQ(depth, MaxRunCallDepth);
}

TEST_F(RunFileExecution, AnErrorInsideACallEndsTheRun) {
  // The O code lies outside 19 to 23 and fails inside the called section; its result has to pass
  // out through the call, and the move behind it must not be made.
  PrepareBytes(StoredForm(CRDM98(7, 1)) + StoredForm(CRDM30()) + StoredForm(CRDN(7)) + StoredForm(CRDM79(99)) +
               StoredForm(CRDG01(5, 0, 0)));
  EXPECT_EQ(Execute(), -1);
  for (const std::string& call : board.Calls()) EXPECT_NE(call, "LinearMove 5 0 0");
}

TEST_F(RunFileExecution, TheRunFollowsAPreprocessingThatIsStillWriting) {
  // The writer and the reader each have their own handle on the file, as the two threads do.
  const std::string path = ::testing::TempDir() + "run_file_follow.bin";
  FilePtr writer(std::fopen(path.c_str(), "w+b"));
  FilePtr reader(std::fopen(path.c_str(), "rb"));
  ASSERT_TRUE(writer && reader);
  SetRunRecordCount(0);
  SetPreprocessingDone(false);
  int result = -1;
  // A finished preprocessing lets the run end at the end of the file.
  RunOnThread runThread([] { SetPreprocessingDone(true); },
                        [&] { result = ExecuteRunData(reader.get(), nullptr, board, position); });
  for (int i = 1; i <= 3; ++i) {
    // Half a record first: the run waits for the rest instead of taking the cut for the end.
    const std::string record = StoredForm(CRDG01(i, 0, 0));
    std::fwrite(record.data(), 1, 10, writer.get());
    std::fflush(writer.get());
    // The record is counted while 10 of its bytes are in the file, so the run knows of it before
    // it can read it whole. Each flush matters because the reader has a handle of its own.
    CountRunRecord();
    std::fwrite(record.data() + 10, 1, record.size() - 10, writer.get());
    std::fflush(writer.get());
    ASSERT_TRUE(board.WaitForCall("LinearMove " + std::to_string(i)));
  }
  // With all three moves seen, the release marks the preprocessing done; without that the run
  // would go on waiting for a fourth record.
  runThread.Join();
  std::remove(path.c_str());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(board.Calls().size(), 3u);
}

TEST_F(RunFileExecution, TheEmulatedBoardRunsTheProgramToItsEnd) {
  Prepare("G0 X5 Y5 Z2 F600\nG1 Z-1\nG3 X-5 Y5 I-5 J0\nG1 X0 Y0\n");
  TestClock clock;
  RecordingHost host;
  CSlave slave;
  ASSERT_TRUE(StartEmulatedBoard(slave, clock, host));
  slave.ServoGo();
  ASSERT_EQ(ExecuteRunData(run.get(), nullptr, slave, position), 0);
  // The run returns once its commands are handed over, while the board may still be moving. If the
  // loop runs out, the position checks below show it.
  for (int i = 0; i < 100000 && !(slave.IsThru() && !slave.IsBusy() && slave.GetSharedBlock()->Proceed == 0); ++i) {
    clock.Sleep(10);
  }
  CSlaveStatus status;
  slave.PollStatus(status);
  double x, y, z, zTool;
  slave.GetCachedPosition(x, y, z, zTool);
  // The half circle from X5 Y5 about X0 Y5 ends at X-5 Y5, and the last line leads to the origin
  // at the depth of the first cut, Z-1.
  EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_NEAR(y, 0, 1e-3);
  EXPECT_NEAR(z, -1, 1e-3);
}
