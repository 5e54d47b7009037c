/*
 * Checks that an NC listing can be made from the current program, both by a direct call and over
 * HTTP while a run is executing. The fixture fills the global program with moves and stubs two
 * hooks of the preprocessor. The second test runs a prepared file against an emulated board on its
 * own thread, while the test thread keeps asking a loopback server for the listing. An atomic flag
 * first holds the board still, so that the early requests surely fall inside the run, and then
 * lets it finish.
 */
#include "service/dserver/ConverterApi.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "platform/DrivePaths.h"
#include "platform/Handles.h"
#include "platform/Sync.h"
#include "run/ExecuteRunData.h"
#include "run/ProgramPreprocessor.h"
#include "run/RunProgress.h"
#include "tests/support/SlaveFixture.h"
#include "tests/events/EventModelFixture.h"
#include "tests/run/RunFileSupport.h"
#include "tests/service/dserver/LoopbackClient.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using testevents::MoveEvent;

// Binary mode keeps line ends as they are on disk, so two reads compare byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The listing made right on the client thread, as the control makes it on its GUI thread.
class ListingHereHost : public DiagnosticHost {
 public:
  NcListing MakeNcListing(int level) override { return MakeNcListingHere(level); }
  void ShutDownControl() override {}
};

class GetNclTest : public EventModelTest {
 protected:
  GetNclTest() {
    GetProgramPreprocessor().SetFreeSpaceSource([](const char* root) { return root[0] == 'C' ? 1000ul : 0ul; });
    GetProgramPreprocessor().SetMessageBox([](int, int, int) { return 0; });
  }
  // The preprocessor and the system status outlive the test, so the stubs and ncExport must not
  // carry over into the next one.
  ~GetNclTest() override {
    GetProgramPreprocessor().SetFreeSpaceSource(nullptr);
    GetProgramPreprocessor().SetMessageBox(nullptr);
    GetSysStat().ncExport = 0;
  }
  void Add(double x, double y, double z) {
    MoveEvent event;
    event.END.X.SetDouble(x);
    event.END.Y.SetDouble(y);
    event.END.Z.SetDouble(z);
    event.TOOL.SetInt(1);
    event.FEED.SetDouble(600.0);
    event.SetOk();
    Program().events.Append(event);
  }

  qen::test::MachineRoot machine{"getncl"};
  ListingHereHost host;
};

TEST_F(GetNclTest, TheListingOfTheCurrentProgramAndWhyThereIsNone) {
  NcListing none = MakeNcListingHere(0);
  EXPECT_FALSE(none.made);
  ASSERT_EQ(none.messages.size(), 1u);
  EXPECT_EQ(none.messages[0], "The current program has no events.");

  Add(10, 20, -1);
  Add(30, 20, -1);
  TString expected;
  ASSERT_EQ(GetProgramPreprocessor().ExportNcListing(expected, 2), CProgramPreprocessor::eWritten);
  const NcListing made = MakeNcListingHere(2);
  EXPECT_TRUE(made.made);
  EXPECT_EQ(made.text, expected.GetText());
  EXPECT_EQ(made.text.rfind("G21\nG40\n", 0), 0u);
  EXPECT_EQ(made.text.substr(made.text.size() - 8), "M09\nM30\n");
}

TEST_F(GetNclTest, ListingsDuringARunOnTheEmulatorLeaveTheRunsFilesAlone) {
  Add(5, 5, 2);
  Add(5, 5, -1);
  Add(-5, 5, -1);
  Add(0, 0, -1);
  ASSERT_EQ(GetProgramPreprocessor().WriteGCodeFile(Program(), "C:\\QEN\\RUN.GCD", 1), CProgramPreprocessor::eWritten);
  TString gcodePath("C:\\QEN\\RUN.GCD");
  TString runFilePath;
  ASSERT_TRUE(GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath));
  const std::filesystem::path gcodeFile = TranslatePath("C:\\QEN\\RUN.GCD");
  const std::filesystem::path runFile = TranslatePath(runFilePath.GetText());
  // Both files are read before the server starts, so a change made during the listings shows up as
  // a difference at the end.
  const std::string gcodeBefore = ReadAll(gcodeFile);
  const std::string runBefore = ReadAll(runFile);
  ASSERT_FALSE(runBefore.empty());
  TString expected;
  ASSERT_EQ(GetProgramPreprocessor().ExportNcListing(expected, 0), CProgramPreprocessor::eWritten);

  qen::test::TestServer server(&host);
  ASSERT_TRUE(server.Start());

  // Manual-reset and signalled from the start, so a wait on this event returns at once.
  HANDLE toolChange = CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent");
  ASSERT_NE(toolChange, nullptr);
  TestClock clock;
  RecordingHost boardHost;
  CSlave slave;
  ASSERT_TRUE(StartEmulatedBoard(slave, clock, boardHost));
  // The board is held at first: the run has begun and waits for it while the listings are made.
  std::atomic<bool> hold{true};
  std::atomic<int> waits{0};
  // While held, a sleeping run only yields its thread and the emulator does not advance; once
  // released, each sleep moves the emulator by one step. The count tells the test thread that the
  // run has begun to wait.
  clock.onSleep = [&] {
    ++waits;
    if (hold) {
      std::this_thread::yield();
    } else {
      slave.StepEmulator();
    }
  };
  // A trial run: no tool change waits for an operator. No board takes the global board's mailbox
  // here: it is freed, as a board would, before each switch.
  GetSlave().GetSharedBlock()->Proceed = 0;
  GetSysStat().TrialRunOn();
  slave.ServoGo();
  FilePtr run(std::fopen(runFile.c_str(), "rb"));
  ASSERT_TRUE(run);
  SetPreprocessingDone(true);
  CGeoPosition position;
  std::atomic<bool> running{true};
  int result = -1;
  std::thread runThread([&] {
    // result is a plain int: it is written before running turns false and read only after the
    // join.
    result = ExecuteRunData(run.get(), nullptr, slave, position);
    running = false;
  });
  // The first line is the reply's head; what follows must equal the expected listing exactly, so a
  // truncated or mixed text fails.
  const auto listingIsWhole = [&] {
    const std::string reply = server.Get("GET /GETNCL HTTP/1.1");
    const std::size_t head = reply.find('\n');
    return head != std::string::npos && reply.substr(head + 1) == expected.GetText();
  };
  bool waiting = false;
  for (int i = 0; i < 20000 && !waiting; ++i) {
    waiting = waits > 0;
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(waiting) << "the run never reached the board";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(listingIsWhole());
  // If the run is still going here, the three listings above were made in the middle of it.
  EXPECT_TRUE(running);
  hold = false;
  for (int i = 0; i < 400 && running; ++i) EXPECT_TRUE(listingIsWhole());
  if (running) {
    ADD_FAILURE() << "the run did not end";
    // Asks the run to end, since the join below waits for it without a limit.
    GetSysStat().RequestStop();
  }
  runThread.join();
  EXPECT_EQ(result, 0);
  // The end of the run function is not taken as the end of the board's work: with the run thread
  // joined, this thread drives the emulator through the clock until the board is idle.
  for (int i = 0; i < 100000 && !(slave.IsThru() && !slave.IsBusy() && slave.GetSharedBlock()->Proceed == 0); ++i) {
    clock.Sleep(10);
  }
  double x, y, z, zTool;
  slave.GetCachedPosition(x, y, z, zTool);
  EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_NEAR(y, 0, 1e-3);
  EXPECT_EQ(ReadAll(gcodeFile), gcodeBefore);
  EXPECT_EQ(ReadAll(runFile), runBefore);
  EXPECT_EQ(GetSysStat().ncExport, 0);
  GetSlave().GetSharedBlock()->Proceed = 0;
  GetSysStat().TrialRunOff();
  GetSlave().GetSharedBlock()->Proceed = 0;
  CloseHandle(toolChange);
}

}  // namespace
