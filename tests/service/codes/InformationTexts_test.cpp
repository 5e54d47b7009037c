// The texts of the information codes: versions, the configuration values on two screens and the
// memory status.

#include "service/codes/InformationTexts.h"

#include "service/codes/InformationCodes.h"

#include "settings/CConfig.h"
#include "tests/support/OwnMachine.h"

#include <gtest/gtest.h>

namespace {

// Checks the wording of the information screens exactly, spacing and number formats included, or
// by telling fragments of it. The text functions take plain value structures, so Values() feeds
// both configuration screens with one set of numbers and only the lathe flag decides which lines
// and axes appear. The memory and version tests build their own facts. The suite set-up switches
// to a private folder before it calls GetConfig, and that order has to stay. The servo fault test
// needs none of this and runs without the fixture.
class InformationTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qen::test::UsePrivateMachineFolder();
    GetConfig();
  }

  // The calibration and backlash arrays hold a different number in each place, so a value printed
  // for the wrong axis shows up. On a lathe the second place belongs to Z: motorCalibration[1] =
  // 1.5 is Y on a mill and Z on a lathe.
  static ConfigurationValues Values(bool lathe) {
    ConfigurationValues v;
    v.lathe = lathe;
    v.modelName = "MILL 3-01";
    v.modelRow = 1;
    v.productId = 1;
    v.lubeCycleMinutes = 30;
    v.lubeOnSeconds = 4;
    // 6400 appears on the screen as 0.039370, which is one millimetre in inches (1 / 25.4).
    v.motorCalibration[0] = CalibrationInInches(6400);
    v.motorCalibration[1] = 1.5;
    v.motorCalibration[2] = 2.25;
    v.arcAccuracyInch = 0.001;
    v.sensorFlags = 2;
    v.limitSwitchOn = true;
    v.backlash[0] = 0.01;
    v.backlash[1] = 0.02;
    v.backlash[2] = 0.03;
    // The sign takes one of the six places: -5 is printed as -00005 and 7 as 000007. Z is left
    // unset and expected as 000000, so the structure has to start out zeroed.
    v.feedForwardPositive[0] = -5;
    v.feedForwardPositive[1] = 7;
    v.accessoryIsPump = true;
    v.motorDirections = 0x8 | 0x20;
    v.velocityPositive[0] = "12.5";
    v.velocityPositive[1] = "0.0";
    v.velocityPositive[2] = "3.0";
    v.velocityNegative[0] = "11.0";
    v.velocityNegative[1] = "0.0";
    v.velocityNegative[2] = "0.0";
    return v;
  }
};

TEST_F(InformationTexts, TheFirstConfigurationScreenListsLubeCalibrationAndFeedback) {
  const std::string mill = ConfigurationFirstScreen(Values(false));
  EXPECT_EQ(mill,
            "Configuration Values: \nProduct = MILL 3-01 (1, 1)\nLube Cycle Time = 30 minutes\n"
            "Lube Discharge Time = 4 seconds\nMotor Encoder Calibration Constants\n"
            "     X=0.039370, Y=1.500000, Z=2.250000\nSensor or Glass Scale Calibration Constants\n"
            "     X=0.000000, Y=0.000000, Z=0.000000\n Arc Accuracy = 0.001000 inch\n"
            " Secondary Feedback Status = 2\n     (0=xy off, 1=x on only, 2=y on only, 3=xy on)");
  const std::string lathe = ConfigurationFirstScreen(Values(true));
  EXPECT_NE(lathe.find("\n     X=0.039370, Z=1.500000\n Arc Accuracy"), std::string::npos) << lathe;
  EXPECT_EQ(lathe.find("Secondary Feedback"), std::string::npos);
  EXPECT_EQ(lathe.find("Sensor or Glass"), std::string::npos);
}

TEST_F(InformationTexts, TheSecondConfigurationScreenFollowsTheMachineKind) {
  const std::string mill = ConfigurationSecondScreen(Values(false));
  EXPECT_EQ(mill,
            "Configuration Values: \n\nLimit Switch = ON \nSpindle On or Off During Run = OFF "
            "\nCode 11:  x = 0.010000, y = 0.020000\nCode 128:  x = 0.010000, y = 0.020000, z = 0.030000"
            "\nCode 12 (+):  x = -00005, y = 000007, z = 000000"
            "\n             (-):  x = 000000, y = 000000, z = 000000\nAccessory Key = Coolant "
            "\nCode 100 (+):  x = 12.5, y = 0.0, z = 3.0\n               (-):  x = 11.0, y = 0.0, z = 0.0"
            "\nMotor Direction (knee +-+, bed --+):   x + y - z +");
  const std::string lathe = ConfigurationSecondScreen(Values(true));
  EXPECT_NE(lathe.find("\nCode 128:  x = 0.010000, z = 0.020000"), std::string::npos) << lathe;
  EXPECT_NE(lathe.find("\nCode 100 (+):  x = 12.5, z = 0.0"), std::string::npos) << lathe;
  EXPECT_EQ(lathe.find("Accessory"), std::string::npos);
  EXPECT_EQ(lathe.find("Motor Direction"), std::string::npos);
  EXPECT_EQ(lathe.find("Code 11:"), std::string::npos);
}

TEST_F(InformationTexts, MemoryStatusRoundsKilobytesAndShowsTheChange) {
  struct Case {
    const char* name;
    std::size_t total, available, pageFile, previous;
    const char* expected;
  };
  // Total and available memory are whole kilobytes plus one: 1000000 bytes give 976 + 1 = 977 Kb,
  // and 0 bytes still give 1 Kb. The page file is divided without the extra one. A share above
  // zero but under one percent is raised to 1%, while exactly zero stays 0%. The change is signed
  // although the sizes are not: (100 - 2148) / 1024 = -2.
  const Case cases[] = {
      {"first visit shows all as change", 1024 * 1024, 512 * 1024, 2048 * 1024, 0,
       "  Memory Status:\n  Percent Free:     50%\n  Total RAM:        1025 Kb\n  Available RAM:    513 Kb\n"
       "  Free Page File:   2048 Kb\n  Change:           512 Kb"},
      {"less than one percent shows one", 1000000, 100, 0, 2148,
       "  Memory Status:\n  Percent Free:     1%\n  Total RAM:        977 Kb\n  Available RAM:    1 Kb\n"
       "  Free Page File:   0 Kb\n  Change:           -2 Kb"},
      {"nothing available", 4096, 0, 0, 0,
       "  Memory Status:\n  Percent Free:     0%\n  Total RAM:        5 Kb\n  Available RAM:    1 Kb\n"
       "  Free Page File:   0 Kb\n  Change:           0 Kb"},
  };
  for (const Case& c : cases) {
    MEMORYSTATUS status{};
    status.dwTotalPhys = c.total;
    status.dwAvailPhys = c.available;
    status.dwAvailPageFile = c.pageFile;
    EXPECT_EQ(MemoryStatusText(status, c.previous), c.expected) << c.name;
  }
}

TEST_F(InformationTexts, TheVersionListNamesProductSoftwareAndFirmware) {
  // Station mode 2 leaves the station line empty, so only line breaks follow the firmware; mode 1
  // below must bring in text 1180.
  VersionFacts facts{"MILL 3-01", "4.1", "EMULATOR", 2, {}};
  const std::string text = VersionListText(facts);
  // Each text is copied at once: the next look-up reuses the buffer.
  const std::string product = GetLanguageText(1184);
  const std::string software = GetLanguageText(1185);
  const std::string firmware = GetLanguageText(1186);
  EXPECT_EQ(text, product + ": MILL 3-01\n\n" + software + "4.1\n" + firmware + "EMULATOR\n\n\n\n");
  // Empty look-ups could match on both sides of the comparison above; this rules that out for the
  // product.
  EXPECT_FALSE(product.empty());
  facts.stationMode = 1;
  EXPECT_NE(VersionListText(facts).find(GetLanguageText(1180)), std::string::npos);
}

// Each option program with a version gets its line after the station line, in the order given.
TEST_F(InformationTexts, TheVersionListEndsWithTheOptionPrograms) {
  VersionFacts facts{"LATHE", "4.2", "DEMO", 1, {{"QENDXF.EXE", "1.0"}, {"QENCONVERT.EXE", "4.2 (121526.17 - 4091 )"}}};
  const std::string option = GetLanguageText(1291);
  const std::string text = VersionListText(facts);
  const std::string tail = option + ": QENDXF.EXE 1.0\n" + option + ": QENCONVERT.EXE 4.2 (121526.17 - 4091 )\n";
  // The sizes are unsigned: without this stop a shorter text would make the subtraction wrap and
  // substr throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  EXPECT_EQ(option, "Option");
}

// The cases from 41 to 199 get 7960 added, as 120 gives 8080; 40 and 200 lie just outside and get
// box 5000, as do 0 and 9999.
TEST(ServoFaultTest, FaultNumbersBecomeTheirBoxesAndOthersTheUnknownOne) {
  const struct {
    int typed;
    int box;
  } cases[] = {{40, 5000}, {41, 8001}, {120, 8080}, {199, 8159}, {200, 5000}, {0, 5000}, {9999, 5000}};
  for (const auto& c : cases) EXPECT_EQ(ServoFaultMessage(c.typed), c.box) << c.typed;
}

}  // namespace
