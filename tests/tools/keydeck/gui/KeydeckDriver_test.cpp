// The front-panel driver as a program of its own, against a simulated panel, with this test as its client.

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
#include "tools/keydeck/PanelNotice.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the installed driver as a child process against a simulator file that both processes reach
// through QEN_HARDWARE. The member order matters: the folder gives the file its path, the variable
// is set from that path, and only then can SetUp start a child that inherits it. The driver is
// declared last among the owners, so it is destroyed before the client, the simulator and the
// folder.
class KeydeckDriverTest : public qen::test::GuiTest {
 protected:
  void SetUp() override {
    // The matrix is wired before the driver starts, so its first scan already finds a panel at
    // 0x300.
    simulator.WireKeyMatrix(0x300);
    driver = std::make_unique<qen::test::ChildProcess>(Program(), std::vector<std::string>{});
    ASSERT_TRUE(driver->Started());
    // The condition also stores the window it finds. The tests pass that handle to Heard, which
    // tells the driver's own answers from messages of other windows.
    ASSERT_TRUE(client.PumpUntil([&] { return (driverWindow = FindWindow(nullptr, KeydeckDriver::kWindowCaption)); }))
        << "the driver's window never came";
  }
  void TearDown() override {
    // A test that has already seen the driver out resets the pointer, and then no second shutdown
    // is broadcast.
    if (driver) client.Post(CKeydeckLink::QENKEYDECKSHUTDOWN, 0);
  }

  static std::string Program() { return (fs::path(QEN_INSTALL_DIR) / "QENKeydeck").string(); }

  // Waits for a notice of the driver and checks that a person can read it: yellow, with more than one
  // line of black text inside the window and room to spare below the last one.
  void ExpectReadableNotice(const std::string& picture) {
    qen::test::Screenshot shot;
    RECT text{};
    // The picture is taken anew on each try, since the notice may be visible before it is painted.
    // It counts as drawn once over half of it is near yellow and the dark text spans more than 25
    // pixels in height, which a single line would not. The search leaves out the outermost pixel
    // on every side, so that a window border is not taken for text.
    const bool drawn = client.PumpUntil([&] {
      const HWND notice = FindWindow(nullptr, PanelNotice::kNoticeCaption);
      if (!notice || !IsWindowVisible(notice)) return false;
      shot = qen::test::CaptureWindow(notice);
      const RECT all{0, 0, shot.Width(), shot.Height()};
      text = shot.Bounds(RECT{1, 1, shot.Width() - 1, shot.Height() - 1}, RGB(0, 0, 0), 60);
      return shot.Count(all, RGB(255, 255, 0), 40) > shot.Width() * shot.Height() / 2 && text.bottom - text.top > 25;
    });
    // Saved before the assertion, so that a failed run leaves its picture too.
    shot.SavePng(qen::test::OutputPath(picture));
    ASSERT_TRUE(drawn) << "no yellow notice with its lines of text";
    // The search began at x = 1, so a left bound of 1 would mean dark pixels in the very first
    // column searched.
    EXPECT_GT(text.left, 1) << "the text does not touch the left edge";
    EXPECT_LT(text.right, shot.Width() - 2) << "the lines are not cut at the right";
    EXPECT_LT(text.bottom, shot.Height() - 2) << "the last line is not cut at the bottom";
  }

  qen::test::TestFolder folder{"keydeck"};
  const std::string file = (folder / "panel.sim").string();
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file};
  HardwareSimulator simulator{file};
  DriverClient client;
  std::unique_ptr<qen::test::ChildProcess> driver;
  HWND driverWindow = nullptr;
};

TEST_F(KeydeckDriverTest, ABurstOfProtocolMessagesIsHandledWholeAndHeldKeysReachTheClient) {
  // Gives the test port the value the hardware test has to read back. The Windows mode test below
  // leaves this out and gets the failure answer.
  simulator.SetInput(0x307, 0xAA);
  // The driver takes all of them in one cycle.
  client.Post(CKeydeckLink::QENKEYDECK, client.Own());
  client.Post(CKeydeckLink::QENKEYDECKCONNECT, client.Own());
  client.Post(CKeydeckLink::QENKEYDECKTESTHARDWARE, client.Own());
  client.Post(CKeydeckLink::QENKEYDECKBEEPER, 0);
  EXPECT_TRUE(client.PumpUntil([&] { return client.Heard(CKeydeckLink::QENKEYDECK, driverWindow); }))
      << "the presence query is answered with the driver's window";
  EXPECT_TRUE(client.PumpUntil([&] { return client.Heard(CKeydeckLink::QENKEYDECKHARDWAREOK, driverWindow); }))
      << "the hardware test after the connect is answered";
  // The driver's OK is already in, so its write to the test port can be read without waiting.
  EXPECT_EQ(simulator.ReadOutput(0x307), 0xAA);
  EXPECT_EQ(simulator.ReadOutput(0x305), 0) << "the lamps are dark after the connect's blink";
  EXPECT_EQ(simulator.ReadOutput(0x304), 0);

  // A marker written from the test's side. It must outlast the key press and release below, which
  // shows that the driver writes nothing to 0x301 with the beeper off.
  _outp(0x301, 0x55);
  simulator.SetMatrixKey(5, 2, true);
  EXPECT_TRUE(client.PumpUntil([&] { return client.GotKey(WM_KEYDOWN, 346); })) << "the connect reached the driver";
  simulator.SetMatrixKey(5, 2, false);
  EXPECT_TRUE(client.PumpUntil([&] { return client.GotKey(WM_KEYUP, 346); }));
  EXPECT_EQ(simulator.ReadOutput(0x301), 0x55) << "the beeper was switched off in the same burst";

  HANDLE modeKey = OpenEvent(EVENT_ALL_ACCESS, FALSE, "ModeKeyStateEvent");
  ASSERT_NE(modeKey, nullptr) << "the driver made the MODE key's event";
  simulator.SetMatrixKey(0, 3, true);
  EXPECT_TRUE(client.PumpUntil([&] { return client.GotKey(WM_KEYDOWN, 333); }));
  // A wait that succeeds resets an auto-reset event, so the second wait tells the two kinds apart:
  // only a manual-reset event is still signalled. Neither wait allows any time, so the event has
  // to be set by the time the key message arrives.
  EXPECT_EQ(WaitForSingleObject(modeKey, 0), WAIT_OBJECT_0) << "signalled while MODE is held";
  EXPECT_EQ(WaitForSingleObject(modeKey, 0), WAIT_OBJECT_0) << "and it stays signalled";
  simulator.SetMatrixKey(0, 3, false);
  EXPECT_TRUE(client.PumpUntil([&] { return client.GotKey(WM_KEYUP, 333); }));
  EXPECT_EQ(WaitForSingleObject(modeKey, 0), WAIT_TIMEOUT) << "reset on the release";
  CloseHandle(modeKey);

  client.Post(CKeydeckLink::QENKEYDECKSHUTDOWN, 0);
  ExpectReadableNotice("keydeck-removed.png");
  EXPECT_EQ(driver->Wait(), 0);
  // The process has ended with its exit code read, and the empty pointer keeps TearDown from
  // posting another shutdown.
  driver.reset();
}

// The driver holds the named event the control looks for: a control whose link missed it would start a
// second driver instead of waiting for this one's answer.
TEST_F(KeydeckDriverTest, TheControlsLinkHearsTheRunningDriver) {
  // Past its start-up blink the driver answers within a cycle.
  ASSERT_TRUE(client.WaitForWholeCycle());
  CKeydeckLink link(reinterpret_cast<HWND>(client.Own()));
  // The link works on the test client's window. Nothing pumps messages between these two calls, so
  // the driver's answer has to be taken in by the link itself.
  link.Connect("NONE");
  EXPECT_TRUE(link.DriverAnswered());
}

TEST_F(KeydeckDriverTest, WindowsModeIsAnnouncedAndAFailedHardwareTestIsReported) {
  client.Post(CKeydeckLink::QENKEYDECKWINDOWSMODE, 0);
  // No connect was posted in this test: the answer goes to the window named in the request,
  // connected or not.
  client.Post(CKeydeckLink::QENKEYDECKTESTHARDWARE, client.Own());
  ExpectReadableNotice("keydeck-windows-mode.png");
  // The test port reads nothing back on this panel.
  EXPECT_TRUE(client.PumpUntil([&] { return client.Heard(CKeydeckLink::QENKEYDECKHARDWAREFAILURE, driverWindow); }));
  // Checked only after the failure has arrived, when the one hardware test asked for has had its
  // answer. Without a window argument it covers an OK from any other window.
  EXPECT_FALSE(client.Heard(CKeydeckLink::QENKEYDECKHARDWAREOK));
  EXPECT_TRUE(client.PumpUntil([] { return FindWindow(nullptr, PanelNotice::kNoticeCaption) == nullptr; }))
      << "the notice goes after its time";
}

}  // namespace

namespace {

// Sets KEYDECK to 1 for the child. There is no SetUp, because the matrix has to be wired at 0x307
// instead of 0x300 before the test starts the driver.
class KeydeckPanelTypeTest : public qen::test::GuiTest {
 protected:
  qen::test::TestFolder folder{"keydeck-panel-type"};
  const std::string file = (folder / "panel.sim").string();
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file};
  ScopedEnvironment panelType{"KEYDECK", "1"};
  HardwareSimulator simulator{file};
  DriverClient client;
};

TEST_F(KeydeckPanelTypeTest, TheOldPanelAt0x307IsAnnouncedAndItsBackKeyReachesTheClient) {
  simulator.WireKeyMatrix(0x307);
  const std::string program = (fs::path(QEN_INSTALL_DIR) / "QENKeydeck").string();
  qen::test::ChildProcess driver(program, {});
  ASSERT_TRUE(driver.Started());
  qen::test::Screenshot shot;
  RECT text{};
  // This notice is white and may hold a single line, so the width of the text is measured, more
  // than 150 pixels, and not its height.
  EXPECT_TRUE(client.PumpUntil([&] {
    const HWND notice = FindWindow(nullptr, PanelNotice::kNoticeCaption);
    if (!notice || !IsWindowVisible(notice)) return false;
    shot = qen::test::CaptureWindow(notice);
    const RECT inside{1, 1, shot.Width() - 1, shot.Height() - 1};
    text = shot.Bounds(inside, RGB(0, 0, 0), 60);
    return shot.Count(inside, RGB(255, 255, 255), 40) > shot.Width() * shot.Height() / 2 && text.right - text.left > 150;
  })) << "the panel type is announced";
  shot.SavePng(qen::test::OutputPath("keydeck-panel-type.png"));
  EXPECT_LT(text.right, shot.Width() - 2) << "the line is not cut at the right";
  ASSERT_TRUE(client.PumpUntil([] { return FindWindow(nullptr, PanelNotice::kNoticeCaption) == nullptr; }));

  client.Post(CKeydeckLink::QENKEYDECKCONNECT, client.Own());
  // Key (7, 0) is index 7 * 6 + 0 = 42, where only the old key map holds 322.
  simulator.SetMatrixKey(7, 0, true);
  EXPECT_TRUE(client.PumpUntil([&] { return client.GotKey(WM_KEYDOWN, 322); })) << "the old panel's BACK key";
  // Connected, in control mode; whether the client's hidden window counts as in front is the desktop's.
  EXPECT_EQ(simulator.ReadOutput(0x302) & 3, 1) << "the BACK key shows the connection on this panel's lamp port A";
  // The mask above keeps the two lowest lamp bits, and 1 means the first lit and the second dark.
  simulator.SetMatrixKey(7, 0, false);
  client.Post(CKeydeckLink::QENKEYDECKSHUTDOWN, 0);
  EXPECT_EQ(driver.Wait(), 0);
}

}  // namespace
