// The rectangle pocket and profile: the pocket's laps never cut the wall and clear the floor, the
// profile's laps keep the tool radius from the rectangle on their side, their passes, restarts and
// refusals, and their records and block lines.

#include "events/pockets/RectEvents.h"
#include "tests/events/pockets/PocketFixture.h"

namespace {

using namespace pockettest;

// Builds rectangle pocket and profile events from a few numbers, has them written as G-code, and
// judges them by the moves read back from that text. A Shape goes through MakeRect, which enters
// the fields both classes have, and then through Pocket or Profile, which add the one field of
// their own. GCodeOf gives the text, ReadMoves the moves, and the geometry helpers measure those
// against the rectangle. The message list and tool 2 are shared by the cases of a loop, so a loop
// that depends on them sets them before it makes its event.
class RectEvents : public PocketTest {
protected:
  // The defaults give a 50 x 30 rectangle with sharp corners, cut from Z 0 to -10 in two passes,
  // so the levels are -5 and -10. The second corner may lie on either side of the first. Only
  // Pocket reads ramp and only Profile reads side, so setting the other one changes nothing.
  struct Shape {
    double x1 = 0, y1 = 0, x2 = 50, y2 = 30, corner = 0, allowance = 0.5, zRapid = 0, floor = -10;
    int passes = 2, arcDir = 1, ramp = 2, side = 0;
  };
  // A template because the fields are reached through the concrete event class. The type number
  // and the class have to belong together: 7 with CRectPocketEvent, 13 with CRectProfileEvent.
  template <class Event>
  static EventPtr MakeRect(int type, const Shape& s) {
    EventPtr event = Make(type);
    Event& e = As<Event>(event);
    Enter(e.XBEG, s.x1);
    Enter(e.YBEG, s.y1);
    Enter(e.XEND, s.x2);
    Enter(e.YEND, s.y2);
    Enter(e.CONRAD, s.corner);
    Enter(e.FINCUT, s.allowance);
    Enter(e.ZRAPID, s.zRapid);
    Enter(e.ZEND, s.floor);
    EnterInt(e.PASSES, s.passes);
    EnterInt(e.ARCDIR, s.arcDir);
    // The 2 is the tool number, which is why the tests that need another diameter change tool 2.
    // The feeds and speeds entered here are the ones later checks look for: 300 and S1000 for
    // roughing, 200 and S1500 for the finish.
    EnterCutting(e, 2);
    return event;
  }
  static EventPtr Pocket(const Shape& s) {
    EventPtr event = MakeRect<CRectPocketEvent>(7, s);
    EnterInt(As<CRectPocketEvent>(event).RAMPTYPE, s.ramp);
    return event;
  }
  // Which side of the outline TOOL_OFFSET means depends on ARCDIR: with ARCDIR 1 a side of 1 runs
  // inside and 2 outside, with ARCDIR 2 the other way round, and 0 runs on the outline itself.
  static EventPtr Profile(const Shape& s) {
    EventPtr event = MakeRect<CRectProfileEvent>(13, s);
    EnterInt(As<CRectProfileEvent>(event).TOOL_OFFSET, s.side);
    return event;
  }
  // Every arc is one (its two ends at one radius) and every cut stays at or above the floor.
  static void ExpectSoundMoves(const std::vector<Move>& moves, double floor, const std::string& name) {
    for (const Move& m : moves) {
      // The G-code carries six decimals, so 1e-5 is wide enough for the rounding of the text and
      // still catches a real cut too deep.
      EXPECT_GE(m.to[2], floor - 1e-5) << name << ": below the floor";
      if (m.IsArc()) {
        EXPECT_NEAR(m.Radius(), m.EndRadius(), 1e-5) << name << ": an arc from where the tool is not";
      }
    }
  }
};

TEST_F(RectEvents, PocketLapsStayInsideTheWallAndClearTheFloor) {
  // The rows mix both lap directions and both ramp types with corners that are sharp, equal to the
  // tool radius (3 with a 6 mm tool) and larger than it (8 with a 10 mm tool). Negative x2 or y2
  // puts the rectangle left of or below its first corner.
  struct Case {
    double toolDiameter, x2, y2, corner, allowance, stepOver;
    int arcDir, ramp;
  } cases[] = {
      {10, 50, 30, 0, 0.5, 70, 1, 2},   {10, 50, 30, 8, 0.5, 70, 2, 1},  {6, -40, 25, 3, 0.2, 50, 2, 2},
      {4, 33, -21, 10, 0, 90, 1, 1},    {2, 20, 12, 1, 0.1, 100, 2, 2},  {10, 12, 40, 6, 1, 70, 1, 2},
      {8, -15, -15, 0, 0.5, 70, 2, 1},
  };
  for (const Case& c : cases) {
    // One fixture serves all rows, so a message left by an earlier row would fail the check for
    // none below.
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    GetConfig().StepOverPercent = c.stepOver;
    Shape shape;
    shape.x2 = c.x2;
    shape.y2 = c.y2;
    shape.corner = c.corner;
    shape.allowance = c.allowance;
    shape.arcDir = c.arcDir;
    shape.ramp = c.ramp;
    EventPtr event = Pocket(shape);
    const std::string gcode = GCodeOf(*event);
    const std::vector<Move> moves = ReadMoves(gcode);
    const double r = c.toolDiameter / 2;
    const std::string name = "tool " + std::to_string(c.toolDiameter) + " to " + std::to_string(c.x2) + "," +
                             std::to_string(c.y2) + " corner " + std::to_string(c.corner);
    EXPECT_TRUE(messages.empty()) << name;
    // Has to stop the test here, since moves.back() below is undefined on an empty list.
    ASSERT_FALSE(moves.empty()) << name;
    ExpectSoundMoves(moves, -10, name);
    // With the tool radius as its last argument BeyondRoundedWall turns positive once the tool
    // centre is nearer to the wall than that. For the 10 mm tool in 50 x 30 the centre must stay
    // within X 5 to 45 and Y 5 to 25.
    EXPECT_LE(WorstExcess(moves, [&](double x, double y) { return BeyondRoundedWall(x, y, 0, 0, c.x2, c.y2, c.corner, r); }),
              1e-5)
        << name << "\n"
        << gcode;
    // The last lap runs along the wall at the tool radius: after the roughing the finish lap reaches
    // within the allowance of the wall.
    if (c.allowance > 0) {
      // The measure is negative inside the limit, so its negation is the room left. Starting from
      // 1e9 makes the check fail if the last move gives no samples.
      double closest = 1e9;
      const Move& last = moves.back();
      for (const auto& p : last.Samples()) closest = std::min(closest, -BeyondRoundedWall(p[0], p[1], 0, 0, c.x2, c.y2, c.corner, r));
      EXPECT_LT(closest, c.allowance + 1e-5) << name << ": the last move is not at the finish lap";
    }
    const auto cuts = CutPointsAt(moves, -10);
    // The far corner can be the lower one: an x2 of -40 gives a range from -40 to 0.
    const double lowX = std::min(0.0, c.x2), highX = std::max(0.0, c.x2);
    const double lowY = std::min(0.0, c.y2), highY = std::max(0.0, c.y2);
    // The reach is an eighth more than the tool radius, 5.625 for a 10 mm tool, to allow for
    // testing separate points instead of the swept area. The last argument is a twenty-fifth of
    // the shorter side, 1.2 for 50 x 30, so small pockets are tested as finely as large ones.
    EXPECT_EQ(UncutPoints(cuts, r + r / 8, lowX, lowY, highX, highY,
                          [&](double x, double y) {
                            // Here the radius is 0, so this asks about the floor itself and not
                            // the tool centre. Points within 0.05 of the wall are left out, where
                            // rounding would decide.
                            return BeyondRoundedWall(x, y, 0, 0, c.x2, c.y2, c.corner, 0) < -0.05;
                          },
                          std::min(highX - lowX, highY - lowY) / 25),
              0)
        << name << ": material left on the floor";
  }
}

TEST_F(RectEvents, LapPlanAndPasses) {
  // 50 x 30 with a 10 mm tool and 0.5 allowance: one inner lap 6 mm in, the outer lap, the finish lap.
  Shape shape;
  EventPtr event = Pocket(shape);
  const std::vector<Move> moves = ReadMoves(GCodeOf(*event));
  // A G1 that changes Z is a step down to a level. With the default ramp type each pass goes down
  // in a single G1, so the list has one entry a pass; a descent made of several moves would add
  // more.
  std::vector<double> levels;
  for (const Move& m : moves)
    if (m.g == 1 && m.from[2] != m.to[2]) levels.push_back(m.to[2]);
  // Exact comparison works because both numbers are whole and come back from the text unchanged.
  EXPECT_EQ(levels, (std::vector<double>{-5, -10})) << "plunges to each pass";
  double lowestX = 1e9;
  // Only the upper pass is looked at, because the finish lap runs at the floor and goes closer to
  // the wall. The roughing lap there stays at the tool radius plus the allowance, 5 + 0.5 = 5.5.
  for (const Move& m : moves)
    if (m.Cuts() && m.to[2] == -5) lowestX = std::min(lowestX, m.to[0]);
  EXPECT_NEAR(lowestX, 5.5, 1e-5) << "the outer roughing lap leaves the allowance on the wall";
  EXPECT_EQ(Count(GCodeOf(*event), "S1500\n"), 1) << "the finish lap at FINRPM";
}

TEST_F(RectEvents, PocketRestartsAndFinishOnly) {
  Shape shape;
  shape.passes = 4;
  EventPtr event = Pocket(shape);
  // Four passes over 10 mm end at -2.5, -5, -7.5 and -10. Starting at pass 3 means that the
  // material is gone down to -5, so the rapid may go to -5 + 0.508 = -4.492.
  event->SetFirstPass(3);
  std::string gcode = GCodeOf(*event);
  EXPECT_NE(gcode.find("Z-4.492000"), std::string::npos) << "a rapid to 0.508 above pass 2:\n" << gcode;
  for (const Move& m : ReadMoves(gcode))
    if (m.Cuts()) {
      EXPECT_LE(m.to[2], -5 + 1e-9) << "nothing of passes 1 and 2";
    }
  // A restart past the last pass cuts the last one: its roughing laps at the floor as the whole run
  // cuts them, then the finish lap; move for move as a restart at the last pass.
  const auto roughingAtTheFloor = [](const std::string& text) {
    // The feed of 300 leaves out the finish lap, which runs at 200, and asking for both ends at
    // -10 leaves out the plunge, which only ends there.
    int cuts = 0;
    for (const Move& m : ReadMoves(text))
      if (m.Cuts() && m.feed == 300 && std::fabs(m.from[2] + 10) < 1e-5 && std::fabs(m.to[2] + 10) < 1e-5) ++cuts;
    return cuts;
  };
  event->SetFirstPass(1);
  const int wholeRunRoughing = roughingAtTheFloor(GCodeOf(*event));
  // Without this, two runs with no roughing at the floor would count as equal further down.
  ASSERT_GT(wholeRunRoughing, 0);
  event->SetFirstPass(4);
  const std::string lastPass = GCodeOf(*event);
  event->SetFirstPass(9);
  gcode = GCodeOf(*event);
  EXPECT_EQ(gcode, lastPass);
  EXPECT_EQ(roughingAtTheFloor(gcode), wholeRunRoughing) << "the roughing laps of the last pass:\n" << gcode;
  for (const Move& m : ReadMoves(gcode))
    if (m.Cuts()) {
      EXPECT_NEAR(m.to[2], -10, 1e-5) << "nothing above the last pass:\n" << gcode;
    }
  // The first pass is still 9 from above and is not set back, so the finish is asked for on top of
  // a restart past the end.
  event->SetFinishOnly(true);
  gcode = GCodeOf(*event);
  const std::vector<Move> moves = ReadMoves(gcode);
  // Null when no rapid ends at that height, so the assertion must come before the pointer is used.
  // The height is the floor plus the same clearance: -10 + 0.508.
  const Move* down = RapidDownTo(moves, -9.492);
  ASSERT_NE(down, nullptr) << "the finish is approached 0.508 above the floor:\n" << gcode;
  EXPECT_EQ(down->from[0], down->to[0]) << "straight down, not slanting into the material";
  EXPECT_EQ(down->from[1], down->to[1]);
  // The search starts at the first rapid, so a roughing speed is refused from the first
  // positioning move on.
  EXPECT_EQ(gcode.find("S1000", gcode.find("G0 ")), std::string::npos) << "the finish runs at FINRPM:\n" << gcode;
  for (const Move& m : moves)
    if (m.Cuts()) {
      EXPECT_NEAR(m.to[2], -10, 1e-5) << gcode;
    }
}

TEST_F(RectEvents, PocketLevelsWithAndWithoutTheFloorFinish) {
  // A floor finish is a level on top of PASSES: the passes share the depth less ZFINCUT, and the
  // floor follows by itself. So two passes with a floor finish have three levels, and a start at 3
  // leaves only the floor.
  struct Case {
    int passes, startPass;
    double floorFinish;          // ZFINCUT, 0 for none
    std::vector<double> levels;  // the heights plunged to, in order
  } cases[] = {
      {2, 1, 0, {-5, -10}},
      // ZRAPID 0, ZEND -10, ZFINCUT 0.3: two levels of 4.85, then the 0.3 of the floor.
      {2, 1, 0.3, {-4.85, -9.7, -10}},
      {3, 1, 0.3, {-9.7 / 3, -9.7 * 2 / 3, -9.7, -10}},
      {2, 3, 0.3, {-10}},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.passes) + " passes from " + std::to_string(c.startPass) +
                             ", floor finish " + std::to_string(c.floorFinish);
    Shape shape;
    shape.passes = c.passes;
    EventPtr event = Pocket(shape);
    if (c.floorFinish > 0) {
      CRectPocketEvent& pocket = As<CRectPocketEvent>(event);
      Enter(pocket.ZFINCUT, c.floorFinish);
      pocket.FINCUT.SetSecondTextId(0);
      EditFieldList list;
      // The fields were set directly and not through an edit, so the handler is called by hand,
      // once both are changed. The list passed to it is not looked at.
      ASSERT_TRUE(event->OnFieldEdited(list)) << name;
    }
    event->SetFirstPass(c.startPass);
    const std::string gcode = GCodeOf(*event);
    const std::vector<Move> moves = ReadMoves(gcode);
    std::vector<double> levels;
    for (const Move& m : moves)
      if (m.g == 1 && m.from[2] != m.to[2]) levels.push_back(m.to[2]);
    // The lengths must agree before the loop indexes the expected levels with the same counter.
    ASSERT_EQ(levels.size(), c.levels.size()) << name << "\n" << gcode;
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], c.levels[i], 1e-5) << name << " level " << i;
    ExpectSoundMoves(moves, -10, name);
    if (c.floorFinish > 0 && c.startPass == 1) {
      // The floor level is cut at FINRPM: the speed changes before the plunge to it.
      const size_t floorLevel = gcode.find("Z-10.000000");
      ASSERT_NE(floorLevel, std::string::npos) << name;
      EXPECT_NE(gcode.rfind("S1500\n", floorLevel), std::string::npos) << name << ": the floor finish runs at FINRPM";
    }
  }
}

TEST_F(RectEvents, PocketRefusals) {
  // Each row breaks one rule. The corner of 20.5 is larger than the 20 side, and the allowance of
  // 5.5 is more than the tool radius of 5. A height of 10.5 is less than the tool and two
  // allowances need, 10 + 2 * 0.5 = 11. A step-over of 0 answers with the same number as that
  // narrow pocket.
  struct Case {
    double x2, y2, corner, allowance, toolDiameter, stepOver;
    int expected;
  } cases[] = {
      {20, 30, 20.5, 0, 10, 70, 9041}, {50, 0, 0, 0, 10, 70, 9054},  {50, 30, 0, 5.5, 10, 70, 9043},
      {50, 10.5, 0, 0.5, 10, 70, 9045}, {50, 30, 0, 0, 0, 70, 9044}, {50, 30, 0, 0, 10, 0, 9045},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    GetConfig().StepOverPercent = c.stepOver;
    Shape shape;
    shape.x2 = c.x2;
    shape.y2 = c.y2;
    shape.corner = c.corner;
    shape.allowance = c.allowance;
    EventPtr event = Pocket(shape);
    EXPECT_EQ(GCodeOf(*event), "") << "expected " << c.expected;
    // The braces make a list of one number, so a second message fails the test as surely as a
    // wrong one.
    EXPECT_EQ(MessageIds(), std::vector<int>{c.expected});
  }
}

TEST_F(RectEvents, ProfileLapsKeepTheToolRadiusOnTheirSide) {
  struct Case {
    int arcDir, side;
    double corner, allowance;
    int where;  // -1 inside, +1 outside, 0 on the outline
  } cases[] = {
      {1, 1, 0, 0.5, -1}, {2, 2, 4, 0.5, -1}, {1, 2, 0, 0.5, 1}, {2, 1, 6, 0.3, 1},
      {1, 1, 3, 0, -1},   {1, 0, 0, 0.5, 0},
  };
  // The tool is left as the fixture has it, 10 mm in diameter; this radius has to follow if that
  // changes.
  const double r = 5;
  for (const Case& c : cases) {
    messages.clear();
    Shape shape;
    shape.arcDir = c.arcDir;
    shape.side = c.side;
    shape.corner = c.corner;
    shape.allowance = c.allowance;
    shape.passes = 3;
    EventPtr event = Profile(shape);
    const std::string gcode = GCodeOf(*event);
    const std::vector<Move> moves = ReadMoves(gcode);
    const std::string name = "ARCDIR " + std::to_string(c.arcDir) + " TOOL_OFFSET " + std::to_string(c.side);
    EXPECT_TRUE(messages.empty()) << name;
    ExpectSoundMoves(moves, -10, name);
    const auto beyond = [&](double x, double y) {
      // Inside: positive when the tool centre comes nearer than r to the wall; outside: nearer than r
      // to the rectangle from outside; on the outline: off the outline at all.
      if (c.where < 0) return BeyondRoundedWall(x, y, 0, 0, 50, 30, c.corner, r);
      const double outside = BeyondRoundedWall(x, y, 0, 0, 50, 30, c.corner, 0);
      // Outside, a centre 4 from the rectangle gives 5 - 4 = 1, which is 1 too near. On the
      // outline a distance either way counts, hence the absolute value.
      return c.where > 0 ? r - outside : std::fabs(outside) - 1e-5;
    };
    EXPECT_LE(WorstExcess(moves, beyond), 1e-5) << name << "\n" << gcode;
    int plunges = 0;
    // Unlike the count of levels for the pocket, only moves downward count, so a G1 going up would
    // not pass for a plunge.
    for (const Move& m : moves)
      if (m.g == 1 && m.to[2] < m.from[2]) ++plunges;
    EXPECT_GE(plunges, 3) << name << ": one plunge per pass";
  }
}

TEST_F(RectEvents, ProfileRefusals) {
  // The profile has a number of its own, 9047, for a rectangle too narrow to run inside, where the
  // pocket answers 9045. The last row shows that a tiny diameter is refused like a missing one.
  struct Case {
    double x2, y2, corner, allowance, toolDiameter;
    int side, expected;
  } cases[] = {
      {20, 10, 10.5, 0, 10, 1, 9041}, {20, 0, 0, 0, 10, 1, 9054}, {20, 30, 0, 5.5, 10, 1, 9043},
      {50, 10.5, 0, 0.5, 10, 1, 9047}, {50, 30, 0, 0, 0.0015, 1, 9044},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    Shape shape;
    shape.x2 = c.x2;
    shape.y2 = c.y2;
    shape.corner = c.corner;
    shape.allowance = c.allowance;
    shape.side = c.side;
    EventPtr event = Profile(shape);
    EXPECT_EQ(GCodeOf(*event), "") << "expected " << c.expected;
    EXPECT_EQ(MessageIds(), std::vector<int>{c.expected});
  }
  messages.clear();
  // The last row left tool 2 at 0.0015 mm and its message in the list, so both are put right
  // first. Outside, the tool need not fit between the walls, so the height of 10.5 refused above
  // is accepted.
  SetTool(2, 10, 1);
  Shape outside;
  outside.y2 = 10.5;
  outside.side = 2;  // clockwise, left: outside the same narrow rectangle
  EventPtr event = Profile(outside);
  EXPECT_NE(GCodeOf(*event), "");
  EXPECT_TRUE(messages.empty());
}

TEST_F(RectEvents, ProfileFinishOnlyAndTheExportIgnoringTheChoice) {
  Shape shape;
  shape.side = 1;
  shape.passes = 3;
  EventPtr event = Profile(shape);
  event->SetFinishOnly(true);
  const std::string finish = GCodeOf(*event);
  for (const Move& m : ReadMoves(finish))
    if (m.Cuts()) {
      EXPECT_NEAR(m.to[2], -10, 1e-5) << finish;
    }
  EXPECT_NE(finish.find("S1500\n"), std::string::npos);
  Program().events.RemoveAll();
  Add(*event);
  // Makes the added event the current one, so that the restart is set on the event in the program
  // and not on the one built above.
  Program().events.SeekTo(0);
  Program().events.Current<CEvent>()->SetFirstPass(3);
  const std::string exported = WriteProgram(true);
  int plunges = 0;
  for (const Move& m : ReadMoves(exported))
    if (m.g == 1 && m.to[2] < m.from[2]) ++plunges;
  EXPECT_EQ(plunges, 3 + 0) << "the export writes every pass:\n" << exported;
  // A search from position 0 backwards can match only at the very start, so this asks that the
  // export does not open with G40.
  EXPECT_NE(exported.rfind("G40", 0), 0u) << "the profile's export has no G40 of its own";
}

TEST_F(RectEvents, BlockLinesAndRecords) {
  Shape shape;
  shape.corner = 2;
  shape.side = 2;
  EventPtr pocket = Pocket(shape);
  EXPECT_EQ(BlockLine(*pocket, CProgramStream::eMillBlocks),
            "N1 G106 XB+0.00A YB+0.00A XD+50.00A YD+30.00A ZR+0.00A ZE-10.00A DR1 NP02 TC2 FC+0.50 F300.0 FZ100.0 "
            "FF200.0 D10.00 CR2.00 S1000 T02;\n");
  EventPtr profile = Profile(shape);
  // Set after the pocket's line is written and before the profile's, which then carries AB0 and
  // AE0. Moving it up could change the pocket's expected line.
  Program().USE_AUX = 1;
  EXPECT_EQ(BlockLine(*profile, CProgramStream::eMillBlocks),
            "N1 G107 XB+0.00A YB+0.00A XD+50.00A YD+30.00A ZR+0.00A ZE-10.00A DR1 NP02 TC2 FC+0.50 F300.0 FZ100.0 "
            "FF200.0 D10.00 CR2.00 AB0 AE0 S1000 T02;\n");
  const std::string pocketRecord = FieldLines(Record(*pocket));
  EXPECT_EQ(pocketRecord,
            "XBEG\t\t0.000000A\nYBEG\t\t0.000000A\nXEND\t\t50.000000A\nYEND\t\t30.000000A\nZRAPID\t\t0.000000A\n"
            "ZEND\t\t-10.000000A\nCONRAD\t2.000000\nARCDIR\t\t1\nPASSES\t\t2\nFINCUT\t\t0.500000\nRPM\t\t1000.000000\n"
            "FINRPM\t\t1500.000000\nZFEEDRATE\t100.000000\nFEEDRATE\t300.000000\nFINFEEDRATE\t200.000000\nTOOL\t\t2\n"
            "RAMPTYPE\t\t2\nAUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\t\nFIXTURE\t\t0\n");
  // The record above has no ZFINCUT line because the pocket has no floor finish. Adding the line
  // turns the finish on when loaded, and it must come back as the last field.
  EventPtr back = Load(7, pocketRecord + "ZFINCUT\t0.200000\n");
  EXPECT_TRUE(As<CRectPocketEvent>(back).HasFloorFinish());
  EXPECT_EQ(FieldLines(Record(*back)), pocketRecord + "ZFINCUT\t0.200000\n");
  const std::string profileRecord = FieldLines(Record(*profile));
  EXPECT_NE(profileRecord.find("ARCDIR\t\t1\nTOOL_OFFSET\t2\nPASSES\t\t2\n"), std::string::npos) << profileRecord;
  EXPECT_EQ(FieldLines(Record(*Load(13, profileRecord))), profileRecord);
}

TEST_F(RectEvents, TwoAxisClassesHideZAndCheckIt) {
  // Comes before the events are made, so that they are built and filled in this mode.
  UseMachineMode(2);
  for (int type : {7, 13}) {
    EventPtr event = Make(type);
    auto& family = dynamic_cast<CPocketFamily&>(*event);
    EXPECT_TRUE(family.MovesZByHand()) << type;
    // Compares addresses, not values: none of the fields the event shows may be one of its four Z
    // fields.
    for (CEventField* shown : Fields(*event))
      for (CEventField* hidden : std::initializer_list<CEventField*>{&family.ZRAPID, &family.ZEND, &family.PASSES,
                                                                     &family.ZFEEDRATE})
        EXPECT_NE(shown, hidden) << type;
    Shape shape;
    shape.side = 1;
    EventPtr filled = type == 7 ? Pocket(shape) : Profile(shape);
    const std::string gcode = GCodeOf(*filled);
    // The expected ending is 14 characters long, line feed included, so the stop must be the very
    // last line. A shorter text makes the unsigned subtraction wrap and substr throw, which also
    // fails the test.
    EXPECT_EQ(gcode.substr(gcode.size() - 14), "M00 (CHECK Z)\n") << type;
  }
}

}  // namespace
