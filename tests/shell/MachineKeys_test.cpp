/*
 * Feeds key codes to HandleMachineKey and checks its return value, the lamps, the global flags and
 * what a recording host was asked to do. The host stands in for the machine: it logs calls in
 * order, supplies speeds and the clock, and keeps the chosen override and coolant. It has to be
 * registered before a key is handled, and the flags and lamps are global, so the fixture sets them
 * anew for each test.
 */
#include "screens/MachineKeys.h"

#include "board/LampTable.h"
#include "board/SysStat.h"
#include "tests/shell/RecordingMachineKeyHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MachineKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMachineKeyHost(&host);
    ControlRunning = 1;
    ExitRequested = 0;
    for (CLamp& lamp : LampTable) lamp.Off();
  }
  void TearDown() override {
    // The host dies with the fixture, so the global pointer to it must be cleared first.
    SetMachineKeyHost(nullptr);
    ControlRunning = 0;
    ExitRequested = 0;
  }
  RecordingMachineKeyHost host;
};

}  // namespace

TEST_F(MachineKeysTest, ExitKeyStopsThreadsWakesWaitersClearsSyncAndEndsTheLoop) {
  // A result of 1 ends the loop; the keys in the next test return 0 and travel on to the screens.
  EXPECT_EQ(HandleMachineKey(19), 1);
  EXPECT_EQ(ExitRequested, 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"stop threads", "signal position", "clear sync", "pause 500"}));
}

TEST_F(MachineKeysTest, KeysActAndGoOnToTheScreens) {
  struct Case {
    int key;
    int iconBefore;
    std::vector<std::string> calls;
  } const cases[] = {
      {27, 0, {"park", "clear abort"}},
      {333, 0, {"park", "clear abort"}},
      {294, 0, {}},
      {294, 1, {"reshow", "icon 0"}},
      {296, 0, {"hide", "icon 1"}},
      {334, 0, {}},
      {339, 0, {}},
      {'A', 0, {}},
  };
  for (const Case& c : cases) {
    host.calls.clear();
    host.icon = c.iconBefore;
    EXPECT_EQ(HandleMachineKey(c.key), 0) << c.key;
    EXPECT_EQ(host.calls, c.calls) << c.key;
  }
}

TEST_F(MachineKeysTest, ThreePositionSwitchAndHandwheelLamps) {
  struct Case {
    int key;
    bool lamp0, lamp1, lamp2;
  } const cases[] = {{326, false, false, true}, {335, false, true, false}, {338, true, false, false}};
  // Lamps are not reset between rows, so each key must also put out the lamp lit by the one
  // before.
  for (const Case& c : cases) {
    HandleMachineKey(c.key);
    EXPECT_EQ(LampTable[0].IsOn(), c.lamp0) << c.key;
    EXPECT_EQ(LampTable[1].IsOn(), c.lamp1) << c.key;
    EXPECT_EQ(LampTable[2].IsOn(), c.lamp2) << c.key;
  }
  HandleMachineKey(346);
  EXPECT_TRUE(LampTable[6].IsOn());
  EXPECT_FALSE(LampTable[5].IsOn());
  HandleMachineKey(346);
  EXPECT_FALSE(LampTable[6].IsOn());
  EXPECT_TRUE(LampTable[5].IsOn());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"redraw", "redraw"}));
}

TEST_F(MachineKeysTest, SpindleOverrideStepsByFiveWithinItsClamps) {
  struct Case {
    const char* name;
    bool lathe;
    double programmed, current;
    int before, key, expected;
  } const cases[] = {
      {"mill up", false, 0, 0, 100, 341, 105},
      {"mill down", false, 0, 0, 100, 324, 95},
      {"mill at the top", false, 0, 0, 150, 341, 150},
      {"mill at the bottom", false, 0, 0, 10, 324, 10},
      {"mill below the bottom", false, 0, 0, 5, 341, 10},
      {"lathe 98 % rounds to 100", true, 1000, 980, 0, 341, 105},
      {"lathe 95 % stays", true, 1000, 950, 0, 341, 100},
      {"lathe 97.5 % rounds up", true, 1000, 975, 0, 324, 95},
      {"lathe without a programmed speed", true, 0, 500, 0, 341, 105},
      {"lathe far above", true, 100, 400, 0, 341, 150},
  };
  // A lathe takes its starting percentage from current over programmed speed, rounded to a
  // multiple of five: 975 of 1000 is 97.5 %, becomes 100, and one step down gives 95. With no
  // programmed speed it starts from 100. The lathe rows store an override of 0, which would end at
  // 10 if it were used. Results stay within 10 to 150.
  for (const Case& c : cases) {
    host.lathe = c.lathe;
    host.programmed = c.programmed;
    host.current = c.current;
    host.override = c.before;
    HandleMachineKey(c.key);
    EXPECT_EQ(host.override, c.expected) << c.name;
  }
}

TEST_F(MachineKeysTest, SpindleOverrideWaitsForTheControlToRun) {
  ControlRunning = 0;
  HandleMachineKey(341);
  // The test sets no override, so 100 is the value a fresh host starts with.
  EXPECT_EQ(host.override, 100);
}

TEST_F(MachineKeysTest, CoolantSelectionCyclesOncePerSecondWhileTheKeyIsHeld) {
  struct Case {
    const char* name;
    int litLamp;  // 0 none
    DWORD heldFor;
    int choice;
    std::vector<std::string> blink;
  } const cases[] = {
      {"dark, 1.5 s: mister", 0, 1500, 3, {"pause 100", "pause 50", "pause 100"}},
      {"dark, 2.5 s: off", 0, 2500, 1, {}},
      {"dark, released at once: pump", 0, 0, 2, {"pause 100", "pause 50", "pause 100"}},
      {"pump, 0.5 s: off", 7, 500, 1, {}},
      {"pump, 2.5 s: pump again", 7, 2500, 2, {"pause 100", "pause 50", "pause 100"}},
      {"mister, 1.5 s: pump", 8, 1500, 2, {"pause 100", "pause 50", "pause 100"}},
  };
  // From dark, the choice is pump at once, mister after 1.5 s and off after 2.5 s. A lit pump goes
  // off first and is back at 2.5 s, so the result depends on the starting lamp as well as the time
  // held. Only choices that light a lamp blink.
  for (const Case& c : cases) {
    for (CLamp& lamp : LampTable) lamp.Off();
    if (c.litLamp != 0) LampTable[c.litLamp].On();
    host.calls.clear();
    host.now = 0;
    // The host's clock starts at 0, so the release time equals the time held.
    host.releaseAt = c.heldFor;
    HandleMachineKey(323);
    EXPECT_EQ(host.coolant, c.choice) << c.name;
    EXPECT_EQ(LampTable[7].IsOn(), c.choice == 2) << c.name;
    EXPECT_EQ(LampTable[8].IsOn(), c.choice == 3) << c.name;
    EXPECT_EQ(host.calls, c.blink) << c.name;
  }
}

