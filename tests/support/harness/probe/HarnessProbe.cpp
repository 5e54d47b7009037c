// Tests that the harness's own tests run one at a time, as CTest does, to see how each ends.

#include "tests/support/ComputerLacks.h"
#include "tests/support/GuiTest.h"

namespace qen::test {
namespace {

class ProbeDisplay : public GuiTest {};

TEST_F(ProbeDisplay, Opens) { EXPECT_TRUE(IsDisplayAvailable()); }

TEST(ProbeSkips, ComputerLacks) { QEN_SKIP_COMPUTER_LACKS("a part the probe asks for"); }

TEST(ProbeSkips, Bare) { GTEST_SKIP() << "no reason given"; }

TEST(ProbeSkips, FailedThenLacks) {
  ADD_FAILURE() << "a check failed first";
  QEN_SKIP_COMPUTER_LACKS("a part the probe asks for");
}

}  // namespace
}  // namespace qen::test
