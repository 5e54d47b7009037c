// QENQEL drawing its progress into a requester's window of this process, as the control's import
// popup is drawn into, and the operator's abort key reaching it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/WinUser.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// The window's size in pixels, also the limit the drawn texts are measured against.
constexpr int kWidth = 320;
constexpr int kHeight = 120;

// Owns the window that the QENQEL child process draws into. The child knows it only by the handle
// in its arguments, so the tests judge the drawing from captured pixels.
class QelProgressScreenTest : public qen::test::GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("QelRequester", DefWindowProc);
    // A popup without border or caption has no frame, so positions in the picture are positions in
    // the drawing area.
    requester = CreateWindow(name.c_str(), "Requester", WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(requester, nullptr);
    qen::test::PumpPending();
  }
  void TearDown() override { DestroyWindow(requester); }

  static std::string Program() { return (fs::path(QEN_INSTALL_DIR) / "QENQEL").string(); }
  // The request's fields as QENQEL's arguments, the requester's handle as field 5.
  std::vector<std::string> Arguments(int sourceCode) const {
    // The commas belong to the arguments: joined by blanks they form the six-field request. The
    // handle travels as a decimal number.
    return {"C:\\QEN\\IN.KWB,", std::to_string(sourceCode) + ",", "C:\\QEN\\OUT.QEN,", "100,",
            std::to_string(reinterpret_cast<std::uintptr_t>(requester)) + ",", "0"};
  }

  // Counts pixels of one colour between two heights, leaving two columns free at each side. Each
  // text line has its own band, for example 58 to 72 for the line counter.
  int InBand(COLORREF color, int top, int bottom) const {
    const qen::test::Screenshot screen = qen::test::CaptureWindow(requester);
    return screen.Count(RECT{2, top, kWidth - 2, bottom}, color, 60);
  }

  qen::test::MachineRoot machine{"qelprogress"};
  HWND requester = nullptr;
};

TEST_F(QelProgressScreenTest, ALineWithoutItsCodeStaysOnScreenInRedWithItsStatus) {
  // The third line is a block number without a code, which is refused with status 12.
  std::ofstream(machine.QenFolder() / "IN.KWB", std::ios::binary) << "PN1 G21;\r\nN1 G100 X+1.00A;\r\nN2\r\n";
  qen::test::ChildProcess qel(Program(), Arguments(102));
  ASSERT_TRUE(qel.Started());
  // Waiting has to pump messages, because the window belongs to this thread while the child draws.
  ASSERT_TRUE(qen::test::PumpUntil([&] { return InBand(RGB(255, 0, 0), 88, 104) > 40; }, 60000))
      << "the error line is drawn in red";
  EXPECT_GT(InBand(RGB(255, 0, 0), 73, 89), 5) << "the refused line is drawn in red above it";
  EXPECT_GT(InBand(RGB(0, 0, 0), 8, 52), 200) << "the title and banner stand in black on white";
  EXPECT_GT(InBand(RGB(0, 0, 0), 58, 72), 60) << "the line counter is shown";
  qen::test::Screenshot screen = qen::test::CaptureWindow(requester);
  EXPECT_TRUE(screen.SavePng(qen::test::OutputPath("qel-progress-missing-word.png")));
  // The bounds of all black pixels: a right edge close to the window's width would mean a text was
  // cut.
  const RECT text = screen.Bounds(RECT{0, 8, kWidth, 104}, RGB(0, 0, 0), 60);
  EXPECT_GE(text.left, 8) << "the texts start at their margin";
  EXPECT_LT(text.right, kWidth - 6) << "the title and banner lines fit the window, not cut at its edge";
  const RECT red = screen.Bounds(RECT{0, 88, kWidth, 104}, RGB(255, 0, 0), 60);
  EXPECT_LT(red.right, kWidth - 6) << "the error line with its status fits the window";
  // The child is waited for only after the pictures are taken, since they show what it displays
  // while still running.
  EXPECT_EQ(qel.Wait(), 12);
  EXPECT_FALSE(fs::exists(machine.QenFolder() / "OUT.QEN"));
}

TEST_F(QelProgressScreenTest, TheModeKeyAbortsALongLatheConversion) {
  {
    std::ofstream file(machine.QenFolder() / "IN.KWB", std::ios::binary);
    file << "PN1 G21;\n";
    // 300000 blocks keep the conversion busy long enough for a key to reach it. Source code 601
    // makes it a lathe program despite the name IN.KWB.
    for (int i = 0; i < 300000; ++i) file << "N" << i + 1 << " G101 XB+" << i % 50 << ".00A ZB-1.00A T01 S800;\n";
  }
  qen::test::ChildProcess qel(Program(), Arguments(601));
  ASSERT_TRUE(qel.Started());
  // The key may be typed only once the counter shows, otherwise it could come before the
  // conversion runs.
  ASSERT_TRUE(qen::test::PumpUntil([&] { return InBand(RGB(0, 0, 0), 58, 72) > 60; }, 60000))
      << "the conversion has started";
  qen::test::TypeKey('M');
  // An abort has its own status, 13, apart from the 12 of a refused line, and leaves no output
  // either.
  EXPECT_EQ(qel.Wait(), 13) << "M aborts the conversion";
  EXPECT_FALSE(fs::exists(machine.QenFolder() / "OUT.QEN"));
}

}  // namespace
