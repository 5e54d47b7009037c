// The control and its front-panel driver on a simulated panel: the control starts the driver from its
// PanelDriver setting, keys pressed and held on the panel's matrix reach it as its own keys, and the
// lamps it sets in answer show on the panel's ports.

#include "platform/Hardware.h"
#include "platform/HardwareSimulator.h"
#include "platform/Handles.h"
#include "platform/Sync.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/keydeck/gui/DriverClient.h"
#include "tools/keydeck/KeydeckDriver.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The handwheel lamps: fine (lamp 6) and coarse (lamp 5) on port 0x305.
constexpr BYTE kFineLamp = 0x02;
constexpr BYTE kCoarseLamp = 0x10;

class KeydeckWithQenTest : public qen::test::GuiTest {
 protected:
  BYTE HandwheelLamps() const { return simulator.ReadOutput(0x305) & (kFineLamp | kCoarseLamp); }

  // The start-up forgets every key pressed before the splash covers the grey information window of the
  // init screen; a key pressed after it waits for the key loop. A screen mostly dark is not drawn yet;
  // the splash flickers dark while it is drawn again.
  static bool SplashShown() {
    const qen::test::Screenshot now;
    const RECT all{0, 0, now.Width(), now.Height()};
    const int half = now.Width() * now.Height() / 2;
    return now.Width() > 0 && now.Count(all, RGB(0xC0, 0xC0, 0xC0)) < half && now.Count(all, RGB(0, 0, 0)) < half;
  }

  // The soft keys along the foot of the screen, which tell the screens apart.
  static qen::test::Screenshot SoftkeyRow() {
    const qen::test::Screenshot whole;
    return qen::test::Screenshot(RECT{0, whole.Height() * 5 / 6, whole.Width(), whole.Height()});
  }

  qen::test::MachineRoot machine{"keydeck-qen"};
  qen::test::TestFolder folder{"keydeck-qen-panel"};
  const std::string file = (folder / "panel.sim").string();
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file};
  HardwareSimulator simulator{file};
};

TEST_F(KeydeckWithQenTest, PanelKeysReachTheControlAndItsLampsShowOnThePanel) {
  std::ofstream(machine.QenFolder() / "QENConfig.ini", std::ios::binary) << "[CONTROL]\r\nPanelDriver=QENKeydeck\r\n";
  simulator.WireKeyMatrix(0x300);
  const std::string program = (fs::path(QEN_INSTALL_DIR) / "QEN").string();
  qen::test::ChildProcess qen(program, {});
  ASSERT_TRUE(qen.Started());
  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, KeydeckDriver::kWindowCaption) != nullptr; }, 60000))
      << "the control did not start its front-panel driver";
  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, "QEN Main Window") != nullptr; }, 60000));
  ASSERT_TRUE(qen::test::PumpUntil(SplashShown, 60000)) << "the init screen never showed its splash";
  DriverClient probe;

  // MODE held on the panel holds the shared event that the control watches, and takes the control from
  // its init screen to the mode selection: from then on its key loop runs and its start-up lamps are set.
  const qen::test::Screenshot initKeys = SoftkeyRow();
  HANDLE modeKey = OpenEvent(EVENT_ALL_ACCESS, FALSE, "ModeKeyStateEvent");
  ASSERT_NE(modeKey, nullptr);
  simulator.SetMatrixKey(0, 3, true);
  EXPECT_TRUE(qen::test::PumpUntil([&] { return WaitForSingleObject(modeKey, 0) == WAIT_OBJECT_0; }, 30000));
  EXPECT_TRUE(qen::test::PumpUntil([&] { return initKeys.DifferingSamples(SoftkeyRow()) > 100; }, 30000))
      << "MODE did not reach the control";
  simulator.SetMatrixKey(0, 3, false);
  EXPECT_TRUE(qen::test::PumpUntil([&] { return WaitForSingleObject(modeKey, 0) == WAIT_TIMEOUT; }, 30000));
  CloseHandle(modeKey);
  // The driver sees the release before the next key is pressed.
  ASSERT_TRUE(probe.WaitForWholeCycle());

  // The handwheel key toggles the handwheel's resolution, and the control shows it on two lamps.
  BYTE seen[2] = {};
  for (BYTE& lamps : seen) {
    const BYTE before = HandwheelLamps();
    simulator.SetMatrixKey(5, 2, true);
    EXPECT_TRUE(qen::test::PumpUntil(
        [&] {
          lamps = HandwheelLamps();
          return lamps != before && (lamps == kFineLamp || lamps == kCoarseLamp);
        },
        30000))
        << "the handwheel key did not reach the control; lamps " << int(lamps);
    simulator.SetMatrixKey(5, 2, false);
    ASSERT_TRUE(probe.WaitForWholeCycle());
  }
  EXPECT_NE(seen[0], seen[1]) << "each press toggled the handwheel";

  // Ending the control ends its driver too.
  qen::test::TypeKey(19);
  EXPECT_EQ(qen.Wait(), 0);
  EXPECT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, KeydeckDriver::kWindowCaption) == nullptr; }, 60000))
      << "the driver did not leave when the control ended";
}

}  // namespace
