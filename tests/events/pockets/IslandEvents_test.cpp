// The circle and rectangle islands: every cut stays inside the pocket wall and outside the island,
// both offset by the tool radius, the floor around the island is cleared, and the refusals, levels
// and records.

#include <algorithm>

#include "events/pockets/IslandEvents.h"
#include "tests/events/pockets/PocketFixture.h"

namespace {

using namespace pockettest;

class IslandEvents : public PocketTest {
protected:
  struct Shape {
    double px1 = 0, py1 = 0, px2 = 80, py2 = 60, pocketCorner = 5, islandAllowance = 0.3, wallAllowance = 0.3;
    double zRapid = 0, floor = -6;
    int passes = 1, arcDir = 1;
  };
  static void Fill(CIslandFamily& e, const Shape& s) {
    Enter(e.XBEG_PCKT, s.px1);
    Enter(e.YBEG_PCKT, s.py1);
    Enter(e.XEND_PCKT, s.px2);
    Enter(e.YEND_PCKT, s.py2);
    Enter(e.CONRAD_PCKT, s.pocketCorner);
    Enter(e.FINCUT, s.islandAllowance);
    Enter(e.FINCUT_PCKT, s.wallAllowance);
    Enter(e.ZRAPID, s.zRapid);
    Enter(e.ZEND, s.floor);
    EnterInt(e.PASSES, s.passes);
    EnterInt(e.ARCDIR, s.arcDir);
    EnterCutting(e, 2);
  }
  static EventPtr Circle(const Shape& s, double cx, double cy, double radius) {
    EventPtr event = Make(9);
    auto& e = As<CCircleIslandEvent>(event);
    Fill(e, s);
    Enter(e.XCENT, cx);
    Enter(e.YCENT, cy);
    Enter(e.RADIUS, radius);
    return event;
  }
  static EventPtr Rect(const Shape& s, double x1, double y1, double x2, double y2, double corner) {
    EventPtr event = Make(10);
    auto& e = As<CRectIslandEvent>(event);
    Fill(e, s);
    Enter(e.XBEG, x1);
    Enter(e.YBEG, y1);
    Enter(e.XEND, x2);
    Enter(e.YEND, y2);
    Enter(e.CONRAD, corner);
    return event;
  }
};

TEST_F(IslandEvents, CutsStayBetweenTheWallAndTheIslandAndClearTheFloor) {
  struct Case {
    bool circle;
    double a, b, c, d, corner;  // circle: centre a, b and radius c; rectangle: corners and corner radius
    double toolDiameter;
    int arcDir;
  } cases[] = {
      {true, 40, 30, 10, 0, 0, 10, 1},    {true, 30, 25, 8, 0, 0, 6, 2},     {true, 55, 35, 5, 0, 0, 4, 1},
      {false, 30, 20, 50, 40, 4, 10, 1},  {false, 25, 15, 45, 30, 0, 6, 2},  {false, 20, 20, 35, 45, 2, 8, 1},
      // A small tool: many laps out to the wall.
      {true, 40, 30, 10, 0, 0, 2, 1},     {false, 30, 20, 50, 40, 4, 2, 2},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    Shape shape;
    shape.arcDir = c.arcDir;
    EventPtr event = c.circle ? Circle(shape, c.a, c.b, c.c) : Rect(shape, c.a, c.b, c.c, c.d, c.corner);
    const std::string gcode = GCodeOf(*event);
    const std::vector<Move> moves = ReadMoves(gcode);
    const double r = c.toolDiameter / 2;
    const std::string name = std::string(c.circle ? "circle" : "rectangle") + " island, tool " +
                             std::to_string(c.toolDiameter) + " ARCDIR " + std::to_string(c.arcDir);
    EXPECT_TRUE(messages.empty()) << name << ": message " << (messages.empty() ? 0 : messages[0].id);
    ASSERT_FALSE(moves.empty()) << name;
    const auto fromIsland = [&](double x, double y) {
      return c.circle ? std::hypot(x - c.a, y - c.b) - c.c
                      : BeyondRoundedWall(x, y, c.a, c.b, c.c, c.d, c.corner, 0);
    };
    EXPECT_LE(WorstExcess(moves, [&](double x, double y) { return BeyondRoundedWall(x, y, 0, 0, 80, 60, 5, r); }),
              1e-5)
        << name << ": into the wall";
    EXPECT_LE(WorstExcess(moves, [&](double x, double y) { return r - fromIsland(x, y); }), 1e-5)
        << name << ": into the island";
    // Nor does a rapid cross the island below the Z rapid.
    for (const Move& m : moves) {
      if (m.g != 0 || std::max(m.from[2], m.to[2]) > -1e-6) continue;
      for (const auto& p : m.Samples()) EXPECT_GE(fromIsland(p[0], p[1]), r - 1e-5) << name << ": a rapid through the island";
    }
    for (const Move& m : moves)
      if (m.IsArc()) {
        EXPECT_NEAR(m.Radius(), m.EndRadius(), 1e-5) << name << ": an arc from where the tool is not";
      }
    const auto cuts = CutPointsAt(moves, -6);
    EXPECT_EQ(UncutPoints(cuts, r + r / 8, 0, 0, 80, 60,
                          [&](double x, double y) {
                            return BeyondRoundedWall(x, y, 0, 0, 80, 60, 5, 0) < -0.05 && fromIsland(x, y) > 0.05;
                          },
                          2.0),
              0)
        << name << ": material left on the floor";
  }
}

TEST_F(IslandEvents, RefusalsNameTheFaultAndWriteNothing) {
  struct Case {
    bool circle;
    double islandAllowance, wallAllowance, pocketCorner, toolDiameter, islandCorner, islandX;
    int expected;
  } cases[] = {
      {true, 5.1, 0, 5, 10, 0, 40, 9043},   {true, 0, 5.0001, 5, 10, 0, 40, 9043}, {true, 0, 0, 5, 0, 0, 40, 9044},
      {true, 0, 0, 30.5, 10, 0, 40, 9041},  {false, 0, 0, 5, 10, 5.5, 30, 9041},   {true, 0.3, 0.3, 5, 10, 0, 12, 9148},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    Shape shape;
    shape.islandAllowance = c.islandAllowance;
    shape.wallAllowance = c.wallAllowance;
    shape.pocketCorner = c.pocketCorner;
    EventPtr event = c.circle ? Circle(shape, c.islandX, 30, 10) : Rect(shape, c.islandX, 20, c.islandX + 20, 30, c.islandCorner);
    EXPECT_EQ(GCodeOf(*event), "") << "expected " << c.expected;
    EXPECT_EQ(MessageIds(), std::vector<int>{c.expected});
  }
  messages.clear();
  Shape fits;
  fits.islandAllowance = 5;  // equal to the tool radius: accepted
  fits.pocketCorner = 30;    // half the shorter side: accepted
  SetTool(2, 10, 1);
  EXPECT_NE(GCodeOf(*Circle(fits, 40, 30, 6)), "");
  EXPECT_TRUE(messages.empty());
}

TEST_F(IslandEvents, LevelsReplayTheFirstAndFinishAtTheFloor) {
  struct Case {
    const char* name;
    bool circle;
  } cases[] = {{"circle island", true}, {"rectangle island", false}};
  for (const Case& c : cases) {
    Shape shape;
    shape.passes = 3;
    SetTool(2, 10, 1);
    EventPtr event = c.circle ? Circle(shape, 40, 30, 10) : Rect(shape, 30, 22, 50, 38, 3);
    std::string gcode = GCodeOf(*event);
    std::vector<double> levels;
    for (const Move& m : ReadMoves(gcode))
      if (m.Cuts() && m.from[2] == m.to[2] && (levels.empty() || std::fabs(levels.back() - m.to[2]) > 1e-5))
        levels.push_back(m.to[2]);
    ASSERT_EQ(levels.size(), 3u) << c.name << "\n" << gcode;
    EXPECT_NEAR(levels[0], -2, 1e-5) << c.name;
    EXPECT_NEAR(levels[1], -4, 1e-5) << c.name;
    EXPECT_NEAR(levels[2], -6, 1e-5) << c.name;
    event->SetFirstPass(2);
    gcode = GCodeOf(*event);
    for (const Move& m : ReadMoves(gcode))
      if (m.Cuts()) {
        EXPECT_LE(m.to[2], -4 + 1e-5) << c.name << ": nothing of level 1";
      }
    EXPECT_NE(gcode.find("Z-1.492000"), std::string::npos) << c.name << ": the restart comes down to 0.508 above level 1:\n"
                                                          << gcode;
    event->SetFinishOnly(true);
    gcode = GCodeOf(*event);
    const std::vector<Move> finishing = ReadMoves(gcode);
    for (const Move& m : finishing)
      if (m.Cuts()) {
        EXPECT_NEAR(m.to[2], -6, 1e-5) << c.name << ": nothing of the levels above the floor";
      }
    EXPECT_NE(gcode.find("Z-5.492000"), std::string::npos) << c.name << ": the approach beside the island:\n" << gcode;
    // The first cut at the floor is the island's finish lap: the island offset by the tool radius and
    // the allowance (0.3).
    const auto firstCut = std::find_if(finishing.begin(), finishing.end(), [](const Move& m) { return m.Cuts(); });
    ASSERT_NE(firstCut, finishing.end()) << c.name;
    const double reach = c.circle ? std::hypot(firstCut->to[0] - 40, firstCut->to[1] - 30) - 10
                                  : DistanceToBox(firstCut->to[0], firstCut->to[1], 30, 22, 50, 38);
    EXPECT_NEAR(reach, 5.3, 0.05) << c.name << ": the finish lap starts beside the island";
  }
}

TEST_F(IslandEvents, RecordsRoundTripAndNoBlockLine) {
  Shape shape;
  EventPtr circle = Circle(shape, 40, 30, 10);
  EXPECT_EQ(BlockLine(*circle, CProgramStream::eMillBlocks), "");
  const std::string record = FieldLines(Record(*circle));
  EXPECT_EQ(record,
            "XCENT\t\t40.000000A\nYCENT\t\t30.000000A\nZRAPID\t\t0.000000A\nZEND\t\t-6.000000A\nRADIUS\t\t10.000000\n"
            "ARCDIR\t\t1\nPASSES\t\t1\nFINCUT\t\t0.300000\nRPM\t\t1000.000000\nFINRPM\t\t1500.000000\n"
            "FEEDRATE\t300.000000\nZFEEDRATE\t100.000000\nFINFEEDRATE\t200.000000\nTOOL\t\t2\nRAMPTYPE\t\t2\n"
            "AUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\t\nXBEG_PCKT\t\t0.000000A\nYBEG_PCKT\t\t0.000000A\n"
            "XEND_PCKT\t\t80.000000A\nYEND_PCKT\t\t60.000000A\nCONRAD_PCKT\t5.000000\nFINCUT_PCKT\t0.300000\n"
            "FIXTURE\t\t0\n");
  EventPtr back = Load(9, record + "ZFINCUT\t0.500000\n");
  EXPECT_TRUE(As<CCircleIslandEvent>(back).HasFloorFinish());
  EXPECT_EQ(As<CCircleIslandEvent>(back).FINCUT_PCKT.GetSecondTextId(), -6);
  EXPECT_EQ(FieldLines(Record(*back)), record + "ZFINCUT\t0.500000\n");
  EventPtr rect = Rect(shape, 30, 20, 50, 40, 4);
  const std::string rectRecord = FieldLines(Record(*rect));
  EXPECT_NE(rectRecord.find("CONRAD\t4.000000\nARCDIR\t\t1\n"), std::string::npos) << rectRecord;
  EXPECT_LT(rectRecord.find("ZFEEDRATE\t"), rectRecord.find("\nFEEDRATE\t"));
  EXPECT_EQ(FieldLines(Record(*Load(10, rectRecord))), rectRecord);
}

}  // namespace

namespace {

using namespace pockettest;

class IslandLists : public PocketTest {};

TEST_F(IslandLists, FinishFieldsFollowBothAllowancesAndTwoAxisHidesZ) {
  UseSpindleOutput(true);
  EventPtr event = Make(9);
  auto& island = As<CCircleIslandEvent>(event);
  const auto lists = [&](CEventField* field) {
    for (CEventField* listed : Fields(*event))
      if (listed == field) return true;
    return false;
  };
  EXPECT_TRUE(lists(&island.FINFEEDRATE)) << "both allowances empty";
  EXPECT_TRUE(lists(&island.FINRPM));
  EditFieldList list;
  Enter(island.FINCUT, 0);
  event->OnFieldEdited(list);
  Enter(island.FINCUT_PCKT, 0);
  EXPECT_TRUE(event->OnFieldEdited(list));
  EXPECT_FALSE(lists(&island.FINFEEDRATE)) << "both allowances 0";
  Enter(island.FINCUT, 0.2);
  EXPECT_TRUE(event->OnFieldEdited(list));
  EXPECT_TRUE(lists(&island.FINFEEDRATE));
  // A yes to the help question on the wall allowance switches the floor finish on for both.
  island.FINCUT_PCKT.SetSecondTextId(0);
  EXPECT_TRUE(event->OnFieldEdited(list));
  EXPECT_TRUE(island.HasFloorFinish());
  EXPECT_EQ(island.FINCUT.GetSecondTextId(), -6);
  EXPECT_EQ(island.FINCUT_PCKT.GetSecondTextId(), -6);
  EXPECT_TRUE(lists(&island.ZFINCUT));

  UseMachineMode(2);
  for (int type : {9, 10}) {
    EventPtr twoAxis = Make(type);
    auto& family = dynamic_cast<CIslandFamily&>(*twoAxis);
    EXPECT_TRUE(family.MovesZByHand()) << type;
    for (CEventField* shown : Fields(*twoAxis))
      for (CEventField* hidden : std::initializer_list<CEventField*>{&family.ZRAPID, &family.ZEND, &family.PASSES,
                                                                     &family.RAMPTYPE, &family.ZFEEDRATE})
        EXPECT_NE(shown, hidden) << type;
    EXPECT_FALSE(twoAxis->OnFieldEdited(list)) << "no floor finish question on a 2-axis mill";
  }
  UseMachineMode(4);
  EXPECT_FALSE(dynamic_cast<CIslandFamily&>(*Make(9)).MovesZByHand()) << "only MachineMode 2 moves Z by hand";
}

}  // namespace
