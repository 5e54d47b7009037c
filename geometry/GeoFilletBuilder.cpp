/*
 * Joins two consecutive contour elements at their corner after offsetting, and computes the arc
 * that rounds a corner. Joining offsets both elements, then trims them where the offsets cross or
 * bridges the gap with an arc about the corner; a collapsed plunge is first placed against its
 * neighbour. Filleting offsets clones to one side, then the other, takes their crossing as the
 * arc's centre and carries its parameters back to the originals. Both depend on the global
 * tool-path mode, which the fillet search switches off and then restores. A degenerate arc means
 * that the corner has no arc.
 */
#include "geometry/GeoFilletBuilder.h"

#include <cmath>
#include <memory>

#include "geometry/GeoContour.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoOffsetSpec.h"
#include "geometry/GeoTolerance.h"

namespace {

CGeoPoint PointOn(const CGeoElement& element, double t) {
  CGeoPoint point;
  element.PointAtParameter(point, t);
  return point;
}

CGeoVector TangentOf(const CGeoElement& element, double t) {
  CGeoVector tangent;
  element.TangentAt(tangent, t);
  return tangent;
}

CGeoPoint MovedBy(const CGeoPoint& point, const CGeoVector& v, double f) {
  return CGeoPoint(point.x + f * v.x, point.y + f * v.y, point.z + f * v.z);
}

void MarkJoinedWithoutArc(CGeoElement& a, CGeoElement& b, CGeoArc& arc) {
  arc.MarkDegenerate();
  a.SetEndFixed();
  b.SetStartFixed();
}

// A plunge (an element whose offset collapsed) cannot move sideways; it is moved along its
// neighbour instead, so that the neighbour's offset starts or ends on it.
bool PlaceCollapsedBefore(CGeoElement& a, CGeoElement& b, double r) {
  const CGeoPoint g = a.GetStartPoint();
  const CGeoPoint h = a.GetEndPoint();
  const CGeoPoint i = b.GetStartPoint();
  const CGeoPoint m = b.GetEndPoint();
  // In tool-path mode the plunge takes b's start in XY and keeps its own two heights.
  if (GetToolpathMode()) {
    a.SetStartPoint(CGeoPoint(i.x, i.y, g.z));
    a.SetEndPoint(CGeoPoint(i.x, i.y, h.z));
    return true;
  }
  if (b.IsLine()) {
    const CGeoVector d = m - i;
    const double d3 = d.GetLength();
    const double dxy = std::hypot(d.x, d.y);
    // A vertical neighbour has no XY direction to move along, and dxy is a divisor below.
    if (dxy < GetGeoTolerance()) return false;
    if (h.z > g.z) {
      // The XY shift t * dxy equals r * (1 - d.z / d3), so a level neighbour gives a shift of r
      // and a climbing one less. With r = 5 and d = (30, 0, 40), d3 is 50, dxy is 30, t is 1/30
      // and the plunge moves back by 1.
      const double t = r * (d3 - d.z) / dxy / d3;
      const CGeoPoint p = MovedBy(i, d, -t);
      a.SetStartPoint(CGeoPoint(p.x, p.y, g.z + r));
      a.SetEndPoint(CGeoPoint(p.x, p.y, h.z));
    } else {
      // A descending plunge moves forward into b instead, and b's start is cut to the same point
      // so that the two stay joined.
      const double t = r * (d3 + d.z) / dxy / d3;
      const CGeoPoint p = MovedBy(i, d, t);
      a.SetStartPoint(CGeoPoint(p.x, p.y, g.z + r));
      a.SetEndPoint(p);
      b.SetStartPoint(p);
    }
    return true;
  }
  // Next to an arc the chord's XY direction stands in for the line: rising plunges move back along
  // it by r, the others forward, with Z unchanged.
  const double k = h.z > g.z ? -1.0 : 1.0;
  CGeoVector u(m.x - i.x, m.y - i.y, 0);
  u.Normalize();
  a.SetStartPoint(CGeoPoint(g.x + r * k * u.x, g.y + r * k * u.y, g.z));
  a.SetEndPoint(CGeoPoint(h.x + r * k * u.x, h.y + r * k * u.y, h.z));
  return true;
}

// Mirror of PlaceCollapsedBefore for a plunge that follows its neighbour: here a's end direction
// guides the move. A plunge with equal start and end Z counts as rising beside a line, but as
// descending beside an arc.
bool PlaceCollapsedAfter(CGeoElement& a, CGeoElement& b, double r) {
  const CGeoPoint m = a.GetStartPoint();
  const CGeoPoint i = a.GetEndPoint();
  const CGeoPoint g = b.GetStartPoint();
  const CGeoPoint h = b.GetEndPoint();
  if (GetToolpathMode()) {
    b.SetStartPoint(i);
    return true;
  }
  if (a.IsLine()) {
    const CGeoVector d = i - m;
    const double d3 = d.GetLength();
    const double dxy = std::hypot(d.x, d.y);
    if (dxy < GetGeoTolerance()) return false;
    if (h.z >= g.z) {
      const double t = r * (d3 - d.z) / dxy / d3;
      const CGeoPoint p = MovedBy(i, d, -t);
      b.SetEndPoint(CGeoPoint(p.x, p.y, h.z));
      b.SetStartPoint(p);
      // The rising plunge starts at p, so a must end there too or the contour would have a gap.
      a.SetEndPoint(p);
    } else {
      const double t = r * (d3 + d.z) / dxy / d3;
      const CGeoPoint p = MovedBy(i, d, t);
      b.SetStartPoint(CGeoPoint(p.x, p.y, g.z));
      b.SetEndPoint(CGeoPoint(p.x, p.y, h.z));
    }
    return true;
  }
  const double k = h.z > g.z ? -1.0 : 1.0;
  CGeoVector u(i.x - m.x, i.y - m.y, 0);
  u.Normalize();
  b.SetStartPoint(CGeoPoint(g.x + r * k * u.x, g.y + r * k * u.y, g.z));
  b.SetEndPoint(CGeoPoint(h.x + r * k * u.x, h.y + r * k * u.y, h.z));
  return true;
}

// Outside tool-path mode the offsets lifted everything by r along the up vector; this undoes it.
bool LowerAndFinish(CGeoElement& a, CGeoElement& b, CGeoArc& arc, const CGeoOffsetSpec& offset,
                    double r) {
  if (!GetToolpathMode()) {
    const CGeoVector down = offset.GetDirection().Scaled(-r);
    a.Translate(down);
    b.Translate(down);
    arc.Translate(down);
  }
  // The result is constantly true, which lets callers end with a single return.
  return true;
}

CGeoArc CornerArc(const CGeoElement& a, const CGeoPoint& from, const CGeoPoint& to,
                  const CGeoPoint& centre, int direction) {
  // When from, to and centre lie on one line, as in a half turn, they span no plane. The normal
  // then comes from a's end tangent and the radius at from.
  if (ArePointsCollinear(from, to, centre)) {
    CGeoVector normal = TangentOf(a, 1).Cross(centre - from);
    normal.Normalize();
    return CGeoArc(from, to, centre, normal, direction);
  }
  return CGeoArc(from, to, centre, direction, ArcForm::PointNormal);
}

}  // namespace

bool CGeoElement::FilletWith(CGeoElement* next, double radius, CGeoArc& arc) {
  CGeoFilletBuilder builder;
  return next != nullptr && builder.FilletWith(*this, *next, radius, arc);
}

bool ConnectElements(CGeoElement& a, CGeoElement& b, const CGeoOffsetSpec& offset, OffsetSide side,
                     CGeoArc& arc, const CGeoPoint* corner) {
  const double r = offset.GetRadius();
  // With no radius there is nothing to offset; both elements are marked valid and meet at the
  // existing corner.
  if (r == 0) {
    a.SetValid();
    b.SetValid();
    MarkJoinedWithoutArc(a, b, arc);
    return true;
  }
  // Copied before any offset, because b's start moves with b.
  CGeoPoint cornerPoint = corner != nullptr ? *corner : b.GetStartPoint();
  int count = 0;
  double onA[GeoIntersectionCapacity];
  double onB[GeoIntersectionCapacity];
  // Taken on the elements as passed in, before the offsets below change them; the crossing test
  // further down compares against it.
  const bool crossedTwice = a.Intersect(b, count, onA, onB) && count > 1;

  CGeoFrame frameA;
  CGeoFrame frameB;
  // An element that is already valid is not offset again, so one handled by an earlier join keeps
  // its geometry.
  if (!a.IsValid()) a.Offset(offset, frameA, ModeOf(side));
  if (!b.IsValid() && !b.Offset(offset, frameB, ModeOf(side))) return false;

  const bool aCollapsed = a.IsOffsetCollapsed();
  const bool bCollapsed = b.IsOffsetCollapsed();
  if (aCollapsed && bCollapsed) {
    // Two plunges have no neighbour to be placed against, so they can be joined only when no side
    // is asked for.
    if (side != OffsetSide::None) return false;
    MarkJoinedWithoutArc(a, b, arc);
    return true;
  }
  if (aCollapsed || bCollapsed) {
    CGeoElement& collapsed = aCollapsed ? a : b;
    if (GetToolpathMode()) collapsed.SetValid();
    if (!(aCollapsed ? PlaceCollapsedBefore(a, b, r) : PlaceCollapsedAfter(a, b, r))) return false;
    collapsed.SetValid();
  }

  // If the elements met twice before the offset and the offsets meet only once, the crossing that
  // is left need not be the one at this corner, so it is not used for trimming.
  const bool crossing = a.Intersect(b, count, onA, onB) && !(crossedTwice && count < 2);
  if (crossing) {
    int index = 0;
    // The corner is at a's last crossing and b's first. Parameters {0.2, 0.9} on a and {0.1, 0.7}
    // on b give 0.9 and 0.1, whatever the order of the lists.
    const double ta = MaxOfList(count, onA, index);
    const double tb = MinOfList(count, onB, index);
    TrimToIntersection(a, b, ta, tb);
    arc.MarkDegenerate();
    return LowerAndFinish(a, b, arc, offset, r);
  }

  // An outside corner: the offsets part and an arc about the corner joins them.
  const bool outOfPlane = a.IsOutOfPlane() || b.IsOutOfPlane();
  // The arc's centre has to follow the displacement of the offsets: sideways for out-of-plane
  // elements, up by r for the rest outside tool-path mode. LowerAndFinish takes the lift off
  // again.
  if (outOfPlane) {
    const CGeoVector& sideVector = bCollapsed ? frameA.startSide : frameB.startSide;
    if (side == OffsetSide::Right) cornerPoint = MovedBy(cornerPoint, sideVector, r);
    if (side == OffsetSide::Left) cornerPoint = MovedBy(cornerPoint, sideVector, -r);
  } else if (!GetToolpathMode()) {
    cornerPoint = MovedBy(cornerPoint, frameB.startUp, r);
  }
  if (a.IsLine() && b.IsLine()) {
    const CGeoSegment segmentA(a.GetStartPoint(), a.GetEndPoint());
    const CGeoSegment segmentB(b.GetStartPoint(), b.GetEndPoint());
    double ta = 0;
    double tb = 0;
    if (segmentA.SegmentsIntersect(segmentB, ta, tb)) {
      // Extended lines that meet beyond a's end and before b's start, such as ta = 1.2 and tb =
      // -0.3, form a true outside corner. Any other meeting is an error in the plane; out of
      // plane, the parts past the meeting point are cut off first.
      if (ta > 1 && tb < 0) {
        MakeCornerArc(a, b, cornerPoint, arc);
        return LowerAndFinish(a, b, arc, offset, r);
      }
      if (!outOfPlane) return false;
      if (ta > 0 && ta < 1) a.MoveEnd(segmentA.PointAt(ta), ta);
      if (tb > 0 && tb < 1) b.MoveStart(segmentB.PointAt(tb), tb);
    }
  }
  // MakeCornerArc reports nothing back, so true can come with a degenerate arc; callers have to
  // look at the arc itself.
  MakeCornerArc(a, b, cornerPoint, arc);
  return LowerAndFinish(a, b, arc, offset, r);
}

// Tries the arc in direction 1 and, if it would leave against a's travel, in direction 0. The ends
// of a and b are marked fixed only when the arc is accepted.
void MakeCornerArc(CGeoElement& a, CGeoElement& b, const CGeoPoint& centre, CGeoArc& arc) {
  const CGeoPoint from = a.GetEndPoint();
  const CGeoPoint to = b.GetStartPoint();
  if (PointDistance(from, to) < GetGeoTolerance()) {
    arc.MarkDegenerate();
    return;
  }
  const CGeoVector endTangent = TangentOf(a, 1);
  CGeoArc candidate = CornerArc(a, from, to, centre, 1);
  candidate.SetAllFixed();
  if (endTangent.Dot(TangentOf(candidate, 0)) < 0) {
    candidate = CornerArc(a, from, to, centre, 0);
    candidate.SetAllFixed();
  }
  const double tolerance = 2 * GetGeoTolerance();
  // Tangency is needed at both ends, since a centre that suits a alone would leave a kink at b. A
  // rejected candidate is still copied out, marked degenerate.
  if (endTangent.IsWithin(TangentOf(candidate, 0), tolerance) &&
      TangentOf(b, 0).IsWithin(TangentOf(candidate, 1), tolerance)) {
    candidate.ClearDegenerate();
    candidate.SetAllFixed();
    a.SetEndFixed();
    b.SetStartFixed();
  } else {
    candidate.MarkDegenerate();
  }
  arc = candidate;
}

void TrimToIntersection(CGeoElement& a, CGeoElement& b, double ta, double tb) {
  CGeoPoint middle;
  // Both points are evaluated before either element moves, because ta and tb refer to the
  // untrimmed geometry. The midpoint shares any small mismatch between the two.
  middle.SetWeightedSum(PointOn(a, ta), PointOn(b, tb), 0.5, 0.5);
  a.MoveEnd(middle, ta);
  b.MoveStart(middle, tb);
}

CGeoVector GetOffsetDirection(const CGeoElement& a, const CGeoElement& b) {
  if (!a.IsOutOfPlane() && !b.IsOutOfPlane()) return CGeoVector('Z');
  if (a.HasNormal()) return a.GetNormal();
  if (b.HasNormal()) return b.GetNormal();
  return CGeoVector(a.GetEndPoint() - a.GetStartPoint(), CGeoVector('Z'));
}

bool ConnectWithRadius(CGeoElement& a, CGeoElement& b, double radius, OffsetSide side, CGeoArc& arc,
                       const CGeoPoint* corner) {
  // The offset specification is built from twice the radius: a radius of 3 is passed as 6.
  if (radius != 0)
    return ConnectElements(a, b, CGeoOffsetSpec(2 * radius, GetOffsetDirection(a, b)), side, arc,
                           corner);
  a.SetValid();
  b.SetValid();
  MarkJoinedWithoutArc(a, b, arc);
  return true;
}

bool OffsetOnce(CGeoElement& element, const CGeoOffsetSpec& offset, OffsetSide side) {
  if (offset.GetRadius() == 0) {
    element.SetValid();
    return true;
  }
  // Refusing a valid element prevents a second offset on top of the first.
  if (element.IsValid()) return false;
  return element.OffsetSimple(offset, ModeOf(side));
}

bool CGeoFilletBuilder::Start(CGeoElement& a, CGeoElement& b, double filletRadius,
                              CGeoArc& arcOut, bool& done) {
  // Without a radius, or where the tangents already agree, the corner needs no arc. That counts as
  // success, and done tells FilletAndTrim to leave the elements untrimmed.
  done = filletRadius == 0 || TangentOf(a, 1).Equals(TangentOf(b, 0));
  if (done) {
    arcOut.MarkDegenerate();
    return true;
  }
  first = &a;
  second = &b;
  radius = filletRadius;
  return Build(arcOut);
}

bool CGeoFilletBuilder::FilletWith(CGeoElement& a, CGeoElement& b, double filletRadius,
                                   CGeoArc& arcOut) {
  bool done = false;
  return Start(a, b, filletRadius, arcOut, done);
}

bool CGeoFilletBuilder::FilletAndTrim(CGeoElement& a, CGeoElement& b, double filletRadius,
                                      CGeoArc& arcOut) {
  bool done = false;
  // Unlike FilletWith, a failure here also marks the arc degenerate.
  if (!Start(a, b, filletRadius, arcOut, done)) {
    arcOut.MarkDegenerate();
    return false;
  }
  if (done) return true;
  a.SetValid();
  a.MoveEnd(arcOut.GetStartPoint(), firstParam);
  b.SetValid();
  b.MoveStart(arcOut.GetEndPoint(), secondParam);
  return true;
}

bool CGeoFilletBuilder::Build(CGeoArc& arcOut) {
  // Written as a negation so that a NaN radius is refused along with zero and negative ones.
  if (!(radius > 0)) return false;
  const bool solved = Solve();
  // Copied even when Solve fails, so the arc means something only together with a true result.
  arcOut = arc;
  return solved;
}

CGeoVector CGeoFilletBuilder::GetPlaneNormal() const {
  if (first->IsLevel()) return CGeoVector('Z');
  if (first->HasNormal()) return first->GetNormal();
  return CGeoVector(first->GetEndPoint() - first->GetStartPoint(),
                    PointOn(*second, 0.5) - first->GetEndPoint());
}

bool CGeoFilletBuilder::Solve() {
  const CGeoVector normal = GetPlaneNormal();
  const CGeoElement& a = *first;
  const CGeoElement& b = *second;
  // The checks up to the mode list admit only pairs that share a usable plane: two lines in a
  // level or vertical plane, arcs with parallel normals, or a line that runs in the plane of the
  // arc.
  if (!(a.IsLevel() || a.IsOutOfPlane()) || !(b.IsLevel() || b.IsOutOfPlane())) return false;
  const CGeoVector up('Z');
  if (a.IsLine() && b.IsLine()) {
    if (!normal.IsPerpendicular(up) && !normal.IsParallel(up)) return false;
  } else if (a.IsArc() && b.IsArc()) {
    if (!a.GetNormal().IsParallel(b.GetNormal())) return false;
  } else if (a.IsLine()) {
    if (!normal.IsPerpendicular(a.GetEndPoint() - a.GetStartPoint())) return false;
  } else if (b.IsLine()) {
    if (!normal.IsPerpendicular(b.GetEndPoint() - b.GetStartPoint())) return false;
  }
  const bool level = a.IsLevel() && b.IsLevel();
  // Level elements meet in their plane, on the left or the right; others above or below it.
  const OffsetMode modes[2] = {level ? OffsetMode::Left : OffsetMode::Up, level ? OffsetMode::Right : OffsetMode::Down};
  const CGeoOffsetSpec offset(2 * radius);
  const bool savedMode = GetToolpathMode();
  // Offsets read this global mode. A return placed between here and the restore would leave it off
  // for later callers.
  SetToolpathMode(false);
  bool solved = false;
  for (OffsetMode mode : modes) {
    if (TryFilletSide(offset, mode)) {
      solved = true;
      break;
    }
  }
  SetToolpathMode(savedMode);
  return solved;
}

// The crossing of the two offsets is radius away from both elements, which makes it the fillet
// centre. For lines (0,0)-(10,0) and (10,0)-(10,10) with radius 2, the left offsets cross at (8,2)
// with ta = 0.8 and tb = 0.2, so the arc runs from (8,0) to (10,2). The members are written only
// on success.
bool CGeoFilletBuilder::TryFilletSide(const CGeoOffsetSpec& offset, OffsetMode mode) {
  const std::unique_ptr<CGeoElement> a = first->Clone();
  const std::unique_ptr<CGeoElement> b = second->Clone();
  CGeoFrame frameA;
  CGeoFrame frameB;
  a->Offset(offset, frameA, mode);
  b->Offset(offset, frameB, mode);
  const bool aCollapsed = a->IsOffsetCollapsed();
  const bool bCollapsed = b->IsOffsetCollapsed();
  if (aCollapsed && bCollapsed) return false;
  // A collapsed element has no sideways direction of its own, so it borrows its neighbour's and is
  // offset again.
  if (aCollapsed) {
    frameA.startSide = frameB.startSide;
    a->Offset(offset, frameA, mode);
  } else if (bCollapsed) {
    frameB.startSide = frameA.startSide;
    b->Offset(offset, frameB, mode);
  }
  int count = 0;
  double onA[GeoIntersectionCapacity];
  double onB[GeoIntersectionCapacity];
  if (!a->Intersect(*b, count, onA, onB)) return false;
  int index = 0;
  double ta = MaxOfList(count, onA, index);
  double tb = MinOfList(count, onB, index);
  // Rounding just before the start is pulled onto it: -4e-06 becomes 0, while -2e-05 stays.
  if (ta > -1e-05 && ta < 0) ta = 0;
  if (tb > -1e-05 && tb < 0) tb = 0;
  const CGeoPoint p = PointOn(*first, ta);
  const CGeoPoint q = PointOn(*second, tb);
  CGeoPoint centre = PointOn(*a, ta);
  // The clones were lifted by the offset; the centre of a level fillet belongs at the height of
  // the elements.
  if (a->IsLevel() && b->IsLevel()) centre.z = p.z;
  arc = CGeoArc(p, q, centre, 1, ArcForm::PointNormal);
  firstParam = ta;
  secondParam = tb;
  return true;
}
