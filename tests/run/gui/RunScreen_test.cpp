// A G-code program run from the run screens on the built-in board emulator, with the control's own
// start-up, screen graph, worker threads and key loop, on a machine folder of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "board/ToolTable.h"
#include "platform/Keyboard.h"
#include "run/RunMessage.h"
#include "tests/screens/progio/gui/Answerer.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GCodeProgramFile.h"

namespace {

using namespace qen::test::control;

using namespace qen::test::controlkeys;
using qen::test::BoardPosition;
using qen::test::Describe;
using qen::test::Near;
using Point = qen::test::BoardPoint;
constexpr int RefPosnRow = qen::test::controlrows::RefPosn,
              OpenRow = qen::test::controlrows::Open, RunRow = qen::test::controlrows::Run,
              RunStartRow = qen::test::controlrows::RunStart, TrialRunRow = qen::test::controlrows::TrialRun,
              RunOverRow = qen::test::controlrows::RunOver;
constexpr int GoKey = Go, StopKey = Stop, EscKey = Esc, EnterKey = Enter;

// A long program: a rapid to the part, a plunge, then feed moves to and fro at Z-1 until its end; the
// line given (when any) stands ten lines before the end.
std::string LongProgram(int lines, const std::string& nearEnd) {
  std::string text = "G90 G21\nG0 X0 Y0 Z2\nG1 Z-1 F3000\n";
  for (int line = 4; line < lines; ++line) {
    if (line == lines - 10 && !nearEnd.empty()) {
      text += nearEnd + "\n";
    } else {
      text += line % 2 ? "G1 X20 Y10\n" : "G1 X0 Y0\n";
    }
  }
  return text + "M30\n";
}

constexpr int LongProgramLines = 200000;

class RunScreenGuiTest : public qen::test::ControlSessionTest {
 protected:
  void SetUp() override { StartControl(); }

  // The G-code file becomes the current program, as program I/O leaves a loaded G-code file.
  static void LoadGCode(const std::string& text) {
    qen::test::UseGCodeProgram("C:\\QEN", "PART", text);
  }

  // From the mode select through the run screen into the run start row by the soft key; the
  // preprocessing has written the whole run file when this returns true.
  bool EnterRunStart(int softkey, int row) {
    Press(F5);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) return false;
    Press(softkey);
    return HandleKeysUntil([row] { return MainScreenTable.GetCurrent() == row && IsPreprocessingDone(); });
  }

  // In a program of its own: a long program checked, or run while it is checked, and the operator
  // quits. The exit code tells what went wrong; after 0 the program ends as the control does. A program
  // only checked is long enough for its check to outlast the quit's own pause; a program run starts
  // after its whole check, so it is not longer than the run needs to last past the quit.
  enum QuitFault { NoRunStart = 2, CheckOverTooSoon = 3, NoCut = 4, ThreadsGoOn = 5, BoardNotStopped = 6 };
  void QuitDuring(bool running) {
    LoadGCode(LongProgram(running ? LongProgramLines : 1000000, ""));
    Press(F5);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) std::_Exit(NoRunStart);
    Press(F1);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow; })) std::_Exit(NoRunStart);
    if (running) {
      Press(GoKey);
      if (!HandleKeysUntil([] { return BoardPosition().z < -0.5; })) std::_Exit(NoCut);
    } else if (IsPreprocessingDone()) {
      std::_Exit(CheckOverTooSoon);
    }
    Press(VK_PAUSE);
    HandleKeysUntil([] { return ExitRequested != 0; });
    if (Run_Start.HasRunThread() || GetSysStat().IsRunActive() || !IsPreprocessingDone()) std::_Exit(ThreadsGoOn);
    if (running && !GetSlave().IsMotionAborted()) std::_Exit(BoardNotStopped);
    std::exit(0);
  }
};

std::string ShownMessage() {
  std::string text;
  for (const WCHAR* c = GetMainWindow().GetMessageText(); c && *c; ++c) text.push_back(static_cast<char>(*c));
  return text;
}

// The refusals of the preparation, taken from its thread instead of a box.
class NotedRefusals {
 public:
  NotedRefusals() {
    SetRunRefusalSink([this](int id, const RunLocation& where) {
      const std::lock_guard<std::mutex> hold(lock);
      noted.push_back(std::to_string(id) + " " + DescribeLocation(where));
    });
  }
  ~NotedRefusals() { SetRunRefusalSink(nullptr); }
  NotedRefusals(const NotedRefusals&) = delete;
  NotedRefusals& operator=(const NotedRefusals&) = delete;
  std::vector<std::string> Noted() {
    const std::lock_guard<std::mutex> hold(lock);
    return noted;
  }

 private:
  std::mutex lock;
  std::vector<std::string> noted;
};


// The moves among the commands the board finished (G0 to G3 and their continuous forms), as text.
std::string BoardMoves() {
  std::string moves;
  for (const EmulatedMove& m : GetSlave().TakeEmulatorLog()) {
    if (m.group == 'G' && (m.number <= 3 || (m.number >= 11 && m.number <= 13)))
      moves += " G" + std::to_string(m.number) + Describe({m.x, m.y, m.z});
  }
  return moves;
}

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

// A tool given only its diameter in SETUP TOOLS is in the table: the tool change shows that diameter,
// never "not in the tool table".
TEST_F(RunScreenGuiTest, ToolChangeShowsTheDiameterOfAToolGivenNoType) {
  CToolRecord& tool = GetSysStat().GetToolTable().GetRecord(2);
  tool.SetDiameter(6.0);
  tool.SetNumber(2);
  LoadGCode(ToolChangeProgram);
  ASSERT_TRUE(EnterRunStart(F1, RunStartRow)) << "keys: " << keys.size();
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([] {
    return Run_Start.IsWaitingForToolChange() && Run_Start.GetToolChangeTool() == 2 && GetSlave().IsStopped();
  })) << State();
  std::string toolLine = GetLanguageText(820);
  toolLine += "2, 6.00 ";
  toolLine += GetLanguageText(117);
  toolLine += "\n";
  EXPECT_TRUE(HandleKeysUntil([&] { return ShownMessage().rfind(toolLine, 0) == 0; })) << ShownMessage();
  EXPECT_EQ(ShownMessage().find(GetLanguageText(4203)), std::string::npos) << ShownMessage();
}

namespace {

// The time field as the operator reads it: seconds left, or -1 while it shows no time.
int ShownRunSeconds() {
  std::string text;
  for (char16_t c : GetMainWindow().TopStrip.GetField(CTopStatusStrip::eRunTime).CopyTextW())
    text.push_back(static_cast<char>(c));
  int minutes = 0, seconds = 0;
  char colon = 0;
  if (std::sscanf(text.c_str(), "%d%c%d", &minutes, &colon, &seconds) != 3 || colon != ':') return -1;
  return minutes * 60 + seconds;
}

}  // namespace

// With no path drawn, the estimate taken when the run file was written gives the time, and GO counts it down.
TEST_F(RunScreenGuiTest, TheRunTimeCountsDownWithoutThePathDrawn) {
  LoadGCode("G90 G21\nG1 X100 F600\nM30\n");
  ASSERT_TRUE(EnterRunStart(F1, RunStartRow)) << State();
  EXPECT_NE(Run_Start.viewMode, BpRun_Start::PathView);
  ASSERT_TRUE(HandleKeysUntil([] { return ShownRunSeconds() >= 10; })) << "the estimate is shown: " << State();
  const int estimate = ShownRunSeconds();
  EXPECT_LT(estimate, 30) << "ten seconds of feed and the moves around it";
  Press(GoKey);
  EXPECT_TRUE(HandleKeysUntil([estimate] {
    const int left = ShownRunSeconds();
    return left >= 0 && left < estimate;
  })) << "the time counts down while the run goes: " << ShownRunSeconds() << " of " << estimate;
  SaveScreen("run-screen-time-counting.png");
}

// The field tells the time left of the whole run: it falls as the run goes on, through each tool
// change, and never shows one stretch's time in place of all that is left.
TEST_F(RunScreenGuiTest, TheRunTimeLeftOnlyFallsThroughTheToolChanges) {
  LoadGCode("G90 G21\nG1 X10 F3000\nT2 M6\nG1 X30 F600\nT3 M6\nG1 X80 F100\nM30\n");
  ASSERT_TRUE(EnterRunStart(F1, RunStartRow)) << State();
  // 0.2 s, then 2 s, then 30 s of feed.
  ASSERT_TRUE(HandleKeysUntil([] { return ShownRunSeconds() >= 30; })) << "the estimate: " << ShownRunSeconds();
  std::vector<int> shown{ShownRunSeconds()};
  auto note = [&shown] {
    const int left = ShownRunSeconds();
    if (left >= 0 && left != shown.back()) shown.push_back(left);
  };
  auto history = [&shown] {
    std::string text;
    for (const int left : shown) text += " " + std::to_string(left);
    return text;
  };
  for (const int tool : {2, 3}) {
    Press(GoKey);
    ASSERT_TRUE(HandleKeysUntil([&note, tool] {
      note();
      return Run_Start.IsWaitingForToolChange() && Run_Start.GetToolChangeTool() == tool && GetSlave().IsStopped();
    })) << "tool " << tool << ": " << State();
    HandleKeysUntil([&note] {
      note();
      return false;
    }, 1);
    EXPECT_GE(ShownRunSeconds(), 25) << "at the change to tool " << tool << " the last 30 s are still to run:" << history();
  }
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([&note] {
    note();
    return MainScreenTable.GetCurrent() == RunOverRow;
  })) << State();
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "the time left rose:" << history();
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
      << "G90 G21\nG0 X20 Y10 Z2\nG1 X120 Y70 Z-1 F3000\nM0\nG1 X20 Y70\nG0 Z5\nM0\nM30\n";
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
  const auto pausedAtAStop = [&] {
    noteReadOut();
    return runced.Cells[CRunEventData::eEventType].Value == eM00 && IsRunPaused() && GetSlave().IsStopped();
  };
  // The stop at the far corner holds the tool there: a look between keys could miss it in passing.
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil(pausedAtAStop)) << State();
  EXPECT_TRUE(Near(BoardPosition(), {120, 70, -1})) << "the feed move reached the far corner at depth: "
                                                    << Describe(BoardPosition());
  Press(GoKey);
  ASSERT_TRUE(HandleKeysUntil([&] { return !IsRunPaused(); })) << State();
  ASSERT_TRUE(HandleKeysUntil(pausedAtAStop)) << State();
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

// GO on a long file whose fault stands near its end: the run waits while the whole file is checked, the
// run screen shows how far the check is, and the refused program moves nothing.
TEST_F(RunScreenGuiTest, ALongFileRefusedNearItsEndMovesNothing) {
  LoadGCode(LongProgram(LongProgramLines, "G1 X Y5"));
  NotedRefusals refusals;
  GetSlave().KeepEmulatorLog(true);
  const Point start = BoardPosition();
  Press(F5);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) << State();
  Press(F1);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow; })) << State();
  Press(GoKey);
  const std::string checking = GetLanguageText(1064);
  bool barShown = false;
  ASSERT_TRUE(HandleKeysUntil([&] {
    const std::string shown = ShownMessage();
    if (shown.rfind(checking, 0) == 0 && shown.find("%") != std::string::npos) barShown = true;
    return std::count(keys.begin(), keys.end(), GoKey) > 0 && IsPreprocessingDone() && !GetSysStat().IsRunActive();
  })) << State();
  const std::vector<std::string> expected = {"9232 line " + std::to_string(LongProgramLines - 10)};
  EXPECT_EQ(refusals.Noted(), expected);
  EXPECT_TRUE(barShown) << "the check showed how far it was";
  // The keys and the board's own reports of a short while after: nothing comes late either.
  HandleKeysUntil([] { return false; }, 1);
  EXPECT_EQ(BoardMoves(), "") << "the board moved";
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&start](const Point& p) { return Near(p, start); }))
      << "the machine left " << Describe(start);
  EXPECT_TRUE(keyHost.messages.empty()) << keyHost.messages.front();
}

// STOP while the file is checked gives up the run that GO asked for, before anything moved; once the
// file is checked, GO starts the run.
TEST_F(RunScreenGuiTest, StopDuringTheCheckGivesUpTheRunBeforeAnythingMoved) {
  LoadGCode(LongProgram(LongProgramLines, ""));
  GetSlave().KeepEmulatorLog(true);
  const Point start = BoardPosition();
  Press(F5);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) << State();
  Press(F1);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow; })) << State();
  Press(GoKey);
  Press(StopKey);
  bool stopDuringCheck = false;
  ASSERT_TRUE(HandleKeysUntil([&] {
    if (std::count(keys.begin(), keys.end(), StopKey) == 0) {
      stopDuringCheck = !IsPreprocessingDone();
      return false;
    }
    return true;
  })) << State();
  ASSERT_TRUE(stopDuringCheck) << "the check ended before STOP came";
  EXPECT_TRUE(HandleKeysUntil([] { return !GetSysStat().IsRunActive(); }, 10)) << "the run was given up: " << State();
  ASSERT_TRUE(HandleKeysUntil(IsPreprocessingDone)) << State();
  HandleKeysUntil([] { return false; }, 1);
  EXPECT_EQ(BoardMoves(), "") << "the board moved";
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&start](const Point& p) { return Near(p, start); }))
      << "the machine left " << Describe(start);
  EXPECT_TRUE(HandleKeysUntil([] { return ShownMessage() == GetLanguageText(225); }, 10))
      << "the checked program waits for GO: " << ShownMessage();

  Press(GoKey);
  EXPECT_TRUE(HandleKeysUntil([] { return BoardPosition().z < -0.5; })) << "GO runs the checked program: " << State();
}

// The operator quits while a program runs, or while it is only checked: the run is aborted with the
// board told to stop, the check ends, and neither thread outlives the board or the status object.
TEST_F(RunScreenGuiTest, QuittingDuringARunOrACheckEndsItBeforeTheControlEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool running : {true, false}) {
    EXPECT_EXIT(QuitDuring(running), ::testing::ExitedWithCode(0), "") << (running ? "during the run" : "during the check");
  }
}
