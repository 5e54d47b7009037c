// The main window on a display that is not 640 x 480, and the front-panel handshake with a second
// program. A program of its own, since one test program keeps one display size.

#include "board/KeydeckLink.h"
#include "platform/WinKernel.h"
#include "settings/CConfig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"
#include "widgets/MainFrame.h"
#include "widgets/MainWindow.h"

#include <algorithm>


namespace {

class WindowedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
    qen::test::StartDisplay(1024, 768);
    GetConfig();
  }
  void TearDown() override { qen::test::PumpPending(); }
};

TEST_F(WindowedTest, OtherDisplaysGetAnOrdinaryWindowTitledOffline) {
  CMainWindow& main = GetMainWindow();
  HWND frame = main.Frame.GetHwnd();
  char title[64] = {};
  GetWindowText(frame, title, sizeof title);
  EXPECT_STREQ(title, "QEN Offline");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(frame, GWL_STYLE)) & ~WS_VISIBLE, 0x020A0000u);
  // The window manager draws the title bar and border outside: the window is the inside the screens
  // are laid out for, the full-screen frame's.
  EXPECT_EQ(main.Frame.GetWidth(), CMainFrame::kWindowedWidth);
  EXPECT_EQ(main.Frame.GetHeight(), CMainFrame::kWindowedHeight);
  EXPECT_EQ(main.InfoWindow.Windowed, 1);
  main.LayoutInitScreen();
  main.LayoutSelectEvent();
  qen::test::PumpPending();
  EXPECT_TRUE(main.IsMessageShown());
  // The pop-up is placed relative to the information window on the screen.
  POINT origin{0, 0};
  ClientToScreen(main.InfoWindow.GetHwnd(), &origin);
  RECT popup{};
  GetWindowRect(main.Popup.GetHwnd(), &popup);
  EXPECT_EQ(popup.bottom - origin.y, main.Popup.GetAnchorY());
  const qen::test::Screenshot shot;
  shot.SavePng(qen::test::OutputPath("widgets_main_window_windowed.png"));
  EXPECT_GT(shot.Count({popup.left + 2, popup.top + 2, popup.right - 2, popup.bottom - 2}, 0x007F00, 8), 100);
}

RECT ScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The window holds what the screens lay out and nothing else: no empty band between the input line
// and the soft keys' names, no strip at the right that nothing paints, and the run's and the editor's
// messages whole inside it.
TEST_F(WindowedTest, TheWindowIsAsLargeAsItsScreensAndHoldsTheirMessages) {
  CMainWindow& main = GetMainWindow();
  main.LayoutInitScreen();
  main.LayoutDro();
  qen::test::PumpPending();
  RECT client{};
  GetClientRect(main.Frame.GetHwnd(), &client);
  const RECT frame = ScreenRect(main.Frame.GetHwnd());
  const RECT input = ScreenRect(main.InputLine.GetHwnd());
  const RECT keyName = ScreenRect(main.Softkeys.GetKeyNameLabel(0).GetHwnd());
  const RECT lastKey = ScreenRect(main.Softkeys.GetButton(CSoftkeyBar::kKeyCount - 1).GetHwnd());
  const RECT info = ScreenRect(main.InfoWindow.GetHwnd());
  EXPECT_LE(keyName.top - input.bottom, 2) << "a band of " << keyName.top - input.bottom
                                          << " pixels between the input line and the soft keys' names";
  EXPECT_LE(frame.right - std::max(info.right, lastKey.right), 1)
      << "the window reaches " << frame.right << ", its panels " << info.right << " and its keys " << lastKey.right;
  EXPECT_LE(frame.bottom - lastKey.bottom, 1) << "the soft keys end at " << lastKey.bottom << " in " << frame.bottom;
  for (int id : {192, 139, 225}) {
    main.ShowMessageById(id, 1, 0);
    qen::test::PumpPending();
    const RECT popup = ScreenRect(main.Popup.GetHwnd());
    EXPECT_TRUE(popup.left >= frame.left && popup.right <= frame.right && popup.top >= frame.top &&
                popup.bottom <= frame.bottom)
        << "message " << id << " at " << popup.left << ".." << popup.right << " in the window " << frame.left << ".."
        << frame.right;
    const qen::test::Screenshot shot(popup);
    EXPECT_GT(shot.Count({2, 2, shot.Width() - 2, shot.Height() - 2}, 0x007F00, 8), 100) << "message " << id;
  }
  main.HideMessage();
}

TEST_F(WindowedTest, TheDriverAnswersTheBroadcast) {
  CMainWindow& main = GetMainWindow();
  {
    CKeydeckLink alone(main.Frame.GetHwnd());
    alone.Connect("NONE");
    EXPECT_FALSE(alone.DriverAnswered()) << "our own broadcast is not the driver's answer";
    EXPECT_NE(alone.GetModeKeyStateEvent(), nullptr);
  }
  qen::test::ChildProcess peer(QEN_KEYDECK_PEER, {QEN_KEYDECK_PEER});
  ASSERT_TRUE(peer.Started());
  for (int waited = 0; waited < 5000 && !FindWindow("Keydeck Peer", "Keydeck Peer"); waited += 20) Sleep(20);
  ASSERT_NE(FindWindow("Keydeck Peer", "Keydeck Peer"), nullptr);
  CKeydeckLink link(main.Frame.GetHwnd());
  EXPECT_EQ(GetKeydeckLink(), &link);
  link.Connect("NONE");
  EXPECT_TRUE(link.DriverAnswered());
  EXPECT_EQ(peer.Wait(), 0) << "the peer saw QENKEYDECKCONNECT";
}

}  // namespace
