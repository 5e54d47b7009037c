// The irregular pocket: the contour group after it, the hatch and laps that clear it, the refusals,
// and the contour-start record and block line it shares with the lathe's cycle.

#include <cmath>

#include "events/basic/OvuArcEvent.h"
#include "events/basic/OvuMillEvent.h"
#include "events/pockets/IrregPocketEvent.h"
#include "geometry/solver/OvuChainDriver.h"
#include "tests/events/pockets/PocketFixture.h"

namespace {

using namespace pockettest;

// One element of a test contour: a line to (x, y), or an arc to (x, y) about (cx, cy).
struct Piece {
  double x, y;
  bool arc = false;
  double cx = 0, cy = 0;
  int arcDir = 1;  // 1 clockwise, 2 counter-clockwise
};

class IrregPocket : public PocketTest {
protected:
  IrregPocket() {
    for (int type : {8, 15, 16, 28}) RegisterEventFactory(type, nullptr);
  }
  struct Setup {
    double zRapid = 0, floor = -6, finishCut = 0.3;
    int passes = 1, tool = 2;
    int ramp = 2;
  };
  // The pocket starting at the first point, then its elements with absolute ends.
  static void Build(const Setup& s, double x0, double y0, const std::vector<Piece>& pieces) {
    Program().events.RemoveAll();
    EventPtr pocket = Make(8);
    auto& p = As<CIrregPocketEvent>(pocket);
    Enter(p.XBEG, x0);
    Enter(p.YBEG, y0);
    Enter(p.ZRAPID, s.zRapid);
    Enter(p.ZEND, s.floor);
    EnterInt(p.PASSES, s.passes);
    Enter(p.FINCUT, s.finishCut);
    EnterInt(p.RAMPTYPE, s.ramp);
    EnterCutting(p, s.tool);
    Add(*pocket);
    double at[2] = {x0, y0};
    for (const Piece& piece : pieces) {
      if (piece.arc) {
        EventPtr arc = Make(16);
        auto& a = As<COvuArcEvent>(arc);
        Enter(a.BEGIN.X, at[0]);
        Enter(a.BEGIN.Y, at[1]);
        Enter(a.END.X, piece.x);
        Enter(a.END.Y, piece.y);
        Enter(a.CENTER.X, piece.cx);
        Enter(a.CENTER.Y, piece.cy);
        EnterInt(a.ARCDIR, piece.arcDir);
        Add(*arc);
      } else {
        EventPtr line = Make(15);
        auto& l = As<COvuMillEvent>(line);
        Enter(l.START.X, at[0]);
        Enter(l.START.Y, at[1]);
        Enter(l.END.X, piece.x);
        Enter(l.END.Y, piece.y);
        Add(*line);
      }
      at[0] = piece.x;
      at[1] = piece.y;
    }
  }
  static CIrregPocketEvent& Pocket() {
    Program().events.SeekTo(0);
    return *Program().events.Current<CIrregPocketEvent>();
  }

  // The contour as a closed polygon (arcs sampled finely) for inside tests and distances.
  static std::vector<std::array<double, 2>> Polygon(double x0, double y0, const std::vector<Piece>& pieces) {
    std::vector<std::array<double, 2>> points;
    double at[2] = {x0, y0};
    for (const Piece& piece : pieces) {
      if (!piece.arc) {
        points.push_back({at[0], at[1]});
      } else {
        Move m;
        m.g = piece.arcDir == 1 ? 2 : 3;
        m.from[0] = at[0], m.from[1] = at[1];
        m.to[0] = piece.x, m.to[1] = piece.y;
        m.centre[0] = piece.cx, m.centre[1] = piece.cy;
        const auto samples = m.Samples(720);
        for (std::size_t k = 0; k + 1 < samples.size(); ++k) points.push_back({samples[k][0], samples[k][1]});
      }
      at[0] = piece.x;
      at[1] = piece.y;
    }
    return points;
  }
  static bool Inside(const std::vector<std::array<double, 2>>& poly, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const auto& a = poly[i];
      const auto& b = poly[j];
      if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
    }
    return in;
  }
  static double DistanceToEdges(const std::vector<std::array<double, 2>>& poly, double x, double y) {
    double best = 1e300;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const double ax = poly[j][0], ay = poly[j][1], bx = poly[i][0], by = poly[i][1];
      const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
    }
    return best;
  }
};

TEST_F(IrregPocket, CutsStayInsideTheWallByTheToolRadiusAndClearTheFloor) {
  struct Case {
    const char* name;
    double x0, y0;
    std::vector<Piece> contour;
    double toolDiameter;
  };
  const Case cases[] = {
      {"counterclockwise rectangle", 0, 0, {{60, 0}, {60, 40}, {0, 40}, {0, 0}}, 10},
      {"clockwise rectangle", 0, 0, {{0, 40}, {60, 40}, {60, 0}, {0, 0}}, 10},
      {"concave L", 0, 0, {{60, 0}, {60, 20}, {25, 20}, {25, 50}, {0, 50}, {0, 0}}, 6},
      {"U open upwards", 0, 0, {{60, 0}, {60, 50}, {40, 50}, {40, 20}, {20, 20}, {20, 50}, {0, 50}, {0, 0}}, 6},
      {"slanted quadrilateral", 5, 0, {{55, 8}, {48, 45}, {0, 30}, {5, 0}}, 8},
      {"slot with round ends", 20, 0,
       {{60, 0}, {60, 30, true, 60, 15, 2}, {20, 30}, {20, 0, true, 20, 15, 2}}, 6},
      {"rectangle with a clockwise bite", 0, 0,
       {{50, 0}, {50, 40}, {35, 40}, {15, 40, true, 25, 40, 1}, {0, 40}, {0, 0}}, 4},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    Setup setup;
    setup.finishCut = 0.3;
    Build(setup, c.x0, c.y0, c.contour);
    const std::string gcode = WriteProgram();
    const std::vector<Move> moves = ReadMoves(gcode);
    EXPECT_TRUE(messages.empty()) << c.name << ": message " << (messages.empty() ? 0 : messages[0].id);
    ASSERT_FALSE(moves.empty()) << c.name;
    const auto poly = Polygon(c.x0, c.y0, c.contour);
    const double r = c.toolDiameter / 2;
    // Every cut at the floor keeps the tool inside the wall: its centre at least r from it.
    double worst = -1e9;
    Move worstMove;
    int cuts = 0;
    for (const Move& m : moves) {
      if (!m.Cuts() || std::fabs(m.to[2] - setup.floor) > 1e-6 || std::fabs(m.from[2] - setup.floor) > 1e-6) continue;
      ++cuts;
      for (const auto& p : m.Samples()) {
        const bool in = Inside(poly, p[0], p[1]);
        const double excess = in ? r - DistanceToEdges(poly, p[0], p[1]) : r + DistanceToEdges(poly, p[0], p[1]);
        if (excess > worst) worstMove = m;
        worst = std::max(worst, excess);
      }
    }
    EXPECT_GT(cuts, 4) << c.name;
    EXPECT_LT(worst, 1e-3) << c.name << ": the tool cut the wall by " << worst << " on the move G" << worstMove.g
                           << " from " << worstMove.from[0] << ", " << worstMove.from[1] << " to " << worstMove.to[0]
                           << ", " << worstMove.to[1];
    // The floor inside the wall, less the tool's reach, is cut everywhere.
    const auto cutsAtFloor = CutPointsAt(moves, setup.floor);
    double lowX = 1e9, lowY = 1e9, highX = -1e9, highY = -1e9;
    for (const auto& p : poly) {
      lowX = std::min(lowX, p[0]), highX = std::max(highX, p[0]);
      lowY = std::min(lowY, p[1]), highY = std::max(highY, p[1]);
    }
    const auto reachable = [&](double x, double y) { return Inside(poly, x, y) && DistanceToEdges(poly, x, y) > r + 0.05; };
    EXPECT_EQ(UncutPoints(cutsAtFloor, r, lowX, lowY, highX, highY, reachable, 1.0), 0) << c.name;
    // No rapid slants into the material: rapids below the top run only straight down.
    for (const Move& m : moves)
      if (m.g == 0 && m.to[2] < setup.zRapid - 1e-6) {
        EXPECT_TRUE(std::fabs(m.to[0] - m.from[0]) < 1e-6 && std::fabs(m.to[1] - m.from[1]) < 1e-6) << c.name;
      }
  }
}

TEST_F(IrregPocket, RefusesWithTheMessageAndWritesNothing) {
  struct Case {
    const char* name;
    double finishCut, toolDiameter;
    std::vector<Piece> contour;
    int message;
  };
  const std::vector<Piece> square = {{40, 0}, {40, 40}, {0, 40}, {0, 0}};
  const Case cases[] = {
      {"allowance above the tool radius", 6, 10, square, 9043},
      {"no tool", 0, 0, square, 9044},
      {"open contour", 0.3, 10, {{40, 0}, {40, 40}, {0, 40}, {0, 0.0127}}, 9132},
      {"tool too big for the contour", 0.3, 10, {{6, 0}, {6, 6}, {0, 6}, {0, 0}}, 9040},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, c.toolDiameter, 1);
    Setup setup;
    setup.finishCut = c.finishCut;
    Build(setup, 0, 0, c.contour);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(MessageIds(), std::vector<int>{c.message}) << c.name;
    EXPECT_EQ(gcode.find("G1 "), std::string::npos) << c.name << "\n" << gcode;
  }
  // The same pocket with an allowance of the tool radius is accepted.
  messages.clear();
  SetTool(2, 10, 1);
  Setup setup;
  setup.finishCut = 5;
  Build(setup, 0, 0, square);
  WriteProgram();
  EXPECT_TRUE(messages.empty());
}

// A ramp needs a leg as long as the tool radius along its cut: where the cut is shorter the tool
// plunges, the operator is warned with 9130, and the pocket is still cut.
TEST_F(IrregPocket, ARampWithoutRoomPlungesAndWarns) {
  struct Case {
    const char* name;
    double width;  // the cuts are the width less the tool and its allowance on both sides
    std::vector<int> messages;
  } cases[] = {
      {"room for the ramp", 20, {}},
      {"cuts shorter than the tool radius", 9, {9130}},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetTool(2, 6, 1);
    Setup setup;
    setup.ramp = 1;
    Build(setup, 0, 0, {{c.width, 0}, {c.width, 40}, {0, 40}, {0, 0}});
    const std::string gcode = WriteProgram();
    EXPECT_EQ(MessageIds(), c.messages) << c.name;
    if (!c.messages.empty()) {
      EXPECT_EQ(messages[0].number, 1) << c.name;
      EXPECT_EQ(messages[0].kind, 0) << c.name << ": a warning";
    }
    const std::vector<Move> moves = ReadMoves(gcode);
    const auto cuts = CutPointsAt(moves, setup.floor);
    EXPECT_FALSE(cuts.empty()) << c.name << ": the pocket is cut";
    // The first way down into the material: slanting along the cut, or straight down.
    const Move* down = nullptr;
    for (const Move& m : moves)
      if (m.Cuts() && m.to[2] < m.from[2] - 1e-6 && m.from[2] <= setup.zRapid + 1e-6) {
        down = &m;
        break;
      }
    ASSERT_NE(down, nullptr) << c.name;
    const bool straight = std::hypot(down->to[0] - down->from[0], down->to[1] - down->from[1]) < 1e-6;
    EXPECT_EQ(straight, !c.messages.empty()) << c.name;
  }
}

TEST_F(IrregPocket, DepthPassesFloorPassAndFinishLap) {
  SetTool(2, 6, 1);
  const std::vector<Piece> square = {{40, 0}, {40, 30}, {0, 30}, {0, 0}};
  struct Case {
    const char* name;
    double finishCut, floorFinish;
    std::vector<double> depths;
  } cases[] = {
      {"three passes", 0.3, 0, {-2, -6, -10}},
      {"floor finish", 0.3, 1, {-1.6667, -5.3333, -9, -10}},
      {"no finish cut", 0, 0, {-2, -6, -10}},
  };
  for (const Case& c : cases) {
    Setup setup;
    setup.zRapid = 2;
    setup.floor = -10;
    setup.passes = 3;
    setup.finishCut = c.finishCut;
    Build(setup, 0, 0, square);
    if (c.floorFinish > 0) {
      Program().events.SeekTo(0);
      CIrregPocketEvent& pocket = *Program().events.Current<CIrregPocketEvent>();
      EditFieldList list;
      pocket.GetEditFields(list);
      pocket.FINCUT.SetSecondTextId(0);
      ASSERT_TRUE(pocket.OnFieldEdited(list)) << "the help question switches the floor finish on";
      Enter(pocket.ZFINCUT, c.floorFinish);
    }
    const std::string gcode = WriteProgram();
    const std::vector<Move> moves = ReadMoves(gcode);
    std::vector<double> depths;
    for (const Move& m : moves)
      if (m.Cuts() && std::fabs(m.from[2] - m.to[2]) < 1e-9 && m.to[2] < 0 &&
          (depths.empty() || std::fabs(depths.back() - m.to[2]) > 1e-3))
        depths.push_back(m.to[2]);
    ASSERT_EQ(depths.size(), c.depths.size()) << c.name << "\n" << gcode;
    for (std::size_t k = 0; k < depths.size(); ++k) EXPECT_NEAR(depths[k], c.depths[k], 1e-3) << c.name;
    EXPECT_EQ(Count(gcode, "S1500") > 0, c.finishCut > 0 || c.floorFinish > 0) << c.name << ": FINRPM";
  }
}

TEST_F(IrregPocket, APartlySpecifiedContourIsCompletedAndCut) {
  SetTool(2, 6, 1);
  Setup setup;
  // A rectangle 50 x 30: the second line is given only by its length and angle, the third only by
  // its end's Y, and the closing line only by the start.
  Build(setup, 0, 0, {{50, 0}, {0, 0}, {0, 30}, {0, 0}});
  EventList& events = Program().events;
  events.SeekTo(2);
  auto* second = events.Current<COvuMillEvent>();
  second->END.X.SetState(CEventField::eEmpty);
  second->END.Y.SetState(CEventField::eEmpty);
  for (CEventField* f : {static_cast<CEventField*>(&second->START.X), static_cast<CEventField*>(&second->START.Y)})
    f->SetState(CEventField::eEmpty);
  Enter(second->LENGTH, 30);
  Enter(second->LINE_ANGLE, 90);
  events.SeekTo(3);
  auto* third = events.Current<COvuMillEvent>();
  third->END.X.SetState(CEventField::eEmpty);
  for (CEventField* f : {static_cast<CEventField*>(&third->START.X), static_cast<CEventField*>(&third->START.Y)})
    f->SetState(CEventField::eEmpty);
  events.SeekTo(4);
  auto* closing = events.Current<COvuMillEvent>();
  for (CEventField* f : {static_cast<CEventField*>(&closing->START.X), static_cast<CEventField*>(&closing->START.Y)})
    f->SetState(CEventField::eEmpty);
  events.SeekTo(1);
  for (CEventField* f : {static_cast<CEventField*>(&events.Current<COvuMillEvent>()->START.X),
                         static_cast<CEventField*>(&events.Current<COvuMillEvent>()->START.Y)})
    f->SetState(CEventField::eEmpty);
  SolveOvuChain(events, 0, 4, false);
  events.SeekTo(2);
  EXPECT_NEAR(events.Current<COvuMillEvent>()->END.X.GetValueInUse(), 50, 1e-6);
  EXPECT_NEAR(events.Current<COvuMillEvent>()->END.Y.GetValueInUse(), 30, 1e-6);
  EXPECT_TRUE(events.Current<COvuMillEvent>()->IsSolved());
  const std::vector<Move> moves = ReadMoves(WriteProgram());
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? 0 : messages[0].id);
  double highX = -1e9, highY = -1e9;
  for (const Move& m : moves)
    if (m.Cuts()) highX = std::max(highX, m.to[0]), highY = std::max(highY, m.to[1]);
  EXPECT_NEAR(highX, 47, 1e-3) << "the wall at X 50 less the tool radius";
  EXPECT_NEAR(highY, 27, 1e-3);
}

TEST_F(IrregPocket, ContourFactsDirectionAndBlockLine) {
  struct Case {
    const char* name;
    std::vector<Piece> contour;
    const char* tc;
  } cases[] = {
      {"clockwise", {{0, 30}, {40, 30}, {40, 0}, {0, 0}}, " G140 TC1 "},
      {"counterclockwise", {{40, 0}, {40, 30}, {0, 30}, {0, 0}}, " G140 TC2 "},
  };
  for (const Case& c : cases) {
    Setup setup;
    Build(setup, 0, 0, c.contour);
    const std::string block = BlockLine(Pocket(), CProgramStream::eMillBlocks);
    EXPECT_NE(block.find(c.tc), std::string::npos) << c.name << "\n" << block;
    EXPECT_EQ(Count(block, " G201 "), 4) << c.name << ": the elements follow their start\n" << block;
  }
  // The group ends at the first event that is no contour element; an empty group keeps the extents.
  Setup setup;
  Build(setup, 0, 0, {});
  EventPtr other = Make(4);
  Add(*other);
  CModalState modal;
  Pocket().SetEventNumber(1);
  Pocket().ComputeStates(modal);
  ContourFacts facts;
  ASSERT_TRUE(Pocket().GetContourFacts(modal, facts, Program().events));
  EXPECT_EQ(facts.lastIndex, 0);
  EXPECT_DOUBLE_EQ(facts.minX, 10000000.0);
  EXPECT_DOUBLE_EQ(facts.maxX, -10000000.0);
  for (const auto& [gap, open] : {std::pair{0.0126, false}, std::pair{0.0127, true}}) {
    Build(setup, 0, 0, {{40, 0}, {40, 30}, {0, 30}, {0, gap}});
    Pocket().SetEventNumber(1);
    ASSERT_TRUE(Pocket().GetContourFacts(modal, facts, Program().events));
    EXPECT_EQ(facts.open, open) << gap;
    EXPECT_EQ(facts.lastIndex, 4);
  }
}

TEST_F(IrregPocket, RecordFloorFinishAndEditLists) {
  EventPtr event = Make(8);
  auto& pocket = As<CIrregPocketEvent>(event);
  Enter(pocket.XBEG, 5);
  Enter(pocket.FINCUT, 0.5);
  const std::string plain = FieldLines(Record(pocket));
  EXPECT_EQ(plain.find("ZFINCUT"), std::string::npos);
  EXPECT_EQ(plain.find("XBEG\t\t5.000000A\nYBEG\t\t"), 0u) << plain;
  EventPtr floor = Load(8, plain + "ZFINCUT\t0.8\n");
  auto& loaded = As<CIrregPocketEvent>(floor);
  EXPECT_TRUE(loaded.HasFloorFinish());
  EXPECT_EQ(loaded.FINCUT.GetSecondTextId(), -6);
  EXPECT_NE(FieldLines(Record(loaded)).find("ZFINCUT\t0.800000\n"), std::string::npos);
  EventPtr without = Load(8, plain);
  EXPECT_FALSE(As<CIrregPocketEvent>(without).HasFloorFinish());
  EXPECT_EQ(As<CIrregPocketEvent>(without).FINCUT.GetSecondTextId(), -5);

  // FINCUT 0 hides the finish feed and speed; entering 0.5 again brings them back.
  UseSpindleOutput(true);
  EditFieldList list;
  pocket.GetEditFields(list);
  pocket.OnFieldEdited(list);
  Enter(pocket.FINCUT, 0);
  ASSERT_TRUE(pocket.OnFieldEdited(list));
  const auto has = [&](CEventField* f) { return std::find(list.fields, list.fields + list.Count(), f) != list.fields + list.Count(); };
  EXPECT_FALSE(has(&pocket.FINFEEDRATE));
  EXPECT_FALSE(has(&pocket.FINRPM));
  Enter(pocket.FINCUT, 0.5);
  ASSERT_TRUE(pocket.OnFieldEdited(list));
  EXPECT_TRUE(has(&pocket.FINFEEDRATE));

  UseMachineMode(2);
  EventPtr twoAxis = Make(8);
  auto& b = As<CIrregPocketEventB>(twoAxis);
  b.FINCUT.SetSecondTextId(0);
  EditFieldList bList;
  b.GetEditFields(bList);
  EXPECT_FALSE(b.OnFieldEdited(bList) && b.HasFloorFinish()) << "no floor finish where Z moves by hand";
  EXPECT_EQ(std::find(bList.fields, bList.fields + bList.Count(), &b.ZRAPID), bList.fields + bList.Count());
}

TEST_F(IrregPocket, TwoAxisPocketChecksZAndStartPassesAreHonoured) {
  SetTool(2, 6, 1);
  const std::vector<Piece> square = {{40, 0}, {40, 30}, {0, 30}, {0, 0}};
  UseMachineMode(2);
  Setup setup;
  Build(setup, 0, 0, square);
  std::string gcode = WriteProgram();
  EXPECT_EQ(gcode.substr(gcode.size() - 14), "M00 (CHECK Z)\n");
  TrialRun(true);
  gcode = WriteProgram();
  EXPECT_EQ(gcode.find("M00 (CHECK Z)"), std::string::npos);
  TrialRun(false);

  UseMachineMode(1);
  setup.zRapid = 0;
  setup.floor = -10;
  setup.passes = 5;
  Build(setup, 0, 0, square);
  Pocket().SetFirstPass(3);
  const std::vector<Move> moves = ReadMoves(WriteProgram());
  double highestCut = -1e9;
  for (const Move& m : moves)
    if (m.Cuts()) highestCut = std::max(highestCut, m.from[2]);
  EXPECT_NEAR(highestCut, -6 + 2 + 0.508, 1e-6) << "pass 3 comes down from one step and 0.508 above it";
  EXPECT_EQ(Pocket().GetFirstPass(), 1) << "the choice holds for one generation";
}

}  // namespace
