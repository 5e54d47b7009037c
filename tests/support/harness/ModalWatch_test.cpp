#include "tests/support/ModalWatch.h"

#include "tests/support/GuiTest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using qen::test::GuiTest;

class ModalWatchTest : public GuiTest {};

// A box whose key never comes ends after the bound, the test failing with what it waited for, and
// leaves no quit behind for the test's next loop.
TEST_F(ModalWatchTest, ABoxNobodyAnswersEndsAndFailsNamingIt) {
  int result = -1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(
      {
        qen::test::ModalWatch watch("the answer to the box \"Nobody\"", 300);
        result = MessageBox(nullptr, "Nobody answers.", "Nobody", MB_YESNO);
      },
      "Still waiting for the answer to the box \"Nobody\"");
  EXPECT_EQ(result, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(FindWindow("QenMessageBox", "Nobody"), nullptr);
  MSG msg{};
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// A loop that ends in time is left alone: no failure, and nothing posted to the thread afterwards.
TEST_F(ModalWatchTest, ALoopThatEndsInTimeIsLeftAlone) {
  {
    qen::test::ModalWatch watch("the answer to the box \"Answered\"", 300);
    PostMessage(nullptr, WM_USER, 0, 0);
    EXPECT_TRUE(qen::test::PumpUntil([] { return true; }, 100));
    EXPECT_FALSE(watch.Ended());
  }
  MSG msg{};
  EXPECT_FALSE(qen::test::PumpUntil([&] { return PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0; }, 600));
}

}  // namespace
