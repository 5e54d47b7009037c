/*
 * Solves one line element by applying a fixed list of rules in rounds. LineSolveStep resets the
 * line, marks the missing cells in a mask and passes it to LineRules, whose rules fill cells from
 * the line itself and its neighbours until the coordinates are complete or nothing changes. The
 * mask is taken before a round, so a cell found during it passes the mask tests only in the next
 * round, while direct tests on the cell see it at once. Given values that contradict a result are
 * counted as errors.
 */
#include <cmath>

#include "geometry/solver/OvuSolverInternal.h"

namespace {
// Takes the flipped mask, so it is true when at least one of the named cells is missing.
bool Unknown(unsigned mask, unsigned bits) { return (mask & bits) != 0; }

// The increment of an end coordinate from its begin: the value itself when incremental, else the
// value minus a known begin.
bool EndIncrement(const COvuCell& end, const COvuCell& begin, double& delta) {
  if (!IsKnown(end)) return false;
  if (IsIncremental(end)) {
    delta = end.Value;
    return true;
  }
  if (!IsKnown(begin)) return false;
  delta = end.Value - begin.Value;
  return true;
}

void SetEndPoint(COvuLineCells& c, const OvuVector& p, bool onlyUnknown) {
  if (onlyUnknown ? !IsKnown(c.endX) : !IsGiven(c.endX)) SetComputed(c.endX, p.X);
  if (onlyUnknown ? !IsKnown(c.endY) : !IsGiven(c.endY)) SetComputed(c.endY, p.Y);
}

// Rule 1: the begin point comes from the predecessor's end.
void BeginFromPredecessor(COvuElement* e, COvuElement* p, unsigned u) {
  if (p == nullptr) return;
  COvuLineCells& c = LineCells(e);
  if (Unknown(u, MaskBeginX | MaskBeginY)) {
    COvuLineCells& pc = LineCells(p);
    auto copyGuess = [](COvuCell& to, const COvuCell& from) {
      to.Guess = from.Guess;
      to.Flags = (to.Flags & ~OvuGuessValid) | (from.Flags & OvuGuessValid);
    };
    copyGuess(c.beginX, pc.endX);
    copyGuess(c.beginY, pc.endY);
    OvuResolved pr = ResolvePoints(p);
    // Each coordinate is taken only if the predecessor's end resolves to a position, so X may
    // arrive while Y stays open. No given begin is lost here, because LineResetStep has already
    // cleared those of all but the first element.
    if (pr.Has(OvuResolved::EndX)) SetComputed(c.beginX, pr.end.X);
    if (pr.Has(OvuResolved::EndY)) SetComputed(c.beginY, pr.end.Y);
  }
  if (!IsKnown(c.lineang)) return;
  double a = c.lineang.Value;
  auto takeMode = [](COvuCell& to, const COvuCell& from) {
    SetComputed(to, from.Value, static_cast<OvuMode>(from.Flags & OvuModeMask));
  };
  // A horizontal line has one Y and a vertical line one X, so a known end coordinate also serves
  // as the begin: at 180 degrees with an absolute end Y of 20 the begin Y is 20. Only the exact
  // angles count.
  if ((a == 0 || a == 180) && !IsKnown(c.beginY) && IsKnown(c.endY)) takeMode(c.beginY, c.endY);
  if ((a == 90 || a == 270) && !IsKnown(c.beginX) && IsKnown(c.endX)) takeMode(c.beginX, c.endX);
}

// Rule 2: a solved successor fixes the end.
void EndFromSolvedSuccessor(COvuElement* e, COvuElement* s) {
  // The successor is stepped after this line, so its Solved dates from the previous pass;
  // knowledge travels back toward the head by way of further passes.
  if (s == nullptr || s->Solved != 1) return;
  COvuLineCells& c = LineCells(e);
  COvuLineCells& sc = LineCells(s);
  COvuCell* ends[3] = {&c.endX, &c.endY, &c.endZ};
  const COvuCell* begins[3] = {&sc.beginX, &sc.beginY, &sc.beginZ};
  for (int i = 0; i < 3; ++i) {
    if (IsGiven(*ends[i]) || !IsKnown(*begins[i])) continue;
    SetComputed(*ends[i], begins[i]->Value, static_cast<OvuMode>(begins[i]->Flags & OvuModeMask));
  }
}

double Positive(double angle) { return angle < 0 ? angle + 360 : angle; }

// Rules 3 and 4: the direction from a neighbouring line's corner.
void DirectionFromNeighbours(COvuElement* e, COvuElement* p, COvuElement* s) {
  if (!IsOvuLine(e)) return;
  COvuLineCells& c = LineCells(e);
  if (IsOvuLine(p)) {
    COvuLineCells& pc = LineCells(p);
    if (IsKnown(pc.lineang) && IsKnown(pc.endang) && !IsGiven(c.lineang)) {
      // An endang of 180 means straight on: a predecessor running at 60 with endang 150 gives 150
      // - 180 + 60 = 30.
      SetComputed(c.lineang, Positive(pc.endang.Value - 180 + pc.lineang.Value));
    }
  }
  if (IsOvuLine(s)) {
    COvuLineCells& sc = LineCells(s);
    // The same corner read backwards: a successor given at 30 and an endang of 150 give 30 - (150
    // - 180) = 60. The successor's angle must be given, because a computed one may itself have
    // been derived from this line.
    if (!IsKnown(c.lineang) && IsKnown(c.endang) && IsGiven(sc.lineang)) {
      SetComputed(c.lineang, Positive(sc.lineang.Value - (c.endang.Value - 180)));
    }
  }
}

// Rule 5: which side of the begin point the end lies on, from the operator's guesses.
void EndHints(COvuElement* e) {
  if (!IsOvuLine(e)) return;
  COvuLineCells& c = LineCells(e);
  auto hint = [](COvuCell& end, const COvuCell& begin) {
    end.Hint = OvuNoHint;
    if (!(end.Flags & OvuGuessValid)) return;
    double delta;
    if (((end.Flags & OvuGuessModeMask) >> 3) == OvuIncremental) {
      delta = end.Guess;
    } else if (IsKnown(begin)) {
      // An absolute guess has a side only relative to a known begin: guess 12 with begin 20 gives
      // -8, a negative hint. Equal values leave no hint.
      delta = end.Guess - begin.Value;
    } else {
      return;
    }
    if (delta > 0) end.Hint = OvuHintPositive;
    if (delta < 0) end.Hint = OvuHintNegative;
  };
  c.endX.Hint = c.endY.Hint = OvuNoHint;
  hint(c.endX, c.beginX);
  hint(c.endY, c.beginY);
}

// Rule 6: a line with a fixed X (or Y) runs along the other axis, its sense from the hint.
void AxisParallelDirection(COvuElement* e, unsigned u) {
  if (!Unknown(u, MaskAngle)) return;
  COvuLineCells& c = LineCells(e);
  bool xBoth = IsKnown(c.beginX) && IsKnown(c.endX);
  bool yBoth = IsKnown(c.beginY) && IsKnown(c.endY);
  // An incremental end of 0 shows the line's axis even while the begin is unknown. If both are 0
  // the line has no direction.
  bool xZero = IsKnown(c.endX) && IsIncremental(c.endX) && c.endX.Value == 0;
  bool yZero = IsKnown(c.endY) && IsIncremental(c.endY) && c.endY.Value == 0;
  if (xZero && yZero) return;
  double endX = IsIncremental(c.endX) ? c.beginX.Value + c.endX.Value : c.endX.Value;
  double endY = IsIncremental(c.endY) ? c.beginY.Value + c.endY.Value : c.endY.Value;
  // The angle is set only while the other end coordinate is missing; with all points known
  // LengthAndDirection derives it. Begin X 10, end X 10 and a positive Y hint give 90.
  if ((xBoth || xZero) && c.beginX.Value == endX && Unknown(u, MaskEndY)) {
    if (c.endY.Hint == OvuHintPositive) SetComputed(c.lineang, 90);
    if (c.endY.Hint == OvuHintNegative) SetComputed(c.lineang, 270);
  } else if ((yBoth || yZero) && c.beginY.Value == endY && Unknown(u, MaskEndX)) {
    if (c.endX.Hint == OvuHintPositive) SetComputed(c.lineang, 0);
    if (c.endX.Hint == OvuHintNegative) SetComputed(c.lineang, 180);
  }
}

// Rule 7a: the end from direction and length.
void PolarEnd(COvuElement* e) {
  COvuLineCells& c = LineCells(e);
  double dx = c.len.Value * OvuCos(c.lineang.Value);
  double dy = c.len.Value * OvuSin(c.lineang.Value);
  struct Axis {
    COvuCell& begin;
    COvuCell& end;
    double delta;
    unsigned resolvedBit;
    double resolved;
  };
  OvuResolved r = ResolvePoints(e);
  Axis axes[2] = {{c.beginX, c.endX, dx, OvuResolved::EndX, r.end.X}, {c.beginY, c.endY, dy, OvuResolved::EndY, r.end.Y}};
  double results[2];
  bool absolute[2];
  int errorsBefore = OvuState().errors;
  const unsigned beginBits[2] = {OvuResolved::BeginX, OvuResolved::BeginY};
  const double begins[2] = {r.begin.X, r.begin.Y};
  // Both axes are checked before either is written, so one contradiction leaves the whole end
  // untouched. From begin (10, 5), length 20 at 90 degrees leads to (10, 25); without a known
  // begin the result is the increment (0, 20).
  for (int i = 0; i < 2; ++i) {
    Axis& a = axes[i];
    results[i] = a.delta;
    absolute[i] = IsKnown(a.begin);
    // A begin that resolves is a position: also the incremental begin of the first element, which
    // counts from the origin.
    if (absolute[i] && r.Has(beginBits[i])) results[i] += begins[i];
    if (!IsGiven(a.end) || !r.Has(a.resolvedBit)) continue;
    // A given end is compared where the result is a position, or where both are increments.
    bool comparable = absolute[i] || IsIncremental(a.end);
    double given = absolute[i] ? a.resolved : a.end.Value;
    if (comparable && ValuesDiffer(given, results[i])) CountError();
  }
  if (OvuState().errors != errorsBefore) return;
  for (int i = 0; i < 2; ++i) {
    if (!IsGiven(axes[i].end)) SetComputed(axes[i].end, results[i], absolute[i] ? OvuAbsolute : OvuIncremental);
  }
}

// Rule 7d: the end where this line meets a successor line, or the circle of its length.
void LineEndOnSuccessorLine(COvuElement* e, COvuElement* s) {
  COvuLineCells& c = LineCells(e);
  COvuLineCells& sc = LineCells(s);
  if (!IsKnown(sc.endX) || !IsKnown(sc.endY)) return;
  OvuResolved r = ResolvePoints(e);
  OvuResolved sr = ResolvePoints(s);
  if (!r.BeginResolves() || !sr.EndResolves()) return;
  OvuVector along = OvuAdd(r.begin, OvuHeading(c.lineang.Value));
  OvuVector point;
  if (IsKnown(sc.lineang)) {
    OvuVector sAlong = OvuAdd(sr.end, OvuHeading(sc.lineang.Value));
    // Begin (0, 0) at 0 degrees and a successor at 90 degrees ending in (10, 5) meet in (10, 0).
    if (!OvuLineLine(r.begin, along, sr.end, sAlong, point)) return;
  } else if (IsKnown(sc.len)) {
    OvuCandidates met;
    // With only the successor's length known, its begin lies on a circle around its end. This line
    // can cut that circle twice, so the end cells serve to choose a hit.
    if (!OvuCircleLine(sr.end, sc.len.Value, r.begin, along, met)) return;
    if (!OvuChooseByReference(met, c.endX, c.endY, point)) return;
  } else {
    return;
  }
  SetEndPoint(c, point, true);
}

// Where a tangent of direction angle touches a circle that a travel in direction dir keeps on its
// right (1, clockwise) or left (2).
OvuVector TangentTouchPoint(const OvuVector& center, double radius, double angle, int dir) {
  // The centre lies at right angles to the travel. For centre (0, 0), radius 5 and angle 0, dir 1
  // gives (0, 5) with the centre on the right, and dir 2 gives (0, -5).
  OvuVector left = OvuLeftNormal(OvuHeading(angle));
  return OvuAdd(center, OvuScale(left, dir == 1 ? radius : -radius));
}

// Rule 7e: the end where this line touches a tangent successor arc.
void LineEndOnSuccessorArc(COvuElement* e, COvuElement* s) {
  COvuLineCells& c = LineCells(e);
  COvuArcElement& sa = ArcRecord(s);
  if (!IsTangent(s) || !IsKnown(sa.radius) || !IsKnown(c.lineang)) return;
  int dir = ArcDirection(s);
  double radius = sa.radius.Value;
  OvuResolved sr = ResolvePoints(s);
  if (sr.CenterResolves()) {
    OvuVector end = TangentTouchPoint(sr.center, radius, c.lineang.Value, dir);
    if (!IsGiven(c.endX)) SetComputed(c.endX, end.X);
    if (!IsGiven(c.endY)) SetComputed(c.endY, end.Y);
    return;
  }
  OvuResolved r = ResolvePoints(e);
  if (!r.BeginResolves()) return;
  OvuVector u = OvuHeading(c.lineang.Value);
  // The centre seen from the touching point: the travel turned by -90 (clockwise) or +90 degrees.
  OvuVector toCenter = OvuScale(OvuLeftNormal(u), dir == 1 ? -radius : radius);
  double t;
  // With one centre coordinate known, the touching point slides along the line by t until the
  // centre fits. Begin (0, 0), angle 0, radius 5, clockwise and centre X 20 give t = 20 and the
  // end (20, 0). The test on u avoids a division by zero when the line does not move along that
  // axis.
  if (sr.Has(OvuResolved::CenterX) && u.X != 0) {
    t = (sr.center.X - toCenter.X - r.begin.X) / u.X;
  } else if (sr.Has(OvuResolved::CenterY) && u.Y != 0) {
    t = (sr.center.Y - toCenter.Y - r.begin.Y) / u.Y;
  } else {
    return;
  }
  OvuVector end = OvuAdd(r.begin, OvuScale(u, t));
  if (!IsGiven(c.endX)) SetComputed(c.endX, end.X);
  if (!IsGiven(c.endY)) SetComputed(c.endY, end.Y);
}

// Rule 7b: one end coordinate from the other along the direction.
void EndAlongDirection(COvuElement* e, COvuElement* s) {
  COvuLineCells& c = LineCells(e);
  double a = c.lineang.Value;
  bool axisX = a == 0 || a == 180;
  bool axisY = a == 90 || a == 270;
  double delta;
  if (IsKnown(c.endX) && !IsKnown(c.endY) && EndIncrement(c.endX, c.beginX, delta)) {
    // The X of a vertical line says nothing about how far Y goes, so Y stays open for the
    // successor rules below.
    if (axisY) {
      c.endY.State = OvuUnknown;
    } else {
      // At 45 degrees an X increment of 10 gives a Y increment of 10. Stored as an increment, it
      // needs no known begin Y.
      SetComputed(c.endY, axisX ? 0 : delta * OvuSin(a) / OvuCos(a), OvuIncremental);
    }
    if (!IsGiven(c.len)) c.len.State = OvuUnknown;
  } else if (IsKnown(c.endY) && !IsKnown(c.endX) && EndIncrement(c.endY, c.beginY, delta)) {
    if (axisX) {
      c.endX.State = OvuUnknown;
    } else {
      SetComputed(c.endX, axisY ? 0 : delta * OvuCos(a) / OvuSin(a), OvuIncremental);
    }
    if (!IsGiven(c.len)) c.len.State = OvuUnknown;
  }
  if ((IsKnown(c.endX) && IsKnown(c.endY)) || s == nullptr) return;
  if (IsOvuLine(s)) LineEndOnSuccessorLine(e, s);
  if (IsOvuArc(s)) LineEndOnSuccessorArc(e, s);
}

// Rule 7c: the end from the length, with the direction open.
void EndFromLength(COvuElement* e, COvuElement* s) {
  COvuLineCells& c = LineCells(e);
  double len = c.len.Value;
  bool knownX = IsKnown(c.endX);
  bool knownY = IsKnown(c.endY);
  if (knownX != knownY) {
    COvuCell& known = knownX ? c.endX : c.endY;
    COvuCell& unknown = knownX ? c.endY : c.endX;
    const COvuCell& knownBegin = knownX ? c.beginX : c.beginY;
    double d = 0;
    // The increment must fit into the length: end X 3 from begin X 0 with length 5 leaves 4 for Y,
    // while 6 would have no solution and the open coordinate is cleared.
    bool fits = EndIncrement(known, knownBegin, d) && len != 0 && std::fabs(d) <= len;
    if (!fits) {
      unknown.State = OvuUnknown;
      return;
    }
    double magnitude = d == len ? 0 : OvuSqrt(len * len - d * d);
    // The root has two signs, so without a hint the end stays open; when the increment equals the
    // length the rest is 0 and needs no hint.
    if (d == len || unknown.Hint != OvuNoHint) {
      SetComputed(unknown, unknown.Hint == OvuHintNegative ? -magnitude : magnitude, OvuIncremental);
      if (!IsGiven(c.lineang)) c.lineang.State = OvuUnknown;
    }
    return;
  }
  if (knownX || s == nullptr || !IsKnown(c.beginX) || !IsKnown(c.beginY)) return;
  COvuLineCells& sc = LineCells(s);
  if (!IsKnown(sc.endX) || !IsKnown(sc.endY)) return;
  OvuVector begin = OvuMake(c.beginX.Value, c.beginY.Value);
  OvuCandidates met;
  if (IsKnown(sc.len)) {
    // Begin (0, 0) and successor end (8, 0), both with length 5, give (4, 3) and (4, -3); here the
    // Y hint can tell them apart.
    if (!OvuCircleCircle(begin, len, OvuMake(sc.endX.Value, sc.endY.Value), sc.len.Value, met)) return;
  } else {
    OvuResolved sr = ResolvePoints(s);
    if (!IsKnown(sc.lineang) || !sr.EndResolves()) return;
    if (!OvuCircleLine(begin, len, sr.end, OvuAdd(sr.end, OvuHeading(sc.lineang.Value)), met)) return;
  }
  OvuVector end;
  if (met.Count == 1) {
    end = met.Items[0];
  } else if (!OvuChooseByHints(met, begin, c.endX.Hint, c.endY.Hint, end)) {
    return;
  }
  SetComputed(c.endX, end.X);
  SetComputed(c.endY, end.Y);
}

// Rule 7: the end point.
void EndPoint(COvuElement* e, COvuElement* s, unsigned u) {
  if (OvuState().errors != 0 || !Unknown(u, MaskEndX | MaskEndY)) return;
  COvuLineCells& c = LineCells(e);
  bool angle = !Unknown(u, MaskAngle);
  bool length = !Unknown(u, MaskLength);
  // With the direction known, a length of 0 matches no branch, so the end stays as it is.
  if (angle && length && c.len.Value != 0) {
    PolarEnd(e);
  } else if (angle && !length) {
    EndAlongDirection(e, s);
  } else if (!angle && length) {
    EndFromLength(e, s);
  }
}

// The point where a line leaving (or reaching) from the outside point q touches the circle on the
// side a travel in direction dir keeps the centre.
bool TangentFromPoint(const OvuVector& center, double radius, const OvuVector& q, int dir, OvuVector& out) {
  OvuVector v = OvuSubtract(center, q);
  double d = OvuLength(v);
  if (d <= radius || d == 0) return false;
  double alpha = OvuAcosDegrees(radius / d);
  double phi = OvuDirection(v);
  for (double turn : {alpha, -alpha}) {
    OvuVector touch = OvuAdd(center, OvuScale(OvuHeading(phi + turn), radius));
    OvuVector travel = OvuSubtract(touch, q);
    // Clockwise keeps the centre on the right of the travel.
    double side = OvuDot(OvuSubtract(touch, center), OvuLeftNormal(travel));
    if ((dir == 1 && side > 0) || (dir == 2 && side < 0)) {
      out = touch;
      return true;
    }
  }
  return false;
}

// Rule 8: the begin point.
void BeginPoint(COvuElement* e, COvuElement* p, unsigned u) {
  if (OvuState().errors != 0 || !Unknown(u, MaskBeginX | MaskBeginY)) return;
  COvuLineCells& c = LineCells(e);
  // The reverse of PolarEnd: end (10, 25), length 20 and 90 degrees lead back to begin (10, 5).
  // The ends must be absolute, since an incremental one would itself count from the begin that is
  // sought.
  if (IsKnown(c.len) && IsKnown(c.lineang) && !IsGiven(c.beginX) && !IsGiven(c.beginY) && IsKnown(c.endX) &&
      IsKnown(c.endY) && IsAbsolute(c.endX) && IsAbsolute(c.endY)) {
    SetComputed(c.beginX, c.endX.Value - c.len.Value * OvuCos(c.lineang.Value));
    SetComputed(c.beginY, c.endY.Value - c.len.Value * OvuSin(c.lineang.Value));
    return;
  }
  if (!IsOvuArc(p) || !IsOvuLine(e) || !IsTangent(e)) return;
  int dir = ArcDirection(p);
  COvuArcElement& pa = ArcRecord(p);
  if ((dir != 1 && dir != 2) || IsKnown(c.beginX) || IsKnown(c.beginY) || !IsKnown(pa.radius)) return;
  OvuResolved pr = ResolvePoints(p);
  if (!pr.CenterResolves()) return;
  OvuVector begin;
  if (IsKnown(c.lineang)) {
    begin = TangentTouchPoint(pr.center, pa.radius.Value, c.lineang.Value, dir);
  } else {
    OvuResolved r = ResolvePoints(e);
    if (!IsKnown(c.endX) || !IsKnown(c.endY) || !r.EndResolves()) return;
    if (!TangentFromPoint(pr.center, pa.radius.Value, r.end, dir, begin)) return;
  }
  SetComputed(c.beginX, begin.X);
  SetComputed(c.beginY, begin.Y);
}

// Rules 9 and 10: length and direction from the points.
void LengthAndDirection(COvuElement* e, unsigned u) {
  if (Unknown(u, MaskBeginX | MaskBeginY | MaskEndX | MaskEndY)) return;
  COvuLineCells& c = LineCells(e);
  double dx = IsIncremental(c.endX) ? c.endX.Value : c.endX.Value - c.beginX.Value;
  double dy = IsIncremental(c.endY) ? c.endY.Value : c.endY.Value - c.beginY.Value;
  OvuVector delta = OvuMake(dx, dy);
  double d = OvuLength(delta);
  if (IsGiven(c.len)) {
    if (ValuesDiffer(c.len.Value, d)) CountError();
  } else {
    c.len.Value = d;
    // A zero length is stored but not marked as computed, and no direction is taken from it,
    // because a line without extent has none. An increment of (3, 4) gives length 5.
    if (d != 0) c.len.State = OvuComputed;
  }
  double a = OvuDirection(delta);
  if (IsGiven(c.lineang)) {
    double given = c.lineang.Value == 360 ? 0 : c.lineang.Value;
    if (ValuesDiffer(given, a)) CountError();
  } else if (c.len.Value != 0) {
    SetComputed(c.lineang, a);
  }
}

// Rule 11: a tangent line between two arcs.
void TangentBetweenArcs(COvuElement* e, COvuElement* p, COvuElement* s, unsigned u) {
  if (!IsOvuLine(e) || !Unknown(u, MaskBeginX | MaskBeginY | MaskEndX | MaskEndY)) return;
  if (!IsOvuArc(p) || !IsOvuArc(s) || !IsTangent(s) || !IsTangent(e)) return;
  COvuArcElement& pa = ArcRecord(p);
  COvuArcElement& sa = ArcRecord(s);
  for (const COvuArcElement* a : {&pa, &sa}) {
    if (!IsKnown(a->radius) || !IsKnown(a->centerX) || !IsKnown(a->centerY)) return;
  }
  OvuResolved pr = ResolvePoints(p);
  OvuResolved sr = ResolvePoints(s);
  if (!pr.CenterResolves() || !sr.CenterResolves()) return;
  auto signedRadius = [](COvuElement* arc) {
    double r = ArcRecord(arc).radius.Value;
    // The sign carries the turning sense: radius 5 stays 5 for a clockwise arc and becomes -5
    // otherwise.
    return ArcDirection(arc) == 1 ? r : -r;
  };
  OvuVector t1;
  OvuVector t2;
  if (!OvuCommonTangent(pr.center, signedRadius(p), sr.center, signedRadius(s), t1, t2)) return;
  if (t1.X == t2.X && t1.Y == t2.Y) return;
  COvuLineCells& c = LineCells(e);
  if (!IsKnown(c.beginX)) SetComputed(c.beginX, t1.X);
  if (!IsKnown(c.beginY)) SetComputed(c.beginY, t1.Y);
  SetEndPoint(c, t2, true);
}

unsigned LineRules(COvuElement* e, unsigned u) {
  // The error count starts anew with each run of the rules, so LineSolveStep judges the line by
  // its last round.
  OvuState().errors = 0;
  COvuElement* p = GetPreviousElement(e);
  COvuElement* s = GetNextElement(e);
  BeginFromPredecessor(e, p, u);
  EndFromSolvedSuccessor(e, s);
  DirectionFromNeighbours(e, p, s);
  EndHints(e);
  AxisParallelDirection(e, u);
  EndPoint(e, s, u);
  BeginPoint(e, p, u);
  LengthAndDirection(e, u);
  // Points found here enter length and direction only in the next round, because
  // LengthAndDirection has already run.
  TangentBetweenArcs(e, p, s, u);
  return u;
}
}  // namespace

void LineResetStep(COvuElement* e) {
  COvuLineCells& c = LineCells(e);
  // Only the first element may keep a given begin. In later ones it is demoted first, since
  // ResetCell leaves given cells alone, and rule 1 then takes the begin from the predecessor.
  if (GetPreviousElement(e) != nullptr) {
    for (COvuCell* cell : {&c.beginX, &c.beginY, &c.beginZ}) {
      if (cell->State == OvuGiven) cell->State = OvuUnknown;
    }
  }
  for (COvuCell* cell : {&c.beginX, &c.beginY, &c.beginZ, &c.endX, &c.endY, &c.endZ, &c.lineang, &c.endang, &c.len}) {
    ResetCell(*cell);
  }
}

int LineSolveStep(COvuElement* e) {
  e->Solved = 0;
  // Each pass starts again from the given cells, so values computed from an older state of the
  // neighbours do not linger.
  LineResetStep(e);
  unsigned u = LineKnownMask(e, true) ^ OvuAllBits;
  unsigned last = LineRules(e, u);
  // The loop tests the mask the last round was given, so once the points are complete the rules
  // still run one more time and derive length and direction from them.
  for (int round = 0; (u & MaskIncomplete) && round < kMostRounds; ++round) {
    unsigned next = LineKnownMask(e, false) ^ OvuAllBits;
    if (next == u || next == last) {
      u = next;
      break;
    }
    u = next;
    last = LineRules(e, u);
  }
  u = LineKnownMask(e, false) ^ OvuAllBits;
  const unsigned points = MaskEndX | MaskEndY | (1u << 3) | MaskBeginX | MaskBeginY | (1u << 6);
  // A contradiction with a given value or a length of 0 leaves the line unsolved, and the 0
  // returned keeps it out of the count that SolveContour compares.
  if (OvuState().errors == 0 && (u & points) == 0 && LineCells(e).len.Value != 0) {
    e->Solved = 1;
    return 1;
  }
  return 0;
}
