/*
 * Adds, removes and recolours flashing messages and checks the stack of boxes that shows them.
 * Messages are addressed by id and fill the boxes from index 0, while a blink thread switches
 * between the colours of an on and an off phase. The tests use one shared message object, so the
 * fixture clears it after each of them. Stopping the thread is checked with a wait, because it
 * ends some time after it is told to.
 */
#include "widgets/FlashingMessages.h"

#include "tests/support/WidgetTest.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using qen::test::WidgetTest;

class FlashingMessagesTest : public WidgetTest {
 protected:
  void SetUp() override { GetMainWindow(); }
  // Clears the shared messages before the base class takes its own state down; otherwise they
  // would still be there when the next test counts its own.
  void TearDown() override {
    flashing.HideAll();
    WidgetTest::TearDown();
  }
  // Slots with id 0 are skipped, so this list alone cannot show a gap; the checks on single boxes
  // do that.
  std::vector<int> Shown() {
    std::vector<int> ids;
    for (int i = 0; i < CFlashingMessages::kShownSlots; ++i)
      if (flashing.GetMessageId(i)) ids.push_back(flashing.GetMessageId(i));
    return ids;
  }
  CFlashingMessages& flashing = GetFlashingMessages();
};

TEST_F(FlashingMessagesTest, RemovingKeepsTheBoxesContiguous) {
  for (int id : {977, 978, 979}) flashing.Add(id, true);
  flashing.Add(978, true);
  EXPECT_EQ(flashing.GetCount(), 3) << "a message already shown is not added twice";
  // Remove returns how many messages are left, and -1 removes them all.
  EXPECT_EQ(flashing.Remove(978), 2);
  EXPECT_EQ(Shown(), (std::vector<int>{977, 979}));
  EXPECT_EQ(qen::test::Narrow(flashing.GetBox(1).GetTextW()), Text(979)) << "the text moves with its message";
  EXPECT_TRUE(flashing.GetBox(1).IsVisible());
  EXPECT_FALSE(flashing.GetBox(2).IsVisible());
  EXPECT_EQ(flashing.Remove(953), 2) << "a message not shown changes nothing";
  EXPECT_EQ(flashing.Remove(-1), 0);
  EXPECT_FALSE(flashing.IsBlinking());
  EXPECT_FALSE(flashing.GetBox(0).IsVisible());
}

TEST_F(FlashingMessagesTest, BoxesStackAndTakeTheirColours) {
  flashing.Add(978, true);
  flashing.Add(980, true);
  // The text code comes first and the background code second: 0 on 4 is black on orange, 1 on 4
  // white on orange. A COLORREF holds blue, green and red from the high byte down.
  flashing.SetOnColours(980, 0, 4);
  flashing.SetOffColours(980, 1, 4);
  EXPECT_EQ(flashing.GetBox(1).GetY(), 5 + 41);
  EXPECT_EQ(flashing.GetBox(1).GetWidth(), 482);
  EXPECT_EQ(flashing.GetBox(1).GetBackgroundColor(), 0x0080FFu);
  EXPECT_EQ(flashing.GetBox(1).GetTextColor(), 0xFFFFFFu) << "the off phase was applied last";
  EXPECT_EQ(flashing.GetBox(0).GetBackgroundColor(), 0x0000FFu);
  const struct {
    int code;
    COLORREF colour;
  } codes[] = {{0, 0}, {1, 0xFFFFFF}, {2, 0x0000FF}, {3, 0x00FFFF}, {4, 0x0080FF}, {5, 0xC0C0C0}, {6, 0x7F7F7F}, {9, 0}};
  for (const auto& c : codes) EXPECT_EQ(CFlashingMessages::ColourFromCode(c.code), c.colour) << c.code;
}

// The blink changes a box's colours on a thread of its own while the screen reads them: each read is
// one of the two phases' colours.
TEST_F(FlashingMessagesTest, ColoursReadWhileTheBoxBlinksAreThoseOfAPhase) {
  flashing.Add(980, false);
  flashing.SetOnColours(980, 0, 4);
  flashing.SetOffColours(980, 1, 2);
  CFlashingMessageBox& box = flashing.GetBox(0);
  std::atomic<bool> done{false};
  std::thread blink([&] {
    for (int i = 0; i < 300; ++i) flashing.SetOnColours(980, i % 2, i % 2 ? 2 : 4);
    done = true;
  });
  int stray = 0;
  while (!done) {
    const COLORREF background = box.GetBackgroundColor(), text = box.GetTextColor();
    // Each colour is judged by itself, so the text of one phase beside the background of the other
    // is not counted.
    stray += (background != 0x0080FFu && background != 0x0000FFu) + (text != 0u && text != 0xFFFFFFu);
  }
  // A std::thread that is still joinable ends the program when destroyed, so the join must come
  // before the scope closes.
  blink.join();
  EXPECT_EQ(stray, 0);
}

TEST_F(FlashingMessagesTest, ARestartWhileStoppingKeepsOneThreadBlinking) {
  flashing.Add(978, true);
  ASSERT_TRUE(flashing.IsBlinking());
  flashing.Remove(978);
  EXPECT_FALSE(flashing.IsBlinking());
  flashing.Add(979, true);  // the old thread is still in its pause
  EXPECT_TRUE(flashing.IsBlinking());
  // Past the pause the old thread was in, the box goes on changing colour: one thread blinks it.
  COLORREF seen = flashing.GetBox(0).GetTextColor();
  // One change could be left over from adding the box or from the old thread; three need a thread
  // that goes on.
  int changes = 0;
  EXPECT_TRUE(qen::test::PumpUntil(
      [&] {
        const COLORREF now = flashing.GetBox(0).GetTextColor();
        if (now != seen) ++changes;
        seen = now;
        return changes >= 3;
      },
      30000))
      << "the box stopped blinking after " << changes << " changes";
  EXPECT_TRUE(flashing.HasBlinkThread()) << "the thread that was told to stop took up the blinking again";
  EXPECT_TRUE(flashing.IsBlinking());
  flashing.HideAll();
  EXPECT_TRUE(qen::test::PumpUntil([&] { return !flashing.HasBlinkThread(); }, 30000)) << "the blink thread ended";
}

TEST_F(FlashingMessagesTest, AClearedConditionGoesEvenWithoutAThread) {
  flashing.Add(977, true);
  flashing.HideAll();
  // Added again straight after HideAll, with no wait for the thread to end.
  flashing.Add(977, true);
  flashing.Add(978, true);
  EXPECT_EQ(flashing.Remove(977), 1);
  EXPECT_EQ(Shown(), (std::vector<int>{978}));
}

}  // namespace
