// Conversational programs as an operator meets them: a program file on the disk, opened through
// Program I/O, looked at in the part view and run from the run screen on the built-in board to its end.
// What the board did is read from its log of finished commands, event by event.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "events/EventFactory.h"
#include "events/basic/ArcEvent.h"
#include "events/basic/DrillEvent.h"
#include "events/basic/EngraveEvent.h"
#include "events/basic/HelixEvent.h"
#include "events/basic/MillEvent.h"
#include "events/basic/PauseEvent.h"
#include "events/basic/PosnEvent.h"
#include "events/basic/TapEvent.h"
#include "events/copy/CopyEvents.h"
#include "events/basic/OvuMillEvent.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/LatheCycleEvent.h"
#include "events/lathe/LatheTurnEvent.h"
#include "events/lathe/ThreadEvents.h"
#include "events/pockets/BoltHoleEvent.h"
#include "events/pockets/BoreEvent.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/IslandEvents.h"
#include "events/pockets/RectEvents.h"
#include "events/subprogram/SubprogramEvents.h"
#include "tests/events/gui/TypingPanel.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/shell/gui/ProgramEvents.h"
#include "screens/editor/ProgramEditorCore.h"
#include "screens/setup/DrawPart.h"
#include "tests/support/BoxReader.h"
#include "tests/support/SoftkeyLabels.h"
#include "tests/support/ControlKeys.h"

namespace {

using qen::test::control::Mill;
using qen::test::control::Lathe;

using qen::test::BoardPoint;
using qen::test::BoxWatcher;
using qen::test::RunRecord;


using qen::test::Append;
using qen::test::New;
using qen::test::NewMillLine;
using qen::test::NewMillPosition;
using qen::test::Put;

void SetTool(int n, double diameter, int kind) {
  CToolRecord& tool = GetSysStat().GetToolTable().GetTool(n);
  tool.SetNumber(n);
  tool.SetDiameter(diameter);
  tool.SetType(kind);
}

class ProgramsEndToEnd : public qen::test::ControlSessionTest {
 protected:
  // The program made so far saved as the file, then opened, drawn and run as the operator does; the
  // tools the operator has set up are in the table.
  // The events that make no move of their own (a pause that only stops) are named in standing.
  void OpenDrawAndRun(const std::string& fileName, RunRecord& record, const std::string& standing = "") {
    const int events = CurrentProgramDoc().events.Count();
    SaveProgramFile(fileName);
    BoxWatcher boxes;
    ASSERT_TRUE(OpenThroughProgramIo(fileName));
    // A program opened anew has no tool table of its own: the operator's stands (the setup screens'
    // business), and is taken as loaded.
    GetSysStat().SetToolTableLoaded(true);
    ASSERT_EQ(CurrentProgramDoc().events.Count(), events) << "every event of the file was read";
    EXPECT_EQ(EventsNotOk(), "") << "the loader takes every event as complete";
    ASSERT_TRUE(DrawInPartView(fileName + "-part-view.png"));
    ASSERT_TRUE(RunToEnd(record));
    EXPECT_EQ(boxes.Shown(), 0) << "no message box on the way: " << State();
    EXPECT_EQ(record.EventsWithoutMoves(1, events), standing) << "events without a move of their own:" << record.Summary();
  }
};

// ---- Positions, lines, arcs, a helix and a pause.

TEST_F(ProgramsEndToEnd, MillPositionsLinesArcHelixAndPauseRunToTheLastPoint) {
  StartControl(Mill);
  SetTool(1, 6.0, 1);
  SetTool(2, 4.0, 1);
  auto* posn = NewMillPosition(10, 10, 5, 1);
  ASSERT_NE(posn, nullptr);
  Put(posn->RPM, 1000);
  Append(posn);
  Append(NewMillLine(10, 10, 40, 10, -1, 1));
  auto* pause = New<CPauseEvent>(23);
  ASSERT_NE(pause, nullptr);
  Append(pause);
  auto* arc = New<CArcEvent>(5);
  ASSERT_NE(arc, nullptr);
  Put(arc->BEGIN.X, 40);
  Put(arc->BEGIN.Y, 10);
  Put(arc->BEGIN.Z, -1);
  Put(arc->END.X, 40);
  Put(arc->END.Y, 30);
  Put(arc->END.Z, -1);
  Put(arc->CENTER.X, 40);
  Put(arc->CENTER.Y, 20);
  Put(arc->CENTER.Z, -1);
  Put(arc->ZRAPID, 5);
  Put(arc->ARCDIR, 1);
  Put(arc->FEEDRATE, 600);
  Put(arc->ZFEEDRATE, 200);
  Put(arc->TOOL, 1);
  Append(arc);
  auto* helix = New<CHelixEvent>(25);
  ASSERT_NE(helix, nullptr);
  Put(helix->CENTER.X, 70);
  Put(helix->CENTER.Y, 20);
  Put(helix->CENTER.Z, 0);
  Put(helix->ZEND, -2);
  Put(helix->ZRAPID, 5);
  Put(helix->RADIUS, 5);
  Put(helix->ANGLE, 0);
  Put(helix->NUMREV, 2);
  Put(helix->ARCDIR, 1);
  Put(helix->FEEDRATE, 600);
  Put(helix->ZFEEDRATE, 200);
  Put(helix->TOOL, 2);
  Append(helix);
  Append(NewMillPosition(0, 40, 10, 2));

  RunRecord record;
  OpenDrawAndRun("BASIC.QEN", record);
  EXPECT_EQ(record.programStops, 1) << "the pause held the run once";
  EXPECT_EQ(record.toolChanges.back(), 2) << "the helix brought in its tool";
  EXPECT_TRUE(record.Reached(2, {40, 10, -1})) << "the line reached its end at depth" << ": " << record.Ends(2);
  EXPECT_GE(record.ArcsOf(4), 1);
  EXPECT_TRUE(record.Reached(4, {40, 30, -1})) << "the arc reached its end" << ": " << record.Ends(4);
  // The board cuts the helix in short straight steps round its circle, down to its end depth.
  int onCircle = 0;
  double lowest = 0;
  for (const EmulatedMove& m : record.MovesOf(5)) {
    if (m.number != 1 || m.z > -0.001) continue;
    lowest = std::min(lowest, m.z);
    ++onCircle;
    EXPECT_NEAR(std::hypot(m.x - 70, m.y - 20), 5, 0.05) << "a helix step off its circle at z " << m.z;
  }
  EXPECT_GT(onCircle, 20) << record.Summary();
  EXPECT_NEAR(lowest, -2, 0.001);
  EXPECT_TRUE(record.Reached(5, {75, 20, -2}, 0.05)) << "two whole turns end where the helix began" << ": " << record.Ends(5);
  EXPECT_TRUE(record.Reached(6, {0, 40, 10})) << "the last position" << ": " << record.Ends(6);
  SaveScreen("basic-run-over.png");
}

TEST_F(ProgramsEndToEnd, LathePositionsArcAndPauseRunToTheLastPoint) {
  StartControl(Lathe);
  SetTool(1, 0.8, 1);
  auto* posn = New<CLathePosnEvent>(1);
  ASSERT_NE(posn, nullptr);
  Put(posn->END.X, 40);
  Put(posn->END.Y, 2);
  Put(posn->CONTINUE, 2);
  Put(posn->TOOL, 1);
  Append(posn);
  auto* pause = New<CLathePauseEvent>(23);
  ASSERT_NE(pause, nullptr);
  Append(pause);
  auto* arc = New<CLatheArcEvent>(5);
  ASSERT_NE(arc, nullptr);
  Put(arc->BEGIN.X, 40);
  Put(arc->BEGIN.Y, 0);
  Put(arc->END.X, 40);
  Put(arc->END.Y, -20);
  Put(arc->RADIUS, 10);
  Put(arc->ARCDIR, 1);
  // A lathe's feed a revolution: the board holds less than 16 mm of it.
  Put(arc->FEEDRATE, 0.2);
  Put(arc->TOOL, 1);
  ASSERT_TRUE(arc->ComputeCenterFromRadius(40, 0));
  Append(arc);
  auto* away = New<CLathePosnEvent>(1);
  ASSERT_NE(away, nullptr);
  Put(away->END.X, 60);
  Put(away->END.Y, 5);
  Put(away->CONTINUE, 1);
  Put(away->TOOL, 1);
  Append(away);

  RunRecord record;
  // The lathe's pause event writes nothing: its stop is the one the first position asks for.
  OpenDrawAndRun("LATHE.QEN", record, " 2");
  EXPECT_EQ(record.programStops, 1) << "the first position held the run once";
  EXPECT_GE(record.ArcsOf(3), 1);
  // The board's X is the radius; the lathe's Z runs on the board's second axis.
  EXPECT_TRUE(record.Reached(3, {20, -20, 0}, 0.05)) << record.Ends(3);
  // A rapid to a position takes the tool nose's radius (0.4) on both axes.
  EXPECT_TRUE(record.Reached(4, {30.4, 5.4, 0}, 0.05)) << record.Ends(4);
}

// ---- Drilling, tapping, bolt holes with each peck type, engraving; the lathe's drill and bore.

TEST_F(ProgramsEndToEnd, MillHolesAndEngravingRunEveryHole) {
  StartControl(Mill);
  SetTool(1, 6.0, 5);
  SetTool(2, 8.0, 12);
  SetTool(3, 1.0, 1);
  auto* drill = New<CDrillEvent>(2);
  ASSERT_NE(drill, nullptr);
  Put(drill->XEND, 10);
  Put(drill->YEND, 10);
  Put(drill->ZEND, -6);
  Put(drill->ZRAPID, 2);
  Put(drill->PECKS, 3);
  Put(drill->PECKTYPE, 1);
  Put(drill->ZFEEDRATE, 300);
  Put(drill->TOOL, 1);
  Append(drill);
  auto* tap = New<CTapEvent>(24);
  ASSERT_NE(tap, nullptr);
  Put(tap->XEND, 30);
  Put(tap->YEND, 10);
  Put(tap->ZEND, -8);
  Put(tap->ZRAPID, 2);
  Put(tap->PITCH, 1.25);
  Put(tap->RPM, 400);
  Put(tap->TOOL, 2);
  Append(tap);
  for (int type = 1; type <= 3; ++type) {
    auto* bolt = New<CBoltHoleEvent>(3);
    ASSERT_NE(bolt, nullptr);
    Put(bolt->NUMHOLES, 4);
    Put(bolt->XCENT, 60);
    Put(bolt->YCENT, 20 * type);
    Put(bolt->RADIUS, 8);
    Put(bolt->ANGLE, 45);
    Put(bolt->ZEND, -5);
    Put(bolt->ZRAPID, 2);
    Put(bolt->PECKS, 2);
    Put(bolt->PECKTYPE, type);
    Put(bolt->ZFEEDRATE, 300);
    Put(bolt->TOOL, 1);
    Append(bolt);
  }
  auto* engrave = New<CEngraveEvent>(35);
  ASSERT_NE(engrave, nullptr);
  Put(engrave->START.X, 0);
  Put(engrave->START.Y, 80);
  Put(engrave->START.Z, -0.3);
  Put(engrave->ZRAPID, 2);
  Put(engrave->HEIGHT, 10);
  ASSERT_TRUE(engrave->TEXT.SetText("QEN 26"));
  Put(engrave->FEEDRATE, 600);
  Put(engrave->ZFEEDRATE, 300);
  Put(engrave->TOOL, 3);
  Append(engrave);

  RunRecord record;
  OpenDrawAndRun("HOLES.QEN", record);
  EXPECT_EQ(record.toolChanges, (std::vector<int>{1, 2, 1, 3})) << "the drill, the tap, the drill again, the engraver";
  EXPECT_TRUE(record.Reached(1, {10, 10, -6})) << "the drill reached its bottom" << ": " << record.Ends(1);
  EXPECT_TRUE(record.Reached(2, {30, 10, -8})) << "the tap reached its bottom" << ": " << record.Ends(2);
  for (int event = 3; event <= 5; ++event) {
    const double y = 20.0 * (event - 2);
    for (int hole = 0; hole < 4; ++hole) {
      const double angle = (45.0 + 90.0 * hole) * M_PI / 180.0;
      EXPECT_TRUE(record.Reached(event, {60 + 8 * std::cos(angle), y + 8 * std::sin(angle), -5}))
          << "bolt circle " << event - 2 << ", hole " << hole + 1 << " drilled to its bottom";
    }
  }
  const std::vector<EmulatedMove> strokes = record.MovesOf(6);
  EXPECT_GT(std::count_if(strokes.begin(), strokes.end(), [](const EmulatedMove& m) { return std::fabs(m.z + 0.3) < 0.01; }),
            20)
      << "the letters were cut at their depth";
}

TEST_F(ProgramsEndToEnd, LatheDrillAndBoreRunToTheirBottoms) {
  StartControl(Lathe);
  SetTool(2, 8.0, 5);
  SetTool(3, 0.8, 3);
  auto* drill = New<CLatheDrillEvent>(2);
  ASSERT_NE(drill, nullptr);
  Put(drill->ZRAPID, 2);
  Put(drill->LATHE_ZEND, -20);
  Put(drill->PECKS, 3);
  Put(drill->PECKTYPE, 2);
  Put(drill->ZFEEDRATE, 0.2);
  Put(drill->TOOL, 2);
  Append(drill);
  auto* bore = New<CBoreEvent>(27);
  ASSERT_NE(bore, nullptr);
  Put(bore->END.X, 20);
  Put(bore->ZRAPID, 2);
  Put(bore->END.Y, -15);
  Put(bore->FEED, 0.15);
  Put(bore->TOOL, 3);
  Append(bore);

  RunRecord record;
  OpenDrawAndRun("BORE.QEN", record);
  EXPECT_EQ(record.toolChanges.back(), 3) << "the boring bar came in for the bore";
  EXPECT_TRUE(record.Reached(1, {0, -20, 0})) << "the drill reached its bottom" << ": " << record.Ends(1);
  EXPECT_TRUE(record.Reached(2, {9.346, 2, 0})) << "the bore ends stepped off its wall" << ": " << record.Ends(2);
}

// ---- The lathe's turning with the tool nose on the part's outside, a roughing cycle, a thread and a groove.

TEST_F(ProgramsEndToEnd, LatheTurningRoughingCycleThreadAndGrooveRunToTheEnd) {
  StartControl(Lathe);
  SetTool(1, 0.8, 1);
  SetTool(7, 0.0, 7);
  SetTool(10, 0.4, 10);
  GetSysStat().GetToolTable().GetTool(10).SetWidth(3.0);
  // Face to diameter 20, turn to Z -40, shoulder up to diameter 36; the nose on the left (G41).
  const double points[4][2] = {{0, 0}, {20, 0}, {20, -40}, {36, -40}};
  for (int i = 0; i < 3; ++i) {
    auto* turn = New<CLatheTurnEvent>(4);
    ASSERT_NE(turn, nullptr);
    Put(turn->START.X, points[i][0]);
    Put(turn->START.Y, points[i][1]);
    Put(turn->END.X, points[i + 1][0]);
    Put(turn->END.Y, points[i + 1][1]);
    Put(turn->TOOL_OFFSET, 2);
    Put(turn->TOOL, 1);
    // Feeds a revolution, below the 16 mm the board holds.
    Put(turn->FEEDRATE, 0.15);
    Append(turn);
  }
  // A roughing cycle takes the stock beside the shoulder from diameter 36 down to 30 between Z -45
  // and -60, in two passes along Z, one pass along the profile and the finish pass.
  auto* cycle = New<CLatheCycleEvent>(28);
  ASSERT_NE(cycle, nullptr);
  Put(cycle->XBEG, 30);
  Put(cycle->ZBEG(), -45);
  Put(cycle->PASSES, 2);
  cycle->APPROACH.SetText("Z");
  Put(cycle->FINCUT, 0.2);
  Put(cycle->FEEDRATE, 0.15);
  Put(cycle->FINFEEDRATE, 0.1);
  Put(cycle->TOOL, 1);
  Put(cycle->FINTOOL, 1);
  Append(cycle);
  for (const auto& [x, z] : {std::pair{30.0, -60.0}, std::pair{36.0, -60.0}}) {
    auto* turn = New<CLatheG201Event>(31);
    ASSERT_NE(turn, nullptr);
    Put(turn->END.X, x);
    Put(turn->END.Y, z);
    Append(turn);
  }
  for (const auto& [x, z] : {std::pair{36.0, -45.0}, std::pair{30.0, -45.0}}) {
    auto* position = New<CLathePosnEvent>(29);
    ASSERT_NE(position, nullptr);
    Put(position->END.X, x);
    Put(position->END.Y, z);
    Append(position);
  }
  auto* thread = New<CLatheThreadEvent>(30);
  ASSERT_NE(thread, nullptr);
  Put(thread->BeginX(), 20);
  Put(thread->BeginZ(), 2);
  Put(thread->XEND, 20);
  Put(thread->END_Z, -20);
  Put(thread->PITCH, 1.5);
  Put(thread->SIDE, 2);
  Put(thread->PASSES, 4);
  Put(thread->TOOL, 7);
  // The built-in board cuts a thread at the pitch per spindle turn: a spindle left at its lowest speed
  // would hold the run for minutes.
  Put(thread->RPM, 400);
  Append(thread);
  auto* groove = New<CGrooveEvent>(33);
  ASSERT_NE(groove, nullptr);
  Put(groove->XBEG, 20);
  Put(groove->XEND, 16);
  Put(groove->Z1, -30);
  Put(groove->Z2, -30);
  Put(groove->Z3, -25);
  Put(groove->Z4, -25);
  Put(groove->FINCUT, 0.2);
  Put(groove->FEED, 0.1);
  Put(groove->FINFEED, 0.05);
  Put(groove->TOOL, 10);
  Append(groove);

  RunRecord record;
  // The run strip's EVENT box names the cycle (event 4) while it cuts, not the turns of its profile.
  // PASS counts a repeat's passes (the README says so): none here.
  std::set<std::string> shownEvents, shownPasses;
  watch = [&] {
    shownEvents.insert(GetRunStripText(RunStripEventNumber));
    if (MainScreenTable.GetCurrent() == qen::test::controlrows::RunStart)
      shownPasses.insert(GetRunStripText(RunStripValue));
  };
  // The cycle's closing positions make no moves of their own; the passes along the profile are
  // numbered by the profile's turns.
  OpenDrawAndRun("SHAFT.QEN", record, " 7 8");
  watch = nullptr;
  for (const char* element : {"5", "6", "7", "8"}) EXPECT_EQ(shownEvents.count(element), 0u) << element;
  EXPECT_EQ(shownEvents.count("4"), 1u) << "the cycle was named while it ran";
  EXPECT_EQ(shownPasses, std::set<std::string>{"0"});
  EXPECT_EQ(record.toolChanges.back(), 10) << "the grooving tool came in last";
  // The board's X is the radius. The nose stays 0.4 off the diameter and meets the shoulder 0.4 off it.
  EXPECT_TRUE(record.Reached(2, {10.4, -39.6, 0})) << record.Ends(2);
  // The cycle roughs at radius 16.8 (halfway through the material down to 15.6), runs along the profile
  // 0.6 off it and finishes with the nose 0.4 off it; nothing of it goes inside the finished diameter.
  std::vector<EmulatedMove> cut;
  for (int event : {4, 5, 6}) {
    const std::vector<EmulatedMove> moves = record.MovesOf(event);
    cut.insert(cut.end(), moves.begin(), moves.end());
  }
  const auto reached = [&](double x, double z) {
    return std::any_of(cut.begin(), cut.end(),
                       [&](const EmulatedMove& m) { return std::fabs(m.x - x) < 0.01 && std::fabs(m.y - z) < 0.01; });
  };
  EXPECT_TRUE(reached(16.8, -59.4)) << record.Ends(4);
  EXPECT_TRUE(reached(15.6, -59.4)) << record.Ends(5);
  EXPECT_TRUE(reached(15.4, -59.6)) << record.Ends(5);
  for (const EmulatedMove& m : cut) {
    if (m.group == 'G' && m.y < -44.9) {
      EXPECT_GE(m.x, 15.4 - 0.001) << "inside the profile at Z " << m.y;
    }
  }
  // The groove's finish pass runs along its bottom 0.2 off diameter 16, from 0.2 off its wall at Z -30
  // over the bottom's 4.6 less the tool's 2.6 between its nose centres: the thread before it leaves
  // the axes exactly where its moves end.
  double lowest = 1e9, highest = -1e9;
  for (const EmulatedMove& m : record.MovesOf(10)) {
    if (std::fabs(m.x - 8.2) > 0.01) continue;
    lowest = std::min(lowest, m.y);
    highest = std::max(highest, m.y);
  }
  EXPECT_NEAR(lowest, -29.8, 0.01) << "the groove's bottom was finished: " << record.Ends(10);
  EXPECT_NEAR(highest, -27.8, 0.01) << "the groove's bottom was finished: " << record.Ends(10);
}

// ---- Pockets, profiles and islands, and a restart at an island that cuts its finish lap only.

class PocketProgram : public ProgramsEndToEnd {
 protected:
  static void Cutting(CPocketFamily& e, int tool) {
    Put(e.TOOL, tool);
    Put(e.FEEDRATE, 1500);
    Put(e.ZFEEDRATE, 600);
    Put(e.FINFEEDRATE, 1200);
    Put(e.RPM, 1000);
    Put(e.FINRPM, 1500);
    Put(e.ZRAPID, 2);
    Put(e.ZEND, -2);
    Put(e.PASSES, 1);
    Put(e.FINCUT, 0.2);
  }
  static void IslandPocket(CIslandFamily& e, double x1, double y1, double x2, double y2) {
    Put(e.XBEG_PCKT, x1);
    Put(e.YBEG_PCKT, y1);
    Put(e.XEND_PCKT, x2);
    Put(e.YEND_PCKT, y2);
    Put(e.CONRAD_PCKT, 5);
    Put(e.FINCUT_PCKT, 0.2);
  }
  static void AppendRectPocket(int tool, double x1, double y1, double x2, double y2, double corner) {
    auto* rectPocket = New<CRectPocketEvent>(7);
    ASSERT_NE(rectPocket, nullptr);
    Cutting(*rectPocket, tool);
    Put(rectPocket->XBEG, x1);
    Put(rectPocket->YBEG, y1);
    Put(rectPocket->XEND, x2);
    Put(rectPocket->YEND, y2);
    Put(rectPocket->CONRAD, corner);
    Append(rectPocket);
  }
  // A round island of the radius at (x, y) in the island event's own pocket from (x1, y1) to (x2, y2).
  static void AppendCircleIsland(int tool, double x1, double y1, double x2, double y2, double x, double y, double radius) {
    auto* circleIsland = New<CCircleIslandEvent>(9);
    ASSERT_NE(circleIsland, nullptr);
    Cutting(*circleIsland, tool);
    IslandPocket(*circleIsland, x1, y1, x2, y2);
    Put(circleIsland->XCENT, x);
    Put(circleIsland->YCENT, y);
    Put(circleIsland->RADIUS, radius);
    Append(circleIsland);
  }
  // A program of each pocket, profile and island type, side by side.
  static void MakeProgram() {
    SetTool(1, 6.0, 1);
    SetTool(2, 2.0, 1);
    auto* circlePocket = New<CCirclePocketEvent>(6);
    ASSERT_NE(circlePocket, nullptr);
    Cutting(*circlePocket, 1);
    Put(circlePocket->XCENT, 20);
    Put(circlePocket->YCENT, 20);
    Put(circlePocket->RADIUS, 15);
    Append(circlePocket);
    AppendRectPocket(1, 50, 5, 90, 35, 4);
    auto* circleProfile = New<CCircleProfileEvent>(12);
    ASSERT_NE(circleProfile, nullptr);
    Cutting(*circleProfile, 1);
    Put(circleProfile->XCENT, 120);
    Put(circleProfile->YCENT, 20);
    Put(circleProfile->RADIUS, 12);
    Put(circleProfile->TOOL_OFFSET, 2);
    Append(circleProfile);
    auto* rectProfile = New<CRectProfileEvent>(13);
    ASSERT_NE(rectProfile, nullptr);
    Cutting(*rectProfile, 1);
    Put(rectProfile->XBEG, 150);
    Put(rectProfile->YBEG, 5);
    Put(rectProfile->XEND, 190);
    Put(rectProfile->YEND, 35);
    Put(rectProfile->TOOL_OFFSET, 2);
    Append(rectProfile);
    AppendCircleIsland(2, 0, 50, 40, 80, 20, 65, 6);
    auto* rectIsland = New<CRectIslandEvent>(10);
    ASSERT_NE(rectIsland, nullptr);
    Cutting(*rectIsland, 2);
    IslandPocket(*rectIsland, 50, 50, 90, 80);
    Put(rectIsland->XBEG, 62);
    Put(rectIsland->YBEG, 60);
    Put(rectIsland->XEND, 78);
    Put(rectIsland->YEND, 70);
    Put(rectIsland->CONRAD, 2);
    Put(rectIsland->PASSES, 2);
    Append(rectIsland);
  }
};

TEST_F(PocketProgram, EachPocketProfileAndIslandCutsInsideItsWalls) {
  StartControl(Mill);
  MakeProgram();
  RunRecord record;
  OpenDrawAndRun("POCKETS.QEN", record);
  EXPECT_EQ(record.toolChanges.back(), 2) << "the islands' small tool came in";
  struct Wall {
    int event;
    const char* name;
    std::function<bool(double, double)> inside;  // where the tool centre may go at depth
  };
  const Wall walls[] = {
      {1, "circle pocket", [](double x, double y) { return std::hypot(x - 20, y - 20) <= 15 - 3 + 1e-3; }},
      {2, "rectangle pocket", [](double x, double y) { return x >= 53 - 1e-3 && x <= 87 + 1e-3 && y >= 8 - 1e-3 && y <= 32 + 1e-3; }},
      {3, "circle profile", [](double x, double y) { return std::fabs(std::hypot(x - 120, y - 20) - 15) < 3.3; }},
      {4, "rectangle profile", [](double x, double y) { return x >= 147 - 0.3 && x <= 193 + 0.3 && y >= 2 - 0.3 && y <= 38 + 0.3; }},
      {5, "circle island", [](double x, double y) {
         return x >= 1 - 1e-3 && x <= 39 + 1e-3 && y >= 51 - 1e-3 && y <= 79 + 1e-3 && std::hypot(x - 20, y - 65) >= 7 - 1e-3;
       }},
      {6, "rectangle island", [](double x, double y) {
         return x >= 51 - 1e-3 && x <= 89 + 1e-3 && y >= 51 - 1e-3 && y <= 79 + 1e-3 &&
                !(x > 61 + 1e-3 && x < 79 - 1e-3 && y > 59 + 1e-3 && y < 71 - 1e-3);
       }},
  };
  for (const Wall& wall : walls) {
    const std::vector<EmulatedMove> moves = record.MovesOf(wall.event);
    int atDepth = 0;
    for (const EmulatedMove& m : moves) {
      if (std::fabs(m.z + 2) > 1e-3) continue;
      ++atDepth;
      EXPECT_TRUE(wall.inside(m.x, m.y)) << wall.name << ": a cut ends at (" << m.x << ", " << m.y << ")";
    }
    EXPECT_GT(atDepth, 3) << wall.name << " was cut at its depth";
  }
}

// A rectangle pocket, then a circle island event that clears its own pocket round the island: the
// first pocket cuts the island away. The pocket menu says how islands are programmed, and the drawing
// warns of a pocket that reaches over another event's island, naming the pocket's event.
TEST_F(PocketProgram, PocketMenuAndDrawingTellOfAPocketOverAnotherEventsIsland) {
  StartControl(Mill);
  SetTool(1, 6.0, 1);
  // The drawing's window goes with the test, however it ends.
  struct DropDrawing {
    ~DropDrawing() { Setup_DrawPart.Discard(); }
  } dropDrawing;
  constexpr int DrawRow = 135, InsertLabel = 70, PocketLabel = 185, DrawLabel = 400;
  // On the pocket menu, the words that say an island event clears its own pocket, whole in the popup.
  const auto pressLabel = [this](int textId) {
    for (int i = 0; i < 8; ++i)
      if (qen::test::Words(qen::test::Narrow(GetMainWindow().Softkeys.GetLabelText(i))) ==
          qen::test::Words(GetLanguageText(textId))) {
        Press(qen::test::controlkeys::F1 + i);
        return true;
      }
    return false;
  };
  ASSERT_TRUE(pressLabel(141)) << "PROG";
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == 47; }, 10)) << State();
  ASSERT_TRUE(pressLabel(InsertLabel));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == 48; }, 10)) << State();
  ASSERT_TRUE(pressLabel(PocketLabel));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() != 48; }, 10)) << State();
  qen::test::PumpPending();
  const std::string popup = qen::test::OneLine(qen::test::Narrow(GetMainWindow().Popup.GetLastText()));
  EXPECT_NE(popup.find("An ISLAND event cuts its own pocket round the island"), std::string::npos) << popup;
  EXPECT_TRUE(GetMainWindow().Popup.IsVisible());
  const RECT frame = [] { RECT r{}; GetWindowRect(GetMainWindow().Frame.GetHwnd(), &r); return r; }();
  const RECT box = [] { RECT r{}; GetWindowRect(GetMainWindow().Popup.GetHwnd(), &r); return r; }();
  EXPECT_TRUE(box.left >= frame.left && box.right <= frame.right && box.top >= frame.top && box.bottom <= frame.bottom)
      << "the popup sits inside the control's window";
  Press(qen::test::controlkeys::Esc);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::SelectMode; }, 10)) << State();

  struct Case {
    const char* name;
    double pocketX;  // the rectangle pocket's first corner X: over the island, or beside its event's pocket
    std::size_t boxes;
  };
  const Case cases[] = {
      {"the pocket round the island's pocket", 0, 1},
      {"the pocket beside the island's pocket", 70, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetProgramDoc(0).Reset("0");
    AppendRectPocket(1, c.pocketX, 0, c.pocketX + 60, 40, 5);
    AppendCircleIsland(1, 0, 0, 60, 40, 30, 20, 6);
    // Complete, as the editor marks an event whose fields were all entered.
    UpdateAllEventsOk(CurrentProgramDoc().events);
    std::vector<std::string> boxes;
    {
      qen::test::BoxReader reader;
      Press(qen::test::controlkeys::F4);
      ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::Setup; }, 10)) << State();
      ASSERT_TRUE(pressLabel(DrawLabel));
      EXPECT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == DrawRow && Setup_DrawPart.IsReady(); }, 60))
          << State();
      boxes = reader.Read();
    }
    ASSERT_EQ(boxes.size(), c.boxes) << ::testing::PrintToString(boxes);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_NE(boxes[i].find("This pocket reaches over the island of an island event"), std::string::npos) << boxes[i];
      EXPECT_NE(boxes[i].find(std::string(GetLanguageText(9131)) + " 1"), std::string::npos)
          << "the pocket's event is named: " << boxes[i];
    }
    Press(qen::test::controlkeys::Esc);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::SelectMode; }, 10)) << State();
    Setup_DrawPart.Discard();
  }
}

TEST_F(PocketProgram, RestartAtTheIslandWithFinishOnlyCutsItsFinishLap) {
  StartControl(Mill);
  MakeProgram();
  const int events = CurrentProgramDoc().events.Count();
  SaveProgramFile("POCKETS.QEN");
  BoxWatcher boxes;
  ASSERT_TRUE(OpenThroughProgramIo("POCKETS.QEN"));
  GetSysStat().SetToolTableLoaded(true);
  // The run from event 6: the start-pass choice asks, and F2 takes the finish lap only.
  StartPassPanel* shown = GetStartPassPanel();
  ASSERT_NE(shown, nullptr);
  qen::test::TypingPanel typing(*shown, {qen::test::controlkeys::F2});
  SetStartPassPanel(&typing);
  GetSlave().KeepEmulatorLog(true);
  Press(qen::test::controlkeys::F5);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == qen::test::controlrows::Run; })) << State();
  Press(qen::test::controlkeys::F2);
  Press('0' + events);
  Press(qen::test::controlkeys::Enter);
  RunRecord record;
  const ::testing::AssertionResult ran = GoUntilRunOver(record);
  SetStartPassPanel(shown);
  ASSERT_TRUE(ran);
  EXPECT_EQ(boxes.Shown(), 0) << State();
  EXPECT_EQ(record.EventsWithoutMoves(1, events - 1), " 1 2 3 4 5") << "nothing before the island ran";
  // Finish only leaves the level above the floor alone and comes down beside the island (0.508 above
  // the floor by rapid) for its finishing lap, then clears the floor out to the wall.
  int cuts = 0;
  bool firstCutByTheIsland = false;
  for (const EmulatedMove& m : record.MovesOf(events)) {
    if (m.number == 0 || m.z > -0.001) continue;
    EXPECT_NEAR(m.z, -2, 1e-3) << "a cut above the floor: " << record.Ends(events);
    // The island offset by the tool radius and its finish allowance: (60.8, 58.8) to (79.2, 71.2).
    if (cuts++ == 0) firstCutByTheIsland = m.x > 60.7 && m.x < 79.3 && m.y > 58.7 && m.y < 71.3;
  }
  EXPECT_GT(cuts, 10) << record.Ends(events);
  EXPECT_TRUE(firstCutByTheIsland) << record.Ends(events);
}

// ---- Copies: a copy event inserts its events before the save; subprogram events repeat, turn and
// mirror their range at run time.

TEST_F(ProgramsEndToEnd, CopiedAndSubprogramHolesAreEachCut) {
  StartControl(Mill);
  SetTool(1, 6.0, 5);
  for (double x : {10.0, 20.0}) {
    auto* drill = New<CDrillEvent>(2);
    ASSERT_NE(drill, nullptr);
    Put(drill->XEND, x);
    Put(drill->YEND, 10);
    Put(drill->ZEND, -3);
    Put(drill->ZRAPID, 2);
    Put(drill->PECKS, 1);
    Put(drill->PECKTYPE, 1);
    Put(drill->ZFEEDRATE, 300);
    Put(drill->TOOL, 1);
    Append(drill);
  }
  auto* repeat = New<CSubRepeatEvent>(20);
  ASSERT_NE(repeat, nullptr);
  Put(repeat->FIRSTEVENT, 1);
  Put(repeat->LASTEVENT, 2);
  Put(repeat->XOFFSET, 30);
  Put(repeat->NUMREPEATS, 2);
  Put(repeat->PCTFEED, 100);
  Put(repeat->PCTRPM, 100);
  Put(repeat->TOOL, 1);
  Append(repeat);
  auto* rotate = New<CSubRotateEvent>(22);
  ASSERT_NE(rotate, nullptr);
  Put(rotate->FIRSTEVENT, 1);
  Put(rotate->LASTEVENT, 1);
  Put(rotate->ANGLE, 90);
  Put(rotate->NUMREPEATS, 1);
  Append(rotate);
  auto* mirror = New<CSubMirrorEvent>(21);
  ASSERT_NE(mirror, nullptr);
  Put(mirror->FIRSTEVENT, 2);
  Put(mirror->LASTEVENT, 2);
  mirror->MIRRORAXIS.SetText("Y");
  mirror->MIRRORAXIS.SetState(CEventField::eEntered);
  Put(mirror->XOFFSET, 0);
  Append(mirror);
  // The copy event is a command: confirmed at the program's end it inserts a copy of event 1 there.
  CurrentProgramDoc().currentEventNumber = 6;
  auto* copy = New<CCopyRepeatFamily>(17);
  ASSERT_NE(copy, nullptr);
  Put(copy->FIRSTEVENT, 1);
  Put(copy->LASTEVENT, 1);
  Put(copy->YOFFSET, 25);
  Put(copy->NUMREPEATS, 1);
  Put(copy->PCTFEED, 100);
  Put(copy->PCTRPM, 100);
  Put(copy->TOOL, 1);
  ASSERT_TRUE(copy->Expand());
  CEvent::DeleteIfValid(copy);
  ASSERT_EQ(CurrentProgramDoc().events.Count(), 6);

  RunRecord record;
  // The subprogram events' moves are those of the events they play again, under those events' numbers.
  OpenDrawAndRun("COPIES.QEN", record, " 3 4 5");
  struct Hole {
    int event;
    double x, y;
    const char* what;
  } holes[] = {
      {1, 10, 10, "the first drill"},       {2, 20, 10, "the second drill"},
      {1, 40, 10, "repeat pass 1, first"},  {2, 50, 10, "repeat pass 1, second"},
      {1, 70, 10, "repeat pass 2, first"},  {2, 80, 10, "repeat pass 2, second"},
      {1, -10, 10, "rotated by 90"},        {2, -20, 10, "mirrored about X 0"},
      {6, 10, 35, "the inserted copy"},
  };
  for (const Hole& h : holes)
    EXPECT_TRUE(record.Reached(h.event, {h.x, h.y, -3}, 0.05)) << h.what << ": " << record.Ends(h.event);
}

}  // namespace
