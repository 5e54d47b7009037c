#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"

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

}  // namespace
