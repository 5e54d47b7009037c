// The control on a desktop, under a window manager as offline stations run it, at the display size
// the program is built for: every box it shows stands in front of its windows and takes the keys, and
// its window stays where it was when a helper window ends. Without a window manager, no key depends on
// where the pointer lies. Keys are found by their labels and typed through the X server.

#include "screens/dro/DroScreens.h"
#include "screens/run/RunScreen.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/shell/gui/ProgramEvents.h"
#include "tests/support/OtherClient.h"
#include "tests/support/SoftkeyLabels.h"
#include "tests/support/WindowManager.h"
#include "widgets/FlashingMessages.h"
#include "widgets/PanelLook.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace rows = qen::test::controlrows;
using qen::test::Words;
using qen::test::control::Mill;

constexpr int kScreenWidth = QEN_TEST_SCREEN_WIDTH;
constexpr int kScreenHeight = QEN_TEST_SCREEN_HEIGHT;
constexpr COLORREF kWarningBar = 0x0080FF;
// The bare desktop, with no window on it.
constexpr COLORREF kDesktop = 0x000000;
// The most a window manager's frame reaches past a window's content at its sides and bottom.
constexpr int kFrameBorder = 8;
constexpr int kJogMessage = 952;

// The next box the control shows, as a person at the screen meets it: whether its caption bar stands
// whole on the screen, whether it has the keys, and whether the key its soft key names closes it.
// Watched from a thread of its own, since the box holds the control's thread in its key loop.
class BoxAnswerer {
 public:
  // The window given is kept repainting until the box shows, as the read-out is while a run starts.
  BoxAnswerer(std::string label, std::string picture, HWND repainting = nullptr)
      : label_(std::move(label)), picture_(std::move(picture)), repainting_(repainting), gui_(GetCurrentThreadId()) {
    worker_ = std::thread([this] { Watch(); });
  }
  ~BoxAnswerer() {
    stop_ = true;
    worker_.join();
  }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  bool Done() const { return done_; }
  // What was seen, for the test's checks; read once Done.
  std::string caption;
  bool inFront = false;
  bool hasKeys = false;
  bool answered = false;
  std::string labels;
  // Where the box's content stands on the screen.
  POINT corner{0, 0};

 private:
  void Watch() {
    HWND box = nullptr;
    while (!stop_ && !(box = CErrorMessage::GetShownBox())) {
      if (repainting_) InvalidateRect(repainting_, nullptr, FALSE);
      Sleep(1);
    }
    if (!box) return;
    char text[200] = {};
    GetWindowText(box, text, sizeof text);
    caption = text;
    ClientToScreen(box, &corner);
    auto* window = static_cast<CMessageBoxWindow*>(TWin::ObjectFromHwnd(box));
    // The bar across the box's top, inside its outline, as the screen shows it.
    RECT place{};
    GetWindowRect(box, &place);
    const RECT bar{place.left + 4, place.top + 5, place.right - 4, place.top + 20};
    const RECT whole{0, 0, bar.right - bar.left, bar.bottom - bar.top};
    const int area = whole.right * whole.bottom;
    inFront = qen::test::PumpUntil(
        [&] { return qen::test::Screenshot(bar).Count(whole, kWarningBar, 24) * 10 >= area * 6; }, 10000);
    qen::test::Screenshot(RECT{place.left - 20, place.top - 20, place.right + 20, place.bottom + 20})
        .SavePng(qen::test::OutputPath(picture_));
    hasKeys = window && qen::test::PumpUntil([&] { return qen::test::HasFocus(window->Frame.GetHwnd()); }, 5000);
    const int key = window ? qen::test::KeyReading(window->Softkeys, label_) : 0;
    if (window) labels = qen::test::LabelsOf(window->Softkeys);
    if (key != 0) {
      qen::test::TypeKey(static_cast<BYTE>(key));
      answered = qen::test::PumpUntil([box] { return CErrorMessage::GetShownBox() != box; }, 5000);
    }
    // A box the keys did not reach is closed all the same, so that it holds no test.
    if (!answered) PostThreadMessage(gui_, WM_KEYDOWN, static_cast<WPARAM>(KEY_F8), 0);
    done_ = true;
  }

  std::string label_;
  std::string picture_;
  HWND repainting_;
  DWORD gui_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::thread worker_;
};

class FramedControlTest : public qen::test::ControlSessionTest {
 protected:
  static void SetUpTestSuite() {
    setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
    qen::test::StartDisplay(kScreenWidth, kScreenHeight);
  }
  void TearDown() override {
    ControlSessionTest::TearDown();
    manager_.reset();
  }

  static HWND Frame() { return GetMainWindow().Frame.GetHwnd(); }

  // The control at its mode select, its window in front with the keys.
  void StartInFront() {
    ASSERT_NO_FATAL_FAILURE(StartControl(Mill));
    GetMainWindow().Frame.Show();
    SetForegroundWindow(Frame());
    ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(Frame()); }, 30000)) << "the window has no keys";
  }

  // The same under a window manager that has taken the window in.
  void StartFramed() {
    manager_ = qen::test::StartWindowManager();
    ASSERT_TRUE(manager_);
    ASSERT_NO_FATAL_FAILURE(StartInFront());
    ASSERT_TRUE(qen::test::PumpUntil([] { return GetForegroundWindow() == Frame(); }, 30000))
        << "the manager did not put the control in front";
  }

  // On the row, the key whose label reads the name, typed.
  ::testing::AssertionResult TypeNaming(int row, const std::string& name) {
    if (!HandleKeysUntil([row] { return MainScreenTable.GetCurrent() == row; }, 20))
      return ::testing::AssertionFailure() << "not on row " << row << " for '" << name << "': " << State();
    const int key = qen::test::KeyReading(name);
    if (key == 0)
      return ::testing::AssertionFailure() << "no key reads '" << name << "': " << qen::test::LabelsOf(GetMainWindow().Softkeys);
    qen::test::TypeKey(static_cast<BYTE>(key));
    return ::testing::AssertionSuccess();
  }

  // The box's key loop has ended and the control is back in its own.
  ::testing::AssertionResult Answered(const BoxAnswerer& box, const char* number) {
    if (!HandleKeysUntil([&box] { return box.Done() && !CErrorMessage::GetShownBox(); }, 60))
      return ::testing::AssertionFailure() << "no box came: " << State();
    if (box.caption.find(number) == std::string::npos)
      return ::testing::AssertionFailure() << "the box was '" << box.caption << "'";
    if (!box.inFront) return ::testing::AssertionFailure() << "'" << box.caption << "' stands behind another window";
    if (!box.hasKeys) return ::testing::AssertionFailure() << "'" << box.caption << "' does not have the keys";
    if (!box.answered)
      return ::testing::AssertionFailure() << "the key labelled on '" << box.caption << "' did not reach it: "
                                           << box.labels;
    return ::testing::AssertionSuccess();
  }

  // Where the manager shows the window's content on the screen.
  static POINT ContentCorner() {
    POINT corner{0, 0};
    ClientToScreen(Frame(), &corner);
    return corner;
  }

  // The manager moves the window in its own time, before and after a helper window: the corner is read
  // once it has stayed put with the window in front.
  static bool SettledCorner(POINT& corner) {
    const POINT now = ContentCorner();
    Sleep(200);
    corner = ContentCorner();
    return now.x == corner.x && now.y == corner.y && GetForegroundWindow() == Frame();
  }

  // What the screen shows of the control while Math Help is up: beside Math Help's window, its frame and
  // border included, the pixels that are not the bare desktop's, and over it, those of the control's
  // message where it stood.
  static int ControlShownWithMathHelp() {
    HWND help = FindWindow(nullptr, "Math Help");
    RECT client{};
    POINT corner{0, 0};
    if (!help || !GetClientRect(help, &client) || !ClientToScreen(help, &corner)) return -1;
    POINT frame{};
    if (!GetDesktopPlace(help, &frame)) return -1;
    const RECT window{frame.x, frame.y, corner.x + client.right + kFrameBorder, corner.y + client.bottom + kFrameBorder};
    const qen::test::Screenshot screen;
    const RECT whole{0, 0, screen.Width(), screen.Height()};
    const RECT above{0, 0, screen.Width(), window.top}, below{0, window.bottom, screen.Width(), screen.Height()};
    const RECT left{0, window.top, window.left, window.bottom}, right{window.right, window.top, screen.Width(), window.bottom};
    int shown = 0;
    for (const RECT& part : {above, below, left, right}) {
      RECT inside{};
      if (!IntersectRect(&inside, &part, &whole)) continue;
      shown += (inside.right - inside.left) * (inside.bottom - inside.top) - screen.Count(inside, kDesktop);
    }
    RECT message{}, inside{};
    GetWindowRect(GetMainWindow().Popup.GetHwnd(), &message);
    if (IntersectRect(&inside, &message, &whole)) shown += screen.Count(inside, kMessageGreen, 24);
    return shown;
  }

  // HELP (Alt+H on the keyboard, as the key loop reads it), and Esc once Math Help shows on the screen:
  // its own loop holds the control's thread meanwhile. An Esc the keys did not take still ends it, so
  // that it holds no test. Math Help stands in the control's place: its content where the control's was,
  // and nothing of the control beside it or over it.
  void OpenAndLeaveMathHelp(const std::string& picture, POINT controlCorner) {
    const DWORD gui = GetCurrentThreadId();
    std::atomic<bool> shown{false};
    std::atomic<bool> left{false};
    std::atomic<int> control{-1};
    POINT helpCorner{};
    std::thread leaver([&] {
      // In front and with the keys, as the manager gives them in its own time.
      shown = qen::test::PumpUntil([] {
        HWND help = FindWindow(nullptr, "Math Help");
        return help && IsWindowVisible(help) && GetForegroundWindow() == help && qen::test::HasFocus(help);
      }, 30000);
      ClientToScreen(FindWindow(nullptr, "Math Help"), &helpCorner);
      // The manager takes the control's window off the screen in its own time too.
      qen::test::PumpUntil([&control] { return (control = ControlShownWithMathHelp()) == 0; }, 5000);
      qen::test::Screenshot().SavePng(qen::test::OutputPath(picture));
      qen::test::TypeKey(VK_ESCAPE);
      if (!qen::test::PumpUntil([] { return !IsWindowVisible(FindWindow(nullptr, "Math Help")); }, 10000))
        PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(VK_ESCAPE), 0);
      left = true;
    });
    Press(KEY_HELP);
    const bool back = HandleKeysUntil([&] { return left && !IsWindowVisible(FindWindow(nullptr, "Math Help")); }, 60);
    leaver.join();
    ASSERT_TRUE(shown) << "Math Help did not come to the front with the keys: " << State();
    ASSERT_TRUE(back) << "Math Help did not end: " << State();
    EXPECT_EQ(control, 0) << "pixels of the control showed with Math Help: " << picture;
    EXPECT_TRUE(helpCorner.x == controlCorner.x && helpCorner.y == controlCorner.y)
        << "Math Help at (" << helpCorner.x << ", " << helpCorner.y << "), the control at (" << controlCorner.x << ", "
        << controlCorner.y << ")";
  }

  std::unique_ptr<qen::test::ChildProcess> manager_;
};

// Named after the display size, so that each program's tests have names of their own.
using QEN_SIZED_SUITE = FramedControlTest;

// Esc, PROG I/O, OPEN, a file that is not a program, OPEN: the warning stood behind the Open dialog,
// which the window manager does not stack, and only a strip of it showed below the dialog.
TEST_F(QEN_SIZED_SUITE, ARefusedOpenWarnsInFrontOfTheOpenDialog) {
  ASSERT_NO_FATAL_FAILURE(StartFramed());
  EmptyPartsFolder();
  std::ofstream(TranslatePath("C:\\QEN\\PARTS\\BAD.QEN"), std::ios::binary) << "no program here\n";
  ASSERT_TRUE(SetBrowseDir("C:\\QEN\\PARTS"));
  ASSERT_TRUE(TypeNaming(rows::SelectMode, "PROG I/O"));
  ASSERT_TRUE(TypeNaming(rows::ProgIo, "OPEN"));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Open && ProgIo_Open.GetDialog(); }))
      << State();
  const auto chosen = [] {
    char name[64] = {};
    GetDlgItemText(ProgIo_Open.GetDialog(), 1000, name, sizeof name);
    return std::string(name) == "BAD.QEN";
  };
  for (int step = 0; step < 3 && !chosen(); ++step) {
    ASSERT_TRUE(TypeNaming(rows::Open, "DOWN"));
    HandleKeysUntil(chosen, 2);
  }
  ASSERT_TRUE(chosen()) << "the file is not chosen";
  BoxAnswerer box("OK", "framed-open-warning.png");
  ASSERT_TRUE(TypeNaming(rows::Open, "OPEN"));
  EXPECT_TRUE(Answered(box, "679"));
}

// A program opened, RUN, START with no tool table: the warning's box stood behind the control's window,
// and the keys meant for the run screen answered it unseen.
TEST_F(QEN_SIZED_SUITE, TheNoToolTableWarningStandsInFrontAndTakesTheKeys) {
  ASSERT_NO_FATAL_FAILURE(StartFramed());
  CPosnEvent* position = qen::test::NewMillPosition(10, 10, 5, 1);
  ASSERT_NE(position, nullptr);
  qen::test::TakeTheRest(*position);
  position->SetOk();
  CurrentProgramDoc().events.Append(*position);
  CEvent::DeleteIfValid(position);
  SaveProgramFile("PART.QEN");
  ASSERT_TRUE(OpenThroughProgramIo("PART.QEN"));
  GetSysStat().SetToolTableLoaded(false);
  SetForegroundWindow(Frame());
  ASSERT_TRUE(qen::test::PumpUntil([] { return GetForegroundWindow() == Frame(); }, 30000));
  // The box and the read-out's repaint race each other: the start is tried a few times.
  for (int start = 1; start <= 4; ++start) {
    ::Run.toolTableWarningShown = 0;
    BoxAnswerer box("OK", "framed-no-tool-table.png", GetMainWindow().BigDro.GetHwnd());
    ASSERT_TRUE(TypeNaming(rows::SelectMode, "RUN"));
    ASSERT_TRUE(TypeNaming(rows::Run, "START"));
    ASSERT_TRUE(Answered(box, "9134")) << "start " << start;
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::RunStart; })) << State();
    qen::test::TypeKey(VK_ESCAPE);
  }
}

// Math Help stands in the control's place while it runs; the control's window moved out of sight came
// back thrown to the screen's far corner, only its top-left corner on the screen.
TEST_F(QEN_SIZED_SUITE, LeavingMathHelpPutsTheWindowBackWhereItWas) {
  ASSERT_NO_FATAL_FAILURE(StartFramed());
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::SelectMode; }));
  POINT before{};
  ASSERT_TRUE(HandleKeysUntil([&] { return SettledCorner(before); }, 30)) << "the window never stayed put";
  ASSERT_NO_FATAL_FAILURE(OpenAndLeaveMathHelp("framed-math-help.png", before));
  POINT after{};
  ASSERT_TRUE(HandleKeysUntil([&] { return SettledCorner(after); }, 30)) << "the window never stayed put";
  qen::test::Screenshot().SavePng(qen::test::OutputPath("framed-after-math-help.png"));
  EXPECT_EQ(after.x, before.x) << "the window went from (" << before.x << ", " << before.y << ") to (" << after.x
                               << ", " << after.y << ")";
  EXPECT_EQ(after.y, before.y);
}

// A window the user moved on the desktop came back from Math Help where the control had first put it,
// and its boxes stood where it had first been.
TEST_F(QEN_SIZED_SUITE, LeavingMathHelpKeepsTheWindowWhereTheUserMovedIt) {
  ASSERT_NO_FATAL_FAILURE(StartFramed());
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::SelectMode; }));
  POINT start{};
  ASSERT_TRUE(HandleKeysUntil([&] { return SettledCorner(start); }, 30)) << "the window never stayed put";
  qen::test::OtherClient desktop;
  ASSERT_TRUE(desktop.IsConnected());
  desktop.AskManagerToMove(Frame(), 100, 100);
  POINT before{};
  ASSERT_TRUE(HandleKeysUntil([&] { return SettledCorner(before) && (before.x != start.x || before.y != start.y); }, 30))
      << "the manager did not move the window from (" << start.x << ", " << start.y << ")";
  // A box stands over the control where the user put it, not where the control first stood.
  {
    BoxAnswerer box("OK", "framed-moved-box.png");
    CErrorMessage(CErrorMessage::AnyKeyDeclines{}, 9134).GetKey();
    ASSERT_TRUE(Answered(box, "9134"));
    RECT window{};
    GetClientRect(Frame(), &window);
    OffsetRect(&window, before.x, before.y);
    EXPECT_TRUE(PtInRect(&window, box.corner)) << "the box at (" << box.corner.x << ", " << box.corner.y
                                               << "), the control at (" << before.x << ", " << before.y << ")";
  }
  ASSERT_NO_FATAL_FAILURE(OpenAndLeaveMathHelp("framed-moved-math-help.png", before));
  POINT after{};
  ASSERT_TRUE(HandleKeysUntil([&] { return SettledCorner(after); }, 30)) << "the window never stayed put";
  EXPECT_EQ(after.x, before.x) << "first at (" << start.x << ", " << start.y << "), moved to (" << before.x << ", "
                               << before.y << "), after Math Help at (" << after.x << ", " << after.y << ")";
  EXPECT_EQ(after.y, before.y);
}

#if QEN_TEST_SCREEN_WIDTH == 800
// Without a window manager the keys went to the window under the pointer once the mode select's
// message, which had them, went: with the pointer beside the window, JOG in the DRO opened nothing.
TEST_F(QEN_SIZED_SUITE, WithoutAWindowManagerTheDroTakesKeysWithThePointerBesideTheWindow) {
  ASSERT_FALSE(IsWindowManagerRunning());
  ASSERT_NO_FATAL_FAILURE(StartInFront());
  qen::test::TypeKey(VK_ESCAPE);
  ASSERT_TRUE(HandleKeysUntil([] {
    return MainScreenTable.GetCurrent() == rows::SelectMode && GetMainWindow().IsMessageShown();
  }));
  ASSERT_TRUE(TypeNaming(rows::SelectMode, "DRO"));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetRow(MainScreenTable.GetCurrent()).screen == &Dro; })) << State();
  RECT window{};
  GetWindowRect(Frame(), &window);
  SetCursorPos(kScreenWidth - 40, kScreenHeight - 20);
  POINT pointer{};
  GetCursorPos(&pointer);
  ASSERT_FALSE(PtInRect(&window, pointer)) << "the pointer lies on the window";
  const int droRow = MainScreenTable.GetCurrent();
  ASSERT_TRUE(TypeNaming(droRow, "JOG"));
  EXPECT_TRUE(HandleKeysUntil([] { return GetFlashingMessages().IsShown(kJogMessage); }, 20))
      << "JOG did not reach the control: " << State();
}
#endif

}  // namespace
