// What the I/O check program sets up before its first screen: the panel driver's command line and
// the lamp pattern of its start.

#include "board/KeydeckLink.h"
#include "tests/tools/checkio/CheckBoard.h"
#include "tools/checkio/CheckIOProgram.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(CheckIOStartTest, PanelDriverComesFromTheControlsSettingsOrIsNone) {
  struct Case {
    const char* settings;  // null: no settings file
    const char* driver;
  };
  // The third case has the section but not the key, which must give the same "NONE" as having no
  // file.
  for (const Case& c : {Case{nullptr, "NONE"}, Case{"[CONTROL]\r\nPanelDriver=QENKeydeck -panel\r\n", "QENKeydeck -panel"},
                        Case{"[CONTROL]\r\nBeepOnValidKeys=1\r\n", "NONE"}}) {
    // Each case gets a fresh machine folder, so no settings file is left from the case before.
    qen::test::MachineRoot machine("checkio-settings");
    qen::test::WorkingFolder inQen(machine.QenFolder());
    if (c.settings) std::ofstream(machine.QenFolder() / "QENConfig.ini", std::ios::binary) << c.settings;
    // The old content shows that "NONE" is really written and the buffer not just left alone.
    char buffer[512] = "left over";
    ReadPanelDriverSetting(buffer);
    EXPECT_STREQ(buffer, c.driver) << (c.settings ? c.settings : "no file");
  }
}

TEST(CheckIOStartTest, StartLampsLightTheTwoLampsOfTheCheckAndKeepTheOthers) {
  SimulatedBoard board("checkio-lamps");
  CKeydeckLink link(nullptr);
  // With all lamps lit first, the dark ones below must have been put out by ShowStartupLamps.
  link.AllLampsOn();
  ShowStartupLamps(link);
  for (const int lamp : {0, 2, 3, 7, 8}) EXPECT_FALSE(link.GetLamp(lamp).IsOn()) << lamp;
  for (const int lamp : {1, 4}) EXPECT_TRUE(link.GetLamp(lamp).IsOn()) << lamp;
  // 0x02 has bit 1 set and bits 0, 2 and 3 clear. In the next check 0x1A has bits 1, 3 and 4 set,
  // and the mask ignores the upper three.
  EXPECT_EQ(board.simulator.ReadOutput(0x304) & 0x0F, 0x02) << "the panel's port shows the pattern";
  EXPECT_EQ(board.simulator.ReadOutput(0x305) & 0x1F, 0x1A);
}

}  // namespace
