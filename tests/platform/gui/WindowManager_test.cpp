#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/OtherClient.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowManager.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using qen::test::ChildProcess;

std::vector<MSG> arrived;

LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 0xC000) arrived.push_back(MSG{window, message, wParam, lParam, 0, {}});
  return DefWindowProc(window, message, wParam, lParam);
}

// The larger screen with a reparenting window manager framing the top-level windows.
class WindowManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qen::test::StartDisplay(1024, 768);
    manager_ = qen::test::StartWindowManager();
  }
  static void TearDownTestSuite() { manager_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(IsWindowManagerRunning());
    className_ = qen::test::RegisterTestClass("FramedWindow", Record);
    arrived.clear();
  }
  static std::unique_ptr<ChildProcess> manager_;
  std::string className_;
};

std::unique_ptr<ChildProcess> WindowManagerTest::manager_;

TEST_F(WindowManagerTest, FramedWindowsAreFoundAndReachedThroughTheLayersList) {
  HWND framed = CreateWindowEx(0, className_.c_str(), "Framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  HWND hidden = CreateWindowEx(0, className_.c_str(), "Hidden", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(qen::test::PumpUntil([&] { return IsWindowVisible(framed) != FALSE; }));
  EXPECT_EQ(FindWindow(className_.c_str(), "Framed"), framed);
  EXPECT_EQ(FindWindow(className_.c_str(), "Hidden"), hidden);

  ChildProcess peer(QEN_GUI_PEER, {"broadcast", "QENKEYDECKCONNECT"});
  const UINT message = RegisterWindowMessage("QENKEYDECKCONNECT");
  auto reached = [&](HWND window) {
    return std::any_of(arrived.begin(), arrived.end(), [&](const MSG& msg) {
      return msg.hwnd == window && msg.message == message && msg.wParam != reinterpret_cast<WPARAM>(framed);
    });
  };
  EXPECT_TRUE(qen::test::PumpUntil([&] { return reached(framed) && reached(hidden); }, 10000));
  PostMessage(HWND_BROADCAST, message, reinterpret_cast<WPARAM>(framed), 0);
  EXPECT_EQ(peer.Wait(), 0);

  SetForegroundWindow(framed);
  EXPECT_TRUE(qen::test::PumpUntil([&] { return GetForegroundWindow() == framed; }));
  DestroyWindow(framed);
  DestroyWindow(hidden);
  EXPECT_EQ(FindWindow(className_.c_str(), "Framed"), nullptr);
}

// The control's main window in its two looks: as an ordinary window (on a screen other than 640 x
// 480) it gets a title bar with its text above its content, though its style names no caption; as the
// full-screen pop-up it gets none. A framed pop-up with a caption keeps its title bar too.
TEST_F(WindowManagerTest, OrdinaryWindowsGetATitleBarAndPopupsNone) {
  struct Case {
    const char* title;
    DWORD style;
    bool titleBar;
  } const cases[] = {
      {"Direct Command Mode", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, true},
      {"QEN Offline", WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, true},
      {"QEN Main Window", WS_POPUP | WS_CLIPCHILDREN | WS_BORDER, false},
  };
  constexpr int kLeft = 150;
  constexpr int kTop = 120;
  for (const Case& c : cases) {
    HWND window = CreateWindowEx(0, className_.c_str(), c.title, c.style | WS_VISIBLE, kLeft, kTop, 320, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << c.title;
    ASSERT_TRUE(qen::test::PumpUntil([&] { return IsWindowVisible(window) != FALSE; })) << c.title;
    // The manager frames and draws the window in its own time: wait for the bar with its letters.
    POINT content{0, 0};
    RECT bar{};
    const auto barText = [&] {
      const qen::test::Screenshot shot(bar);
      const COLORREF ground = shot.Pixel(shot.Width() - 1, shot.Height() / 2);
      return shot.Width() * shot.Height() - shot.Count(RECT{0, 0, shot.Width(), shot.Height()}, ground, 24);
    };
    const auto framed = [&] {
      content = POINT{0, 0};
      ClientToScreen(window, &content);
      bar = RECT{content.x + 4, std::max<LONG>(0, content.y - 14), content.x + 300, content.y - 2};
      return content.y >= kTop + 12 && barText() > 40;
    };
    // A pop-up comes after windows the manager has framed, so it has had its turn once the queue is done.
    qen::test::PumpPending();
    const bool barShown = c.titleBar ? qen::test::PumpUntil(framed, 15000) : framed();
    char title[64] = {};
    GetWindowText(window, title, sizeof title);
    EXPECT_STREQ(title, c.title);
    if (!c.titleBar) {
      EXPECT_FALSE(barShown) << c.title;
      EXPECT_LE(content.y - kTop, 1) << c.title << ": a pop-up is not framed";
    } else {
      EXPECT_GE(content.y - kTop, 12) << c.title << ": no room for a title bar above the content";
      EXPECT_GT(barText(), 40) << c.title << ": the title bar holds no text";
      EXPECT_TRUE(qen::test::Screenshot(bar).SavePng(qen::test::OutputPath(std::string("TitleBar_") + c.title + ".png")));
    }
    DestroyWindow(window);
  }
}

}  // namespace

namespace {

// A window filled with the colour kept in its user data.
LRESULT Painted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT all{};
  GetClientRect(window, &all);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(window, GWLP_USERDATA)));
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  EndPaint(window, &paint);
  return 0;
}

HWND PaintedWindow(const std::string& windowClass, COLORREF colour, const RECT& place, HWND owner) {
  HWND window = CreateWindowEx(0, windowClass.c_str(), "Painted", WS_POPUP | WS_VISIBLE, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, owner, nullptr, nullptr, nullptr);
  SetWindowLongPtr(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  InvalidateRect(window, nullptr, TRUE);
  return window;
}

bool ShowsAt(POINT point, COLORREF colour) {
  return qen::test::PumpUntil(
      [&] { return qen::test::Screenshot(RECT{point.x, point.y, point.x + 1, point.y + 1}).Pixel(0, 0) == colour; },
      10000);
}

}  // namespace

// A pop-up the program places itself, outside the manager, stands over its owner while the owner is in
// front; another window of the program brought to the front stands over it (the manager raises only the
// windows it frames), and once that window goes the pop-up is back over its owner.
TEST_F(WindowManagerTest, AWindowBroughtToTheFrontStandsOverThePopupsOfTheOthers) {
  const std::string painted = qen::test::RegisterTestClass("PaintedWindow", Painted);
  constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGrey = 0x808080;
  const RECT whole{100, 100, 500, 400};
  HWND owner = PaintedWindow(painted, kGrey, whole, nullptr);
  ASSERT_TRUE(qen::test::PumpUntil([owner] { return GetForegroundWindow() == owner; }, 10000));
  HWND popup = PaintedWindow(painted, kRed, RECT{150, 150, 250, 230}, owner);
  const POINT inside{200, 190};
  ASSERT_TRUE(ShowsAt(inside, kRed)) << "the pop-up over its owner";
  HWND box = PaintedWindow(painted, kBlue, whole, nullptr);
  EXPECT_TRUE(ShowsAt(inside, kBlue)) << "the window in front covers the pop-up of the one behind";
  EXPECT_TRUE(qen::test::PumpUntil([box] { return qen::test::HasFocus(box); }, 10000));
  // Brought to the top as the owner's repaint re-anchors it, hidden and shown again, or a new one
  // shown: each stays behind, its paint done.
  const auto stillBehind = [&](const char* what) {
    qen::test::PumpPending();
    EXPECT_EQ(qen::test::Screenshot(RECT{inside.x, inside.y, inside.x + 1, inside.y + 1}).Pixel(0, 0), kBlue) << what;
    EXPECT_EQ(GetForegroundWindow(), box) << what;
  };
  BringWindowToTop(popup);
  stillBehind("a pop-up brought to the top");
  ShowWindow(popup, SW_HIDE);
  ShowWindow(popup, SW_SHOWNA);
  stillBehind("a pop-up hidden and shown");
  HWND another = CreateWindowEx(0, painted.c_str(), "Painted", WS_POPUP, 150, 150, 100, 80, owner, nullptr, nullptr,
                                nullptr);
  SetWindowLongPtr(another, GWLP_USERDATA, static_cast<LONG_PTR>(kRed));
  ShowWindow(another, SW_SHOWNA);
  stillBehind("a new pop-up shown without the front");
  DestroyWindow(another);
  ShowWindow(box, SW_HIDE);
  EXPECT_TRUE(ShowsAt(inside, kRed)) << "the pop-up back over its owner";
  EXPECT_TRUE(qen::test::PumpUntil([owner] { return qen::test::HasFocus(owner); }, 10000));
  DestroyWindow(box);
  DestroyWindow(popup);
  DestroyWindow(owner);
}

// The manager moves and activates windows in its own time; the program reads what it asked for at once,
// so a window moved away and back by a place read meanwhile ends where it was, and a window brought to
// the front is the one in front when the program next asks.
TEST_F(WindowManagerTest, WhatTheProgramAskedForHoldsBeforeTheManagerHasDoneIt) {
  HWND first = CreateWindowEx(0, className_.c_str(), "First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
  HWND second = CreateWindowEx(0, className_.c_str(), "Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 450, 80, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(qen::test::PumpUntil([second] { return GetForegroundWindow() == second && qen::test::HasFocus(second); }));
  POINT before{0, 0};
  ClientToScreen(first, &before);
  RECT placed{};
  GetWindowRect(first, &placed);
  MoveWindow(first, 2000, 2000, placed.right - placed.left, placed.bottom - placed.top, TRUE);
  RECT away{};
  GetWindowRect(first, &away);
  EXPECT_EQ(away.left, 2000);
  EXPECT_EQ(away.top, 2000);
  MoveWindow(first, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, TRUE);
  RECT back{};
  GetWindowRect(first, &back);
  // As a window's own move handler does: it is put again where it reads itself to be.
  MoveWindow(first, back.left, back.top, back.right - back.left, back.bottom - back.top, TRUE);
  POINT after{};
  EXPECT_TRUE(qen::test::PumpUntil([&] {
    after = POINT{0, 0};
    ClientToScreen(first, &after);
    return after.x == before.x && after.y == before.y;
  }, 10000)) << "the window is at (" << after.x << ", " << after.y << "), not at (" << before.x << ", " << before.y
             << ")";

  SetForegroundWindow(first);
  EXPECT_EQ(GetForegroundWindow(), first);
  EXPECT_TRUE(qen::test::PumpUntil([first] { return qen::test::HasFocus(first); }));
  DestroyWindow(second);
  DestroyWindow(first);
}

// Where the desktop shows a framed window is the corner of the manager's frame, where the program
// placed it and, once the user has moved it, where the user put it: asked for there again, it stays.
TEST_F(WindowManagerTest, TheDesktopPlaceIsTheFramesCornerWhereverTheUserMovedIt) {
  HWND window = CreateWindowEx(0, className_.c_str(), "Placed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 90, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  const auto content = [window] {
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    return corner;
  };
  ASSERT_TRUE(qen::test::PumpUntil([&] { return content().y > 90; }, 10000)) << "the window got no title bar";
  POINT place{};
  EXPECT_FALSE(GetDesktopPlace(window, nullptr));
  EXPECT_FALSE(GetDesktopPlace(nullptr, &place));
  ASSERT_TRUE(GetDesktopPlace(window, &place));
  EXPECT_EQ(place.x, 120);
  EXPECT_EQ(place.y, 90);

  qen::test::OtherClient desktop;
  ASSERT_TRUE(desktop.IsConnected());
  desktop.AskManagerToMove(window, 300, 250);
  EXPECT_TRUE(qen::test::PumpUntil([&] { return GetDesktopPlace(window, &place) && place.x == 300 && place.y == 250; },
                                   10000))
      << "read at (" << place.x << ", " << place.y << ")";
  const POINT moved = content();
  EXPECT_GT(moved.y, 250);

  SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  POINT now{};
  EXPECT_TRUE(qen::test::PumpUntil([&] {
    now = content();
    POINT read{};
    return GetDesktopPlace(window, &read) && read.x == 300 && read.y == 250 && now.x == moved.x && now.y == moved.y;
  }, 10000)) << "the content went from (" << moved.x << ", " << moved.y << ") to (" << now.x << ", " << now.y << ")";
  DestroyWindow(window);
}
