// Jog: the axis moves while its key is held down at the keyboard (XTest) and stops on every way the
// release can be lost: the key going up, the keyboard leaving the control, the window unmapped, the
// release going to another program (the key's repeats stop coming), and Esc or STOP pressed meanwhile.

#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "screens/dro/JogHold.h"
#include "tests/screens/dro/gui/DroTest.h"
#include "tests/support/OtherClient.h"


#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using qen::test::DroTest;

constexpr int JogRow = 21;

using qen::test::OtherClient;

// Steps the emulator in wall time while the GUI thread waits in the jog.
class EmulatorStepper {
 public:
  EmulatorStepper() {
    DroTest::Clock().stepping = false;
    worker = std::thread([this] {
      while (!stop) {
        GetSlave().StepEmulator();
        ++ticks;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    });
  }
  ~EmulatorStepper() {
    stop = true;
    worker.join();
    DroTest::Clock().stepping = true;
  }
  // Waits until the emulator has run the given number of further ticks.
  void Await(long more) const {
    const long until = ticks + more;
    while (ticks < until) std::this_thread::yield();
  }
  std::atomic<bool> stop{false};
  std::atomic<long> ticks{0};
  std::thread worker;
};

double BoardX() {
  CSlaveStatus status;
  GetSlave().PollStatus(status);
  double x = 0, y = 0, z = 0, zTool = 0;
  GetSlave().GetCachedPosition(x, y, z, zTool);
  return x;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

class DroJogTest : public DroTest {
 protected:
  // The jog screen at a slow feed, the control's window holding the keyboard.
  void OpenJog() {
    OpenDro(Mill);
    Press(F1);
    ASSERT_EQ(MainScreenTable.GetCurrent(), JogRow);
    Type("100");
    Press(13);
    ASSERT_NEAR(Dro_Jog.GetFeed(), 100, 1e-9);
    const HWND frame = GetMainWindow().Frame.GetHwnd();
    SetForegroundWindow(frame);
    SetFocus(frame);
    ASSERT_TRUE(qen::test::PumpUntil([] { return HasKeyboardFocus(); }));
  }

  // Holds X down at the keyboard and hands its key-down to the screen graph; the action runs on another
  // thread once the axis has moved further than it can before the first repeat, and must end the jog.
  void HoldXUntil(const std::function<void()>& action) {
    EmulatorStepper stepper;
    std::atomic<bool> moved{false};
    std::thread actor([&] {
      // At 100 mm/min the emulator moves 0.02 mm a tick: 20 mm take a second of its ticks, longer than
      // the first repeat's delay, so the key has been seen held.
      moved = WaitFor([] { return BoardX() > 20; });
      action();
    });
    qen::test::PressKey('X');
    MSG msg{};
    bool jogged = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!jogged && std::chrono::steady_clock::now() < deadline) {
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessageTimeout(20);
        continue;
      }
      if (msg.message == WM_KEYDOWN && msg.wParam == 'X') {
        MainScreenTable.Dispatch('X', GetScreenTexts());
        jogged = true;
      } else if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    actor.join();
    qen::test::ReleaseKey('X');
    ASSERT_TRUE(jogged);
    ASSERT_TRUE(moved) << "the axis did not move while X was held";
    // Stopped: the axis stands while the emulator runs on.
    stepper.Await(20);
    const double stoppedAt = BoardX();
    stepper.Await(200);
    EXPECT_NEAR(BoardX(), stoppedAt, 1e-9);
    EXPECT_GT(stoppedAt, 20);
  }

  // Drops the keys still queued from the held key; the mode keys the jog posted back go to the graph.
  static void DrainKeys() {
    qen::test::PumpUntil([] { return false; }, 100);
  }
};

TEST_F(DroJogTest, AxisStopsOnEveryWayTheReleaseIsLost) {
  struct Case {
    const char* name;
    std::function<void(OtherClient&)> lose;
    std::function<void(OtherClient&)> restore;
  };
  const HWND frame = GetMainWindow().Frame.GetHwnd();
  const Case cases[] = {
      {"released", [](OtherClient&) { qen::test::ReleaseKey('X'); }, {}},
      {"focus taken by another program", [](OtherClient& other) { other.TakeFocus(); }, {}},
      {"window unmapped", [frame](OtherClient& other) { other.Unmap(frame); },
       [frame](OtherClient& other) { other.Map(frame); }},
      {"the release never arrives", [](OtherClient& other) { other.GrabKeyboard(); },
       [](OtherClient& other) { other.UngrabKeyboard(); }},
      {"STOP pressed",
       [](OtherClient&) {
         qen::test::PressKey(VK_MENU);
         qen::test::TypeKey('S');
         qen::test::ReleaseKey(VK_MENU);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OtherClient other;
    ASSERT_TRUE(other.IsConnected());
    OpenJog();
    MoveBoardTo(0, 0, 0);
    HoldXUntil([&] { c.lose(other); });
    if (c.restore) c.restore(other);
    DrainKeys();
    Press(Esc);
  }
}

TEST_F(DroJogTest, EscWhileJoggingStopsTheAxisAndLeavesTheScreen) {
  OpenJog();
  MoveBoardTo(0, 0, 0);
  HoldXUntil([] { qen::test::TypeKey(VK_ESCAPE); });
  // The Esc the jog ended on reaches the screen graph.
  const bool left = WaitFor(
      [] {
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_KEYDOWN && msg.wParam == 27 && msg.lParam == 0) {
            MainScreenTable.Dispatch(27, GetScreenTexts());
            return true;
          }
          if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
          }
        }
        return false;
      },
      5000);
  EXPECT_TRUE(left);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
}

TEST_F(DroJogTest, JogStopsAtTheSoftLimit) {
  OpenJog();
  MoveBoardTo(0, 0, 0);
  SysStat& status = GetSysStat();
  status.SetReference(SysStat::LimitX1, -50);
  status.SetReference(SysStat::LimitX2, 25);
  status.SetReference(SysStat::LimitY1, -50);
  status.SetReference(SysStat::LimitY2, 50);
  status.SetReference(SysStat::LimitZ, -100);
  status.SetLatheLimitsOn(true);
  HoldXUntil([] {
    // The axis runs into its limit and stands there while the key is still held.
    WaitFor([] { return BoardX() > 25 - 1e-3; });
    qen::test::ReleaseKey('X');
  });
  EXPECT_NEAR(BoardX(), 25, 1e-3);
  DrainKeys();
}

// A tap of an axis key, as fast as a typist lets it go, moves that axis one step of 0.1 mm in MM and
// nothing else, whatever the jog feed.
TEST_F(DroJogTest, ATapMovesTheAxisOneStep) {
  OpenJog();
  GetSysStat().SetLatheLimitsOn(false);
  ASSERT_TRUE(GetSysStat().IsMetric());
  struct Case {
    int key;
    int axis;
  };
  for (const Case c : {Case{'X', 0}, Case{'Y', 1}, Case{'Z', 2}}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.key)));
    MoveBoardTo(0, 0, 0);
    EmulatorStepper stepper;
    std::atomic<bool> seen{false};
    std::thread hand([&seen, &c] {
      WaitFor([&seen] { return seen.load(); });
      qen::test::ReleaseKey(c.key);
    });
    qen::test::PressKey(c.key);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
      MSG msg{};
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessageTimeout(20);
        continue;
      }
      if (msg.message == WM_KEYDOWN && static_cast<int>(msg.wParam) == c.key) {
        seen = true;
        MainScreenTable.Dispatch(c.key, GetScreenTexts());
      } else if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    hand.join();
    ASSERT_TRUE(seen);
    stepper.Await(400);
    CSlaveStatus status;
    GetSlave().PollStatus(status);
    double at[3] = {}, zTool = 0;
    GetSlave().GetCachedPosition(at[0], at[1], at[2], zTool);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(at[axis], axis == c.axis ? 0.1 : 0.0, 1e-3) << "axis " << axis;
    DrainKeys();
  }
}

}  // namespace
