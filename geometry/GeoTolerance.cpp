/*
 * Supplies the geometry code's fixed tolerances and the scalar comparisons, parameter fixes and
 * angle folding used beside them. The functions keep no state; the clamp, snap and normalize
 * helpers change their arguments in place.
 */
#include "geometry/GeoTolerance.h"

#include <cmath>
#include <numbers>

#include "geometry/Turns.h"

double GetGeoTolerance() { return 0.0005; }
double GetGeoFineTolerance() { return 1e-05; }
double GetGeoZeroTolerance() { return 1e-09; }
double GetGeoMinLength() { return 0.0127; }
double GetGeoCoarseTolerance() { return 0.0254; }

bool NearlyEqual(double a, double b) {
  // The tolerance grows with the operands but does not fall below the absolute 1e-05: 1000 and
  // 1000.01 give a scale of about 2000, so a gap under 0.02 passes.
  double scale = std::fabs(a) + std::fabs(b);
  if (scale <= 1) scale = 1;
  return std::fabs(a - b) < GetGeoFineTolerance() * scale;
}

bool IsNearlyZero(double a) { return NearlyEqual(a, 0); }

bool IsSmallRelative(double a, double b) {
  if (b > 1) return std::fabs(a) < GetGeoFineTolerance() * b;
  return std::fabs(a) < GetGeoFineTolerance();
}

bool IsInRange(double a, double lo, double hi, bool widen) {
  if (widen && hi - lo > GetGeoFineTolerance()) {
    lo -= GetGeoFineTolerance() * std::fabs(lo);
    hi += GetGeoFineTolerance() * std::fabs(hi);
  }
  return lo <= a && a <= hi;
}

double Lerp(double t, double a, double b) { return (1 - t) * a + t * b; }

void ClampParameter(double& t) {
  if (t < 0) t = 0;
  if (t > 1) t = 1;
}

void ClampParameter(double& t, double& u) {
  ClampParameter(t);
  ClampParameter(u);
}

void SnapParameter(double tol, double& t) {
  // Only values just outside [0, 1] move; those further out stay, so a caller can still reject
  // them.
  if (-tol <= t && t <= 0) t = 0;
  if (1 <= t && t <= 1 + tol) t = 1;
}

void SnapParameter(double tol, double& t, double& u) {
  SnapParameter(tol, t);
  SnapParameter(tol, u);
}

double MaxOfList(int n, const double* values, int& index) {
  if (n < 1) return 0;
  double best = values[0];
  if (n == 1) return best;
  index = 0;
  for (int i = 1; i < n; ++i) {
    if (values[i] > best) {
      best = values[i];
      index = i;
    }
  }
  return best;
}

double MinOfList(int n, const double* values, int& index) {
  if (n < 1) return 0;
  double best = values[0];
  if (n == 1) return best;
  index = 0;
  for (int i = 1; i < n; ++i) {
    if (values[i] < best) {
      best = values[i];
      index = i;
    }
  }
  return best;
}

namespace {
using turns::kPi;
using turns::kTwoPi;

// Huge angles are folded first so that the stepping loops below stay short.
bool FoldAngle(double& a) {
  // Infinity would keep the stepping loops running without end, so such values, and NaN, are left
  // unchanged.
  if (!std::isfinite(a)) return false;
  if (std::fabs(a) > 64 * kPi) a = std::fmod(a, kTwoPi);
  return true;
}
}  // namespace

void NormalizeAngleSigned(double& a) {
  if (!FoldAngle(a)) return;
  while (a < -kPi) a += kTwoPi;
  while (a > kPi) a -= kTwoPi;
}

void NormalizeAnglePositive(double& a) {
  if (!FoldAngle(a)) return;
  while (a < 0) a += kTwoPi;
  while (a > kTwoPi) a -= kTwoPi;
}

// The acos is the angle between a chord's middle and its end where the chord's sagitta is h: r =
// 10 and h = 1 give acos(0.9), about 0.451.
double ChordStepAngle(double r, double h) {
  if (r == 0) return 0;
  if (r - h < h) return kTwoPi / 3;
  return std::acos((r - h) / r);
}
