// The texts of the axis codes: the backlash list of codes 127 and 128, the raw counts of code 131 and
// the travel check's distances.

#include "service/codes/CalibrationTexts.h"

#include "service/codes/TravelCheck.h"
#include "settings/CConfig.h"
#include "tests/support/OwnMachine.h"

#include <gtest/gtest.h>

namespace {

// Checks the exact wording of the texts that the axis codes show, with numbers chosen at the edges
// of rounding and sign. The suite sets up a machine folder and the configuration once, and the
// tests then call the formatting functions directly with plain values. Labels of the backlash list
// are looked up by id, while the manual readout is compared with literal text, spacing included.
class CalibrationTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder is chosen before GetConfig runs, which is called for its effect; its result is
    // dropped.
    qen::test::UsePrivateMachineFolder();
    GetConfig();
  }
  static std::string Text(int id) { return GetLanguageText(id); }
};

TEST_F(CalibrationTexts, BacklashListsEveryAxisOfTheMachine) {
  // If the language texts were not loaded, empty labels on both sides would still compare equal,
  // so the test stops here.
  ASSERT_FALSE(Text(1198).empty());
  const double values[3] = {0.0125, 0.5, 1.0};
  EXPECT_EQ(BacklashText(values, false), Text(1197) + "\n\n" + Text(1198) + "0.012500\n" + Text(1199) +
                                             "0.500000\n" + Text(1200) + "1.000000\n");
  // A lathe has two axes; its Z is the board's second one.
  EXPECT_EQ(BacklashText(values, true), Text(1197) + "\n\n" + Text(1198) + "0.012500\n" + Text(1200) + "0.500000\n");
  // A backlash typed as "-0" reads as the zero it is.
  const double zero[3] = {-0.0, -0.0000001, 0.0};
  // At six decimals -0.0000001 rounds to zero, and a plain printf would give "-0.000000"; the
  // expected text has no sign.
  EXPECT_EQ(BacklashText(zero, true), Text(1197) + "\n\n" + Text(1198) + "0.000000\n" + Text(1200) + "0.000000\n");
}

TEST_F(CalibrationTexts, ManualReadoutShowsPositionsAndRawCounts) {
  const std::string intro =
      "CODE 131 - MANUAL DRO: \nThis code disables electronic handwheels.\nTurn ballscrew manually to display raw \n"
      "motor and sensor or glass scale counts.\n\n";
  struct Case {
    const char* name;
    ManualDroFacts facts;
    std::string expected;
  };
  // The two flags are lathe and millimetres; positions are in millimetres in both units, so 25.4
  // reads +1.0000 in inches. Millimetres get two decimals, inches four, and counts eight hex
  // digits. A last value of 3 brings both sensor lines on a mill and 0 none; the lathe prints none
  // even with 3, and its Z line uses the second position and count.
  const Case cases[] = {
      {"mill in millimetres with both sensors",
       {false, true, {12.345, -3.5, 0}, {0x1234, 0xFFFFFFF0, 7}, {0xAB, 0xCD}, 3},
       intro + "                              Actual(mm)      Raw (hex)\n"
               "X Motor Encoder:         +12.35           00001234\n"
               "Y Motor Encoder:         -3.50           fffffff0\n"
               "Z Motor Encoder:         +0.00           00000007\n\n"
               "X Sensor Or Glass Scale Count (Raw Hex): 000000ab.\n"
               "Y Sensor Or Glass Scale Count (Raw Hex): 000000cd.\n"},
      {"mill in inches without sensors",
       {false, false, {25.4, 0, -50.8}, {1, 2, 3}, {9, 9}, 0},
       intro + "                              Actual(inch)    Raw (hex)\n"
               "X Motor Encoder:      +1.0000         00000001\n"
               "Y Motor Encoder:      +0.0000         00000002\n"
               "Z Motor Encoder:      -2.0000         00000003\n\n"},
      {"mill a hair below zero reads a zero, signed as a zero is",
       {false, true, {-0.001, -0.0, -0.004}, {0, 0, 0}, {0, 0}, 0},
       intro + "                              Actual(mm)      Raw (hex)\n"
               "X Motor Encoder:         +0.00           00000000\n"
               "Y Motor Encoder:         +0.00           00000000\n"
               "Z Motor Encoder:         +0.00           00000000\n\n"},
      {"lathe: X and Z only, no sensor lines",
       {true, true, {1, 2, 3}, {4, 5, 6}, {7, 8}, 3},
       intro + "                              Actual(mm)      Raw (hex)\n"
               "X Motor Encoder:         +1.00           00000004\n"
               "Z Motor Encoder:         +2.00           00000005\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ManualDroText(c.facts), c.expected) << c.name;
}

// The travel check's panel lines: a distance a hair below zero reads as zero.
TEST_F(CalibrationTexts, TravelLinesShowAZeroWithoutASign) {
  EXPECT_EQ(TravelMillimetres(-0.0001), "0.000");
  // The argument is in millimetres: -0.001 is about -0.00004 inch, which rounds to zero at four
  // decimals and must lose its sign.
  EXPECT_EQ(TravelInches(-0.001), "0.0000");
  EXPECT_EQ(TravelMillimetres(-12.5), "-12.500");
  EXPECT_EQ(TravelInches(-25.4), "-1.0000");
}

}  // namespace
