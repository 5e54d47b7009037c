// The circle profile: its passes keep the tool radius from the circle on the chosen side, its
// finishing lap, refusals, lists, record and block line.

#include "events/pockets/CircleEvents.h"
#include "tests/events/pockets/PocketFixture.h"

namespace {

using namespace pockettest;

class CircleProfiles : public PocketTest {
protected:
  static CCircleProfileEvent& Profile(EventPtr& event) { return As<CCircleProfileEvent>(event); }
  static EventPtr MakeProfile(double radius, int arcDir, int side, double allowance, int passes = 2) {
    EventPtr event = Make(12);
    CCircleProfileEvent& p = Profile(event);
    Enter(p.XCENT, 0);
    Enter(p.YCENT, 0);
    Enter(p.ZRAPID, 1);
    Enter(p.ZEND, -3);
    Enter(p.RADIUS, radius);
    EnterInt(p.ARCDIR, arcDir);
    EnterInt(p.TOOL_OFFSET, side);
    EnterInt(p.PASSES, passes);
    Enter(p.FINCUT, allowance);
    Enter(p.FEEDRATE, 250);
    Enter(p.ZFEEDRATE, 80);
    Enter(p.FINFEEDRATE, 150);
    Enter(p.RPM, 2000);
    Enter(p.FINRPM, 2500);
    EnterInt(p.TOOL, 3);
    return event;
  }
};

TEST_F(CircleProfiles, PassesKeepTheToolRadiusFromTheCircleOnTheChosenSide) {
  struct Case {
    int arcDir, side;
    double allowance;
    int where;  // -1 inside, 0 on the circle, +1 outside
  } cases[] = {
      {1, 1, 0.5, -1}, {2, 2, 0.5, -1}, {1, 2, 0.5, 1}, {2, 1, 0.5, 1},
      {1, 1, 0, -1},   {2, 1, 0, 1},    {1, 0, 0.5, 0}, {2, 0, 0, 0},
  };
  const double r = 2;  // tool 3 of diameter 4
  for (const Case& c : cases) {
    messages.clear();
    EventPtr event = MakeProfile(25, c.arcDir, c.side, c.allowance);
    const std::vector<Move> moves = ReadMoves(GCodeOf(*event));
    const std::string name = "ARCDIR " + std::to_string(c.arcDir) + " TOOL_OFFSET " + std::to_string(c.side);
    EXPECT_TRUE(messages.empty()) << name;
    ASSERT_FALSE(moves.empty()) << name;
    const auto distance = [](double x, double y) { return std::hypot(x, y); };
    const auto excess = [&](double x, double y) {
      return c.where < 0 ? distance(x, y) - (25 - r) : (25 + r) - distance(x, y);
    };
    if (c.where != 0) {
      EXPECT_LE(WorstExcess(moves, excess), 1e-5) << name;
    }
    // Each level and the finish go round the whole circle at their radius.
    double finishSweep = 0;
    int roughLevels = 0;
    double levelSweep = 0;
    const double finishRadius = 25 + c.where * r;
    const double roughRadius = 25 + c.where * (r + c.allowance);
    for (const Move& m : moves) {
      if (!m.IsArc() || std::hypot(m.centre[0], m.centre[1]) > 1e-5) continue;
      EXPECT_EQ(m.g, c.arcDir == 1 ? 2 : 3) << name << ": against the cutting direction";
      if (c.where != 0 && c.allowance > 0 && std::fabs(m.Radius() - finishRadius) < 1e-5) finishSweep += m.Sweep();
      if (std::fabs(m.Radius() - roughRadius) < 1e-5) {
        levelSweep += m.Sweep();
        if (levelSweep >= 2 * M_PI - 1e-6) {
          ++roughLevels;
          levelSweep = 0;
        }
      }
    }
    EXPECT_EQ(roughLevels, 2) << name;
    if (c.where != 0 && c.allowance > 0) {
      EXPECT_GE(finishSweep, 2 * M_PI) << name << ": no finishing lap";
    } else {
      EXPECT_EQ(finishSweep, 0) << name << ": a finishing lap without a side or an allowance";
    }
    if (c.where != 0 && c.allowance > 0) {
      EXPECT_NE(GCodeOf(*event).find("S2500\n"), std::string::npos) << name;
    }
  }
}

TEST_F(CircleProfiles, LeadArcsTurnAgainstTheFinishingCircleOutsideTheContour) {
  EventPtr event = MakeProfile(25, 1, 2, 0.5);  // clockwise, left: outside
  const std::vector<Move> moves = ReadMoves(GCodeOf(*event));
  ASSERT_GE(moves.size(), 3u);
  const Move& leadOut = moves.back();
  EXPECT_EQ(leadOut.g, 3) << "the lead-out turns counter-clockwise";
  EXPECT_GT(std::hypot(leadOut.centre[0], leadOut.centre[1]), 1e-6) << "a lead arc, not the circle";
}

TEST_F(CircleProfiles, RefusalsNameTheFaultAndWriteNothing) {
  struct Case {
    double zRapid, radius, allowance, toolDiameter;
    int arcDir, side, expected;
  } cases[] = {
      {-4, 25, 0.5, 4, 1, 1, 9046},  // the rapid plane below the floor
      {1, 0, 0.5, 4, 1, 1, 9039},    // no circle
      {1, 25, 0, 0, 1, 1, 9044},     // a side without a tool diameter
      {1, 25, 2.5, 4, 1, 1, 9043},   // more allowance than the tool takes
      {1, 2.2, 0.5, 4, 1, 1, 9040},  // inside a circle the tool does not fit
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(3, c.toolDiameter, 1);
    EventPtr event = MakeProfile(c.radius, c.arcDir, c.side, c.allowance);
    Enter(Profile(event).ZRAPID, c.zRapid);
    EXPECT_EQ(GCodeOf(*event), "") << "expected " << c.expected;
    EXPECT_EQ(MessageIds(), std::vector<int>{c.expected});
  }
  messages.clear();
  SetTool(3, 4, 1);
  EventPtr outside = MakeProfile(2.2, 1, 2, 0.5);
  EXPECT_NE(GCodeOf(*outside), "") << "the same small circle is cut from outside";
  EXPECT_TRUE(messages.empty());
}

TEST_F(CircleProfiles, FinishOnlyWritesTheApproachAndTheFinishingLap) {
  EventPtr event = MakeProfile(25, 1, 1, 0.5, 3);
  event->SetFinishOnly(true);
  const std::string gcode = GCodeOf(*event);
  const std::vector<Move> moves = ReadMoves(gcode);
  for (const Move& m : moves)
    if (m.Cuts()) {
      EXPECT_NEAR(m.to[2], -3, 1e-5) << "nothing of the levels above:\n" << gcode;
    }
  const Move* down = RapidDownTo(moves, -2.492);
  ASSERT_NE(down, nullptr) << "down to 0.508 above the floor:\n" << gcode;
  EXPECT_EQ(down->from[0], down->to[0]) << "straight down over the lead-in, not slanting into the material";
  EXPECT_EQ(down->from[1], down->to[1]);
  event->SetFinishOnly(true);
  Enter(Profile(event).FINCUT, 0);
  const std::string full = GCodeOf(*event);
  EXPECT_EQ(Count(full, "G1 "), 3) << "without an allowance the flag has no effect: every level is cut";
}

TEST_F(CircleProfiles, RecordListsAndBlockLine) {
  EventPtr event = MakeProfile(25, 2, 2, 0.1);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G109 XC+0.00A YC+0.00A ZR+1.00A ZE-3.00A R25.00 DR2 NP02 TC2 FC+0.10 F250.0 FZ80.0 FF150.0 D4.00 "
            "S2000 T03;\n");
  const std::string record = FieldLines(Record(*event));
  EXPECT_LT(record.find("ZFEEDRATE\t"), record.find("\nFEEDRATE\t"));
  EXPECT_EQ(record.substr(record.size() - 11), "FIXTURE\t\t0\n");
  EXPECT_EQ(FieldLines(Record(*Load(12, record))), record);
  UseSpindleOutput(false);
  Program().USE_COMMENTS = 1;
  Program().USE_FIXTURE = 1;
  CCircleProfileEvent& p = Profile(event);
  EXPECT_EQ(Fields(*event), (std::vector<CEventField*>{&p.XCENT, &p.YCENT, &p.ZRAPID, &p.ZEND, &p.RADIUS, &p.ARCDIR,
                                                       &p.TOOL_OFFSET, &p.PASSES, &p.FINCUT, &p.ZFEEDRATE,
                                                       &p.FEEDRATE, &p.FINFEEDRATE, &p.TOOL, &p.FIXTURE, &p.COMMENT}));
  UseMachineMode(2);
  EventPtr twoAxis = MakeProfile(25, 2, 2, 0);
  CCircleProfileEvent& b = Profile(twoAxis);
  EXPECT_EQ(Fields(*twoAxis), (std::vector<CEventField*>{&b.XCENT, &b.YCENT, &b.RADIUS, &b.ARCDIR, &b.TOOL_OFFSET,
                                                         &b.FINCUT, &b.FEEDRATE, &b.TOOL, &b.FIXTURE, &b.COMMENT}));
  const std::string gcode = GCodeOf(*twoAxis);
  EXPECT_EQ(gcode.substr(gcode.size() - 14), "M00 (CHECK Z)\n");
}

}  // namespace
