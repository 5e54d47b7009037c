#pragma once
// The base of every GUI test: one private Xvfb per test program (DISPLAY points at it before the
// platform layer opens its connection), plus keys, message pumping and window helpers.

#include "platform/WinUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace qen::test {

// Starts the program's Xvfb once, with the first size asked for; it is stopped at exit. Later
// calls with another size fail the test, since the layer keeps one connection per process. When no
// server comes up it throws, and every test of the suite fails with the reason (tests/support/
// SkipVerdict.cpp). QEN_TEST_XVFB names another server program.
void StartDisplay(int width = 640, int height = 480);

class GuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifdef QEN_INSTALL_DIR
    // The layer finds the project's fonts.conf there when the test runs outside CTest too.
    setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
#endif
    StartDisplay();
  }
};

// Presses and releases keys through XTest, as a person at the keyboard would.
void PressKey(BYTE virtualKey);
void ReleaseKey(BYTE virtualKey);
void TypeKey(BYTE virtualKey);
// True when the window, or the top-level window it sits in, has the input focus, so that a typed key
// reaches it.
bool HasFocus(HWND window);

// Dispatches the calling thread's messages until the condition holds, at most for the given time;
// returns whether it held.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 5000);
// Dispatches every message already queued (paints included) after the server has caught up.
void PumpPending();
// Dispatches the thread's messages until the key typed last arrives as a key-down; true when it did
// within five seconds.
bool KeyReachesTheThread(BYTE key);

// A registered window class whose procedure is the given function (for tests that watch messages).
// Returns the class name.
std::string RegisterTestClass(const std::string& name, WNDPROC procedure);

// A path in the folder the test program started in (the build tree) for files a person may look at,
// not in the machine folder the test works in, which goes with the test.
std::string OutputPath(const std::string& fileName);

}  // namespace qen::test
