// The main window on a display that is not 640 x 480, and the front-panel handshake with a second
// program. A program of its own, since one test program keeps one display size.

#include "board/KeydeckLink.h"
#include "platform/WinKernel.h"
#include "settings/CConfig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"
#include "widgets/MainWindow.h"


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
  EXPECT_EQ(main.Frame.GetWidth(), 645);
  EXPECT_EQ(main.Frame.GetHeight(), 510);
  EXPECT_EQ(main.InfoWindow.Windowed, 1);
  main.LayoutInitScreen();
  main.LayoutSelectEvent();
  qen::test::PumpPending();
  EXPECT_TRUE(main.IsMessageShown());
  // The pop-up is a top-level window placed relative to the information window on the screen.
  POINT origin{0, 0};
  ClientToScreen(main.InfoWindow.GetHwnd(), &origin);
  RECT popup{};
  GetWindowRect(main.Popup.GetHwnd(), &popup);
  EXPECT_EQ(popup.bottom - origin.y, main.Popup.GetAnchorY());
  const qen::test::Screenshot shot;
  shot.SavePng(qen::test::OutputPath("widgets_main_window_windowed.png"));
  EXPECT_GT(shot.Count({popup.left + 2, popup.top + 2, popup.right - 2, popup.bottom - 2}, 0x007F00, 8), 100);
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
