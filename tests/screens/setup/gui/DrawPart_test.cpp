// The part drawing from the setup menu: a G-code program drawn whole, stepped through record by
// record, zoomed, and dropped again with Esc; what the window shows is looked at in pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "drawing/OpenGLWindow.h"
#include "events/ProgramDoc.h"
#include "platform/DrivePaths.h"
#include "platform/WinUser.h"
#include "screens/run/ToolPathWindow.h"
#include "screens/setup/DrawPart.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "shell/ScreenGraph.h"
#include "tests/screens/progio/gui/Answerer.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/GCodeProgramFile.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::CaptureWindow;
using qen::test::Screenshot;
using qen::test::WidgetTest;

constexpr int DrawRow = 135, AdjViewRow = 147;
// The colour of feed moves in the drawing.
constexpr COLORREF FeedColour = 0x00FFA000;

class DrawPartTest : public WidgetTest {
 protected:
  void SetUp() override {
    SysStat& status = GetSysStat();
    status.SetMetric();
    status.SetLatheLimitsOn(false);
    status.ClearStopRequest();
  }

  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    Setup_DrawPart.Discard();
    WidgetTest::TearDown();
  }

  static void Use(int model) {
    GetConfig().ApplyModel(model);
    MachineMode = GetConfig().IsLathe() ? 3 : 1;
    GetMainWindow().BigDro.RebuildAxes();
    BuildScreenGraphForModel(MainScreenTable);
    ScreenRow start = MainScreenTable.GetRow(0);
    start.passOnTarget = SelectModeRow;
    MainScreenTable.SetRow(0, start);
    MainScreenTable.SetCurrent(0);
    Press(135);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
  }

  static void Press(int key) {
    // A key is let go at once: the screens that repeat a held key see it up.
    PostMessage(nullptr, WM_KEYUP, static_cast<WPARAM>(key), 0);
    qen::test::PressThroughKeyLoop(key);
  }

  // A square of 20 mm cut at Z -1, as a G-code program of the machine folder.
  static void LoadSquare() {
    LoadProgram("G21\r\nG00 X0 Y0 Z5\r\nG01 Z-1 F100\r\nG01 X20\r\nG01 Y20\r\nG01 X0\r\nG01 Y0\r\nG00 Z5\r\nM30\r\n");
  }
  // A shoulder turned on a lathe, which moves along X and Y.
  static void LoadShaft() { LoadProgram("G21\r\nG00 X10 Y5\r\nG01 Y-20 F100\r\nG01 X20\r\nG00 Y5\r\nM30\r\n"); }
  static void LoadProgram(const char* text) { qen::test::UseGCodeProgram("C:\\QEN", "SQUARE", text); }

  static int Row() { return MainScreenTable.GetCurrent(); }

  // Into the drawing from the mode menu; a message box on the way is closed, so that a drawing that
  // fails shows as a failure instead of waiting for its key.
  static void OpenDrawing() {
    qen::test::Answerer answers({});
    Press(F4);
    Press(F2);
  }

  // The drawing as the screen shows it, after the window painted its current state.
  static Screenshot Look() {
    COpenGLWindow* window = Setup_DrawPart.GetWindow();
    EXPECT_NE(window, nullptr);
    if (!window) return Screenshot();
    window->Draw();
    window->Draw();
    return CaptureWindow(window->GetHwnd());
  }

  static int FeedPixels(const Screenshot& shot) {
    return shot.Count({0, 0, shot.Width(), shot.Height()}, FeedColour, 8);
  }
  static int FeedWidth(const Screenshot& shot) {
    const RECT box = shot.Bounds({0, 0, shot.Width(), shot.Height()}, FeedColour, 8);
    return box.right - box.left;
  }
};

TEST_F(DrawPartTest, TheProgramIsDrawnSteppedZoomedAndDropped) {
  Use(Mill);
  LoadSquare();
  OpenDrawing();
  ASSERT_EQ(Row(), DrawRow);
  ASSERT_TRUE(Setup_DrawPart.IsReady()) << "the program became a run file and a drawing";
  EXPECT_EQ(Label(0), Text(536));
  EXPECT_EQ(Label(2), Text(737));
  EXPECT_EQ(Label(7), Text(542));
  const Screenshot whole = Look();
  const int wholeFeed = FeedPixels(whole);
  EXPECT_GT(wholeFeed, 100) << "the square's feed moves are drawn";

  // Single steps draw the program piece by piece: first almost nothing, then part of the square, at
  // the last step all of it; past the last step it starts again from nothing.
  const int steps = Setup_DrawPart.CountSteps();
  ASSERT_GT(steps, 3);
  std::vector<int> feed;
  for (int n = 1; n <= steps; ++n) {
    Press(F3);
    ASSERT_EQ(Row(), DrawRow);
    ASSERT_EQ(Setup_DrawPart.GetStep(), n);
    feed.push_back(FeedPixels(Look()));
  }
  EXPECT_LT(feed.front(), wholeFeed / 4) << "the first step draws little";
  EXPECT_TRUE(std::any_of(feed.begin(), feed.end(),
                          [wholeFeed](int count) { return count > wholeFeed / 4 && count < wholeFeed * 8 / 10; }))
      << "some step shows part of the square";
  EXPECT_GE(feed.back(), wholeFeed * 9 / 10) << "the last step shows the whole program";
  Press(F3);
  EXPECT_EQ(Setup_DrawPart.GetStep(), 0);
  EXPECT_LT(FeedPixels(Look()), wholeFeed / 4) << "step 0 draws the first record only";
  Press(F2);
  EXPECT_GE(FeedPixels(Look()), wholeFeed * 9 / 10) << "F2 shows everything again";

  // Zooming in makes the square larger in the window.
  const int before = FeedWidth(Look());
  Press(F1);
  ASSERT_EQ(Row(), AdjViewRow);
  Press(F6);
  Press(F6);
  EXPECT_NEAR(Setup_DrawPart.GetWindow()->GetZoom(), 0.81, 1e-9);
  EXPECT_GT(FeedWidth(Look()), before) << "closer, the square is wider";
  Press(F8);
  ASSERT_EQ(Row(), DrawRow);
  EXPECT_TRUE(Setup_DrawPart.IsReady()) << "coming back keeps the drawing";

  Press(Esc);
  EXPECT_EQ(Row(), SelectModeRow);
  EXPECT_FALSE(Setup_DrawPart.IsReady());
  EXPECT_EQ(Setup_DrawPart.GetWindow(), nullptr);
}

// PAN ZOOM as the operator finds it: the four arrows on F2 to F5, ZOOM IN and ZOOM OUT each on the key
// that does it, FIT VIEW back to the whole drawing; the keys are found by their labels.
TEST_F(DrawPartTest, PanZoomKeysDoWhatTheirLabelsSay) {
  Use(Mill);
  LoadSquare();
  OpenDrawing();
  ASSERT_EQ(Row(), DrawRow);
  const int fitted = FeedWidth(Look());
  Press(F1);
  ASSERT_EQ(Row(), AdjViewRow);
  const char* const arrows[4] = {"6", "5", "3", "4"};  // down, up, left, right in the symbol font
  CSoftkeyBar& softkeys = GetMainWindow().Softkeys;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Label(1 + i), arrows[i]) << "F" << i + 2;
    EXPECT_STREQ(softkeys.GetButton(1 + i).GetFontDescription().lfFaceName, "Webdings") << "F" << i + 2;
  }
  const auto keyLabelled = [](int textId) {
    for (int i = 0; i < 8; ++i)
      if (Label(i) == Text(textId)) return VK_F1 + i;
    return 0;
  };
  const int zoomIn = keyLabelled(544), zoomOut = keyLabelled(545), fit = keyLabelled(543);
  ASSERT_NE(zoomIn, 0) << "no key reads " << Text(544);
  ASSERT_NE(zoomOut, 0) << "no key reads " << Text(545);
  ASSERT_NE(fit, 0) << "no key reads " << Text(543);
  Press(zoomIn);
  EXPECT_LT(Setup_DrawPart.GetWindow()->GetZoom(), 1.0);
  EXPECT_GT(FeedWidth(Look()), fitted) << "zoomed in, the square is wider";
  Press(fit);
  EXPECT_EQ(FeedWidth(Look()), fitted);
  Press(zoomOut);
  EXPECT_GT(Setup_DrawPart.GetWindow()->GetZoom(), 1.0);
  EXPECT_LT(FeedWidth(Look()), fitted) << "zoomed out, the square is narrower";
  Press(F8);
  ASSERT_EQ(Row(), DrawRow);
  EXPECT_EQ(Label(1), Text(734)) << "F2 has its own label back";
  for (int i = 1; i <= 5; ++i)
    EXPECT_STREQ(softkeys.GetButton(i).GetFontDescription().lfFaceName, "Arial Narrow") << "F" << i + 1;
}

TEST_F(DrawPartTest, OnALatheTheViewKeysAreBlankAndDoNothing) {
  Use(Lathe);
  LoadShaft();
  OpenDrawing();
  ASSERT_EQ(Row(), DrawRow);
  ASSERT_TRUE(Setup_DrawPart.IsReady());
  for (int key = 4; key < 8; ++key) EXPECT_EQ(Label(key), Text(61)) << "F" << key + 1;
  EXPECT_EQ(Setup_DrawPart.GetViewCode(), 2);
  Press(F6);
  EXPECT_EQ(Setup_DrawPart.GetViewCode(), 2);
}

}  // namespace
