// The calibration, information, spindle speed and travel-check codes typed on the control, on the
// built-in board: what each shows, what it sends and what it leaves behind.

#include "tests/service/codes/gui/CodeScreenTest.h"

#include "board/SysStat.h"
#include "service/codes/SpindleRpmCalibration.h"
#include "service/codes/TravelCheck.h"
#include "settings/CConfig.h"
#include "shell/OperatorScreens.h"
#include "widgets/SoftkeyPrompt.h"
#include "widgets/SplashScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

using namespace qen::test;

// These tests type service codes on the emulated board, press the operator's keys, and compare the
// popup, panel and prompt with the text table and the commands sent with the expected ones. Sent()
// is read in steps: a read covers what was finished since the read before, so a bare Sent() drops
// what no longer matters. Some codes keep Enter or the last typed key busy until they are left or
// answered, so the answering keys must be set up on a KeyTyper or a thread beforehand. The row of
// MainScreenTable tells which screen the control ended on.
constexpr int Go = 327, IncSet = 329, Row127A = 357;

class CalibrationCodes : public CodeScreenTest {
 protected:
  // The cast is unchecked, so ServiceCode127A must already hold its screen; the test calls this
  // only after it has seen the control reach Row127A.
  static CTravelCheckScreen& TravelCheck() { return *static_cast<CTravelCheckScreen*>(ServiceCode127A.Filled()); }
  // The message beside the TRAVEL panel stays clear of it, or the panel hides its start.
  static bool PopupClearOfPanel() {
    RECT popup{}, panel{}, both{};
    GetWindowRect(GetMainWindow().Popup.GetHwnd(), &popup);
    GetWindowRect(TravelCheck().Panel()->GetHwnd(), &panel);
    // IntersectRect reports no overlap for an empty rectangle, so a window that was never laid out
    // would count as clear. Both must have a width first.
    const bool placed = popup.right > popup.left && panel.right > panel.left;
    return placed && !IntersectRect(&both, &popup, &panel);
  }
  static std::string ModeTitle() {
    return Narrow(GetMainWindow().TopStrip.GetField(CTopStatusStrip::eModeTitle).GetTextW());
  }
  static std::string PanelLine(int index) {
    CPromptPanel* panel = TravelCheck().Panel();
    // Once the panel is gone this gives an empty text, so a comparison fails instead of reading
    // through a null pointer.
    return panel ? Narrow(panel->GetLine(index).Text.GetW()) : "";
  }
};

TEST_F(CalibrationCodes, InformationCodesShowTheirTextsReadablyInTheWindow) {
  struct Case {
    const char* name;
    int model;
    const char* code;
    std::string shown;
    const char* picture;
  };
  const Case cases[] = {
      {"versions", Mill, "33", "", "service-code-33.png"},  // the product name of the machine opened
      {"configuration of a mill", Mill, "313", "Secondary Feedback Status", "service-code-313.png"},
      {"configuration of a lathe", Lathe, "313", "X=", nullptr},
      {"memory", Mill, "327", "  Percent Free:", "service-code-327.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCode(c.model, c.code);
    EXPECT_TRUE(PanelShown());
    // The table is built before any model is opened, so it leaves the product name empty and the
    // name is looked up here, after OpenCode.
    const std::string shown = c.shown.empty() ? std::string(GetSysStat().GetProductName()) : c.shown;
    EXPECT_NE(PanelText().find(shown), std::string::npos) << PanelText();
    EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow)) << PanelText();
    if (c.picture) SavePicture(c.picture);
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
    EXPECT_FALSE(PanelShown());
  }
}

TEST_F(CalibrationCodes, TheSecondConfigurationScreenAndADeclinedResetKeepTheSettings) {
  // 19200 differs from the 9600 that the reset sets, so the two answers to F4 can be told apart.
  GetConfig().RS232BaudRate = 19200;
  OpenCode(Mill, "313");
  Press(F1);
  EXPECT_NE(PanelText().find("Limit Switch = "), std::string::npos) << PanelText();
  EXPECT_NE(PanelText().find("Code 128:"), std::string::npos) << PanelText();
  // OpenCode empties the list just before it types, so these three queries cover both the opening
  // of 313 and the F1 that followed.
  EXPECT_EQ(Sent(), "Q17 Q18 Q19");
  EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow)) << PanelText();
  SavePicture("service-code-313-second.png");
  {
    // The typer has to exist before F4 is pressed, because the press returns only after its
    // question is answered. F2 is the no, F1 further down the yes.
    KeyTyper typer(&CSoftkeyPrompt::IsWaitingForAnswer, {{WM_KEYDOWN, VK_F2}});
    Press(F4);
  }
  EXPECT_EQ(GetConfig().RS232BaudRate, 19200);
  EXPECT_NE(PanelText().find("Lube Cycle Time"), std::string::npos) << PanelText();
  {
    KeyTyper typer(&CSoftkeyPrompt::IsWaitingForAnswer, {{WM_KEYDOWN, VK_F1}});
    Press(F4);
  }
  EXPECT_EQ(GetConfig().RS232BaudRate, 9600);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
}

TEST_F(CalibrationCodes, BacklashIsListedPerAxisAndSetInTheDisplayUnit) {
  struct Case {
    const char* name;
    int model;
    int axisKey;
    const char* sent;
    int lines;
  };
  // Both cases expect S11, since the command goes by the place of the axis and not by its letter:
  // Y is second on the mill, Z on the lathe.
  const Case cases[] = {{"mill Y", Mill, 'Y', "S11", 3}, {"lathe Z is the second axis", Lathe, 'Z', "S11", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCodeEntry(c.model);
    // The false leaves out the Enter, which is pressed on the next line together with an answer to
    // the box that this code brings up.
    Type("128", false);
    PressAnsweringBox(Enter);
    const std::string list = PanelText();
    EXPECT_NE(list.find(Text(1198)), std::string::npos) << list;
    // Text 1199 must be there exactly when three lines are expected, so the lathe case also fails
    // if the line of a third axis appears.
    EXPECT_EQ(list.find(Text(1199)) != std::string::npos, c.lines == 3) << list;
    EXPECT_NE(list.find(Text(1200)), std::string::npos) << list;
    EXPECT_EQ(Popup(), Text(1232) + Text(c.model == Lathe ? 1193 : 1194));
    Sent();
    Press(c.axisKey);
    EXPECT_EQ(Popup(), Text(1233));
    // Digits have the same value as character and as key, but the character '.' is 46, which as a
    // key is Delete. The period key is 190.
    for (char k : std::string("0.05")) Press(k == '.' ? 190 : k);
    Press(Enter);
    EXPECT_EQ(Sent().substr(0, 3), c.sent);
    // The board counts 6400 to the millimetre: 0.05 * 6400 = 320.
    EXPECT_EQ(static_cast<LONG>(Block().XEnd), 320) << "0.05 mm in board counts";
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  }
}

TEST_F(CalibrationCodes, StandardLengthOnALatheSendsTheRadiusOfTheTypedDiameter) {
  OpenCode(Lathe, "123");
  EXPECT_EQ(Popup(), Text(1193));
  Press('X');
  EXPECT_EQ(Popup(), Text(1229));
  Press(IncSet);
  // The handwheels come on with the start, as they were at the choice of the axis.
  EXPECT_EQ(Sent(), "G5 S0");
  EXPECT_EQ(Popup(), Text(1230));
  // The first IncSet sent the start, and this one brings the prompt for the length. S1 goes out
  // only with the Enter after the typed 20.
  Press(IncSet);
  EXPECT_EQ(Popup(), Text(1231));
  EXPECT_EQ(Prompt(), Text(587) + ":");
  for (char k : std::string("20")) Press(k);
  Press(Enter);
  EXPECT_EQ(Sent(), "G5 S1");
  // The typed 20 is a diameter, so the board gets the radius: 10 mm * 6400 = 64000 counts.
  EXPECT_EQ(static_cast<LONG>(Block().XEnd), 10 * 6400);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
}

TEST_F(CalibrationCodes, VelocityTestRunsTheChosenAxisAndKeepsWhatTheFeedShowed) {
  OpenCodeEntry(Mill);
  Type("100", false);
  PressAnsweringBox(Enter);
  EXPECT_EQ(Popup(), Text(1194));
  Sent();
  Press('X');
  EXPECT_EQ(Popup(), Text(1226));
  // 189 is the minus key; it chooses the direction, and with it the setting Code100XNegValue that
  // is checked at the end.
  Press(189);
  EXPECT_EQ(Popup(), Text(1228));
  // Sent() lists only finished commands, so a run that is still going has to be read from the
  // mailbox.
  Press(Go);
  // The board runs the test until it reaches the end; the mailbox holds the run of X minus.
  EXPECT_EQ(LastBoardCommand(), "Q2");
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  // Leaving with F8 stores what the feed strip shows. The test takes the strip's own text as the
  // expected value, with a null text counting as empty.
  const char* shown = GetMainWindow().FeedStrip.GetField(COverrideStrip::eValue).GetTextA();
  EXPECT_STREQ(GetConfig().Code100XNegValue.GetText(), shown ? shown : "");
}

// A code typed right after another code's screen names its own group, not the one before.
TEST_F(CalibrationCodes, CodeTypedAfterAnotherShowsItsOwnTitle) {
  struct Case {
    const char* code;
    bool box;  // the code opens with a warning box
    int title;
    int leaveKey;
  };
  const Case cases[] = {
      {"100", true, 1206, F8},
      {"123", false, 1206, F8},
      {"129", false, 1208, F1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Code 33 comes first in each pass so that the strip holds title 1205, which none of the cases
    // expects. A title left standing would be noticed.
    OpenCode(Mill, "33");
    ASSERT_EQ(ModeTitle(), Text(1205));
    Press(F8);
    ASSERT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
    Type(c.code, false);
    if (c.box) {
      PressAnsweringBox(Enter);
    } else {
      Press(Enter);
    }
    EXPECT_EQ(ModeTitle(), Text(c.title));
    Press(c.leaveKey);
  }
}

TEST_F(CalibrationCodes, TravelCheckJogsTheChosenAxisUntilItIsLeft) {
  OpenCode(Mill, "127");
  EXPECT_NE(PanelText().find(Text(1197)), std::string::npos) << PanelText();
  EXPECT_EQ(Popup(), Text(1195) + " \n " + Text(1194));
  Press('X');
  ASSERT_EQ(MainScreenTable.GetCurrent(), Row127A);
  CTravelCheckScreen& check = TravelCheck();
  EXPECT_EQ(PanelText(), Text(1201) + "\n" + Text(1202));
  EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow));
  EXPECT_EQ(PanelLine(0), "0.025");
  EXPECT_EQ(PanelLine(2), "0.0010");
  EXPECT_EQ(Popup(), Text(1196));
  EXPECT_TRUE(PopupClearOfPanel());
  EXPECT_EQ(Labels(), LabelsOf({37, 653, 1190, 61, 61, 61, 61, 11}));
  SavePicture("service-code-127a.png");

  // F1 held in millimetres: one step, then repeats while held, up to 13 mm.
  check.keyReleaseWait = [](int) { return 258; };
  // 258 is WAIT_TIMEOUT, so each wait says the key is still down and the steps go on until the 13
  // mm limit ends them. In inches that is 13 / 25.4 = 0.5118.
  Press(F1);
  EXPECT_DOUBLE_EQ(check.Distance(), 13.0);
  EXPECT_EQ(PanelLine(0), "13.000");
  EXPECT_EQ(PanelLine(2), "0.5118");
  check.keyReleaseWait = [](int) { return 0; };
  // A wait that returns 0 means the key was let go at once, so F2 takes a single step: 13.000 -
  // 0.001 = 12.999.
  Press(F2);
  EXPECT_NEAR(check.Distance(), 12.999, 1e-9);
  // A typed travel is taken as typed.
  Press(F3);
  EXPECT_EQ(Prompt(), Text(1191) + ":");
  EXPECT_EQ(Popup(), Text(1192));
  EXPECT_TRUE(PopupClearOfPanel());
  for (char k : std::string("20")) Press(k);
  Press(Enter);
  // 20 lies beyond the 13 mm where the held F1 stopped, so this also shows that the limit of the
  // steps does not cut a typed travel.
  EXPECT_DOUBLE_EQ(check.Distance(), 20.0);
  EXPECT_EQ(PanelLine(0), "20.000");

  Press(296);
  EXPECT_FALSE(IsWindowVisible(TravelCheck().Panel()->GetHwnd()));
  Press(294);
  EXPECT_TRUE(IsWindowVisible(TravelCheck().Panel()->GetHwnd()));

  Press(Go);
  // The jog's own thread sends its moves: they are waited for, however busy the machine is.
  EXPECT_TRUE(qen::test::PumpUntil([] { return Sent().find("G11") != std::string::npos; }, 30000));
  Press(Esc);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
  EXPECT_EQ(TravelCheck().Panel(), nullptr);
  EXPECT_FALSE(ServiceCode127A.Filled() == nullptr);
  // What was sent up to Esc is dropped here, and the emulator is then stepped by hand, as no key
  // press drives it. One G may still finish, the move under way at Esc; a second would mean that
  // the jog thread goes on sending.
  Sent();
  for (int i = 0; i < 2000; ++i) GetSlave().StepEmulator();
  const std::string after = Sent();
  EXPECT_LE(std::count(after.begin(), after.end(), 'G'), 1) << after;
}

TEST_F(CalibrationCodes, SpindleCalibrationArmsTheBoardAndTakesTheMeasuredSpeedOnAMill) {
  OpenCodeEntry(Mill);
  Sent();
  {
    // DROMODE turns 1 when the board is armed. The keys wait for that, because Type("337") stays
    // in the calibration until the final F8.
    KeyTyper typer([] { return Block().DROMODE == 1; },
                   {{WM_KEYDOWN, VK_F1}, {WM_KEYDOWN, '1'}, {WM_KEYDOWN, '2'}, {WM_KEYDOWN, '5'}, {WM_KEYDOWN, '0'},
                    {WM_KEYDOWN, 321}, {WM_KEYDOWN, VK_F8}});
    Type("337");
  }
  const std::string sent = Sent();
  EXPECT_EQ(sent.substr(0, 7), "M11 S60") << sent;
  // The speed is read straight from the block, as a 16-bit field at byte 110.
  const WORD rpm = *reinterpret_cast<const BoardField<WORD>*>(BlockBytes(&Block()) + 110);
  EXPECT_EQ(rpm, 1250);
  EXPECT_EQ(static_cast<BYTE>(Block().DROMODE), 0);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
}

TEST_F(CalibrationCodes, SpindleCalibrationOnALatheStartsTheNextGearOnF4) {
  OpenCodeEntry(Lathe);
  Sent();
  auto& screen = *static_cast<CSpindleRpmScreen*>(ServiceCode337.Filled());
  // The screen object may have run loops before this test, so only the difference counts.
  const int before = screen.loopsStarted;
  // The id is taken here because inside the new thread the same call would name that thread, and
  // the keys would never reach the control.
  const DWORD gui = GetCurrentThreadId();
  // F4 once the board is armed, F8 once the loop of the next gear has armed it again.
  std::thread operatorKeys([&] {
    for (const auto& [loop, key] : {std::pair{1, VK_F4}, std::pair{2, VK_F8}}) {
      // DROMODE alone is not enough: it can still be 1 from the first gear when F8 is due, so the
      // loop count must have risen too. After about ten seconds the key is posted anyway, which
      // lets Type return and the checks fail.
      for (int waited = 0; waited < 10000 && !(screen.loopsStarted == before + loop && Block().DROMODE == 1); waited += 5)
        Sleep(5);
      PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    }
  });
  Type("337");
  operatorKeys.join();
  EXPECT_NE(PanelText().find("SPINDLE RPM CALIBRATION"), std::string::npos);
  const std::string sent = Sent();
  EXPECT_NE(sent.find("M11 S60 S61 M11 S60"), std::string::npos) << sent;
  EXPECT_EQ(screen.loopsStarted, before + 2);
  EXPECT_EQ(static_cast<BYTE>(Block().DROMODE), 0);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
}

TEST_F(CalibrationCodes, ArcAccuracyOffersTheBoardsValueAndSendsTheTypedOneInCounts) {
  OpenCode(Mill, "129");
  EXPECT_EQ(Prompt(), Text(1171) + ":");
  EXPECT_EQ(Popup(), Text(1169));
  EXPECT_EQ(PanelText(), Text(1170));
  char offered[64];
  // The entry field holds text, so the board's value is formatted the same way, with six decimals,
  // before the two are compared.
  std::snprintf(offered, sizeof offered, "%lf", GetSlave().GetMaxErrMM());
  EXPECT_EQ(Value(), offered);
  for (char k : std::string("0.02")) Press(k == '.' ? 190 : k);
  Press(Enter);
  EXPECT_EQ(Sent(), "S34");
  // 0.02 * 6400 = 128; the value travels in the block's FeedRate field.
  EXPECT_EQ(static_cast<WORD>(Block().FeedRate), 128) << "0.02 mm in board counts";
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
}

TEST_F(CalibrationCodes, ManualReadoutShowsTheRawCountsUntilAKeyIsPressed) {
  BYTE* bytes = BlockBytes(&Block());
  *reinterpret_cast<BoardField<DWORD>*>(bytes + 196) = 0x00ABCDEF;
  *reinterpret_cast<BoardField<WORD>*>(bytes + 516) = 1;
  // Both fields were planted before the code opens. If word 516 were 0 already, the typer's
  // condition would hold at once and the key could come before the counts were shown.
  OpenCodeEntry(Mill);
  Type("131", false);
  {
    // The read-out clears the board's word 516 each time it has shown the counts; a key ends it.
    KeyTyper typer([bytes] { return *reinterpret_cast<BoardField<WORD>*>(bytes + 516) == 0; }, {{WM_KEYDOWN, 'Q'}});
    Press(Enter);
  }
  EXPECT_EQ(MainScreenTable.GetCurrent(), RunTimeRow);
  EXPECT_NE(PanelText().find("X Motor Encoder:"), std::string::npos) << PanelText();
  // The counts appear as eight hexadecimal digits with their leading zeros, so 0x00ABCDEF reads
  // 00abcdef.
  EXPECT_NE(PanelText().find("00abcdef"), std::string::npos) << PanelText();
  EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow)) << PanelText();
  SavePicture("service-code-131.png");
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
}

TEST_F(CalibrationCodes, MotorAlignmentRunsOnlyOnTheFirstFamily) {
  struct Case {
    const char* name;
    int model;
    const char* code;
    const char* onEntry;
    const char* onStart;
  };
  const Case cases[] = {{"203 on a first-family mill", Mill, "203", "S41", "S40"},
                        {"204 with the index pulse", Lathe, "204", "S41", "S54"},
                        {"203 on the second family does nothing", TwoAxisMill, "203", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCode(c.model, c.code);
    EXPECT_EQ(Sent(), c.onEntry);
    // An empty onEntry marks the model on which the code must not open, so there is no popup or
    // label to check. F1 is still pressed below and must send nothing.
    if (*c.onEntry) {
      EXPECT_EQ(Popup(), Text(1154));
      EXPECT_EQ(Label(0), Text(651));
    }
    Press(F1);
    EXPECT_EQ(Sent(), c.onStart);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  }
}

}  // namespace
