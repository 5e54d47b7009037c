#pragma once
// The I/O check program's screens in the test's own process: its window on the private display, the
// program's board object on a board of the test's own that the emulator runs, and keys handed to the
// current screen as the program's key loop hands them.

#include "board/SlaveEmulator.h"
#include "framework/TString.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"
#include "tests/tools/checkio/CheckBoard.h"
#include "tools/checkio/CheckIOProgram.h"
#include "tools/checkio/CheckKeys.h"
#include "tools/checkio/IndexerScreen.h"
#include "tools/checkio/InitScreen.h"
#include "tools/checkio/InputScreen.h"
#include "tools/checkio/IsaServo.h"
#include "tools/checkio/MachineModels.h"
#include "tools/checkio/OutputScreen.h"
#include "tools/checkio/ProgramTexts.h"
#include "tools/checkio/ScreenFrame.h"
#include "tools/checkio/ScreenRegistry.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qen::test {

constexpr COLORREF kAmber = RGB(255, 200, 0);

class CheckScreensTest : public GuiTest {
 protected:
  // Models: 1 a mill, 3 an edition-3 lathe, 37 an edition-3 lathe with option C.
  void StartOn(int model) {
    ASSERT_TRUE(LoadProgramTexts()) << "the program's string table is built into the installation folder";
    block = board.Attach(0xD0000, kSyncReadyWord);
    block->ProductCode = static_cast<BYTE>(model);
    GetIsaServo().SetNotices(notices);
    ASSERT_EQ(PrepareBoard(), 0);
    ASSERT_EQ(GetModelSelector().CurrentRow(), model);
    // The emulator takes over the answered board: its reset asks for the handshake it answers itself.
    ASSERT_TRUE(emulator.Start(board.Bytes()));
    emulator.KeepLog(true);
    block->ProductCode = static_cast<BYTE>(model);
    boardThread = std::thread([this] { RunBoard(); });
    ScreenRegistry& registry = GetScreenRegistry();
    registry.Register("InitScreen", &initScreen);
    registry.Register("ServiceCode328Screen", &inputScreen);
    registry.Register("ServiceCode329Screen", &outputScreen);
    registry.Register("ServiceCode330Screen", &indexerScreen);
    initScreen.Enter(0);
    // As the program does: its window in front, over any window an earlier test of this process left up.
    SetForegroundWindow(GetScreenFrame().GetMainHandle());
    SetFocus(GetScreenFrame().GetMainHandle());
    PumpPending();
  }

  // Started on the model and past the motor alignment, where the machine needs one.
  void StartAligned(int model) {
    StartOn(model);
    if (!initScreen.IsAligned()) Press(kKeyF1);
    ASSERT_TRUE(initScreen.IsAligned());
  }

  void TearDown() override {
    // The watch a motor alignment started reads this test's board and tells this test's notices.
    StopFaultWatch();
    inputScreen.Leave();
    outputScreen.Leave();
    indexerScreen.Leave();
    boardRuns = false;
    if (boardThread.joinable()) boardThread.join();
    PumpPending();
    // The screens registered were the test's own: the next test finds only its own.
    GetScreenRegistry() = ScreenRegistry();
  }

  // One pass of the program's key loop.
  int Press(int key) {
    ScreenRegistry& registry = GetScreenRegistry();
    const int previous = registry.CurrentIndex();
    const int result = registry.Current()->OnKey(key);
    if (result != -1 && registry.CurrentIndex() != previous) registry.Current()->Enter(previous);
    PumpPending();
    return result;
  }

  // The emulator ticks as the board would; it reports the end of a motor alignment by stopping.
  void RunBoard() {
    bool aligning = false;
    while (boardRuns) {
      emulator.Step();
      for (const EmulatedCommand& command : emulator.TakeLog()) {
        const std::lock_guard hold(commandsLock);
        commands.emplace_back(command.group, command.number);
        if (command.group == 'S' && (command.number == 40 || command.number == 54)) aligning = true;
      }
      if (aligning && finishesAlignment && block->StopContinue == 1) {
        block->StopContinue = 0;
        aligning = false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  bool BoardTook(char group, int number) {
    const std::lock_guard hold(commandsLock);
    for (const auto& [g, n] : commands)
      if (g == group && n == number) return true;
    return false;
  }

  // The screens' poll threads read the board's bytes while the test sets them, as a board would.
  void SetInput(std::size_t offset, BYTE value) {
    std::atomic_ref<BYTE>(board.Bytes()[offset]).store(value, std::memory_order_release);
  }
  BYTE BoardByte(std::size_t offset) {
    return std::atomic_ref<BYTE>(board.Bytes()[offset]).load(std::memory_order_acquire);
  }

  static std::string ListText(int row) {
    TString text;
    GetScreenFrame().GetSheet().GetCellText(row, 1, text);
    return text.GetText() ? text.GetText() : "";
  }
  static std::string Narrow(const WCHAR* text) {
    std::string narrow;
    for (const WCHAR* c = text; c && *c; ++c) narrow.push_back(static_cast<char>(*c & 0xFF));
    return narrow;
  }
  static std::string Label(int index) { return Narrow(GetScreenFrame().GetSoftkeys().GetLabelText(index)); }
  static std::string PopupText() {
    const ScreenFrame& frame = GetScreenFrame();
    if (!frame.IsMessageShown()) return "";
    return Narrow(const_cast<ScreenFrame&>(frame).GetPopup().GetLastText());
  }
  static std::string TextView() {
    const char* text = GetScreenFrame().GetTextWindow().GetTextA();
    return text ? text : "";
  }

  // What the row's state box shows: 1 amber inside its blue frame, -1 dark inside it, 0 no box.
  static int SeenState(int row) {
    TWin* box = GetScreenFrame().GetStateBox(row);
    if (!box || !box->GetHwnd() || !IsWindowVisible(box->GetHwnd())) return 0;
    const Screenshot shot = CaptureWindow(box->GetHwnd());
    const RECT all{0, 0, shot.Width(), shot.Height()};
    if (shot.Count(all, RGB(0, 0, 255), 10) < 40) return 0;
    return shot.Count(all, kAmber, 10) > 200 ? 1 : -1;
  }
  static bool Shows(int row, int state) {
    return PumpUntil([&] { return SeenState(row) == state; }, 10000);
  }

  // The list row's text lies inside its cell: drawn, and not cut at the cell's right edge.
  static void ExpectReadable(int row) {
    CSpreadSheetCell* cell = GetScreenFrame().GetSheet().GetCell(row, 1);
    ASSERT_NE(cell, nullptr);
    const Screenshot shot = CaptureWindow(cell->GetHwnd());
    const RECT all{0, 0, shot.Width(), shot.Height()};
    const RECT ink = shot.Bounds(all, RGB(0, 0, 0), 90);
    EXPECT_GT(ink.right - ink.left, 20) << "row " << row << " shows " << ListText(row);
    EXPECT_LT(ink.right, shot.Width() - 2) << "row " << row << " is cut: " << ListText(row);
  }

  SimulatedBoard board{"checkio-screens"};
  SlaveSharedBlock* block = nullptr;
  RecordingNotices notices;
  SlaveEmulator emulator;
  std::thread boardThread;
  std::atomic<bool> boardRuns{true};
  // False: a board whose motor alignment never ends.
  std::atomic<bool> finishesAlignment{true};
  std::mutex commandsLock;
  std::vector<std::pair<char, int>> commands;
  InitScreen initScreen;
  InputScreen inputScreen;
  OutputScreen outputScreen;
  IndexerScreen indexerScreen;
};

}  // namespace qen::test
