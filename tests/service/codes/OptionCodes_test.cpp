// The option codes on the built-in board: what each sends, the box that confirms it and the settings it
// changes, on the machines where it acts and on those where it does nothing.

#include "service/codes/OptionCodes.h"

#include "tests/service/codes/EmulatedServiceBoard.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using qen::test::EmulatedServiceBoard;

// Models: 1 three-axis mill, 3 lathe, 11 mill with option A and no spindle output, 5 mill with option
// C, 15 two-axis mill of the second edition, 17 two-axis mill with option C.
constexpr int Mill = 1, Lathe = 3, MillOptionA = 11, MillOptionC = 5, TwoAxisMill = 15, TwoAxisMillOptionC = 17;

class OptionCodeTest : public EmulatedServiceBoard {
 protected:
  static void ClearImage() {
    SlaveSharedBlock& b = Block();
    b.SENSFLGC = 0;
    b.DIRASAVE = 0;
    b.NOMOVE = 0;
    b.LIMSWON = 0;
    b.MISTORPUMP = 0;
    b.SPNDLCNT = 0;
    b.DORSWOFF = 0;
    b.SPND2XON = 0;
    b.CONFIGWD = 0x10;
  }
};

// Each case: the board's image before the code, the code, the command it must send and the box that
// confirms it when typed by number. The box tells the state the board keeps after the command: the
// emulator keeps the sensors, handwheel directions, spindle rule, limit switches and two-axis spindle as
// the board does; the spindle count and the door switch stay as they were.
TEST_F(OptionCodeTest, BoardOptionsSendTheCommandThatSwitchesTheirStateAndConfirmIt) {
  struct Case {
    const char* name;
    int model;
    void (*image)(SlaveSharedBlock&);
    int code;
    const char* sent;
    int box;
  };
  const auto none = [](SlaveSharedBlock&) {};
  const Case cases[] = {
      {"X sensor off: on", Mill, none, 304, "S13", 7005},
      {"X sensor on: off", Mill, [](SlaveSharedBlock& b) { b.SENSFLGC = 1; }, 304, "S14", 7006},
      {"Y sensor off: on", Mill, [](SlaveSharedBlock& b) { b.SENSFLGC = 1; }, 305, "S15", 7007},
      {"Y sensor on: off", Mill, [](SlaveSharedBlock& b) { b.SENSFLGC = 2; }, 305, "S16", 7008},
      {"X handwheel", Mill, [](SlaveSharedBlock& b) { b.DIRASAVE = 0x40; }, 308, "S25", 7010},
      {"Y handwheel", Mill, none, 309, "S30", 7011},
      {"Z handwheel on a mill", Mill, [](SlaveSharedBlock& b) { b.DIRASAVE = 0x100; }, 310, "S35", 7014},
      {"lathe Z handwheel is the second axis", Lathe, [](SlaveSharedBlock& b) { b.DIRASAVE = 0x80; }, 310, "S30",
       7014},
      {"lathe Z handwheel ignores the third bit", Lathe, [](SlaveSharedBlock& b) { b.DIRASAVE = 0x100; }, 310,
       "S30", 7013},
      {"spindle needed: allow", Mill, [](SlaveSharedBlock& b) { b.NOMOVE = 1; }, 311, "S43", 7015},
      {"spindle not needed: forbid", Mill, none, 311, "S42", 7016},
      {"limit switches off: on", Mill, none, 312, "S52", 7017},
      {"limit switches on: off", Mill, [](SlaveSharedBlock& b) { b.LIMSWON = 1; }, 312, "S53", 7018},
      {"lathe spindle count off: on", Lathe, none, 143, "S37", 7037},
      {"lathe spindle count on: off", Lathe, [](SlaveSharedBlock& b) { b.SPNDLCNT = 1; }, 143, "S36", 7036},
      {"lathe code 147", Lathe, none, 147, "S48", 7035},
      {"code 321", Mill, none, 321, "S28", 7029},
      {"code 322", Mill, none, 322, "S27", 7032},
      {"code 325 with option A", MillOptionA, none, 325, "S29", 7042},
      {"door switch on: off", Mill, [](SlaveSharedBlock& b) { b.DORSWOFF = 0; b.CONFIGWD = 0x10; }, 331, "S55", 7050},
      {"door switch off: on", Mill, [](SlaveSharedBlock& b) { b.DORSWOFF = 1; }, 331, "S56", 7049},
      {"two-axis spindle off: on", TwoAxisMill, none, kSpindleTwoAxisCode, "S63", 7053},
      {"two-axis spindle on: off", TwoAxisMill, [](SlaveSharedBlock& b) { b.SPND2XON = 1; }, kSpindleTwoAxisCode,
       "S64", 7054},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseModel(c.model);
    ClearImage();
    c.image(Block());
    Sent();
    PerformOptionCode(c.code);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(OptionCodeConfirmation(c.code, false), c.box);
  }
}

// The accessory key's default is a field of the image the host writes itself.
TEST_F(OptionCodeTest, AccessoryKeySwitchesBetweenPumpAndMister) {
  UseModel(Mill);
  ClearImage();
  Block().MISTORPUMP = 1;
  Sent();
  PerformOptionCode(315);
  EXPECT_EQ(static_cast<BYTE>(Block().MISTORPUMP), 255);
  EXPECT_EQ(OptionCodeConfirmation(315, false), 7027);
  PerformOptionCode(315);
  EXPECT_EQ(static_cast<BYTE>(Block().MISTORPUMP), 1);
  EXPECT_EQ(OptionCodeConfirmation(315, false), 7028);
  EXPECT_EQ(Sent(), "");
}

TEST_F(OptionCodeTest, CodesThatDoNotExistOnTheMachineSendNothingAndShowNothing) {
  struct Case {
    const char* name;
    int model;
    int code;
  };
  const Case cases[] = {
      {"spindle rule without spindle output", MillOptionA, 311},
      {"option A code without option A", Mill, 325},
      {"door switch with option C", MillOptionC, 331},
      {"accessory key on the second edition", TwoAxisMill, 315},
      {"accessory key with option C", MillOptionC, 315},
      {"accessory key on a lathe", Lathe, 315},
      {"two-axis spindle on a three-axis mill", Mill, kSpindleTwoAxisCode},
      {"two-axis spindle with option C", TwoAxisMillOptionC, kSpindleTwoAxisCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseModel(c.model);
    ClearImage();
    Sent();
    const BYTE accessoryBefore = Block().MISTORPUMP;
    PerformOptionCode(c.code);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(static_cast<BYTE>(Block().MISTORPUMP), accessoryBefore);
    EXPECT_EQ(OptionCodeConfirmation(c.code, false), 0);
  }
}

TEST_F(OptionCodeTest, ACodePickedFromItsMenuConfirmsOnlyWhenItAlwaysDoes) {
  UseModel(Mill);
  EXPECT_EQ(OptionCodeConfirmation(304, true), 0);
  EXPECT_EQ(OptionCodeConfirmation(321, true), 0);
  EXPECT_EQ(OptionCodeConfirmation(322, true), 7032);
  EXPECT_EQ(OptionCodeConfirmation(322, false), 7032);
  EXPECT_EQ(FindOptionCode(999), nullptr);
}

TEST_F(OptionCodeTest, OperatorOptionsChangeTheConfigurationAndTheDisplay) {
  UseModel(Mill);
  CConfig& config = GetConfig();
  SysStat& status = GetSysStat();

  PerformOptionCode(66);
  EXPECT_EQ(config.DefaultToMetric, 1);
  EXPECT_TRUE(status.IsMetric());
  EXPECT_EQ(OptionCodeConfirmation(66, false), 7023);
  PerformOptionCode(67);
  EXPECT_EQ(config.DefaultToMetric, 0);
  EXPECT_FALSE(status.IsMetric());
  EXPECT_EQ(OptionCodeConfirmation(67, false), 7024);

  PerformOptionCode(80);
  EXPECT_EQ(config.BeepOnValidKeys, 0);
  PerformOptionCode(79);
  EXPECT_EQ(config.BeepOnValidKeys, 1);

  const int light = config.ShowTestLight;
  PerformOptionCode(314);
  EXPECT_NE(config.ShowTestLight, light);
  EXPECT_EQ(OptionCodeConfirmation(314, false), config.ShowTestLight ? 7019 : 7020);
  PerformOptionCode(314);
  EXPECT_EQ(config.ShowTestLight, light);

  const bool pause = config.IsSpindleOnDuringPause();
  PerformOptionCode(335);
  EXPECT_NE(config.IsSpindleOnDuringPause(), pause);
  EXPECT_EQ(OptionCodeConfirmation(335, false), config.IsSpindleOnDuringPause() ? 7051 : 7052);
}

TEST_F(OptionCodeTest, ContinuousRunIsSwitchedOnWithItsBoardCommand) {
  UseModel(Mill);
  GetSysStat().continuousRun = 0;
  Sent();
  PerformOptionCode(54);
  EXPECT_EQ(GetSysStat().continuousRun, 1);
  EXPECT_EQ(Sent(), "S43");
  EXPECT_EQ(OptionCodeConfirmation(54, false), 0);
}

TEST_F(OptionCodeTest, TheChangedOperatorOptionsReachTheConfigurationFile) {
  UseModel(Mill);
  PerformOptionCode(66);
  PerformOptionCode(80);
  GetConfig().WriteConfig("QENConfig.ini");
  std::ifstream file("QENConfig.ini");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("DefaultToMetric=1"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("BeepOnValidKeys=0"), std::string::npos) << text.str();
}

}  // namespace
