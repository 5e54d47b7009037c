// The table of deviations as the check applies it to both paths: a feed of this control shorter than the
// digit the reference prints in inches is left out only where the reference's move in its place is not
// that feed, its place counted as the paths are compared, without the dwells a road reads past.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/oracle/Deviations.h"

namespace {

using namespace qen::oracle;
using Point = std::array<double, 3>;

constexpr double kInchMm = 25.4;
constexpr double kHalfInchDigitMm = 0.00005 * kInchMm;  // half the last digit the reference prints in inches

struct Step {
  MoveKind kind;
  Point to;
  Point centre;  // an arc's
  double milliseconds;  // a dwell's
};

// A path from its steps; print: half the last digit its places were printed to, 0 for the board's.
std::vector<PathMove> PathOf(const std::vector<Step>& steps, double print) {
  const double from[3] = {0, 0, 0};
  PathBuilder path(from);
  if (print > 0) path.PrintedTo(print);
  for (const Step& step : steps) {
    if (step.kind == MoveKind::Dwell)
      path.Dwell(step.milliseconds);
    else if (step.kind == MoveKind::Cw || step.kind == MoveKind::Ccw)
      path.Arc(step.kind == MoveKind::Cw, step.to.data(), step.centre.data());
    else
      path.Straight(step.kind, step.to.data());
  }
  return path.Moves();
}

Step Rapid(double x, double y, double z) { return {MoveKind::Rapid, {x, y, z}, {}, 0}; }
Step Feed(double x, double y, double z) { return {MoveKind::Feed, {x, y, z}, {}, 0}; }
Step Cw(double x, double y, double z, double i, double j) { return {MoveKind::Cw, {x, y, z}, {i, j, z}, 0}; }
Step Dwell() { return {MoveKind::Dwell, {}, {}, 1436}; }

TEST(Deviations, AFeedUnderTheInchDigitIsLeftOutOnlyWhereTheReferenceShowsNone) {
  // An inch program: a cut at Z0.0322 with a dwell in it, a rapid over, a feed of 0.0001 in up to
  // Z0.0323 and an arc there. The board's feed is a hair shorter than that digit.
  const double x0 = -1.2481 * kInchMm, y0 = 0.3772 * kInchMm, low = 0.0322 * kInchMm, high = 0.0323 * kInchMm;
  const double ourLow = 0.8179, ourHigh = 0.8204;
  const auto arc = [](double z) { return Cw(-1.0478 * kInchMm, 0.2941 * kInchMm, z, -1.3551 * kInchMm, -0.1635 * kInchMm); };
  const auto after = [](double z) { return Feed(0.7154 * kInchMm, 0.5195 * kInchMm, z); };
  const auto start = [](double z) { return Rapid(1.222 * kInchMm, 0.3772 * kInchMm, z); };
  const auto wall = [](double z) { return Feed(1.222 * kInchMm, 0.6 * kInchMm, z); };
  const std::vector<Step> reference = {start(low), Dwell(),         wall(low),  Rapid(x0, y0, low),
                                       Feed(x0, y0, high), arc(high), after(high)};
  struct Case {
    const char* name;
    std::vector<Step> reference;
    std::vector<Step> ours;
    bool converted;
    bool same;
  };
  const std::vector<Case> cases = {
      {"the feed on both sides, the dwell read past by the converters",
       reference,
       {start(ourLow), wall(ourLow), Rapid(x0, y0, ourLow), Feed(x0, y0, ourHigh), arc(high), after(high)},
       true,
       true},
      {"the feed on both sides on the run path, the dwell on both",
       reference,
       {start(ourLow), Dwell(), wall(ourLow), Rapid(x0, y0, ourLow), Feed(x0, y0, ourHigh), arc(high), after(high)},
       false,
       true},
      {"a feed of this control under the digit where the reference shows none",
       {start(low), Dwell(), wall(low), Rapid(x0, y0, low), arc(low), after(low)},
       {start(ourLow), wall(ourLow), Rapid(x0, y0, ourLow), Feed(x0, y0, 0.819), arc(0.819), after(0.819)},
       true,
       true},
      {"the reference's feed left out here",
       reference,
       {start(ourLow), wall(ourLow), Rapid(x0, y0, ourLow), arc(high), after(high)},
       true,
       false},
  };
  for (const Case& c : cases) {
    std::vector<PathMove> reference = PathOf(c.reference, kHalfInchDigitMm);
    std::vector<PathMove> ours = PathOf(c.ours, 0);
    Paired(reference, ours, c.converted);
    const std::string difference = Difference(reference, ours);
    EXPECT_EQ(difference.empty(), c.same) << c.name << "\n" << difference;
  }
}

}  // namespace
