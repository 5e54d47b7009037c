// The event clipboard: what a copy into it holds and where its content may go back in.

#include "events/copy/Clipboard.h"
#include "tests/events/copy/CopyFixture.h"

namespace {

// Copies stretches of a program into the shared event clipboard and checks what arrives there,
// then asks whether that content may be inserted at the current event. Event numbers count from 1
// in both lists, so a copied subprogram's range is renumbered to its place in the clipboard. The
// clipboard outlives a test, which is why the destructor empties it.
class ClipboardTest : public CopyTest {
protected:
  ~ClipboardTest() override { EventClipboard().RemoveAll(); }
  static CEvent& Copied(int n) { return *EventNumbered(EventClipboard(), n); }
};

TEST_F(ClipboardTest, TheFirstCopyIsAbsoluteAndRangesCountFromIt) {
  Add(*Position(10, 20));
  Add(*Position(5, 5, false));
  Add(*Position(1, 1, false));
  EventPtr range(testevents::Make<testevents::RangeEvent>());
  Role(*range, FieldSlot::eFirstEvent).SetText("2");
  Role(*range, FieldSlot::eLastEvent).SetText("3");
  Add(*range);
  ASSERT_TRUE(CopyEventsToClipboard(Program().events, 2, 4));
  ASSERT_EQ(EventClipboard().Count(), 3);
  // Event 1 stands at (10, 20), so the increment (5, 5) resolves to (15, 25). The next copy can
  // stay incremental because the event it counts from was copied along with it.
  EXPECT_EQ(Point(Copied(1), 12, 13), "15.000,25.000");
  EXPECT_TRUE(Role(Copied(1), 12).IsAbsolute());
  EXPECT_EQ(Point(Copied(2), 12, 13), "1.000,1.000");
  EXPECT_TRUE(Role(Copied(2), 12).IsIncremental());
  // Copying starts at event 2, so numbers drop by 1 and the range 2 to 3 becomes 1 to 2.
  EXPECT_EQ(Text(Copied(3), FieldSlot::eFirstEvent), "1");
  EXPECT_EQ(Text(Copied(3), FieldSlot::eLastEvent), "2");
  // The program keeps its own events as they were.
  EXPECT_EQ(Point(ProgramEvent(2), 12, 13), "5.000,5.000");
}

TEST_F(ClipboardTest, ARangeOutsideTheProgramLeavesTheClipboardEmpty) {
  Add(*Position(1, 1));
  // The clipboard is filled first, so the count of 0 after the first refused range shows that old
  // content is dropped.
  ASSERT_TRUE(CopyEventsToClipboard(Program().events, 1, 1));
  for (auto range : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 1}}) {
    EXPECT_FALSE(CopyEventsToClipboard(Program().events, range.first, range.second));
    EXPECT_EQ(EventClipboard().Count(), 0);
  }
}

TEST_F(ClipboardTest, InsertionPlacesAreCheckedWithTheirMessages) {
  Add(*Position(1, 1));
  EventPtr range(testevents::Make<testevents::RangeEvent>());
  Role(*range, FieldSlot::eFirstEvent).SetText("1");
  Role(*range, FieldSlot::eLastEvent).SetText("1");
  EventPtr element = Make(15);
  struct Case {
    const char* name;
    bool clipboard;
    int current;
    bool allowed;
    std::vector<int> messages;
  } cases[] = {
      {"empty clipboard", false, 1, false, {}},
      {"past the end", true, 9, true, {}},
      {"on a contour element", true, 2, false, {1073}},
      {"inside a subprogram's range", true, 1, true, {}},
  };
  Add(*element);
  Add(*range);
  for (const Case& c : cases) {
    messages.clear();
    if (c.clipboard) CopyEventsToClipboard(Program().events, 1, 1);
    else EventClipboard().RemoveAll();
    Program().currentEventNumber = c.current;
    EXPECT_EQ(CanInsertClipboardHere(), c.allowed) << c.name;
    EXPECT_EQ(MessageIds(), c.messages) << c.name;
  }
  // A range that covers the event before the place and the place itself.
  Program().currentEventNumber = 2;
  Program().events.SeekTo(1);
  // Removing one event moves the subprogram up to number 2. Its range 1 to 2 then has an event on
  // both sides of the insertion place, whereas place 1 in the table had no event before it to be
  // split off.
  Program().events.RemoveCurrent();
  messages.clear();
  Role(ProgramEvent(2), FieldSlot::eLastEvent).SetText("2");
  Role(ProgramEvent(2), FieldSlot::eFirstEvent).SetText("1");
  Program().currentEventNumber = 2;
  EXPECT_FALSE(CanInsertClipboardHere());
  EXPECT_EQ(MessageIds(), std::vector<int>{1075});
}

}  // namespace
