/*
 * Solves the unknown centre, begin, end, radius, chord and sweep cells of one arc in a chain of
 * lines and arcs, using its given cells and its neighbours. The solving step resets the record,
 * then runs rounds of rules until the mask of missing values is complete or stops changing. In a
 * round the centre is sought first, then the begin and the end, because the later constructions
 * need a centre and a radius. The rules share one context that refers to the live cells, so what
 * one rule writes the next one reads. Checks at the end of the round count contradictions, and one
 * error is enough to leave the arc unsolved.
 */
#include <cmath>

#include "geometry/solver/OvuSolverInternal.h"

namespace {
// The working set of one round. The references point into the element's own record, so the context
// must not outlive it. The neighbours p (before) and s (after) may be null at the ends of the
// chain. dir is 1 for clockwise and 2 for counter-clockwise; several rules have a separate path
// for other values.
struct ArcContext {
  COvuElement* e;
  COvuArcElement& a;
  COvuLineCells& c;
  COvuElement* p;
  COvuElement* s;
  int dir;
};

// Needs both coordinates. A centre with just one known is a normal state between rules: B2 can
// leave it behind, and B4 starts from it.
bool CenterKnown(const ArcContext& x) { return IsKnown(x.a.centerX) && IsKnown(x.a.centerY); }

// Replaces a coordinate that was computed earlier but leaves a given one alone, unlike
// SetCenterWhereUnknown, which also keeps computed values.
void SetCenter(ArcContext& x, const OvuVector& center) {
  SetIfNotGiven(x.a.centerX, center.X);
  SetIfNotGiven(x.a.centerY, center.Y);
}

// For constructions that may start from a half-known centre: the known coordinate stays exactly as
// it is and just the gap is filled.
void SetCenterWhereUnknown(ArcContext& x, const OvuVector& center) {
  if (!IsKnown(x.a.centerY)) SetComputed(x.a.centerY, center.Y);
  if (!IsKnown(x.a.centerX)) SetComputed(x.a.centerX, center.X);
}

// The arc's own centre cells serve as the reference that decides between mirror solutions. On
// false the calling rule writes no centre, so an ambiguous construction does not end in an
// arbitrary pick.
bool ChooseCenter(const ArcContext& x, const OvuCandidates& list, OvuVector& out) {
  return OvuChooseByReference(list, x.a.centerX, x.a.centerY, out);
}

// A single candidate needs no reference, so a touching point is accepted even when the end cells
// hold nothing to compare with.
bool ChooseEnd(const ArcContext& x, const OvuCandidates& list, OvuVector& out) {
  if (list.Count == 1) {
    out = list.Items[0];
    return true;
  }
  return OvuChooseByReference(list, x.c.endX, x.c.endY, out);
}

// Rule A: the missing centre coordinate from the other one and a point on the circle.
void MissingCenterCoordinate(ArcContext& x) {
  // Tangent arcs are left to the constructions of rule B, which use the neighbour as well.
  if (IsTangent(x.e) || CenterKnown(x) || !IsKnown(x.a.radius)) return;
  OvuResolved r = ResolvePoints(x.e);
  bool hasX = r.Has(OvuResolved::CenterX);
  bool hasY = r.Has(OvuResolved::CenterY);
  // Exactly one coordinate must resolve: with neither there is nothing to start from, with both
  // there is nothing to find.
  if (hasX == hasY) return;
  OvuVector q;
  // Either point lies on the circle, so one is enough; the end is preferred when both resolve.
  if (r.EndResolves()) {
    q = r.end;
  } else if (r.BeginResolves()) {
    q = r.begin;
  } else {
    return;
  }
  double radius = x.a.radius.Value;
  // Radius, offset and h form a right triangle. With radius 5, centre X 3 and the point at (0, 0),
  // the offset is 3 and h is 4, so the centre Y is 4 or -4.
  double offset = hasX ? r.center.X - q.X : r.center.Y - q.Y;
  double h2 = radius * radius - offset * offset;
  if (h2 == 0) return;
  double h = OvuSqrt(h2);
  OvuCandidates list;
  if (hasX) {
    list.Add(OvuMake(r.center.X, q.Y + h));
    list.Add(OvuMake(r.center.X, q.Y - h));
  } else {
    list.Add(OvuMake(q.X + h, r.center.Y));
    list.Add(OvuMake(q.X - h, r.center.Y));
  }
  OvuVector center;
  if (!ChooseCenter(x, list, center)) return;
  if (hasX) {
    SetIfNotGiven(x.a.centerY, center.Y);
  } else {
    SetIfNotGiven(x.a.centerX, center.X);
  }
}

// B1: from the chord and the radius.
void CenterFromChord(ArcContext& x, unsigned u) {
  // The bits of u mark missing values, so any set bit among these four means the chord is not
  // fully known yet.
  if (IsTangent(x.e) || (u & (MaskBeginX | MaskBeginY | MaskEndX | MaskEndY))) return;
  OvuResolved r = ResolvePoints(x.e);
  if (!r.BeginResolves() || !r.EndResolves()) return;
  // OvuSubtract answers the vector from its first to its second argument, here begin to end; the
  // sign of the left normal and so the side of the centre depend on that order.
  OvuVector chord = OvuSubtract(r.begin, r.end);
  OvuVector middle = OvuAdd(r.begin, OvuScale(chord, 0.5));
  OvuVector n = OvuUnit(OvuLeftNormal(chord));
  double half = OvuLength(chord) / 2;
  double radius = x.a.radius.Value;
  // Distance of the centre from the chord's middle: radius 5 and chord 6 give half 3 and h 4.
  double h = OvuSqrt(radius * radius - half * half);
  // The chord is a diameter, so both candidates fall on its middle and no choice is needed.
  if (!ValuesDiffer(h, 0)) {
    SetCenter(x, middle);
    return;
  }
  OvuVector left = OvuAdd(middle, OvuScale(n, h));
  OvuVector right = OvuAdd(middle, OvuScale(n, -h));
  OvuVector center;
  if (OvuState().lathe) {
    // A counter-clockwise arc with its centre left of the chord, or a clockwise one with it on the
    // right, sweeps at most half a turn, so a lathe arc needs neither a guess nor a sweep.
    center = x.dir == 2 ? left : right;
  } else if (!IsKnown(x.a.chordang)) {
    OvuCandidates list;
    list.Add(left);
    list.Add(right);
    if (!ChooseCenter(x, list, center)) return;
  } else {
    center = x.a.chordang.Value > 180 ? right : left;
  }
  SetCenter(x, center);
}

// B2: a tangent arc after a line has its centre beside the line's end.
void CenterAfterLine(ArcContext& x) {
  if (!IsTangent(x.e) || !IsOvuLine(x.p)) return;
  COvuLineCells& pc = LineCells(x.p);
  if (!IsKnown(pc.lineang)) return;
  OvuResolved pr = ResolvePoints(x.p);
  if (!pr.EndResolves()) return;
  double radius = x.a.radius.Value;
  double angle = pc.lineang.Value;
  // Clockwise arcs keep the centre on the right of the travel.
  double side = x.dir == 1 ? -1 : 1;
  // On a horizontal line the centre is straight above or below the end, and just its Y is set. At
  // angle 0 with the end at Y 10 and radius 4, a clockwise arc gets centre Y 6 and a
  // counter-clockwise one 14. X stays open for a later construction.
  if (angle == 0 || angle == 180) {
    double sign = x.dir == 1 || x.dir == 2 ? (angle == 0 ? side : -side) : 1;
    if (!IsKnown(x.a.centerY)) SetComputed(x.a.centerY, pr.end.Y + sign * radius);
    return;
  }
  // The same for vertical lines with X: travelling up at 90, right is the positive X side, so a
  // clockwise centre lies at the end's X plus the radius.
  if (angle == 90 || angle == 270) {
    double sign = x.dir == 1 || x.dir == 2 ? (angle == 90 ? -side : side) : 1;
    if (!IsKnown(x.a.centerX)) SetComputed(x.a.centerX, pr.end.X + sign * radius);
    return;
  }
  // On a slanted line the side of the centre comes from the turning direction alone, so without
  // one there is no answer.
  if (x.dir != 1 && x.dir != 2) return;
  OvuVector center = OvuAdd(pr.end, OvuScale(OvuLeftNormal(OvuHeading(angle)), side * radius));
  if (!IsKnown(x.a.centerX)) SetComputed(x.a.centerX, center.X);
  if (!IsKnown(x.a.centerY)) SetComputed(x.a.centerY, center.Y);
}

// B3: after an arc, touching its circle and through this arc's end.
void CenterAfterArc(ArcContext& x) {
  if (!IsOvuArc(x.p) || (x.s != nullptr && IsTangent(x.s)) || !IsTangent(x.p)) return;
  COvuArcElement& pa = ArcRecord(x.p);
  if (!IsKnown(pa.radius)) return;
  OvuResolved pr = ResolvePoints(x.p);
  OvuResolved r = ResolvePoints(x.e);
  if (!pr.CenterResolves() || !r.EndResolves()) return;
  OvuCandidates list;
  // The centre must lie at this arc's radius from its end while the two circles touch; up to two
  // circles can do that, and the centre cells decide between them.
  if (!OvuCircleTouchingCircleThroughPoint(pr.center, pa.radius.Value, r.end, x.a.radius.Value, list)) return;
  OvuVector center;
  if (list.Count == 1) {
    center = list.Items[0];
  } else if (!ChooseCenter(x, list, center)) {
    return;
  }
  SetCenterWhereUnknown(x, center);
}

// B4: before a tangent arc turning the other way, from one known centre coordinate.
void CenterBeforeArc(ArcContext& x) {
  // Arcs that touch and turn opposite ways lie outside each other, which is what makes the centre
  // distance below the sum of the radii. Arcs turning the same way are excluded, since their
  // distance would be the difference.
  if (!IsOvuArc(x.s) || !IsTangent(x.s) || ArcDirection(x.s) == x.dir) return;
  COvuArcElement& sa = ArcRecord(x.s);
  if (!IsKnown(sa.radius)) return;
  OvuResolved sr = ResolvePoints(x.s);
  OvuResolved r = ResolvePoints(x.e);
  if (!sr.CenterResolves()) return;
  double distance = sa.radius.Value + x.a.radius.Value;
  OvuCandidates list;
  bool hasX = r.Has(OvuResolved::CenterX) && !IsKnown(x.a.centerY);
  bool hasY = r.Has(OvuResolved::CenterY) && !IsKnown(x.a.centerX);
  if (hasX) {
    // The centre distance is the hypotenuse. With radii 2 and 3 and centres 3 apart in X, f is 4,
    // so this centre lies 4 below or 4 above the successor's.
    double f = OvuSqrt(distance * distance - (r.center.X - sr.center.X) * (r.center.X - sr.center.X));
    list.Add(OvuMake(r.center.X, sr.center.Y - f));
    list.Add(OvuMake(r.center.X, sr.center.Y + f));
  } else if (hasY) {
    double f = OvuSqrt(distance * distance - (r.center.Y - sr.center.Y) * (r.center.Y - sr.center.Y));
    list.Add(OvuMake(sr.center.X - f, r.center.Y));
    list.Add(OvuMake(sr.center.X + f, r.center.Y));
  } else {
    return;
  }
  OvuVector center;
  if (!ChooseCenter(x, list, center)) return;
  SetCenterWhereUnknown(x, center);
}

// The two slots of the eight touching circles for this arc's side and the neighbour's sense.
bool CenterTouchingCircleAndLine(ArcContext& x, const OvuVector& circleCenter, double circleRadius, int circleDir,
                                 const OvuVector& l1, const OvuVector& l2) {
  // The eight solutions come in pairs: the first four slots are for a neighbour turning the same
  // way, and within each half the first pair is for a counter-clockwise arc. A clockwise arc
  // beside an opposite neighbour takes 4 + 2, slots 6 and 7.
  OvuCandidates all;
  OvuCircleTouchingCircleAndLine(circleCenter, circleRadius, l1, l2, x.a.radius.Value, all);
  int slot = (circleDir == x.dir ? 0 : 4) + (x.dir == 2 ? 0 : 2);
  OvuCandidates list;
  list.Add(all.Items[slot]);
  list.Add(all.Items[slot + 1]);
  list.Count = 2;
  OvuVector center;
  if (!ChooseCenter(x, list, center)) return false;
  SetCenter(x, center);
  return true;
}

// B5: between a neighbour and a tangent successor line.
void CenterBeforeLine(ArcContext& x) {
  if (!IsOvuLine(x.s) || !IsTangent(x.s)) return;
  COvuLineCells& sc = LineCells(x.s);
  OvuResolved sr = ResolvePoints(x.s);
  if (!IsKnown(sc.lineang) || !sr.EndResolves()) return;
  // A second point one unit along the successor, since the constructions take a line as two
  // points.
  OvuVector sAlong = OvuAdd(sr.end, OvuHeading(sc.lineang.Value));
  if (IsOvuArc(x.p)) {
    COvuArcElement& pa = ArcRecord(x.p);
    OvuResolved pr = ResolvePoints(x.p);
    // After an arc, this arc must touch the predecessor's circle as well as the successor's line.
    if (!IsTangent(x.e) || !IsKnown(pa.radius) || !pr.CenterResolves()) return;
    CenterTouchingCircleAndLine(x, pr.center, pa.radius.Value, ArcDirection(x.p), sr.end, sAlong);
    return;
  }
  if (!IsOvuLine(x.p) || !IsTangent(x.e)) return;
  COvuLineCells& pc = LineCells(x.p);
  OvuResolved pr = ResolvePoints(x.p);
  if (!IsKnown(pc.lineang) || !pr.BeginResolves()) return;
  OvuVector pDirection = OvuHeading(pc.lineang.Value);
  OvuVector sDirection = OvuHeading(sc.lineang.Value);
  OvuVector corner;
  // Parallel lines have no corner to round, so the rule gives up.
  if (!OvuLineLine(pr.begin, OvuAdd(pr.begin, pDirection), sr.end, sAlong, corner)) return;
  // Reversing the incoming direction makes both vectors point away from the corner, so their sum
  // bisects the angle that the arc rounds.
  OvuVector back = OvuScale(pDirection, -1);
  OvuVector bisector = OvuUnit(OvuAdd(back, sDirection));
  // The two vectors cancel when the lines run straight on, and then there is no bisector.
  if (!bisector.Valid) return;
  double half = OvuAcosDegrees(OvuCosBetween(back, sDirection)) / 2;
  double sine = OvuSin(half);
  // A zero half angle means the successor runs back along the predecessor; the divisions below
  // would fail.
  if (sine == 0) return;
  double radius = x.a.radius.Value;
  double tangentLength = radius * OvuCos(half) / sine;
  SetCenter(x, OvuAdd(corner, OvuScale(bisector, radius / sine)));
  // The touching points follow from the same triangle, so this construction fills begin and end
  // too, and the later begin and end rules find nothing left to do.
  OvuVector begin = OvuAdd(corner, OvuScale(pDirection, -tangentLength));
  OvuVector end = OvuAdd(corner, OvuScale(sDirection, tangentLength));
  SetIfNotGiven(x.c.beginX, begin.X);
  SetIfNotGiven(x.c.beginY, begin.Y);
  SetIfNotGiven(x.c.endX, end.X);
  SetIfNotGiven(x.c.endY, end.Y);
}

// B6: between a neighbour and a successor arc.
void CenterBeforeArcBetween(ArcContext& x) {
  if (!IsOvuArc(x.s)) return;
  COvuArcElement& sa = ArcRecord(x.s);
  OvuResolved sr = ResolvePoints(x.s);
  if (!IsKnown(sa.radius) || !sr.CenterResolves()) return;
  if (IsOvuLine(x.p)) {
    COvuLineCells& pc = LineCells(x.p);
    OvuResolved pr = ResolvePoints(x.p);
    // Between a line and an arc both joints must be tangent, otherwise the touching circle is not
    // determined.
    if (!IsTangent(x.e) || !IsTangent(x.s) || !IsKnown(pc.lineang) || !pr.BeginResolves()) return;
    CenterTouchingCircleAndLine(x, sr.center, sa.radius.Value, ArcDirection(x.s), pr.begin,
                                OvuAdd(pr.begin, OvuHeading(pc.lineang.Value)));
    return;
  }
  if (!IsOvuArc(x.p)) return;
  COvuArcElement& pa = ArcRecord(x.p);
  OvuResolved pr = ResolvePoints(x.p);
  if (!IsKnown(pa.radius) || !pr.CenterResolves()) return;
  OvuCandidates list;
  if (!OvuCircleTouchingCircles(pr.center, pa.radius.Value, ArcDirection(x.p), sr.center, sa.radius.Value,
                                ArcDirection(x.s), x.a.radius.Value, x.dir, list)) {
    return;
  }
  OvuVector center;
  // A guess for either centre coordinate takes precedence; without one the turning direction picks
  // the slot, the first for clockwise and the second for counter-clockwise.
  bool guessed = (x.a.centerX.Flags & OvuGuessValid) || (x.a.centerY.Flags & OvuGuessValid);
  if (guessed) {
    if (!ChooseCenter(x, list, center)) return;
  } else if (x.dir == 1 || x.dir == 2) {
    center = list.Items[x.dir == 1 ? 0 : 1];
  } else {
    return;
  }
  SetCenter(x, center);
}

// Rule B: the centre, first construction that completes it wins.
void Center(ArcContext& x, unsigned u) {
  // Each construction below reads the radius without testing it again, so this guard must stay
  // ahead of them.
  if (CenterKnown(x) || !IsKnown(x.a.radius)) return;
  CenterFromChord(x, u);
  // A construction may set just one coordinate, so the full centre is tested again after each
  // step; what was found so far carries over to the next one.
  if (CenterKnown(x) || x.p == nullptr) return;
  CenterAfterLine(x);
  if (CenterKnown(x)) return;
  CenterAfterArc(x);
  if (CenterKnown(x)) return;
  CenterBeforeArc(x);
  if (CenterKnown(x)) return;
  CenterBeforeLine(x);
  if (CenterKnown(x)) return;
  CenterBeforeArcBetween(x);
}

// Rule C: the begin where a line from the predecessor's begin touches this arc.
void BeginTangentFromLine(ArcContext& x) {
  if (!IsTangent(x.e) || !CenterKnown(x) || !IsKnown(x.a.radius) || !IsOvuLine(x.p)) return;
  if (IsKnown(x.c.beginX) && IsKnown(x.c.beginY)) return;
  OvuResolved pr = ResolvePoints(x.p);
  OvuResolved r = ResolvePoints(x.e);
  if (!pr.BeginResolves() || !r.CenterResolves()) return;
  OvuVector toCenter = OvuSubtract(pr.begin, r.center);
  double d = OvuLength(toCenter);
  // With the line starting at the centre there is no direction to it and no tangent.
  if (d == 0) return;
  double radius = x.a.radius.Value;
  // Tangent length from the line's begin. With the centre 5 away and radius 3, t is 4, and alpha,
  // the angle between the tangent and the direction to the centre, is about 36.87 degrees.
  double t = OvuSqrt(d * d - radius * radius);
  double beta = OvuDirection(toCenter);
  double alpha = OvuDirection(OvuMake(t, radius));
  // A counter-clockwise arc has its centre on the left of the incoming line, so the line heads
  // alpha to the right of the centre; for other directions it is mirrored.
  double theta = x.dir == 2 ? beta - alpha : beta + alpha;
  OvuVector begin = OvuAdd(pr.begin, OvuScale(OvuHeading(theta), t));
  SetIfNotGiven(x.c.beginX, begin.X);
  SetIfNotGiven(x.c.beginY, begin.Y);
}

// Rule D: the begin on the predecessor's line.
void BeginOnPredecessorLine(ArcContext& x) {
  if (!CenterKnown(x) || !IsKnown(x.a.radius) || x.p == nullptr) return;
  if (IsKnown(x.c.beginX) && IsKnown(x.c.beginY)) return;
  COvuLineCells& pc = LineCells(x.p);
  if (!IsKnown(pc.lineang) || !IsKnown(pc.beginX) || !IsKnown(pc.beginY)) return;
  OvuResolved pr = ResolvePoints(x.p);
  OvuResolved r = ResolvePoints(x.e);
  if (!pr.BeginResolves() || !r.CenterResolves()) return;
  OvuCandidates list;
  if (!OvuCircleLine(r.center, x.a.radius.Value, pr.begin, OvuAdd(pr.begin, OvuHeading(pc.lineang.Value)), list)) {
    return;
  }
  OvuVector begin;
  if (list.Count == 1) {
    begin = list.Items[0];
  } else if (!OvuChooseByReference(list, pc.endX, pc.endY, begin)) {
    return;
  }
  SetIfNotGiven(x.c.beginX, begin.X);
  SetIfNotGiven(x.c.beginY, begin.Y);
}

// Rules E and F: the end turned from the begin by the chord's or the given sweep.
unsigned EndByTurning(ArcContext& x, unsigned u) {
  if (IsKnown(x.c.endX) && IsKnown(x.c.endY)) return u;
  if (!CenterKnown(x) || !IsKnown(x.a.radius)) return u;
  OvuResolved r = ResolvePoints(x.e);
  if (!r.CenterResolves() || !r.BeginResolves()) return u;
  double radius = x.a.radius.Value;
  double chord = x.c.len.Value;
  double angle;
  // A usable chord length takes precedence over the sweep. The arcsine gives at most half a turn:
  // chord 5 on radius 5 turns by 60 degrees. A chord longer than the diameter has no arcsine and
  // falls through to the sweep.
  if (IsKnown(x.c.len) && chord <= 2 * radius && chord != 0) {
    angle = 2 * OvuAsinDegrees(chord / (2 * radius));
  } else if (IsKnown(x.a.chordang) && x.a.chordang.Value > 0 && x.a.chordang.Value <= 360) {
    angle = x.a.chordang.Value;
  } else {
    return u;
  }
  // Positive angles turn counter-clockwise in the rotation below.
  if (x.dir == 1) angle = -angle;
  OvuVector from = OvuSubtract(r.center, r.begin);
  // Rotates the radius vector at the begin around the centre. With centre (0, 0), begin (5, 0) and
  // 90 degrees the end is (0, 5), or (0, -5) clockwise.
  OvuVector end = OvuMake(r.center.X + from.X * OvuCos(angle) - from.Y * OvuSin(angle),
                          r.center.Y + from.X * OvuSin(angle) + from.Y * OvuCos(angle));
  if (!IsKnown(x.c.endX)) SetComputed(x.c.endX, end.X);
  if (!IsKnown(x.c.endY)) SetComputed(x.c.endY, end.Y);
  // Clears the two end bits, so the mask handed back to the solving loop already counts the end as
  // found.
  return u & ~(MaskEndX | MaskEndY);
}

// Rule G: the end on the successor's line.
void EndOnSuccessorLine(ArcContext& x) {
  if ((IsKnown(x.c.endX) && IsKnown(x.c.endY)) || !CenterKnown(x) || !IsKnown(x.a.radius) || x.s == nullptr) return;
  COvuLineCells& sc = LineCells(x.s);
  if (!IsKnown(sc.lineang) || !IsKnown(sc.endX) || !IsKnown(sc.endY)) return;
  OvuResolved sr = ResolvePoints(x.s);
  OvuResolved r = ResolvePoints(x.e);
  if (!sr.EndResolves() || !r.CenterResolves()) return;
  OvuCandidates list;
  // The successor's end and heading define its line; the crossing with this circle is where the
  // arc hands over to it.
  if (!OvuCircleLine(r.center, x.a.radius.Value, sr.end, OvuAdd(sr.end, OvuHeading(sc.lineang.Value)), list)) return;
  OvuVector end;
  if (!ChooseEnd(x, list, end)) return;
  SetIfNotGiven(x.c.endX, end.X);
  SetIfNotGiven(x.c.endY, end.Y);
}

// Rule H: the end on a successor arc.
void EndOnSuccessorArc(ArcContext& x) {
  if ((IsKnown(x.c.endX) && IsKnown(x.c.endY)) || !CenterKnown(x) || !IsKnown(x.a.radius) || !IsOvuArc(x.s)) return;
  COvuArcElement& sa = ArcRecord(x.s);
  if (!IsKnown(sa.radius) || !IsKnown(sa.centerX) || !IsKnown(sa.centerY)) return;
  OvuResolved sr = ResolvePoints(x.s);
  OvuResolved r = ResolvePoints(x.e);
  if (!sr.CenterResolves() || !r.CenterResolves()) return;
  double radius = x.a.radius.Value;
  double rs = sa.radius.Value;
  OvuVector end;
  if (IsTangent(x.s)) {
    OvuVector toS = OvuSubtract(r.center, sr.center);
    double d = OvuLength(toS);
    // Concentric circles have no single touching point, and d is a divisor below.
    if (d == 0) return;
    double b;
    // Circles outside each other touch on the way to the successor's centre, so b is positive.
    if (!ValuesDiffer(d, rs + radius)) {
      b = radius;
    } else if (!ValuesDiffer(d + radius, rs)) {
      b = -radius;
    } else if (!ValuesDiffer(d + rs, radius)) {
      b = radius;
    } else {
      // The distances fit no touching position, so the end stays open instead of being forced onto
      // a circle that does not touch.
      return;
    }
    end = OvuAdd(r.center, OvuScale(toS, b / d));
  } else {
    OvuCandidates list;
    if (!OvuCircleCircle(r.center, radius, sr.center, rs, list)) return;
    if (!ChooseEnd(x, list, end)) return;
  }
  SetIfNotGiven(x.c.endX, end.X);
  SetIfNotGiven(x.c.endY, end.Y);
}

// Rule I: one end coordinate from the other on the circle.
void EndCoordinateFromOther(ArcContext& x) {
  if ((IsKnown(x.c.endX) && IsKnown(x.c.endY)) || !CenterKnown(x) || !IsKnown(x.a.radius)) return;
  OvuResolved r = ResolvePoints(x.e);
  if (!r.CenterResolves()) return;
  double radius = x.a.radius.Value;
  OvuCandidates list;
  OvuVector end;
  if (r.Has(OvuResolved::EndX) && !IsKnown(x.c.endY)) {
    // The known coordinate gives one leg of the triangle. With radius 5, centre (0, 0) and end X
    // 3, the end Y is -4 or 4 and the end cells decide.
    double h = OvuSqrt(radius * radius - (r.end.X - r.center.X) * (r.end.X - r.center.X));
    list.Add(OvuMake(r.end.X, r.center.Y - h));
    list.Add(OvuMake(r.end.X, r.center.Y + h));
    if (ChooseEnd(x, list, end)) SetComputed(x.c.endY, end.Y);
  } else if (r.Has(OvuResolved::EndY) && !IsKnown(x.c.endX)) {
    double h = OvuSqrt(radius * radius - (r.end.Y - r.center.Y) * (r.end.Y - r.center.Y));
    list.Add(OvuMake(r.center.X - h, r.end.Y));
    list.Add(OvuMake(r.center.X + h, r.end.Y));
    if (ChooseEnd(x, list, end)) SetComputed(x.c.endX, end.X);
  }
}

// Rule J: the radius from the points, and its consistency.
void Radius(ArcContext& x) {
  OvuResolved r = ResolvePoints(x.e);
  if (!r.CenterResolves()) return;
  bool hasBegin = r.BeginResolves();
  bool hasEnd = r.EndResolves();
  if (!hasBegin && !hasEnd) return;
  double r1 = hasBegin ? OvuLength(OvuSubtract(r.center, r.begin)) : 0;
  double r2 = hasEnd ? OvuLength(OvuSubtract(r.center, r.end)) : 0;
  // A single resolved point stands in for the other one, so the comparison below passes and the
  // radius still comes out of it.
  if (!hasBegin) r1 = r2;
  if (!hasEnd) r2 = r1;
  // Begin and end at different distances cannot lie on one circle, and no radius is written.
  if (ValuesDiffer(r1, r2)) {
    CountError();
    return;
  }
  if (IsGiven(x.a.radius)) {
    // A given radius is never replaced, just checked against the points.
    if (ValuesDiffer(x.a.radius.Value, r1) || ValuesDiffer(x.a.radius.Value, r2)) CountError();
  } else {
    SetComputed(x.a.radius, r2, OvuAbsolute);
  }
}

// Rule K: chord length and swept angle, and the checks of a chord.
void ChordValues(ArcContext& x) {
  OvuResolved r = ResolvePoints(x.e);
  bool pointsKnown = IsKnown(x.c.beginX) && IsKnown(x.c.beginY) && IsKnown(x.c.endX) && IsKnown(x.c.endY);
  // Counts as an error even though it may just be too early; the next round starts its count
  // afresh.
  if (!pointsKnown) {
    CountError();
  } else if (r.BeginResolves() && r.EndResolves()) {
    double chord = OvuLength(OvuSubtract(r.begin, r.end));
    if (IsGiven(x.c.len)) {
      if (ValuesDiffer(x.c.len.Value, chord)) CountError();
    } else {
      SetComputed(x.c.len, chord);
    }
    if (r.CenterResolves()) {
      double toBegin = OvuDirection(OvuSubtract(r.center, r.begin));
      double toEnd = OvuDirection(OvuSubtract(r.center, r.end));
      // OvuSweep is measured from the first direction to the second, so for a clockwise arc the
      // two are swapped to get a positive sweep.
      double swept = x.dir == 2 ? OvuSweep(toBegin, toEnd) : OvuSweep(toEnd, toBegin);
      // A full turn is brought down to 0, and values stay below 360.
      if (swept >= 360) swept -= 360;
      if (IsGiven(x.a.chordang)) {
        if (ValuesDiffer(x.a.chordang.Value, swept)) CountError();
      } else {
        SetComputed(x.a.chordang, swept);
      }
    }
  }
  double chord = x.c.len.Value;
  double diameter = 2 * x.a.radius.Value;
  // The tolerance lets a half circle pass when rounding makes its chord slightly longer than the
  // diameter.
  if (chord > diameter && ValuesDiffer(chord, diameter)) CountError();
  // A begin and end that coincide give no chord, so an arc that closes on itself is an error here.
  if (chord == 0) CountError();
}

// Rule L: begin and end lie on one circle of the radius.
void CircleCheck(ArcContext& x) {
  if (!IsKnown(x.a.centerX) || !IsKnown(x.a.radius)) {
    CountError();
    return;
  }
  OvuResolved r = ResolvePoints(x.e);
  if (!r.BeginResolves() || !r.EndResolves() || !r.CenterResolves()) return;
  double d1 = OvuLength(OvuSubtract(r.center, r.begin));
  double d2 = OvuLength(OvuSubtract(r.center, r.end));
  double radius = x.a.radius.Value;
  // The non-zero tests reject an arc shrunk to its centre, where equal distances alone would pass.
  bool onCircle = ValuesDiffer(d1, 0) && ValuesDiffer(d2, 0) && !ValuesDiffer(d1, d2) && !ValuesDiffer(radius, d1) &&
                  !ValuesDiffer(radius, d2);
  if (!onCircle) CountError();
}

// One round over all the rules. The order matters: centre, begin, end, then radius and checks. The
// constructions before Radius need a known radius, so one found there takes effect in the next
// round; centre and begin can give the radius in one round and a given sweep the end in the
// following one.
unsigned ArcRules(COvuElement* e) {
  // Errors count for one round, so an early round with points still missing does not fail a later
  // one that completes the arc.
  OvuState().errors = 0;
  LineSolveStep(e);
  // The line step works on the cells an arc shares with a line; whatever it decides about Solved
  // must not stand for the arc.
  e->Solved = 0;
  COvuArcElement& a = ArcRecord(e);
  ArcContext x{e, a, a.line, GetPreviousElement(e), GetNextElement(e), ArcDirection(e)};
  // The exclusive or turns the mask of known values into one of missing values, the form that the
  // rules and the loop test.
  unsigned u = ArcKnownMask(e, false) ^ OvuAllBits;
  MissingCenterCoordinate(x);
  Center(x, u);
  BeginTangentFromLine(x);
  BeginOnPredecessorLine(x);
  u = EndByTurning(x, u);
  EndOnSuccessorLine(x);
  EndOnSuccessorArc(x);
  EndCoordinateFromOther(x);
  Radius(x);
  ChordValues(x);
  CircleCheck(x);
  return u;
}
}  // namespace

// Covers the cells shared with lines as well as those only an arc has, so a new arc cell must be
// added to this list to be reset.
void ArcResetStep(COvuElement* e) {
  COvuArcElement& a = ArcRecord(e);
  LineResetStep(e);
  for (COvuCell* cell : {&a.centerX, &a.centerY, &a.centerZ, &a.radius, &a.chordang, &a.direction}) ResetCell(*cell);
}

// Answers 1 and marks the element solved when the seven cells of the geometry are known and the
// last round counted no error; otherwise answers 0 and Solved stays 0.
int ArcSolveStep(COvuElement* e) {
  e->Solved = 0;
  // Must come before the first mask, so that the mask describes the cells as the reset leaves
  // them.
  ArcResetStep(e);
  // A record complete from its given cells runs no rule; it must not inherit another element's errors.
  OvuState().errors = 0;
  unsigned u = ArcKnownMask(e, true) ^ OvuAllBits;
  // The round limit guarantees an end even if the mask kept changing.
  for (int round = 0; (u & MaskIncomplete) && round < kMostRounds; ++round) {
    unsigned last = ArcRules(e);
    unsigned next = ArcKnownMask(e, false) ^ OvuAllBits;
    // Stops when the round left the missing values as they were before it, or as ArcRules reported
    // them; another round would then start with no new bit to work from.
    bool settled = next == u || next == last;
    u = next;
    if (settled) break;
  }
  COvuArcElement& a = ArcRecord(e);
  // Chord length and sweep are not required here, since they follow from these seven cells.
  bool complete = IsKnown(a.line.beginX) && IsKnown(a.line.beginY) && IsKnown(a.line.endX) && IsKnown(a.line.endY) &&
                  IsKnown(a.centerX) && IsKnown(a.centerY) && IsKnown(a.radius);
  if (OvuState().errors == 0 && complete) {
    e->Solved = 1;
    return 1;
  }
  return 0;
}
