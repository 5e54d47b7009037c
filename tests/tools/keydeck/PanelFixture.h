#pragma once
// A simulated front panel of the test's own behind the "sim" hardware backend, with a recording desktop.

#include "platform/HardwareSimulator.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/keydeck/KeyDeliveryHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class PanelFixture : public ::testing::Test {
 protected:
  static constexpr DWORD kClientThread = 11;
  static constexpr DWORD kOtherThread = 22;

  PanelFixture() {
    desktop.threads[client] = kClientThread;
    desktop.threads[other] = kOtherThread;
    simulator.WireKeyMatrix(0x300);
  }

  qen::test::TestFolder folder{"panel"};
  const std::string file = (folder / "panel.sim").string();
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file};
  HardwareSimulator simulator{file};
  RecordingDesktop desktop;
  const HWND client = FakeWindow(0x100);
  const HWND other = FakeWindow(0x200);
};
