/*
 * Calls WorkerThreadHost on the test's own thread and looks for the effect in the shared main
 * window: its read-out, its run time and its message queue. Because that window outlives each
 * test, the fixture zeroes the offsets first and afterwards switches off the counting, the
 * distance to go and the display offsets.
 */
#include "board/WorkerThreadHost.h"

#include "board/SysStat.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace {

using qen::test::Narrow;
using qen::test::WidgetTest;

class WorkerThreadHostTest : public WidgetTest {
 protected:
  void SetUp() override {
    main.LayoutDro();
    main.BigDro.SetOffsets(0, 0, 0);
    GetSysStat().SetFeedOverride(100);
  }
  void TearDown() override {
    main.RunTimeCounting = 0;
    main.BigDro.DisableDistanceToGo();
    main.BigDro.SetDisplayOffsets(0, 0, 0);
    WidgetTest::TearDown();
  }
  CMainWindow& main = GetMainWindow();
  WorkerThreadHost host;
};

TEST_F(WorkerThreadHostTest, TheReadoutThreadFeedsTheMainWindowsReadout) {
  EXPECT_FALSE(host.IsDroDistanceToGo());
  main.BigDro.EnableDistanceToGo();
  EXPECT_TRUE(host.IsDroDistanceToGo());
  main.BigDro.DisableDistanceToGo();

  const double targets[3] = {0, 0, 0};
  const double positions[3] = {1.5, -2.25, 3};
  // With distance to go off and the offsets at zero, the positions must come back unchanged.
  host.UpdateDro(targets, positions);
  double shown[3] = {};
  host.GetDroMachinePosition(shown);
  for (int axis = 0; axis < 3; ++axis) EXPECT_DOUBLE_EQ(shown[axis], positions[axis]) << "axis " << axis;

  const double offsets[3] = {-1, -2, -3};
  host.SetDroDisplayOffsets(offsets);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_EQ(main.BigDro.GetAxisDisplay(axis)->GetDisplayOffset(), offsets[axis]) << "axis " << axis;
}

TEST_F(WorkerThreadHostTest, TheRunTimeCountsDownInTheTopStrip) {
  EXPECT_FALSE(host.IsRunTimeCounting());
  main.RunTimeCounting = 1;
  EXPECT_TRUE(host.IsRunTimeCounting());
  main.ShowRunTime(100, 100);
  // 100 less 10 leaves 90 seconds, shown as 1:30 with a leading blank.
  host.DecreaseRunTime(10);
  EXPECT_DOUBLE_EQ(main.RunTimeLeft, 90);
  EXPECT_EQ(Narrow(main.TopStrip.GetField(CTopStatusStrip::eRunTime).CopyTextW().c_str()), " 1:30");
}

TEST_F(WorkerThreadHostTest, PseudoKeysGoToTheMainWindow) {
  host.NoteForegroundWindow();
  EXPECT_EQ(host.mainWindow, main.Frame.GetHwnd());
  host.PostKey(130);
  MSG msg{};
  // Looking only for WM_KEYDOWN on the frame passes over other queued messages and fails if the
  // key went to another window.
  ASSERT_TRUE(PeekMessage(&msg, main.Frame.GetHwnd(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 130u);
  EXPECT_EQ(msg.lParam, 0);
}

}  // namespace
