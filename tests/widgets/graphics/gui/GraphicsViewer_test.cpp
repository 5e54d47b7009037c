/*
 * Feeds key codes straight to the handlers of the program viewer, the simple viewer and the guess
 * screen, then checks view state, softkey texts and window. A handler returns true while its
 * screen stays open and false once a key has closed it. ViewerTest supplies a program of three
 * segments; GuessTest builds on it and replaces the wait for a key release, so key repeat is
 * tested without a keyboard. Some closing keys are also put back into the thread's message queue,
 * which RepostedKey empties so that one check does not see the key of another.
 */
#include "widgets/graphics/GuessView.h"

#include "framework/TMessagePump.h"
#include "tests/support/WidgetTest.h"
#include "tests/widgets/graphics/DrawingEvents.h"
#include "tests/widgets/graphics/gui/GraphicsTest.h"

#include <string>
#include <vector>

namespace {

using graphicstest::AddSegment;
using graphicstest::ClearProgram;
using graphicstest::GraphicsTest;

// Windows virtual key codes; the function keys are consecutive, so kF8 - 1 below is F7.
constexpr int kF1 = 112, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF8 = 119;
constexpr int kLeft = 37, kRight = 39;

using qen::test::Narrow;
// The index counts from 0, so Label(4) is the text on F5.
std::string Label(int index) { return Narrow(GetMainWindow().Softkeys.GetLabelText(index)); }

// The key the viewer left in the thread's queue, 0 for none.
int RepostedKey() {
  // The filter removes key-down messages only and leaves the others queued. If several keys are
  // waiting, all are taken out and the last one is returned.
  MSG msg{};
  int key = 0;
  while (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) key = static_cast<int>(msg.wParam);
  return key;
}

// Fixture with three parallel segments at X 0, 1 and 2. Event numbers 1 to 3 are therefore valid
// selections, and 0 means that no single event is selected.
class ViewerTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ClearProgram();
    for (int i = 0; i < 3; ++i) AddSegment(1, CGeoPoint(i, 0, 0), CGeoPoint(i, 1, 0));
  }
  void TearDown() override {
    // The viewer closes while the program it shows still exists. The queue is emptied afterwards,
    // because a key left there would show up in the next test's RepostedKey.
    view.CloseViewer();
    RepostedKey();
    ClearProgram();
    GraphicsTest::TearDown();
  }
  // Feeds keys to the viewer; false when one of them closed it.
  bool Keys(const std::vector<int>& keys) {
    // Stops at the first key that closes the viewer; the keys after it are not fed.
    for (int key : keys)
      if (!view.HandleViewerKey(key)) return false;
    return true;
  }
  CGraphicsView view{&GetMainWindow().InfoWindow, false};
};

TEST_F(ViewerTest, AProgramOf5000EventsIsRefusedWithItsText) {
  graphicstest::FillGridProgram(5000);
  // Queued before the call, because the refusal text is dismissed by a key while
  // StartProgramViewer is still running.
  PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);  // the key that dismisses the text
  EXPECT_FALSE(view.StartProgramViewer());
  EXPECT_EQ(view.GetWindow(), nullptr);
  EXPECT_EQ(Narrow(GetMainWindow().GetMessageText()), GetLanguageText(746));
  PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(view.StartSimpleViewer());
  // Removes whatever the two refusals left pending, so that it does not reach a later test.
  MessagePump.DrainMessages();
}

TEST_F(ViewerTest, NextEventWalksTheProgramAndWraps) {
  ASSERT_TRUE(view.StartProgramViewer());
  // The fourth press goes from the last event straight back to 1, without passing through the
  // whole view at 0.
  const int expected[] = {1, 2, 3, 1};
  for (int selected : expected) {
    ASSERT_TRUE(Keys({kF3}));
    EXPECT_EQ(view.SelectedEvent, selected);
  }
  EXPECT_TRUE(view.EventSheet.IsVisible()) << "the event list comes up beside the drawing";
  RECT list{};
  GetClientRect(view.EventSheet.GetHwnd(), &list);
  EXPECT_EQ(list.right - list.left, view.ListWidth) << "the list window has its width, not a cell count";
  EXPECT_EQ(view.EventSheet.GetRowCount(), 4);
  ASSERT_TRUE(Keys({113}));  // whole view
  EXPECT_EQ(view.SelectedEvent, 0);
  EXPECT_FALSE(view.EventSheet.IsVisible());
}

TEST_F(ViewerTest, ATypedEventNumberSelectsThatEventOrTheLast) {
  ASSERT_TRUE(view.StartProgramViewer());
  struct Case {
    std::vector<int> digits;
    int selected;
  };
  // With three events, 99 is limited to 3, and 0 goes back to the whole view. The case with 1
  // stands last so that the stray 5 after the loop would show: taken as an entry it would select
  // 3.
  const Case cases[] = {{{'2'}, 2}, {{'9', '9'}, 3}, {{'0'}, 0}, {{'1'}, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Keys({kF4}));
    EXPECT_EQ(view.NumberEntry, 1);
    ASSERT_TRUE(Keys(c.digits));
    ASSERT_TRUE(Keys({329}));  // INC SET ends the entry as ABS SET does
    EXPECT_EQ(view.SelectedEvent, c.selected);
    EXPECT_EQ(view.NumberEntry, 0);
  }
  ASSERT_TRUE(Keys({'5'}));
  EXPECT_EQ(view.SelectedEvent, 1) << "without an entry other keys are ignored";
}

TEST_F(ViewerTest, MillViewKeysTurnToTheFourStandardViews) {
  ASSERT_TRUE(view.StartProgramViewer());
  struct Case {
    int key;
    int viewType;
    float elevation, azimuth;
  };
  // F5 stands last so that its zero angles are reached from F7's elevation of 90 and are not just
  // the starting state.
  const Case cases[] = {{kF6, 1, 90, 270}, {kF8 - 1, 2, 90, 0}, {kF5, 0, 0, 0}};
  for (const Case& c : cases) {
    // Moves the zoom away from 1.0, so that the check below proves the view key resets it.
    view.GetWindow()->ZoomIn();
    ASSERT_TRUE(Keys({c.key}));
    EXPECT_EQ(view.ViewType, c.viewType) << "key " << c.key;
    EXPECT_EQ(view.GetWindow()->GetElevation(), c.elevation) << "key " << c.key;
    EXPECT_EQ(view.GetWindow()->GetAzimuth(), c.azimuth) << "key " << c.key;
    EXPECT_EQ(view.GetWindow()->GetZoom(), 1.0) << "key " << c.key;
  }
  ASSERT_TRUE(Keys({kF8}));
  EXPECT_EQ(view.ViewType, 3);
  EXPECT_EQ(view.GetWindow()->GetAzimuth(), 45.0f);
}

TEST_F(ViewerTest, InALatheTheViewKeysAreBlankAndDoNothing) {
  // Set before the viewer starts, since the key texts are checked right after the start.
  MachineMode = 3;
  ASSERT_TRUE(view.StartProgramViewer());
  for (int i = 4; i < 8; ++i) EXPECT_EQ(view.ViewerKeys[i], 61) << "F" << i + 1;
  EXPECT_EQ(Label(4), GetLanguageText(61));
  const float azimuth = view.GetWindow()->GetAzimuth();
  // Here F8 neither turns the view nor closes the viewer.
  ASSERT_TRUE(Keys({kF5, kF6, kF8}));
  EXPECT_EQ(view.ViewType, 0);
  EXPECT_EQ(view.GetWindow()->GetAzimuth(), azimuth);
}

TEST_F(ViewerTest, PanAndZoomModeHasArrowKeysAndLeavesWithF8OrBack) {
  ASSERT_TRUE(view.StartProgramViewer());
  // The same viewer enters and leaves the mode twice, once for each way out, so the second round
  // also shows that the first left nothing behind.
  for (int leavingKey : {kF8, 322}) {
    ASSERT_TRUE(Keys({kF1}));
    EXPECT_EQ(view.PanZoomMode, 1);
    // The digits look like arrows only in Webdings, so the label and the font have to change
    // together, both here and on leaving.
    EXPECT_EQ(Label(1), "6") << "down arrow glyph";
    EXPECT_EQ(Label(4), "4") << "right arrow glyph";
    EXPECT_STREQ(GetMainWindow().Softkeys.GetButton(1).GetFontDescription().lfFaceName, "Webdings");
    EXPECT_EQ(Label(5), GetLanguageText(544));
    double x, y, z;
    view.GetWindow()->GetPan(x, y, z);
    // F5 pans and F6 zooms in by one step, from 1.0 to 0.9.
    ASSERT_TRUE(Keys({kF5, kF6}));
    double x2, y2, z2;
    view.GetWindow()->GetPan(x2, y2, z2);
    EXPECT_GT(x2, x) << "F5 pans right";
    EXPECT_NEAR(view.GetWindow()->GetZoom(), 0.9, 1e-12);
    // Inside the mode F1 no longer opens it but fits the drawing, which undoes the zoom step.
    ASSERT_TRUE(Keys({kF1}));
    EXPECT_EQ(view.GetWindow()->GetZoom(), 1.0) << "F1 fits again";
    ASSERT_TRUE(Keys({leavingKey})) << "key " << leavingKey << " leaves the mode, not the viewer";
    EXPECT_EQ(view.PanZoomMode, 0);
    EXPECT_EQ(Label(1), GetLanguageText(734));
    EXPECT_STREQ(GetMainWindow().Softkeys.GetButton(1).GetFontDescription().lfFaceName, "Arial Narrow");
  }
  EXPECT_FALSE(Keys({322})) << "in the normal mode BACK closes";
  EXPECT_EQ(RepostedKey(), 0);
}

TEST_F(ViewerTest, LeavingKeysCloseEveryViewerAndReachTheCallingScreen) {
  struct Case {
    bool simple;
    int key;
    int reposted;
  };
  // Escape, 19 and 333 close the viewer and are put back for the calling screen; 332, and in the
  // simple viewer F8 and 322, close it and are used up.
  const Case cases[] = {{false, 27, 27}, {false, 19, 19}, {false, 333, 333}, {false, 332, 0},
                        {true, 27, 27},  {true, 333, 333}, {true, kF8, 0},    {true, 322, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.simple ? view.StartSimpleViewer() : view.StartProgramViewer());
    if (!c.simple) {
      // Selects event 1 first, so that the 0 expected after a reposted key shows a real reset.
      ASSERT_TRUE(Keys({kF3}));
    }
    const bool open = c.simple ? view.HandleSimpleKey(c.key) : view.HandleViewerKey(c.key);
    EXPECT_FALSE(open) << "key " << c.key;
    EXPECT_EQ(view.GetWindow(), nullptr) << "key " << c.key;
    EXPECT_EQ(RepostedKey(), c.reposted) << "key " << c.key;
    if (c.reposted) {
      EXPECT_EQ(view.SelectedEvent, 0) << "key " << c.key;
    }
  }
}

TEST_F(ViewerTest, TheSimpleViewerIgnoresEverythingButItsClosingKeys) {
  ASSERT_TRUE(view.StartSimpleViewer());
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Label(i), GetLanguageText(61));
  EXPECT_EQ(Label(7), GetLanguageText(11));
  // The character is converted to int because a braced list in a range-for needs elements of one
  // type.
  for (int key : {kF1, kF3, kF4, int{'1'}, 321}) EXPECT_TRUE(view.HandleSimpleKey(key)) << "key " << key;
  EXPECT_EQ(view.SelectedEvent, 0);
  EXPECT_EQ(view.PanZoomMode, 0);
}

class GuessTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // Stands in for the wait on the key: 258 is the Windows timeout result, meaning still held,
    // and 0 means released. The call is recorded before it is counted, so with held = 40 the calls
    // 1 to 40 time out and the 41st reports the release.
    guess.KeyReleaseWait = [this](int milliseconds) {
      waits.push_back(milliseconds);
      return static_cast<int>(waits.size()) <= held ? 258 : 0;
    };
  }
  void TearDown() override {
    guess.CloseViewer();
    ViewerTest::TearDown();
  }
  CGuessView guess{&GetMainWindow().InfoWindow};
  std::vector<int> waits;
  int held = 0;  // waits that time out before the key is released
};

TEST_F(GuessTest, AHeldKeyRepeatsAfterASecondThenFasterByAConstantStep) {
  ASSERT_TRUE(guess.StartGuess());
  // A cross of size 0 would make the step 0, and the distance check below would pass without any
  // movement.
  EXPECT_GT(guess.CrossSize, 0);
  const double step = guess.CrossSize / 15;
  held = 40;
  ASSERT_TRUE(guess.HandleGuessKey(kRight));
  // 40 timeouts and one release make 41 waits. Asserted, because the loops below index up to 40.
  ASSERT_EQ(waits.size(), 41u);
  EXPECT_EQ(waits[0], 1000);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(waits[i], 50) << "wait " << i;
  for (int i = 16; i <= 30; ++i) EXPECT_EQ(waits[i], 20) << "wait " << i;
  for (int i = 31; i <= 40; ++i) EXPECT_EQ(waits[i], 5) << "wait " << i;
  // One step comes before each wait, so 41 waits mean 41 steps of the same length; only the pauses
  // get shorter.
  EXPECT_NEAR(guess.GuessX, 41 * step, 1e-9);
  EXPECT_GE(guess.GetBox()[1], guess.GuessX) << "the box keeps the cross in view";

  waits.clear();
  held = 0;
  ASSERT_TRUE(guess.HandleGuessKey(kF3));
  EXPECT_EQ(waits.size(), 1u) << "a tap moves once";
  EXPECT_NEAR(guess.GuessY, step, 1e-9);
}

TEST_F(GuessTest, ALockedAxisStaysStillAndItsKeysAreGreyButStillPan) {
  guess.LockX = 1;
  guess.GuessX = 1.5;
  ASSERT_TRUE(guess.StartGuess());
  CSoftkeyBar& softkeys = GetMainWindow().Softkeys;
  EXPECT_EQ(softkeys.GetDrawState(3), CSoftkeyButton::eGreyed);
  EXPECT_EQ(softkeys.GetDrawState(4), CSoftkeyButton::eGreyed);
  EXPECT_EQ(softkeys.GetDrawState(1), CSoftkeyButton::eNormal);
  EXPECT_EQ(Label(7), GetLanguageText(742));
  // F4, F5 and the arrow keys all move along X. With X locked they return before any wait, so
  // holding one does not start a repeat.
  for (int key : {kF4, kF5, kLeft, kRight}) ASSERT_TRUE(guess.HandleGuessKey(key));
  EXPECT_EQ(guess.GuessX, 1.5);
  EXPECT_TRUE(waits.empty());

  ASSERT_TRUE(guess.HandleGuessKey(kF1));
  double x, y, z;
  guess.GetWindow()->GetPan(x, y, z);
  // The same key that was dead a moment ago now moves the view instead of the point, so the lock
  // does not apply.
  ASSERT_TRUE(guess.HandleGuessKey(kF4));
  double x2, y2, z2;
  guess.GetWindow()->GetPan(x2, y2, z2);
  EXPECT_LT(x2, x) << "F4 pans left in the pan and zoom mode";
  ASSERT_TRUE(guess.HandleGuessKey(kF8));
  EXPECT_EQ(guess.PanZoomMode, 0);
  EXPECT_EQ(Label(3), "3") << "arrows again";
  EXPECT_EQ(softkeys.GetDrawState(3), CSoftkeyButton::eGreyed) << "and the greying";

  // Leaving with BACK ends differently from F8: the key texts come back instead of the arrows.
  ASSERT_TRUE(guess.HandleGuessKey(kF1));
  ASSERT_TRUE(guess.HandleGuessKey(322));
  EXPECT_EQ(Label(3), GetLanguageText(guess.ViewerKeys[3])) << "BACK shows the texts in the normal font";
}

TEST_F(GuessTest, F8AcceptsThePointAndEscapeDoesNot) {
  struct Case {
    int key;
    unsigned char accepted;
    int reposted;
  };
  // F8 stands first, so the 0 after Escape shows that an earlier acceptance does not carry over to
  // the next start.
  const Case cases[] = {{kF8, 1, 0}, {27, 0, 27}, {332, 0, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(guess.StartGuess());
    EXPECT_FALSE(guess.HandleGuessKey(c.key)) << "key " << c.key;
    EXPECT_EQ(guess.Accepted, c.accepted) << "key " << c.key;
    EXPECT_EQ(guess.GetWindow(), nullptr);
    EXPECT_EQ(RepostedKey(), c.reposted) << "key " << c.key;
  }
}

}  // namespace
