// The comparison of two paths: arcs are the same where they cut the same places, whatever share of
// their way each place stands at and however the reference printed their ends and centres, and a feed
// of one micron, the shortest a program writes, is a move on either side.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/oracle/PathMoves.h"

namespace {

using namespace qen::oracle;
using Point = std::array<double, 3>;

constexpr double kMmDigit = 0.00005;    // half the last digit the reference prints in millimetres
constexpr double kInchDigit = 0.00127;  // and in inches
constexpr double kInch = 25.4;

// An arc as a path gives it: a feed to its start, printed as the move before it was, then the arc.
struct PrintedArc {
  Point start;
  double startPrint;  // half the last digit the start was printed to; 0 where this control's board gave it
  bool clockwise;
  Point end;
  Point centre;
  double print;
};

PathMove ArcOf(const PrintedArc& a) {
  const double from[3] = {0, 0, a.start[2]};
  PathBuilder path(from);
  if (a.startPrint > 0) path.PrintedTo(a.startPrint);
  path.Straight(MoveKind::Feed, a.start.data());
  if (a.print > 0) path.PrintedTo(a.print);
  path.Arc(a.clockwise, a.end.data(), a.centre.data());
  const std::vector<PathMove> moves = path.Moves();
  EXPECT_EQ(moves.size(), 2u) << Listing(moves);
  return moves.back();
}

TEST(PathMoves, ArcsAreTheSameWhereTheyCutTheSamePlaces) {
  struct Case {
    const char* name;
    PrintedArc reference;
    PrintedArc ours;
    bool same;
  };
  const std::vector<Case> cases = {
      {"a nearly whole turn about its centre moved 1.1 microns onto the chord's bisector",
       {{-4.44, 30.11, 12.483}, kMmDigit, true, {-3.917, 27.318, 12.483}, {3.268, 30.11, 12.483}, kMmDigit},
       {{-4.44, 30.11, 12.483}, 0, true, {-3.917, 27.318, 12.483}, {3.268202, 30.108923, 12.483}, 0},
       true},
      {"the same turn about a centre 10 microns towards its start",
       {{-4.44, 30.11, 12.483}, kMmDigit, true, {-3.917, 27.318, 12.483}, {3.268, 30.11, 12.483}, kMmDigit},
       {{-4.44, 30.11, 12.483}, 0, true, {-3.917, 27.318, 12.483}, {3.258, 30.11, 12.483}, 0},
       false},
      {"a hair whose ends the reference printed in inches a digit apart, their order turned round",
       {{-0.9731 * kInch, 2.1015 * kInch, 14.3612}, kInchDigit, true, {-0.9732 * kInch, 2.1015 * kInch, 14.3612},
        {-0.6557 * kInch, 1.9159 * kInch, 14.3612}, kInchDigit},
       {{-24.718, 53.377, 14.3612}, 0, true, {-0.9732 * kInch, 2.1015 * kInch, 14.3612}, {-23.6242, 54.651, 14.3612}, 0},
       true},
      {"most of a turn whose centre and end the reference printed in inches after a start in millimetres",
       {{-1.711, -46.054, 14.83}, kMmDigit, false, {1.0008, -41.336, 14.8311}, {2.827, -45.5219, 14.83}, kInchDigit},
       {{-1.711, -46.054, 14.83}, 0, false, {1.0008, -41.336, 14.83}, {2.8274, -45.5242, 14.83}, 0},
       true},
      {"the same turn printed in millimetres, three microns aside",
       {{-1.711, -46.054, 14.83}, kMmDigit, false, {1.0008, -41.336, 14.83}, {2.827, -45.5219, 14.83}, kMmDigit},
       {{-1.711, -46.054, 14.83}, 0, false, {1.0008, -41.336, 14.83}, {2.8274, -45.5242, 14.83}, 0},
       false},
  };
  for (const Case& c : cases) {
    const PathMove reference = ArcOf(c.reference);
    const PathMove ours = ArcOf(c.ours);
    EXPECT_EQ(SameMove(reference, ours), c.same) << c.name << "\n" << Describe(reference) << "\n" << Describe(ours);
  }
}

TEST(PathMoves, AMicronsFeedIsAMoveOnEitherSide) {
  const double from[3] = {0, 0, 5};
  PathBuilder path(from);
  const double heights[] = {2.346, 2.345, 2.3447};
  for (const double z : heights) {
    const double to[3] = {0, 0, z};
    path.Straight(MoveKind::Feed, to);
  }
  const std::vector<PathMove> moves = path.Moves();
  ASSERT_EQ(moves.size(), 2u) << "a micron is a move, a third of one is none:\n" << Listing(moves);
  EXPECT_NEAR(moves[1].end[2], 2.345, 1e-9);
}

}  // namespace
