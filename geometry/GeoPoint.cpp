/*
 * Implements the arithmetic that the geometry classes share: sums and products of vectors,
 * comparisons within a tolerance, and the repair and sweep of arcs given by two ends and a centre.
 * The cross products all go through CrossInto, and the unit forms then normalize, so parallel
 * input ends as a zero vector instead of a division by zero. The arc functions build on these:
 * ChordNormal gives the bisector's direction, ProjectCenterOnBisector moves a centre onto it, and
 * RecenterArcPoints supplies the normal first.
 */
#include "geometry/GeoPoint.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "geometry/GeoTolerance.h"

void CGeoPoint::SetWeightedSum(const CGeoPoint& p, const CGeoPoint& q, double a, double b) {
  x = a * p.x + b * q.x;
  y = a * p.y + b * q.y;
  z = a * p.z + b * q.z;
  status = 0;
}

// A t outside 0 to 1 extends the line beyond p or q. Each coordinate reads only its own
// counterpart, so p or q may be the point being written.
void CGeoPoint::SetInterpolated(double t, const CGeoPoint& p, const CGeoPoint& q) {
  x = (1 - t) * p.x + t * q.x;
  y = (1 - t) * p.y + t * q.y;
  z = (1 - t) * p.z + t * q.z;
}

CGeoPoint CGeoPoint::operator+(const CGeoPoint& q) const { return CGeoPoint(x + q.x, y + q.y, z + q.z); }

CGeoVector CGeoPoint::operator-(const CGeoPoint& q) const { return CGeoVector(x - q.x, y - q.y, z - q.z); }

void CGeoPoint::Offset(double dx, double dy, double dz) {
  x += dx;
  y += dy;
  z += dz;
}

void CGeoPoint::Translate(const CGeoVector& v) { Offset(v.x, v.y, v.z); }

double CGeoPoint::DistanceTo(const CGeoPoint& q) const {
  return std::sqrt((x - q.x) * (x - q.x) + (y - q.y) * (y - q.y) + (z - q.z) * (z - q.z));
}

// Takes either case; another letter leaves the zero vector. The cast is needed because toupper is
// undefined for negative char values.
CGeoVector::CGeoVector(char axis) {
  switch (std::toupper(static_cast<unsigned char>(axis))) {
    case 'X': x = 1; break;
    case 'Y': y = 1; break;
    case 'Z': z = 1; break;
    default: break;
  }
}

CGeoVector::CGeoVector(const CGeoVector& a, const CGeoVector& b) {
  a.UnitCrossInto(b, *this);
  status = 0;
}

CGeoVector::CGeoVector(const CGeoPoint& p, const CGeoPoint& q) : x(q.x - p.x), y(q.y - p.y), z(q.z - p.z) {}

double CGeoVector::GetLength() const { return std::sqrt(x * x + y * y + z * z); }

double CGeoVector::GetAbsSum() const { return std::fabs(x) + std::fabs(y) + std::fabs(z); }

// (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A zero vector is left as it is and reported by
// false.
bool CGeoVector::Normalize() {
  double length = GetLength();
  if (length == 0) return false;
  x /= length;
  y /= length;
  z /= length;
  return true;
}

void CGeoVector::Scale(double f) {
  x *= f;
  y *= f;
  z *= f;
}

CGeoVector CGeoVector::Scaled(double f) const {
  CGeoVector result(*this);
  result.Scale(f);
  return result;
}

void CGeoVector::Negate() { Scale(-1); }

CGeoVector CGeoVector::Add(const CGeoVector& b) const { return CGeoVector(x + b.x, y + b.y, z + b.z); }

CGeoVector CGeoVector::Subtract(const CGeoVector& b) const { return CGeoVector(x - b.x, y - b.y, z - b.z); }

double CGeoVector::Dot(const CGeoVector& b) const { return x * b.x + y * b.y + z * b.z; }

CGeoVector CGeoVector::Cross(const CGeoVector& b) const {
  CGeoVector result;
  CrossInto(b, result);
  return result;
}

CGeoVector CGeoVector::UnitCross(const CGeoVector& b) const {
  CGeoVector result;
  UnitCrossInto(b, result);
  return result;
}

void CGeoVector::CrossInto(const CGeoVector& b, CGeoVector& result) const {
  // The three components are computed before Set stores them, so result may be one of the
  // operands.
  result.Set(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
}

void CGeoVector::UnitCrossInto(const CGeoVector& b, CGeoVector& result) const {
  CrossInto(b, result);
  result.Normalize();
}

bool CGeoVector::IsZero() const { return GetLength() < GetGeoZeroTolerance(); }

bool CGeoVector::Equals(const CGeoVector& b) const { return Subtract(b).IsZero(); }

bool CGeoVector::IsNear(const CGeoVector& b) const { return IsWithin(b, GetGeoTolerance()); }

bool CGeoVector::IsWithin(const CGeoVector& b, double tol) const { return Subtract(b).GetLength() < tol; }

bool CGeoVector::IsParallel(const CGeoVector& b) const {
  // Opposite directions count as parallel. The dot product is the cosine only for unit vectors:
  // (2, 0, 0) and (1, 0, 0) give 2, which is 1 away from the expected value.
  return std::fabs(std::fabs(Dot(b)) - 1) < GetGeoTolerance();
}

bool CGeoVector::IsPerpendicular(const CGeoVector& b) const {
  double la = GetLength();
  double lb = b.GetLength();
  // A zero vector counts as perpendicular to everything, which also keeps the division below
  // defined.
  if (la == 0 || lb == 0) return true;
  return std::fabs(Dot(b) / (la * lb)) < GetGeoTolerance();
}

namespace {
// v minus its projection onto the direction of onto.
CGeoVector Rejection(const CGeoVector& v, const CGeoVector& onto) {
  CGeoVector unit(onto);
  unit.Normalize();
  return v.Subtract(unit.Scaled(v.Dot(unit)));
}
}  // namespace

bool CGeoVector::IsCollinearWith(const CGeoVector& b) const {
  if (IsZero() || b.IsZero()) return false;
  // A rejection is a distance and shrinks with the vector rejected, so a very short vector could
  // pass at almost any angle. Testing both ways makes the longer one pass as well.
  return Rejection(b, *this).GetLength() < GetGeoZeroTolerance() &&
         Rejection(*this, b).GetLength() < GetGeoZeroTolerance();
}

double PointDistance(const CGeoPoint& p, const CGeoPoint& q) { return p.DistanceTo(q); }

bool PointsNear(const CGeoPoint& p, const CGeoPoint& q) { return p.DistanceTo(q) < GetGeoTolerance(); }

bool PointsNearTight(const CGeoPoint& p, const CGeoPoint& q) {
  return p.DistanceTo(q) < GetGeoZeroTolerance();
}

bool PointsCoincide(const CGeoPoint& p, const CGeoPoint& q) { return IsNearlyZero(p.DistanceTo(q)); }

bool ArePointsCollinear(const CGeoPoint& p, const CGeoPoint& q, const CGeoPoint& r) {
  if (PointsNearTight(p, q) || PointsNearTight(q, r) || PointsNearTight(p, r)) return true;
  // This length is twice the triangle's area, not a distance: with r at the origin, p (4, 0, 0)
  // and q (0, 3, 0) it is 12.
  return IsNearlyZero((p - r).Cross(q - r).GetLength());
}

bool AreEquidistant(const CGeoPoint& p, const CGeoPoint& q, const CGeoPoint& c) {
  double m = p.DistanceTo(c);
  double n = q.DistanceTo(c);
  return IsSmallRelative(m - n, m + n);
}

double Vec3Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void ChordNormal(const CGeoPoint& p, const CGeoPoint& q, const CGeoVector& n, CGeoVector& out) {
  (q - p).UnitCrossInto(n, out);
}

void ProjectCenterOnBisector(const CGeoPoint& p, const CGeoPoint& q, const CGeoVector& n,
                             CGeoPoint& c) {
  CGeoVector u;
  ChordNormal(p, q, n, u);
  CGeoPoint m;
  m.SetInterpolated(0.5, p, q);
  // Keeps only the part of the centre's offset that lies along the bisector. For p (0, 0, 0), q
  // (4, 0, 0), n +Z and c (2.1, 3, 0), u is (0, -1, 0), the dot product is -3 and c becomes (2, 3,
  // 0).
  m.Translate(u.Scaled((c - m).Dot(u)));
  c = m;
}

void RecenterArcPoints(const CGeoPoint& p, const CGeoPoint& q, CGeoPoint& c) {
  // If p, q and c lie exactly on one line, n is zero and c ends at the chord's midpoint, the
  // centre of a half circle.
  CGeoVector n((p - c).UnitCross(q - c));
  ProjectCenterOnBisector(p, q, n, c);
}

double SweepAngleAbout(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c,
                       const CGeoVector& n) {
  CGeoVector e = a - c;
  CGeoVector g = b - c;
  if (e.GetLength() == 0 || g.GetLength() == 0) return 0;
  e.Normalize();
  CGeoVector f = n.Cross(e);
  // f is a quarter turn on from e about n, so the angle runs counter-clockwise seen against n,
  // which should be a unit vector. With a at (1, 0), b at (0, -1) and n +Z, atan2(-1, 0) is -pi/2
  // and becomes 3pi/2. g needs no normalizing, as only the ratio counts.
  double angle = std::atan2(g.Dot(f), g.Dot(e));
  if (angle < 0) angle += 2 * std::numbers::pi;
  return angle;
}

double ApplyDirectionToSweep(int direction, double angle) {
  constexpr double kPi = std::numbers::pi;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  bool low = 0 <= angle && angle <= kPi;
  bool high = kPi <= angle && angle <= kTwoPi;
  // Direction 1 picks the sweep of at most half a turn and 0 the one of at least half a turn:
  // 3pi/2 becomes -pi/2 for 1, pi/2 becomes -3pi/2 for 0. At exactly pi the low case wins, giving
  // pi or -pi. Other directions leave the angle as it is.
  if (direction == 1 && low) return angle;
  if (direction == 1 && high) return angle - kTwoPi;
  if (direction == 0 && low) return angle - kTwoPi;
  if (direction == 0 && high) return angle;
  return angle;
}
