/*
 * Checks the window that draws a run's tool path by replaying its run file. A test writes records
 * through TestRun, sets how far the run has executed, shows the window and then reads either the
 * view's bounds or the pixels of a captured frame, counted by colour. Machine mode, status,
 * drawing view and main window are shared by the whole process, so the fixture resets what the
 * tests depend on. Showing the window also starts a redraw thread, which has to be stopped before
 * the run object it works for goes away.
 */
#include "screens/run/ToolPathWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "drawing/OpenGLWindow.h"
#include "events/ProgramDoc.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "run/DrillingCycleRecords.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "run/RunLocks.h"
#include "settings/CConfig.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"
#include "widgets/MainWindow.h"
#include "widgets/graphics/GraphicsView.h"

#include <GL/gl.h>

namespace {

using qen::test::CaptureWindow;
using qen::test::PumpPending;
using qen::test::PumpUntil;
using qen::test::Screenshot;

// The colours the records draw in, as the screen shows them.
constexpr COLORREF FeedColour = 0x00FFA000;
// A COLORREF holds blue, green and red from the high byte down, so this is full blue with full
// red: magenta.
constexpr COLORREF ToolColour = 0x00FF00FF;

// A run screen object of the tests: a run file of its own, and the executing position a test sets.
class TestRun : public CToolPathRun {
 public:
  // mkstemp replaces the six X's in place, so name holds the real path afterwards. If it fails,
  // file stays null and fileName empty, which the destructor tests for.
  explicit TestRun(int programSlot = 0) : CToolPathRun(programSlot) {
    char name[] = "/tmp/qen-toolpath-XXXXXX";
    const int descriptor = mkstemp(name);
    if (descriptor >= 0) {
      fileName = name;
      file = fdopen(descriptor, "w+b");
    }
  }
  // The thread is stopped before the file is closed, and in this destructor rather than the
  // base's, while the overrides and members of this class still exist.
  ~TestRun() override {
    StopPathRedraw();
    if (file) std::fclose(file);
    if (!fileName.empty()) std::remove(fileName.c_str());
  }

  // Null stands for a run that has no drawing file, even though its records are on disk.
  std::FILE* GetDrawFile() const override { return drawing ? file : nullptr; }
  long GetExecutingPosition() const override { return executing; }
  std::string GetRunFileName() const override { return fileName; }

  // Writes the records; ends[i] is the file position after record i.
  void Write(const std::vector<const CRunDataRecord*>& records) {
    for (const CRunDataRecord* record : records) {
      TString stream;
      record->Serialize(stream);
      // Written by length, so a zero byte inside a serialized record does not cut it short.
      std::fwrite(stream.GetText(), 1, static_cast<size_t>(stream.GetLength()), file);
      ends.push_back(std::ftell(file));
    }
    // C requires a flush or a reposition between writing and reading one stream; the flush also
    // lets a reader that opens the file by name find the records.
    std::fflush(file);
  }
  void ExecuteUpTo(long position) {
    // The redraw thread may be running, so the position changes under the run file's lock.
    // GetExecutingPosition takes no lock itself and leaves that to its caller.
    CLockHold hold(RunFileLock);
    executing = position;
  }

  std::FILE* file = nullptr;
  std::string fileName;
  std::vector<long> ends;
  bool drawing = true;
  // A byte offset into the run file, comparable with ends; 0 means that no record has been
  // executed.
  long executing = 0;
};

class ToolPathTest : public qen::test::GuiTest {
 protected:
  // This hides the base class's function of the same name, which therefore has to be called
  // explicitly, and first.
  static void SetUpTestSuite() {
    qen::test::GuiTest::SetUpTestSuite();
    GetConfig();
    GetMainWindow().LayoutRun();
  }
  void SetUp() override {
    MachineMode = 1;
    SysStat& status = GetSysStat();
    status.ClearRunActive();
    status.ClearPositionChange();
    status.ClearRunRecords();
    status.SelectProgram(0);
    CurrentProgramDoc().USE_FIXTURE = 0;
    CPartDrawingView& view = GetPartDrawingView();
    // With this flag false, showing the window sets the default envelope and fitting replays the
    // run file; with it true, the bounds already in the view are kept.
    view.SetDrawnSinceReset(false);
    view.SetViewType(CPartDrawingView::kIsometricView);
    view.TriadSize = 0;
  }
  void TearDown() override {
    // The thread stops before its window is deleted. Pumping afterwards handles messages still
    // queued, so they do not reach the next test.
    run.StopPathRedraw();
    ClosePathWindow(1);
    GetSysStat().ClearRunActive();
    MachineMode = 1;
    PumpPending();
  }
  static COpenGLWindow& Window() {
    COpenGLWindow* window = GetPathWindow();
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // The software renderer takes a new window size at the frame after: paint once more, then look.
  static Screenshot Look() {
    PumpPending();
    Window().Draw();
    // Waits until the drawing commands have been carried out, so that the capture does not take an
    // unfinished frame.
    glFinish();
    return CaptureWindow(Window().GetHwnd());
  }
  static int CountOf(const Screenshot& shot, COLORREF colour) {
    return shot.Count({0, 0, shot.Width(), shot.Height()}, colour, 8);
  }
  // Corners are given as X, Y, Z with the maximum first, the order in which GetBounds fills them.
  static void ExpectBounds(const double (&max)[3], const double (&min)[3], const std::string& name) {
    CGeoPosition maxCorner, minCorner;
    GetPartDrawingView().GetBounds(maxCorner, minCorner);
    EXPECT_NEAR(maxCorner.x, max[0], 1e-9) << name;
    EXPECT_NEAR(maxCorner.y, max[1], 1e-9) << name;
    EXPECT_NEAR(maxCorner.z, max[2], 1e-9) << name;
    EXPECT_NEAR(minCorner.x, min[0], 1e-9) << name;
    EXPECT_NEAR(minCorner.y, min[1], 1e-9) << name;
    EXPECT_NEAR(minCorner.z, min[2], 1e-9) << name;
  }

  // The framework builds a new fixture for each test, so every test starts with an empty run file,
  // for slot 0.
  TestRun run;
};

TEST_F(ToolPathTest, ShowingCreatesTheWindowOverTheInformationAreaWithTheDefaultEnvelope) {
  ShowPathWindow(run);
  CMainWindow& main = GetMainWindow();
  COpenGLWindow& window = Window();
  EXPECT_EQ(window.GetX(), 2);
  EXPECT_EQ(window.GetY(), 2);
  EXPECT_EQ(window.GetWidth(), main.InfoWindow.GetWidth() - 5);
  EXPECT_EQ(window.GetHeight(), main.InfoWindow.GetHeight() - 3);
  // The Win32 bits for a popup window that clips its siblings and its children: 0x80000000 +
  // 0x04000000 + 0x02000000.
  EXPECT_EQ(window.GetStyle() & 0x86000000u, 0x86000000u);
  EXPECT_TRUE(IsWindowVisible(window.GetHwnd()));
  EXPECT_TRUE(GetSysStat().IsPathShown());
  EXPECT_TRUE(run.IsPathThreadRunning());
  EXPECT_FALSE(IsWindowVisible(main.BigDro.GetHwnd()));
  ExpectBounds({101.6, 76.2, 76.2}, {-101.6, -76.2, -76.2}, "mill envelope");
  // The triad is 0.15 of the longest span: X runs from -101.6 to 101.6, which is 203.2, giving
  // 30.48.
  EXPECT_NEAR(GetPartDrawingView().TriadSize, 0.15 * 203.2, 1e-9);
  EXPECT_EQ(GetPartDrawingView().GetWindow(), &window);
}

TEST_F(ToolPathTest, LatheAndTwoAxisMillsLookFromTheTop) {
  struct Case {
    const char* name;
    int machineMode;
    int viewType;
    double max[3];
    double min[3];
  };
  const Case cases[] = {
      {"three-axis mill", 1, CPartDrawingView::kIsometricView, {101.6, 76.2, 76.2}, {-101.6, -76.2, -76.2}},
      {"two-axis mill", 2, CPartDrawingView::kTopView, {101.6, 76.2, 76.2}, {-101.6, -76.2, -76.2}},
      {"lathe", 3, CPartDrawingView::kTopView, {76.2, 0, 0}, {0, -101.6, 0}},
  };
  for (const Case& c : cases) {
    MachineMode = c.machineMode;
    // Set back to isometric each time, so that a top view can only come from ShowPathWindow.
    GetPartDrawingView().SetViewType(CPartDrawingView::kIsometricView);
    TestRun fresh;
    ShowPathWindow(fresh);
    EXPECT_EQ(GetPartDrawingView().GetViewType(), c.viewType) << c.name;
    ExpectBounds(c.max, c.min, c.name);
    // Needed before fresh goes out of scope; deleting the window as well makes the next case
    // create its own.
    fresh.StopPathRedraw();
    ClosePathWindow(1);
  }
}

// The window replays the run file up to the executing record: more of the path as the run goes on.
TEST_F(ToolPathTest, ReplayFollowsTheExecutingRecord) {
  // Mode 2 looks from the top, so the square in the XY plane is seen undistorted.
  MachineMode = 2;
  const CRDG01 a(50, 0, 0), b(50, 50, 0), c(0, 50, 0), d(0, 0, 0);
  run.Write({&a, &b, &c, &d});
  ShowPathWindow(run);
  struct Case {
    const char* name;
    long position;
  };
  const Case cases[] = {{"before the first record", 0}, {"one side", run.ends[0]}, {"three sides", run.ends[2]},
                        {"the whole square", run.ends[3]}};
  // Position 0 must give no feed pixels, and that 0 becomes the count to beat. Each later case
  // executes at least one more side and so must show more.
  int previous = -1;
  for (const Case& c : cases) {
    run.ExecuteUpTo(c.position);
    const int feed = CountOf(Look(), FeedColour);
    if (c.position == 0) {
      EXPECT_EQ(feed, 0) << c.name;
    } else {
      EXPECT_GT(feed, previous) << c.name;
    }
    previous = feed;
  }
  // The stream is shared with the writer: if the replay left it elsewhere, the next record would
  // be written over earlier ones.
  EXPECT_EQ(std::ftell(run.file), run.ends[3]) << "the replay leaves the file where it was";
}

TEST_F(ToolPathTest, NoDrawingFileDrawsNoPath) {
  const CRDG01 a(50, 0, 0);
  run.Write({&a});
  // The record counts as executed, so only the missing drawing file can explain an empty picture.
  run.ExecuteUpTo(run.ends[0]);
  run.drawing = false;
  ShowPathWindow(run);
  EXPECT_EQ(CountOf(Look(), FeedColour), 0);
}

// The tool is drawn at least 1 mm in radius: a 0.2 mm tool looks like a 1 mm one, a 3 mm tool wider.
TEST_F(ToolPathTest, ToolIsAtLeastOneMillimetreInRadius) {
  MachineMode = 2;
  SysStat& status = GetSysStat();
  CToolRecord& tool = status.GetToolTable().GetRecord(status.GetTool());
  // The tool table outlives the test, so the diameter is put back once the three widths are
  // measured.
  const double savedDiameter = tool.GetDiameter();
  ShowPathWindow(run);
  // Close enough that a millimetre shows as several pixels, with the origin mid-window.
  CPartDrawingView& view = GetPartDrawingView();
  view.SetBounds(CGeoPosition(10, 10, 10, 0), CGeoPosition(-10, -10, -10, 0));
  view.TriadSize = 1;
  // New bounds reach the window's scale and offset only through ResetView.
  view.ResetView();
  // Around the middle, away from the magenta texts at the window's bottom corners.
  auto toolWidth = [&](double diameter) {
    tool.SetDiameter(diameter);
    const Screenshot shot = Look();
    const int cx = shot.Width() / 2, cy = shot.Height() / 2;
    const RECT bounds = shot.Bounds({cx - 80, cy - 80, cx + 80, cy + 80}, ToolColour, 8);
    return bounds.right - bounds.left;
  };
  // Diameters 0.4, 2 and 6 are radii 0.2, 1 and 3. The first is raised to 1 and must match the
  // second exactly; the third should be about three times as wide, and asking for more than twice
  // leaves room for whole pixels.
  const int small = toolWidth(0.4);
  const int one = toolWidth(2.0);
  const int three = toolWidth(6.0);
  tool.SetDiameter(savedDiameter);
  EXPECT_GT(one, 0);
  EXPECT_EQ(small, one);
  EXPECT_GT(three, 2 * one);
}

// Fitting zooms to the path run so far; a path of no width across leaves the view as it was.
TEST_F(ToolPathTest, FitZoomsToThePathRunSoFar) {
  struct Case {
    const char* name;
    std::vector<const CRunDataRecord*> records;
    bool executeAll;
    double max[3];
    double min[3];
  };
  // The path starts at the origin, so the origin is always inside the fitted bounds. The rapid to
  // (-12, 4, 8) followed by the diagonal to (40, 10, -5) spans X -12 to 40, Y 0 to 10 and Z -5 to
  // 8.
  const CRDG01 diagonal(40, 10, -5), along(0, 30, 0), down(0, 0, -20);
  const CRDG00 rapid(-12, 4, 8);
  const double envelopeMax[3] = {101.6, 76.2, 76.2}, envelopeMin[3] = {-101.6, -76.2, -76.2};
  const Case cases[] = {
      {"a feed move", {&diagonal}, true, {40, 10, 0}, {0, 0, -5}},
      {"along Y only", {&along}, true, {0, 30, 0}, {0, 0, 0}},
      {"a rapid and a feed", {&rapid, &diagonal}, true, {40, 10, 8}, {-12, 0, -5}},
      {"straight down: no span", {&down}, true, {101.6, 76.2, 76.2}, {-101.6, -76.2, -76.2}},
      {"nothing executed yet", {&diagonal}, false, {101.6, 76.2, 76.2}, {-101.6, -76.2, -76.2}},
  };
  for (const Case& c : cases) {
    TestRun fresh;
    fresh.Write(c.records);
    fresh.ExecuteUpTo(c.executeAll ? fresh.ends.back() : 0);
    ShowPathWindow(fresh);
    // Proves that each case starts from the envelope, so that finding it again after the fit means
    // the fit changed nothing.
    ExpectBounds(envelopeMax, envelopeMin, std::string(c.name) + " before the fit");
    FitPathView(fresh);
    ExpectBounds(c.max, c.min, c.name);
    fresh.StopPathRedraw();
    ClosePathWindow(1);
  }
}

// Once the part drawing has drawn the program, fitting uses its extents and replays nothing.
TEST_F(ToolPathTest, FitUsesThePartDrawingsExtentsWhenItHasThem) {
  CPartDrawingView& view = GetPartDrawingView();
  view.SetBounds(CGeoPosition(5, 6, 7, 0), CGeoPosition(-5, -6, -7, 0));
  view.SetDrawnSinceReset(true);
  // Far outside the preset bounds: a replay would push the maximum to 300 and be noticed.
  const CRDG01 far(300, 300, 0);
  run.Write({&far});
  run.ExecuteUpTo(run.ends[0]);
  ShowPathWindow(run);
  ExpectBounds({5, 6, 7}, {-5, -6, -7}, "kept on show");
  FitPathView(run);
  ExpectBounds({5, 6, 7}, {-5, -6, -7}, "after the fit");
  // The longest span is Z, from -7 to 7, hence 14.
  EXPECT_NEAR(view.TriadSize, 0.15 * 14, 1e-9);
}

// The executed move would widen the bounds to X 40 if the fit went ahead without a window.
TEST_F(ToolPathTest, FitWithoutWindowDoesNothing) {
  CPartDrawingView& view = GetPartDrawingView();
  view.SetBounds(CGeoPosition(1, 1, 1, 0), CGeoPosition(0, 0, 0, 0));
  const CRDG01 move(40, 10, -5);
  run.Write({&move});
  run.ExecuteUpTo(run.ends[0]);
  FitPathView(run);
  ExpectBounds({1, 1, 1}, {0, 0, 0}, "no window");
}

// The view centres the bounds with the origin and scales the taller of the two spans into the window.
TEST_F(ToolPathTest, ViewScaleFitsTheBoundsPerView) {
  COpenGLWindow window;
  window.SetPos(0, 0);
  window.SetSize(400, 200);
  window.Show();
  PumpPending();
  CPartDrawingView& view = GetPartDrawingView();
  view.SetWindow(&window);
  view.SetBounds(CGeoPosition(100, 40, 10, 0), CGeoPosition(10, 0, -30, 0));
  // Height over width. A span across the window is multiplied by it to compare with a span up the
  // window: X 100 across needs as much height as 50 up.
  const double r = 200.0 / 400.0;
  // The box holds the origin: X 0 to 100, Y 0 to 40, Z -30 to 10.
  double isoAcross = 0, isoUp = 0;
  {
    double uMin = 1e9, uMax = -1e9, vMin = 1e9, vMax = -1e9;
    // The bits of corner pick the end of each axis: bit 0 for X, bit 1 for Y, bit 2 for Z. All
    // eight corners are projected because any of them may be outermost.
    for (int corner = 0; corner < 8; ++corner) {
      double u = 0, v = 0;
      ProjectIsometric(corner & 1 ? 100 : 0, corner & 2 ? 40 : 0, corner & 4 ? 10 : -30, u, v);
      uMin = std::min(uMin, u), uMax = std::max(uMax, u), vMin = std::min(vMin, v), vMax = std::max(vMax, v);
    }
    isoAcross = 1.05 * (uMax - uMin);
    isoUp = 1.05 * (vMax - vMin);
  }
  struct Case {
    const char* name;
    int machineMode;
    int viewType;
    double scale;
  };
  // Flat views add a margin of 15 percent, the isometric one 5. From the top, X needs 1.15 * 100 *
  // 0.5 = 57.5 and Y 1.15 * 40 = 46, so X decides. From the side both spans are 40, and the
  // upright one decides. On the lathe X stands upright, so its 100 counts in full.
  const Case cases[] = {
      {"top", 1, 2, 1.15 * 100 * r},
      {"side", 1, 1, 1.15 * 40},
      {"front", 1, 4, 1.15 * 100 * r},
      {"isometric", 1, 6, isoUp / isoAcross > r ? isoUp : isoAcross * r},
      {"lathe top, turned", 3, 2, 1.15 * 100},
  };
  for (const Case& c : cases) {
    MachineMode = c.machineMode;
    view.SetViewType(c.viewType);
    // A zoom other than 1 shows that ResetView sets it back.
    window.SetZoom(0.5);
    view.ResetView();
    EXPECT_NEAR(window.GetScale(), c.scale, 1e-9) << c.name;
    EXPECT_EQ(window.GetZoom(), 1.0) << c.name;
    double x = 0, y = 0, z = 0;
    window.GetOffset(x, y, z);
    // The offset is the negated centre of the box including the origin: (50, 20, -10) becomes
    // (-50, -20, 10). Without the origin X would be centred at 55.
    EXPECT_NEAR(x, -50, 1e-9) << c.name;
    EXPECT_NEAR(y, -20, 1e-9) << c.name;
    EXPECT_NEAR(z, 10, 1e-9) << c.name;
  }
  // The window is local to this test, so the shared view must let go of it before it is destroyed.
  view.SetWindow(nullptr);
}

TEST_F(ToolPathTest, PanAndZoomMoveTheView) {
  ShowPathWindow(run);
  COpenGLWindow& window = Window();
  CPartDrawingView& view = GetPartDrawingView();
  const double step = window.GetPanStep();
  struct Case {
    const char* name;
    void (CPartDrawingView::*pan)();
    double dx, dy;
  };
  const Case cases[] = {{"X minus", &CPartDrawingView::PanXMinus, -step, 0},
                        {"X plus", &CPartDrawingView::PanXPlus, step, 0},
                        {"Y minus", &CPartDrawingView::PanYMinus, 0, -step},
                        {"Y plus", &CPartDrawingView::PanYPlus, 0, step}};
  // Pans add up from case to case, so each is measured as a difference from the position just
  // before it.
  for (const Case& c : cases) {
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    window.GetPan(x0, y0, z0);
    (view.*c.pan)();
    window.GetPan(x1, y1, z1);
    EXPECT_NEAR(x1 - x0, c.dx, 1e-9) << c.name;
    EXPECT_NEAR(y1 - y0, c.dy, 1e-9) << c.name;
  }
  view.Zoom(1);
  EXPECT_NEAR(window.GetZoom(), 0.9, 1e-12);
  // The step back has to undo the first one: multiplying 0.9 by 1.1 would give 0.99 and fail.
  view.Zoom(-1);
  EXPECT_NEAR(window.GetZoom(), 1.0, 1e-12);
}

TEST_F(ToolPathTest, ClosingHidesOrDeletes) {
  ShowPathWindow(run);
  const HWND hwnd = Window().GetHwnd();
  ClosePathWindow(0);
  ASSERT_NE(GetPathWindow(), nullptr);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  // The old handle becoming visible again shows that a hidden window is reused, not replaced.
  ShowPathWindow(run);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ClosePathWindow(1);
  EXPECT_EQ(GetPathWindow(), nullptr);
  EXPECT_EQ(GetPartDrawingView().GetWindow(), nullptr);
}

// The redraw thread takes the notes of moves and executed records, and ends by the run-stopped flag,
// by a missing window or when told to, each time joined.
TEST_F(ToolPathTest, RedrawThreadTakesNotesAndEnds) {
  SysStat& status = GetSysStat();
  ShowPathWindow(run);
  ASSERT_TRUE(run.IsPathThreadRunning());
  status.NotePositionChange();
  status.NoteRunRecord();
  EXPECT_TRUE(PumpUntil([&] { return !status.HasPositionChange() && !status.HasRunRecords(); }));
  // A record noted without a move must be taken too.
  status.NoteRunRecord();
  EXPECT_TRUE(PumpUntil([&] { return !status.HasRunRecords(); }));

  status.SetRunStopped();
  EXPECT_TRUE(PumpUntil([&] { return !run.IsPathThreadRunning(); }));
  EXPECT_FALSE(status.IsPathShown());
  // The stopped state is cleared before the next way of ending is tried.
  status.ClearRunActive();

  ShowPathWindow(run);
  ASSERT_TRUE(run.IsPathThreadRunning());
  ClosePathWindow(1);
  // The note gives the thread something to act on after its window has gone. It may end without
  // taking the note, so the test clears it afterwards.
  status.NotePositionChange();
  EXPECT_TRUE(PumpUntil([&] { return !run.IsPathThreadRunning(); }));
  status.ClearPositionChange();

  ShowPathWindow(run);
  ASSERT_TRUE(run.IsPathThreadRunning());
  // Checked at once, without pumping, because StopPathRedraw must not return before the thread has
  // ended.
  run.StopPathRedraw();
  EXPECT_FALSE(run.IsPathThreadRunning());
  EXPECT_FALSE(status.IsPathShown());
}

// A run object of static duration, made before anything asked for the status object (as the run
// screens are): the program ends while its redraw thread runs, and the thread is joined before the
// status object or the window it reads goes.
void EndWhileTheRedrawThreadRuns() {
  // Static objects are destroyed in reverse order of construction. Whatever is first made after
  // this object goes before it, so joining the thread in this destructor would be too late for
  // those objects.
  static TestRun lasting;
  GetConfig();
  GetMainWindow().LayoutRun();
  ShowPathWindow(lasting);
  // Leaves without running destructors, and with a code the test does not accept, so a thread that
  // never started cannot count as a pass.
  if (!lasting.IsPathThreadRunning()) std::_Exit(3);
  GetSysStat().NotePositionChange();
  std::exit(0);
}

TEST(ToolPathEndTest, TheProgramEndsCleanlyWhileTheRedrawThreadRuns) {
  // In this style the child runs the test program anew instead of going on from a bare fork, so it
  // does not inherit a half-copied threaded process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each round is a program of its own on the test's display.
  qen::test::StartDisplay();
  // Repeated because the outcome depends on where the thread happens to be when the program ends.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EXIT(EndWhileTheRedrawThreadRuns(), ::testing::ExitedWithCode(0), "") << "round " << round;
  }
}

// The paint draws the run of the slot-2 object while slot 2 is current.
TEST_F(ToolPathTest, SlotTwoDrawsItsOwnRun) {
  MachineMode = 2;
  TestRun doOne(2);
  const CRDG01 a(50, 0, 0), b(50, 50, 0);
  doOne.Write({&a, &b});
  doOne.ExecuteUpTo(doOne.ends[1]);
  // Only run is shown, yet the picture changes with the selected slot: the paint looks up the run
  // object by slot, not by the one passed here.
  ShowPathWindow(run);
  EXPECT_EQ(CountOf(Look(), FeedColour), 0) << "slot 0 has no records";
  GetSysStat().SelectProgram(2);
  EXPECT_GT(CountOf(Look(), FeedColour), 0) << "slot 2 has";
  GetSysStat().SelectProgram(0);
}

TEST_F(ToolPathTest, AxisLabelsEndTheirNamesInColumnEleven) {
  struct Case {
    const char* name;
    int machineMode;
    int axis;
    char letter;
  };
  const Case cases[] = {{"mill X", 1, 0, 'X'}, {"mill Y", 1, 1, 'Y'}, {"mill Z", 1, 2, 'Z'},
                        {"lathe X", 3, 0, 'X'}, {"lathe Z", 3, 1, 'Z'}};
  for (const Case& c : cases) {
    MachineMode = c.machineMode;
    const std::string label = FormatAxisLabel(c.axis);
    // Fatal, since the substr below would start before the text if it were shorter than the
    // suffix.
    ASSERT_GE(label.size(), 15u) << c.name;
    EXPECT_EQ(label[0], c.letter) << c.name;
    EXPECT_EQ(label.substr(label.size() - 4), " abs") << c.name;
    // Eleven columns for the name and its padding plus four for " abs" make 15.
    EXPECT_EQ(label.size(), 15u) << c.name << ": a short name ends in column 11: [" << label << "]";
  }
  MachineMode = 1;
  EXPECT_EQ(FormatAxisLabel(3), "");
  EXPECT_EQ(FormatAxisLabel(-1), "");
  CDRO1AxisDisplay* display = GetMainWindow().BigDro.GetAxisDisplay(0);
  ASSERT_NE(display, nullptr);
  display->SetIncMode();
  EXPECT_EQ(FormatAxisLabel(0).substr(11), " inc");
  // The axis display belongs to the shared main window, so its mode is put back for later tests.
  display->SetAbsMode();
}

// What a person sees: a pocket outline, a drilled hole and the tool, with the run status over it.
TEST_F(ToolPathTest, ScreenshotOfARunInProgress) {
  const CRDG00 over(50, 10, 5);
  const CRDG81 hole(50, 10, -10, 1, 5, 0);
  const CRDG01 a(60, 20, -2), b(60, 60, -2), c(20, 60, -2), d(20, 20, -2);
  run.Write({&over, &hole, &a, &b, &c, &d});
  // ends[4] lies after c, the fifth of six records, so the outline stops at (20, 60) with its last
  // side still open.
  run.ExecuteUpTo(run.ends[4]);
  GetMainWindow().RunStrip.GetField(CRunStatusStrip::eValue3).SetTextA("5", OPAQUE);
  ShowPathWindow(run);
  FitPathView(run);
  const Screenshot shot = Look();
  EXPECT_TRUE(shot.SavePng(qen::test::OutputPath("ToolPath_run.png")));
  EXPECT_GT(CountOf(shot, FeedColour), 0);
  EXPECT_GT(CountOf(shot, ToolColour), 0);
  // Low byte first, 0x000000FF is red alone, and 0x0000FFFF below is red with green, which is
  // yellow.
  EXPECT_GT(CountOf(shot, 0x000000FF), 0) << "rapid moves in red";
  EXPECT_GT(CountOf(shot, 0x00FFFFFF), 0) << "white texts and triad";
  EXPECT_GT(CountOf(shot, 0x0000FFFF), 0) << "yellow point markers";
}

}  // namespace
