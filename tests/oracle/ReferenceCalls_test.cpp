// The reader of the reference interpreter's canonical calls: every line it prints is read, a block
// number glued to its call among them, and what the machine does between the moves reaches the moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/oracle/ReferenceInterpreter.h"

namespace {

using namespace qen::oracle;

TEST(ReferenceCalls, EachPrintedLineGivesItsCall) {
  struct Case {
    const char* line;
    const char* call;
  };
  const std::vector<Case> cases = {
      {"    1 N..... USE_LENGTH_UNITS(CANON_UNITS_MM)", "USE_LENGTH_UNITS(CANON_UNITS_MM)"},
      {"   16 N9010  SELECT_PLANE(CANON_PLANE_XZ)", "SELECT_PLANE(CANON_PLANE_XZ)"},
      {"   57 N100000STRAIGHT_FEED(1.0000, 0.0000, 0.1969, 0.0000, 0.0000, 0.0000)",
       "STRAIGHT_FEED(1.0000, 0.0000, 0.1969, 0.0000, 0.0000, 0.0000)"},
      {"  120 N1234567ARC_FEED(1.0000, 2.0000, 0.0000, 0.0000, -1, 0.0000, 0.0000, 0.0000, 0.0000)",
       "ARC_FEED(1.0000, 2.0000, 0.0000, 0.0000, -1, 0.0000, 0.0000, 0.0000, 0.0000)"},
      {"executing", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::CallOf(c.line), c.call) << c.line;
}

// A run's calls as rs274 prints them: inches, a tool change, a spindle stop, coolant, a glued block number.
const char* const kPrinted =
    "    1 N..... USE_LENGTH_UNITS(CANON_UNITS_MM)\n"
    "    2 N..... SET_G5X_OFFSET(1, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000)\n"
    "    3 N..... SELECT_TOOL(2)\n"
    "    4 N..... START_CHANGE()\n"
    "    5 N..... STOP_SPINDLE_TURNING(0)\n"
    "    6 N..... CHANGE_TOOL(2)\n"
    "    7 N..... SET_SPINDLE_SPEED(0, 1000.0000)\n"
    "    8 N..... START_SPINDLE_CLOCKWISE(0)\n"
    "    9 N..... STRAIGHT_TRAVERSE(1.0000, 2.0000, 5.0000, 0.0000, 0.0000, 0.0000)\n"
    "   10 N..... USE_LENGTH_UNITS(CANON_UNITS_INCHES)\n"
    "   11 N..... SET_FEED_RATE(4.0000)\n"
    "   12 N..... FLOOD_ON()\n"
    "   13 N100000STRAIGHT_FEED(1.0000, 0.0000, 0.1969, 0.0000, 0.0000, 0.0000)\n"
    "   14 N..... STOP_SPINDLE_TURNING(0)\n"
    "   15 N..... USE_LENGTH_UNITS(CANON_UNITS_MM)\n"
    "   16 N..... COMMENT(\"interpreter: cutter radius compensation on left\")\n"
    "   17 N..... SET_G5X_OFFSET(2, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000)\n"
    "   18 N..... STRAIGHT_FEED(40.0000, 0.0000, 5.0000, 0.0000, 0.0000, 0.0000)\n"
    "   19 N..... PROGRAM_END()\n";

TEST(ReferenceCalls, TheMachineBetweenTheMovesReachesTheMoves) {
  ReferenceRun run;
  detail::ReadCalls(kPrinted, run);
  EXPECT_EQ(run.unread, "");
  EXPECT_EQ(run.beyond, "");
  ASSERT_EQ(run.path.size(), 3u) << Listing(run.path);
  const PathMove& rapid = run.path[0];
  EXPECT_EQ(rapid.kind, MoveKind::Rapid);
  EXPECT_EQ(rapid.state.tool, 2);
  EXPECT_EQ(rapid.state.toolChanges, 1);
  EXPECT_EQ(rapid.state.spindleStops, 0) << "the stop of a tool change is the change's own";
  EXPECT_EQ(rapid.state.speed, 1000);
  const PathMove& inches = run.path[1];
  EXPECT_NEAR(inches.end[0], 25.4, 1e-9) << "the glued block's move is read";
  EXPECT_NEAR(inches.state.feed, 4 * 25.4, 1e-9);
  EXPECT_TRUE(inches.state.flood);
  EXPECT_EQ(inches.state.spindleStops, 0);
  EXPECT_FALSE(inches.compensated);
  const PathMove& last = run.path[2];
  EXPECT_NEAR(last.state.feed, 4 * 25.4, 1e-9) << "a feed keeps its speed when the units change";
  EXPECT_EQ(last.state.spindleStops, 1);
  EXPECT_EQ(last.state.fixture, 2);
  EXPECT_TRUE(last.compensated);
}

TEST(ReferenceCalls, ACallTheReaderDoesNotKnowIsNamed) {
  struct Case {
    const char* call;
    const char* unread;
    const char* beyond;
  };
  const std::vector<Case> cases = {
      {"   3 N..... SOMETHING_NEW(1)", "SOMETHING_NEW(1)", ""},
      {"   3 N..... STRAIGHT_PROBE(1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0)", "", "STRAIGHT_PROBE"},
      {"   3 N..... STRAIGHT_FEED(1.0000, 0.0000, 0.0000, 90.0000, 0.0000, 0.0000)", "",
       "a move along A, B, C, U, V or W"},
      {"   3 N..... SET_XY_ROTATION(30.0000)", "", "a rotation of the XY plane"},
      {"   3 N..... MESSAGE(\"hello\")", "", ""},
  };
  for (const Case& c : cases) {
    ReferenceRun run;
    detail::ReadCalls(std::string("    1 N..... USE_LENGTH_UNITS(CANON_UNITS_MM)\n") + c.call + "\n", run);
    EXPECT_EQ(run.unread, c.unread) << c.call;
    EXPECT_EQ(run.beyond, c.beyond) << c.call;
  }
}

// An arc printed in mm whose start the move before printed in inches: where its centre went onto the
// chord's bisector, its start is held as that move's end was printed, to half the inch's last digit.
TEST(ReferenceCalls, AnArcStartsWhereTheMoveBeforeWasPrinted) {
  ReferenceRun run;
  // 0.30815 in prints as 0.3081 in, and as 7.8270 mm once the units are mm.
  detail::ReadCalls(
      "    1 N..... USE_LENGTH_UNITS(CANON_UNITS_INCHES)\n"
      "    2 N..... STRAIGHT_FEED(0.0000, 0.0000, 0.3081, 0.0000, 0.0000, 0.0000)\n"
      "    3 N..... USE_LENGTH_UNITS(CANON_UNITS_MM)\n"
      "    4 N..... ARC_FEED(2.0000, 0.0000, 1.0000, -10.0000, -1, 7.8270, 0.0000, 0.0000, 0.0000)\n",
      run);
  ASSERT_EQ(run.path.size(), 2u) << Listing(run.path);
  const PathMove& arc = run.path[1];
  PathMove ours = arc;
  ours.tolerance = ours.startTolerance = kSameMm;
  ours.centre[1] = -10.003;  // on the bisector of a chord whose end lies a hair off the printed circle
  for (const double z : {7.8270, 7.8300}) {
    ours.start[2] = ours.centre[2] = z;
    EXPECT_EQ(SameMove(arc, ours), z < 7.829) << "start Z " << z << "\n" << Describe(arc) << "\n" << Describe(ours);
  }
}

}  // namespace
