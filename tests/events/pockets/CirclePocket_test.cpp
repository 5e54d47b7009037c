// The circle pocket: its tool path never cuts the wall and clears the floor, its levels, restarts and
// refusals, and its lists, record and block line.

#include <cstdio>
#include <map>

#include "events/pockets/CircleEvents.h"
#include "drawing/EventDrawStyle.h"
#include "tests/events/pockets/PocketFixture.h"

namespace {

using namespace pockettest;

// Checks the circle pocket mainly by reading its G-code back as moves and measuring them, so most
// tests hold whatever exact path the event chooses. MakePocket turns a Shape into an event centred
// on (10, -5), GCodeOf writes it and ReadMoves parses the result. The tool centre may reach the
// pocket radius less the tool radius, and roughing stays a further finish allowance inside that.
// Tool, step-over, machine mode and units are shared state that a test sets before writing code.
// The later tests compare the edit lists, block line and record as text.
class CirclePockets : public PocketTest {
protected:
  static CCirclePocketEvent& Pocket(EventPtr& event) { return As<CCirclePocketEvent>(event); }
  // With a tool of diameter 10 the defaults give a wall path of radius 15, a roughing radius of
  // 14.5 and a depth of 8. A ramp of 1 asks for a ramped entry.
  struct Shape {
    double radius = 20, allowance = 0.5, zRapid = 2, floor = -6;
    int passes = 1, arcDir = 1, ramp = 2, tool = 2;
  };
  // The centre is fixed here and repeated in FromCentre, so the two must change together.
  static EventPtr MakePocket(const Shape& s) {
    EventPtr event = Make(6);
    CCirclePocketEvent& p = Pocket(event);
    Enter(p.XCENT, 10);
    Enter(p.YCENT, -5);
    Enter(p.ZRAPID, s.zRapid);
    Enter(p.ZEND, s.floor);
    Enter(p.RADIUS, s.radius);
    Enter(p.FINCUT, s.allowance);
    EnterInt(p.PASSES, s.passes);
    EnterInt(p.ARCDIR, s.arcDir);
    EnterInt(p.RAMPTYPE, s.ramp);
    EnterCutting(p, s.tool);
    return event;
  }
  // The distance of a point from the pocket's centre.
  static double FromCentre(double x, double y) { return std::hypot(x - 10, y + 5); }
};

// The cases mix tool sizes, step-overs, both cutting directions, several levels and both ramp
// types. The tightest is a tool of 10 in a radius of 5.2, which leaves the tool centre 0.2 for the
// finish and 0.1 for roughing.
TEST_F(CirclePockets, EveryCutStaysInsideTheWallAndTheFloorIsCleared) {
  struct Case {
    double toolDiameter, radius, allowance, stepOver;
    int arcDir, passes, ramp;
  } cases[] = {
      {10, 20, 0.5, 70, 1, 1, 2}, {10, 20, 0, 70, 2, 2, 1},  {6, 31.7, 0.3, 50, 2, 3, 1},
      {4, 9, 1.5, 90, 1, 1, 2},   {2, 25, 0.2, 100, 1, 1, 1}, {12, 9, 0.2, 70, 2, 1, 2},
      {10, 5.2, 0.1, 70, 1, 1, 2},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    GetConfig().StepOverPercent = c.stepOver;
    Shape shape;
    shape.radius = c.radius;
    shape.allowance = c.allowance;
    shape.arcDir = c.arcDir;
    shape.passes = c.passes;
    shape.ramp = c.ramp;
    EventPtr event = MakePocket(shape);
    const std::vector<Move> moves = ReadMoves(GCodeOf(*event));
    const double r = c.toolDiameter / 2;
    // The largest distance from the pocket's centre that the tool centre may reach without cutting
    // into the wall.
    const double wall = c.radius - r;
    const std::string name = "tool " + std::to_string(c.toolDiameter) + " radius " + std::to_string(c.radius);
    EXPECT_TRUE(messages.empty()) << name;
    ASSERT_FALSE(moves.empty()) << name;
    // The lambda is positive where the tool centre is beyond the wall path, so the worst value
    // over all moves may exceed zero only by rounding.
    EXPECT_LE(WorstExcess(moves, [&](double x, double y) { return FromCentre(x, y) - wall; }), 1e-5) << name;
    for (const Move& move : moves) {
      EXPECT_GE(move.to[2], -6 - 1e-9) << name << ": below the floor";
      if (!move.IsArc()) continue;
      EXPECT_NEAR(move.Radius(), move.EndRadius(), 1e-5) << name << ": an arc that is no arc";
      EXPECT_EQ(move.g, c.arcDir == 1 ? 2 : 3) << name << ": against the cutting direction";
    }
    // The finishing lap is the last thing cut: after the last move inside the roughing radius, the
    // tool goes once round the wall.
    if (c.allowance > 0) {
      double swept = 0;
      // Adds up the sweep of arcs that share the pocket's centre and run at the wall radius, so a
      // lap written as several arcs still counts as one. The test i-- > 0 compares before it
      // counts down, which takes in index 0 without wrapping the unsigned value.
      for (size_t i = moves.size(); i-- > 0 && swept < 2 * M_PI;) {
        const Move& m = moves[i];
        if (m.IsArc() && FromCentre(m.centre[0], m.centre[1]) < 1e-5 && std::fabs(m.Radius() - wall) < 1e-5)
          swept += m.Sweep();
      }
      EXPECT_GE(swept, 2 * M_PI - 1e-6) << name << ": no finishing lap at the wall";
    }
    // Only the cuts at the final depth count here, so a floor cleared just at a higher level would
    // not pass.
    const auto cuts = CutPointsAt(moves, -6);
    // The box encloses the whole circle, and the lambda leaves out its corners and the last 0.05
    // beside the wall. The final length grows with the pocket, 0.8 for a radius of 20, and the
    // tool radius is given an extra eighth, 5.625 for a tool of 10.
    EXPECT_EQ(UncutPoints(cuts, r + r / 8, 10 - c.radius, -5 - c.radius, 10 + c.radius, -5 + c.radius,
                          [&](double x, double y) { return FromCentre(x, y) < c.radius - 0.05; }, c.radius / 25),
              0)
        << name << ": material left on the floor";
  }
}

// The last ring lies at the radius less tool radius and allowance, 20 - 5 - 0.5 = 14.5. No gap
// between rings exceeds 7, seven tenths of the tool diameter: 14.5 is reached from 7.5, and the
// rest is split into two steps of 3.75. A radius of 9 leaves 4, which needs one ring.
TEST_F(CirclePockets, RingsGrowByTheStepOverAndEndOnTheRoughingRadius) {
  struct Case {
    double toolDiameter, radius, allowance;
    std::vector<double> rings;  // the outer radius of each ring step
  } cases[] = {
      {10, 20, 0.5, {3.75, 7.5, 14.5}},
      {10, 19, 0, {7, 14}},
      {10, 12, 0, {3.5, 7}},
      {10, 9, 0, {4}},
  };
  for (const Case& c : cases) {
    SetTool(2, c.toolDiameter, 1);
    Shape shape;
    shape.radius = c.radius;
    shape.allowance = c.allowance;
    EventPtr event = MakePocket(shape);
    std::vector<double> rings;
    // Picks the arcs at the roughing feed of 300 that are not centred on the pocket. These lead
    // out to the next ring, so their end point gives its radius; the laps themselves share the
    // pocket's centre and are passed over, and the feed keeps out the finishing moves.
    for (const Move& m : ReadMoves(GCodeOf(*event)))
      if (m.IsArc() && m.feed == 300 && FromCentre(m.centre[0], m.centre[1]) > 1e-9)
        rings.push_back(FromCentre(m.to[0], m.to[1]));
    ASSERT_EQ(rings.size(), c.rings.size()) << "radius " << c.radius;
    for (size_t i = 0; i < rings.size(); ++i) EXPECT_NEAR(rings[i], c.rings[i], 1e-5) << "radius " << c.radius;
  }
}

// Three passes over the depth of 8 are 2.666667 each, ending at -0.666667, -3.333333 and -6. A
// restart leaves out the levels before it, and a start beyond the last pass, 7 of 3, still cuts
// the last level. A finish-only run works at the floor alone.
TEST_F(CirclePockets, LevelsFloorFinishAndRestarts) {
  struct Case {
    int passes, startPass;
    bool finishOnly, floorFinish;
    std::vector<double> levels;  // the heights cut, in order
    bool finishLap;
  } cases[] = {
      {3, 1, false, false, {-2.0 / 3 * 4 + 2, -4.0 / 3 * 4 + 2, -6}, true},
      {3, 2, false, false, {-4.0 / 3 * 4 + 2, -6}, true},
      {3, 7, false, false, {-6}, true},
      {2, 1, false, true, {2 - 3.85, -9.7 + 4, -6}, true},
      {3, 1, true, false, {-6}, true},
  };
  for (const Case& c : cases) {
    Shape shape;
    shape.passes = c.passes;
    EventPtr event = MakePocket(shape);
    if (c.floorFinish) {
      // ZRAPID 2, ZEND -6, ZFINCUT 0.3: two levels of 3.85, then the floor.
      shape.floor = -6;
      // The allowance of 0.3 comes off the depth before it is divided: 7.7 / 2 = 3.85 gives levels
      // at -1.85 and -5.7, and the floor cut then goes to -6.
      Enter(Pocket(event).ZFINCUT, 0.3);
      Pocket(event).FINCUT.SetSecondTextId(0);
      EditFieldList list;
      // Reporting the edit is what takes up the changed text id, so it has to happen before the
      // code is written.
      ASSERT_TRUE(event->OnFieldEdited(list));
    }
    event->SetFirstPass(c.startPass);
    event->SetFinishOnly(c.finishOnly);
    const std::string gcode = GCodeOf(*event);
    std::vector<double> levels;
    // Only arcs are looked at, so plunges and retracts add no level, and arcs in a row at the same
    // height count once.
    for (const Move& m : ReadMoves(gcode))
      if (m.IsArc() && (levels.empty() || std::fabs(levels.back() - m.to[2]) > 1e-5)) levels.push_back(m.to[2]);
    ASSERT_EQ(levels.size(), c.levels.size()) << "passes " << c.passes << " start " << c.startPass;
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], c.levels[i], 1e-5) << "level " << i;
    if (c.floorFinish) {
      const size_t lastLevel = gcode.find("Z-6.000000");
      ASSERT_NE(lastLevel, std::string::npos);
      // Searches backwards from the first move to the floor, so the finishing speed must already
      // be set when the tool gets there.
      EXPECT_NE(gcode.rfind("S1500\n", lastLevel), std::string::npos) << "the floor finish runs at FINRPM";
    }
    // Level 1 at -0.666667 counts as already cut, so the tool may come down over the centre by
    // rapid to -0.158667.
    if (c.startPass == 2) {
      EXPECT_NE(gcode.find("G0 X10.000000 Y-5.000000 Z-0.158667"), std::string::npos)
          << "the restart comes down to 0.508 above level 1:\n"
          << gcode;
    }
    if (c.finishOnly) {
      const std::vector<Move> moves = ReadMoves(gcode);
      // The floor is at -6, and 0.508 above it is -5.492. X and Y must not change on the way down,
      // because in a finish-only run the tool descends close to the wall.
      const Move* down = RapidDownTo(moves, -5.492);
      ASSERT_NE(down, nullptr) << "the lead-in is approached 0.508 above the floor:\n" << gcode;
      EXPECT_EQ(down->from[0], down->to[0]) << "straight down, not slanting into the material";
      EXPECT_EQ(down->from[1], down->to[1]);
      EXPECT_EQ(down->from[2], 2) << "from the rapid height";
    }
  }
}

// A radius of 5 with a tool of 10 leaves 5 - 5 = 0, and 5.4 with an allowance of 0.5 leaves -0.1;
// both count as no room. Each case must write nothing and give its own single message.
TEST_F(CirclePockets, RefusalsNameTheFaultAndWriteNothing) {
  struct Case {
    double toolDiameter, radius, allowance, stepOver;
    int expected;
  } cases[] = {
      {10, 5, 0, 70, 9040},     // no room beside the tool
      {10, 5.4, 0.5, 70, 9040},  // the allowance takes the rest
      {0, 20, 0, 70, 9044},     // no tool diameter: never cut with a guessed one
      {10, 20, 0, 0, 9040},     // a step-over of nothing would never end
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    GetConfig().StepOverPercent = c.stepOver;
    Shape shape;
    shape.radius = c.radius;
    shape.allowance = c.allowance;
    EventPtr event = MakePocket(shape);
    EXPECT_EQ(GCodeOf(*event), "") << "radius " << c.radius;
    // The braces make a list holding the one message number; parentheses would make that many
    // zeros.
    EXPECT_EQ(MessageIds(), std::vector<int>{c.expected}) << "radius " << c.radius;
    // Stops the test here if there is no message, since the next check reads the first one.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].number, 1) << "the message names the event";
  }
}

// The missing ramp is a notice and not a refusal: the pocket is still written. All three levels
// lack the room, yet the message comes once per event.
TEST_F(CirclePockets, ARampWithoutRoomPlungesAndSaysSoOnce) {
  SetTool(2, 10, 1);
  Shape shape;
  shape.radius = 9;  // the ramp's legs of the tool radius do not fit beside the 4 mm wall offset
  shape.allowance = 0;
  shape.passes = 3;
  shape.ramp = 1;
  EventPtr event = MakePocket(shape);
  const std::string gcode = GCodeOf(*event);
  EXPECT_NE(gcode, "");
  EXPECT_EQ(MessageIds(), std::vector<int>{9130});
}

TEST_F(CirclePockets, TwoAxisPocketEndsWithTheZCheckUnlessTrialRun) {
  // Has to come before the event is made, because the machine mode decides which class Make
  // returns.
  UseMachineMode(2);
  Shape shape;
  EventPtr event = MakePocket(shape);
  ASSERT_NE(dynamic_cast<CCirclePocketEventB*>(event.get()), nullptr);
  const std::string gcode = GCodeOf(*event);
  // The 14 characters are the stop line with its line break, so the check also proves that nothing
  // follows it.
  EXPECT_EQ(gcode.substr(gcode.size() - 14), "M00 (CHECK Z)\n");
  TrialRun(true);
  EXPECT_EQ(GCodeOf(*event).find("M00"), std::string::npos);
}

TEST_F(CirclePockets, EditListsFollowTheAllowanceAndTheFloorFinish) {
  UseSpindleOutput(true);
  EventPtr event = Make(6);
  CCirclePocketEvent& p = Pocket(event);
  const std::map<CEventField*, const char*> names = {
      {&p.XCENT, "XC"},  {&p.YCENT, "YC"},    {&p.ZRAPID, "ZR"},     {&p.ZEND, "ZE"},   {&p.RADIUS, "R"},
      {&p.ARCDIR, "DR"}, {&p.PASSES, "NP"},   {&p.RAMPTYPE, "RT"},   {&p.FINCUT, "FC"}, {&p.ZFINCUT, "ZFC"},
      {&p.RPM, "S"},     {&p.FINRPM, "FS"},   {&p.ZFEEDRATE, "FZ"}, {&p.FEEDRATE, "F"}, {&p.FINFEEDRATE, "FF"},
      {&p.TOOL, "T"},    {&p.COMMENT, "COM"}, {&p.FIXTURE, "FIX"}};
  // Asks the event for its fields on each call, so it shows the list as it stands after the latest
  // edit. A field missing from the names prints as ? and fails the comparison.
  const auto listed = [&] {
    std::string text;
    for (CEventField* field : Fields(*event)) text += std::string(names.count(field) ? names.at(field) : "?") + " ";
    return text;
  };
  EXPECT_EQ(listed(), "XC YC ZR ZE R DR NP RT FC S FS FZ F FF T ");
  EditFieldList list;
  // Without an allowance there is no finishing lap, so its speed FS and feed FF leave the list,
  // and 15 fields become 13.
  Enter(p.FINCUT, 0);
  EXPECT_TRUE(event->OnFieldEdited(list));
  EXPECT_EQ(listed(), "XC YC ZR ZE R DR NP RT FC S FZ F T ");
  EXPECT_EQ(list.Count(), 13) << "the list handed in is rebuilt";
  Enter(p.FINCUT, 0.2);
  EXPECT_TRUE(event->OnFieldEdited(list));
  EXPECT_FALSE(event->OnFieldEdited(list)) << "the same value again changes nothing";
  // The operator answers yes to the help question on FINCUT.
  EXPECT_EQ(p.FINCUT.GetSecondTextId(), -5);
  // Once the answer is taken up, the text id changes from -5 to -6 and ZFINCUT joins the list
  // behind FINCUT.
  p.FINCUT.SetSecondTextId(0);
  EXPECT_TRUE(event->OnFieldEdited(list));
  EXPECT_EQ(p.FINCUT.GetSecondTextId(), -6);
  // These two follow the program's settings, so no edit has to be reported for the comment and
  // fixture to appear.
  Program().USE_COMMENTS = 1;
  Program().USE_FIXTURE = 1;
  EXPECT_EQ(listed(), "XC YC ZR ZE R DR NP RT FC ZFC S FS FZ F FF T COM FIX ");

  UseMachineMode(2);
  EventPtr twoAxis = Make(6);
  CCirclePocketEvent& b = Pocket(twoAxis);
  EXPECT_EQ(b.FINCUT.GetSecondTextId(), 0);
  EXPECT_FALSE(twoAxis->OnFieldEdited(list)) << "no floor finish on a 2-axis mill";
  EXPECT_EQ(b.FEEDRATE.GetPromptTextId(), 34);
  EXPECT_EQ(Fields(*twoAxis).size(), 12u);
  // The six fields that a 2-axis mill leaves out. They account for the 12 shown, as all 18 named
  // above would otherwise be listed with comments and fixtures on.
  for (CEventField* hidden : std::initializer_list<CEventField*>{&b.ZRAPID, &b.ZEND, &b.PASSES, &b.RAMPTYPE, &b.ZFEEDRATE, &b.ZFINCUT})
    for (CEventField* shown : Fields(*twoAxis)) EXPECT_NE(shown, hidden);
}

TEST_F(CirclePockets, BlockLineInBothUnits) {
  SetTool(5, 10, 1);
  Shape shape;
  shape.passes = 3;
  shape.tool = 5;
  shape.allowance = 0.2;
  EventPtr event = MakePocket(shape);
  // The fraction is there to show that the block line cuts the speed to S1000 and does not round
  // it to 1001.
  Enter(Pocket(event).RPM, 1000.7);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G108 XC+10.00A YC-5.00A ZR+2.00A ZE-6.00A R20.00 DR1 NP03 FC+0.20 F300.0 FZ100.0 FF200.0 D10.00 "
            "S1000 T05;\n");
  // The same event in inches: the radius 20 / 25.4 gives 0.7874 and the feed 300 / 25.4 gives
  // 11.8.
  GetSysStat().SetInch();
  const std::string inch = BlockLine(*event, CProgramStream::eMillBlocks);
  EXPECT_NE(inch.find(" R0.7874 "), std::string::npos) << inch;
  EXPECT_NE(inch.find(" F11.8 "), std::string::npos) << inch;
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks), "");
}

TEST_F(CirclePockets, RecordWithTheFloorFinishRoundTrips) {
  const std::string record =
      "XCENT\t\t10.000000A\nYCENT\t\t-5.000000I\nZRAPID\t\t2.000000A\nZEND\t\t-6.000000A\nRADIUS\t\t20.000000\n"
      "ARCDIR\t\t2\nPASSES\t\t3\nFINCUT\t\t0.200000\nRPM\t\t1000.000000\nFINRPM\t\t1500.000000\n"
      "FEEDRATE\t300.000000\nZFEEDRATE\t100.000000\nFINFEEDRATE\t200.000000\nTOOL\t\t5\nRAMPTYPE\t\t1\n"
      "AUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\tROUND\nFIXTURE\t\t0\nZFINCUT\t0.300000\n";
  EventPtr event = Load(6, record);
  ASSERT_TRUE(event);
  CCirclePocketEvent& p = Pocket(event);
  EXPECT_TRUE(p.HasFloorFinish());
  EXPECT_EQ(p.FINCUT.GetSecondTextId(), -6);
  EXPECT_EQ(FieldLines(Record(*event)), record);
  // ZFINCUT is the last line, so cutting the text there leaves a complete record without the floor
  // finish.
  const std::string without = record.substr(0, record.find("ZFINCUT"));
  EventPtr plain = Load(6, without);
  EXPECT_FALSE(Pocket(plain).HasFloorFinish());
  EXPECT_EQ(Pocket(plain).FINCUT.GetSecondTextId(), -5);
  EXPECT_EQ(FieldLines(Record(*plain)), without);
}

TEST_F(CirclePockets, AnIncrementalCentreMovesOnFromTheRunningPosition) {
  EventPtr event = MakePocket(Shape{});
  Enter(Pocket(event).XCENT, 10, false);
  Pocket(event).XCENT.SetMode(CEventField::eIncremental);
  // The running position is read and updated in place: X starts at 50, and the incremental 10
  // takes it to 60. An absolute centre would give 10.
  double running[4] = {50, 0, 0, 0};
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EventDrawStyle style;
  EXPECT_EQ(event->WriteCurveElement(style, running, file), 0);
  EXPECT_EQ(running[0], 60);
  std::fclose(file);
  EXPECT_EQ(event->WriteCurveElement(style, running, nullptr), 1) << "a failed write is reported";
}

}  // namespace
