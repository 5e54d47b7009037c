// Jogging by an axis key held at the keyboard, typed through the X server with the server's own
// auto-repeat, on the control as it stands after its start without a window manager: the keyboard's
// focus on the root window and the pointer over the control. The axis moves for as long as the key is
// down, through the repeats and the board's news, and stands once it is let go.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/Cursor.h"
#include "platform/Keyboard.h"
#include "screens/dro/DroScreens.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/OtherClient.h"

namespace heldjog {

using qen::test::BoardPosition;
using qen::test::control::Mill;
namespace press = qen::test::controlkeys;

constexpr int DroRow = 20, JogRow = 21;

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The keyboard's focus on the root window and the pointer over the control, as after the control's start
// without a window manager; Restore (or the end) gives them back as the tests after this one expect them.
class KeyboardAsAtStart {
 public:
  KeyboardAsAtStart() {
    GetCursorPos(&pointerBefore);
    if (!other.IsConnected()) return;
    other.FocusRoot();
    RECT frame{};
    GetWindowRect(GetMainWindow().Frame.GetHwnd(), &frame);
    SetCursorPos((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    qen::test::PumpPending();
  }
  ~KeyboardAsAtStart() { Restore(); }
  KeyboardAsAtStart(const KeyboardAsAtStart&) = delete;
  KeyboardAsAtStart& operator=(const KeyboardAsAtStart&) = delete;
  void Restore() {
    if (restored || !other.IsConnected()) return;
    restored = true;
    other.GiveFocusBack();
    SetCursorPos(pointerBefore.x, pointerBefore.y);
  }

  qen::test::OtherClient other;

 private:
  POINT pointerBefore{};
  bool restored = false;
};

class HeldJogKey : public qen::test::ControlSessionTest {
 protected:
  bool At(int row) {
    return HandleKeysUntil([row] { return MainScreenTable.GetCurrent() == row; });
  }
};

TEST_F(HeldJogKey, TheAxisMovesUntilTheLetterIsLetGo) {
  StartControl(Mill);
  GetSysStat().SetLatheLimitsOn(false);
  Press(press::F1);
  ASSERT_TRUE(At(DroRow)) << State();
  Press(press::F1);
  ASSERT_TRUE(At(JogRow)) << State();
  for (const int key : {int{'5'}, int{'0'}, int{'0'}, 13}) Press(key);
  ASSERT_TRUE(HandleKeysUntil([] { return std::fabs(Dro_Jog.GetFeed() - 500) < 1e-9; })) << State();

  KeyboardAsAtStart keyboard;
  ASSERT_TRUE(keyboard.other.IsConnected());

  // The board's motion runs ten times the wall's pace: at 500 mm/min the axis goes one step of 0.1 mm
  // until the server's first repeat (250 ms) tells the key held. 60 and then 120 mm take many repeats.
  const double start = BoardPosition().x;
  std::atomic<bool> passed{false}, onward{false}, letGo{false};
  std::thread hand([&] {
    passed = WaitFor([&] { return BoardPosition().x > start + 60; }, 30000);
    onward = passed && WaitFor([&] { return BoardPosition().x > start + 120; }, 30000);
    qen::test::ReleaseKey('X');
    letGo = true;
  });
  keys.clear();
  qen::test::PressKey('X');
  const bool stood = HandleKeysUntil([&] { return letGo && GetSlave().IsEmulatorAtRest(); }, 90);
  hand.join();
  keyboard.Restore();
  EXPECT_TRUE(passed) << "the axis did not pass 60 mm while X was held: at " << BoardPosition().x - start;
  EXPECT_TRUE(onward) << "the axis stopped before 120 mm while X was held: at " << BoardPosition().x - start;
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 'X'), 1)
      << "a held key is one press: the jog ended and began anew on its repeats " << State();
  EXPECT_TRUE(stood) << "the axis did not stand after X was let go: " << State();
  EXPECT_EQ(MainScreenTable.GetCurrent(), JogRow);
}

// A speed typed for the spindle is no turning spindle: after a jog the board still has the spindle off,
// and the jog screen's SPINDLE RPM reads OFF, not the speed typed.
TEST_F(HeldJogKey, TheSpindleStripReadsOffAfterAJogWithTheSpindleOff) {
  StartControl(Mill);
  GetSysStat().SetLatheLimitsOn(false);
  constexpr int SpindleSpeedRow = 27;
  Press(press::F1);
  ASSERT_TRUE(At(DroRow)) << State();
  Press(press::F7);
  ASSERT_TRUE(At(SpindleSpeedRow)) << State();
  for (const int key : {int{'1'}, int{'0'}, int{'0'}, int{'0'}, 13}) Press(key);
  ASSERT_TRUE(At(DroRow)) << State();
  Press(press::F1);
  ASSERT_TRUE(At(JogRow)) << State();

  KeyboardAsAtStart keyboard;
  ASSERT_TRUE(keyboard.other.IsConnected());
  const double start = BoardPosition().x;
  qen::test::PressKey('X');
  qen::test::ReleaseKey('X');
  const bool moved = HandleKeysUntil([start] { return BoardPosition().x > start + 0.05; }, 30);
  keyboard.Restore();
  ASSERT_TRUE(moved) << State();
  ASSERT_FALSE(GetSlave().IsSpindleOn());
  // The keypad + (the direction) redraws the strips.
  keys.clear();
  Press(107);
  ASSERT_TRUE(HandleKeysUntil([this] { return std::count(keys.begin(), keys.end(), 107) == 1; })) << State();
  CLockedField& value = GetMainWindow().SpindleStrip.GetField(COverrideStrip::eValue);
  ASSERT_TRUE(GetMainWindow().SpindleStrip.IsVisible());
  EXPECT_EQ(value.CopyTextA(), GetLanguageText(157)) << "SPINDLE RPM with the spindle off";
}

}  // namespace heldjog
