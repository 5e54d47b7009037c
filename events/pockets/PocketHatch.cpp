// The irregular pocket's hatch: scan lines across the roughing boundary, the zig-zag cuts between
// their crossings joined by walks along the boundary, and the lap around a contour.

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/SysStat.h"
#include "events/ModalState.h"
#include "events/pockets/IrregPocketEvent.h"
#include "events/pockets/PocketLevels.h"
#include "framework/EventList.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoLine.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

// Doubles as the touch tolerance in TouchesFeature and the least across-scan extent a line needs
// to be crossed in ScanCrossings.
constexpr double kParallel = 0.001;
// Five times kParallel, so one step carries a scan line clear of the feature it touched: a vertex
// at 10 and a scan at 10 give 9.995, which is 0.005 away and outside the 0.001 band.
constexpr double kNudge = 0.005;
// The tool counts as standing at a cut's end, or an element as starting at the lap's start, within
// this distance.
constexpr double kOnCut = 0.001;
constexpr double kLapReach = 500.0;
// An element end this close to the ray's start is taken as the hit itself, without intersecting.
constexpr double kLapSnap = 0.254;

// The coordinate that stays constant along a scan line: y for a horizontal line, x for a vertical
// one.
double AcrossScan(const CGeoPoint& p, bool horizontal) { return horizontal ? p.y : p.x; }
void SetAcross(CGeoPoint& p, bool horizontal, double value) { (horizontal ? p.y : p.x) = value; }
double Distance2D(const CGeoPoint& a, const CGeoPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The swept angle from `from` to `to` about the arc's centre in its direction, in [0, 2 pi).
double SweepTo(const CGeoArc& arc, const CGeoPoint& from, const CGeoPoint& to) {
  const CGeoPoint& c = arc.GetCenterPoint();
  const double a0 = std::atan2(from.y - c.y, from.x - c.x), a1 = std::atan2(to.y - c.y, to.x - c.x);
  // Direction 1 measures towards growing angles, other values the opposite way. From 0 to 270
  // degrees that is 270 in direction 1, and -270 turned into 90 otherwise.
  double sweep = arc.GetDirection() == 1 ? a1 - a0 : a0 - a1;
  while (sweep < 0) sweep += 2 * M_PI;
  while (sweep >= 2 * M_PI) sweep -= 2 * M_PI;
  return sweep;
}

// A full circle starts and ends at the same point, so its sweep comes out as 0. It is reported as
// 2 pi here, or the tests against the arc's extent would find no point on it.
double FullSweep(const CGeoArc& arc) {
  const double sweep = SweepTo(arc, arc.GetStartPoint(), arc.GetEndPoint());
  return sweep < 1e-9 ? 2 * M_PI : sweep;
}

// A vertex of the boundary, or the extreme of an arc, this close to the scan line would make it
// touch the boundary instead of crossing it.
bool TouchesFeature(EventList& boundary, double scan, bool horizontal) {
  for (int i = 0; i < boundary.Count(); ++i) {
    const CGeoElement* element = ElementAt(boundary, i);
    if (element == nullptr) continue;
    // Testing only the starts is enough on a closed boundary, since an element's end is the start
    // of the one after it.
    if (std::fabs(AcrossScan(element->GetStartPoint(), horizontal) - scan) < kParallel) return true;
    if (!element->IsArc()) continue;
    const auto& arc = static_cast<const CGeoArc&>(*element);
    const CGeoPoint& c = arc.GetCenterPoint();
    const double r = PointDistance(arc.GetStartPoint(), c);
    // The extremes lie one radius either side of the centre across the scan: with the centre at y
    // 20 and radius 5, a horizontal scan can graze the circle at 25 or 15.
    for (double sign : {1.0, -1.0}) {
      CGeoPoint extreme = c;
      SetAcross(extreme, horizontal, AcrossScan(c, horizontal) + sign * r);
      // An extreme counts only if the arc really passes through it. One on the missing part of the
      // circle is no obstacle to the scan line.
      if (std::fabs(AcrossScan(extreme, horizontal) - scan) < kParallel && SweepTo(arc, arc.GetStartPoint(), extreme) < FullSweep(arc))
        return true;
    }
  }
  return false;
}

// The points where the element crosses the scan line, in order along the element.
std::vector<CGeoPoint> ScanCrossings(const CGeoElement& element, double scan, bool horizontal) {
  std::vector<CGeoPoint> points;
  const CGeoPoint& s = element.GetStartPoint();
  const CGeoPoint& e = element.GetEndPoint();
  if (element.IsLine()) {
    const double c0 = AcrossScan(s, horizontal), c1 = AcrossScan(e, horizontal);
    if (std::fabs(c1 - c0) < kParallel || (c0 < scan) == (c1 < scan)) return points;
    // The fraction of the way along the line: from 0 to 10 with a scan at 4, t is 0.4, and the
    // other coordinates follow from it.
    const double t = (scan - c0) / (c1 - c0);
    CGeoPoint p(s.x + t * (e.x - s.x), s.y + t * (e.y - s.y), s.z + t * (e.z - s.z));
    // Removes the rounding left by the interpolation, so the crossings of one scan line share
    // exactly the same coordinate.
    SetAcross(p, horizontal, scan);
    points.push_back(p);
    return points;
  }
  if (!element.IsArc()) return points;
  const auto& arc = static_cast<const CGeoArc&>(element);
  const CGeoPoint& c = arc.GetCenterPoint();
  const double r = PointDistance(s, c);
  const double d = scan - AcrossScan(c, horizontal);
  // A circle that misses the scan line or only grazes it has no crossing. This also keeps the
  // square root below from a negative argument.
  if (std::fabs(d) >= r) return points;
  // Half the chord the scan line cuts from the circle: radius 5 and distance 3 give 4, so the
  // candidates lie 4 either side of the centre.
  const double half = std::sqrt(r * r - d * d);
  const double full = FullSweep(arc);
  std::vector<std::pair<double, CGeoPoint>> found;
  for (double sign : {1.0, -1.0}) {
    CGeoPoint p(c.x, c.y, s.z);
    if (horizontal) p.x = c.x + sign * half, p.y = scan;
    else p.y = c.y + sign * half, p.x = scan;
    const double sweep = SweepTo(arc, s, p);
    // Drops candidates outside the arc, and those on its very ends, where a split would leave a
    // piece without length.
    if (sweep > 1e-9 && sweep < full - 1e-9) found.emplace_back(sweep, p);
  }
  // Candidates are found by side of the centre, not by travel. SplitElementAt needs them in travel
  // order, or its pieces would run back over each other.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& f : found) points.push_back(f.second);
  return points;
}

// The element split at the points (in order along it), into the list from its index on.
void SplitElementAt(EventList& list, int index, const CGeoElement& element, const std::vector<CGeoPoint>& points) {
  // All pieces are built before the list changes, so `element` is no longer read once its slot is
  // replaced. N points give N + 1 pieces.
  std::vector<std::unique_ptr<CGeoElement>> pieces;
  CGeoPoint from = element.GetStartPoint();
  std::vector<CGeoPoint> ends = points;
  ends.push_back(element.GetEndPoint());
  for (const CGeoPoint& to : ends) {
    if (element.IsArc()) {
      const auto& arc = static_cast<const CGeoArc&>(element);
      pieces.push_back(std::make_unique<CGeoArc>(from, to, arc.GetCenterPoint(), arc.GetDirection()));
    } else {
      std::unique_ptr<CGeoElement> piece = element.Clone();
      piece->SetStartPoint(from);
      piece->SetEndPoint(to);
      pieces.push_back(std::move(piece));
    }
    from = to;
  }
  list.ClearErrors();
  if (!list.SeekTo(index)) return;
  list.ReplaceCurrent(*pieces[0]);
  // The first piece takes over the old slot and the rest follow it in order. Splitting the last of
  // three elements at two points replaces index 2, then appends at 3 and 4, because nothing stands
  // there to insert before.
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    const int at = index + static_cast<int>(k);
    list.ClearErrors();
    if (at < list.Count() && list.SeekTo(at)) list.InsertBeforeCurrent(*pieces[k]);
    else list.Append(*pieces[k]);
  }
}

// The element's crossing with the ray nearest the ray's start.
bool NearestOnRay(const CGeoElement& element, const CGeoLine& ray, CGeoPoint& point) {
  int count = 0;
  double onElement[GeoIntersectionCapacity], onRay[GeoIntersectionCapacity];
  if (!element.Intersect(ray, count, onElement, onRay) || count <= 0) return false;
  int best = 0;
  // An arc can meet the ray more than once. The smallest parameter along the ray picks the hit
  // reached first.
  for (int k = 1; k < count; ++k)
    if (onRay[k] < onRay[best]) best = k;
  point = PointOf(element, onElement[best]);
  return true;
}

// The contour split at the point, unless the point is an end of its element already; the point
// then is where an element starts.
void SplitAt(EventList& contour, CGeoPoint& point) {
  // The whole contour is searched for a matching end before anything is split. The point is then
  // moved onto that vertex, so no tiny piece appears beside it.
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) return;
    if (PointsNear(point, element->GetStartPoint())) {
      point = element->GetStartPoint();
      return;
    }
    if (PointsNear(point, element->GetEndPoint())) {
      point = element->GetEndPoint();
      return;
    }
  }
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) return;
    // A point on a line is as far from its ends, together, as they are from each other.
    const double viaPoint = element->IsLine() ? Distance2D(element->GetStartPoint(), point) +
                                                    Distance2D(point, element->GetEndPoint())
                                              : 0.0;
    bool onElement = false;
    if (element->IsLine()) {
      onElement = std::fabs(viaPoint - Distance2D(element->GetStartPoint(), element->GetEndPoint())) < 1e-6;
    } else {
      const auto& arc = static_cast<const CGeoArc&>(*element);
      const double r = PointDistance(arc.GetStartPoint(), arc.GetCenterPoint());
      // On an arc the point must lie at the radius and also within the swept part. The radius
      // alone would accept the rest of the circle.
      onElement = std::fabs(Distance2D(point, arc.GetCenterPoint()) - r) < 1e-6 &&
                  SweepTo(arc, arc.GetStartPoint(), point) < FullSweep(arc);
    }
    if (!onElement) continue;
    SplitElementAt(contour, i, *std::unique_ptr<CGeoElement>(element->Clone()), {point});
    return;
  }
}

}  // namespace

// Fills one table of crossings per scan line and splits the boundary at those same points. The
// hatch relies on both: a cut ends at a table point, and LinkStep needs an element to start or end
// there to walk on. Tables are appended to what the caller passed. A false return leaves the
// tables and splits made so far in place.
bool CIrregPocketEvent::BuildScanTables(EventList& boundary, std::vector<CScanCrossingTable>& tables, double from,
                                        double to, double step, bool horizontal, bool& complex) {
  complex = false;
  // A zero or negative step would keep the loop below from reaching `to`. Written this way round,
  // the test also refuses NaN.
  if (!(step > 0)) return false;
  for (double pos = from; pos < to; pos += step) {
    // The nudges change a copy, so a shifted line does not shift the ones after it. At most eight
    // nudges are made, 0.04 in all.
    double scan = pos;
    // The scan line never runs along an edge or through a vertex of the boundary.
    for (int tries = 0; tries < 8 && TouchesFeature(boundary, scan, horizontal); ++tries) scan -= kNudge;
    CScanCrossingTable table;
    // Points on a horizontal line differ in x, so they are ordered by x. WriteHatchPass reads this
    // flag back to learn which way the lines run.
    table.SetOrderByX(horizontal ? 1 : 0);
    int crossings = 0;
    for (int i = 0; i < boundary.Count(); ++i) {
      const CGeoElement* element = ElementAt(boundary, i);
      if (element == nullptr) return false;
      const std::vector<CGeoPoint> points = ScanCrossings(*element, scan, horizontal);
      if (points.empty()) continue;
      for (const CGeoPoint& p : points) {
        table.AddPoint(p.x, p.y);
        ++crossings;
      }
      // A clone is passed because the list's own element is about to be replaced. With i at 3 and
      // two crossings, the pieces occupy 3 to 5; i moves to 5 and the loop's increment reaches the
      // next unsplit element at 6.
      SplitElementAt(boundary, i, *std::unique_ptr<CGeoElement>(element->Clone()), points);
      // The new pieces lie between crossings already counted.
      i += static_cast<int>(points.size());
    }
    // A closed boundary is crossed an even number of times; anything else would pair the crossings
    // wrongly and cut outside it.
    if (crossings % 2 != 0 || table.Count() != crossings) return false;
    // A scan line that misses the boundary leaves no table, so neighbours in the vector need not
    // be exactly one step apart.
    if (table.Count() == 0) continue;
    // More than two crossings mean the line leaves the pocket and enters it again, giving several
    // separate cuts on one line.
    if (table.Count() > 2) complex = true;
    tables.push_back(table);
  }
  return true;
}

// The boundary's own z is ignored: arcs and lines alike are flattened to the pass depth, so one
// contour serves all depths.
void CIrregPocketEvent::WriteElement(CModalState& modal, std::string& out, const CGeoElement& element, double depth,
                                     double feed) {
  if (element.IsArc()) {
    CGeoArcData arc;
    element.GetArcData(arc);
    arc.start[2] = arc.end[2] = arc.center[2] = depth;
    WriteArcMove(modal, out, feed, arc, 0);
    return;
  }
  WriteFeedMoveTo(modal, out, feed, AtHeight(element.GetEndPoint(), depth), 0);
}

// Finds the boundary element that continues from the tool's position and returns a copy running in
// the walking direction. The caller writes the copy and calls again until `done`. A null return
// comes with `done` set and means no element attaches here.
std::unique_ptr<CGeoElement> CIrregPocketEvent::LinkStep(const CGeoPoint& current, double next, double lowest,
                                                         EventList& boundary, bool& done, bool reverse,
                                                         bool horizontal, HatchMemory& memory) {
  done = true;
  for (int i = 0; i < boundary.Count(); ++i) {
    // Skips the element walked in the step before, so the walk cannot turn round and go back along
    // it.
    if (i == memory.linkElement) continue;
    const CGeoElement* element = ElementAt(boundary, i);
    if (element == nullptr) return nullptr;
    const CGeoPoint& from = reverse ? element->GetEndPoint() : element->GetStartPoint();
    // The comparison takes the element's own height, because the tool is at cutting depth and the
    // boundary is not necessarily there.
    if (!PointsNear(AtHeight(current, from.z), from)) continue;
    std::unique_ptr<CGeoElement> copy = element->Clone();
    if (reverse && copy->IsArc()) static_cast<CGeoArc&>(*copy).ReverseDirection();
    else if (reverse) copy->Reverse();
    const double c = AcrossScan(copy->GetEndPoint(), horizontal);
    memory.linkElement = -1;
    // The walk goes on only while the end is short of the next line but not too far below it. With
    // the next line at 20 and the lowest at 13, an end at 18 continues, while 20 has arrived and
    // 12 has strayed; both of those stop the walk.
    if (c < next - 0.0001 && !(c < lowest + 0.0001)) {
      done = false;
      memory.linkElement = i;
    }
    return copy;
  }
  return nullptr;
}

// Writes one depth of the hatch. Successive lines are joined along the boundary where LinkStep
// reaches the next cut; elsewhere the tool lifts and enters again. Returns 0, a message code if a
// ramp had no room, or -1 when there is neither a table nor a boundary element to start from.
int CIrregPocketEvent::WriteHatchPass(CModalState& modal, std::string& out, double depth, double toolRadius,
                                      int counterClockwise, double zRapid, double zFeed, double feed,
                                      EventList& boundary, const std::vector<CScanCrossingTable>& tables,
                                      CGeoPoint& current, bool ramp, int passIndex, double passStep,
                                      HatchMemory& memory) {
  int result = 0;
  const bool twoAxis = SysStat::IsTwoAxisMill();
  // Down to the depth at S, aimed at E.
  const auto enter = [&](const CGeoPoint& s, const CGeoPoint& e) {
    if (twoAxis && !GetSysStat().IsTrialRun()) out += "M00 (CHECK Z)\n";
    WriteApproachMove(modal, out, zRapid, zFeed, s.x, s.y, zRapid, 0);
    double top = zRapid;
    if (passIndex > 1 && !twoAxis) {
      // Later passes drop quickly through what the pass before has cleared. For a depth of -6 and
      // a step of 3 that is kAboveLevel above -3, but no higher than zRapid.
      top = std::min(zRapid, depth + passStep + kAboveLevel);
      WriteRapidMove(modal, out, s.x, s.y, top);
    }
    if (ramp) {
      // A ramp without room only records the message. The pass carries on, and the caller learns
      // of it from the return value.
      if (!WriteZigZagRamp(modal, out, zFeed, s.x, s.y, top, depth, toolRadius, e.x, e.y, Distance2D(s, e)))
        result = kNoRoomToRampMessage;
    } else {
      WriteFeedMove(modal, out, zFeed, s.x, s.y, depth, 0);
    }
    current = AtHeight(s, depth);
  };
  // Without scan lines there is nothing to hatch. The tool is just brought to depth at the
  // boundary's first element, and `current` tells the caller where it stands.
  if (tables.empty()) {
    const CGeoElement* first = boundary.Count() > 0 ? ElementAt(boundary, 0) : nullptr;
    if (first == nullptr) return -1;
    enter(AtHeight(first->GetStartPoint(), depth), AtHeight(first->GetEndPoint(), depth));
    return result;
  }
  // Segments are marked as used in a copy, so the caller's tables stay whole for another depth.
  std::vector<CScanCrossingTable> work = tables;
  const bool horizontal = work[0].IsOrderByX() != 0;
  // One sweep takes the first free segment from each table that has one. A line with four
  // crossings holds two segments, so its second is cut in the next sweep. The loop ends with a
  // sweep that finds none.
  for (bool cutSome = true; cutSome;) {
    cutSome = false;
    for (std::size_t t = 0; t < work.size(); ++t) {
      CGeoPoint s, e;
      if (!work[t].GetFirstFreeSegment(s, e)) continue;
      work[t].MarkFirstFreeSegment(1);
      cutSome = true;
      s = AtHeight(s, depth);
      e = AtHeight(e, depth);
      // The cut runs from the end the tool stands at; a tool elsewhere comes in from above.
      const bool atStart = Distance2D(current, s) <= kOnCut;
      const bool atEnd = !atStart && Distance2D(current, e) <= kOnCut;
      // The first line is entered from above even if the tool is already at one of its ends. Later
      // lines are entered only when the walk did not arrive at an end.
      if (t == 0 || (!atStart && !atEnd)) enter(s, e);
      const bool forward = !atEnd;
      const CGeoPoint& to = forward ? e : s;
      WriteFeedMoveTo(modal, out, feed, to, 0);
      current = to;
      // The last line has nothing to be linked to, so the tool stays at the end of its cut.
      if (t + 1 >= work.size()) continue;
      CGeoPoint nextStart, nextEnd;
      if (!work[t + 1].GetFirstFreeSegment(nextStart, nextEnd)) continue;
      const double next = AcrossScan(nextStart, horizontal);
      // Forward along the boundary where it climbs towards the next line on this side.
      const bool reverse = counterClockwise != 0 ? !forward : forward;
      // Forgets the last walk, or its final element would be barred from starting this one.
      memory.linkElement = -1;
      bool done = false;
      // The guard bounds the walk to about one round of the boundary, in case it never reaches the
      // next line.
      for (int guard = 0; !done && guard <= boundary.Count(); ++guard) {
        std::unique_ptr<CGeoElement> link =
            LinkStep(current, next, next - 1.4 * toolRadius, boundary, done, reverse, horizontal, memory);
        if (!link) break;
        WriteElement(modal, out, *link, depth, feed);
        current = AtHeight(link->GetEndPoint(), depth);
      }
      memory.linkElement = -1;
    }
  }
  return result;
}

// Feeds from the tool's position to the contour and goes once round it. Lap 0 searches for the
// start and may split the contour there; later laps reuse the index in `memory`, so it must still
// fit the contour they are given.
bool CIrregPocketEvent::WriteLap(CModalState& modal, std::string& out, double depth, double feed,
                                 EventList& contour, CGeoPoint& current, int lapIndex, CGeoPoint& lapStart,
                                 HatchMemory& memory) {
  if (lapIndex == 0) memory.lapStart = -1;
  if (memory.lapStart < 0) {
    const double directions[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    CGeoPoint best;
    double bestDistance = 1e300;
    bool found = false;
    for (const auto& d : directions) {
      // The ray starts 0.01 behind the tool, so a contour passing right through the tool's
      // position is still hit.
      const CGeoPoint rayStart(current.x - 0.01 * d[0], current.y - 0.01 * d[1], current.z);
      const CGeoPoint rayEnd(current.x + kLapReach * d[0], current.y + kLapReach * d[1], current.z);
      // The nearest hit along the ray: the straight move there stays inside the contour.
      CGeoPoint candidate;
      bool hit = false;
      double along = 1e300;
      for (int i = 0; i < contour.Count(); ++i) {
        const CGeoElement* element = ElementAt(contour, i);
        if (element == nullptr) return false;
        const double z = element->GetStartPoint().z;
        CGeoPoint point;
        bool found = false;
        if (Distance2D(element->GetStartPoint(), rayStart) < kLapSnap) {
          point = element->GetStartPoint();
          found = true;
        } else if (Distance2D(element->GetEndPoint(), rayStart) < kLapSnap) {
          point = element->GetEndPoint();
          found = true;
        } else {
          // The ray is brought to the element's height first, because the contour and the tool may
          // lie at different z.
          found = NearestOnRay(*element, CGeoLine(AtHeight(rayStart, z), AtHeight(rayEnd, z)), point);
        }
        const double distance = found ? Distance2D(point, rayStart) : 1e300;
        if (found && distance < along) {
          along = distance;
          candidate = point;
          hit = true;
        }
      }
      // Splits for a direction's hit even if another direction wins later, so the contour may gain
      // a vertex for several of the four rays.
      if (hit) SplitAt(contour, candidate);
      // A ray that meets nothing gives no start: the lap must begin on the contour.
      if (!hit) continue;
      const double distance = Distance2D(candidate, current);
      // On equal distances the earlier direction in the table is kept.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = candidate;
        found = true;
      }
    }
    if (!found) return false;
    // The index is looked up only after all four rays, because a later split could have shifted an
    // index taken earlier.
    for (int i = 0; i < contour.Count(); ++i) {
      const CGeoElement* element = ElementAt(contour, i);
      if (element != nullptr && Distance2D(element->GetStartPoint(), best) < kOnCut) {
        memory.lapStart = i;
        break;
      }
    }
    if (memory.lapStart < 0) return false;
  }
  const int count = contour.Count();
  // An empty contour would otherwise mean a remainder by zero.
  const CGeoElement* first = ElementAt(contour, memory.lapStart % std::max(count, 1));
  if (first == nullptr) return false;
  lapStart = AtHeight(first->GetStartPoint(), depth);
  WriteFeedMoveTo(modal, out, feed, lapStart, 0);
  // Wraps past the list's end so the lap closes where it began: with five elements and a start at
  // 3 the order is 3, 4, 0, 1, 2.
  for (int k = 0; k < count; ++k) {
    const CGeoElement* element = ElementAt(contour, (memory.lapStart + k) % count);
    if (element == nullptr) return false;
    WriteElement(modal, out, *element, depth, feed);
  }
  // Takes the position the writers left in the modal state, so the caller goes on from where the
  // output really ended.
  current = modal.GetCurrentPosition();
  return true;
}
