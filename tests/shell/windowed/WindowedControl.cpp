// The control program on a screen larger than its window, as on an office PC: first with no window
// manager, where the keys go to the window under the pointer, then under a small window manager, whose
// close button must end the control as Pause does. A program of its own: one display size, and the
// window manager is started half way.

#include "platform/Cursor.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFolder.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "QEN Offline";

// Pixels of a grid of every fourth one that differ between two looks at the window.
int ChangedSamples(const qen::test::Screenshot& before, const qen::test::Screenshot& after) {
  if (before.Width() != after.Width() || before.Height() != after.Height()) return before.Width() * before.Height() + 1;
  int changed = 0;
  for (int y = 0; y < before.Height(); y += 4)
    for (int x = 0; x < before.Width(); x += 4) changed += before.Pixel(x, y) != after.Pixel(x, y);
  return changed;
}

class WindowedControlTest : public qen::test::GuiTest {
 protected:
  static void SetUpTestSuite() {
    setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
    qen::test::StartDisplay(1024, 768);
  }
  static void TearDownTestSuite() { manager_.reset(); }

  // The control started on the test's machine folder, its window up and its start screen drawn.
  void StartControl() {
    const fs::path program = fs::path(QEN_INSTALL_DIR) / "QEN";
    ASSERT_TRUE(fs::exists(program)) << program;
    qen_ = std::make_unique<qen::test::ChildProcess>(program.string(), std::vector<std::string>{});
    ASSERT_TRUE(qen_->Started());
    ASSERT_TRUE(qen::test::PumpUntil([this] { return (window_ = FindWindow(nullptr, kTitle)) != nullptr; }, 60000))
        << "the control's window did not appear";
    // The pointer is parked as the start-up hands over to the screens.
    POINT pointer{};
    EXPECT_TRUE(qen::test::PumpUntil(
        [&] {
          RECT frame{};
          GetWindowRect(window_, &frame);
          GetCursorPos(&pointer);
          return PtInRect(&frame, pointer) != FALSE;
        },
        60000))
        << "the pointer was not parked on the control's window at start-up: it stays at (" << pointer.x << ", "
        << pointer.y << ")";
    ASSERT_TRUE(WaitUntilSettled(120000)) << "the start screen did not settle";
  }

  // A window manager (started unless one runs), then the control, its window framed by the manager.
  void StartControlFramed() {
    if (!IsWindowManagerRunning()) {
      manager_ = std::make_unique<qen::test::ChildProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"});
      ASSERT_TRUE(qen::test::PumpUntil([] { return IsWindowManagerRunning(); }, 15000)) << "no window manager";
    }
    ASSERT_NO_FATAL_FAILURE(StartControl());
    ASSERT_TRUE(qen::test::PumpUntil([this] {
      POINT content{0, 0};
      ClientToScreen(window_, &content);
      return content.y > 0;
    }, 30000)) << "the window manager did not frame the window";
  }

  // Two looks at the window a moment apart that agree.
  bool WaitUntilSettled(int milliseconds) {
    qen::test::Screenshot last = Look();
    return qen::test::PumpUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          const qen::test::Screenshot again = Look();
          // A window still black has not drawn its start screen: the start-up is still running.
          const int black = again.Count(RECT{0, 0, again.Width(), again.Height()}, 0x000000);
          const bool settled =
              again.Width() > 600 && black < again.Width() * again.Height() / 2 && ChangedSamples(last, again) == 0;
          last = again;
          return settled;
        },
        milliseconds);
  }

 public:
  void TypeSettled(BYTE key, bool alt) {
    const qen::test::Screenshot before = Look();
    if (alt) qen::test::PressKey(VK_MENU);
    qen::test::TypeKey(key);
    if (alt) qen::test::ReleaseKey(VK_MENU);
    // A key that changes nothing on the screen (a digit's echo aside) is waited for only briefly.
    qen::test::PumpUntil([&] { return ChangedSamples(before, Look()) > 0; }, 3000);
    ASSERT_TRUE(WaitUntilSettled(60000)) << "the screen did not settle after key " << static_cast<int>(key);
  }

 protected:
  qen::test::Screenshot Look() const {
    RECT frame{};
    GetWindowRect(window_, &frame);
    return qen::test::Screenshot(frame);
  }

  qen::test::TestFolder root_{"windowed-control"};
  ScopedEnvironment machine_{"QEN_ROOT", root_.Path().string()};
  std::unique_ptr<qen::test::ChildProcess> qen_;
  HWND window_ = nullptr;
  static std::unique_ptr<qen::test::ChildProcess> manager_;
};

std::unique_ptr<qen::test::ChildProcess> WindowedControlTest::manager_;

// The pointer is parked at start-up and by Esc; on this screen (650, 490) lies outside the window, and
// a key typed there reached nobody.
TEST_F(WindowedControlTest, WithoutAWindowManagerTheKeysReachTheControlAfterThePointerIsParked) {
  ASSERT_FALSE(IsWindowManagerRunning());
  SetCursorPos(900, 700);
  StartControl();
  RECT frame{};
  GetWindowRect(window_, &frame);
  POINT parked{};

  const qen::test::Screenshot start = Look();
  qen::test::TypeKey(VK_ESCAPE);
  EXPECT_TRUE(qen::test::PumpUntil([&] { return ChangedSamples(start, Look()) > 100; }, 60000))
      << "Esc did not reach the start screen";
  ASSERT_TRUE(WaitUntilSettled(60000));
  GetCursorPos(&parked);
  EXPECT_TRUE(PtInRect(&frame, parked)) << "parked by Esc at (" << parked.x << ", " << parked.y << ")";
  const qen::test::Screenshot modes = Look();
  modes.SavePng(qen::test::OutputPath("windowed-mode-select.png"));
  qen::test::TypeKey(VK_F2);
  EXPECT_TRUE(qen::test::PumpUntil([&] { return ChangedSamples(modes, Look()) > 100; }, 60000))
      << "the key after Esc did not reach the control";
  qen::test::TypeKey(VK_PAUSE);
  EXPECT_EQ(qen_->Wait(60000), 0) << "Pause ends the control";
}

// The window manager's close button asks the window to close; the control ends as on Pause.
TEST_F(WindowedControlTest, UnderAWindowManagerClosingTheWindowEndsTheControl) {
  // Framed: the manager has taken the window in and can close it.
  ASSERT_NO_FATAL_FAILURE(StartControlFramed());
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window_));
  event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // on the user's behalf, as the close button does
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  EXPECT_EQ(qen_->Wait(60000), 0) << "the control ends when its window is closed";
}

// Types one key and waits until the window has changed and settled again.
void TypeAndSettle(WindowedControlTest& test, BYTE key, bool alt = false);

// Under a window manager the green messages of the editor and the run stand whole inside the
// control's window: a top-level pop-up was placed and sized by the manager, away from its text.
TEST_F(WindowedControlTest, UnderAWindowManagerTheMessagesStandWholeInsideTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StartControlFramed());
  // What the pop-up needs for its text in its own face, wrapped at word ends to the given width (a
  // message placed clear of the values may stand as a narrow column): the widest line and the lines'
  // height; a word wider than the width alone makes the width too small.
  const auto needed = [](const std::u16string& text, LONG width) {
    LOGFONT description{};
    description.lfHeight = -18;
    description.lfWeight = 400;
    std::strncpy(description.lfFaceName, "Arial", LF_FACESIZE - 1);
    HFONT font = CreateFontIndirect(&description);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    const auto extent = [dc](const std::u16string& piece) {
      SIZE size{};
      GetTextExtentPoint32W(dc, piece.c_str(), static_cast<int>(piece.size()), &size);
      return size;
    };
    SIZE whole{0, 0};
    std::u16string line;
    const auto endLine = [&] {
      const SIZE size = extent(line);
      whole.cx = std::max(whole.cx, size.cx);
      whole.cy += size.cy;
      line.clear();
    };
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t blank = text.find(u' ', start);
      const std::u16string word = text.substr(start, blank == std::u16string::npos ? std::u16string::npos : blank - start);
      const std::u16string longer = line.empty() ? word : line + u' ' + word;
      if (!line.empty() && extent(longer).cx > width) {
        endLine();
        line = word;
      } else {
        line = longer;
      }
      start = blank == std::u16string::npos ? text.size() : blank + 1;
    }
    if (!line.empty()) endLine();
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return whole;
  };
  struct Step {
    std::vector<BYTE> keys;
    bool alt;
    const char16_t* message;  // the message the keys lead to; null: none to look at
  };
  const std::vector<Step> steps = {
      {{VK_ESCAPE, VK_F2, 'P', '1', VK_RETURN, VK_F6}, false, u"Choose an event to insert"},
      {{VK_F1, '1', VK_RETURN, '1', VK_RETURN, '1', VK_RETURN, '9', '9', VK_RETURN, '1', VK_RETURN}, false, nullptr},
      {{VK_ESCAPE, VK_F4, VK_F3, VK_RETURN, VK_ESCAPE, VK_F5, VK_F1, VK_F8}, false,
       u"Press GO to return to absolute zero"},
      {{'G'}, true, u"The run is over"},
  };
  for (const Step& step : steps) {
    for (BYTE key : step.keys) TypeAndSettle(*this, key, step.alt);
    if (!step.message) continue;
    const std::string name(step.message, step.message + std::char_traits<char16_t>::length(step.message));
    RECT frame{};
    qen::test::Screenshot look = Look();
    RECT green{};
    EXPECT_TRUE(qen::test::PumpUntil(
        [&] {
          GetWindowRect(window_, &frame);
          look = Look();
          green = look.Bounds(RECT{0, 0, look.Width(), look.Height()}, 0x007F00, 8);
          return green.right - green.left > 20;
        },
        60000))
        << "no message for '" << name << "'";
    look.SavePng(qen::test::OutputPath("windowed-manager-message.png"));
    const SIZE text = needed(step.message, green.right - green.left);
    EXPECT_GE(green.right - green.left, text.cx) << "'" << name << "' is " << text.cx << " wide in a box of "
                                                << green.right - green.left;
    EXPECT_GE(green.bottom - green.top, text.cy) << "'" << name << "' is " << text.cy << " high in a box of "
                                                 << green.bottom - green.top;
    // The screenshot is the window's own area: a box reaching past it is cut at its edge.
    EXPECT_GT(green.left, 0) << name;
    EXPECT_LT(green.right, look.Width() - 1) << name << " reaches the window's right edge " << frame.right - frame.left;
    // The whole message stands in a screenshot of the screen at the box's place inside the window.
    const qen::test::Screenshot whole;
    const RECT onScreen{frame.left + green.left, frame.top + green.top, frame.left + green.right, frame.top + green.bottom};
    const RECT beyond{onScreen.right, onScreen.top, std::min<LONG>(onScreen.right + 40, whole.Width()), onScreen.bottom};
    EXPECT_EQ(whole.Count(beyond, 0x007F00, 8), 0) << name << " goes on past the window";
  }
  qen::test::TypeKey(VK_PAUSE);
  EXPECT_EQ(qen_->Wait(60000), 0) << "Pause ends the control";
}

void TypeAndSettle(WindowedControlTest& test, BYTE key, bool alt) {
  test.TypeSettled(key, alt);
}

}  // namespace
