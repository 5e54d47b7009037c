#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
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
    manager_ = std::make_unique<ChildProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!IsWindowManagerRunning() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    WaitUntilWindowsAreFramed(deadline);
  }
  // The manager announces itself before it frames new windows, and a window mapped in between stays
  // unframed: a probe window is made until one gets its frame.
  static void WaitUntilWindowsAreFramed(std::chrono::steady_clock::time_point deadline) {
    const std::string probeClass = qen::test::RegisterTestClass("ManagerProbe", Plain);
    bool framed = false;
    while (!framed && std::chrono::steady_clock::now() < deadline) {
      HWND probe = CreateWindowEx(0, probeClass.c_str(), "Probe", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 60, 40,
                                  nullptr, nullptr, nullptr, nullptr);
      framed = qen::test::PumpUntil([probe] {
        POINT content{0, 0};
        ClientToScreen(probe, &content);
        return content.y > 0;
      }, 1000);
      DestroyWindow(probe);
    }
  }
  static LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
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
