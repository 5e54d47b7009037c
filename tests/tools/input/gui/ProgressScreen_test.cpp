// QENInput drawing its progress into a requester's window of this process, as the control's import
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

// The pixel bands probed below are fixed rows and columns of a window this size; the lowest ends
// at row 118, so a smaller height would put part of it outside the window.
constexpr int kWidth = 300;
constexpr int kHeight = 120;

class ProgressScreenTest : public qen::test::GuiTest {
 protected:
  void SetUp() override {
    // The window is created under the name that the registration returns, which need not be the
    // literal passed in.
    const std::string name = qen::test::RegisterTestClass("ConvertRequester", DefWindowProc);
    requester = CreateWindow(name.c_str(), "Requester", WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(requester, nullptr);
    qen::test::PumpPending();
  }
  void TearDown() override { DestroyWindow(requester); }

  static std::string Program() { return (fs::path(QEN_INSTALL_DIR) / "QENInput").string(); }
  // The request's fields as QENInput's arguments, the requester's handle as field 5.
  std::vector<std::string> Arguments(int sourceCode) const {
    // Each field but the last carries its own trailing comma inside the argument, so source code
    // 103 goes out as "103,". The window handle crosses to the other process as a plain decimal
    // number.
    return {"C:\\QEN\\IN.NC,", std::to_string(sourceCode) + ",", "C:\\QEN\\OUT.QEN,", "100,",
            std::to_string(reinterpret_cast<std::uintptr_t>(requester)) + ",", "0"};
  }

  // Pixels of the colour in the band of rows that a text line of the progress screen takes.
  int InBand(COLORREF color, int top, int bottom) const {
    const qen::test::Screenshot screen = qen::test::CaptureWindow(requester);
    return screen.Count(RECT{2, top, kWidth - 2, bottom}, color, 60);
  }

  qen::test::MachineRoot machine{"progress"};
  HWND requester = nullptr;
};

TEST_F(ProgressScreenTest, AnUnknownGCodeStaysOnScreenInRedUntilTheConverterEnds) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the converter is started on it.
  std::ofstream(machine.QenFolder() / "IN.NC", std::ios::binary) << "G20 G0 X1\nG15 X2\n";
  qen::test::ChildProcess input(Program(), Arguments(103));
  ASSERT_TRUE(input.Started());
  ASSERT_TRUE(qen::test::PumpUntil([&] { return InBand(RGB(255, 0, 0), 72, 110) > 40; }, 60000))
      << "the refused line and its message are drawn in red";
  // The screen is probed and saved before Wait, because the test is about what stands there while
  // the converter is still running.
  EXPECT_GT(InBand(RGB(0, 0, 0), 8, 52), 200) << "the title and banner stand in black on white";
  EXPECT_GT(InBand(RGB(0, 0, 0), 58, 72), 60) << "the line counter is shown";
  EXPECT_GT(InBand(RGB(255, 255, 255), 2, 118), 10000) << "the screen is cleared to white first";
  qen::test::Screenshot screen = qen::test::CaptureWindow(requester);
  EXPECT_TRUE(screen.SavePng(qen::test::OutputPath("converter-progress-unknown-g.png")));
  // The search starts at column 0, not at the margin, so red drawn left of column 8 would be found
  // and fail the check.
  const RECT red = screen.Bounds(RECT{0, 72, kWidth, 110}, RGB(255, 0, 0), 60);
  EXPECT_GE(red.left, 8) << "the message starts at its margin";
  const RECT text = screen.Bounds(RECT{0, 8, kWidth, 72}, RGB(0, 0, 0), 60);
  EXPECT_LT(text.right, kWidth - 6) << "the title and banner lines fit the window, not cut at its edge";
  EXPECT_EQ(input.Wait(), 11);
  EXPECT_FALSE(fs::exists(machine.QenFolder() / "OUT.QEN"));
}

TEST_F(ProgressScreenTest, TheModeKeyAbortsALongConversion) {
  {
    // The enclosing block closes the stream, so the whole program is on disk before the child
    // opens it.
    std::ofstream file(machine.QenFolder() / "IN.NC", std::ios::binary);
    file << "%\nG20\n";
    // The length keeps the conversion busy until the key arrives. X runs 0 to 99 and Y 0 to 36, so
    // neighbouring blocks differ and each one is a real move: block 99 is X99 Y25, block 100 is X0
    // Y26.
    for (int i = 0; i < 400000; ++i) file << "G1 X" << (i % 100) << " Y" << (i % 37) << " F10\n";
  }
  qen::test::ChildProcess input(Program(), Arguments(107));
  ASSERT_TRUE(input.Started());
  // The key is typed only once the line counter's band has black text in it; typed earlier, it
  // could come before the converter is running.
  ASSERT_TRUE(qen::test::PumpUntil([&] { return InBand(RGB(0, 0, 0), 58, 72) > 60; }, 60000))
      << "the conversion has started";
  qen::test::TypeKey('M');
  // An abort has its own exit status, apart from the 11 of a refused G code, and it too leaves no
  // output file.
  EXPECT_EQ(input.Wait(), 13) << "M aborts the conversion";
  EXPECT_FALSE(fs::exists(machine.QenFolder() / "OUT.QEN"));
}

}  // namespace
