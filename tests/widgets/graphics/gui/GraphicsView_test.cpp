/*
 * Opens the part view on small programs of test segments and checks what it drew in three ways: by
 * the log of drawing calls, by the view's own values such as box, scale and labels, and by the
 * pixels of a captured window. A test adds its segments, adjusts single events through EventAt,
 * opens the viewer, and after a later change calls BuildDisplayLists, DrawAxisLabels or FitView
 * itself. Settle has to come before a capture, so that the picture shows the finished frame.
 * Program, log, main window and machine mode are shared between tests, which is why SetUp and
 * TearDown put them back.
 */
#include "widgets/graphics/GraphicsView.h"

#include "events/ProgramDoc.h"
#include "framework/TMessagePump.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "tests/widgets/graphics/DrawingEvents.h"
#include "tests/widgets/graphics/gui/GraphicsTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using graphicstest::AddSegment;
using graphicstest::ClearProgram;
using graphicstest::CurrentEvents;
using graphicstest::DrawCall;
using graphicstest::DrawLog;
using graphicstest::GraphicsTest;
using graphicstest::SegmentEvent;

// Colours here are written 0x00BBGGRR, as in a COLORREF: 0x0000FFFF is RGB(255, 255, 0), yellow,
// and 0x00FF9F00 is RGB(0, 159, 255).
constexpr int kMagenta = 0x00FF00FF;

using qen::test::Narrow;

class GraphicsViewTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ClearProgram();
    CurrentProgramDoc().USE_FIXTURE = 0;
  }
  void TearDown() override {
    // The viewer is closed first, while the events it shows still exist.
    view.CloseViewer();
    ClearProgram();
    GraphicsTest::TearDown();
  }
  // Finds the first call logged for an event, or null if it was not drawn. After a second build
  // the older call would be found, so the log has to be cleared in between. The pointer holds only
  // until the log changes.
  const DrawCall* CallOf(int number) {
    for (const DrawCall& call : DrawLog())
      if (call.number == number) return &call;
    return nullptr;
  }
  std::string Labels() {
    const TString& labels = view.GetWindow()->GetLabels();
    return std::string(labels.GetText(), static_cast<size_t>(labels.GetLength()));
  }
  // The software renderer takes a window's new size at the frame after the resize: draw once more.
  void Settle() {
    qen::test::PumpPending();
    view.GetWindow()->Draw();
    // Waits until GL has carried out its commands; a capture taken earlier could miss part of the
    // frame.
    glFinish();
  }
  // Event numbers start at 1 and list positions at 0, so EventAt(2) seeks to 1. Errors left from
  // earlier list calls are cleared first, and the list stays positioned on the event.
  SegmentEvent& EventAt(int number) {
    CurrentEvents().ClearErrors();
    CurrentEvents().SeekTo(number - 1);
    return *CurrentEvents().Current<SegmentEvent>();
  }
  CGraphicsView view{&GetMainWindow().InfoWindow, false};
};

TEST_F(GraphicsViewTest, AnEmptyProgramDrawsOnlyTheUnitTriad) {
  ASSERT_TRUE(view.OpenViewer());
  EXPECT_TRUE(DrawLog().empty());
  const double* box = view.GetBox();
  // The box holds minimum and maximum in turn for x, y and z, so even places are -0.5 and odd ones
  // 0.5. The triad is 0.15 of that extent of 1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], i % 2 ? 0.5 : -0.5) << "box value " << i;
  EXPECT_EQ(view.GetTriadSize(), 0.15);
  const std::string labels = Labels();
  EXPECT_NE(labels.find('X'), std::string::npos);
  EXPECT_NE(labels.find('Y'), std::string::npos);
  EXPECT_NE(labels.find('Z'), std::string::npos);
}

TEST_F(GraphicsViewTest, EventsAreNumberedAndColouredByTypeAndGroup) {
  struct Case {
    int type;
    int colour;
  };
  // The order matters, because a contour takes its colour from the group it stands in. Type 29 has
  // the plain colour after type 6 but is green after type 8, and type 31 is plain again after type
  // 14; type 28 makes the following 16 green.
  const Case cases[] = {
      {1, 0x0000FFFF},  {2, 0x0000FFFF},  {27, 0x00FF479F}, {6, 0x0000FF00},  {29, 0x00FF9F00},
      {8, 0x0000FF00},  {29, 0x0000FF00}, {32, 0x0000FF00}, {14, 0x00FF9F00}, {31, 0x00FF9F00},
      {33, 0x000000FF}, {24, 0x003F7FFF}, {30, 0x003F7FFF}, {35, 0x00FFDFA0}, {99, 0x00FF9F00},
      {28, 0x0000FF00}, {16, 0x0000FF00},
  };
  double x = 0;
  for (const Case& c : cases) {
    AddSegment(c.type, CGeoPoint(x, 0, 0), CGeoPoint(x + 1, 1, 0));
    x += 2;
  }
  ASSERT_TRUE(view.OpenViewer());
  ASSERT_EQ(DrawLog().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const DrawCall& call = DrawLog()[i];
    EXPECT_EQ(call.number, static_cast<int>(i) + 1);
    EXPECT_EQ(call.style.Colour, cases[i].colour) << "event " << i + 1 << " of type " << cases[i].type;
    EXPECT_EQ(call.style.LineWidth, 1.0f);
    EXPECT_EQ(call.style.MoveColour, 0x00006FFF);
    EXPECT_EQ(call.style.MoveLineWidth, 0.0f);
  }
  const double* box = view.GetBox();
  // With 17 segments x ends at 34 and the last segment at 33, so the triad is 4.95 and the box
  // begins at -1.485, left of the first segment's 0.
  EXPECT_NEAR(view.GetTriadSize(), 0.15 * (x - 1), 1e-12) << "the triad is 0.15 of the largest extent";
  EXPECT_NEAR(box[0], -0.3 * view.GetTriadSize(), 1e-12) << "the box holds the label points";
  EXPECT_EQ(box[1], x - 1);
}

TEST_F(GraphicsViewTest, TheSelectedEventIsMagentaAndNamedAtTheTopLeft) {
  for (int i = 0; i < 3; ++i) AddSegment(1, CGeoPoint(i, 0, 0), CGeoPoint(i, 1, 0));
  EventAt(2).SetFixture(3);
  ASSERT_TRUE(view.OpenViewer());
  view.SelectedEvent = 2;
  // Opening the viewer has already logged every event once in its plain colour, and CallOf would
  // find those calls.
  DrawLog().clear();
  ASSERT_TRUE(view.BuildDisplayLists());
  view.DrawAxisLabels();
  EXPECT_EQ(CallOf(2)->style.Colour, kMagenta);
  EXPECT_EQ(CallOf(2)->style.LineWidth, 2.0f);
  EXPECT_EQ(CallOf(2)->style.MoveColour, kMagenta);
  EXPECT_EQ(CallOf(1)->style.Colour, 0x0000FFFF);
  const std::string selected = std::string(" ") + GetLanguageText(585) + " 2";
  const std::string fixture = std::string(" ") + GetLanguageText(993) + " 3";
  EXPECT_NE(Labels().find(selected), std::string::npos);
  EXPECT_EQ(Labels().find(fixture), std::string::npos) << "fixtures are named only when the program uses them";

  CurrentProgramDoc().USE_FIXTURE = 1;
  // The labels are made anew by this call alone, so the change shows without building the display
  // lists again.
  view.DrawAxisLabels();
  EXPECT_NE(Labels().find(fixture), std::string::npos);

  view.SelectedEvent = 0;
  view.DrawAxisLabels();
  EXPECT_EQ(Labels().find(selected), std::string::npos);
}

TEST_F(GraphicsViewTest, AStaleErrorFlagOfTheListDoesNotFailTheBuild) {
  for (int i = 0; i < 3; ++i) AddSegment(1, CGeoPoint(i, 0, 0), CGeoPoint(i, 1, 0));
  ASSERT_TRUE(view.OpenViewer());
  // Seeking past the three events sets an error flag that stays on the list; the build must not
  // take it for a failure of its own.
  CurrentEvents().SeekTo(99);
  ASSERT_NE(CurrentEvents().ErrorFlags(), 0);
  DrawLog().clear();
  EXPECT_TRUE(view.BuildDisplayLists());
  EXPECT_EQ(DrawLog().size(), 3u);
}

TEST_F(GraphicsViewTest, UnsolvedEventsAreDashedAndOnlyThey) {
  AddSegment(1, CGeoPoint(0, 0, 0), CGeoPoint(100, 0, 0));
  AddSegment(1, CGeoPoint(0, 30, 0), CGeoPoint(100, 30, 0));
  AddSegment(1, CGeoPoint(0, 60, 0), CGeoPoint(100, 60, 0));
  EventAt(2).solved = false;
  ASSERT_TRUE(view.OpenViewer());
  Settle();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
  shot.SavePng(qen::test::PicturePath("graphics_dashed.png"));
  const int width = shot.Width();
  // Columns covered by each of the three lines, from the top of the window down.
  std::vector<std::vector<bool>> covered;
  bool inLine = false;
  for (int y = 0; y < shot.Height(); ++y) {
    // A pixel row belongs to a line when more than 10 of its pixels are near yellow, which keeps
    // stray pixels from counting as a line.
    const bool lineRow = shot.Count(RECT{0, y, width, y + 1}, RGB(255, 255, 0), 100) > 10;
    // Adjacent rows are one line: a line two pixels thick adds one entry, and a column counts as
    // covered if either row has it.
    if (lineRow && !inLine) covered.emplace_back(static_cast<size_t>(width), false);
    if (lineRow)
      for (int x = 0; x < width; ++x)
        if (qen::test::Near(shot.Pixel(x, y), RGB(255, 255, 0), 100)) covered.back()[x] = true;
    inLine = lineRow;
  }
  int counts[3] = {0, 0, 0};
  const int rowsFound = static_cast<int>(covered.size());
  for (int line = 0; line < 3 && line < rowsFound; ++line)
    counts[line] = static_cast<int>(std::count(covered[line].begin(), covered[line].end(), true));
  ASSERT_EQ(rowsFound, 3);
  // The middle entry is event 2 whichever way up the window shows y, since its line lies between
  // the other two. Its dashes must cover less than half the columns of a solid line.
  EXPECT_LT(counts[1] * 2, counts[0]) << "the unsolved line is dashed";
  EXPECT_LT(counts[1] * 2, counts[2]) << "the line before it is solid";
}

TEST_F(GraphicsViewTest, TheSelectedEventStaysOnTopOfTheLinesDrawnAfterIt) {
  AddSegment(1, CGeoPoint(0, 50, 0), CGeoPoint(100, 50, 0));
  // Nine vertical lines at x = 10 to 90 cross the first event's line at y = 50, and they come
  // after it in the program.
  for (int i = 1; i < 10; ++i) AddSegment(2, CGeoPoint(10 * i, 0, 0), CGeoPoint(10 * i, 100, 0));
  ASSERT_TRUE(view.OpenViewer());
  view.SelectedEvent = 1;
  ASSERT_TRUE(view.BuildDisplayLists());
  Settle();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
  shot.SavePng(qen::test::PicturePath("graphics_selected_on_top.png"));
  // The magenta row with the most pixels is the selected line; the yellow lines cross it.
  int bestRow = -1, bestCount = 0;
  for (int y = 0; y < shot.Height(); ++y) {
    const int count = shot.Count(RECT{0, y, shot.Width(), y + 1}, RGB(255, 0, 255), 60);
    if (count > bestCount) bestRow = y, bestCount = count;
  }
  ASSERT_GE(bestRow, 0) << "the selected line is drawn";
  int first = -1, last = -1;
  for (int x = 0; x < shot.Width(); ++x) {
    if (!qen::test::Near(shot.Pixel(x, bestRow), RGB(255, 0, 255), 60)) continue;
    if (first < 0) first = x;
    last = x;
  }
  // The pixel count must equal the span from first to last: a line from column 100 to 499 has 400
  // pixels, and a crossing line one pixel wide would leave 399.
  EXPECT_EQ(bestCount, last - first + 1) << "no crossing line cuts the selected one";
  // Without this the check above would also pass if the crossing lines were missing.
  EXPECT_GT(shot.Count(RECT{0, 0, shot.Width(), shot.Height()}, RGB(255, 255, 0), 60), 200) << "the crossing lines";
}

TEST_F(GraphicsViewTest, EventsThatWereNotDrawnAreListedInThePopup) {
  for (int i = 0; i < 5; ++i) AddSegment(1, CGeoPoint(i, 0, 0), CGeoPoint(i, 1, 0));
  // Two different nonzero results, so that the list in the popup does not hang on one particular
  // value.
  EventAt(2).result = 1;
  EventAt(4).result = 7;
  // The popup waits for a key; this one is already there.
  PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);
  ASSERT_TRUE(view.OpenViewer());
  EXPECT_EQ(Narrow(GetMainWindow().GetMessageText()), std::string(GetLanguageText(9189)) + " 2, 4,");
  EXPECT_EQ(DrawLog().size(), 5u) << "the rest is drawn";
  // Empties the message queue, so that nothing left over from the popup reaches the next test.
  MessagePump.DrainMessages();
}

struct ChainCase {
  const char* name;
  CGeoPoint last;  // where the chain's last element ends
  bool closed;
};

TEST_F(GraphicsViewTest, AClosedOvuChainIsRoundedAtItsClosingCorner) {
  const ChainCase cases[] = {{"closed", CGeoPoint(0, 0, 0), true}, {"open", CGeoPoint(0, 5, 0), false}};
  for (const ChainCase& c : cases) {
    ClearProgram();
    // Three sides of a square of 10; the fourth ends either at the first one's start, which closes
    // the chain, or halfway down at (0, 5).
    AddSegment(15, CGeoPoint(0, 0, 0), CGeoPoint(10, 0, 0));
    AddSegment(16, CGeoPoint(10, 0, 0), CGeoPoint(10, 10, 0));
    AddSegment(15, CGeoPoint(10, 10, 0), CGeoPoint(0, 10, 0));
    AddSegment(15, CGeoPoint(0, 10, 0), c.last);
    // The radius belongs to the last event, so it can only round the corner between the chain's
    // end and its beginning.
    EventAt(4).corner = 2.0;
    ASSERT_TRUE(view.OpenViewer()) << c.name;
    ASSERT_EQ(DrawLog().size(), 4u) << c.name;
    const DrawCall& first = *CallOf(1);
    const DrawCall& last = *CallOf(4);
    if (c.closed) {
      // In a right angle a fillet of radius 2 touches each side 2 from the corner, so the first
      // element starts at x = 2 instead of 0.
      EXPECT_NEAR(first.start.x, 2.0, 1e-9) << "the fillet trims the first element's start";
      EXPECT_TRUE(last.hasNeighbour) << "the last element is rounded towards the first";
      EXPECT_NEAR(last.neighbourStart.x, 0.0, 1e-9) << "towards the first element as it was";
    } else {
      EXPECT_EQ(first.start.x, 0.0) << c.name;
      EXPECT_FALSE(last.hasNeighbour) << c.name;
    }
    for (int n = 1; n <= 3; ++n) {
      EXPECT_TRUE(CallOf(n)->hasNeighbour) << c.name << " event " << n;
      // The neighbour is the next element, which starts where this one ends: for event 1 both are
      // at x = 10.
      EXPECT_EQ(CallOf(n)->neighbourStart.x, CallOf(n)->end.x) << c.name << " event " << n;
    }
    EXPECT_EQ(CallOf(1)->style.Colour, 0x00FF9F00) << "outside a pocket a chain has the plain colour";
    view.CloseViewer();
  }
}

TEST_F(GraphicsViewTest, FittingScalesTheExtentThatFillsTheWindow) {
  AddSegment(1, CGeoPoint(-10, -5, 0), CGeoPoint(10, 5, 2));
  ASSERT_TRUE(view.OpenViewer());
  COpenGLWindow& window = *view.GetWindow();
  const double r = static_cast<double>(window.GetHeight()) / window.GetWidth();
  struct Case {
    int viewType;
    bool lathe;
    double ymin, ymax;
    double scale;
  };
  // Extents with the 15 % margin: x 23, y 11.5 (or 115), z 2.3.
  const Case cases[] = {
      {0, false, -5, 5, 23 * r},     // wider than the window: the width decides
      {0, false, -50, 50, 115},      // taller: the height decides
      {0, true, -5, 5, 23},          // lathe: x runs up the window
      {1, false, -5, 5, 11.5 * r},   // side: y across, z up
      {2, false, -5, 5, 23 * r},     // front: x across, z up
      // isometric: the projected corners, z grown to the Z label's -0.03
      {3, false, -5, 5, 1.15 * (19 + 15.06) * 0.40825},
  };
  for (const Case& c : cases) {
    // Fitting works on the view's own triad size and box, so each case sets them again and does
    // not start from the fit before it.
    view.TriadSize = 0.1;
    const double box[6] = {-10, 10, c.ymin, c.ymax, 0, 2};
    std::copy(box, box + 6, view.Box);
    view.ViewType = c.viewType;
    view.LatheView = c.lathe ? 1 : 0;
    view.FitView();
    // The scale is the world height the window shows, so a width of 23 needs 23 * r. For the
    // isometric view the height on screen is (x + y + 2z) / √6: the corners reach 10 + 5 + 4 = 19
    // and -10 - 5 - 0.06 = -15.06, and 0.40825 is 1 / √6.
    EXPECT_NEAR(window.GetScale(), c.scale, 1e-3) << "view type " << c.viewType << (c.lathe ? " lathe" : "");
    double x, y, z;
    window.GetOffset(x, y, z);
    EXPECT_DOUBLE_EQ(z, -(view.Box[4] + view.Box[5]) / 2) << "the offset is the negated box centre";
    EXPECT_DOUBLE_EQ(y, -(view.Box[2] + view.Box[3]) / 2);
  }
}

TEST_F(GraphicsViewTest, ALatheAlwaysShowsTheTurnedTopViewWithXAndZ) {
  MachineMode = 3;
  AddSegment(1, CGeoPoint(0, 0, 0), CGeoPoint(10, 5, 0));
  CGraphicsView lathe(&GetMainWindow().InfoWindow, true);
  // Asks for the front view, which a lathe view has to disregard when it opens.
  lathe.ViewType = 2;
  ASSERT_TRUE(lathe.OpenViewer());
  EXPECT_EQ(lathe.GetWindow()->GetElevation(), 0.0f);
  EXPECT_EQ(lathe.GetWindow()->GetAzimuth(), -90.0f);
  const TString& queued = lathe.GetWindow()->GetLabels();
  const std::string labels(queued.GetText(), static_cast<size_t>(queued.GetLength()));
  EXPECT_NE(labels.find('Z'), std::string::npos);
  EXPECT_EQ(labels.find('Y'), std::string::npos);
  // TearDown closes only the fixture's view, so this one is closed here.
  lathe.CloseViewer();
}

TEST_F(GraphicsViewTest, RowsAreKeptInViewThirteenAtATime) {
  struct Step {
    int row;
    int first, last;
  };
  // The window of 13 rows moves just far enough. Row 14 lies below 1 to 13 and becomes the last
  // row, giving 2 to 14; row 20 is already within 18 to 30 and changes nothing; row 3 lies above
  // and becomes the first, giving 3 to 15.
  const Step steps[] = {{5, 1, 13}, {14, 2, 14}, {30, 18, 30}, {20, 18, 30}, {3, 3, 15}, {1, 1, 13}};
  for (const Step& step : steps) {
    view.KeepRowVisible(step.row);
    EXPECT_EQ(view.FirstVisibleRow, step.first) << "row " << step.row;
    EXPECT_EQ(view.LastVisibleRow, step.last) << "row " << step.row;
  }
}

TEST_F(GraphicsViewTest, TheViewerCoversTheMainWindowAndClosingPutsItBack) {
  CMainWindow& main = GetMainWindow();
  // The second key gets a label different from its neighbours, so the comparison after closing can
  // tell that this set was restored.
  main.Softkeys.SetLabels({61, 11, 61, 61, 61, 61, 61, 61});
  const std::string before = Narrow(main.Softkeys.GetLabelText(1));
  AddSegment(1, CGeoPoint(0, 0, 0), CGeoPoint(1, 1, 0));
  ASSERT_TRUE(view.OpenViewer());
  EXPECT_EQ(Narrow(main.Softkeys.GetLabelText(0)), GetLanguageText(536));
  EXPECT_FALSE(main.Sheet1.IsVisible());
  EXPECT_FALSE(main.InputLine.IsVisible());
  EXPECT_TRUE(IsWindowVisible(view.GetWindow()->GetHwnd()));
  view.CloseViewer();
  EXPECT_EQ(view.GetWindow(), nullptr);
  EXPECT_EQ(Narrow(main.Softkeys.GetLabelText(1)), before);
  EXPECT_TRUE(main.Sheet1.IsVisible());
  EXPECT_TRUE(main.InputLine.IsVisible());
  view.CloseViewer();  // nothing open: nothing happens
}

TEST_F(GraphicsViewTest, APartSeenFromTheTopTheFrontAndIsometricShowsItsTriadAndLabels) {
  // A pocket outline one deep with a drill row beside it.
  const CGeoPoint corners[5] = {{20, 10, -5}, {60, 10, -5}, {60, 40, -5}, {20, 40, -5}, {20, 10, -5}};
  for (int i = 0; i < 4; ++i) AddSegment(8, corners[i], corners[i + 1]);
  // Each drill segment runs straight down from z = 0 to -12, so from the top it shrinks to a
  // point; that is why the drill row below needs only a few pixels.
  for (int i = 0; i < 4; ++i) AddSegment(2, CGeoPoint(25 + 10 * i, 50, 0), CGeoPoint(25 + 10 * i, 50, -12));
  ASSERT_TRUE(view.OpenViewer());
  struct Case {
    int viewType;
    const char* file;
  };
  const Case cases[] = {{0, "graphics_top.png"}, {2, "graphics_front.png"}, {3, "graphics_isometric.png"}};
  for (const Case& c : cases) {
    view.ViewType = c.viewType;
    // The view direction is set before fitting, because the extents that must fit the window
    // depend on it; Settle then draws the result.
    view.SetViewType();
    view.FitView();
    Settle();
    const qen::test::Screenshot shot = qen::test::CaptureWindow(view.GetWindow()->GetHwnd());
    shot.SavePng(qen::test::PicturePath(c.file));
    const RECT all{0, 0, shot.Width(), shot.Height()};
    EXPECT_GT(shot.Count(all, RGB(255, 255, 255), 60), 40) << c.file << ": the triad and its labels";
    EXPECT_GT(shot.Count(all, RGB(0, 255, 0), 60), 40) << c.file << ": the pocket";
    EXPECT_GT(shot.Count(all, RGB(255, 255, 0), 60), 5) << c.file << ": the drill row";
  }
}

}  // namespace
