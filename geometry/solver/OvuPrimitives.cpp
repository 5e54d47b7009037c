/*
 * Plane geometry on small value records, with no state kept between calls. Vector helpers feed the
 * constructions, which meet or touch lines and circles and write their results to output
 * parameters, several of them as a candidate list in a fixed order. Two choosers then pick one
 * candidate, by the side of a begin point or by nearness to a reference value. Lines are given by
 * two points but treated as endless. Validity travels in each vector, so a caller checks both the
 * returned bool and the Valid flag.
 */
#include "geometry/solver/OvuPrimitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kSnap = 1e-6;
// Degrees in one radian: multiplying turns radians into degrees, dividing turns degrees into
// radians.
constexpr double kDegrees = 180 / std::numbers::pi;

double Snap(double a) { return std::fabs(a) < kSnap ? 0 : a; }
}  // namespace

// The arithmetic helpers build their results here, so a sum or scaled vector is marked valid even
// when an operand was not. Test Valid before doing arithmetic on a vector.
OvuVector OvuMake(double x, double y) {
  OvuVector v;
  v.X = x;
  v.Y = y;
  v.Valid = true;
  return v;
}

void OvuCandidates::Add(const OvuVector& v) {
  // Once all eight slots are taken, a further candidate is dropped and Count stays at Capacity.
  if (Count < Capacity) Items[Count++] = v;
}

double OvuAbs(double a) { return Snap(std::fabs(a)); }
// Taking the absolute value first lets a difference that rounding pushed just below zero still
// give a root near 0 instead of NaN.
double OvuSqrt(double a) { return Snap(std::sqrt(std::fabs(a))); }
// The clamp absorbs a ratio such as 1.0000000001, for which acos would give NaN. Snapping happens
// in radians, before the conversion to degrees.
double OvuAcosDegrees(double a) { return Snap(std::acos(std::clamp(a, -1.0, 1.0))) * kDegrees; }
double OvuAsinDegrees(double a) { return Snap(std::asin(std::clamp(a, -1.0, 1.0))) * kDegrees; }
double OvuCos(double degrees) { return Snap(std::cos(degrees / kDegrees)); }
double OvuSin(double degrees) { return Snap(std::sin(degrees / kDegrees)); }
bool ValuesDiffer(double a, double b) { return std::fabs(a - b) >= 0.002; }

OvuVector OvuAdd(const OvuVector& a, const OvuVector& b) { return OvuMake(a.X + b.X, a.Y + b.Y); }
OvuVector OvuSubtract(const OvuVector& from, const OvuVector& to) { return OvuMake(to.X - from.X, to.Y - from.Y); }
OvuVector OvuScale(const OvuVector& v, double f) { return OvuMake(v.X * f, v.Y * f); }

double OvuLength(const OvuVector& v) {
  double square = v.X * v.X + v.Y * v.Y;
  // Lengths below 1e-6 come back as exactly 0, which is why callers can compare with 0 before
  // dividing. A NaN square fails the test and also gives 0.
  return square > 0 ? OvuSqrt(square) : 0;
}

OvuVector OvuUnit(const OvuVector& v) {
  double length = OvuLength(v);
  // A default vector has Valid false, so a missing direction can be told from a real one.
  if (length == 0) return OvuVector();
  return OvuMake(v.X / length, v.Y / length);
}

OvuVector OvuLeftNormal(const OvuVector& v) { return OvuMake(-v.Y, v.X); }
double OvuDot(const OvuVector& a, const OvuVector& b) { return a.X * b.X + a.Y * b.Y; }

double OvuCosBetween(const OvuVector& a, const OvuVector& b) {
  double la = OvuLength(a);
  double lb = OvuLength(b);
  // No direction gives 0, the same answer as a right angle.
  if (la == 0 || lb == 0) return 0;
  return OvuDot(a, b) / (la * lb);
}

double OvuDirection(const OvuVector& v) {
  double length = OvuLength(v);
  if (length == 0) return 0;
  // acos covers only 0 to 180, so the lower half plane is mirrored: (0, -1) gives 90 and then 270.
  // An angle snapped to 0 with a slightly negative Y would become 360, which is folded back to 0.
  double angle = OvuAcosDegrees(v.X / length);
  if (v.Y < 0) angle = 360 - angle;
  if (angle == 360) angle = 0;
  return angle;
}

OvuVector OvuHeading(double degrees) { return OvuMake(OvuCos(degrees), OvuSin(degrees)); }

double OvuSweep(double first, double second) {
  // From 350 to 10 the difference is -340 and the sweep 20. One turn at most is added or taken
  // off, so both directions must already lie within [0, 360].
  double sweep = second - first;
  if (sweep < 0) sweep += 360;
  if (sweep > 360) sweep -= 360;
  return sweep;
}

bool OvuLineLine(const OvuVector& a1, const OvuVector& a2, const OvuVector& b1, const OvuVector& b2, OvuVector& out) {
  OvuVector da = OvuSubtract(a1, a2);
  OvuVector db = OvuSubtract(b1, b2);
  double det = da.X * db.Y - da.Y * db.X;
  if (det == 0) return false;
  OvuVector w = OvuSubtract(a1, b1);
  // t is the fraction of the way from a1 to a2 and may lie outside 0 to 1. For (0,0)-(2,0) and
  // (1,1)-(1,3), det is 4, t is 0.5 and the point is (1,0), although the second segment stops
  // short of it. Parallel lines leave out untouched.
  double t = (w.X * db.Y - w.Y * db.X) / det;
  out = OvuAdd(a1, OvuScale(da, t));
  return true;
}

void OvuProject(const OvuVector& p, const OvuVector& l1, const OvuVector& l2, OvuVector& foot, double& distance) {
  OvuVector d = OvuSubtract(l1, l2);
  double length = OvuLength(d);
  if (length < 1e-6) {
    // Two coinciding points give no direction, so the distance is measured to the point itself.
    foot = l1;
  } else {
    OvuVector u = OvuScale(d, 1 / length);
    foot = OvuAdd(l1, OvuScale(u, OvuDot(OvuSubtract(l1, p), u)));
  }
  distance = OvuLength(OvuSubtract(foot, p));
}

bool OvuCircleLine(const OvuVector& center, double r, const OvuVector& l1, const OvuVector& l2, OvuCandidates& out) {
  out = OvuCandidates();
  OvuVector foot;
  double d = 0;
  OvuProject(center, l1, l2, foot, d);
  if (d > r) return false;
  if (d == r) {
    out.Add(foot);
    return true;
  }
  // The first candidate lies beyond the foot as seen from l1, so the order depends on where l1
  // sits. With centre (0,0), r 5 and the line (-10,3)-(10,3), d is 3, h is 4, and (4,3) comes
  // before (-4,3). If l1 is itself the foot, l2 supplies the direction.
  OvuVector u = OvuUnit(OvuSubtract(foot, l1));
  if (!u.Valid) u = OvuUnit(OvuSubtract(l2, foot));
  if (!u.Valid) return false;
  double h = OvuSqrt(r * r - d * d);
  out.Add(OvuAdd(foot, OvuScale(u, h)));
  out.Add(OvuAdd(foot, OvuScale(u, -h)));
  return true;
}

namespace {
// Two circles met from c1: along c1 -> c2 by a, across by the half chord, the left point first.
bool MeetCircles(const OvuVector& c1, double r1, const OvuVector& c2, double r2, double nearTolerance,
                 double oneTolerance, bool relativeOne, OvuCandidates& out) {
  out = OvuCandidates();
  OvuVector v = OvuSubtract(c1, c2);
  double d2 = v.X * v.X + v.Y * v.Y;
  // The tolerance is compared with a squared distance: 0.0001 refuses centres closer than 0.01. It
  // also keeps the divisions by d away from zero.
  if (d2 < nearTolerance) return false;
  double d = OvuSqrt(d2);
  // along is 2·d times the distance from c1 to the chord, and disc is the square of 2·d times the
  // half chord. With both radii 5 and d 6, along is 36 and disc 2304, so the base lies 3 from c1
  // and the half chord is 4.
  double along = d2 + r1 * r1 - r2 * r2;
  double disc = 4 * r1 * r1 * d2 - along * along;
  // Meeting circles need a real half chord; the touching construction takes any small or negative
  // discriminant as one touching centre.
  if (relativeOne && disc < 0) return false;
  OvuVector u = OvuScale(v, 1 / d);
  OvuVector base = OvuAdd(c1, OvuScale(u, along / (2 * d)));
  double half = OvuSqrt(disc) / (2 * d);
  bool one = relativeOne ? half < oneTolerance * d : disc < oneTolerance;
  if (one) {
    out.Add(base);
    return true;
  }
  OvuVector left = OvuLeftNormal(u);
  out.Add(OvuAdd(base, OvuScale(left, half)));
  out.Add(OvuAdd(base, OvuScale(left, -half)));
  return true;
}
}  // namespace

bool OvuCircleCircle(const OvuVector& c1, double r1, const OvuVector& c2, double r2, OvuCandidates& out) {
  return MeetCircles(c1, r1, c2, r2, 0.0001, 0.0001, true, out);
}

bool OvuCircleTouchingCircleThroughPoint(const OvuVector& c, double bigR, const OvuVector& q, double r,
                                         OvuCandidates& out) {
  // The wanted centre is r from q and bigR + r from c, so the circles touch from outside. Left and
  // right are as seen from q towards c.
  return MeetCircles(q, r, c, bigR + r, 0.001, 0.001, false, out);
}

bool OvuCircleTouchingCircles(const OvuVector& c1, double r1, int dir1, const OvuVector& c2, double r2, int dir2,
                              double r, int dir, OvuCandidates& out) {
  out = OvuCandidates();
  double d1 = dir1 == dir ? OvuAbs(r - r1) : r1 + r;
  double d2 = dir2 == dir ? OvuAbs(r - r2) : r2 + r;
  OvuVector v = OvuSubtract(c1, c2);
  double d = OvuLength(v);
  if (d == 0) return false;
  // Law of cosines: the angle at C1 between C1 -> C2 and C1 -> centre.
  double c = (d1 * d1 + d * d - d2 * d2) / (2 * d1 * d);
  // d1 is 0 when r equals r1 in the same direction, and the division above then gives infinity or
  // NaN; the negated comparison turns NaN away too.
  if (!(std::fabs(c) <= 1) || d1 == 0) return false;
  double s = OvuSqrt(1 - c * c);
  OvuVector u = OvuScale(v, 1 / d);
  OvuVector left = OvuLeftNormal(u);
  OvuVector along = OvuAdd(c1, OvuScale(u, d1 * c));
  // Both points are added even when they coincide, so the list holds two entries on success. The
  // right one comes first, the reverse of MeetCircles.
  out.Add(OvuAdd(along, OvuScale(left, -d1 * s)));
  out.Add(OvuAdd(along, OvuScale(left, d1 * s)));
  return true;
}

void OvuCircleTouchingCircleAndLine(const OvuVector& c, double bigR, const OvuVector& l1, const OvuVector& l2,
                                    double r, OvuCandidates& out) {
  out = OvuCandidates();
  // The list counts as full from the start, so a slot number tells which case it belongs to;
  // radius 1 with side 1 starts at slot 6. Cases without a solution hold invalid vectors, which
  // the choosers skip.
  out.Count = OvuCandidates::Capacity;
  OvuVector left = OvuScale(OvuLeftNormal(OvuUnit(OvuSubtract(l1, l2))), r);
  const double radii[2] = {bigR - r, bigR + r};
  const double sides[2] = {1, -1};
  for (int radius = 0; radius < 2; ++radius) {
    for (int side = 0; side < 2; ++side) {
      OvuVector offset = OvuScale(left, sides[side]);
      OvuCandidates met;
      // The centre lies on the line shifted by r to either side. When r exceeds bigR the inner
      // radius is negative, and its four slots stay invalid.
      if (radii[radius] >= 0) OvuCircleLine(c, radii[radius], OvuAdd(l1, offset), OvuAdd(l2, offset), met);
      int slot = radius * 4 + side * 2;
      for (int i = 0; i < 2; ++i) out.Items[slot + i] = i < met.Count ? met.Items[i] : OvuVector();
    }
  }
}

bool OvuCommonTangent(const OvuVector& c1, double r1, const OvuVector& c2, double r2, OvuVector& t1, OvuVector& t2) {
  OvuVector v = OvuSubtract(c1, c2);
  double l2 = v.X * v.X + v.Y * v.Y;
  // Radii of opposite sign make k their sum in size, which selects the crossing tangent. With c1
  // (0,0), r1 3, c2 (5,0) and r2 0, k is 3, rest is 16, n is (0.6, 0.8) and t1 is (1.8, 2.4).
  double k = r1 - r2;
  double rest = l2 - k * k;
  if (rest < 0 || l2 == 0) return false;
  double l = OvuSqrt(l2);
  OvuVector u = OvuScale(v, 1 / l);
  // Each centre lies at the signed distance -r from the line along its left normal n.
  OvuVector n = OvuAdd(OvuScale(u, k / l), OvuScale(OvuLeftNormal(u), OvuSqrt(rest) / l));
  t1 = OvuAdd(c1, OvuScale(n, r1));
  t2 = OvuAdd(c2, OvuScale(n, r2));
  // A point farther from its centre than the radius allows is marked invalid, yet the function
  // still returns true, so callers must look at both flags.
  t1.Valid = OvuLength(OvuSubtract(c1, t1)) - OvuAbs(r1) <= 1e-5;
  t2.Valid = OvuLength(OvuSubtract(c2, t2)) - OvuAbs(r2) <= 1e-5;
  return true;
}

bool OvuChooseByHints(const OvuCandidates& list, const OvuVector& begin, int hintX, int hintY, OvuVector& out) {
  if (hintX == OvuNoHint || hintY == OvuNoHint) return false;
  // A difference of exactly 0 counts as positive. The first candidate that fits both axes wins, so
  // the order in which a construction adds its points matters.
  auto fits = [](double delta, int hint) { return hint == OvuHintPositive ? delta >= 0 : delta < 0; };
  for (int i = 0; i < list.Count; ++i) {
    const OvuVector& c = list.Items[i];
    if (!c.Valid) continue;
    if (fits(c.X - begin.X, hintX) && fits(c.Y - begin.Y, hintY)) {
      out = c;
      return true;
    }
  }
  return false;
}

namespace {
bool ReferenceValue(const COvuCell& cell, double& value) {
  if (cell.State == OvuGiven) {
    value = cell.Value;
    return true;
  }
  if (cell.Flags & OvuGuessValid) {
    value = cell.Guess;
    return true;
  }
  if (cell.State == OvuComputed) {
    value = cell.Value;
    return true;
  }
  return false;
}
}  // namespace

bool OvuChooseByReference(const OvuCandidates& list, const COvuCell& cellX, const COvuCell& cellY, OvuVector& out) {
  double x = 0;
  double y = 0;
  bool hasX = ReferenceValue(cellX, x);
  bool hasY = ReferenceValue(cellY, y);
  if (!hasX && !hasY) return false;
  if (list.Count == 0) return false;
  bool anyValid = std::any_of(list.Items, list.Items + list.Count, [](const OvuVector& v) { return v.Valid; });
  if (!anyValid) return false;
  // A single candidate is taken however far it is from the reference.
  if (list.Count == 1) {
    out = list.Items[0];
    return true;
  }
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < list.Count; ++i) {
    const OvuVector& c = list.Items[i];
    if (!c.Valid) continue;
    double distance;
    bool better;
    if (hasX && hasY) {
      distance = std::hypot(c.X - x, c.Y - y);
      better = best < 0 || distance < bestDistance;
    } else {
      distance = hasX ? std::fabs(c.X - x) : std::fabs(c.Y - y);
      // With one known coordinate a tie goes to the later candidate: for reference X 3, (3,4) and
      // (3,-4) tie and the second is taken. With both coordinates the earlier one wins a tie.
      better = best < 0 || distance <= bestDistance;
    }
    if (better) {
      best = i;
      bestDistance = distance;
    }
  }
  out = list.Items[best];
  return true;
}
