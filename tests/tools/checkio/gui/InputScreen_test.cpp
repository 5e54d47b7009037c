// Code 328 following the machine's inputs as the board reports them.

#include "tests/tools/checkio/gui/CheckScreensFixture.h"
#include "tools/checkio/CheckKeys.h"

namespace qen::test {
namespace {

using namespace CheckIOBlock;

// One input of one machine with the list row and the board byte behind it. litValue and darkValue
// are whole byte values, not masks, so an input that lights when its bit is clear simply has the
// two swapped: "Spindle On (feedback)" is lit at 0x00 and dark at 0x04.
struct InputCase {
  const char* name;
  int model;
  int view;
  int row;
  const char* text;
  std::size_t byte;
  BYTE litValue;
  BYTE darkValue;
};

class InputScreenTest : public CheckScreensTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputScreenTest, LampFollowsTheInput) {
  const InputCase& c = GetParam();
  StartAligned(c.model);
  // The byte is dark before the screen opens, so the first lamp state is known and the later
  // change to amber can come from nothing but the test's own write.
  SetInput(c.byte, c.darkValue);
  Press(kKeyF1);
  ASSERT_STREQ(GetScreenRegistry().CurrentName(), "ServiceCode328Screen");
  // F1 on the start screen has already opened view 1, and F1 then steps one view forward, so a
  // case in view 3 needs two more presses.
  for (int view = 1; view < c.view; ++view) Press(kKeyF1);
  ASSERT_EQ(inputScreen.GetView(), c.view);
  EXPECT_EQ(ListText(1), "Code 328  Control Inputs:");
  EXPECT_EQ(ListText(c.row), c.text);
  ExpectReadable(c.row);
  // Shows pumps messages for up to ten seconds, because the lamp changes when the screen's poll
  // thread next reads the byte and not when the test writes it.
  EXPECT_TRUE(Shows(c.row, -1));
  SetInput(c.byte, c.litValue);
  EXPECT_TRUE(Shows(c.row, 1)) << c.text << " lights when the input changes";
  SetInput(c.byte, c.darkValue);
  EXPECT_TRUE(Shows(c.row, -1)) << c.text << " goes dark again";
}

// A view holds eight inputs from row 3 on, so the input number is 8 * (view - 1) + row - 2: view
// 3, row 8 gives 16 + 6 = 22. The lathe's indexer and oil pressure share byte and bit but stand in
// different views, hence a case for both.
INSTANTIATE_TEST_SUITE_P(
    Inputs, InputScreenTest,
    ::testing::Values(
        InputCase{"MillLimitX", 1, 1, 3, "1.  Limit Switch X", kMachineInputsB, 0x01, 0x00},
        InputCase{"MillLimitY", 1, 1, 4, "2.  Limit Switch Y", kMachineInputsB, 0x08, 0x00},
        InputCase{"MillJogStickXPlus", 1, 1, 10, "8.  Jog Stick X (+) (lathe)", kJogSticks, 0x10, 0x00},
        InputCase{"MillSpindleOnLitWhenClear", 1, 2, 6, "12.  Spindle On (feedback)", kMachineInputsB, 0x00, 0x04},
        InputCase{"MillOilPressure", 1, 3, 3, "17.  Oil Pressure Switch", kMachineInputsA, 0x80, 0x00},
        InputCase{"MillSpindleOff", 1, 3, 8, "22.  Spindle OFF", kSpindleSwitch, 0xFE, 0xFF},
        InputCase{"LatheLimitXMinus", 3, 1, 4, "2.  Limit Switch X (-)", kMachineInputsB, 0x02, 0x00},
        InputCase{"LatheGear1LitWhenClear", 3, 1, 9, "7.  Gear 1 (high)", kMachineInputsA, 0x00, 0x02},
        InputCase{"LatheIndexer", 3, 2, 7, "13.  Indexer (mill)", kMachineInputsA, 0x80, 0x00},
        InputCase{"LatheOilPressureSameBitAsIndexer", 3, 3, 10, "24.  Oil Pressure Switch", kMachineInputsA, 0x80,
                  0x00},
        InputCase{"LatheSpindleFwd", 3, 2, 10, "16.  Spindle FWD", kSpindleSwitch, 0x00, 0x02}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputScreenTest, ViewsTurnRoundBothWaysAndBlankRowsHaveNoBox) {
  StartOn(1);
  Press(kKeyF1);
  EXPECT_EQ(Label(0), "MORE\nFWD");
  EXPECT_EQ(Label(1), "MORE\nBACK");
  EXPECT_EQ(Label(7), "RETURN");
  Press(kKeyF2);
  EXPECT_EQ(inputScreen.GetView(), 3) << "before view 1 comes view 3";
  EXPECT_EQ(ListText(8), "22.  Spindle OFF");
  EXPECT_EQ(ListText(9), "");
  // The test sets no value for this input, so either lamp colour will do. Waiting for the box also
  // proves that the view has been drawn before the next lines look for boxes that must be missing.
  EXPECT_TRUE(Shows(8, -1) || Shows(8, 1));
  EXPECT_EQ(SeenState(9), 0);
  EXPECT_EQ(SeenState(10), 0);
  EXPECT_EQ(SeenState(1), 0);
  Press(kKeyF1);
  EXPECT_EQ(inputScreen.GetView(), 1) << "after view 3 comes view 1";
  EXPECT_TRUE(Shows(10, -1)) << "row 10 has its box again";
}

TEST_F(InputScreenTest, ModeAndEscLeaveForTheStartScreenAndStopPolling) {
  StartOn(1);
  // Whichever key was pressed, the round ends on the start screen, so the F1 of the next round
  // opens the input screen again. A mill needs no alignment, so F1 works at once.
  for (const int key : {kKeyEsc, kKeyBack, kKeyMode, kKeyF8}) {
    Press(kKeyF1);
    ASSERT_TRUE(inputScreen.IsPolling());
    Press(key);
    EXPECT_STREQ(GetScreenRegistry().CurrentName(), "InitScreen") << key;
    EXPECT_FALSE(inputScreen.IsPolling()) << key;
    EXPECT_EQ(ListText(1), "CODE 328 - Check Control Inputs");
  }
}

}  // namespace
}  // namespace qen::test
