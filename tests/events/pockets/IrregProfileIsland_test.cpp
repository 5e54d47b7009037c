// The irregular profile and the irregular island: both cut around the contour group that follows
// them, the profile beside it on the chosen side, the island's pocket around it.

#include <cmath>

#include "events/basic/OvuMillEvent.h"
#include "events/basic/PosnEvent.h"
#include "events/pockets/IrregIslandEvent.h"
#include "events/pockets/IrregProfileEvent.h"
#include "tests/events/pockets/PocketFixture.h"

namespace {

using namespace pockettest;

class IrregContours : public PocketTest {
protected:
  IrregContours() {
    for (int type : {11, 14, 15, 16}) RegisterEventFactory(type, nullptr);
  }
  // Lines through the points, from the first; the first point is the start's.
  static void AddLines(const std::vector<std::array<double, 2>>& points) {
    for (std::size_t k = 1; k < points.size(); ++k) {
      EventPtr line = Make(15);
      auto& l = As<COvuMillEvent>(line);
      Enter(l.START.X, points[k - 1][0]);
      Enter(l.START.Y, points[k - 1][1]);
      Enter(l.END.X, points[k][0]);
      Enter(l.END.Y, points[k][1]);
      Add(*line);
    }
  }
  static EventPtr Profile(int toolOffset, double finishCut, int passes, double zRapid, double floor) {
    EventPtr event = Make(14);
    auto& p = As<CIrregProfileEvent>(event);
    Enter(p.XBEG, 0);
    Enter(p.YBEG, 0);
    Enter(p.ZRAPID, zRapid);
    Enter(p.ZEND, floor);
    EnterInt(p.PASSES, passes);
    Enter(p.FINCUT, finishCut);
    EnterInt(p.TOOL_OFFSET, toolOffset);
    EnterCutting(p, 2);
    return event;
  }
  // Distance from a point to the segment ab.
  static double ToSegment(double x, double y, const std::array<double, 2>& a, const std::array<double, 2>& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - a[0] - t * dx, y - a[1] - t * dy);
  }
};

TEST_F(IrregContours, ProfileCutsOnTheChosenSideAtEachPass) {
  SetTool(2, 10, 1);
  const std::vector<std::array<double, 2>> square = {{0, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0}};
  struct Case {
    int toolOffset;
    double expectedDistance;  // of the floor cuts from the contour
    bool outside;             // counterclockwise contour: right of travel is outside
  } cases[] = {{0, 0.0, false}, {1, 5.0, true}, {2, 5.0, false}};
  for (const Case& c : cases) {
    messages.clear();
    Program().events.RemoveAll();
    EventPtr profile = Profile(c.toolOffset, 0, 2, 0, -6);
    Add(*profile);
    AddLines(square);
    const std::string gcode = WriteProgram();
    EXPECT_TRUE(messages.empty()) << "TOOL_OFFSET " << c.toolOffset << ": " << (messages.empty() ? 0 : messages[0].id);
    const std::vector<Move> moves = ReadMoves(gcode);
    std::vector<double> depths;
    for (const Move& m : moves) {
      if (!m.Cuts() || std::fabs(m.from[2] - m.to[2]) > 1e-9) continue;
      if (depths.empty() || std::fabs(depths.back() - m.to[2]) > 1e-6) depths.push_back(m.to[2]);
      for (const auto& p : m.Samples(8)) {
        double d = 1e9;
        for (std::size_t k = 1; k < square.size(); ++k) d = std::min(d, ToSegment(p[0], p[1], square[k - 1], square[k]));
        const bool inside = p[0] > 0 && p[0] < 40 && p[1] > 0 && p[1] < 30;
        EXPECT_NEAR(d, c.expectedDistance, 1e-3) << "TOOL_OFFSET " << c.toolOffset << " at " << p[0] << ", " << p[1];
        if (c.expectedDistance > 0) {
          EXPECT_EQ(inside, !c.outside) << "TOOL_OFFSET " << c.toolOffset;
        }
      }
    }
    EXPECT_EQ(depths, (std::vector<double>{-3, -6})) << "TOOL_OFFSET " << c.toolOffset << "\n" << gcode;
    EXPECT_EQ(Count(gcode, "(Event "), 8) << "each element's comment at each pass";
  }
}

TEST_F(IrregContours, ProfileRefusalsAndOpenContours) {
  struct Case {
    const char* name;
    int toolOffset;
    double finishCut, toolDiameter;
    std::vector<int> messages;
  } cases[] = {
      {"allowance above the tool radius", 1, 6, 10, {9043}},
      {"no tool beside the contour", 1, 0, 0, {9044}},
      {"no tool on the contour is fine", 0, 0, 0, {}},
  };
  const std::vector<std::array<double, 2>> square = {{0, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0}};
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    Program().events.RemoveAll();
    EventPtr profile = Profile(c.toolOffset, c.finishCut, 1, 0, -3);
    Add(*profile);
    AddLines(square);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(MessageIds(), c.messages) << c.name;
    EXPECT_EQ(gcode.find("G1 ") == std::string::npos, !c.messages.empty()) << c.name;
  }
  // An open contour is entered from above at every pass.
  SetTool(2, 6, 1);
  messages.clear();
  Program().events.RemoveAll();
  EventPtr open = Profile(2, 0.5, 2, 0, -4);
  Add(*open);
  AddLines({{0, 0}, {40, 0}, {40, 30}});
  const std::vector<Move> moves = ReadMoves(WriteProgram());
  EXPECT_TRUE(messages.empty());
  int descents = 0;
  for (const Move& m : moves)
    if (m.Cuts() && m.to[2] < m.from[2] - 1e-6 && std::fabs(m.to[0] - m.from[0]) < 1e-9) ++descents;
  EXPECT_EQ(descents, 3) << "two passes and the finish pass each come down at the first point";
}

TEST_F(IrregContours, ProfileSegmentLinesAndRecord) {
  SetTool(2, 6, 1);
  Program().events.RemoveAll();
  EventPtr profile = Profile(1, 0, 1, 2, -5);
  Add(*profile);
  AddLines({{0, 0}, {25.4, 0}, {25.4, 20}, {0, 0}});
  Program().events.SeekTo(0);
  CEvent& stored = *Program().events.Current<CEvent>();
  GetSysStat().SetInch();
  const std::string lines = BlockLine(stored, CProgramStream::eMillBlocks);
  GetSysStat().SetMetric();
  EXPECT_EQ(Count(lines, " G101 "), 3) << lines;
  EXPECT_NE(lines.find("XB+1.0000A"), std::string::npos) << lines;
  const std::string fields = FieldLines(Record(stored));
  EventPtr back = Load(14, fields);
  EXPECT_EQ(FieldLines(Record(*back)), fields);
  EXPECT_NE(fields.find("TOOL_OFFSET\t1\n"), std::string::npos) << fields;
  // An incremental start resolves through the events before it, as in a run.
  Program().events.RemoveAll();
  EventPtr before = Make(1);
  Enter(As<CPosnEvent>(before).END.X, 10);
  Enter(As<CPosnEvent>(before).END.Y, 5);
  Add(*before);
  EventPtr shifted = Profile(1, 0, 1, 2, -5);
  Enter(As<CIrregProfileEvent>(shifted).XBEG, 0, false);
  As<CIrregProfileEvent>(shifted).XBEG.SetMode(CEventField::eIncremental);
  Add(*shifted);
  AddLines({{10, 0}, {30, 0}, {30, 20}, {10, 0}});
  Program().events.SeekTo(1);
  const std::string resolved = BlockLine(*Program().events.Current<CEvent>(), CProgramStream::eMillBlocks);
  EXPECT_EQ(resolved.find(" G101 XB+10.00A YB+0.00A"), resolved.find(" G101")) << resolved;
}

TEST_F(IrregContours, IslandPocketCutsBetweenTheWallAndTheOutline) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> outline;
  } cases[] = {
      {"counterclockwise triangle", {{30, 20}, {55, 20}, {40, 42}, {30, 20}}},
      {"clockwise square", {{30, 20}, {30, 40}, {50, 40}, {50, 20}, {30, 20}}},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, 6, 1);
    Program().events.RemoveAll();
    EventPtr event = Make(11);
    auto& island = As<CIrregIslandEvent>(event);
    Enter(island.XBEG, c.outline[0][0]);
    Enter(island.YBEG, c.outline[0][1]);
    Enter(island.ZRAPID, 0);
    Enter(island.ZEND, -5);
    EnterInt(island.PASSES, 1);
    Enter(island.FINCUT, 0.3);
    Enter(island.XBEG_PCKT, 0);
    Enter(island.YBEG_PCKT, 0);
    Enter(island.XEND_PCKT, 80);
    Enter(island.YEND_PCKT, 60);
    Enter(island.CONRAD_PCKT, 5);
    Enter(island.FINCUT_PCKT, 0.3);
    EnterCutting(island, 2);
    Add(island);
    AddLines(c.outline);
    const std::string gcode = WriteProgram();
    EXPECT_TRUE(messages.empty()) << c.name << ": " << (messages.empty() ? 0 : messages[0].id);
    const std::vector<Move> moves = ReadMoves(gcode);
    ASSERT_FALSE(moves.empty()) << c.name;
    const double r = 3;
    double worstWall = -1e9, worstIsland = -1e9;
    for (const Move& m : moves) {
      if (!m.Cuts() || m.to[2] > -5 + 1e-6) continue;
      for (const auto& p : m.Samples()) {
        worstWall = std::max(worstWall, BeyondRoundedWall(p[0], p[1], 0, 0, 80, 60, 5, r));
        double d = 1e9;
        bool inside = false;
        const auto& o = c.outline;
        for (std::size_t k = 1; k < o.size(); ++k) {
          d = std::min(d, ToSegment(p[0], p[1], o[k - 1], o[k]));
          if ((o[k][1] > p[1]) != (o[k - 1][1] > p[1]) &&
              p[0] < (o[k - 1][0] - o[k][0]) * (p[1] - o[k][1]) / (o[k - 1][1] - o[k][1]) + o[k][0])
            inside = !inside;
        }
        worstIsland = std::max(worstIsland, inside ? 1e9 : r - d);
      }
    }
    EXPECT_LT(worstWall, 1e-3) << c.name;
    EXPECT_LT(worstIsland, 1e-3) << c.name << ": the tool cut into the island";
  }
  // An open outline is refused once nothing else is wrong.
  messages.clear();
  Program().events.RemoveAll();
  EventPtr event = Make(11);
  auto& island = As<CIrregIslandEvent>(event);
  Enter(island.XBEG, 30);
  Enter(island.YBEG, 20);
  Enter(island.ZEND, -5);
  Enter(island.XEND_PCKT, 80);
  Enter(island.YEND_PCKT, 60);
  EnterCutting(island, 2);
  Add(island);
  AddLines({{30, 20}, {50, 20}, {50, 40}, {30, 40.0127}});
  WriteProgram();
  EXPECT_EQ(MessageIds(), std::vector<int>{9132});
}

// An island whose outline has a notch opening into a chamber: the laps close the notch off as they grow.
// A small chamber is cut out of the laps and the laps grow on to the wall; a chamber holding half of
// the lap before or more cannot be cut around at the floor.
TEST_F(IrregContours, IslandLapsThatCloseANotch) {
  using Outline = std::vector<std::array<double, 2>>;
  const Outline smallChamber = {{20, 10}, {60, 10}, {60, 50}, {44, 50}, {44, 40}, {54, 40}, {54, 20},
                                {26, 20}, {26, 40}, {36, 40}, {36, 50}, {20, 50}, {20, 10}};
  const Outline largeChamber = {{20, 10}, {80, 10}, {80, 70}, {54, 70}, {54, 56}, {62, 56}, {66, 52}, {68, 44},
                                {68, 36}, {66, 28}, {62, 24}, {54, 22}, {46, 22}, {38, 24}, {34, 28}, {32, 36},
                                {32, 44}, {34, 52}, {38, 56}, {46, 56}, {46, 70}, {20, 70}, {20, 10}};
  struct Case {
    const char* name;
    const Outline* outline;
    double pocketX, pocketY;
    int passes;
    std::vector<int> messages;
  } cases[] = {
      {"small chamber, one level", &smallChamber, 80, 70, 1, {}},
      {"small chamber, two levels", &smallChamber, 80, 70, 2, {}},
      {"large chamber, one level", &largeChamber, 100, 85, 1, {9216}},
      {"large chamber, two levels", &largeChamber, 100, 85, 2, {9216}},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, 6, 1);
    Program().events.RemoveAll();
    EventPtr before = Make(1);
    Enter(As<CPosnEvent>(before).END.X, 0);
    Enter(As<CPosnEvent>(before).END.Y, 0);
    Add(*before);
    const Outline& o = *c.outline;
    EventPtr event = Make(11);
    auto& island = As<CIrregIslandEvent>(event);
    Enter(island.XBEG, o[0][0]);
    Enter(island.YBEG, o[0][1]);
    Enter(island.ZRAPID, 0);
    Enter(island.ZEND, -5);
    EnterInt(island.PASSES, c.passes);
    Enter(island.FINCUT, 0.3);
    Enter(island.XBEG_PCKT, 0);
    Enter(island.YBEG_PCKT, 0);
    Enter(island.XEND_PCKT, c.pocketX);
    Enter(island.YEND_PCKT, c.pocketY);
    Enter(island.CONRAD_PCKT, 5);
    Enter(island.FINCUT_PCKT, 0.3);
    EnterCutting(island, 2);
    Add(island);
    AddLines(o);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(MessageIds(), c.messages) << c.name;
    if (!c.messages.empty()) {
      EXPECT_EQ(messages[0].number, 2) << c.name << ": the message names the island's event";
      EXPECT_EQ(gcode.find("G1 "), std::string::npos) << c.name << ": the island's G-code is withdrawn";
      continue;
    }
    // Between the island's square and the wall every point of the floor is reached by the tool.
    std::vector<std::array<double, 3>> floor;
    for (const Move& m : ReadMoves(gcode))
      if (m.Cuts() && m.from[2] < -5 + 1e-6 && m.to[2] < -5 + 1e-6)
        for (const auto& p : m.Samples(16)) floor.push_back(p);
    const double r = 3, reach = 0.3 + 0.3;
    double worst = 0;
    for (double x = 0; x <= c.pocketX; x += 1)
      for (double y = 0; y <= c.pocketY; y += 1) {
        const bool besideIsland = x > 20 - reach && x < 60 + reach && y > 10 - reach && y < 50 + reach;
        if (besideIsland || BeyondRoundedWall(x, y, 0, 0, c.pocketX, c.pocketY, 5, 0.3 + 0.05) > 0) continue;
        double d = 1e9;
        for (const auto& p : floor) d = std::min(d, std::hypot(p[0] - x, p[1] - y));
        worst = std::max(worst, d);
      }
    EXPECT_LE(worst, r + 1e-3) << c.name << ": material left standing between the laps and the wall";
  }
}

}  // namespace

