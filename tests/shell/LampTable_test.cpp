/*
 * Switches lamps through the link, the lamp table and the status-lamp functions, then reads the
 * port bytes back through a simulator opened on the same file that QEN_HARDWARE names. Remembered
 * lamp states and port output are checked separately, because the two can differ. The table is
 * global, so its states carry over from test to test unless they are reset.
 */
#include "board/KeydeckLink.h"
#include "board/LampTable.h"

#include "platform/HardwareSimulator.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Lamps written through the simulated ports: the test stands where the front panel would.
class LampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // AllLampsOff clears the ports but not the remembered states, so the loop must also switch off
    // the table's lamps.
    link.AllLampsOff();
    for (CLamp& lamp : LampTable) lamp.Off();
  }

  qen::test::TestFolder folder{"lamps"};
  const std::string file = (folder / "panel.sim").string();
  // Members are built in declaration order: the path must exist before this variable uses it, and
  // the variable is set before the link is built.
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file};
  std::unique_ptr<HardwareSimulator> panel = std::make_unique<HardwareSimulator>(file);
  CKeydeckLink link{nullptr};
};

TEST_F(LampTest, EachLampIsOneBitOfItsPort) {
  struct Case {
    int lamp;
    WORD port;
    BYTE mask;
  };
  const Case cases[] = {{0, 0x305, 0x01}, {1, 0x304, 0x02}, {2, 0x304, 0x01}, {3, 0x305, 0x04}, {4, 0x305, 0x08},
                        {5, 0x305, 0x10}, {6, 0x305, 0x02}, {7, 0x304, 0x04}, {8, 0x304, 0x08}};
  for (const Case& c : cases) {
    link.GetLamp(c.lamp).On();
    EXPECT_EQ(panel->ReadOutput(c.port), c.mask) << "lamp " << c.lamp;
    EXPECT_TRUE(link.GetLamp(c.lamp).IsOn()) << "lamp " << c.lamp;
    link.GetLamp(c.lamp).Off();
    EXPECT_EQ(panel->ReadOutput(c.port), 0) << "lamp " << c.lamp;
  }
}

TEST_F(LampTest, SwitchingOneLampKeepsTheOthersOfItsPort) {
  // The status lamp drives bit 0x04 of port 0x305 and lamp 4 drives 0x08, so both together read
  // 0x0C.
  SetStatusLamp(true);
  link.GetLamp(4).On();
  EXPECT_EQ(panel->ReadOutput(0x305), 0x0C);
  EXPECT_EQ(GetShadowByte(1), 0x0C);
  SetStatusLamp(false);
  EXPECT_EQ(panel->ReadOutput(0x305), 0x08);
  EXPECT_TRUE(IsStatusLampRed());
}

TEST_F(LampTest, NumbersOutsideTheTableSwitchNothing) {
  for (int number : {16, -1, 9}) {
    CLamp& lamp = link.GetLamp(number);
    EXPECT_EQ(lamp.mask, 0) << number;
    lamp.On();
    EXPECT_EQ(panel->ReadOutput(0x304), 0) << number;
  }
  EXPECT_EQ(&link.GetLamp(16), &LampTable[15]);
}

TEST_F(LampTest, BlinkingAllLampsKeepsTheRememberedStates) {
  link.GetLamp(1).On();
  link.GetLamp(3).On();
  int saved = 0;
  link.GetLampStates(saved);
  // Bits here follow lamp numbers, not port masks: lamps 1 and 3 give 2 + 8 = 10, though their
  // masks are 0x02 and 0x04 on different ports.
  EXPECT_EQ(saved, (1 << 1) | (1 << 3));
  link.AllLampsOn();
  EXPECT_EQ(panel->ReadOutput(0x304), 0x0F);
  EXPECT_EQ(panel->ReadOutput(0x305), 0x1F);
  int during = 0;
  link.GetLampStates(during);
  EXPECT_EQ(during, saved);
  link.AllLampsOff();
  EXPECT_EQ(panel->ReadOutput(0x305), 0);
  link.SetLampStates(saved);
  EXPECT_EQ(panel->ReadOutput(0x304), 0x02);
  EXPECT_EQ(panel->ReadOutput(0x305), 0x04);
}

TEST_F(LampTest, ScreensaverWritesItsPort) {
  link.ScreensaverOn();
  EXPECT_TRUE(link.IsScreensaverOn());
  EXPECT_EQ(panel->ReadOutput(0x302), 1);
  link.ScreensaverOff();
  EXPECT_TRUE(link.IsScreensaverOff());
  EXPECT_EQ(panel->ReadOutput(0x302), 0);
}

TEST(LampWithoutHardware, FaultingPortsAreSwallowedAndStatesStillChange) {
  unsetenv("QEN_HARDWARE");
  CLamp& lamp = LampTable[7];
  EXPECT_NO_THROW(lamp.On());
  EXPECT_TRUE(lamp.IsOn());
  EXPECT_NO_THROW(lamp.Off());
  EXPECT_FALSE(lamp.IsOn());
}

}  // namespace
