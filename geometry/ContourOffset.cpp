// Contour offset, trimming, loop removal and splitting: the operations the pocket, island and
// profile events run on closed contours before they write passes.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoFilletBuilder.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoTolerance.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

double ElementLength(const CGeoElement& element) {
  if (element.IsArc()) {
    const CGeoArc& arc = static_cast<const CGeoArc&>(element);
    return std::fabs(arc.GetRadius() * arc.GetSweepAngle());
  }
  return element.GetLength();
}

// The elements behind index move down one place, so a caller that walks the list tests the same
// index again instead of advancing. False means that the seek failed and nothing was removed.
bool RemoveAt(EventList& contour, int index) {
  contour.ClearErrors();
  if (!contour.SeekTo(index)) return false;
  contour.RemoveCurrent();
  contour.ClearErrors();
  return true;
}

// Puts element after index (appended when index is the last).
void InsertAfter(EventList& contour, int index, const CGeoElement& element) {
  contour.ClearErrors();
  // There is no element behind the last one to insert before, so that case appends.
  if (index + 1 >= contour.Count()) {
    contour.Append(element);
  } else if (contour.SeekTo(index + 1)) {
    contour.InsertBeforeCurrent(element);
  }
  contour.ClearErrors();
}

// What joins a's end to b's start across a gap: when both ends lie on one circle about the
// corner that the offset went round (the crossing of the normals at the two ends), the arc about
// it, so that the path keeps the offset distance from the corner; otherwise a straight line.
std::unique_ptr<CGeoElement> CornerBridge(const CGeoElement& a, const CGeoElement& b) {
  const CGeoPoint end = a.GetEndPoint();
  const CGeoPoint start = b.GetStartPoint();
  CGeoVector ta;
  CGeoVector tb;
  a.TangentAt(ta, 1);
  b.TangentAt(tb, 0);
  // Normals in XY; the corner is end + s * na = start + t * nb.
  const double nax = -ta.y, nay = ta.x, nbx = -tb.y, nby = tb.x;
  // The determinant is near zero when the two tangents are parallel; the normals then have no
  // single crossing and the straight line at the end is used.
  const double det = nax * (-nby) - nay * (-nbx);
  if (std::fabs(det) > 1e-9) {
    const double rx = start.x - end.x;
    const double ry = start.y - end.y;
    const double s = (rx * (-nby) - ry * (-nbx)) / det;
    const double t = (nax * ry - nay * rx) / det;
    // Equal amounts along both normals put the two ends on one circle. Example with unit tangents:
    // a ends at (0,1) heading +X and b starts at (1,0) heading -Y; then s = t = -1 and the corner
    // is (0,0). Absolute values are compared because the two signs may differ.
    if (std::fabs(std::fabs(s) - std::fabs(t)) < GetGeoTolerance()) {
      const CGeoPoint corner(end.x + s * nax, end.y + s * nay, end.z);
      // The arc is built from copies, so a and b stay as they are whatever the builder does to its
      // arguments.
      const std::unique_ptr<CGeoElement> first = a.Clone();
      const std::unique_ptr<CGeoElement> second = b.Clone();
      CGeoArc arc;
      MakeCornerArc(*first, *second, corner, arc);
      if (arc.IsUsable()) {
        // Like the offset elements it joins, the arc may still be trimmed at both ends.
        arc.ClearFlags();
        arc.SetValid();
        return std::make_unique<CGeoArc>(arc);
      }
    }
  }
  // Reached when the normals are parallel, the two distances differ or the corner arc is not
  // usable.
  return std::make_unique<CGeoLine>(end, start);
}

// The parameter t is 0 at an element's start and 1 at its end. A crossing beyond the element also
// counts as away from the ends: with margin 0.0001, 1.3 passes and 0.99995 does not.
bool AwayFromEnds(double t, double margin) {
  return std::fabs(t) >= margin && std::fabs(t - 1) >= margin;
}

// The pieces of element between its start, the given points and its end.
std::vector<std::unique_ptr<CGeoElement>> SplitElement(const CGeoElement& element,
                                                       const std::vector<CGeoPoint>& points) {
  std::vector<CGeoPoint> ends;
  ends.push_back(element.GetStartPoint());
  ends.insert(ends.end(), points.begin(), points.end());
  ends.push_back(element.GetEndPoint());
  std::vector<std::unique_ptr<CGeoElement>> pieces;
  // N points give N + 1 pieces, joined end to start in the order given; nothing is sorted here.
  for (size_t k = 0; k + 1 < ends.size(); ++k) {
    if (element.IsLine()) {
      auto line = std::make_unique<CGeoLine>(ends[k], ends[k + 1]);
      line->flags = element.flags;
      pieces.push_back(std::move(line));
    } else {
      // A copy with new ends keeps the rest of the arc's data, whereas a line is built anew and
      // needs its flags carried over.
      std::unique_ptr<CGeoElement> arc = element.Clone();
      arc->SetStartPoint(ends[k]);
      arc->SetEndPoint(ends[k + 1]);
      pieces.push_back(std::move(arc));
    }
  }
  return pieces;
}

}  // namespace

// The contour is changed in place. A closed one with a positive distance and side 1 or -1 is
// offset as a region; any other is offset element by element, which leaves the gaps and crossings
// at its corners for TrimContourCorners and RemoveContourLoops.
bool ToolPathEvent::OffsetContour(double distance, int side, EventList& contour, bool dropShort) {
  // Moving each element alone leaves loops and gouges where the offset meets itself; a closed
  // contour is offset as a whole region instead. Its short elements stay: dropping them would
  // move the boundary the offset is measured from.
  if (distance > 0 && (side == 1 || side == -1) && IsContourClosed(contour)) {
    std::vector<EventList> pieces;
    const bool built = OffsetContourPieces(distance, side, contour, pieces);
    // The list can hold only one resulting contour. If the region splits into several pieces, or
    // cannot be built, the contour is emptied and the result is false.
    if (built && pieces.size() == 1) {
      contour = pieces.front();
      return true;
    }
    ClearContour(contour);
    // A region that was built but left no pieces has vanished under the offset. That is a success
    // with an empty contour, so callers must check the count as well as the result.
    return built && pieces.empty();
  }
  if (dropShort) {
    for (int i = 0; i < contour.Count();) {
      const CGeoElement* element = ElementAt(contour, i);
      if (element == nullptr) break;
      if (ElementLength(*element) < GetGeoMinLength()) {
        if (!RemoveAt(contour, i)) break;
      } else {
        ++i;
      }
    }
  }
  for (int i = 0; i < contour.Count();) {
    CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) break;
    element->ClearFlags();
    const bool isArc = element->IsArc();
    // The radius is taken before the offset, because OffsetElement changes the element itself.
    const double oldRadius = isArc ? static_cast<CGeoArc*>(element)->GetRadius() : 0;
    const bool offset = OffsetElement(*element, distance, OffsetSideOfSign(side)) == 1;
    const double newRadius = isArc ? static_cast<CGeoArc*>(element)->GetRadius() : 0;
    // Only an arc that shrinks to 0.001 or less has collapsed: one going from 0.5 to 0.0005 is
    // removed, one growing from 0 to 0.0005 is kept.
    const bool collapsedArc = isArc && newRadius < oldRadius && newRadius <= 0.001;
    if (!offset || collapsedArc) {
      if (!RemoveAt(contour, i)) break;
    } else {
      ++i;
    }
  }
  return true;
}

// Each element is matched with its successor, the last one with the first, so the list is treated
// as closed. A pair is first cut or extended to its crossing, and a gap that remains is then
// closed.
bool ToolPathEvent::TrimContourCorners(EventList& contour) {
  // Every original corner gets at most one connecting line, so the walk is bounded.
  const int limit = 2 * contour.Count() + 2;
  for (int i = 0; i < contour.Count() && i < limit; ++i) {
    const int count = contour.Count();
    const int j = i + 1 < count ? i + 1 : 0;
    if (j == i) break;
    CGeoElement* a = ElementAt(contour, i);
    CGeoElement* b = ElementAt(contour, j);
    if (a == nullptr || b == nullptr) break;
    int hits = 0;
    double onA[GeoIntersectionCapacity];
    double onB[GeoIntersectionCapacity];
    if (a->Intersect(*b, hits, onA, onB)) {
      // A single crossing within 0.0001 of an element's end, in parameter, leaves that end alone;
      // otherwise the end moves to the crossing, inward or outward.
      if (hits == 1) {
        if (AwayFromEnds(onA[0], 0.0001)) a->MoveEnd(PointOf(*a, onA[0]), onA[0]);
        if (AwayFromEnds(onB[0], 0.0001)) b->MoveStart(PointOf(*b, onB[0]), onB[0]);
      } else {
        // With several crossings, a runs to the one furthest along it and b begins at the one
        // earliest along it. For onA {0.2, 0.9} and onB {0.7, 0.1}, a ends at 0.9 and b starts at
        // 0.1.
        int index = 0;
        const double ta = MaxOfList(hits, onA, index);
        const double tb = MinOfList(hits, onB, index);
        a->MoveEnd(PointOf(*a, ta), ta);
        b->MoveStart(PointOf(*b, tb), tb);
      }
    }
    // The ends are read after the moves above, so the gap measured is the one that is left.
    const CGeoPoint end = a->GetEndPoint();
    const CGeoPoint start = b->GetStartPoint();
    if (PointsNear(end, start)) continue;
    // A gap below the minimum length is closed by pulling b's start over, since a connecting
    // element would itself be too short.
    if (PointDistance(end, start) < GetGeoMinLength()) {
      b->SetStartPoint(end);
    } else {
      // The bridge lands at i + 1, so the next turn of the loop checks it against b.
      InsertAfter(contour, i, *CornerBridge(*a, *b));
    }
  }
  return true;
}

// For each element, looks ahead for a later one that crosses it and removes the elements between
// the two. The crossing elements themselves are not trimmed here. The result is the number of
// elements removed.
int ToolPathEvent::RemoveContourLoops(EventList& contour) {
  // The look-ahead is at most 50 elements and is set before anything is removed, so in a shrinking
  // contour j can come round to i, which is skipped below.
  const int reach = std::min(contour.Count() - 1, 50);
  int removed = 0;
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* e = ElementAt(contour, i);
    if (e == nullptr) break;
    for (int k = 1; k <= reach; ++k) {
      const int count = contour.Count();
      const int j = (i + k) % count;
      if (j == i) continue;
      const CGeoElement* f = ElementAt(contour, j);
      if (f == nullptr) break;
      int hits = 0;
      double onE[GeoIntersectionCapacity];
      double onF[GeoIntersectionCapacity];
      if (!e->Intersect(*f, hits, onE, onF) || (hits != 1 && hits != 2)) continue;
      const double te = onE[hits - 1];
      const double tf = onF[hits - 1];
      // A crossing at an end of both elements is an ordinary joint, not a loop.
      if (!AwayFromEnds(tf, 1e-07) && !AwayFromEnds(te, 1e-07)) continue;
      const CGeoPoint crossing = PointOf(*e, te);
      // The crossing must be at least as near to e's end as to its start; otherwise the search
      // goes on to the next element.
      if (PointDistance(crossing, e->GetStartPoint()) < PointDistance(crossing, e->GetEndPoint()))
        continue;
      // Counts the elements strictly between i and j going forward, across the list's end if need
      // be. With 10 elements, i = 8 and j = 1, the remainder is -8 and the count is 2: elements 9
      // and 0.
      const int between = ((j - i - 1) % count + count) % count;
      for (int r = 0; r < between; ++r) {
        if (!RemoveAt(contour, i + 1 < contour.Count() ? i + 1 : 0)) break;
        ++removed;
      }
      break;
    }
  }
  return removed;
}

// Cuts contour's elements where other crosses them; other's elements are not cut. The result is
// true when at least one element was split.
bool SplitContoursAtIntersections(EventList& contour, EventList& other) {
  bool anySplit = false;
  // Pieces end at the split points, which are not split again; the bound only guards against
  // points that the intersection places just outside the nearness tolerance.
  const long limit = 16L * (contour.Count() + 1) * (other.Count() + 1);
  long steps = 0;
  for (int i = 0; i < contour.Count() && steps < limit; ++steps) {
    const CGeoElement* e = ElementAt(contour, i);
    if (e == nullptr) break;
    bool split = false;
    for (int g = 0; g < other.Count() && !split; ++g) {
      const CGeoElement* edge = ElementAt(other, g);
      if (edge == nullptr) break;
      int hits = 0;
      double onE[GeoIntersectionCapacity];
      double onEdge[GeoIntersectionCapacity];
      if (!e->Intersect(*edge, hits, onE, onEdge)) continue;
      std::vector<CGeoPoint> points;
      for (int k = 0; k < hits && points.size() < 4; ++k) {
        // Points at e's own ends are dropped. They would give pieces without length, and the first
        // piece would be split again at the point where it was just cut.
        const CGeoPoint p = PointOf(*e, onE[k]);
        if (!PointsNear(p, e->GetStartPoint()) && !PointsNear(p, e->GetEndPoint()))
          points.push_back(p);
      }
      if (points.empty()) continue;
      // The pieces are made before the replacement, because e refers to the element that is about
      // to be replaced.
      std::vector<std::unique_ptr<CGeoElement>> pieces = SplitElement(*e, points);
      contour.ClearErrors();
      if (!contour.SeekTo(i) || !contour.ReplaceCurrent(*pieces.front())) break;
      // Each piece goes in directly behind the first, so they are inserted from the last to the
      // second to end up in order.
      for (size_t k = pieces.size() - 1; k >= 1; --k) InsertAfter(contour, i, *pieces[k]);
      split = true;
      anySplit = true;
    }
    // After a split the index stays, so the shortened first piece is tested against all of other
    // again; the remaining pieces are reached later.
    if (!split) ++i;
  }
  return anySplit;
}

// The target is emptied before the source is read, so the two must be different lists.
void ToolPathEvent::CopyContour(EventList& source, EventList* target) {
  if (target == nullptr) return;
  ClearContour(*target);
  for (int i = 0; i < source.Count(); ++i) {
    if (const CGeoElement* element = ElementAt(source, i)) AppendElement(*target, *element);
  }
}

bool ToolPathEvent::CopyContourAndSplit(EventList& source, EventList* target, EventList& other) {
  // Without a target the source itself is split in place.
  if (target == nullptr) return SplitContoursAtIntersections(source, other);
  CopyContour(source, target);
  return SplitContoursAtIntersections(*target, other);
}

// Clear means that no element of contour is crossed away from its own ends. Touching at such an
// end still counts as clear, and so does one contour lying wholly inside the other.
bool ToolPathEvent::ContourClearOf(EventList& contour, EventList& other) {
  EventList scratch;
  return !CopyContourAndSplit(contour, &scratch, other);
}

void ToolPathEvent::SetContourZ(double z, EventList& contour) {
  for (int i = 0; i < contour.Count(); ++i) {
    if (CGeoElement* element = ElementAt(contour, i)) element->SetZ(z);
  }
}

// The two points may be any opposite corners of the box. A positive margin shrinks the box on all
// four sides.
bool ToolPathEvent::IsPointInRoundedBox(double x1, double y1, double x2, double y2,
                                        double cornerRadius, const CGeoPoint& point,
                                        double margin) {
  const double xl = std::min(x1, x2) + margin;
  const double xh = std::max(x1, x2) - margin;
  const double yl = std::min(y1, y2) + margin;
  const double yh = std::max(y1, y2) - margin;
  // Taking the margin off the radius too keeps the corner centres in place: for a box from 0 to
  // 100 with radius 10 and margin 2, the edge is 98, s is 8 and the centre stays at 90.
  const double s = cornerRadius - margin;
  const double x = point.x;
  const double y = point.y;
  const double slack = 0.001;
  // Written as a negated test so that a coordinate that is not a number counts as outside.
  if (!(xl - slack <= x && x <= xh + slack && yl - slack <= y && y <= yh + slack)) return false;
  if (!(s > 1e-06)) return true;
  const bool right = x > xh - s + slack;
  const bool left = x < xl + s - slack;
  const bool bottom = y < yl + s - slack;
  const bool top = y > yh - s + slack;
  // Only a point within s of both a vertical and a horizontal edge is subject to the rounding. In
  // the box above, (97,97) is: it lies 9.9 from the centre (90,90), beyond 8.001, and so is
  // outside.
  if (!(right || left) || !(bottom || top)) return true;
  const double cx = right ? xh - s : xl + s;
  const double cy = top ? yh - s : yl + s;
  return std::hypot(x - cx, y - cy) <= s + slack;
}

bool ToolPathEvent::IsElementInRoundedBox(double x1, double y1, double x2, double y2,
                                          double cornerRadius, const CGeoElement& element,
                                          double margin) {
  const auto inside = [&](const CGeoPoint& p) {
    return IsPointInRoundedBox(x1, y1, x2, y2, cornerRadius, p, margin);
  };
  // A rounded box is convex, so a line with both ends inside lies inside as a whole.
  if (element.IsLine()) return inside(element.GetStartPoint()) && inside(element.GetEndPoint());
  if (!element.IsArc()) return true;
  const CGeoArc& arc = static_cast<const CGeoArc&>(element);
  const double step = ChordStepAngle(arc.GetRadius(), 0.0508);
  // A zero step (an arc without radius) samples the two ends only.
  const double steps = step > 0 ? std::floor(std::fabs(arc.GetSweepAngle()) / step) : 0;
  // Adding one keeps n at 1 or more, so the division below is by a nonzero number. With 2.7 steps
  // n is 3, and the samples lie at 0, 1/3, 2/3 and 1.
  const int n = static_cast<int>(std::min(steps, 100000.0)) + 1;
  for (int k = 0; k <= n; ++k) {
    if (!inside(PointOf(arc, std::min(1.0, static_cast<double>(k) / n)))) return false;
  }
  return true;
}

// Elements outside are marked degenerate, not removed, so indices stay valid and the pass writers
// skip them.
bool ToolPathEvent::ExcludeElementsOutside(double x1, double y1, double x2, double y2,
                                           double cornerRadius, EventList& contour,
                                           double margin) {
  int marked = 0;
  for (int i = 0; i < contour.Count(); ++i) {
    CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr) break;
    if (!IsElementInRoundedBox(x1, y1, x2, y2, cornerRadius, *element, margin)) {
      element->SetDegenerate();
      ++marked;
    }
  }
  // False when every element was marked, and also for an empty contour.
  return marked != contour.Count();
}

bool ToolPathEvent::IsContourInsideAndClear(double x1, double y1, double x2, double y2,
                                            double cornerRadius, double margin,
                                            EventList& contour, EventList& other) {
  // An empty contour passes this loop and is then clear of the other, so the result for it is
  // true.
  for (int i = 0; i < contour.Count(); ++i) {
    const CGeoElement* element = ElementAt(contour, i);
    if (element == nullptr ||
        !IsElementInRoundedBox(x1, y1, x2, y2, cornerRadius, *element, margin))
      return false;
  }
  return ContourClearOf(contour, other);
}
