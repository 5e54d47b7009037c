// The run-path case corpus: every folder of tests/run/cases holds a G-code program (program.gcd) and
// what it must give (expected.txt). Each case runs the whole way the run screen runs a loaded file: the
// run thread waits on a recording board while the preprocessing makes the run file, then streams it to
// the board, where the operator goes on from every program stop at once. expected.txt holds, one a line:
//   @tool <number> <diameter>   a tool of the machine's tool table, set before the run
//   @lathe                      the machine is a lathe
//   @start <block>              a run from the chosen block N
//   @refused <text id> <place>  the program is refused with that message at that place ("N20", "line 3",
//                               "G38.2 at line 2"), and nothing reaches the board, before the refusal
//                               or after it
//   # ...                       a remark
//   anything else               the board calls in order, as the recording board writes them
// For every case that runs, the end points the preview draws from the run file are the end points the
// board receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"
#include "run/ExecuteRunData.h"
#include "run/ProgramPreprocessor.h"
#include "run/ReplayRunFile.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"
#include "run/RunThread.h"
#include "tests/support/RecordingBoard.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

struct CaseExpectation {
  std::vector<std::pair<int, double>> tools;
  int startBlock = 0;
  bool lathe = false;
  std::string refusal;  // "<id> <place>", empty for a program that runs
  std::vector<std::string> calls;
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CaseExpectation ReadExpectation(const fs::path& path) {
  CaseExpectation expectation;
  std::istringstream in(ReadWhole(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "@tool") {
      std::pair<int, double> tool;
      words >> tool.first >> tool.second;
      expectation.tools.push_back(tool);
    } else if (word == "@lathe") {
      expectation.lathe = true;
    } else if (word == "@start") {
      words >> expectation.startBlock;
    } else if (word == "@refused") {
      std::getline(words >> std::ws, expectation.refusal);
    } else {
      expectation.calls.push_back(line);
    }
  }
  return expectation;
}

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);
  return text;
}

std::string PointText(double x, double y, double z) { return Number(x) + " " + Number(y) + " " + Number(z); }

// The end point of each move the board received, in the recording board's numbers.
std::vector<std::string> BoardEndPoints(const std::vector<std::string>& calls) {
  std::vector<std::string> points;
  for (const std::string& call : calls) {
    std::istringstream words(call);
    std::string name;
    words >> name;
    std::vector<std::string> values;
    for (std::string value; words >> value;) values.push_back(value);
    const bool move = name == "RapidMove" || name == "LinearMove" || name == "ArcCw" || name == "ArcCcw" ||
                      name == "Helix";
    if (move && values.size() >= 3) points.push_back(values[0] + " " + values[1] + " " + values[2]);
    // A drilling cycle leaves the tool at its return level above the hole.
    if (name.rfind("CycleG8", 0) == 0 && values.size() >= 5) points.push_back(values[0] + " " + values[1] + " " + values[4]);
  }
  return points;
}

// The end point of each move the preview draws, as the part view replays the run file up to the
// program end.
std::vector<std::string> PreviewEndPoints(std::FILE* runFile) {
  std::vector<std::string> points;
  CGeoPosition pen, maxCorner, minCorner, offset;
  ReplayRunFile(runFile, std::numeric_limits<long>::max(), nullptr, pen, maxCorner, minCorner, offset,
                [&](const CRunDataRecord& record, const CGeoPosition& at) {
                  const int type = record.GetEventType();
                  const bool move = type == eG00 || type == eG01 || type == eG02 || type == eG03 ||
                                    type == eG06 || (type >= eG81 && type <= eG85);
                  if (move) points.push_back(PointText(at.x, at.y, at.z));
                });
  return points;
}

// The machine around the recording board as the run thread drives it: its own calls (the tool-change
// position, the run mode) are noted beside the board's, and it is never busy.
class RecordingServices final : public RunThreadServices {
 public:
  CSlaveInterface& Records() override { return board; }
  int MoveToToolChangePosition() override { return Note("MoveToToolChangePosition"); }
  int SetRunMode() override { return Note("SetRunMode"); }
  int ClearRunMode() override { return Note("ClearRunMode"); }
  int ServoAbortAndWait() override { return Note("ServoAbortAndWait"); }
  int SpindleOff() override { return Note("SpindleOff"); }
  void WaitUntilBoardIdle() override {}
  bool IsBusy() override { return false; }
  bool IsThru() override { return true; }
  // The run thread polls for the end of the preprocessing.
  void Sleep(DWORD) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  void PostKey(int key) override { Note("PostKey " + std::to_string(key)); }
  void ShowMessage(int kind, int id) override { Note("Message " + std::to_string(kind) + " " + std::to_string(id)); }
  void Log(const char*) override {}

  // Every call the machine and the board got so far.
  size_t CallCount() { return machineCalls.load() + board.Calls().size(); }

  RecordingBoard board;
  std::atomic<size_t> machineCalls{0};

 private:
  int Note(const std::string&) {
    ++machineCalls;
    return 0;
  }
};

class RunCases : public ::testing::Test {
 protected:
  void SetUp() override {
    SysStat& status = GetSysStat();
    status.SetMetric();
    status.GetToolTable().ClearAll();
    for (int i = 0; i < 8; ++i) status.ReferenceValue(i) = 0.0;
    status.SetReferenceSet(false);
    status.SetTool(1);
    status.ClearStopRequest();
    status.ClearRunActive();
    // Tool changes and program stops hold the run for the operator; a trial run goes through them.
    CSlave& board = GetSlave();
    // No board answers here: the command finds the mailbox free.
    board.GetSharedBlock()->Proceed = 0;
    status.TrialRunOn();
    board.GetSharedBlock()->FeedRate = 0;
    board.GetSharedBlock()->CurrProgRPM = 0;
    GetProgramPreprocessor().SetFreeSpaceSource([](const char* root) { return root[0] == 'C' ? 1000ul : 10ul; });
  }
  void TearDown() override {
    SetRunRefusalSink(nullptr);
    MachineLathe(false);
    GetSysStat().ClearRunActive();
    GetProgramPreprocessor().SetFreeSpaceSource(nullptr);
    GetProgramPreprocessor().SetStartBlock(0);
    GetProgramPreprocessor().SetResultFlag(0);
    GetSlave().GetSharedBlock()->Proceed = 0;
    GetSysStat().TrialRunOff();
    GetSysStat().GetToolTable().ClearAll();
  }

  void RunCase(const fs::path& folder) {
    const CaseExpectation expectation = ReadExpectation(folder / "expected.txt");
    ASSERT_TRUE(fs::exists(folder / "program.gcd"));
    qen::test::TestFolder machine("runcase");
    ScopedEnvironment root("QEN_ROOT", machine.Path().string());
    fs::create_directories(machine / "C" / "QEN");
    fs::create_directories(machine / "D");
    fs::copy_file(folder / "program.gcd", machine / "C" / "QEN" / "CASE.GCD");
    for (const auto& [tool, diameter] : expectation.tools) GetSysStat().GetToolTable().GetRecord(tool).SetDiameter(diameter);
    MachineLathe(expectation.lathe);
    refusals.clear();

    // As the run screen: the run thread starts and waits while the preprocessing checks the program.
    RecordingServices services;
    size_t callsAtRefusal = 0;
    SetRunRefusalSink([&](int id, const RunLocation& where) {
      callsAtRefusal = services.CallCount();
      refusals.push_back(std::to_string(id) + " " + DescribeLocation(where));
    });
    // The operator goes on at once from every program stop.
    services.board.onProgramStop = [] {
      const HANDLE event = OpenEvent(EVENT_MODIFY_STATE, FALSE, "ToolChangeNotPendingEvent");
      if (event) SetEvent(event);
      if (event) CloseHandle(event);
    };
    const HANDLE toolChangeEvent = CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent");
    CRunFiles files;
    files.name = GetProgramPreprocessor().ChooseRunFilePath();
    GetSysStat().ClearRunActive();
    GetSysStat().SetRunActive();
    SetPreprocessingDone(false);
    SetRunRecordCount(1);
    int runResult = -1;
    std::thread runThread([&] { runResult = RunThreadBody(files, services); });

    GetProgramPreprocessor().SetStartBlock(expectation.startBlock);
    TString gcodePath("C:\\QEN\\CASE.GCD");
    TString runFilePath;
    const bool prepared = GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath);
    // What a failed preprocessing left in the run file is not run.
    if (!prepared) SetRunRecordCount(0);
    SetPreprocessingDone(true);
    runThread.join();
    files.Reset();
    CloseHandle(toolChangeEvent);
    EXPECT_EQ(runResult, 0);
    const std::vector<std::string> calls = services.board.Calls();

    if (!expectation.refusal.empty()) {
      EXPECT_FALSE(prepared);
      EXPECT_EQ(refusals, std::vector<std::string>{expectation.refusal});
      EXPECT_EQ(callsAtRefusal, 0u) << "the machine moved before the refusal";
      EXPECT_EQ(services.machineCalls.load(), 0u) << "the run thread went on after the refusal";
      EXPECT_EQ(calls, std::vector<std::string>{});
      return;
    }
    ASSERT_TRUE(prepared) << "refused: " << (refusals.empty() ? std::string("nothing") : refusals[0]);
    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(calls, expectation.calls);

    std::FILE* runFile = std::fopen((machine / "C" / "TEMP274.BIN").string().c_str(), "rb");
    ASSERT_NE(runFile, nullptr);
    // A called section is drawn where the call runs it.
    EXPECT_EQ(PreviewEndPoints(runFile), BoardEndPoints(calls));
    std::fclose(runFile);
  }

  static void MachineLathe(bool lathe) {
    ProductModel model;
    if (lathe) model.machineKind = 2;
    GetSysStat().SetProductModel(model);
    MachineMode = lathe ? 3 : 1;
  }

  std::vector<std::string> refusals;
};

TEST_F(RunCases, EveryCaseOfTheCorpus) {
  const fs::path cases = fs::path(QEN_SOURCE_DIR) / "tests" / "run" / "cases";
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  ASSERT_FALSE(folders.empty());
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(folder.filename().string());
    RunCase(folder);
  }
}

}  // namespace
