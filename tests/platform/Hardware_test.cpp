/*
 * Checks port and memory window access against a simulated board. The control's side, _inp, _outp
 * and MapMemoryWindow, finds the board through QEN_HARDWARE, and a HardwareSimulator on the same
 * file plays the other side. What one side writes the other must see, and access without a board
 * must throw HardwareFault.
 */
#include "platform/Hardware.h"
#include "platform/HardwareSimulator.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The order of the members matters: the file name needs the folder, and the variable and the
// simulator need the file name. They are destroyed in reverse, so the folder goes last.
class SimulatedHardwareTest : public ::testing::Test {
 protected:
  qen::test::TestFolder folder_{"hw"};
  std::string file_ = (folder_ / "board.sim").string();
  ScopedEnvironment hardware_{"QEN_HARDWARE", "sim:" + file_};
  HardwareSimulator simulator_{file_};
};

TEST(NoHardware, EveryAccessFaults) {
  for (const char* choice : {"none", "", "rubbish"}) {
    ScopedEnvironment hardware("QEN_HARDWARE", choice);
    EXPECT_THROW(_inp(0x300), HardwareFault) << choice;
    EXPECT_THROW(_outp(0x301, 0), HardwareFault) << choice;
    EXPECT_THROW(MapMemoryWindow(0xD0000, 1024), HardwareFault) << choice;
  }
}

TEST_F(SimulatedHardwareTest, PortsReachTheSimulatorBothWays) {
  _outp(0x305, 0xFF);
  _outp(0x300, 0x04);
  EXPECT_EQ(simulator_.ReadOutput(0x305), 0xFF);
  EXPECT_EQ(simulator_.ReadOutput(0x300), 0x04);
  // A port's IN is the simulator's answer, not the control's own OUT.
  simulator_.SetInput(0x300, 0x21);
  EXPECT_EQ(_inp(0x300), 0x21);
  EXPECT_EQ(_inp(0x301), 0);
}

TEST_F(SimulatedHardwareTest, TheControlFollowsASimulatorThatStartsAfresh) {
  _outp(0x302, 1);
  // The control has already used the old file; its next write must reach the new one that takes
  // the same name.
  std::remove(file_.c_str());
  HardwareSimulator fresh(file_);
  _outp(0x302, 2);
  EXPECT_EQ(fresh.ReadOutput(0x302), 2);
}

TEST(SimulatedHardwareFile, ARelativeFileLiesInTheInstallationFolder) {
  const qen::test::TestFolder folder("hw-install");
  ScopedEnvironment install("QEN_INSTALL_DIR", folder.Path().string());
  ScopedEnvironment hardware("QEN_HARDWARE", "sim:panel.sim");
  HardwareSimulator simulator((folder / "panel.sim").string());
  const auto start = std::filesystem::current_path();
  // Moved away so that a relative file taken from the current folder would not be the one the
  // simulator uses.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  _outp(0x304, 9);
  std::filesystem::current_path(start);
  EXPECT_EQ(simulator.ReadOutput(0x304), 9);
}

TEST_F(SimulatedHardwareTest, AKeyMatrixShowsTheRowsOfTheDrivenColumns) {
  simulator_.WireKeyMatrix(0x300);
  simulator_.SetInput(0x300, 0x80);
  simulator_.SetMatrixKey(0, 2, true);
  simulator_.SetMatrixKey(5, 0, true);
  simulator_.SetMatrixKey(5, 4, true);
  struct Case {
    // Each bit drives one column, and the rows of its pressed keys are added to the plain input
    // 0x80. Driving 0x20, column 5, shows rows 0 and 4: 0x80 + 0x01 + 0x10 = 0x91.
    BYTE driven;
    BYTE rows;
  } cases[] = {{0x00, 0x80}, {0x01, 0x84}, {0x20, 0x91}, {0xFF, 0x95}, {0x02, 0x80}};
  for (const Case& c : cases) {
    _outp(0x300, c.driven);
    EXPECT_EQ(_inp(0x300), c.rows) << "columns driven " << int(c.driven);
  }
  // Other ports read their inputs alone, and a released key no longer shows.
  _outp(0x307, 0xFF);
  EXPECT_EQ(_inp(0x307), 0);
  simulator_.SetMatrixKey(0, 2, false);
  _outp(0x300, 0x01);
  EXPECT_EQ(_inp(0x300), 0x80);
  // Columns run from 0 to 7, one for each bit of the port.
  EXPECT_THROW(simulator_.SetMatrixKey(8, 0, true), std::out_of_range);
}

TEST_F(SimulatedHardwareTest, PortsOutsideTheBoardFault) {
  // These two ports lie just below and just above the board's range, 0x300 to 0x307.
  EXPECT_THROW(_inp(0x2FF), HardwareFault);
  EXPECT_THROW(_outp(0x308, 1), HardwareFault);
}

TEST_F(SimulatedHardwareTest, WindowFaultsUntilABoardIsAttached) {
  EXPECT_THROW(MapMemoryWindow(0xD0000, 1024), HardwareFault);
  simulator_.AttachWindow(0xB0000, true);
  EXPECT_THROW(MapMemoryWindow(0xD0000, 1024), HardwareFault);
  BYTE* window = MapMemoryWindow(0xB0000, 1413);
  ASSERT_NE(window, nullptr);
  window[0] = 0x33;
  window[1] = 0xCC;
  EXPECT_EQ(simulator_.Window(0xB0000)[1], 0xCC);
  // Both sides share the memory, so a later write shows through the pointer without mapping again.
  simulator_.Window(0xB0000)[512] = 7;
  EXPECT_EQ(window[512], 7);
}

TEST_F(SimulatedHardwareTest, WindowRefusesOtherAddressesAndOversizeRequests) {
  simulator_.AttachWindow(0xD0000, true);
  EXPECT_THROW(MapMemoryWindow(0xC0000, 1024), HardwareFault);
  EXPECT_THROW(MapMemoryWindow(0xD0000, kMemoryWindowSize + 1), HardwareFault);
  EXPECT_NE(MapMemoryWindow(0xD0000, kMemoryWindowSize), nullptr);
}

}  // namespace
