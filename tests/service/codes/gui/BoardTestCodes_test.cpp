// The feed-forward code (12) and the board test codes (11, 132, 133) typed on the control, on the
// built-in board: what each sends, what it writes into the board's image, and what it shows.

#include "tests/service/codes/gui/CodeScreenTest.h"

#include "board/SysStat.h"
#include "service/codes/BoardTestCodes.h"
#include "shell/OperatorScreens.h"

#include <string>

namespace {

using namespace qen::test;

// Most tests press panel keys to reach a screen and then compare the current row, the pop-up, the
// board's commands and words of its image; the gain list test calls the gain functions directly.
// Sent() returns the commands since its last call, so a call whose result is dropped empties the
// log before an exact comparison. The image outlasts a single case, which is why gains, the done
// flag and an abort are reset around the cases that use them.
constexpr int SignKey = 445, ManualRow = 325;

class BoardTestCodes : public CodeScreenTest {
 protected:
  static std::string InfoText() {
    const char* text = GetMainWindow().InfoWindow.GetTextA();
    return text ? text : "";
  }
  // The gains are signed numbers kept in unsigned words: -3 lies there as 65533, and the cast
  // through SHORT brings -3 back.
  static int Word(const BoardField<WORD>& field) { return static_cast<SHORT>(static_cast<WORD>(field)); }
  static void ClearGains() {
    for (BoardField<WORD>* word : {&Block().XFFDPE, &Block().XFFDNE, &Block().YFFDPE, &Block().YFFDNE,
                                   &Block().ZFFDPE, &Block().ZFFDNE})
      *word = 0;
    // Cleared along with the gains, so that the 255 found after typing a gain must come from that
    // entry.
    Block().REEEP = 0;
  }
  // The minus is a panel key of its own, so -12 goes in as SignKey, '1', '2', Enter.
  static void TypeGain(const std::string& gain) {
    for (char c : gain) Press(c == '-' ? SignKey : c);
    Press(Enter);
  }
};

TEST_F(BoardTestCodes, GainsTypedByHandAreHeldToTenAndGoToTheWordOfTheirDirection) {
  struct Case {
    const char* name;
    int model;
    char axis;
    const char* typed;
    BoardField<WORD> SlaveSharedBlock::*word;
    int stored;
    const char* listed;
  };
  const Case cases[] = {
      {"25 on X is held to 10", Mill, 'X', "25", &SlaveSharedBlock::XFFDPE, 10, "X "},
      {"-3 on X goes to the negative word", Mill, 'X', "-3", &SlaveSharedBlock::XFFDNE, -3, "X "},
      {"0 on X goes to the positive word", Mill, 'X', "0", &SlaveSharedBlock::XFFDPE, 0, "X "},
      {"-12 on Y is held to -10", Mill, 'Y', "-12", &SlaveSharedBlock::YFFDNE, -10, "Y "},
      {"Z of a mill", Mill, 'z', "7", &SlaveSharedBlock::ZFFDPE, 7, "Z "},
      {"Z of a lathe uses the Y pair", Lathe, 'Z', "4", &SlaveSharedBlock::YFFDPE, 4, "Z "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearGains();
    // A gain that is not 0 before shows that a 0 is written.
    Block().XFFDPE = 5;
    OpenCode(c.model, "12");
    Press(F2);
    ASSERT_EQ(MainScreenTable.GetCurrent(), ManualRow);
    EXPECT_EQ(Popup(), Text(1223));
    EXPECT_EQ(Prompt(), Text(97) + ":");
    Press(c.axis);
    EXPECT_EQ(Popup(), Text(1224));
    TypeGain(c.typed);
    EXPECT_EQ(Word(Block().*c.word), c.stored);
    EXPECT_EQ(static_cast<BYTE>(Block().REEEP), 255);
    EXPECT_EQ(Popup(), Text(1223)) << "the next axis is asked for";
    const std::string list = InfoText();
    EXPECT_EQ(list, FeedForwardGainList());
    EXPECT_NE(list.find(c.listed), std::string::npos) << list;
    // One comparison covers both machine kinds: the Y line must be there on a mill and missing on
    // a lathe, even though the lathe's Z gain went into the Y words.
    EXPECT_EQ(list.find("Y ") != std::string::npos, c.model != Lathe) << list;
    EXPECT_TRUE(TextFits(GetMainWindow().InfoWindow)) << list;
    // Leaving the service area ends the screen.
    Press(Mode);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
    EXPECT_EQ(InfoText(), "");
    EXPECT_NE(Sent().find("Q0"), std::string::npos);
  }
}

TEST_F(BoardTestCodes, TheGainListShowsBothDirectionsOfEveryAxis) {
  ClearGains();
  UseModelGraph(Mill, SelectModeRow);
  SetFeedForwardGain('X', 3);
  SetFeedForwardGain('X', -2);
  // The limit lies in SetFeedForwardGain itself and not just in the keyed entry: 99 is stored as
  // 10. The two X calls above leave each other's word alone.
  SetFeedForwardGain('Y', 99);
  EXPECT_EQ(FeedForwardGainList(), "X " + Text(1243) + " 000003      " + Text(1244) + " -00002\n" +
                                       "Y " + Text(1243) + " 000010      " + Text(1244) + " 000000\n" +
                                       "Z " + Text(1243) + " 000000      " + Text(1244) + " 000000\n");
  // The 10 from the mill part is still in the image; had the lathe taken the Y gain, the word
  // would read 6.
  UseModelGraph(Lathe, SelectModeRow);
  SetFeedForwardGain('Y', 6);
  EXPECT_EQ(Word(Block().YFFDPE), 10) << "a lathe has no Y";
}

TEST_F(BoardTestCodes, TheFeedForwardMenuExplainsItsChoicesInMillimetres) {
  struct Case {
    const char* name;
    int model;
    int machineText;
    const char* picture;
  };
  const Case cases[] = {{"mill", Mill, 1241, "service-code-12.png"}, {"lathe", Lathe, 1242, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Inches are set anew for each case, because the case before leaves the control in millimetres
    // and would hide a code that does not switch the units.
    GetSysStat().SetInch();
    OpenCode(c.model, "12");
    EXPECT_TRUE(GetSysStat().IsMetric());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), Text(1240) + Text(c.machineText));
    EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow)) << PanelText();
    EXPECT_EQ(Popup(), Text(1219));
    EXPECT_EQ(Labels(), LabelsOf({806, 807, 808, 61, 61, 61, 61, 11}));
    if (c.picture) SavePicture(c.picture);
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(GetSysStat().IsMetric()) << "the units stay millimetres";
  }
}

TEST_F(BoardTestCodes, TheAutomaticRunWaitsAtMostThirtyOneSecondsForTheBoard) {
  struct Case {
    const char* name;
    BYTE done;
    int message;
    DWORD waited;
  };
  const Case cases[] = {{"the board never finishes", 0, 1221, 31000}, {"the board has finished", 1, 1222, 0}};
  // The cast holds only while the board runs on a SteppingClock. Its time grows only in Sleep, so
  // the difference across F1 is what the control asked to wait, and the 31 seconds pass without
  // being waited for in real time.
  SteppingClock& clock = static_cast<SteppingClock&>(GetSlave().GetClock());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCode(Mill, "12");
    // Has to be set before F1, because the whole wait runs inside that key press. With 0 it must
    // last from 31000 to 31999 ms, with 1 less than 1000 ms.
    Block().Code12Done = c.done;
    const DWORD before = clock.now;
    Press(F1);
    const DWORD waited = clock.now - before;
    EXPECT_GE(waited, c.waited);
    EXPECT_LT(waited, c.waited + 1000);
    EXPECT_EQ(Popup(), Text(c.message));
    EXPECT_EQ(Sent().substr(0, 2), "S7");
    Press(Mode);
    EXPECT_EQ(Sent(), "Q0");
    Block().Code12Done = 0;
  }
}

TEST_F(BoardTestCodes, ABoardAbortKeepsTheAutomaticRunOnEnterAndEndsTheTest) {
  OpenCode(Mill, "12");
  // With the flag at 1, F1 returns without the long wait; the dropped Sent() then takes the start
  // command out of the log.
  Block().Code12Done = 1;
  Press(F1);
  Sent();
  Block().MAbortFromServo = 3;
  CSlaveStatus status;
  // The abort is written into the image only; the poll brings it into the board object, so that
  // Enter meets a pending abort.
  GetSlave().PollStatus(status);
  ASSERT_NE(GetSlave().GetAbortTextId(), 0);
  Press(Enter);
  EXPECT_EQ(Sent(), "Q0");
  EXPECT_EQ(MainScreenTable.GetCurrent(), 324);
  EXPECT_EQ(Popup(), Text(1222));
  // The abort and the done flag stay with the board and would otherwise reach the next test.
  GetSlave().ClearAbort();
  Block().Code12Done = 0;
  Press(Mode);
}

TEST_F(BoardTestCodes, TheDefaultGainsAreAskedOfTheBoard) {
  OpenCode(Mill, "12");
  Press(F3);
  EXPECT_EQ(Popup(), Text(1225));
  EXPECT_EQ(Sent(), "S24");
  Press(Mode);
  EXPECT_EQ(Sent(), "Q0");
}

TEST_F(BoardTestCodes, BoardTestsRunFromTheirEntryUntilTheyAreLeft) {
  struct Case {
    const char* name;
    int model;
    const char* code;
    const char* started;
    int box;       // the warning answered first, 0 for none
    int message;   // the message while the test runs, 0 for none
    const char* picture;
  };
  const Case cases[] = {
      {"11 on a mill", Mill, "11", "Q10", 7000, 1218, "service-code-11.png"},
      {"133 on a lathe", Lathe, "133", "Q13", 0, 1234, "service-code-133.png"},
      {"132 on a mill with handwheels", Mill, "132", "Q12", 7004, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCodeEntry(c.model);
    Sent();
    Type(c.code, false);
    const std::string box = PressAnsweringBox(Enter);
    if (c.box) {
      // The box's caption carries the title of its message.
      const std::string entry = Text(c.box);
      // The title stands between two tildes: in "a~Title~b" start is 2 and the length 7 - 2 = 5.
      // Without a tilde, npos + 1 wraps to 0 and the whole entry is looked for.
      const size_t start = entry.find('~') + 1;
      EXPECT_NE(box.find(entry.substr(start, entry.find('~', start) - start)), std::string::npos) << box;
    }
    EXPECT_EQ(Sent(), c.started);
    if (c.message) {
      EXPECT_EQ(Popup(), Text(c.message));
    }
    EXPECT_NE(MainScreenTable.GetCurrent(), EnterCodeRow);
    if (c.picture) SavePicture(c.picture);
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
    EXPECT_EQ(Sent(), "Q0");
  }
}

TEST_F(BoardTestCodes, CodesThatTheMachineLacksSendNothing) {
  struct Case {
    const char* name;
    int model;
    const char* code;
  };
  const Case cases[] = {
      {"handwheel test without handwheels goes back at once", TwoAxisMill, "132"},
      {"11 is for mills", Lathe, "11"},
      {"133 is for lathes", Mill, "133"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCode(c.model, c.code);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
    EXPECT_EQ(Sent(), "");
  }
}

}  // namespace

// The three feed-forward screens go back to the feed-forward menu with their F8, and that menu's F1-F3
// lead to them, whether the code was typed or picked from the machine set-up group.
TEST_F(BoardTestCodes, TheFeedForwardScreensAreLeftWithF8AndReachedAgainFromTheirMenu) {
  constexpr int MenuRow = 318, AutoRow = 324, ResetRow = 326;
  for (const int model : {Mill, Lathe}) {
    SCOPED_TRACE(model == Mill ? "mill" : "lathe");
    OpenCode(model, "12");
    Press(F2);
    ASSERT_EQ(MainScreenTable.GetCurrent(), ManualRow);
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), MenuRow);
    Press(F3);
    EXPECT_EQ(MainScreenTable.GetCurrent(), ResetRow);
    Press(F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), MenuRow);
    // The done flag is not set in this test: while it is 0, this key press uses up the full 31
    // seconds of machine time before the row is read.
    Press(F1);
    EXPECT_EQ(MainScreenTable.GetCurrent(), AutoRow);
    Press(Mode);
    EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
  }
}
