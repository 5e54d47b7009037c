#pragma once
// The DRO screens driven through the control's own screen graph on the built-in emulator. The board's
// clock steps the emulator whenever the host waits for it, so emulator time passes only as the
// tests let it: one tick is 0.0002 min (12 ms) of machine time.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TString.h"
#include "platform/WinUser.h"
#include "screens/dro/DroScreens.h"
#include "settings/CConfig.h"
#include "shell/ScreenGraph.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/WidgetTest.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

namespace qen::test {

class EmulatorClock : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override {
    now += milliseconds;
    if (stepping) GetSlave().StepEmulator();
    else std::this_thread::yield();
  }
  DWORD GetTickCount() override { return now; }

  std::atomic<DWORD> now{0};
  // Off while a thread of the test steps the emulator itself.
  std::atomic<bool> stepping{true};
};

class DroTest : public WidgetTest {
 public:
  static EmulatorClock& Clock() {
    static EmulatorClock clock;
    return clock;
  }

 protected:
  static constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
  static constexpr int Esc = 27, AbsSet = 321, IncSet = 329, Go = 327, Stop = 339, AbsInc = 475, InchMm = 477;
  static constexpr int SelectModeRow = 2, DroRow = 20;
  // Models: 1 three-axis mill with handwheels, 15 two-axis mill, 3 lathe of edition 3.
  static constexpr int Mill = 1, TwoAxisMill = 15, Lathe = 3;
  // Machine time of one emulator tick, in minutes.
  static constexpr double kTickMinutes = 0.0002;

  static void SetUpTestSuite() {
    UsePrivateMachineFolder();
    GuiTest::SetUpTestSuite();
    GetSlave().SetClock(Clock());
    ASSERT_EQ(GetSlave().Init(), 0);
    ASSERT_TRUE(GetSlave().StartEmulator());
    MachineMode = 1;
    GetConfig();
  }

  void SetUp() override {
    Clock().stepping = true;
    SysStat& status = GetSysStat();
    status.SetMetric();
    status.SetLatheLimitsOn(false);
    status.SetReferenceSet(false);
    for (int i = 0; i < 8; ++i) status.ReferenceValue(i) = 0.0;
    status.SetToolMode(0);
    status.SetTool(1);
  }

  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    Settle();
    WidgetTest::TearDown();
  }

  // The machine of the model with its screen graph, standing at the origin, the mode menu current.
  static void Use(int model) {
    UseModelGraph(model, SelectModeRow);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
    MoveBoardTo(0, 0, 0);
  }

  // The DRO screen of the model.
  static void OpenDro(int model) {
    Use(model);
    Press(F1);
    ASSERT_EQ(MainScreenTable.GetCurrent(), DroRow);
  }

  static void Press(int key) { PressOnGraph(key); }

  // Types the text as the keys a person presses; '.' and '-' are their keypad keys.
  static void Type(const std::string& text) {
    for (char c : text) Press(c == '.' ? 190 : c == '-' ? 189 : c);
  }

  // Lets the emulator run for the ticks; returns the ticks it ran.
  static int Run(int ticks) {
    for (int i = 0; i < ticks; ++i) GetSlave().StepEmulator();
    return ticks;
  }

  // Lets the emulator run until the board has taken every command and ended its moves, or waits in
  // handwheel mode after them; the ticks it took, or -1.
  static int RunToEnd(int bound = 200000) {
    CSlave& board = GetSlave();
    SlaveSharedBlock& block = *board.GetSharedBlock();
    for (int ticks = 0; ticks < bound; ++ticks) {
      if (block.Proceed == 0 && (block.G5ACTIVE != 0 || (board.IsThru() && !board.IsBusy()))) return ticks;
      board.StepEmulator();
      // The control's status thread takes every run-event index the board reports; a wait (M1) that
      // carries the index of an earlier run event ends only once it has.
      if (block.ServoIdxNow != 0) {
        CSlaveStatus status;
        board.PollStatus(status);
      }
    }
    return -1;
  }

  // Lets queued commands reach the emulator and finish.
  static void Settle() { Run(50); }

  struct Point {
    double x, y, z;
  };

  // Where the emulator's axes stand, in mm.
  static Point Board() {
    CSlaveStatus status;
    GetSlave().PollStatus(status);
    double x = 0, y = 0, z = 0, zTool = 0;
    GetSlave().GetCachedPosition(x, y, z, zTool);
    return {x, y, z};
  }

  static void MoveBoardTo(double x, double y, double z) {
    CSlave& board = GetSlave();
    board.PresetAxis(0, x);
    board.PresetAxis(1, y);
    board.PresetAxis(2, z);
    Settle();
    Board();
  }

  // The read-out as the position thread shows it from the board.
  static void FeedReadout() {
    const Point p = Board();
    GetMainWindow().BigDro.SetPositions(p.x, p.y, p.z);
  }

  static double Reading(int axis) { return GetMainWindow().BigDro.GetAxisDisplay(axis)->GetReading(); }
  static std::string ReadingText(int axis) { return GetMainWindow().BigDro.GetAxisDisplay(axis)->GetLastText(); }
  static std::string Prompt() { return Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()); }
  static std::string Value() { return Narrow(GetMainWindow().InputLine.GetValueField().GetTextW()); }
  // The message as shown, its lines joined: a message wider than the window breaks between words.
  static std::string Popup() {
    std::string shown = Narrow(GetMainWindow().Popup.GetTextW());
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    return shown;
  }
};

}  // namespace qen::test
