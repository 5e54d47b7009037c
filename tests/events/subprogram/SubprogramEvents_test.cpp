// The subprogram events: their expansions, their G-code frame, their lines in the block formats, and
// copies of them that own lists of their own.

#include "events/copy/CopyFields.h"
#include "events/subprogram/SubprogramEvents.h"
#include "tests/events/copy/CopyFixture.h"

namespace {

// Checks the events that play a range of earlier events again: type 20 repeats them shifted, 21
// mirrors them and 22 turns them. A test adds the events of the range, makes the subprogram event,
// sets its range and puts it last with Place; Expand then fills the event's own list with changed
// copies, which are compared by type and position. Ranges are event numbers counted from 1, so the
// order of adding decides what is copied. Loops that build several programs empty the old one
// first.
class SubprogramEvents : public CopyTest {
protected:
  // The subprogram event's expansion; null for other events and before expanding.
  static EventList* Expansion(CEvent& event) {
    HasExpansion* repeat = event.As<HasExpansion>();
    return repeat ? repeat->GetExpansionList() : nullptr;
  }
  // Appends the event and numbers it as the program's last event.
  static CEvent& Place(CEvent& event) {
    Add(event);
    // The event is fetched back from the program, and its number is the count because numbers
    // start at 1. Tests expand the event returned here and not the one they made.
    CEvent& placed = ProgramEvent(Program().events.Count());
    placed.SetEventNumber(Program().events.Count());
    return placed;
  }
  static void Range(CEvent& event, int first, int last) {
    // A cast to a reference throws for an event without a range, so a wrong type ends the test
    // instead of going unnoticed. Both ends belong to the range.
    auto& range = dynamic_cast<CRangeFamily&>(event);
    range.FIRSTEVENT.SetInt(first);
    range.LASTEVENT.SetInt(last);
  }
  static std::string Expanded(CEvent& event, int xRole = 15, int yRole = 16) {
    std::string text;
    EventList* list = Expansion(event);
    // "none" keeps a missing list apart from an empty one, which gives an empty text.
    if (list == nullptr) return "none";
    for (int n = 1; n <= list->Count(); ++n) {
      CEvent& copy = *EventNumbered(*list, n);
      text += FormatInt(copy.GetTypeCode()) + ":" + Point(copy, xRole, yRole) + " ";
    }
    return text;
  }
};

TEST_F(SubprogramEvents, RepeatExpandsItsPassesAndCutsTheRangeBeforeItself) {
  Add(*Drill(10, 0));
  Add(*Drill(20, 0));
  EventPtr made = Make(20);
  auto& repeat = dynamic_cast<CSubRepeatEvent&>(*made);
  // The range runs to 12, but the repeat is itself event 3, so only drills 1 and 2 are copied. Two
  // passes make four copies, shifted by 5 and then by 10: X 15 and 25, then 20 and 30.
  Range(repeat, 1, 12);
  repeat.NUMREPEATS.SetInt(2);
  repeat.XOFFSET.SetText("5");
  repeat.TOOL.SetInt(0);
  CEvent& placed = Place(*made);
  ASSERT_TRUE(placed.Expand());
  EXPECT_EQ(Expanded(placed), "2:15.000,0.000 2:25.000,0.000 2:20.000,0.000 2:30.000,0.000 ");
  // The cut holds for the expansion only; the number entered stays as it was.
  EXPECT_EQ(dynamic_cast<CSubRepeatEvent&>(placed).LASTEVENT.GetInt(), 12);
}

TEST_F(SubprogramEvents, RefusedRangesLeaveTheListEmptyWithTheirMessage) {
  // The range always ends at 2 and the subprogram event is event 3. The first row starts the range
  // at the event itself; the others put an event into the range that the subprogram cannot change
  // in the way asked.
  struct Case {
    const char* name;
    int type;
    int first;
    int inRange;  // type of the event placed as event 2, 0 for a drill
    int message;
  } cases[] = {
      {"first at the event itself", 20, 3, 0, 505},
      {"circle island under rotation", 22, 1, 9, 1358},
      {"rotate under a mirror", 21, 1, 22, 518},
      {"engrave under a mirror", 21, 1, 35, 1286},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    messages.clear();
    Add(*Drill(1, 1));
    // The event made here lives until Add has returned, since a temporary lasts to the end of the
    // whole statement.
    Add(c.inRange == 0 ? *Drill(2, 2) : *Make(c.inRange));
    EventPtr made = Make(c.type);
    Range(*made, c.first, 2);
    CEvent& placed = Place(*made);
    EXPECT_FALSE(placed.Expand()) << c.name;
    // After a refusal the list is there but empty, unlike the null before expanding.
    ASSERT_NE(Expansion(placed), nullptr) << c.name;
    EXPECT_EQ(Expansion(placed)->Count(), 0) << c.name;
    EXPECT_EQ(MessageIds(), std::vector<int>{c.message}) << c.name;
  }
}

TEST_F(SubprogramEvents, MirrorSwapsSidesAboutOneAxisAndNotThroughAPoint) {
  // About the axis at Y 10 each Y becomes 20 - Y, so 0 and 5 turn into 20 and 15 while X stays.
  // With XY each X becomes 20 - X as well. One mirroring swaps left and right, so side 1 becomes
  // 2; two make a half turn, which keeps side 1.
  struct Case {
    const char* axis;
    const char* line;
    int side;
  } cases[] = {{"X", "0.000,20.000 20.000,15.000", 2}, {"XY", "20.000,20.000 0.000,15.000", 1}};
  for (const Case& c : cases) {
    Program().Reset("0");
    EventPtr line = Line(0, 0, 20, 5);
    Role(*line, 24).SetText("1");
    Add(*line);
    EventPtr made = Make(21);
    auto& mirror = dynamic_cast<CSubMirrorEvent&>(*made);
    Range(mirror, 1, 1);
    mirror.MIRRORAXIS.SetText(c.axis);
    mirror.XOFFSET.SetText("10");
    mirror.YOFFSET.SetText("10");
    CEvent& placed = Place(*made);
    ASSERT_TRUE(placed.Expand()) << c.axis;
    CEvent& copy = *EventNumbered(*Expansion(placed), 1);
    // Roles 9 and 10 are the line's start, 12 and 13 its end. The ends keep their order, so the
    // copy runs from the image of the start to the image of the end.
    EXPECT_EQ(Point(copy, 9, 10) + " " + Point(copy, 12, 13), c.line) << c.axis;
    EXPECT_EQ(Role(copy, 24).GetInt(), c.side) << c.axis;
  }
}

TEST_F(SubprogramEvents, RotateTurnsAboutAnIncrementalCentreFromItsOwnPlace) {
  Add(*Position(20, 0));
  Add(*Drill(30, 0));
  EventPtr made = Make(22);
  auto& rotate = dynamic_cast<CSubRotateEvent&>(*made);
  Range(rotate, 2, 2);
  rotate.XCENT.SetText("5");
  rotate.XCENT.SetMode(CEventField::eIncremental);
  rotate.ANGLE.SetText("90");
  rotate.NUMREPEATS.SetInt(3);
  CEvent& placed = Place(*made);
  // Expanding a second time must build the list anew from the same place: three copies again, not
  // six, and not turned from where the first run ended.
  for (int again = 0; again < 2; ++again) {
    ASSERT_TRUE(placed.Expand());
    // The event is reached at X 30 (after the drill), so it turns about X 35, 5 beyond the drill.
    EventList& list = *Expansion(placed);
    ASSERT_EQ(list.Count(), 3);
    // The drill lies 5 to the left of the centre at X 35. Each pass adds 90 degrees
    // counterclockwise, which takes it below the centre, to its right and then above it.
    const double expected[3][2] = {{35, -5}, {40, 0}, {35, 5}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(Role(*EventNumbered(list, i + 1), 15).GetDouble(), expected[i][0], 1e-6) << again << i;
      EXPECT_NEAR(Role(*EventNumbered(list, i + 1), 16).GetDouble(), expected[i][1], 1e-6) << again << i;
    }
  }
}

TEST_F(SubprogramEvents, ANestedSubprogramIsPlayedWithinTheOuterOne) {
  Add(*Drill(10, 0));
  EventPtr inner = Make(20);
  Range(*inner, 1, 1);
  dynamic_cast<CSubRepeatEvent&>(*inner).XOFFSET.SetText("1");
  dynamic_cast<CSubRepeatEvent&>(*inner).TOOL.SetInt(0);
  // Placed but deliberately not expanded, so its list is still missing when the outer event needs
  // it.
  Place(*inner);
  EventPtr outer = Make(20);
  Range(*outer, 1, 2);
  dynamic_cast<CSubRepeatEvent&>(*outer).YOFFSET.SetText("100");
  dynamic_cast<CSubRepeatEvent&>(*outer).TOOL.SetInt(0);
  CEvent& placed = Place(*outer);
  // The inner event's list is built when the outer one finds none.
  ASSERT_TRUE(placed.Expand());
  // The outer range holds the drill at X 10 and the inner repeat, which stands for a drill at X
  // 11. Both come out as plain drills moved by 100 in Y; the inner event itself is not in the
  // list.
  EXPECT_EQ(Expanded(placed), "2:10.000,100.000 2:11.000,100.000 ");
}

TEST_F(SubprogramEvents, TheGCodeFramesEachPass) {
  Add(*Drill(10, 0));
  Add(*Drill(20, 0));
  EventPtr made = Make(20);
  Range(*made, 1, 2);
  dynamic_cast<CSubRepeatEvent&>(*made).NUMREPEATS.SetInt(3);
  dynamic_cast<CSubRepeatEvent&>(*made).TOOL.SetInt(1);
  Place(*made);
  // Nothing expands the event before this, so writing the program has to do it. Three passes over
  // two drills leave six copies in the list.
  const std::string gcode = WriteProgram();
  for (const char* mark : {"($REPEAT 1 )\n", "($REPEAT 2 )\n", "($REPEAT 3 )\n", "($REPEAT 0 )\n"})
    EXPECT_NE(gcode.find(mark), std::string::npos) << mark;
  EXPECT_EQ(gcode.find("($REPEAT 4 )"), std::string::npos);
  EXPECT_EQ(Expansion(ProgramEvent(3))->Count(), 6);
}

TEST_F(SubprogramEvents, BlockLinesInBothUnits) {
  // All lengths are entered in millimetres before the loop switches units. In inches 12.7 becomes
  // 0.5000, -10 becomes -0.3937 and -2.54 becomes -0.1000, with four decimals instead of two; the
  // angle and the counts stay the same.
  SetTool(5, 12.7, 1);
  EventPtr repeat = Make(20);
  auto& r = dynamic_cast<CSubRepeatEvent&>(*repeat);
  Range(r, 2, 4);
  r.XOFFSET.SetText("25.4");
  r.YOFFSET.SetText("-10");
  r.YOFFSET.SetMode(CEventField::eIncremental);
  r.NUMREPEATS.SetInt(3);
  r.TOOL.SetInt(5);
  EventPtr mirror = Make(21);
  auto& m = dynamic_cast<CSubMirrorEvent&>(*mirror);
  Range(m, 1, 9);
  m.XOFFSET.SetText("50.8");
  EventPtr rotate = Make(22);
  auto& t = dynamic_cast<CSubRotateEvent&>(*rotate);
  Range(t, 12, 15);
  t.YCENT.SetText("-2.54");
  t.ANGLE.SetText("45");
  t.NUMREPEATS.SetInt(8);
  struct Case {
    CEvent* event;
    bool metric;
    const char* line;
  } cases[] = {
      {repeat.get(), true, "N1 G105 FE0002 LE0004 XO+25.40A YO-10.00I ZO+0.00A ZF+0.00A RE003 D12.70 T05;\n"},
      {repeat.get(), false, "N1 G105 FE0002 LE0004 XO+1.0000A YO-0.3937I ZO+0.0000A ZF+0.0000A RE003 D0.5000 T05;\n"},
      {mirror.get(), true, "N1 G114 FE0001 LE0009 DR3 XO+50.80A YO+0.00A;\n"},
      {rotate.get(), false, "N1 G115 FE0012 LE0015 XC+0.0000A YC-0.1000A A45.000 RE008;\n"},
  };
  for (const Case& c : cases) {
    // The units are a global setting, so each row sets them itself and does not rely on the row
    // before.
    if (c.metric) GetSysStat().SetMetric();
    else GetSysStat().SetInch();
    EXPECT_EQ(BlockLine(*c.event, 1), c.line);
  }
}

TEST_F(SubprogramEvents, ACopyOwnsItsOwnExpansion) {
  Add(*Drill(10, 0));
  EventPtr made = Make(20);
  Range(*made, 1, 1);
  dynamic_cast<CSubRepeatEvent&>(*made).TOOL.SetInt(0);
  CEvent& placed = Place(*made);
  ASSERT_TRUE(placed.Expand());
  EventPtr copy(CEvent::Clone(&placed));
  ASSERT_NE(Expansion(*copy), nullptr);
  EXPECT_NE(Expansion(*copy), Expansion(placed));
  EXPECT_EQ(Expansion(*copy)->Count(), 1);
  // Both go; under the address sanitizer a shared list would be freed twice.
  placed.As<HasExpansion>()->ReleaseExpansionList();
  // Cloned from the copy after the original's list is gone, and checked after the copy is gone
  // too. Its one event can only be there if each clone made a list of its own.
  EventPtr second(CEvent::Clone(copy.get()));
  copy.reset();
  EXPECT_EQ(Expansion(*second)->Count(), 1);
}

TEST_F(SubprogramEvents, RangesFollowInsertionsBeforeThem) {
  EventPtr made = Make(22);
  Range(*made, 3, 5);
  // The range 3 to 5 becomes 3 to 7: the first number stays, though it equals the 3 passed in, and
  // only the last one moves by 2.
  made->As<HasExpansion>()->ShiftEventRange(3, 2, 2);
  EXPECT_EQ(dynamic_cast<CRangeFamily&>(*made).FIRSTEVENT.GetInt(), 3);
  EXPECT_EQ(dynamic_cast<CRangeFamily&>(*made).LASTEVENT.GetInt(), 7);
}

// A line whose corner radius rounds into the next element looks past its own end: when a repeat follows,
// the next element is the repeat's first copy, and the corner is cut into it exactly as into a line
// standing there.
TEST_F(SubprogramEvents, AContourLooksAheadIntoTheRepeatAfterIt) {
  const auto line = [](double ax, double ay, double bx, double by, double corner) {
    const double from[3] = {ax, ay, -1}, to[3] = {bx, by, -1};
    AddMillLine(from, to, corner);
  };
  // The G-code up to the corner's arc.
  const auto toTheCorner = [](const std::string& gcode) {
    // Keeps everything through the line of the first G2, because what follows the corner may
    // differ between a line and a repeat. Without an arc the whole text is returned, and the
    // searches for the corner then fail.
    const std::size_t arc = gcode.find("G2 ");
    return arc == std::string::npos ? gcode : gcode.substr(0, gcode.find('\n', arc));
  };
  struct Case {
    const char* name;
    bool repeat;  // else a line stands where the repeat's first copy runs
  } cases[] = {{"line after it", false}, {"repeat after it", true}};
  std::vector<std::string> cornered;
  for (const Case& c : cases) {
    messages.clear();
    Program().events.RemoveAll();
    line(0, 0, 10, 0, 0);
    line(10, 0, 10, 10, 3);
    if (c.repeat) {
      EventPtr made = Make(20);
      auto& r = dynamic_cast<CSubRepeatEvent&>(*made);
      // Event 1 runs from 0,0 to 10,0; shifted by 10 in X and Y, its copy runs from 10,10 to
      // 20,10, exactly where the other case puts its line.
      Range(r, 1, 1);
      r.XOFFSET.SetDouble(10);
      r.YOFFSET.SetDouble(10);
      r.NUMREPEATS.SetInt(1);
      r.TOOL.SetInt(1);
      r.PCTFEED.SetInt(100);
      r.PCTRPM.SetInt(100);
      Add(r);
    } else {
      line(10, 10, 20, 10, 0);
    }
    const std::string gcode = WriteProgram();
    EXPECT_EQ(MessageIds(), std::vector<int>{}) << c.name << ": the corner has an element to round into";
    const std::string event = toTheCorner(gcode);
    // A corner of 3 between the line going up X 10 and the one going right along Y 10 ends the
    // first at Y 10 - 3 = 7. The arc then goes to X 13, Y 10 about the centre 13,7, which is 3 to
    // the right of its start.
    EXPECT_NE(event.find("G1 X10.000000 Y7.000000 Z-1.000000"), std::string::npos) << c.name << "\n" << gcode;
    EXPECT_NE(event.find("G2 X13.000000 Y10.000000 Z-1.000000 I3.000000 J0.000000 K0.000000"), std::string::npos)
        << c.name << "\n" << gcode;
    cornered.push_back(event);
  }
  // Beyond the two moves checked above, the whole text up to the corner has to be the same in both
  // cases.
  EXPECT_EQ(cornered[0], cornered[1]);
}

}  // namespace
