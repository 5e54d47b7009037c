// Code 81 typed on the control: the picture of the panel's keys fills in as the keys arrive, first as
// keys in the control's queue, then pressed on a simulated front panel through its driver, where the
// panel's lamps blink with every key and come back as they were at the end.

#include "tests/service/codes/gui/CodeScreenTest.h"

#include "board/KeydeckLink.h"
#include "board/LampTable.h"
#include "platform/HardwareSimulator.h"
#include "service/codes/KeyPicture.h"
#include "service/codes/KeyboardTest.h"
#include "shell/OperatorScreens.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/keydeck/gui/DriverClient.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qen::test;

constexpr const char* kDriverCaption = "QENKeydeck";
constexpr COLORREF Amber = RGB(255, 200, 0), Grey = RGB(192, 192, 192), Blue = RGB(0, 0, 255);

class FrontPanelKeyTest : public CodeScreenTest {
 protected:
  static CKeyboardTestScreen& Screen81() { return *static_cast<CKeyboardTestScreen*>(ServiceCode81.Filled()); }

  // Waits, off the GUI thread, until the condition holds; false after a generous time.
  static bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  static bool WaitForMessages(int count) {
    return WaitFor([count] { return Screen81().keyMessagesTaken.load() >= count; });
  }

  // The place of the key as the screen shows it: its blue edge and its inside.
  static const CKeyPicture& Layout() {
    static const CKeyPicture layout;
    return layout;
  }
  static KeyPictureEntry Place(int key) {
    for (const KeyPictureEntry& entry : Layout().Entries())
      if (entry.key == key) return entry;
    return {};
  }
  static bool Shows(int key, COLORREF inside) {
    return WaitFor([&] {
      const Screenshot shot = CaptureWindow(ServiceCodePanel.textWindow.GetHwnd());
      const KeyPictureEntry place = Place(key);
      return Near(shot.Pixel(place.x + place.width / 2, place.y + place.height / 2), inside, 8) &&
             Near(shot.Pixel(place.x, place.y), Blue, 8);
    });
  }
  // Every key's place lies whole inside the window that shows the picture.
  static bool PictureFits() {
    RECT client{};
    GetClientRect(ServiceCodePanel.textWindow.GetHwnd(), &client);
    for (const KeyPictureEntry& entry : Layout().Entries()) {
      if (entry.x + entry.width > client.right || entry.y + entry.height > client.bottom) return false;
    }
    return true;
  }

  // Types the code; the loop runs inside this call while the script, on its own thread, works the keys.
  static void RunTest(int model, const std::function<void()>& script) {
    OpenCodeEntry(model);
    Type("81", false);
    Screen81().keyMessagesTaken = 0;
    std::thread worker([&] {
      ASSERT_TRUE(WaitFor([] { return Screen81().waitingForKeys.load(); })) << "the key loop never started";
      script();
    });
    Press(Enter);
    worker.join();
  }
};

void PostKey(DWORD thread, UINT message, int key) { PostThreadMessage(thread, message, static_cast<WPARAM>(key), 0); }

TEST_F(FrontPanelKeyTest, KeysFillTheirPlaceAndEmptyItAgainUntilF2EndsTheTest) {
  struct Case {
    const char* name;
    int model;
    COLORREF yShown;  // a lathe's panel has no Y: it counts as seen from the start
    const char* picture;
  };
  const Case cases[] = {{"mill", Mill, Grey, "service-code-81.png"}, {"lathe", Lathe, Amber, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD gui = GetCurrentThreadId();
    std::string labels;
    bool fits = false, yAsExpected = false, threeFilled = false, threeEmptied = false, others = false;
    RunTest(c.model, [&] {
      labels = Labels();
      fits = PictureFits();
      yAsExpected = Shows('Y', c.yShown);
      // The switch positions count as seen from the start.
      others = Shows(338, Amber) && Shows('3', Grey) && Shows(113, Grey);
      if (c.picture) CaptureWindow(GetMainWindow().Frame.GetHwnd()).SavePng(OutputPath(c.picture));
      PostKey(gui, WM_KEYDOWN, '3');
      PostKey(gui, WM_KEYUP, '3');
      ASSERT_TRUE(WaitForMessages(2));
      threeFilled = Shows('3', Amber);
      PostKey(gui, WM_KEYDOWN, '3');
      // A key that is not on the panel changes no place.
      PostKey(gui, WM_KEYDOWN, 'Q');
      ASSERT_TRUE(WaitForMessages(4));
      threeEmptied = Shows('3', Grey);
      PostKey(gui, WM_KEYDOWN, 113);
    });
    EXPECT_EQ(labels, LabelsOf({61, 12, 61, 61, 61, 61, 61, 61}));
    EXPECT_TRUE(fits) << "a key's place is cut off";
    EXPECT_TRUE(yAsExpected);
    EXPECT_TRUE(others);
    EXPECT_TRUE(threeFilled);
    EXPECT_TRUE(threeEmptied);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow) << "F2 ended the test and the code returned";
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ServiceCodePanel.keyPicture, nullptr);
  }
}

// The panel's keys as its matrix holds them: column and row of the new panel.
struct MatrixKey {
  int column, row;
};
constexpr MatrixKey Three{2, 0}, Seven{4, 2}, F2Key{6, 4};

class FrontPanelKeyTestOnThePanel : public FrontPanelKeyTest {
 protected:
  BYTE Lamps(WORD port) const { return simulator.ReadOutput(port); }

  TestFolder folder{"keyboard-test-panel"};
  const std::string file = (folder / "panel.sim").string();
  ScopedEnvironment hardware{"QEN_HARDWARE", "sim:" + file};
  ScopedEnvironment panelType{"KEYDECK", ""};
  HardwareSimulator simulator{file};
};

TEST_F(FrontPanelKeyTestOnThePanel, PanelKeysReachTheTestAndTheLampsBlinkWithEachAndComeBack) {
  simulator.WireKeyMatrix(0x300);
  ChildProcess driver((std::filesystem::path(QEN_INSTALL_DIR) / "QENKeydeck").string(), {});
  ASSERT_TRUE(driver.Started());
  DriverClient probe;
  ASSERT_TRUE(probe.PumpUntil([] { return FindWindow(nullptr, kDriverCaption) != nullptr; }))
      << "the panel driver's window never came";
  {
    CKeydeckLink link(GetMainWindow().Frame.GetHwnd());
    link.Connect("");
    // The driver blinks for the connect; once it answers again, only the control writes the lamps.
    ASSERT_TRUE(probe.WaitForWholeCycle());
    LampTable[0].On();  // port 0x305, bit 0x01
    LampTable[7].On();  // port 0x304, bit 0x04
    const BYTE before[2] = {Lamps(0x304), Lamps(0x305)};
    ASSERT_EQ(before[1] & 0x01, 0x01);
    ASSERT_EQ(before[0] & 0x04, 0x04);

    BYTE afterFirst[2] = {}, afterSecond[2] = {};
    bool threeFilled = false, sevenFilled = false;
    RunTest(Mill, [&] {
      int messages = 0;
      auto press = [&](MatrixKey key) {
        simulator.SetMatrixKey(key.column, key.row, true);
        EXPECT_TRUE(WaitForMessages(++messages)) << "the panel key did not reach the test";
        simulator.SetMatrixKey(key.column, key.row, false);
      };
      auto release = [&] { EXPECT_TRUE(WaitForMessages(++messages)) << "the release did not reach the test"; };
      press(Three);
      afterFirst[0] = Lamps(0x304);
      afterFirst[1] = Lamps(0x305);
      threeFilled = Shows('3', Amber);
      release();
      press(Seven);
      afterSecond[0] = Lamps(0x304);
      afterSecond[1] = Lamps(0x305);
      sevenFilled = Shows('7', Amber);
      release();
      press(F2Key);
    });
    EXPECT_TRUE(threeFilled);
    EXPECT_TRUE(sevenFilled);
    EXPECT_EQ(afterFirst[0] & 0x0F, 0) << "the first key puts every lamp out";
    EXPECT_EQ(afterFirst[1] & 0x1F, 0);
    EXPECT_EQ(afterSecond[0] & 0x0F, 0x0F) << "the second key lights them all";
    EXPECT_EQ(afterSecond[1] & 0x1F, 0x1F);
    EXPECT_EQ(Lamps(0x304), before[0]) << "the lamps are as they were before the test";
    EXPECT_EQ(Lamps(0x305), before[1]);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
    LampTable[0].Off();
    LampTable[7].Off();
  }
  EXPECT_EQ(driver.Wait(), 0) << "the driver leaves when the control's link ends";
}

}  // namespace
