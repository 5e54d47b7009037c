/*
 * Supplies the value types on which the elements, segments and frames are built. Subtracting two
 * points gives a vector, and translating a point by a vector gives a point again, so positions and
 * directions stay apart in the type system. Methods either change the object in place, as Scale
 * does, or return a new one, as Scaled does. The free functions compare points at several
 * tolerances and rebuild arc centres.
 */
#pragma once
// Points and vectors of the geometry engine, and the free functions on them.

class CGeoVector;

// A position that starts at the origin; its plain fields may be written directly, as nothing is
// cached from them.
class CGeoPoint {
public:
  CGeoPoint() = default;
  CGeoPoint(double x, double y, double z) : x(x), y(y), z(z) {}
  explicit CGeoPoint(const double coords[3]) : x(coords[0]), y(coords[1]), z(coords[2]) {}

  double GetX() const { return x; }
  double GetY() const { return y; }
  double GetZ() const { return z; }
  bool SetX(double value) { x = value; return true; }
  bool SetY(double value) { y = value; return true; }
  bool SetZ(double value) { z = value; return true; }

  // Also sets status to 0, which SetInterpolated leaves unchanged.
  void SetWeightedSum(const CGeoPoint& p, const CGeoPoint& q, double a, double b);
  void SetInterpolated(double t, const CGeoPoint& p, const CGeoPoint& q);
  CGeoPoint operator+(const CGeoPoint& q) const;
  CGeoVector operator-(const CGeoPoint& q) const;
  void Offset(double dx, double dy, double dz);
  void Translate(const CGeoVector& v);
  double DistanceTo(const CGeoPoint& q) const;

  int status = 0;
  double x = 0;
  double y = 0;
  double z = 0;
};

// A direction with a length. Nothing normalizes it unasked, so callers of tests that expect unit
// vectors must do so first.
class CGeoVector {
public:
  CGeoVector() = default;
  CGeoVector(double x, double y, double z) : x(x), y(y), z(z) {}
  explicit CGeoVector(const double coords[3]) : x(coords[0]), y(coords[1]), z(coords[2]) {}
  explicit CGeoVector(char axis);
  CGeoVector(const CGeoVector& a, const CGeoVector& b);  // unit vector along a x b
  CGeoVector(const CGeoPoint& p, const CGeoPoint& q);    // q - p
  CGeoVector(const CGeoVector&) = default;
  CGeoVector& operator=(const CGeoVector&) = default;
  virtual ~CGeoVector() = default;

  void Set(double nx, double ny, double nz) { x = nx; y = ny; z = nz; }
  void SetY(double value) { y = value; }

  double GetLength() const;
  double GetAbsSum() const;
  // False means the length was zero and no direction exists.
  bool Normalize();
  void Scale(double f);
  CGeoVector Scaled(double f) const;
  void Negate();
  CGeoVector Add(const CGeoVector& b) const;
  CGeoVector Subtract(const CGeoVector& b) const;
  double Dot(const CGeoVector& b) const;
  CGeoVector Cross(const CGeoVector& b) const;
  CGeoVector UnitCross(const CGeoVector& b) const;
  void CrossInto(const CGeoVector& b, CGeoVector& result) const;
  void UnitCrossInto(const CGeoVector& b, CGeoVector& result) const;
  bool IsZero() const;
  bool Equals(const CGeoVector& b) const;
  bool IsNear(const CGeoVector& b) const;
  bool IsWithin(const CGeoVector& b, double tol) const;
  // Both vectors must be unit length; IsPerpendicular divides by the lengths and takes any.
  bool IsParallel(const CGeoVector& b) const;
  bool IsPerpendicular(const CGeoVector& b) const;
  bool IsCollinearWith(const CGeoVector& b) const;
  // Strict, so a level vector does not point up.
  bool PointsUp() const { return z > 0; }

  int status = 0;
  double x = 0;
  double y = 0;
  double z = 0;
};

double PointDistance(const CGeoPoint& p, const CGeoPoint& q);
// Compares with GetGeoTolerance; PointsNearTight uses GetGeoZeroTolerance and PointsCoincide
// leaves the decision to IsNearlyZero.
bool PointsNear(const CGeoPoint& p, const CGeoPoint& q);
bool PointsNearTight(const CGeoPoint& p, const CGeoPoint& q);
bool PointsCoincide(const CGeoPoint& p, const CGeoPoint& q);
bool ArePointsCollinear(const CGeoPoint& p, const CGeoPoint& q, const CGeoPoint& r);
bool AreEquidistant(const CGeoPoint& p, const CGeoPoint& q, const CGeoPoint& c);

double Vec3Dot(const double a[3], const double b[3]);
void ChordNormal(const CGeoPoint& p, const CGeoPoint& q, const CGeoVector& n, CGeoVector& out);

// Arc repairs and sweeps (the arc element and the fillet code use them).
void ProjectCenterOnBisector(const CGeoPoint& p, const CGeoPoint& q, const CGeoVector& n,
                             CGeoPoint& c);
// c is read as the rough centre and overwritten with the corrected one.
void RecenterArcPoints(const CGeoPoint& p, const CGeoPoint& q, CGeoPoint& c);
// Swapping a and b gives the rest of the full turn, so the order matters.
double SweepAngleAbout(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c,
                       const CGeoVector& n);
double ApplyDirectionToSweep(int direction, double angle);
