/*
 * Checks the message queue and basic window calls: filtering and order, quitting, sends between
 * threads, registered messages, lookups and destruction. The fixture's window answers one private
 * message with a computed value and records the answering thread, which lets the tests tell where
 * a send ran. A send from another thread finishes only when the owning thread processes messages,
 * so the tests pump before they join. SetUp drains the queue, because several tests expect exactly
 * their own messages in it.
 */
#include "tests/support/GuiTest.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using qen::test::GuiTest;

constexpr UINT kEcho = WM_USER + 1;

// Zero means that no echo has run since the last reset; real thread ids are not zero.
std::atomic<DWORD> echoThread{0};

// Answers kEcho with wParam + 1 and notes the thread it ran on.
LRESULT EchoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kEcho) {
    echoThread = GetCurrentThreadId();
    return static_cast<LRESULT>(wParam + 1);
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class MessagesTest : public GuiTest {
 protected:
  void SetUp() override {
    className_ = qen::test::RegisterTestClass("MessagesTestWindow", EchoProcedure);
    window_ = CreateWindowEx(0, className_.c_str(), "Messages", WS_POPUP, 10, 10, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // Clears out what the creation queued, so that tests which peek without a filter see their own
    // messages first.
    qen::test::PumpPending();
  }
  void TearDown() override {
    DestroyWindow(window_);
    qen::test::PumpPending();
  }
  std::string className_;
  HWND window_ = nullptr;
};

// The wParam values 1, 2 and 3 identify the messages. The PM_NOREMOVE rows leave the queue whole,
// so the order of the rows matters: the removing ones must come last.
TEST_F(MessagesTest, PeekAndGetFollowFiltersAndKeepOrder) {
  PostMessage(window_, WM_USER + 10, 1, 0);
  // Posted without a window, this one belongs to the thread, and a filter on window_ must pass it
  // over even when its number is in range.
  PostMessage(nullptr, WM_USER + 11, 2, 0);
  PostMessage(window_, WM_USER + 12, 3, 0);
  MSG msg{};
  struct Case {
    const char* name;
    HWND filter;
    UINT low, high;
    UINT remove;
    bool found;
    WPARAM wParam;
  };
  const Case cases[] = {
      {"no remove leaves the first", nullptr, 0, 0, PM_NOREMOVE, true, 1},
      {"range picks the third", nullptr, WM_USER + 12, WM_USER + 12, PM_NOREMOVE, true, 3},
      {"thread messages only", HWND_MESSAGE_ONLY_FILTER, 0, 0, PM_NOREMOVE, true, 2},
      {"window filter skips thread message", window_, WM_USER + 11, WM_USER + 11, PM_NOREMOVE, false, 0},
      {"remove takes the first", nullptr, 0, 0, PM_REMOVE, true, 1},
      {"then the second", nullptr, 0, 0, PM_REMOVE, true, 2},
      {"then the third", nullptr, 0, 0, PM_REMOVE, true, 3},
      {"then nothing", nullptr, 0, 0, PM_REMOVE, false, 0},
  };
  for (const Case& c : cases) {
    // A range of 0 to 0 means that messages are not filtered by number.
    const BOOL found = PeekMessage(&msg, c.filter, c.low, c.high, c.remove);
    EXPECT_EQ(found != FALSE, c.found) << c.name;
    if (found && c.found) {
      EXPECT_EQ(msg.wParam, c.wParam) << c.name;
    }
  }
}

// GetMessage returns zero for WM_QUIT, which is what ends a message loop, and the exit code
// travels in wParam.
TEST_F(MessagesTest, QuitComesAfterPostedMessages) {
  PostMessage(window_, WM_USER + 20, 0, 0);
  PostQuitMessage(7);
  MSG msg{};
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 20);
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  // The quit is delivered once; after that the queue is empty again.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessagesTest, SendRunsOnTheOwningThreadAndWaits) {
  // A send to a window of the same thread calls its procedure directly, so no pumping is needed.
  EXPECT_EQ(SendMessage(window_, kEcho, 41, 0), 42);
  EXPECT_EQ(echoThread.load(), GetCurrentThreadId());

  // Reset so that the id left by the first send cannot satisfy the wait below.
  echoThread = 0;
  std::atomic<LRESULT> fromWorker{0};
  std::thread worker([&] { fromWorker = SendMessage(window_, kEcho, 9, 0); });
  // The worker's call completes only while this thread reads its queue.
  ASSERT_TRUE(qen::test::PumpUntil([&] { return echoThread.load() != 0 && fromWorker != 0; }));
  // Joining before the pump would block for good: the worker waits for this thread to answer.
  worker.join();
  EXPECT_EQ(fromWorker.load(), 10);
  EXPECT_EQ(echoThread.load(), GetCurrentThreadId());
}

TEST_F(MessagesTest, ThreadMessagesReachAnotherThreadOfTheProcess) {
  std::atomic<DWORD> workerId{0};
  std::atomic<bool> ready{false};
  MSG received{};
  std::thread worker([&] {
    MSG msg;
    // Peeking makes the system create the worker's message queue. Without one, a post to the
    // thread could fail, so this comes before ready is set.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    workerId = GetCurrentThreadId();
    ready = true;
    // Blocks until the post arrives. The main thread reads received only after the join, so it
    // needs no lock.
    GetMessage(&received, nullptr, 0, 0);
  });
  while (!ready) std::this_thread::yield();
  // ready is set after workerId, so once the loop above ends the id is valid.
  EXPECT_TRUE(PostThreadMessage(workerId, WM_KEYDOWN, 321, 0));
  worker.join();
  EXPECT_EQ(received.message, WM_KEYDOWN);
  EXPECT_EQ(received.wParam, 321u);
  EXPECT_EQ(received.hwnd, nullptr);
  EXPECT_FALSE(PostThreadMessage(0, WM_KEYDOWN, 1, 0));
}

// Registered numbers start at 0xC000. The same name in another case gives the same number, a
// longer name a different one, and an empty name is refused with 0.
TEST_F(MessagesTest, RegisteredMessagesAreSharedByName) {
  const UINT first = RegisterWindowMessage("QENKEYDECK");
  EXPECT_GE(first, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("qenkeydeck"), first);
  EXPECT_NE(RegisterWindowMessage("QENKEYDECKCONNECT"), first);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(MessagesTest, WindowDataAndLookups) {
  // Returns the previous value, which is 0 for a window whose user data was not set before.
  EXPECT_EQ(SetWindowLongPtr(window_, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtr(window_, GWLP_USERDATA), 1234);
  EXPECT_EQ(FindWindow(className_.c_str(), "Messages"), window_);
  // Class names match without regard to case, and a null title accepts whatever title the window
  // has.
  EXPECT_EQ(FindWindow("messagestestwindow", nullptr), window_);
  EXPECT_EQ(FindWindow(className_.c_str(), "Other"), nullptr);
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(window_, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
  char title[32] = {};
  // The returned length, 8 for "Messages", leaves out the terminator.
  EXPECT_EQ(GetWindowText(window_, title, sizeof title), 8);
  EXPECT_STREQ(title, "Messages");
}

// Destroying a parent destroys its children too, and messages still queued for them go with them.
TEST_F(MessagesTest, DestroyedWindowIsGoneEverywhere) {
  HWND child = CreateWindowEx(0, className_.c_str(), "", WS_CHILD, 0, 0, 10, 10, window_, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(IsChild(window_, child));
  EXPECT_EQ(GetParent(child), window_);
  PostMessage(child, WM_USER, 0, 0);
  DestroyWindow(window_);
  // Tells TearDown that the window is gone, so it does not pass on a dead handle.
  window_ = nullptr;
  EXPECT_FALSE(IsWindow(child));
  MSG msg;
  // Restricted to WM_USER, so other messages caused by the destruction cannot be mistaken for the
  // child's.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(FindWindow(className_.c_str(), "Messages"), nullptr);
  EXPECT_FALSE(PostMessage(child, WM_USER, 0, 0));
}

}  // namespace
