// Closed contour offsets judged by the polygon clipping library: the engine's offset, flattened,
// must lie within 0.002 mm of the library's offset of the finely flattened contour (both ways),
// have as many pieces, and pass the engine's own crossing check.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/GeoContour.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ToolPathEvent.h"
#include "tests/geometry/toolpaths/ClipperOracle.h"
#include "tests/geometry/toolpaths/ContourMeasure.h"
#include "tests/geometry/toolpaths/HardContours.h"
#include "tests/geometry/toolpaths/ToolpathModeTest.h"

namespace {

using namespace hard_contours;

constexpr double kAllowed = 0.002;
constexpr double kEngineChordError = 0.001;
// The judge flattens much finer than the allowance, so that its own error hardly counts.
constexpr double kOracleChordError = 0.0002;
constexpr double kOracleScale = 100000;
// Distances above this are reported as this: beyond it the result is wrong anyway.
constexpr double kSearchReach = 0.01;

using Polylines = std::vector<std::vector<CGeoPoint>>;

// Distance from a point to a set of closed polylines, for distances up to kSearchReach.
class PolylineDistance {
public:
  explicit PolylineDistance(const Polylines& lines) {
    for (const std::vector<CGeoPoint>& line : lines) {
      for (size_t k = 0; k < line.size(); ++k) {
        const CGeoPoint& a = line[k];
        const CGeoPoint& b = line[(k + 1) % line.size()];
        // Short segments, so that each sits in few cells.
        const int n = std::max(1, static_cast<int>(std::ceil(a.DistanceTo(b) / kSearchReach)));
        for (int s = 0; s < n; ++s) {
          CGeoPoint p, q;
          p.SetInterpolated(static_cast<double>(s) / n, a, b);
          q.SetInterpolated(static_cast<double>(s + 1) / n, a, b);
          Add(p, q);
        }
      }
    }
  }

  double operator()(const CGeoPoint& p) const {
    double best = kSearchReach;
    const long cx = Cell(p.x), cy = Cell(p.y);
    for (long y = cy - 1; y <= cy + 1; ++y) {
      for (long x = cx - 1; x <= cx + 1; ++x) {
        const auto found = cells.find(Key(x, y));
        if (found == cells.end()) continue;
        for (int s : found->second) best = std::min(best, SegmentDistance(p, segments[s]));
      }
    }
    return best;
  }

private:
  struct Segment {
    CGeoPoint a, b;
  };

  static long Cell(double v) { return static_cast<long>(std::floor(v / kSearchReach)); }
  static std::uint64_t Key(long x, long y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
  }
  static double SegmentDistance(const CGeoPoint& p, const Segment& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(p.x - s.a.x - t * dx, p.y - s.a.y - t * dy);
  }
  void Add(const CGeoPoint& a, const CGeoPoint& b) {
    const int index = static_cast<int>(segments.size());
    segments.push_back({a, b});
    for (long y = Cell(std::min(a.y, b.y)); y <= Cell(std::max(a.y, b.y)); ++y)
      for (long x = Cell(std::min(a.x, b.x)); x <= Cell(std::max(a.x, b.x)); ++x)
        cells[Key(x, y)].push_back(index);
  }

  std::vector<Segment> segments;
  std::unordered_map<std::uint64_t, std::vector<int>> cells;
};

// The largest distance from a point of `from` (walked in steps of half the allowance) to
// `to`.
double DirectedDistance(const Polylines& from, const Polylines& to) {
  const PolylineDistance distance(to);
  double worst = 0;
  for (const std::vector<CGeoPoint>& line : from) {
    for (size_t k = 0; k < line.size(); ++k) {
      const CGeoPoint& a = line[k];
      const CGeoPoint& b = line[(k + 1) % line.size()];
      const int n = std::max(1, static_cast<int>(std::ceil(a.DistanceTo(b) / (kAllowed / 2))));
      for (int s = 0; s < n; ++s) {
        CGeoPoint p;
        p.SetInterpolated(static_cast<double>(s) / n, a, b);
        worst = std::max(worst, distance(p));
      }
    }
  }
  return worst;
}

struct Case {
  const char* name;
  std::function<EventList()> build;
  int side;  // -1 into the counter-clockwise contour, +1 out of it
  std::vector<double> distances;
};

std::vector<double> PocketPassOffsets() {
  std::vector<double> offsets;
  for (int k = 0; k <= 11; ++k) offsets.push_back(2 + 3 * k);
  return offsets;
}

void ExpectMatchesOracle(const std::vector<Case>& cases) {
  const clipper_oracle::Oracle oracle(kOracleChordError, kOracleScale);
  for (const Case& c : cases) {
    EventList contour = c.build();
    const ClipperLib::Path polygon = oracle.Flatten(contour);
    for (double distance : c.distances) {
      const std::string name = std::string(c.name) + " at " + std::to_string(distance);
      std::vector<EventList> pieces;
      ASSERT_TRUE(ToolPathEvent::OffsetContourPieces(distance, c.side, contour, pieces)) << name;
      const ClipperLib::Paths expected = oracle.Offset(polygon, c.side * distance);
      EXPECT_EQ(pieces.size(), expected.size()) << name;
      Polylines ours;
      for (EventList& piece : pieces) {
        EXPECT_TRUE(ToolPathEvent::CheckContourCrossings(piece)) << name;
        ours.push_back(clipper_oracle::FlattenContour(piece, kEngineChordError));
      }
      Polylines theirs;
      for (const ClipperLib::Path& path : expected) theirs.push_back(oracle.Points(path));
      if (ours.empty() || theirs.empty()) continue;
      EXPECT_LE(DirectedDistance(ours, theirs), kAllowed) << name << ": engine off the judge";
      EXPECT_LE(DirectedDistance(theirs, ours), kAllowed) << name << ": judge off the engine";
    }
  }
}

using ContourOffsetOracleTest = ToolpathModeTest;

TEST_F(ContourOffsetOracleTest, BumpyCircle) {
  ExpectMatchesOracle({
      {"bumpy circle", BumpyCircle, -1, {0.2, 0.5, 1, 5, 10}},
      {"bumpy circle, outside", BumpyCircle, 1, {0.2, 1}},
  });
}

TEST_F(ContourOffsetOracleTest, IrregularPocketToTheEnd) {
  ExpectMatchesOracle({{"irregular pocket", IrregularPocket, -1, PocketPassOffsets()}});
}

// Raw offsets of 12,800 elements meet at angles so small that cut pieces beside a crossing, and the
// inner sides of lenses where two of them cross twice, keep the distance within the slack, and kept
// pieces as short as a ten-thousandth of a millimetre are written out. Every pass is built, and
// keeps the distance from the wall all round (the library is too slow for this count here).
TEST_F(ContourOffsetOracleTest, PocketOfVeryShortElementsKeepsTheDistance) {
  EventList boundary = IrregularPocketOf(12800);
  const ContourDistance wall(boundary);
  for (const double distance : {11.0, 26.0}) {
    const std::string name = "at " + std::to_string(distance);
    std::vector<EventList> pieces;
    ASSERT_TRUE(ToolPathEvent::OffsetContourPieces(distance, -1, boundary, pieces)) << name;
    ASSERT_EQ(pieces.size(), 1u) << name;
    EXPECT_TRUE(ToolPathEvent::CheckContourCrossings(pieces[0])) << name;
    const std::vector<CGeoPoint> points = clipper_oracle::FlattenContour(pieces[0], kEngineChordError);
    for (size_t k = 0; k < points.size(); k += 16)
      ASSERT_NEAR(wall(points[k]), distance, 0.003) << name << ", point " << k;
  }
}

TEST_F(ContourOffsetOracleTest, StarsArcsAndNecks) {
  ExpectMatchesOracle({
      {"sharp star", [] { return RoundedStar(7, 30, 12, 0, 0); }, -1, {0.5, 2, 5, 9, 11.5}},
      {"sharp star, outside", [] { return RoundedStar(7, 30, 12, 0, 0); }, 1, {1, 5}},
      {"star with arcs smaller than the offset",
       [] { return RoundedStar(5, 30, 10, 0.5, 0.3); }, -1, {0.2, 1, 2, 4, 8}},
      {"star with arcs smaller than the offset, outside",
       [] { return RoundedStar(5, 30, 10, 0.5, 0.3); }, 1, {0.2, 1, 4}},
      {"near-tangent arcs", [] { return StarShapedContour(60, [](double) { return 25.0; }); }, -1,
       {0.05, 1, 10, 24}},
      {"near-tangent arcs, outside",
       [] { return StarShapedContour(60, [](double) { return 25.0; }); }, 1, {0.05, 3}},
      {"narrow neck", [] { return Dumbbell(6); }, -1, {1, 2.9, 3.1, 5, 15, 19}},
      {"narrow neck, outside", [] { return Dumbbell(6); }, 1, {2, 10}},
  });
}

// A 40 by 30 rectangle with a spike of no width on its top, from (20, 30) straight to (20, tipY)
// and back along itself, so the contour turns right round at the tip: a needle standing out of
// the rectangle (tipY above 30) or a slit cut into it (below).
EventList RectangleWithASpike(double tipY) {
  const CGeoPoint corners[] = {{0, 0, 0},  {40, 0, 0},    {40, 30, 0}, {20, 30, 0},
                               {20, tipY, 0}, {20, 30, 0}, {0, 30, 0}};
  EventList contour;
  const int n = static_cast<int>(std::size(corners));
  for (int k = 0; k < n; ++k) contour.Append(CGeoLine(corners[k], corners[(k + 1) % n]));
  return contour;
}

// The offset goes round the tip only on the side the spike faces: a needle's when the
// rectangle grows, a slit's end when it shrinks; on the other side the spike's two faces lie
// off the region though they keep the distance from each other.
TEST_F(ContourOffsetOracleTest, ASpikeIsRoundedAtItsTipOnlyOnTheSideItFaces) {
  ExpectMatchesOracle({
      {"needle, grown", [] { return RectangleWithASpike(45); }, 1, {0.5, 2, 5, 20}},
      {"needle, shrunk", [] { return RectangleWithASpike(45); }, -1, {0.5, 2, 5, 9, 14.5}},
      {"slit, shrunk", [] { return RectangleWithASpike(15); }, -1, {0.5, 2, 5, 9, 14.5}},
      {"slit, grown", [] { return RectangleWithASpike(15); }, 1, {0.5, 2, 5, 20}},
  });
}

TEST_F(ContourOffsetOracleTest, RandomSmoothContours) {
  ExpectMatchesOracle({
      {"random smooth 1", [] { return RandomSmoothContour(1, 40); }, -1, {1, 4, 10, 20}},
      {"random smooth 2", [] { return RandomSmoothContour(2, 40); }, -1, {1, 4, 10, 20}},
      {"random smooth 3", [] { return RandomSmoothContour(3, 25); }, -1, {0.5, 3, 8, 16}},
      {"random smooth 4", [] { return RandomSmoothContour(4, 60); }, -1, {2, 6, 12, 24}},
      {"random smooth 4, outside", [] { return RandomSmoothContour(4, 60); }, 1, {2, 6}},
  });
}

}  // namespace
