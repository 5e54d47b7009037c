// On a desktop larger than the control, with no window manager, the keys go to the window under the
// pointer: Esc parks the pointer inside the main window, and the keys typed next must still arrive.
// A program of its own, since one test program keeps one display size.

#include "board/BoardClock.h"
#include "board/Slave.h"
#include "screens/MachineKeys.h"
#include "settings/CConfig.h"
#include "tests/support/GuiTest.h"
#include "tests/support/OwnMachine.h"
#include "tests/support/Screenshot.h"
#include "widgets/MainWindow.h"

#include <cstdlib>

namespace {

class InstantClock : public BoardClock {
 public:
  void Sleep(DWORD milliseconds) override { now += milliseconds; }
  DWORD GetTickCount() override { return now; }

 private:
  DWORD now = 0;
};

class ParkedPointerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qen::test::UsePrivateMachineFolder();
    setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
    qen::test::StartDisplay(1024, 768);
    static InstantClock clock;
    GetSlave().SetClock(clock);
    GetSlave().InitEmulatedBlock();
    GetConfig();
  }
};

TEST_F(ParkedPointerTest, KeysStillArriveAfterEscParksThePointerOnTheWindow) {
  CMainWindow& main = GetMainWindow();
  main.Frame.Show();
  const HWND frame = main.Frame.GetHwnd();
  // Shown on the screen, not only marked visible: the window under the pointer gets the keys.
  ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::Screenshot(RECT{100, 100, 101, 101}).Pixel(0, 0) != 0; }));
  // A box that had the keyboard and is gone leaves it to whatever window lies under the pointer.
  HWND box = CreateWindowEx(0, "STATIC", "box", WS_POPUP | WS_VISIBLE, 200, 200, 100, 50, nullptr, nullptr, nullptr,
                            nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::Screenshot(RECT{250, 225, 251, 226}).Pixel(0, 0) != 0; }));
  SetFocus(box);
  DestroyWindow(box);
  SetCursorPos(100, 100);
  qen::test::TypeKey('A');
  ASSERT_TRUE(qen::test::KeyReachesTheThread('A')) << "with the pointer over the window";

  HandleMachineKey(27);
  POINT parked{};
  GetCursorPos(&parked);
  RECT window{};
  GetWindowRect(frame, &window);
  EXPECT_TRUE(PtInRect(&window, parked)) << "the pointer stays on the control, at (" << parked.x << ", " << parked.y
                                         << ")";
  // A box that had the keyboard goes again: the keys fall to the window under the parked pointer.
  HWND second = CreateWindowEx(0, "STATIC", "box", WS_POPUP | WS_VISIBLE, 200, 200, 100, 50, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::Screenshot(RECT{250, 225, 251, 226}).Pixel(0, 0) != 0; }));
  SetFocus(second);
  DestroyWindow(second);
  qen::test::TypeKey('C');
  EXPECT_TRUE(qen::test::KeyReachesTheThread('C')) << "the key after a box went, with the pointer parked";

  qen::test::TypeKey('B');
  EXPECT_TRUE(qen::test::KeyReachesTheThread('B')) << "the key after Esc is not lost";
}

}  // namespace
