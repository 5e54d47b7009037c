/*
 * Checks how a ScreenTable turns key numbers into screen changes, with recording screens in place
 * of real ones. A row maps a key to a target row; Dispatch then runs the current screen's trigger
 * handler and switches rows, calls an overlay or posts the result back as a key. Handlers append
 * to one shared list and posted keys are read from the thread's message queue, so a test can
 * compare both with the expected order. Tests that dispatch begin with 135 on row 0, which leads
 * to the starting screen.
 */
#include "framework/ScreenTable.h"

#include "platform/WinUser.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by all recording screens, so that the order of calls across different screens shows;
// SetUp empties it for each table test.
std::vector<std::string> calls;

// Records every handler call as "name:Handler[:argument]" and answers what the test sets.
struct RecordingScreen : Screen {
  explicit RecordingScreen(const char* name) : name(name) {}
  void InitProc() override { calls.push_back(name + ":InitProc"); }
  int Enter(TString* first, TString* second) override {
    // The texts are read at the moment of the call, which makes a swap done before Enter visible
    // as "two/one".
    calls.push_back(name + ":Enter:" + first->GetText() + "/" + second->GetText());
    return enterResult;
  }
  void Leave() override { calls.push_back(name + ":Leave"); }
  int OnTrigger(int key) override {
    calls.push_back(name + ":OnTrigger:" + std::to_string(key));
    return triggerResult;
  }
  int Action(int value, int key) override {
    calls.push_back(name + ":Action:" + std::to_string(value) + ":" + std::to_string(key));
    // Differs from the Handled that the overlay test expects of Dispatch, so an overlay result
    // leaking through would show.
    return ScreenResult::Refused;
  }
  int Context() override { return contextValue; }

  std::string name;
  int enterResult = ScreenResult::Handled;
  int triggerResult = ScreenResult::Handled;
  int contextValue = 0;
};

// Removes the queued key-down messages and returns their key numbers in posting order. Calling it
// also serves to discard what a set-up step posted. PeekMessage does not wait, so an empty queue
// gives an empty list.
std::vector<int> TakePostedKeys() {
  std::vector<int> keys;
  MSG msg{};
  for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE); ++i) {
    // A posted pseudo-key carries no lParam, whereas a real keystroke has at least its repeat
    // count there.
    EXPECT_EQ(msg.lParam, 0);
    keys.push_back(static_cast<int>(msg.wParam));
  }
  return keys;
}

// A row with a screen but no targets; tests then set just the fields they need.
ScreenRow RowOf(Screen* screen) { return ScreenRow(screen, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""); }

// Pseudo-keys travel through the thread's message queue, which lives on the display connection.
class ScreenTableTest : public qen::test::GuiTest {
 protected:
  void SetUp() override {
    calls.clear();
    // Whatever an earlier test of this process left queued, real keys included, is not this test's.
    MSG msg{};
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE); ++i) {
    }
    // Dispatch swaps these pointers, not the strings, so a test can tell the order by comparing
    // addresses.
    texts = {&first, &second};
  }

  ScreenTable table;
  TString first{"one"};
  TString second{"two"};
  ScreenTexts texts;
  RecordingScreen a{"A"}, b{"B"}, overlay{"O"}, test{"T"};
};

}  // namespace

TEST(ScreenRow, KeysFindTheirTargets) {
  // After the screen come the targets for keys 112 to 119, then those for Esc, BACK, HELP, the key
  // set, 135 and 134, then the swap flag and the key set's characters.
  const ScreenRow row(nullptr, 11, 12, 13, 14, 15, 16, 17, 18, 27, 22, 28, 40, 35, 34, 0, "D-");
  struct Case {
    int key;
    int target;
  };
  // 68 is 'D', which is in the set "D-" and gives 40; 69 is 'E', which is not, and gives 0. Both
  // 27 and 333 lead to the Esc target, and 343 gives 4 although no argument names it.
  const Case cases[] = {
      {112, 11}, {115, 14}, {119, 18}, {27, 27}, {333, 27}, {322, 22}, {328, 28}, {135, 35}, {134, 34},
      {68, 40},  {'-', 40}, {69, 0},   {343, 4}, {120, 0},  {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(row.TargetFor(c.key), c.target) << "key " << c.key;

  const ScreenRow noKeySet(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, "");
  EXPECT_EQ(noKeySet.TargetFor(68), 0) << "an empty key set maps nothing";
  EXPECT_EQ(noKeySet.TargetFor(343), 4) << "the test screen row from any row";
  const ScreenRow noTarget(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "D");
  EXPECT_EQ(noTarget.TargetFor(68), 0) << "a key set without a target maps nothing";

  // The math-help form: key-set target before BACK, HELP always row 270.
  const ScreenRow help(nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 51, 52, 53, 1, "X");
  EXPECT_EQ(help.TargetFor(328), 270);
  EXPECT_EQ(help.TargetFor('X'), 50);
  EXPECT_EQ(help.TargetFor(322), 51);
  EXPECT_EQ(help.TargetFor(135), 52);
  EXPECT_EQ(help.TargetFor(134), 53);
  EXPECT_EQ(help.swap, 1);
}

TEST_F(ScreenTableTest, StartTriggerEntersRowOneWithoutLeave) {
  // Row 0 has no screen and just a 135 target, here row 1. A new table starts on it, so the first
  // 135 enters that row with no trigger or Leave call.
  table.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, ""));
  table.SetRow(1, RowOf(&a));
  EXPECT_EQ(table.Dispatch(135, texts), ScreenResult::Handled);
  EXPECT_EQ(table.GetCurrent(), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:InitProc", "A:Enter:one/two"}));
  // Entering posts 132; a Handled result adds no key of its own.
  EXPECT_EQ(TakePostedKeys(), (std::vector<int>{132}));
}

TEST_F(ScreenTableTest, SwitchCallsLeaveInitProcEnterAndQueues132BeforeTheResult) {
  ScreenRow row = RowOf(&a);
  // Index 0 belongs to key 112, index 1 to 113 and so on.
  row.softkeyTargets[0] = 2;
  table.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, ""));
  table.SetRow(1, row);
  table.SetRow(2, RowOf(&b));
  table.Dispatch(135, texts);
  calls.clear();
  TakePostedKeys();
  b.enterResult = ScreenResult::Refused;
  EXPECT_EQ(table.Dispatch(112, texts), ScreenResult::Refused);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:OnTrigger:112", "A:Leave", "B:InitProc", "B:Enter:one/two"}));
  // Enter's Refused comes back as 134, queued behind the 132 of the switch.
  EXPECT_EQ(TakePostedKeys(), (std::vector<int>{132, 134}));
  EXPECT_EQ(table.GetCurrent(), 2);
}

TEST_F(ScreenTableTest, TargetWithoutScreenOnlyPostsTheResultBack) {
  ScreenRow row = RowOf(&a);
  // Row 7 is never filled, so key 113 finds a target but no screen there: A gets no Leave and
  // stays current.
  row.softkeyTargets[1] = 7;
  row.passOnTarget = 1000;
  table.SetRow(3, row);
  table.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, ""));
  table.Dispatch(135, texts);
  calls.clear();
  TakePostedKeys();
  a.triggerResult = ScreenResult::PassOn;
  EXPECT_EQ(table.Dispatch(113, texts), ScreenResult::PassOn);
  EXPECT_EQ(table.Dispatch(135, texts), ScreenResult::PassOn) << "a target of 1000 is no switch";
  EXPECT_EQ(calls, (std::vector<std::string>{"A:OnTrigger:113", "A:OnTrigger:135"}));
  // Each dispatch posts A's PassOn as 135, with no 132 because nothing was entered.
  EXPECT_EQ(TakePostedKeys(), (std::vector<int>{135, 135}));
  EXPECT_EQ(table.GetCurrent(), 3);
}

TEST_F(ScreenTableTest, OverlayActsWithTheCurrentContextAndNeverBecomesCurrent) {
  ScreenRow row = RowOf(&a);
  row.helpTarget = 270;
  table.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, ""));
  table.SetRow(1, row);
  ScreenRow help = RowOf(&overlay);
  // This value in the 135 target marks the row as an overlay, whose Action is called instead of
  // Leave, InitProc and Enter.
  help.passOnTarget = ScreenRow::kOverlay;
  table.SetRow(270, help);
  table.Dispatch(135, texts);
  calls.clear();
  TakePostedKeys();
  a.contextValue = 42;
  a.triggerResult = ScreenResult::Handled;
  EXPECT_EQ(table.Dispatch(328, texts), ScreenResult::Handled) << "the overlay's own result is ignored";
  // 42 is the current screen's Context and 328 the key that led to the overlay.
  EXPECT_EQ(calls, (std::vector<std::string>{"A:OnTrigger:328", "O:Action:42:328"}));
  EXPECT_EQ(table.GetCurrent(), 1);
  EXPECT_TRUE(TakePostedKeys().empty());
}

TEST_F(ScreenTableTest, SwapFlagExchangesTheScreenTexts) {
  ScreenRow row = RowOf(&a);
  row.softkeyTargets[2] = 2;
  row.swap = 1;
  ScreenRow next = RowOf(&b);
  next.swap = 1;
  table.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, ""));
  table.SetRow(1, row);
  table.SetRow(2, next);
  table.Dispatch(135, texts);
  calls.clear();
  TakePostedKeys();
  // A swap needs both the row's flag and a PassOn result. Entering A with Handled therefore left
  // the texts as they were, and this trigger makes the first exchange.
  a.triggerResult = ScreenResult::PassOn;
  b.enterResult = ScreenResult::PassOn;
  table.Dispatch(114, texts);
  EXPECT_EQ(calls.back(), "B:Enter:two/one") << "the current row swapped after OnTrigger returned 135";
  EXPECT_EQ(texts.first, &first) << "and the target row swapped back after Enter returned 135";
  // The single 135 is from B's Enter; the trigger's own PassOn is not posted when a switch
  // follows.
  EXPECT_EQ(TakePostedKeys(), (std::vector<int>{132, 135}));
}

TEST_F(ScreenTableTest, TestScreenKeyAndKeySetSwitch) {
  ScreenRow row = RowOf(&a);
  row.keySetTarget = 2;
  row.keySet.Assign("D");
  table.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, ""));
  table.SetRow(1, row);
  table.SetRow(2, RowOf(&b));
  table.SetRow(4, RowOf(&test));
  table.Dispatch(135, texts);
  table.Dispatch(68, texts);
  EXPECT_EQ(table.GetCurrent(), 2);
  // Row 2 has no targets of its own, so this switch rests on 343 alone.
  table.Dispatch(343, texts);
  EXPECT_EQ(table.GetCurrent(), 4);
  // Runs the screen's Leave without choosing another row, so the current index stays at 4.
  table.LeaveCurrent();
  EXPECT_EQ(calls.back(), "T:Leave");
  EXPECT_EQ(table.GetCurrent(), 4);
}

TEST_F(ScreenTableTest, SetRowIgnoresIndexesOutsideTheTable) {
  // These are the nearest indexes on either side of the table; 999 is accepted below.
  for (int index : {-1, 1000}) table.SetRow(index, RowOf(&a));
  for (int index = 0; index < ScreenTable::kRowCount; ++index)
    ASSERT_EQ(table.GetRow(index).screen, nullptr) << index;
  ScreenRow row = RowOf(&a);
  row.keySet.Assign("XYZ");
  table.SetRow(999, row);
  row.keySet.Assign("changed");
  EXPECT_STREQ(table.GetRow(999).keySet.GetText(), "XYZ") << "the row keeps its own copy";
  table.SetRow(999, RowOf(&b));
  EXPECT_EQ(table.GetRow(999).screen, &b);
}
