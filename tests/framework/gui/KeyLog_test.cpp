/*
 * Runs a real window together with the message pump and the error log, and checks what reaches the
 * disk and the screen. One test types keys, reads them through MessagePump, logs each code and
 * then reads the log file back line by line. The other measures where centred text was painted
 * from a picture of the window. The fixture gives each test a working folder of its own, because
 * the log files are looked for there, and switches the shared ErrorLog off afterwards.
 */
#include "framework/CErrorLog.h"
#include "framework/TMessagePump.h"
#include "framework/TString.h"
#include "framework/TWin.h"
#include "platform/Time.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that the carriage returns stay visible and can be checked. They are
// stripped afterwards, which lets callers compare plain text.
std::vector<std::string> FileLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "text mode ends lines with CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool KeyArrives(int milliseconds = 5000) {
  // The unsigned difference of two tick counts stays right even when the counter wraps to 0 during
  // the wait.
  const DWORD start = GetTickCount();
  MSG msg{};
  while (GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
    if (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE)) return true;
    WaitMessageTimeout(20);
  }
  return false;
}

class KeyLogTest : public qen::test::GuiTest {
 protected:
  // Runs before the folder members are destroyed, and also after a failed assertion has left the
  // test early with the log still enabled.
  void TearDown() override { ErrorLog.Disable(); }

  // The order of these members matters: the folder must exist before it becomes the working
  // folder, and the previous folder is asked of the object that made the change.
  qen::test::TestFolder folder{"key-log"};
  qen::test::WorkingFolder working{folder.Path()};
  // The build tree's test folder, where pictures are left for a person to look at.
  const fs::path previous = working.Previous();
};

}  // namespace

// A control's life in small: a window, keys typed at the keyboard read through the pump, each one
// written to the error log.
TEST_F(KeyLogTest, KeysTypedIntoAWindowEndUpInTheLog) {
  // Has to be written before the log is enabled, since the start copies an existing log to
  // Errors2.txt, which is checked at the end.
  std::ofstream(folder / "Errors.txt", std::ios::binary) << "previous run\r\n";
  ErrorLog.Enable();
  TWin window;
  window.SetCaption("QEN");
  window.SetBackgroundColor(0xC0C0C0);
  window.SetFont("Arial", 20, 400, 0);
  window.SetTextFormat(DT_CENTER | DT_WORDBREAK);
  window.SetTextA("Type G, then Alt+A", 1);
  ASSERT_TRUE(window.ShowAt(0, 0, 320, 120));
  // Typed keys go to the focused window of the foreground thread, so both are set before the first
  // key. The drain then removes whatever was queued up to that point.
  SetForegroundWindow(window.GetHwnd());
  SetFocus(window.GetHwnd());
  MessagePump.DrainMessages();
  qen::test::CaptureWindow(window.GetHwnd()).SavePng((previous / "KeyLog.png").string());

  qen::test::TypeKey('G');
  // Alt is held down around the A, which turns that key into a system key.
  qen::test::PressKey(VK_MENU);
  qen::test::TypeKey('A');
  qen::test::ReleaseKey(VK_MENU);
  std::vector<int> keys;
  while (keys.size() < 3 && KeyArrives()) {
    const int key = MessagePump.ReadKey();
    keys.push_back(key);
    TString line("KEY: ");
    line.AppendInt(key);
    ErrorLog.Log(line.GetText());
  }
  // System keys are reported as 256 plus the virtual key: Alt alone is 256 + 18 = 274 and Alt+A is
  // 256 + 65 = 321.
  EXPECT_EQ(keys, (std::vector<int>{'G', 274, 321}));
  ErrorLog.Disable();

  const std::vector<std::string> lines = FileLines(folder / "Errors.txt");
  // Three heading lines come first, then one line per key, then two closing lines. The closing
  // ones are there because the log was disabled before the file was read.
  ASSERT_EQ(lines.size(), 3u + keys.size() + 2u);
  EXPECT_EQ(lines[0], "  QEN");
  EXPECT_EQ(lines[1].rfind("-- START: ", 0), 0u);
  EXPECT_EQ(lines[2], " ------------------");
  const char* expected[] = {"KEY: 71", "KEY: 274", "KEY: 321"};
  for (size_t i = 0; i < keys.size(); ++i) {
    // Each logged text follows a prefix of 15 characters. The length check comes first because
    // substr throws when its start lies beyond the end of the line.
    ASSERT_GT(lines[3 + i].size(), 15u);
    EXPECT_EQ(lines[3 + i].substr(15), expected[i]);
  }
  EXPECT_EQ(lines[6].rfind("-- END: ", 0), 0u);
  EXPECT_EQ(FileLines(folder / "Errors2.txt"), std::vector<std::string>{"previous run"})
      << "the start copied the previous log";
}

TEST_F(KeyLogTest, CentredTextSitsInTheMiddleAsOneBlock) {
  TWin window;
  // A bare popup has no caption or border, so window and client coordinates agree and the middle
  // is simply (150, 100).
  window.SetStyle(WS_POPUP);
  window.SetFont("Arial", 20, 400, 0);
  window.SetTextFormat(DT_CENTER);
  window.SetTextA("TOP\nMID\nEND", 1);
  ASSERT_TRUE(window.ShowAt(0, 0, 300, 200));
  qen::test::PumpPending();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(window.GetHwnd());
  shot.SavePng((previous / "CentredText.png").string());
  // The tolerance of 80 also counts the greyish edge pixels of smoothed letters as ink.
  const RECT ink = shot.Bounds({0, 0, 300, 200}, 0x000000, 80);
  ASSERT_FALSE(ink.right <= ink.left);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 100, 6) << "three lines as one block around the middle";
  EXPECT_GT(ink.bottom - ink.top, 50) << "three lines of a 20-pixel font";
  EXPECT_NEAR((ink.left + ink.right) / 2, 150, 6);
}
