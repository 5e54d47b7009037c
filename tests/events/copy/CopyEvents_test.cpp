// The copy events as the program editor confirms them: what each inserts, where, and what it refuses.

#include "events/copy/Clipboard.h"
#include "events/copy/CopyEvents.h"
#include "events/copy/CopyProgress.h"
#include "tests/events/LanguageTexts.h"
#include "tests/events/copy/CopyFixture.h"

namespace {

// Makes copy events of types 17, 18, 19 and 34, fills in their fields and calls Expand, then reads
// the program to see what was inserted. The current event number has to be set beforehand: copies
// go in at that number and the events from there on move back. After a successful Expand the
// current event number is the insertion number plus the copies minus one. A refusal returns false,
// adds no events and reports a message number. The clipboard and the progress display are shared
// between tests and are put back after use.
class CopyEvents : public CopyTest {
protected:
  ~CopyEvents() override { EventClipboard().RemoveAll(); }
  template <class Event>
  static Event& Command(EventPtr& event) {
    // A cast to a reference throws std::bad_cast when the type number yields another class, so a
    // wrong Make fails the test at once.
    return dynamic_cast<Event&>(*event);
  }
  static void Range(CRangeFamily& event, int first, int last) {
    event.FIRSTEVENT.SetInt(first);
    event.LASTEVENT.SetInt(last);
  }
  // The X, Y of every program event from n on.
  static std::string Points(int from, int xRole = 12, int yRole = 13) {
    std::string text;
    // A blank follows the last point too, hence the trailing blanks in the expected texts.
    for (int n = from; n <= Program().events.Count(); ++n) text += Point(ProgramEvent(n), xRole, yRole) + " ";
    return text;
  }
  static void Positions(std::initializer_list<std::pair<double, double>> points) {
    for (const auto& [x, y] : points) Add(*Position(x, y));
  }
};

TEST_F(CopyEvents, RepeatInsertsShiftedPassesAtTheCurrentEvent) {
  Positions({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  // One past the last event, so the passes are appended.
  Program().currentEventNumber = 5;
  EventPtr event = Make(17);
  auto& repeat = Command<CCopyRepeatFamily>(event);
  Range(repeat, 1, 2);
  repeat.NUMREPEATS.SetInt(3);
  repeat.XOFFSET.SetText("10");
  repeat.TOOL.SetInt(1);
  ASSERT_TRUE(event->Expand());
  EXPECT_EQ(Program().events.Count(), 10);
  // Pass k shifts its source by k * 10, so event 1 lands at X 11, 21 and 31. Three passes of two
  // events make 6 copies, and the last of them is event 5 + 6 - 1 = 10.
  EXPECT_EQ(Points(5), "11.000,1.000 12.000,2.000 21.000,1.000 22.000,2.000 31.000,1.000 32.000,2.000 ");
  EXPECT_EQ(Program().currentEventNumber, 10);
}

TEST_F(CopyEvents, ARangeReachingTheInsertionPointIsCutBeforeIt) {
  Positions({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
  Program().currentEventNumber = 5;
  EventPtr event = Make(17);
  auto& repeat = Command<CCopyRepeatFamily>(event);
  // The range asks for events 2 to 9, but insertion is at 5, so it ends at 4 and three events are
  // copied. The old events 5 and 6 move back to 8 and 9 with their coordinates unchanged.
  Range(repeat, 2, 9);
  repeat.XOFFSET.SetText("100");
  repeat.TOOL.SetInt(1);
  ASSERT_TRUE(event->Expand());
  EXPECT_EQ(Points(5), "102.000,2.000 103.000,3.000 104.000,4.000 5.000,5.000 6.000,6.000 ");
}

TEST_F(CopyEvents, RefusedRangesInsertNothingAndSayWhy) {
  struct Case {
    const char* name;
    int first, last, current;
    int extraType;  // an event appended as event 3, 0 for none
    int copyType;
    int message;
  } cases[] = {
      {"first at the insertion point", 3, 3, 3, 0, 17, 505},
      {"reversed range", 2, 1, 3, 0, 17, 505},
      {"circle island in a rotation", 1, 3, 4, 9, 19, 1358},
      {"engrave in a mirror", 1, 3, 4, 35, 18, 1286},
  };
  // In the first case the cut before the insertion point leaves 3 to 2, an empty range, so it gets
  // the same message as the reversed one. The last two cases have a valid range and are refused
  // for the type of event 3, which lies within it.
  for (const Case& c : cases) {
    Program().Reset("0");
    Positions({{1, 1}, {2, 2}});
    if (c.extraType != 0) Add(*Make(c.extraType));
    Program().currentEventNumber = c.current;
    messages.clear();
    EventPtr event = Make(c.copyType);
    Range(dynamic_cast<CRangeFamily&>(*event), c.first, c.last);
    const int before = Program().events.Count();
    EXPECT_FALSE(event->Expand()) << c.name;
    EXPECT_EQ(Program().events.Count(), before) << c.name;
    EXPECT_EQ(MessageIds(), std::vector<int>{c.message}) << c.name;
  }
}

TEST_F(CopyEvents, NoRepeatsInsertNothing) {
  Positions({{1, 1}, {2, 2}});
  Program().currentEventNumber = 3;
  EventPtr event = Make(17);
  auto& repeat = Command<CCopyRepeatFamily>(event);
  Range(repeat, 1, 2);
  repeat.NUMREPEATS.SetInt(0);
  // Zero repeats count as success, not as a refusal. The current number still follows the usual
  // sum, 3 + 0 - 1 = 2.
  ASSERT_TRUE(event->Expand());
  EXPECT_EQ(Program().events.Count(), 2);
  EXPECT_EQ(Program().currentEventNumber, 2);
}

TEST_F(CopyEvents, RepeatScalesFeedsAndReplacesTheToolByItsFirstEvent) {
  struct Case {
    int firstTool, repeatTool;
    const char* tools;
  } cases[] = {{2, 2, "2 3 "}, {2, 5, "5 5 "}};
  // The repeat's tool is compared with the tool of the range's first event. When they are equal, 2
  // and 2, the copies keep their own tools 2 and 3; when they differ, 5 against 2, both copies get
  // tool 5.
  for (const Case& c : cases) {
    Program().Reset("0");
    EventPtr first = Line(0, 0, 10, 0);
    Role(*first, 0).SetText(FormatInt(c.firstTool).c_str());
    Role(*first, 3).SetText("300");
    Add(*first);
    EventPtr second = Line(10, 0, 10, 10);
    Role(*second, 0).SetText("3");
    Add(*second);
    Program().currentEventNumber = 3;
    EventPtr event = Make(17);
    auto& repeat = Command<CCopyRepeatFamily>(event);
    Range(repeat, 1, 2);
    repeat.TOOL.SetInt(c.repeatTool);
    repeat.PCTFEED.SetInt(50);
    repeat.PCTRPM.SetInt(100);
    ASSERT_TRUE(event->Expand());
    EXPECT_EQ(Text(ProgramEvent(3), 0) + " " + Text(ProgramEvent(4), 0) + " ", c.tools);
    // 50 percent of the feed 300.
    EXPECT_EQ(Role(ProgramEvent(3), 3).GetDouble(), 150.0);
  }
}

TEST_F(CopyEvents, MirrorAxisPicksTheOffsetsOfferedAndTheLine) {
  Positions({{40, 30}});
  Program().currentEventNumber = 2;
  EventPtr event = Make(18);
  auto& mirror = Command<CCopyMirrorFamily>(event);
  Range(mirror, 1, 1);
  mirror.MIRRORAXIS.SetText("X");
  EditFieldList list;
  mirror.GetEditFields(list);
  mirror.MIRRORAXIS.SetText("Y");
  // The first call finds the axis changed from X to Y, updates the list and returns true. The
  // second call, with nothing edited in between, returns false.
  EXPECT_TRUE(mirror.OnFieldEdited(list));
  const std::vector<CEventField*> shown(list.fields, list.fields + list.Count());
  EXPECT_NE(std::find(shown.begin(), shown.end(), &mirror.XOFFSET), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), &mirror.YOFFSET), shown.end());
  EXPECT_FALSE(mirror.OnFieldEdited(list));
  mirror.XOFFSET.SetText("50");
  ASSERT_TRUE(event->Expand());
  // Axis Y mirrors about the vertical line X = 50, so 40 goes to 2 * 50 - 40 = 60 and Y stays.
  EXPECT_EQ(Points(2), "60.000,30.000 ");
}

TEST_F(CopyEvents, MirrorChangesCompensationSidesWhenTheSenseOfTravelTurns) {
  struct Case {
    const char* axis;
    int order;
    int side;  // of the copy, the original having side 1
  } cases[] = {{"X", 1, 2}, {"XY", 1, 1}, {"X", 2, 1}, {"XY", 2, 2}};
  // One reflection turns the sense of travel once, and reverse order (2) turns it once more. An
  // odd number of turns swaps the side: X alone makes 1 turn and XY in reverse makes 3, both
  // giving side 2. XY alone and X in reverse make 2 turns, which cancel, so side 1 stays.
  for (const Case& c : cases) {
    Program().Reset("0");
    EventPtr line = Line(0, 0, 20, 5);
    Role(*line, 24).SetText("1");
    Add(*line);
    Program().currentEventNumber = 2;
    EventPtr event = Make(18);
    auto& mirror = Command<CCopyMirrorFamily>(event);
    Range(mirror, 1, 1);
    mirror.MIRRORAXIS.SetText(c.axis);
    mirror.CUTTINGORDER.SetInt(c.order);
    mirror.YOFFSET.SetText("10");
    mirror.XOFFSET.SetText("10");
    ASSERT_TRUE(event->Expand()) << c.axis << c.order;
    EXPECT_EQ(Role(ProgramEvent(2), 24).GetInt(), c.side) << c.axis << " order " << c.order;
  }
}

TEST_F(CopyEvents, MirrorInReverseRunsALineBackwards) {
  Add(*Line(0, 0, 20, 5));
  Program().currentEventNumber = 2;
  EventPtr event = Make(18);
  auto& mirror = Command<CCopyMirrorFamily>(event);
  Range(mirror, 1, 1);
  mirror.MIRRORAXIS.SetText("X");
  mirror.CUTTINGORDER.SetInt(2);
  mirror.YOFFSET.SetText("10");
  ASSERT_TRUE(event->Expand());
  // About Y = 10 the start (0, 0) maps to (0, 20) and the end (20, 5) to (20, 15). Reverse order
  // then swaps the two ends.
  EXPECT_EQ(Point(ProgramEvent(2), 9, 10) + " " + Point(ProgramEvent(2), 12, 13), "20.000,15.000 0.000,20.000");
}

TEST_F(CopyEvents, ReversedMirrorRefusesASubprogramInTheRange) {
  Positions({{1, 1}});
  EventPtr range(testevents::Make<testevents::RangeEvent>());
  Role(*range, FieldSlot::eFirstEvent).SetText("1");
  Role(*range, FieldSlot::eLastEvent).SetText("1");
  Add(*range);
  Program().currentEventNumber = 3;
  EventPtr event = Make(18);
  auto& mirror = Command<CCopyMirrorFamily>(event);
  Range(mirror, 1, 2);
  mirror.CUTTINGORDER.SetInt(2);
  EXPECT_FALSE(event->Expand());
  EXPECT_EQ(MessageIds(), std::vector<int>{520});
  // The same command is confirmed again in forward order, which accepts the subprogram. The copies
  // land at 3 and 4, two places behind their sources, so the copied range's first event goes from
  // 1 to 3.
  mirror.CUTTINGORDER.SetInt(1);
  messages.clear();
  EXPECT_TRUE(event->Expand());
  EXPECT_EQ(MessageIds(), std::vector<int>{});
  // The copied subprogram's range moved with it.
  EXPECT_EQ(Text(ProgramEvent(4), FieldSlot::eFirstEvent), "3");
}

TEST_F(CopyEvents, RotateTurnsEachPassFurther) {
  Add(*Drill(10, 0));
  Program().currentEventNumber = 2;
  EventPtr event = Make(19);
  auto& rotate = Command<CCopyRotateFamily>(event);
  Range(rotate, 1, 1);
  rotate.ANGLE.SetText("90");
  rotate.NUMREPEATS.SetInt(3);
  ASSERT_TRUE(event->Expand());
  // Pass n is turned from the original by n * 90 degrees, so (10, 0) goes to (0, 10), then (-10,
  // 0), then (0, -10).
  const double expected[3][2] = {{0, 10}, {-10, 0}, {0, -10}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(Role(ProgramEvent(i + 2), 15).GetDouble(), expected[i][0], 1e-6) << i;
    EXPECT_NEAR(Role(ProgramEvent(i + 2), 16).GetDouble(), expected[i][1], 1e-6) << i;
  }
}

TEST_F(CopyEvents, AnIncrementalCentreCountsFromTheInsertionPoint) {
  Positions({{100, 0}});
  Program().currentEventNumber = 2;
  EventPtr event = Make(19);
  auto& rotate = Command<CCopyRotateFamily>(event);
  Range(rotate, 1, 1);
  rotate.XCENT.SetText("5");
  rotate.XCENT.SetMode(CEventField::eIncremental);
  rotate.ANGLE.SetText("180");
  ASSERT_TRUE(event->Expand());
  // The running X before event 2 is 100, so the increment 5 puts the centre at 105, and half a
  // turn takes 100 to 2 * 105 - 100 = 110.
  EXPECT_NEAR(Role(ProgramEvent(2), 12).GetDouble(), 110.0, 1e-6);
}

TEST_F(CopyEvents, RotatedRectanglesBecomeContours) {
  EventPtr rect = Make(7);
  Set(*rect, 9, 0);
  Set(*rect, 10, 0);
  Set(*rect, 12, 20);
  Set(*rect, 13, 10);
  // Direction 2 makes (20, 0) the first corner, which the checks on event 8 rely on.
  Role(*rect, FieldSlot::eArcDirection).SetText("2");
  Add(*rect);
  Program().currentEventNumber = 2;
  EventPtr event = Make(19);
  auto& rotate = Command<CCopyRotateFamily>(event);
  Range(rotate, 1, 1);
  rotate.ANGLE.SetText("90");
  rotate.NUMREPEATS.SetInt(2);
  ASSERT_TRUE(event->Expand());
  // Each pass yields a contour start and four lines, so two passes add 10 events behind the
  // rectangle. The second group is events 7 to 11, and event 8 is its first line.
  ASSERT_EQ(Program().events.Count(), 11);
  std::string types;
  for (int n = 2; n <= 11; ++n) types += FormatInt(ProgramEvent(n).GetTypeCode()) + " ";
  EXPECT_EQ(types, "8 15 15 15 15 8 15 15 15 15 ");
  // The second group turned twice as far: its first corner (20, 0) lies at (-20, 0).
  EXPECT_NEAR(Role(ProgramEvent(8), 12).GetDouble(), -20.0, 1e-6);
  EXPECT_NEAR(Role(ProgramEvent(8), 13).GetDouble(), 0.0, 1e-6);
}

TEST_F(CopyEvents, ClipboardInsertMovesRangesAndIncrementsToTheNewPlace) {
  Positions({{10, 10}, {20, 20}});
  Add(*Position(1, 2, false));
  EventPtr range(testevents::Make<testevents::RangeEvent>());
  Role(*range, FieldSlot::eFirstEvent).SetText("3");
  Role(*range, FieldSlot::eLastEvent).SetText("3");
  Add(*range);
  // The increment (1, 2) counts from (20, 20), so it is stored as (21, 22). The subprogram's range
  // start 3 becomes 1, its number within the clipboard.
  ASSERT_TRUE(CopyEventsToClipboard(Program().events, 3, 4));
  Program().currentEventNumber = 2;
  EventPtr event = Make(34);
  auto& insert = Command<CCopyClipboardFamily>(event);
  insert.XOFFSET.SetText("5");
  ASSERT_TRUE(event->Expand());
  ASSERT_EQ(Program().events.Count(), 6);
  // The first clipboard event stood absolute at (21, 22); moved by 5 in X.
  EXPECT_EQ(Point(ProgramEvent(2), 12, 13), "26.000,22.000");
  // Clipboard number 1 inserted at place 2 becomes event 2. With two events inserted, the current
  // event ends at 2 + 2 - 1 = 3.
  EXPECT_EQ(Text(ProgramEvent(3), FieldSlot::eFirstEvent), "2");
  // The program's own subprogram behind the insertion keeps covering its event, now number 5.
  EXPECT_EQ(Text(ProgramEvent(6), FieldSlot::eFirstEvent), "5");
  EXPECT_EQ(Program().currentEventNumber, 3);
}

TEST_F(CopyEvents, CopiesTakeTheCopyEventsCommentUnlessItIsTwoBlanks) {
  struct Case {
    const char* comment;
    const char* expected;
  } cases[] = {{"  ", "own"}, {"", ""}, {"NEW", "NEW"}};
  // Two blanks leave the source's comment in place, while an empty text counts as a comment of its
  // own and wipes it.
  for (const Case& c : cases) {
    Program().Reset("0");
    EventPtr position = Position(1, 1);
    position->COMMENT.SetText("own");
    Add(*position);
    Program().currentEventNumber = 2;
    EventPtr event = Make(17);
    auto& repeat = Command<CCopyRepeatFamily>(event);
    Range(repeat, 1, 1);
    repeat.COMMENT.SetText(c.comment);
    ASSERT_TRUE(event->Expand());
    EXPECT_EQ(ProgramEvent(2).COMMENT.Text(), c.expected) << "'" << c.comment << "'";
  }
}

// What the progress pop-up was told, in order; it can ask for a stop after some number of texts.
class RecordingProgress : public CopyProgressDisplay {
public:
  void Open(const std::string& text) override { told.push_back("open [" + text + "]"); }
  void SetText(const std::string& text) override {
    told.push_back(text);
    // Texts count from 1, so a stopAfter of 0 never matches. The text is recorded before the stop
    // is requested, so the one that triggers it still appears in told.
    if (++texts == stopAfter) GetSysStat().RequestStop();
  }
  void Close() override { told.push_back("close"); }
  std::vector<std::string> told;
  int texts = 0;
  int stopAfter = 0;
};

TEST_F(CopyEvents, ThePopUpNamesEachCopyAndTheStopKeepsWhatWasCopied) {
  // These two texts supply the words before the pass and event numbers. A forward mirror uses them
  // as well but puts no number after the pass, as it makes a single one.
  ScopedLanguageTexts words({{1245, "Copying pass "}, {1246, "\nEvent "}});
  const std::string room(27, ' ');
  struct Case {
    const char* name;
    int type;
    int order;      // a mirror's cutting order
    int stopAfter;  // 0: never
    std::vector<std::string> told;
    int copies;
  } cases[] = {
      {"repeat", 17, 1, 0,
       {"open [" + room + "\n \n ]", "Copying pass 1\nEvent 1", "Copying pass 1\nEvent 2", "Copying pass 2\nEvent 1",
        "Copying pass 2\nEvent 2", "close"},
       4},
      {"repeat stopped", 17, 1, 3,
       {"open [" + room + "\n \n ]", "Copying pass 1\nEvent 1", "Copying pass 1\nEvent 2", "Copying pass 2\nEvent 1",
        "close"},
       2},
      {"mirror", 18, 1, 0, {"open [" + room + "\n ]", "Copying pass \nEvent 1", "Copying pass \nEvent 2", "close"}, 2},
      {"mirror reversed", 18, 2, 0,
       {"open [" + room + "\n ]", "Processing copy...\nEvent =2", "Processing copy...\nEvent =1", "close"}, 2},
  };
  // With stopAfter 3 the request comes while the pop-up names pass 2, event 1. That copy is not
  // made, so the two copies of pass 1 remain; Expand still returns true and the pop-up is still
  // closed. The reversed mirror works from event 2 back to event 1, which shows in the order of
  // its texts.
  for (const Case& c : cases) {
    Program().events.RemoveAll();
    Positions({{1, 1}, {2, 2}});
    Program().currentEventNumber = 3;
    EventPtr event = Make(c.type);
    Range(dynamic_cast<CRangeFamily&>(*event), 1, 2);
    if (c.type == 17) {
      auto& repeat = Command<CCopyRepeatFamily>(event);
      repeat.NUMREPEATS.SetInt(2);
      repeat.TOOL.SetInt(1);
    } else {
      auto& mirror = Command<CCopyMirrorFamily>(event);
      mirror.MIRRORAXIS.SetText("X");
      mirror.CUTTINGORDER.SetInt(c.order);
    }
    // A new recorder for each case, so that its count and its list start empty.
    RecordingProgress progress;
    progress.stopAfter = c.stopAfter;
    SetCopyProgressDisplay(&progress);
    const bool expanded = event->Expand();
    // The display is registered by pointer to a local object, so it has to be unset before
    // progress goes out of scope at the end of the pass.
    SetCopyProgressDisplay(nullptr);
    // A stop request left standing would carry over into the next case.
    GetSysStat().ClearStopRequest();
    EXPECT_TRUE(expanded) << c.name;
    EXPECT_EQ(progress.told, c.told) << c.name;
    EXPECT_EQ(Program().events.Count(), 2 + c.copies) << c.name;
    EXPECT_EQ(Program().currentEventNumber, 2 + c.copies) << c.name << ": the current event is the last copy";
  }
}

}  // namespace
