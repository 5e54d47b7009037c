/*
 * Puts a second process next to the test's own windows and checks that broadcasts, thread
 * messages, keys and drawing pass between the two. The window procedure copies key and application
 * messages into one global list, and most checks pump the queue until a wanted entry appears
 * there. The peer program learns its task from its arguments and reports through its exit code.
 * The test's window is made before the peer starts, so the peer has something to reach.
 */
#include "platform/Processes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using qen::test::ChildProcess;
using qen::test::GuiTest;

// Global because the window procedure has no link to the fixture. Dispatching a message can grow
// the vector, so iterators into it must not be kept across a pump.
std::vector<MSG> arrived;

LRESULT RecordAll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Registered messages lie at 0xC000 and above, so they pass here. The key range lies below
  // WM_USER, so one message is not stored twice.
  if (message >= WM_USER) arrived.push_back(MSG{window, message, wParam, lParam, 0, {}});
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) arrived.push_back(MSG{window, message, wParam, lParam, 0, {}});
  return DefWindowProc(window, message, wParam, lParam);
}

std::string Decimal(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

class ProcessesTest : public GuiTest {
 protected:
  void SetUp() override {
    className_ = qen::test::RegisterTestClass("ProcessesTestWindow", RecordAll);
    // GoogleTest builds a new fixture for each test, which empties windows_, but this global list
    // would keep the previous test's messages.
    arrived.clear();
  }
  HWND Make(DWORD style, int x, int y) {
    HWND window = CreateWindowEx(0, className_.c_str(), "Processes", style, x, y, 200, 120, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(window);
    return window;
  }
  void TearDown() override {
    for (HWND window : windows_) DestroyWindow(window);
    qen::test::PumpPending();
  }
  std::string className_;
  std::vector<HWND> windows_;
};

TEST_F(ProcessesTest, RegisteredBroadcastReachesHiddenWindowsOfBothProcesses) {
  HWND hidden = Make(WS_OVERLAPPEDWINDOW, 0, 0);
  // The peer is given this name in lower case, so the comparison by number below needs both
  // spellings to register as one message.
  const UINT message = RegisterWindowMessage("QENKEYDECK");
  ChildProcess peer(QEN_GUI_PEER, {"broadcast", "qenkeydeck"});
  ASSERT_TRUE(peer.Started());
  auto from = [&](auto predicate) {
    return std::find_if(arrived.begin(), arrived.end(), [&](const MSG& msg) { return msg.message == message && predicate(msg); });
  };
  // wParam carries the sender's window, so a handle other than this window's own marks the peer's
  // broadcast.
  auto fromPeer = [&](const MSG& msg) { return msg.hwnd == hidden && msg.wParam != reinterpret_cast<WPARAM>(hidden); };
  ASSERT_TRUE(qen::test::PumpUntil([&] { return from(fromPeer) != arrived.end(); }, 10000));
  const HWND peerWindow = reinterpret_cast<HWND>(from(fromPeer)->wParam);
  DWORD peerProcess = 0;
  EXPECT_NE(GetWindowThreadProcessId(peerWindow, &peerProcess), 0u);
  EXPECT_EQ(peerProcess, static_cast<DWORD>(peer.Pid()));
  EXPECT_FALSE(IsWindowVisible(peerWindow));

  // Posted after the peer has been heard, when its window is known to exist. The broadcast also
  // returns to the hidden window that is named as sender.
  PostMessage(HWND_BROADCAST, message, reinterpret_cast<WPARAM>(hidden), 0);
  auto ownBroadcast = [&](const MSG& msg) { return msg.hwnd == hidden && msg.wParam == reinterpret_cast<WPARAM>(hidden); };
  EXPECT_TRUE(qen::test::PumpUntil([&] { return from(ownBroadcast) != arrived.end(); }));
  EXPECT_EQ(peer.Wait(), 0) << "the peer got the broadcast";
}

TEST_F(ProcessesTest, ThreadMessageFromAnotherProcessReachesTheWindowsThread) {
  HWND window = Make(WS_POPUP, 0, 0);
  ChildProcess peer(QEN_GUI_PEER, {"thread-key", Decimal(window)});
  MSG msg{};
  bool found = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!found && std::chrono::steady_clock::now() < deadline) {
    // A message posted to a thread has no window, so dispatching it would not lead to RecordAll;
    // it has to be taken from the queue here. Key codes other than 321 are removed and dropped,
    // and the loop goes on until the deadline.
    if (PeekMessage(&msg, HWND_MESSAGE_ONLY_FILTER, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
      found = msg.wParam == 321;
    } else {
      WaitMessageTimeout(50);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(ProcessesTest, KeysTypedByAnotherProcessReachTheFocusWindow) {
  HWND window = Make(WS_POPUP | WS_VISIBLE, 0, 0);
  qen::test::PumpPending();
  SetFocus(window);
  qen::test::PumpPending();
  ChildProcess peer(QEN_GUI_PEER, {"type", std::to_string(VK_F8)});
  EXPECT_EQ(peer.Wait(), 0);
  // The peer has already ended, but its keys may still wait in this thread's queue. Waiting for
  // the release covers the whole keystroke.
  EXPECT_TRUE(qen::test::PumpUntil([] {
    return std::any_of(arrived.begin(), arrived.end(), [](const MSG& msg) { return msg.message == WM_KEYUP && msg.wParam == VK_F8; });
  }));
}

TEST_F(ProcessesTest, AnotherProgramsNewWindowDoesNotTakeTheKeys) {
  HWND window = Make(WS_POPUP | WS_VISIBLE, 0, 0);
  qen::test::PumpPending();
  SetFocus(window);
  ChildProcess peer(QEN_GUI_PEER, {"notice", "PeerNoticeDone"});
  // Without this wait the foreground check could pass before the other window was up and had a
  // chance to take over.
  ASSERT_TRUE(qen::test::PumpUntil([] {
    HWND notice = FindWindow("GuiPeerWindow", "Notice");
    return notice && IsWindowVisible(notice);
  }, 10000));
  EXPECT_EQ(GetForegroundWindow(), window);
  qen::test::TypeKey(VK_F8);
  EXPECT_TRUE(qen::test::PumpUntil([] {
    return std::any_of(arrived.begin(), arrived.end(), [](const MSG& msg) { return msg.message == WM_KEYUP && msg.wParam == VK_F8; });
  }));
  PostMessage(HWND_BROADCAST, RegisterWindowMessage("PeerNoticeDone"), reinterpret_cast<WPARAM>(window), 0);
  EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(ProcessesTest, AnotherProgramDrawsIntoAWindowNamedByItsDecimalHandle) {
  HWND window = Make(WS_POPUP | WS_VISIBLE, 300, 200);
  qen::test::PumpPending();
  ChildProcess peer(QEN_GUI_PEER, {"draw", Decimal(window)});
  ASSERT_EQ(peer.Wait(), 0);
  DisplaySync();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(window);
  shot.SavePng(qen::test::OutputPath("drawn_by_other_process.png"));
  // The area is 110 - 10 by 60 - 10 pixels, so 5000 red ones fill it completely.
  EXPECT_GE(shot.Count(RECT{10, 10, 110, 60}, RGB(255, 0, 0)), 100 * 50);
  EXPECT_GT(shot.Count(RECT{10, 70, 110, 100}, RGB(0, 0, 0), 60), 20);
  EXPECT_EQ(shot.Count(RECT{120, 10, 200, 60}, RGB(255, 0, 0)), 0);
  ChildProcess bad(QEN_GUI_PEER, {"draw", "12345"});
  EXPECT_EQ(bad.Wait(), 2) << "a handle that names no window is refused";
}

}  // namespace

// A client starts a program and broadcasts to it at once, as the control does with its front-panel
// driver: WinExec returns only once the program has a window that hears the broadcast.
TEST_F(ProcessesTest, WinExecReturnsOnceTheProgramHearsBroadcasts) {
  HWND own = Make(WS_OVERLAPPEDWINDOW, 0, 0);
  const std::string peer = QEN_GUI_PEER;
  const UINT message = RegisterWindowMessage("QENWINEXECREADY");
  {
    ScopedEnvironment installation("QEN_INSTALL_DIR", peer.substr(0, peer.find_last_of('/')));
    ASSERT_GT(WinExec((peer + " echo QENWINEXECREADY").c_str(), 10), 31u);
  }
  // Looked up once, with no pumping or waiting before it, since a wait would hide a WinExec that
  // came back too early.
  EXPECT_NE(FindWindow(nullptr, "Echo"), nullptr) << "the started program's window is up when WinExec returns";
  // Sent a single time for the same reason. This window hears its own broadcast too, so the answer
  // is recognised by a different handle in wParam.
  PostMessage(HWND_BROADCAST, message, reinterpret_cast<WPARAM>(own), 0);
  const auto echoed = [&] {
    return std::any_of(arrived.begin(), arrived.end(), [&](const MSG& msg) {
      return msg.message == message && msg.hwnd == own && msg.wParam != reinterpret_cast<WPARAM>(own);
    });
  };
  EXPECT_TRUE(qen::test::PumpUntil(echoed, 30000)) << "the started program never heard the broadcast made at once";
}
