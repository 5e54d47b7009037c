// The roughing cycle's geometry on profiles and closing chains given as contours: the kind of cycle,
// the start side, the checks, and the planned passes.

#include <cmath>
#include <vector>

#include "events/lathe/CyclePlanning.h"
#include "framework/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ContourAccess.h"
#include "tests/events/lathe/LatheFixture.h"

namespace {

using namespace lathecycle;

// A contour of lines through the points (x the radius, y the Z).
EventList Polyline(std::initializer_list<std::pair<double, double>> points) {
  EventList contour;
  const std::vector<std::pair<double, double>> p(points);
  // Each pair of neighbouring points gives one line, so four points make three. The bound i + 1 <
  // size also holds for an empty list, where size - 1 would wrap around.
  for (size_t i = 0; i + 1 < p.size(); ++i)
    AppendElement(contour, CGeoLine(CGeoPoint(p[i].first, p[i].second, 0),
                                    CGeoPoint(p[i + 1].first, p[i + 1].second, 0)));
  return contour;
}

struct CycleCase {
  const char* name;
  std::initializer_list<std::pair<double, double>> profile;
  std::initializer_list<std::pair<double, double>> chain;
  int kind;
  int side;
};

// Each chain takes up where its profile ends and leads back to the profile's start: the first runs
// from (15, -30) over (15, 0) to (10, 0). Stock on the larger radius gives kind 0 and start side
// -1, stock on the smaller radius kind 1 and side 1.
TEST(CyclePlanning, KindAndStartSideOfTypicalCycles) {
  const CycleCase cases[] = {
      // Turning down to diameter 20 from stock of diameter 30, shoulder at Z -30.
      {"outside", {{10, 0}, {10, -30}, {15, -30}}, {{15, -30}, {15, 0}, {10, 0}}, 0, -1},
      // Boring out to diameter 20 from a hole of diameter 10.
      {"inside", {{10, 0}, {10, -30}, {5, -30}}, {{5, -30}, {5, 0}, {10, 0}}, 1, 1},
  };
  for (const CycleCase& c : cases) {
    EventList profile = Polyline(c.profile);
    EventList chain = Polyline(c.chain);
    EXPECT_TRUE(IsChainMonotonic(chain)) << c.name;
    EXPECT_TRUE(IsChainClosed(profile, chain)) << c.name;
    EXPECT_TRUE(IsRoughable(profile, false, 0, 4)) << c.name;
    const int kind = ClassifyCycle(profile, chain, false);
    EXPECT_EQ(kind, c.kind) << c.name;
    Box p, q;
    ASSERT_TRUE(ContourBox(profile, p));
    ASSERT_TRUE(ContourBox(chain, q));
    EXPECT_EQ(GetStartSide(kind, false, Overall(p, q), profile).side, c.side) << c.name;
  }
}

// The groove goes from radius 10 to 8 and back while Z only falls, so one axis reverses and the
// profile passes. The hook reverses in X and also climbs from Z -10 to -5 before it falls to -20;
// it is refused with either value of the flag.
TEST(CyclePlanning, ChecksRefuseWhatCannotBeRoughed) {
  // One undercut can be roughed in the other direction; a profile undercut both ways cannot.
  EventList groove = Polyline({{10, 0}, {10, -10}, {8, -10}, {8, -15}, {10, -15}, {10, -30}});
  EXPECT_TRUE(IsRoughable(groove, false, 0, 4));
  EventList hook = Polyline({{10, 0}, {10, -10}, {8, -10}, {8, -5}, {6, -5}, {6, -20}, {10, -20}});
  EXPECT_FALSE(IsRoughable(hook, false, 0, 4));
  EXPECT_FALSE(IsRoughable(hook, true, 0.5, 0));

  EventList stepBack = Polyline({{15, -30}, {15, 0}, {16, 2}, {10, 0}});
  EXPECT_FALSE(IsChainMonotonic(stepBack));
  EventList single = Polyline({{15, -30}, {15, 0}});
  EXPECT_TRUE(IsChainMonotonic(single));
  EventList wide;
  // A half circle round (15, -15) with radius 15, from Z -30 to Z 0. Its X swings out by the
  // radius and returns, so this one element already turns back in itself.
  AppendElement(wide, CGeoArc(CGeoPoint(15, -30, 0), CGeoPoint(15, 0, 0), CGeoPoint(15, -15, 0), 1));
  EXPECT_FALSE(IsChainMonotonic(wide)) << "an arc over a quarter turn";

  // The two chains bracket the closing tolerance: an end 0.01 from the profile's start still
  // counts as closed, 0.02 does not. Both chains start exactly on the profile's end at (15, -30).
  EventList profile = Polyline({{10, 0}, {10, -30}, {15, -30}});
  EventList near = Polyline({{15, -30}, {15, 0}, {10.01, 0}});
  EXPECT_TRUE(IsChainClosed(profile, near));
  EventList far = Polyline({{15, -30}, {15, 0}, {10.02, 0}});
  EXPECT_FALSE(IsChainClosed(profile, far));
  EventList empty;
  EXPECT_FALSE(IsChainClosed(empty, single));
}

// The rows fit the extent divided by the depth, rounded up, less one: 5 by 2 gives 2.5, then 3,
// then 2, and 5.001 by 1 gives 6, then 5. A depth of 0 gives a count of 0, and ComputePassDepth
// answers a count of 0 with a depth of 0.
TEST(CyclePlanning, PassCountAndDepthFromTheMaterial) {
  struct Case {
    double extent, passDepth;
    int count;
  } counts[] = {{5, 1, 4}, {5, 2, 2}, {5.001, 1, 5}, {0.5, 1, 0}, {5, 0, 0}};
  for (const Case& c : counts)
    EXPECT_EQ(ComputePassCount(c.extent, c.passDepth), c.count) << c.extent << " by " << c.passDepth;
  EXPECT_DOUBLE_EQ(ComputePassDepth(5, 4), 1.25);
  EXPECT_DOUBLE_EQ(ComputePassDepth(5, 0), 0.0);
}

// The first and third rows differ only in the last argument and expect the opposite of all four
// flags. With both booleans false, kinds 0 and 1 expect opposite flags as well.
TEST(CyclePlanning, DirectionFlagsFollowTheKind) {
  struct Case {
    int kind;
    bool a, n;
    DirectionFlags expected;
  } cases[] = {
      {0, true, false, {true, true, true, true}},   {0, false, false, {false, true, true, false}},
      {0, true, true, {false, false, false, false}}, {1, false, false, {true, false, false, true}},
      {2, true, false, {false, true, true, false}}, {3, false, true, {true, false, false, true}},
  };
  for (const Case& c : cases) {
    const DirectionFlags f = GetCycleDirectionFlags(c.kind, c.a, c.n);
    EXPECT_EQ(f.zSide, c.expected.zSide) << c.kind << c.a << c.n;
    EXPECT_EQ(f.xSide, c.expected.xSide) << c.kind << c.a << c.n;
    EXPECT_EQ(f.xBase, c.expected.xBase) << c.kind << c.a << c.n;
    EXPECT_EQ(f.zBase, c.expected.zBase) << c.kind << c.a << c.n;
  }
}

// Outside roughing in five passes along Z: the lines stand 1 apart from diameter 28 down to the
// profile, each cut from the face (the chain) to the shoulder.
TEST(CyclePlanning, PassesAlongZStepDownToTheProfile) {
  EventList profile = Polyline({{10, 0}, {10, -30}, {15, -30}});
  EventList chain = Polyline({{15, -30}, {15, 0}, {10, 0}});
  Box p, q;
  ASSERT_TRUE(ContourBox(profile, p));
  ASSERT_TRUE(ContourBox(chain, q));
  const int kind = ClassifyCycle(profile, chain, false);
  const StartSide start = GetStartSide(kind, false, Overall(p, q), profile);
  const DirectionFlags flags = GetCycleDirectionFlags(kind, !start.near, false);
  // The material runs from radius 10 to 15, so an extent of 5 over 5 passes gives a depth of 1.
  // The tables are then built for 4 passes, at radii 14 to 11; a fifth would lie on the profile
  // itself at radius 10.
  const double depth = ComputePassDepth(MaterialExtent(false, flags, p, q), 5);
  EXPECT_DOUBLE_EQ(depth, 1.0);
  const PassPlan plan = BuildPassTables(profile, chain, p, q, depth, 4, false, !start.near, kind, false);
  ASSERT_GE(plan.stored, 4);
  const double levels[4] = {14, 13, 12, 11};
  for (int i = 0; i < 4; ++i) {
    const CyclePassTable& pass = plan.passes[static_cast<size_t>(i)];
    ASSERT_EQ(pass.points.size(), 2u) << i;
    EXPECT_NEAR(pass.points[0].x, levels[i], 1e-9);
    // Entered from the face on the chain, left at the shoulder on the profile.
    EXPECT_TRUE(pass.points[0].chain);
    EXPECT_NEAR(pass.points[0].z, 0.0, 1e-9);
    EXPECT_FALSE(pass.points[1].chain);
    EXPECT_NEAR(pass.points[1].z, -30.0, 1e-9);
    CyclePassTable::Segment segment;
    ASSERT_TRUE(pass.FindNextSegment(segment, flags));
    EXPECT_NEAR(segment.approach.z - segment.entry.z, 0.508, 1e-9) << "the approach stands off the stock";
  }
}

TEST(CyclePlanning, APassTableSortsAlongThePassAndHoldsAHundredPoints) {
  CyclePassTable table;
  // The second argument of Reset sets the sort order: true puts -5 first and -1 last, false the
  // reverse. The points are read with no closing call in between, so AddPoint has to keep them
  // sorted as they come.
  table.Reset(false, true, false, 0);
  for (double z : {-5.0, -1.0, -3.0}) table.AddPoint(PassPoint{10, z, 0, false, false});
  EXPECT_NEAR(table.points[0].z, -5.0, 1e-12);
  EXPECT_NEAR(table.points[2].z, -1.0, 1e-12);
  table.Reset(false, false, false, 0);
  for (double z : {-5.0, -1.0, -3.0}) table.AddPoint(PassPoint{10, z, 0, false, false});
  EXPECT_NEAR(table.points[0].z, -1.0, 1e-12);
  // Three points are in from the loop above, so counting starts at 3 and ends with the table
  // exactly full. That needs the second Reset to have dropped the first three points. One more
  // point is refused and leaves the count as it was.
  for (int i = 3; i < CyclePassTable::kCapacity; ++i)
    EXPECT_TRUE(table.AddPoint(PassPoint{10, -10.0 - i, 0, false, false}));
  EXPECT_FALSE(table.AddPoint(PassPoint{10, -500, 0, false, false}));
  EXPECT_EQ(table.OpenCount(), CyclePassTable::kCapacity);
}

}  // namespace

namespace {

using namespace lathecycle;

std::vector<std::pair<double, double>> Points(EventList& contour) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (i == 0) points.emplace_back(element->GetStartPoint().x, element->GetStartPoint().y);
    points.emplace_back(element->GetEndPoint().x, element->GetEndPoint().y);
  }
  for (auto& [x, z] : points) {
    // Rounded to three decimals, a coordinate becomes the same double as a literal such as 10.6,
    // which lets the tests compare with EXPECT_EQ. Adding 0.0 turns -0 into 0; the two compare
    // equal, so this changes only what a failure prints.
    x = std::round(x * 1000) / 1000 + 0.0;
    z = std::round(z * 1000) / 1000 + 0.0;
  }
  return points;
}

using Path = std::vector<std::pair<double, double>>;

// The chain was made against the profile itself; the profile offset by the nose radius 0.4 and an
// allowance 0.2 is joined to it at both ends.
TEST(CyclePlanning, ChainIsJoinedToTheOffsetProfile) {
  struct Case {
    const char* name;
    Path profile, chain;
    Path joinedProfile, joinedChain;
  };
  // The offset is 0.4 + 0.2 = 0.6. In the first case both contours are trimmed to their crossings
  // at (10.6, 0) and (15, -29.4). In the second the profile stops at radius 14.5 and gains a line
  // to 15. In the third the chain's last line, (15, 0) to (13, 0), is shifted by (1, 0.6) to end
  // on the profile's start (14, 0.6), and a short line from (15, 0) connects it.
  const Case cases[] = {
      {"crossing at both ends", {{10.6, 0.6}, {10.6, -29.4}, {15.5, -29.4}}, {{15, -30}, {15, 0}, {10, 0}},
       {{10.6, 0}, {10.6, -29.4}, {15, -29.4}}, {{15, -29.4}, {15, 0}, {10.6, 0}}},
      {"short of the chain: a probe along X reaches it", {{10.6, 0.6}, {10.6, -29.4}, {14.5, -29.4}},
       {{15, -30}, {15, 0}, {10, 0}}, {{10.6, 0}, {10.6, -29.4}, {14.5, -29.4}, {15, -29.4}},
       {{15, -29.4}, {15, 0}, {10.6, 0}}},
      {"parallel at the start: the chain's end moves over", {{14, 0.6}, {10, 0.6}, {10, -10}, {15.5, -10}},
       {{15, -10}, {15, 0}, {13, 0}}, {{14, 0.6}, {10, 0.6}, {10, -10}, {15, -10}},
       {{15, -10}, {15, 0}, {16, 0.6}, {14, 0.6}}},
  };
  for (const Case& c : cases) {
    EventList profile;
    for (size_t i = 0; i + 1 < c.profile.size(); ++i)
      AppendElement(profile, CGeoLine(CGeoPoint(c.profile[i].first, c.profile[i].second, 0),
                                      CGeoPoint(c.profile[i + 1].first, c.profile[i + 1].second, 0)));
    EventList chain;
    for (size_t i = 0; i + 1 < c.chain.size(); ++i)
      AppendElement(chain, CGeoLine(CGeoPoint(c.chain[i].first, c.chain[i].second, 0),
                                    CGeoPoint(c.chain[i + 1].first, c.chain[i + 1].second, 0)));
    ASSERT_TRUE(JoinChainToProfile(0.4, profile, chain)) << c.name;
    EXPECT_EQ(Points(profile), c.joinedProfile) << c.name;
    EXPECT_EQ(Points(chain), c.joinedChain) << c.name;
    EXPECT_TRUE(IsChainClosed(profile, chain)) << c.name;
  }
  // A sharp tool joins nothing.
  EventList profile = Polyline({{10, 0.6}, {10, -29.4}});
  EventList chain = Polyline({{15, -30}, {15, 0}, {10, 0}});
  ASSERT_TRUE(JoinChainToProfile(0, profile, chain));
  EXPECT_EQ(Points(chain), (Path{{15, -30}, {15, 0}, {10, 0}}));
}

TEST(CyclePlanning, RetractThatRunsIntoTheProfileIsSeen) {
  // The first move starts on the step and meets the wall at radius 13 at Z -15.5, halfway along.
  // The second starts at the same point (12, -15) and is clear, so touching the contour at the
  // start does not count as crossing it.
  EventList profile = Polyline({{10, 0}, {10, -15}, {13, -15}, {13, -30}});
  // From the end of a cut on the step back over the shoulder, and from there into the clear.
  EXPECT_TRUE(CrossesContour(CGeoLine(CGeoPoint(12, -15, 0), CGeoPoint(14, -16, 0)), profile));
  EXPECT_FALSE(CrossesContour(CGeoLine(CGeoPoint(12, -15, 0), CGeoPoint(13.5, 0.5, 0)), profile));
}

}  // namespace
