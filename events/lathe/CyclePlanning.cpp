/*
 * Turns a profile and its closing chain into direction decisions and tables of segments to cut.
 * ClassifyCycle gives the kind; with the sign of X it sets the flags that pick the box edge
 * MaterialExtent measures from and BuildPassTables steps from. The same kind, `a` and negativeX
 * also set the sort order in CyclePassTable, so they must stay the same through a cycle.
 * BuildPassTables works on clones of the elements, and its tables are then used up by alternating
 * FindNextSegment and MarkDone. A CGeoPoint holds Z in its y, while Box and PassPoint name it z.
 */
#include "events/lathe/CyclePlanning.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "events/lathe/LatheLimits.h"
#include "framework/EventList.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoBox.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace lathecycle {

namespace {
// Coordinates closer than this count as the same, so that rounding does not decide a comparison.
constexpr double kEqual = 0.0005;
constexpr double kReference = 0.1;
constexpr double kAlongLine = 0.0254;
// Probe lines run this far past the box, so that their own ends stay clear of the contour.
constexpr double kUndercutReach = 25.4;
constexpr double kShortSegment = 0.0254;
constexpr double kOutside = kClearance;

bool Equal(double a, double b) { return std::fabs(a - b) < kEqual; }

// The point a distance from the start (or before the end) along the element.
CGeoPoint Along(const CGeoElement& element, double distance, bool fromEnd) {
  const double length = element.GetLength();
  // An element without length is sampled at its middle, and a distance beyond the length stops at
  // the far end: 0.1 along an element 0.05 long gives t = 2, cut to 1.
  double t = length > 0 ? distance / length : 0.5;
  if (t > 1) t = 1;
  return PointOf(element, fromEnd ? 1 - t : t);
}

const CGeoElement* First(EventList& contour) { return contour.Count() > 0 ? ElementAt(contour, 0) : nullptr; }
const CGeoElement* Last(EventList& contour) { return LastElement(contour); }

// The parameters on the element where it crosses the line.
int Crossings(const CGeoElement& element, const CGeoLine& line, double params[GeoIntersectionCapacity]) {
  int count = 0;
  double others[GeoIntersectionCapacity];
  if (!element.Intersect(line, count, params, others)) return 0;
  return count;
}

// Ends are left out because a line through a joint meets both elements that share it and would be
// counted twice.
bool IsInterior(double t) { return t >= kEndParameter && t <= 1 - kEndParameter; }
}  // namespace

bool ContourBox(EventList& contour, Box& box) {
  if (contour.Count() == 0) return false;
  // The box starts inside out, so that the first element replaces its sides. After a false return
  // it may be half filled and must not be used.
  box = Box{1e6, 1e6, -1e6, -1e6};
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) return false;
    CGeoBox b;
    element->GetBox(b);
    // GetBox gives both X values and then both Z values, an order different from that of Box.
    box.minX = std::fmin(box.minX, b.values[0]);
    box.maxX = std::fmax(box.maxX, b.values[1]);
    box.minZ = std::fmin(box.minZ, b.values[2]);
    box.maxZ = std::fmax(box.maxZ, b.values[3]);
  }
  return true;
}

Box Overall(const Box& a, const Box& b) {
  return Box{std::fmin(a.minX, b.minX), std::fmin(a.minZ, b.minZ), std::fmax(a.maxX, b.maxX),
             std::fmax(a.maxZ, b.maxZ)};
}

// Compares the contours at their two joints, r with p4 at the profile's start and s with p3 at its
// end, each taken 0.1 away from the joint, where the contours would coincide. At positive X a
// chain that is larger in X at both is outside turning: r.x = 10, p4.x = 30, s.x = 20, p3.x = 30
// gives 0. An empty contour gives 0 as well.
int ClassifyCycle(EventList& profile, EventList& chain, bool negativeX) {
  const CGeoElement* firstProfile = First(profile);
  const CGeoElement* lastProfile = Last(profile);
  const CGeoElement* firstChain = First(chain);
  const CGeoElement* lastChain = Last(chain);
  if (!firstProfile || !lastProfile || !firstChain || !lastChain) return 0;
  const CGeoPoint r = Along(*firstProfile, kReference, false);
  const CGeoPoint s = Along(*lastProfile, kReference, true);
  CGeoPoint p2;
  const int n = profile.Count();
  // p2 lies further back on the profile and breaks ties: when the profile leaves its end at the
  // same X or Z as the chain, s and p3 cannot show the side.
  if (n == 1) {
    lastProfile->GetMidPoint(p2);
  } else if (n == 2) {
    p2 = lastProfile->GetStartPoint();
  } else {
    const CGeoElement* beforeLast = ElementAt(profile, n - 2);
    p2 = beforeLast ? Along(*beforeLast, kReference, true) : lastProfile->GetStartPoint();
  }
  const CGeoPoint p3 = Along(*firstChain, kReference, false);
  const CGeoPoint p4 = Along(*lastChain, kReference, true);
  // Z decides when X gives a mixed answer, the chain being larger at one joint and smaller at the
  // other. Larger in Z at both joints gives 2, at one 1, at neither 3, ties aside.
  const auto zRule = [&]() {
    if (p4.y >= r.y && p3.y >= s.y) return Equal(s.y, p3.y) ? (p3.y > p2.y ? 2 : 3) : 2;
    if (p4.y > r.y || p3.y > s.y) return 1;
    return Equal(s.y, p3.y) ? (p3.y > p2.y ? 2 : 3) : 3;
  };
  // At negative X the larger value is the one nearer the axis, so 0 and 1 trade places.
  if (negativeX) {
    if (p4.x >= r.x && p3.x >= s.x) return Equal(s.x, p3.x) ? (p3.x > p2.x ? 1 : 0) : 1;
    if (!(p4.x > r.x) && !(p3.x > s.x)) return Equal(s.x, p3.x) ? (p3.x > p2.x ? 1 : 0) : 0;
    return zRule();
  }
  if (p4.x > r.x || p3.x > s.x) {
    if (p4.x >= r.x && p3.x >= s.x) return Equal(s.x, p3.x) ? (p3.x < p2.x ? 1 : 0) : 0;
    return zRule();
  }
  return Equal(s.x, p3.x) ? (p3.x < p2.x ? 1 : 0) : 1;
}

StartSide GetStartSide(int kind, bool negativeX, const Box& overall, EventList& profile) {
  StartSide result;
  const CGeoElement* first = First(profile);
  if (first == nullptr) return result;
  const CGeoPoint& p = first->GetStartPoint();
  bool near = false;
  switch (kind) {
    case 2: near = std::fabs(p.x - overall.minX) <= std::fabs(p.x - overall.maxX); break;
    case 3: near = std::fabs(p.x - overall.maxX) <= std::fabs(p.x - overall.minX); break;
    default: near = std::fabs(p.y - overall.maxZ) <= std::fabs(p.y - overall.minZ); break;
  }
  // The two reversals cancel out for inside turning at negative X.
  if (negativeX) near = !near;
  if (kind == 1) near = !near;
  result.near = near;
  result.side = near ? -1 : 1;
  return result;
}

// For kinds 0 and 1, `a` changes just the Z flags; both X flags follow the sign of X, and kind 1
// turns all four over. Facing fixes the Z flags by its kind. A true xBase counts levels up from
// the profile's smallest X, a true zBase down from its largest Z.
DirectionFlags GetCycleDirectionFlags(int kind, bool a, bool negativeX) {
  DirectionFlags f;
  const bool n = negativeX;
  if (a) {
    f.zSide = f.xSide = f.xBase = f.zBase = !n;
  } else {
    f.zSide = n;
    f.xSide = !n;
    f.xBase = !n;
    f.zBase = n;
  }
  if (kind == 1) {
    f.zSide = !f.zSide;
    f.xSide = !f.xSide;
    f.xBase = !f.xBase;
    f.zBase = !f.zBase;
  } else if (kind == 2) {
    f.zSide = false;
    f.zBase = false;
    f.xSide = !n;
  } else if (kind == 3) {
    f.zSide = true;
    f.zBase = true;
    f.xSide = !n;
  }
  return f;
}

double MaterialExtent(bool alongX, const DirectionFlags& flags, const Box& profile, const Box& chain) {
  // From the profile's base edge to the chain's opposite edge: with xBase, a profile starting at
  // 10 and a chain reaching 25 give 15.
  if (!alongX) return flags.xBase ? std::fabs(profile.minX - chain.maxX) : std::fabs(profile.maxX - chain.minX);
  return flags.zBase ? std::fabs(profile.maxZ - chain.minZ) : std::fabs(profile.minZ - chain.maxZ);
}

int ComputePassCount(double extent, double passDepth) {
  if (!(std::fabs(passDepth) > 0)) return 0;
  // The result is an index, one less than the number of lines. Extent 10 at depth 2.5 gives
  // floor(9.9995 / 2.5) = 3, so passes 3 to 0; without kEqual an exact multiple would add a line
  // on the outer edge.
  return static_cast<int>(std::fabs(std::floor((extent - kEqual) / std::fabs(passDepth))));
}

double ComputePassDepth(double extent, int passes) { return passes > 0 ? std::fabs(extent / passes) : 0.0; }

bool IsRoughable(EventList& profile, bool depthMode, double passDepth, int passes) {
  Box box;
  if (!ContourBox(profile, box)) return false;
  // Lines at constant Z (spaced along Z) and at constant X; a line that meets the profile more than
  // once marks its direction as undercut.
  const auto undercut = [&](bool constantZ) {
    const double extent = constantZ ? box.maxZ - box.minZ : box.maxX - box.minX;
    double step = 0;
    long count = 0;
    // Four probe lines go to each pass depth, so that an undercut between two passes can show too.
    // In passes mode a number below 1 counts as 1, which keeps the division defined.
    if (depthMode) {
      step = std::fabs(passDepth) / 4;
      count = step > 0 ? static_cast<long>(std::floor(extent / step)) : 0;
    } else {
      count = 4L * (passes < 1 ? 1 : passes);
      step = extent / count;
    }
    for (long i = 0; i <= count; ++i) {
      const double level = (constantZ ? box.minZ : box.minX) + i * step;
      const CGeoLine line = constantZ ? CGeoLine(CGeoPoint(box.minX - kUndercutReach, level, 0),
                                                 CGeoPoint(box.maxX + kUndercutReach, level, 0))
                                      : CGeoLine(CGeoPoint(level, box.minZ - kUndercutReach, 0),
                                                 CGeoPoint(level, box.maxZ + kUndercutReach, 0));
      int crossings = 0;
      for (int e = 0; e < profile.Count(); ++e) {
        const CGeoElement* element = ElementAt(profile, e);
        if (element == nullptr) continue;
        const CGeoPoint& a = element->GetStartPoint();
        const CGeoPoint& b = element->GetEndPoint();
        const double across = constantZ ? std::fabs(a.y - b.y) : std::fabs(a.x - b.x);
        const double off = constantZ ? std::fabs(b.y - level) : std::fabs(b.x - level);
        // An element lying along the probe line has no single crossing point, so it is not
        // counted.
        if (across < kAlongLine && off < kAlongLine) continue;
        double params[GeoIntersectionCapacity];
        const int found = Crossings(*element, line, params);
        for (int k = 0; k < found; ++k)
          if (IsInterior(params[k])) ++crossings;
      }
      if (crossings > 1) return true;
    }
    return false;
  };
  // One direction without an undercut is enough.
  return !(undercut(true) && undercut(false));
}

bool IsChainMonotonic(EventList& chain) {
  bool up = false, down = false, right = false, left = false;
  for (int i = 0; i < chain.Count(); ++i) {
    const CGeoElement* element = ElementAt(chain, i);
    if (element == nullptr) return false;
    // The test below sees just the end points, so an arc doubling back between them would go
    // unnoticed. Sweeps over a quarter turn are refused, with 1 percent of tolerance (90.9
    // degrees).
    if (element->IsArc()) {
      const auto* arc = dynamic_cast<const CGeoArc*>(element);
      if (arc != nullptr && std::fabs(arc->GetSweepAngle()) > std::numbers::pi / 2 * 1.01) return false;
    }
    const double dx = element->GetEndPoint().x - element->GetStartPoint().x;
    const double dz = element->GetEndPoint().y - element->GetStartPoint().y;
    up |= dx > 0;
    down |= dx < 0;
    right |= dz > 0;
    left |= dz < 0;
  }
  return !(up && down) && !(right && left);
}

bool IsChainClosed(EventList& profile, EventList& chain) {
  const CGeoElement* start = First(profile);
  const CGeoElement* end = Last(chain);
  if (start == nullptr || end == nullptr) return false;
  return PointDistance(end->GetEndPoint(), start->GetStartPoint()) < kShortestLatheLength;
}

// ---- Pass tables.

void CyclePassTable::Reset(bool along, bool a, bool n, int k) {
  alongX = along;
  flagA = a;
  negativeX = n;
  kind = k;
  points.clear();
}

// The sort must start on the side to which FindNextSegment moves the approach point. Outside
// turning at positive X with passes along X starts at the large radius: crossings at 12 and 30
// become 30, 12.
bool CyclePassTable::Precedes(const PassPoint& a, const PassPoint& b) const {
  bool decreasing = false;
  if (alongX) {
    bool order = !negativeX;
    if (kind == 1) order = negativeX;
    decreasing = order;
    return decreasing ? a.x > b.x : a.x < b.x;
  }
  bool increasing = flagA != negativeX;
  if (kind == 1) increasing = !increasing;
  if (kind == 2) increasing = false;
  if (kind == 3) increasing = true;
  return increasing ? a.z < b.z : a.z > b.z;
}

bool CyclePassTable::AddPoint(const PassPoint& point) {
  if (static_cast<int>(points.size()) >= kCapacity) return false;
  // Equal points go behind those already stored, in the order of adding.
  auto at = points.begin();
  while (at != points.end() && !Precedes(point, *at)) ++at;
  points.insert(at, point);
  return true;
}

void CyclePassTable::DropShortSegments() {
  // The points are marked and not removed, so the pairing by index stays intact.
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    if (std::hypot(points[i].x - points[i + 1].x, points[i].z - points[i + 1].z) < kShortSegment)
      points[i].done = points[i + 1].done = true;
  }
}

bool CyclePassTable::IsUsable() const {
  const size_t n = points.size();
  // A line enters and leaves the region in turn, so an odd count would pair the wrong points. A
  // lone pair must also be long enough to cut.
  if (n == 2) return std::hypot(points[0].x - points[1].x, points[0].z - points[1].z) >= kShortSegment;
  return n > 2 && n % 2 == 0;
}

int CyclePassTable::OpenCount() const {
  int open = 0;
  for (const PassPoint& p : points) open += p.done ? 0 : 1;
  return open;
}

// The pair is not marked here: without MarkDone the next call returns it again.
bool CyclePassTable::FindNextSegment(Segment& segment, const DirectionFlags& flags) const {
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    if (points[i].done) continue;
    segment.first = static_cast<int>(i);
    segment.entry = points[i];
    segment.exit = points[i + 1];
    segment.approach = points[i];
    // With xSide set, an entry at x = 30 is approached from 30.508. An entry on the profile keeps
    // the approach point equal to the entry.
    if (points[i].chain) {
      if (alongX) segment.approach.x += flags.xSide ? kOutside : -kOutside;
      else segment.approach.z += flags.zSide ? -kOutside : kOutside;
    }
    return true;
  }
  return false;
}

void CyclePassTable::MarkDone(const Segment& segment) {
  // A default Segment, with first at -1, is ignored.
  if (segment.first < 0 || segment.first + 1 >= static_cast<int>(points.size())) return;
  points[static_cast<size_t>(segment.first)].done = true;
  points[static_cast<size_t>(segment.first) + 1].done = true;
}

PassPlan BuildPassTables(EventList& profile, EventList& chain, const Box& profileBox, const Box& chainBox,
                         double depth, int highestIndex, bool alongX, bool a, int kind, bool depthMode) {
  PassPlan plan;
  const Box all = Overall(profileBox, chainBox);
  const bool negativeX = all.maxX <= kEqual;
  // A tenth of the box is added at both ends of each line, so that it reaches past the work's
  // outer edges.
  const double mX = std::fabs(all.maxX - all.minX) * 0.1;
  const double mZ = std::fabs(all.maxZ - all.minZ) * 0.1;
  // The work contour: the profile, then the chain, whose points are marked as on the chain.
  std::vector<std::pair<std::unique_ptr<CGeoElement>, bool>> work;
  for (int i = 0; i < profile.Count(); ++i)
    if (const CGeoElement* element = ElementAt(profile, i)) work.emplace_back(element->Clone(), false);
  for (int i = 0; i < chain.Count(); ++i)
    if (const CGeoElement* element = ElementAt(chain, i)) work.emplace_back(element->Clone(), true);
  const DirectionFlags flags = GetCycleDirectionFlags(kind, a, negativeX);
  const int N = highestIndex;
  // The highest index lies furthest from the base edge, so the passes work inwards to the profile.
  for (int t = 0; t <= N; ++t) {
    const double index = N - t;
    // A level without a usable table is tried again nearer the base, in steps of 2 percent up to
    // 10 percent of the depth. With minX 10, depth 2.5 and index 2, level 15 is followed by 14.95,
    // 14.9 and so on to 14.75. The 1e-12 keeps rounding from losing the last try.
    for (double shift = 0; shift <= 0.1 * std::fabs(depth) + 1e-12; shift += 0.02 * std::fabs(depth)) {
      CyclePassTable table;
      table.Reset(alongX, a, negativeX, kind);
      CGeoLine line;
      if (!alongX) {
        const double level = flags.xBase ? profileBox.minX + index * depth - shift
                                         : profileBox.maxX - index * depth + shift;
        line = CGeoLine(CGeoPoint(level, all.minZ - mZ, 0), CGeoPoint(level, all.maxZ + mZ, 0));
      } else {
        const double level = flags.zBase ? profileBox.maxZ - index * depth + shift
                                         : profileBox.minZ + index * depth - shift;
        line = CGeoLine(CGeoPoint(all.minX - mX, level, 0), CGeoPoint(all.maxX + mX, level, 0));
      }
      // Set when a line hits a joint, where both elements may report the crossing and upset the
      // pairs. The first and last lines are exempt.
      bool dropped = false;
      for (const auto& [element, onChain] : work) {
        double params[GeoIntersectionCapacity];
        const int found = Crossings(*element, line, params);
        for (int k = 0; k < found && !dropped; ++k) {
          // An inner pass through a vertex is moved off it.
          if (!IsInterior(params[k]) && t != 0 && t != N) {
            dropped = true;
            break;
          }
          CGeoVector tangent;
          element->TangentAt(tangent, params[k]);
          const CGeoPoint at = PointOf(*element, params[k]);
          table.AddPoint(PassPoint{at.x, at.y, std::atan2(tangent.y, tangent.x), false, onChain});
        }
        if (dropped) break;
      }
      if (dropped) table.Reset(alongX, a, negativeX, kind);
      table.DropShortSegments();
      if (table.IsUsable()) {
        // Levels without a usable table are left out, so a position in passes need not match a
        // pass index.
        plan.passes.push_back(table);
        ++plan.stored;
        break;
      }
      // At depth 0 the shift would not grow and the loop would not end without this break. In
      // passes mode, lines before the first stored one get no second try.
      if (!(plan.stored > 0 || depthMode) || !(std::fabs(depth) > 0)) break;
    }
  }
  return plan;
}

}  // namespace lathecycle
