// A G-code program run from the run screens on the built-in board emulator, with the control's own
// start-up, screen graph, worker threads and key loop, on a machine folder of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "board/WorkerThreads.h"
#include "events/ProgramDoc.h"
#include "framework/ScreenDirectory.h"
#include "framework/TMessagePump.h"
#include "platform/Dialog.h"
#include "platform/DrivePaths.h"
#include "platform/Files.h"
#include "platform/Installation.h"
#include "platform/Time.h"
#include "platform/WinUser.h"
#include "run/ExecuteRunData.h"
#include "run/RunEventType.h"
#include "run/RunProgress.h"
#include "screens/MachineKeys.h"
#include "screens/progio/BrowsePaths.h"
#include "screens/progio/ProgIoScreens.h"
#include "screens/run/RunScreens.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/RunControl.h"
#include "shell/ScreenGraph.h"
#include "tests/run/RunFileSupport.h"
#include "tests/screens/progio/gui/Answerer.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFolder.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int GoKey = 327, StopKey = 339, EscKey = 27, EnterKey = 321;
constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
constexpr int SelectModeRow = 2, SetupRow = 133, RefPosnRow = 136, ProgIoRow = 176, OpenRow = 224;
constexpr int RunRow = 163, RunStartRow = 164, StartEventRow = 165, TrialRunRow = 166, RunOverRow = 242;

// The key loop's messages are noted instead of shown, so that a failing run cannot hold the test in a
// modal box.
class NotingKeyHost final : public MachineKeyHost {
 public:
  void ShowMessage(int kind, int id) override { messages.push_back(std::to_string(kind) + " " + std::to_string(id)); }
  std::vector<std::string> messages;
};

struct Point {
  double x, y, z;
};

Point BoardPosition() {
  const SlaveSharedBlock* block = GetSlave().GetSharedBlock();
  return {CSlave::CountsToMM(block->XAbs), CSlave::CountsToMM(block->YAbs), CSlave::CountsToMM(block->ZAbs)};
}

bool Near(const Point& a, const Point& b) {
  return std::fabs(a.x - b.x) < 0.01 && std::fabs(a.y - b.y) < 0.01 && std::fabs(a.z - b.z) < 0.01;
}

std::string Describe(const Point& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

class RunScreenGuiTest : public qen::test::GuiTest {
 protected:
  void SetUp() override {
    // Pictures go where the test program runs, not into the machine folder it works in.
    pictureFolder = qen::test::OutputPath("");
    std::filesystem::create_directories(TranslatePath("C:\\QEN"));
    SetCurrentDirectory("C:\\QEN");
    SetMachineKeyHost(&keyHost);
    BuildScreenNameTable();
    SetScreenNameCount();
    CSlave& slave = GetSlave();
    slave.Init();
    CConfig& config = GetConfig();
    config.ApplyModel(slave.GetProductCode());
    BuildScreenGraphForModel(MainScreenTable);
    GetSysStat().SetMachineMode(ChooseMachineMode(config.GetAxisCount(), config.IsMill(), config.GetUse2AxisMode()));
    SysStat& status = GetSysStat();
    status.SetInch();
    status.SetMetric();
    status.SetReferenceSet(true);
    status.SetToolTableLoaded(true);
    ControlRunning = 1;
    MainScreenTable.Dispatch(135, GetScreenTexts());
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == 1; })) << State();
    Press(EscKey);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == 2; })) << State();
  }

  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    GetWorkerThreads().Stop();
    ControlRunning = 0;
    SetMachineKeyHost(nullptr);
  }

  // The G-code file becomes the current program, as program I/O leaves a loaded G-code file.
  static void LoadGCode(const std::string& text) {
    std::ofstream(TranslatePath("C:\\QEN\\PART.GCD"), std::ios::binary) << text;
    CProgramDoc& doc = GetProgramDoc(0);
    doc.Reset("PART");
    doc.gcodeProgram = 1;
    doc.gcodeFolder = "C:\\QEN";
    doc.name = "PART";
    doc.extension = ".GCD";
    GetSysStat().SelectProgram(0);
  }

  static void Press(int key) { PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYDOWN, static_cast<WPARAM>(key), 0); }

  // Hands the GUI thread's keys to the key loop, as the control does, until the condition holds;
  // false when it did not within the bound. Every board position seen on the way is noted.
  bool HandleKeysUntil(const std::function<bool()>& condition, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      seen.push_back(BoardPosition());
      if (condition()) return true;
      MSG msg{};
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        Sleep(2);
        continue;
      }
      if (msg.message == WM_KEYDOWN) {
        keys.push_back(static_cast<int>(msg.wParam));
        RunKeyLoopPass(MainScreenTable, static_cast<int>(msg.wParam));
      } else if (msg.message != WM_KEYUP) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    return false;
  }

  bool Visited(const Point& p) const {
    for (const Point& q : seen) {
      if (Near(p, q)) return true;
    }
    return false;
  }

  // From the mode select through the run screen into the run start row by the soft key; the
  // preprocessing has written the whole run file when this returns true.
  bool EnterRunStart(int softkey, int row) {
    Press(F5);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) return false;
    Press(softkey);
    return HandleKeysUntil([row] { return MainScreenTable.GetCurrent() == row && IsPreprocessingDone(); });
  }

  // What a failing wait shows: the row, the keys handled, the messages, the run flags and the end of
  // the error log.
  std::string State() const {
    std::string text = "row " + std::to_string(MainScreenTable.GetCurrent()) + ", keys";
    for (const int key : keys) text += " " + std::to_string(key);
    text += ", messages";
    for (const std::string& message : keyHost.messages) text += " [" + message + "]";
    text += ", run active " + std::to_string(GetSysStat().IsRunActive()) + ", stopped " +
            std::to_string(GetSysStat().IsRunStopped()) + ", records " + std::to_string(GetRunRecordCount()) +
            ", at " + Describe(BoardPosition()) + "\n";
    std::ifstream log(TranslatePath("C:\\QEN\\Errors.txt"));
    const std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::ifstream run(TranslatePath("C:\\TEMP274.BIN"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(run)), std::istreambuf_iterator<char>());
    text += "run file:";
    for (const std::string& record : TextsOf(bytes)) text += " [" + record + "]";
    return text + "\n" + all.substr(all.size() > 6000 ? all.size() - 6000 : 0);
  }

  static bool BoardStopped() { return GetSlave().IsStopped() && !GetSlave().IsBusy(); }

  void SaveScreen(const std::string& name) {
    qen::test::PumpPending();
    EXPECT_TRUE(qen::test::CaptureWindow(GetMainWindow().Frame.GetHwnd()).SavePng(pictureFolder + name));
  }

  qen::test::TestFolder root{"run-screen-root"};
  ScopedEnvironment machine{"QEN_ROOT", root.Path().string()};
  NotingKeyHost keyHost;
  std::string pictureFolder;
  std::vector<int> keys;
  std::vector<Point> seen;
};

const char* const ToolChangeProgram =
    "G90 G21\n"
    "G0 X10 Y5 Z2\n"
    "G1 X20 Y10 F3000\n"
    "T2 M6\n"
    "G1 X30 Y15 Z-1 F3000\n"
    "G0 Z5\n"
    "M0\n"
    "M30\n";

}  // namespace

TEST_F(RunScreenGuiTest, ToolChangeAndProgramStopWaitForGoAndTheRunEndsWithKey68) {
  LoadGCode(ToolChangeProgram);
  ASSERT_TRUE(EnterRunStart(F1, RunStartRow)) << "keys: " << keys.size();
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] {
    return Run_Start.IsWaitingForToolChange() && Run_Start.GetToolChangeTool() == 2 && GetSlave().IsStopped();
  })) << "the tool change holds the run: " << State();
  EXPECT_FALSE(Visited({30, 15, -1})) << "nothing after the tool change ran before GO";
  // A G-code file brings no tool table: the prompt says so instead of a diameter of 0 and no type.
  std::string toolLine = GetLanguageText(820);
  toolLine += "2, ";
  toolLine += GetLanguageText(4203);
  toolLine += "\n";
  auto message = [] {
    std::string text;
    for (const WCHAR* c = GetMainWindow().GetMessageText(); c && *c; ++c) text.push_back(static_cast<char>(*c));
    return text;
  };
  EXPECT_TRUE(HandleKeysUntil([&] { return message().rfind(toolLine, 0) == 0; })) << message();
  SaveScreen("run-screen-tool-change.png");

  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] {
    return runced.Cells[CRunEventData::eEventType].Value == eM00 && IsRunPaused() && GetSlave().IsStopped();
  })) << "the program stop holds the run";
  EXPECT_TRUE(Near(BoardPosition(), {30, 15, 5})) << "the program's last point: " << Describe(BoardPosition());
  EXPECT_FALSE(Run_Start.IsWaitingForToolChange()) << "GO confirmed the tool change";

  Press(F6);
  ASSERT_TRUE(HandleKeysUntil([] { return Run_Start.viewMode == BpRun_Start::PathView; })) << State();
  SaveScreen("run-screen-path.png");
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunOverRow; }))
      << "key 68 ends the run on the run-over row";
  EXPECT_NE(std::find(keys.begin(), keys.end(), 68), keys.end());
  EXPECT_TRUE(HandleKeysUntil([] { return Near(BoardPosition(), {0, 0, 0}) && BoardStopped(); }))
      << "the run returns to the tool-change position: " << Describe(BoardPosition());
  EXPECT_TRUE(keyHost.messages.empty()) << keyHost.messages.front();
  EXPECT_FALSE(Run_Start.HasRunThread());
  SaveScreen("run-screen-run-over.png");
}

TEST_F(RunScreenGuiTest, StopHoldsTheRunAndGoResumesIt) {
  LoadGCode("G90 G21\nG1 X60 F600\nM0\nM30\n");
  ASSERT_TRUE(EnterRunStart(F1, RunStartRow));
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] { return BoardPosition().x > 5; })) << State();
  Press(StopKey);
  ASSERT_TRUE(HandleKeysUntil([this] { return std::count(keys.begin(), keys.end(), 337) > 0; }))
      << "the servos report the stop: " << State();
  const double heldAt = BoardPosition().x;
  EXPECT_LT(heldAt, 59.0) << "STOP held the move on its way";
  EXPECT_EQ(MainScreenTable.GetCurrent(), RunStartRow);
  SaveScreen("run-screen-stopped.png");

  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] {
    return runced.Cells[CRunEventData::eEventType].Value == eM00 && IsRunPaused() && GetSlave().IsStopped();
  })) << State();
  EXPECT_TRUE(Near(BoardPosition(), {60, 0, 0})) << "GO resumed the move to its end: " << Describe(BoardPosition());
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunOverRow; })) << State();
  EXPECT_TRUE(keyHost.messages.empty()) << keyHost.messages.front();
}

TEST_F(RunScreenGuiTest, TrialRunGoesThroughTheToolChangeWithoutKeys) {
  LoadGCode("G90 G21\nG0 X10 Y5 Z2\nT2 M6\nG1 X30 Y15 Z-1 F3000\nM30\n");
  ASSERT_TRUE(EnterRunStart(F3, TrialRunRow)) << State();
  EXPECT_TRUE(GetSysStat().IsTrialRun());
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunOverRow; }))
      << "one GO runs the whole program: " << State();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), GoKey), 1);
  EXPECT_TRUE(keyHost.messages.empty()) << keyHost.messages.front();
}

TEST_F(RunScreenGuiTest, RunFromAChosenBlockStartsThere) {
  LoadGCode("N1 G90 G21\nN2 G0 X10 Y-10 Z0\nN3 G1 X20 Y0 F3000\nN4 G1 X20 Y20\nN5 G1 X0 Y20\nN6 M0\nN7 M30\n");
  Press(F5);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) << State();
  Press(F2);
  Press('4');
  Press(EnterKey);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow && IsPreprocessingDone(); })) << State();
  EXPECT_EQ(::Run.startEventNumber, 4);
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] {
    return Run_Start.IsWaitingForToolChange() && Run_Start.GetToolChangeTool() > 0 && GetSlave().IsStopped();
  }))
      << State()
      << "the restart brings in the tool of its block, which the operator confirms";
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] {
    return runced.Cells[CRunEventData::eEventType].Value == eM00 && IsRunPaused() && GetSlave().IsStopped();
  })) << State();
  EXPECT_TRUE(Near(BoardPosition(), {0, 20, 0})) << "the run reached the last point: " << Describe(BoardPosition());
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunOverRow; })) << State();
  EXPECT_FALSE(Visited({10, -10, 0})) << "the blocks before the chosen one did not run";
  EXPECT_TRUE(keyHost.messages.empty()) << keyHost.messages.front();
}

// The way a person runs a program on a machine just switched on: the reference is taken on the setup
// screen, the G-code file is chosen in the program I/O browser, and the run screen runs it while the
// read-out follows the tool.
TEST_F(RunScreenGuiTest, AProgramOpenedFromProgramIoRunsOnceTheReferenceIsSet) {
  GetSysStat().SetReferenceSet(false);
  GetProgramDoc(0).Reset("0");
  std::filesystem::create_directories(TranslatePath("C:\\QEN\\PARTS"));
  std::ofstream(TranslatePath("C:\\QEN\\PARTS\\BRACKET.GCD"), std::ios::binary)
      << "G90 G21\nG0 X20 Y10 Z2\nG1 X120 Y70 Z-1 F3000\nG1 X20 Y70\nG0 Z5\nM0\nM30\n";
  std::filesystem::copy_file(std::filesystem::path(InstallationFolder()) / "QENCONVERTER.INI",
                             TranslatePath("C:\\QEN\\QENCONVERTER.INI"),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(SetBrowseDir("C:\\QEN\\PARTS"));

  Press(F4);
  Press(F3);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RefPosnRow; })) << State();
  Press(EnterKey);
  ASSERT_TRUE(HandleKeysUntil([] { return GetSysStat().IsReferenceSet(); })) << "row 1 takes the reference";
  SaveScreen("run-way-reference.png");
  Press(F8);
  Press(EscKey);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == SelectModeRow; })) << State();

  Press(F6);
  Press(F3);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == OpenRow && ProgIo_Open.GetDialog(); }))
      << State();
  // One step down the file list, from ".." to the program; the key's release ends the repeat.
  Press(F2);
  PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYUP, static_cast<WPARAM>(F2), 0);
  ASSERT_TRUE(HandleKeysUntil([] {
    char name[64] = {};
    GetDlgItemText(ProgIo_Open.GetDialog(), 1000, name, sizeof name);
    return std::string(name) == "BRACKET.GCD";
  })) << State();
  SaveScreen("run-way-open.png");
  Press(F7);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == SelectModeRow; })) << State();
  const CProgramDoc& doc = GetProgramDoc(0);
  EXPECT_EQ(doc.name, "BRACKET");
  EXPECT_EQ(doc.gcodeProgram, 1);

  // A newly opened program has no tool table of its own: the run asks once, and F8 runs with the table
  // as it is.
  Press(F5);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) << State();
  {
    const qen::test::Answerer answerer({});
    Press(F1);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow && IsPreprocessingDone(); }))
        << State();
  }
  std::vector<Point> readOut;
  const auto noteReadOut = [&readOut] {
    Point p{};
    GetMainWindow().BigDro.GetPositions(p.x, p.y, p.z);
    readOut.push_back(p);
  };
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([&] {
    noteReadOut();
    return runced.Cells[CRunEventData::eEventType].Value == eM00 && IsRunPaused() && GetSlave().IsStopped();
  })) << State();
  // Samples are taken between keys, so the far corner is looked for as a stretch, not a point.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Point& p) { return p.x > 110 && p.z < -0.99; }))
      << "the feed moves reached the far corner at depth";
  EXPECT_TRUE(Near(BoardPosition(), {20, 70, 5})) << Describe(BoardPosition());
  ASSERT_TRUE(HandleKeysUntil([&] {
    noteReadOut();
    return Near(readOut.back(), {20, 70, 5});
  })) << "the read-out shows where the tool stands";
  EXPECT_GT(std::count_if(readOut.begin(), readOut.end(), [](const Point& p) { return p.x > 20.5 && p.x < 119.5; }), 0)
      << "the read-out followed the tool on its way";
  Press(F6);
  ASSERT_TRUE(HandleKeysUntil([] { return Run_Start.viewMode == BpRun_Start::PathView; })) << State();
  SaveScreen("run-way-tool-path.png");
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunOverRow; })) << State();
  EXPECT_TRUE(keyHost.messages.empty()) << keyHost.messages.front();
}
