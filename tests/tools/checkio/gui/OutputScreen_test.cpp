// Code 329 switching the control outputs, tap reverse and the frequency reference.

#include "tests/tools/checkio/gui/CheckScreensFixture.h"
#include "tools/checkio/CheckKeys.h"

namespace qen::test {
namespace {

using namespace CheckIOBlock;

// One output with the key that switches it. mask is its single bit in the kOutputs byte, and row
// is where its lamp stands in the list.
struct OutputCase {
  const char* name;
  int model;
  int key;
  int row;
  const char* text;
  BYTE mask;
};

class OutputScreenTest : public CheckScreensTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputScreenTest, SoftkeySwitchesItsOutputAndTheLampFollows) {
  const OutputCase& c = GetParam();
  StartAligned(c.model);
  // With all outputs off at first, the byte must equal the mask exactly after the key, so a second
  // bit switched on by mistake would show.
  SetInput(kOutputs, 0);
  Press(kKeyF2);
  ASSERT_STREQ(GetScreenRegistry().CurrentName(), "ServiceCode329Screen");
  EXPECT_EQ(ListText(1), "Code 329  Control Outputs:");
  EXPECT_EQ(ListText(c.row), c.text);
  ExpectReadable(c.row);
  EXPECT_EQ(PopupText(), "Press the soft keys below to check outputs.");
  EXPECT_TRUE(Shows(c.row, -1));
  Press(c.key);
  // Read without waiting: the key handler must have written the byte by the time Press returns.
  // The lamp below may lag behind it.
  EXPECT_EQ(BoardByte(kOutputs), c.mask);
  EXPECT_TRUE(Shows(c.row, 1));
  // Another output's bit is switched on beside the tested one. For the coolant pump the byte goes
  // from 0x81 to 0x80; a handler that wrote zero instead of clearing its bit would fail here.
  SetInput(kOutputs, static_cast<BYTE>(c.mask | 0x80));
  Press(c.key);
  EXPECT_EQ(BoardByte(kOutputs), 0x80) << "only the output's own bit is switched off";
  EXPECT_TRUE(Shows(c.row, -1));
}

// Function key codes follow one another, so kKeyF1 + 3 is F4, and output n stands in row n + 1
// below the heading. The same F4 drives tap mode, 0x20, on the mill and the lube pump, 0x40, on
// the lathe.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputScreenTest,
    ::testing::Values(OutputCase{"MillIndexer", 1, kKeyF1, 2, "1. Indexer (mill)", 0x04},
                      OutputCase{"MillCoolant", 1, kKeyF2, 3, "2. Coolant Pump/Mister", 0x01},
                      OutputCase{"MillTapMode", 1, kKeyF1 + 3, 5, "4. Tap Mode", 0x20},
                      OutputCase{"LatheLubePump", 3, kKeyF1 + 3, 5, "4. Lube Pump", 0x40},
                      OutputCase{"LatheMister", 3, kKeyF1 + 6, 8, "7. Mister Solenoid", 0x02}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputScreenTest, EditionThreeMachinesNumberAllEightOutputKeys) {
  StartAligned(3);
  Press(kKeyF2);
  for (int key = 0; key < 8; ++key) EXPECT_EQ(Label(key), std::to_string(key + 1)) << "F" << key + 1;
}

TEST_F(OutputScreenTest, ViewRowsHaveNoBoxAndTheLastKeysDependOnTheMachine) {
  StartOn(1);
  Press(kKeyF2);
  EXPECT_EQ(Label(5), "6");
  // A key without a use on this machine carries a single blank as its label, not an empty text.
  EXPECT_EQ(Label(6), " ");
  EXPECT_EQ(ListText(6), "5. Tap Reverse");
  EXPECT_EQ(ListText(7), "6. Frequency Reference");
  // Row 5 is waited for first, so the missing boxes in rows 6 and 7 are judged on a list that is
  // already drawn.
  EXPECT_TRUE(Shows(5, -1));
  EXPECT_EQ(SeenState(6), 0);
  EXPECT_EQ(SeenState(7), 0);
  const BYTE before = BoardByte(kOutputs);
  Press(kKeyF8);
  Press(kKeyF1 + 6);
  EXPECT_EQ(outputScreen.GetView(), 1) << "F7 and F8 do nothing on this machine";
  EXPECT_EQ(BoardByte(kOutputs), before);
}

TEST_F(OutputScreenTest, TapReverseViewTogglesTheReverseBit) {
  StartOn(1);
  // The coolant bit stays on through the whole test. It shows that the toggle touches bit 0x10
  // alone, 0x01 to 0x11 and back, and it lights row 3 once the list returns.
  SetInput(kOutputs, 0x01);
  Press(kKeyF2);
  Press(kKeyF1 + 4);
  ASSERT_EQ(outputScreen.GetView(), OutputScreen::kTapReverseView);
  EXPECT_FALSE(GetScreenFrame().IsMessageShown());
  EXPECT_NE(TextView().find("Tap Reverse\n\nTurn Spindle On\n\nThe toggle spindle key will reverse the\ndirection"),
            std::string::npos)
      << TextView();
  EXPECT_NE(TextView().find("Tapping is not in Reverse Mode"), std::string::npos);
  EXPECT_EQ(Label(0), "TOGGLE\nSPINDLE");
  // The text follows this flag of the board, not the output bit, so the test sets it by hand
  // before the key that draws the view again.
  block->SpindleReversed = 1;
  Press(kKeyF1);
  EXPECT_EQ(BoardByte(kOutputs), 0x11);
  EXPECT_NE(TextView().find("Tapping is in Reverse Mode"), std::string::npos) << "drawn again after the toggle";
  Press(kKeyF1);
  EXPECT_EQ(BoardByte(kOutputs), 0x01);
  Press(kKeyF8);
  EXPECT_EQ(outputScreen.GetView(), 1);
  EXPECT_TRUE(Shows(3, 1)) << "the list is back with its lamps";
}

TEST_F(OutputScreenTest, FrequencyTypedWithDecimalsSetsTheReferenceForItsWholeHertz) {
  StartAligned(3);
  Press(kKeyF2);
  Press(kKeyF8);
  ASSERT_EQ(outputScreen.GetView(), OutputScreen::kFrequencyView) << "F8 is the frequency key on this machine";
  EXPECT_EQ(PopupText(), "Enter Frequency And Press SET");
  EXPECT_NE(TextView().find("Frequency Range For Machines"), std::string::npos);
  EXPECT_NE(TextView().find(OutputScreen::FrequencyRangeLines()), std::string::npos);
  TString value;
  GetScreenFrame().GetInputLine().GetValue(value);
  EXPECT_STREQ(value.GetText(), "10.0") << "the start-up reference of 10 Hz, scaled on the default row";
  // The typed text is 12.5 with a letter after it. The letter must not spoil the number, and the
  // fraction is dropped before scaling.
  for (const int key : {int{'1'}, int{'2'}, int{'.'}, int{'5'}, int{'A'}, int{KEY_ABS_SET}}) Press(key);
  const double maximum = GetModelSelector().Current().MaxFrequency;
  // The reference runs from 0 to 4095 at the model's maximum, and the cast cuts the fraction off.
  // With a maximum of 200 Hz, 12 Hz would give 245.7 and so 245, while an uncut 12.5 Hz would give
  // 255.
  EXPECT_EQ(GetIsaServo().GetFrequency(), static_cast<WORD>(12 * 4095 / maximum));
  EXPECT_EQ(outputScreen.GetView(), 1);
  Press(kKeyF8);
  // SET closed the frequency view, so F8 had to open it again. 999 would scale past the top of the
  // range and must be held at 4095.
  for (const int key : {int{'9'}, int{'9'}, int{'9'}, int{KEY_ABS_SET}}) Press(key);
  EXPECT_EQ(GetIsaServo().GetFrequency(), 4095) << "above the model's maximum";
}

}  // namespace
}  // namespace qen::test
