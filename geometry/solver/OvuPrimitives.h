#pragma once
// The contour solver's plane constructions. Angles are degrees; every elementary result is snapped
// to 0 below 1e-6.

#include "geometry/solver/OvuSolver.h"

struct OvuVector {
  double X = 0;
  double Y = 0;
  double Z = 0;
  bool Valid = false;
  int Tag = 0;
};

OvuVector OvuMake(double x, double y);

struct OvuCandidates {
  static constexpr int Capacity = 8;
  int Count = 0;
  int Kind = 2;
  OvuVector Items[Capacity];

  void Add(const OvuVector& v);
};

// Elementary functions of the solver.
double OvuAbs(double a);
double OvuSqrt(double a);
double OvuAcosDegrees(double a);
double OvuAsinDegrees(double a);
double OvuCos(double degrees);
double OvuSin(double degrees);
bool ValuesDiffer(double a, double b);

OvuVector OvuAdd(const OvuVector& a, const OvuVector& b);
OvuVector OvuSubtract(const OvuVector& from, const OvuVector& to);  // to - from
OvuVector OvuScale(const OvuVector& v, double f);
double OvuLength(const OvuVector& v);
OvuVector OvuUnit(const OvuVector& v);
OvuVector OvuLeftNormal(const OvuVector& v);
double OvuDot(const OvuVector& a, const OvuVector& b);
double OvuCosBetween(const OvuVector& a, const OvuVector& b);
// Direction of (x, y) in degrees, [0, 360); 0 for the zero vector.
double OvuDirection(const OvuVector& v);
// The unit vector of a direction in degrees.
OvuVector OvuHeading(double degrees);
// The second direction minus the first, brought into [0, 360].
double OvuSweep(double first, double second);

// Constructions; each answers whether it produced a result.
bool OvuLineLine(const OvuVector& a1, const OvuVector& a2, const OvuVector& b1, const OvuVector& b2, OvuVector& out);
void OvuProject(const OvuVector& p, const OvuVector& l1, const OvuVector& l2, OvuVector& foot, double& distance);
bool OvuCircleLine(const OvuVector& center, double r, const OvuVector& l1, const OvuVector& l2, OvuCandidates& out);
bool OvuCircleCircle(const OvuVector& c1, double r1, const OvuVector& c2, double r2, OvuCandidates& out);
bool OvuCircleTouchingCircleThroughPoint(const OvuVector& c, double bigR, const OvuVector& q, double r,
                                         OvuCandidates& out);
// Centres at R1 + r or |r - R1| from C1 (opposite or same direction), likewise for C2: the one right
// of C1 -> C2 first, then the left one.
bool OvuCircleTouchingCircles(const OvuVector& c1, double r1, int dir1, const OvuVector& c2, double r2, int dir2,
                              double r, int dir, OvuCandidates& out);
// Eight slots: (R - r, left), (R - r, right), (R + r, left), (R + r, right), two each.
void OvuCircleTouchingCircleAndLine(const OvuVector& c, double bigR, const OvuVector& l1, const OvuVector& l2,
                                    double r, OvuCandidates& out);
// Radii signed: + for direction 1 (clockwise), - for direction 2.
bool OvuCommonTangent(const OvuVector& c1, double r1, const OvuVector& c2, double r2, OvuVector& t1, OvuVector& t2);

// Choosing among candidates.
bool OvuChooseByHints(const OvuCandidates& list, const OvuVector& begin, int hintX, int hintY, OvuVector& out);
// The reference of a point from its X and Y cells: given, else a valid guess, else computed.
bool OvuChooseByReference(const OvuCandidates& list, const COvuCell& cellX, const COvuCell& cellY, OvuVector& out);
