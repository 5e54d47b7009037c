// The lathe's tool mode and maximum spindle speed, driven through the lathe's screen graph on the
// emulated board: the command sequences each choice sends, and the limits of the maximum speed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardClock.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "screens/dro/GridPanel.h"
#include "screens/setup/MaxRpmScreen.h"
#include "shell/ScreenGraph.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::WidgetTest;

// Drives the lathe's tool mode and maximum speed screens key by key and checks what reaches the
// board. RecordingClock stands in for the board's clock: when the code under test sleeps, it
// advances a counted time, notes the command waiting in the shared block and marks it done. The
// fixture installs that clock, gives the block known spindle values and puts the earlier clock
// back afterwards. The tests press keys, then compare the recorded commands, the current row of
// the screen graph and the widgets.
constexpr int SpindleDown = 324, SpindleUp = 341;
constexpr int MaxRpmRow = 137, ToolGroupRow = 138;

// Answers every command at once and writes down each as the board would see it: its group letter
// and number, and for S31 the speed it carries.
class RecordingClock : public BoardClock {
 public:
  // Time moves on without a real wait, and a command posted before the sleep is already answered
  // when the sleep returns.
  void Sleep(DWORD milliseconds) override {
    now += milliseconds;
    Take();
  }
  DWORD GetTickCount() override { return now; }
  // Takes first, so a command posted since the last Sleep is in the list too. Reading does not
  // empty the list.
  std::vector<std::string> Commands() {
    Take();
    return commands;
  }
  // A command still waiting is taken before the list is emptied; otherwise it would turn up at the
  // head of the next sequence.
  void Clear() {
    Take();
    commands.clear();
  }

 private:
  void Take() {
    SlaveSharedBlock* block = GetSlave().GetSharedBlock();
    // Proceed is the handshake: nonzero means a command is waiting. It is zeroed at the end, once
    // the other fields have been read, which also keeps one command from being recorded twice.
    if (block->Proceed == 0) return;
    std::string command = std::string(1, static_cast<char>(block->CommandGroup)) +
                          std::to_string(static_cast<int>(block->CommandNumber));
    if (command == "S31") command += "=" + std::to_string(static_cast<int>(block->FeedRate));
    // O19 has its speed in SpindleSpeed, where S31 has it in FeedRate; 1850 gives "O19=1850".
    if (command == "O19") command += "=" + std::to_string(static_cast<int>(block->SpindleSpeed));
    commands.push_back(command);
    block->Proceed = 0;
  }

  DWORD now = 0;
  std::vector<std::string> commands;
};

class ToolModeAndMaxRpmTest : public WidgetTest {
 protected:
  void SetUp() override {
    previous = &GetSlave().GetClock();
    GetSlave().SetClock(clock);
    SlaveSharedBlock* block = GetSlave().GetSharedBlock();
    block->SPNDON = 0;
    block->CurrCalcPRM = 0;
    // The tests count on this value: the screen opens showing 3000, and leaving it without a
    // choice sends "S31=3000".
    block->MXRPMSAVE = 3000;
  }
  void TearDown() override {
    // The screen is left while the recording clock is still installed, so commands sent on leaving
    // are answered. The clock must then be replaced, because it is a member and dies with the
    // fixture.
    MainScreenTable.LeaveCurrent();
    GetSysStat().SetToolMode(0);
    GetSlave().SetClock(*previous);
    WidgetTest::TearDown();
  }

  static void Press(int key) { qen::test::PressOnGraph(key); }
  static void Type(const std::string& text) {
    // Digits have the same value as characters and as Windows key codes, but the minus does not:
    // its key code is 189.
    for (char c : text) Press(c == '-' ? 189 : c);
    Press(Enter);
  }
  static void OpenSetup(int model) {
    qen::test::UseModelGraph(model, SelectModeRow);
    Press(F4);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SetupRow);
  }
  static void Spindle(bool on, int speed) {
    SlaveSharedBlock* block = GetSlave().GetSharedBlock();
    block->SPNDON = on ? 1 : 0;
    block->CurrCalcPRM = static_cast<WORD>(speed);
  }
  // What the board was last given as its maximum.
  std::string LastMaximum() {
    std::string last;
    // The later match wins, and rfind from position 0 is a prefix test. Without an S31 since the
    // last Clear the result is empty.
    for (const std::string& command : clock.Commands())
      if (command.rfind("S31=", 0) == 0) last = command;
    return last;
  }
  static std::string Value() { return qen::test::Narrow(GetMainWindow().InputLine.GetValueField().GetTextW()); }

  RecordingClock clock;
  BoardClock* previous = nullptr;
};

TEST_F(ToolModeAndMaxRpmTest, EachToolModeSendsItsSequenceAndGreysItsKey) {
  struct Case {
    const char* name;
    int key;
    int mode;
    std::vector<std::string> sent;
    int greyMask;
    int shown;  // the tool group in the top strip
  };
  // The cases share one visit to the screen and depend on their order: the last one presses F3
  // while the third has already left mode 2 in force, and expects the sequence to be sent again.
  const Case cases[] = {
      {"single tool", F1, 0, {"S36", "S46", "S36"}, 1, 789},
      {"gang tooling", F2, 1, {"S46", "S37", "S51"}, 2, 981},
      {"tool indexer", F3, 2, {"S36", "S47"}, 4, 790},
      {"the mode in force again", F3, 2, {"S36", "S47"}, 4, 790},
  };
  OpenSetup(Lathe);
  Press(F8);
  ASSERT_EQ(MainScreenTable.GetCurrent(), ToolGroupRow);
  EXPECT_EQ(Labels(), LabelsOf({789, 788, 790, 61, 61, 61, 61, 11}));
  CMainWindow& main = GetMainWindow();
  for (const Case& c : cases) {
    clock.Clear();
    Press(c.key);
    EXPECT_EQ(clock.Commands(), c.sent) << c.name;
    EXPECT_EQ(GetSysStat().GetToolMode(), c.mode) << c.name;
    EXPECT_EQ(MainScreenTable.GetCurrent(), ToolGroupRow) << c.name;
    // Exactly the key of the mode in force is grey: after F2 the mask is 2, so bits 1 and 4 must
    // be enabled and bit 2 must not.
    for (int bit : {1, 2, 4})
      EXPECT_EQ(main.IsSoftkeyEnabled(bit), bit != c.greyMask) << c.name << " key mask " << bit;
    CLockedField& group = main.TopStrip.GetField(CTopStatusStrip::eAxisMode);
    EXPECT_EQ(qen::test::Narrow(group.GetTextW()), Text(c.shown)) << c.name;
    EXPECT_TRUE(qen::test::TextFits(group)) << c.name << ": the tool group is cut: " << Text(c.shown);
  }
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow);
}

TEST_F(ToolModeAndMaxRpmTest, OnEditionFourBothScreensLeaveAtOnce) {
  OpenSetup(LatheEdition4);
  // Drops what opening the setup menu sent, so an S31 found below could come from F8 or F5 alone.
  clock.Clear();
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow);
  Press(F5);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow);
  EXPECT_EQ(LastMaximum(), "") << "the board's maximum is left alone";
}

TEST_F(ToolModeAndMaxRpmTest, MaximumTypedWithTheSpindleStopped) {
  struct Case {
    const char* name;
    std::string typed;
    int row;  // where the screen graph is afterwards
    std::string maximum;
    int message;  // 0: none
  };
  const Case cases[] = {
      {"typed and stored", "2500", SetupRow, "S31=2500", 0},
      {"cut at four characters", "123456", SetupRow, "S31=1234", 0},
      {"a negative value is refused", "-200", MaxRpmRow, "S31=9999", 4463},
  };
  for (const Case& c : cases) {
    OpenSetup(Lathe);
    Press(F5);
    ASSERT_EQ(MainScreenTable.GetCurrent(), MaxRpmRow) << c.name;
    EXPECT_EQ(Value(), "3000") << c.name;
    EXPECT_EQ(LastMaximum(), "S31=9999") << c.name << ": lifted while the screen shows";
    Type(c.typed);
    EXPECT_EQ(MainScreenTable.GetCurrent(), c.row) << c.name;
    // A refused value keeps the screen open with the limit still lifted to 9999, so it takes F8 to
    // leave and restore 3000.
    if (c.row == MaxRpmRow) {
      EXPECT_EQ(LastMaximum(), c.maximum) << c.name;
      EXPECT_EQ(qen::test::Narrow(GetMainWindow().Popup.GetLastText()), Text(c.message)) << c.name;
      EXPECT_TRUE(GetMainWindow().Popup.IsVisible()) << c.name;
      Press(F8);
      EXPECT_EQ(LastMaximum(), "S31=3000") << c.name << ": the maximum of entry is put back";
    } else {
      EXPECT_EQ(LastMaximum(), c.maximum) << c.name;
    }
    EXPECT_EQ(Setup_MaxRPM.ShownMaxRpm, Setup_MaxRPM.MaxRpm) << c.name;
    // Gives the next case the same 3000 at entry, whatever this one stored.
    GetSlave().GetSharedBlock()->MXRPMSAVE = 3000;
    Press(Esc);
    clock.Clear();
  }
}

TEST_F(ToolModeAndMaxRpmTest, MaximumTakenFromTheRunningSpindle) {
  struct Case {
    const char* name;
    int speed;
    std::vector<int> keys;
    std::string commanded;  // the last speed commanded, "" for none
    std::string maximum;    // the board's maximum after F8
  };
  const Case cases[] = {
      {"ENTER takes the running speed", 1800, {Enter}, "", "S31=1800"},
      {"faster by 50, kept on leaving", 1800, {SpindleUp, F8}, "O19=1850", "S31=1850"},
      {"slower by 50", 1800, {SpindleDown, F8}, "O19=1750", "S31=1750"},
      {"slower stops at 0", 30, {SpindleDown, F8}, "O19=0", "S31=0"},
      {"faster stops at the top", 9990, {SpindleUp, F8}, "O19=9999", "S31=9999"},
      {"leaving alone puts back the maximum of entry", 1800, {F8}, "", "S31=3000"},
  };
  for (const Case& c : cases) {
    OpenSetup(Lathe);
    Press(F5);
    ASSERT_EQ(MainScreenTable.GetCurrent(), MaxRpmRow) << c.name;
    // The spindle starts after the screen has opened with it stopped, so the screen has to notice
    // the change while it shows.
    Spindle(true, c.speed);
    // Removes the "S31=9999" sent on entry, so the maximum checked below comes from the keys.
    clock.Clear();
    for (int key : c.keys) Press(key);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow) << c.name;
    std::string commanded;
    bool afterLeaving = false;
    for (const std::string& command : clock.Commands()) {
      // Keeps the last O19 before the one that leaving sends: "O19=1850" then "O19=1" yields
      // "O19=1850", and "O19=1" alone yields an empty string.
      if (command.rfind("O19=", 0) != 0 || afterLeaving) continue;
      // Leaving sets the spindle back to 1.
      if (command == "O19=1") afterLeaving = true;
      else commanded = command;
    }
    EXPECT_EQ(commanded, c.commanded) << c.name;
    EXPECT_EQ(LastMaximum(), c.maximum) << c.name;
    Spindle(false, 0);
    Press(Esc);
  }
}

}  // namespace
