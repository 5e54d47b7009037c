#include "run/ArcCheck.h"

#include <algorithm>
#include <cmath>

#include "run/RunMessage.h"

namespace {

constexpr double RadiusTolerance = 0.0254;
// Farther off its plane than this an arc's end or centre would step the tool; the events write
// arcs closer to the XY plane than this as G17 arcs.
constexpr double PlaneTolerance = 0.0005;

// The two in-plane axes and the normal axis of a plane code; false for G16, whose plane is set by angles.
bool PlaneAxes(int plane, int& a, int& b, int& normal) {
  a = 0, b = 1, normal = 2;
  if (plane == 18) a = 0, b = 2, normal = 1;
  if (plane == 19) a = 1, b = 2, normal = 0;
  return plane != 16;
}

// The board counts 6400 steps a millimetre: two points closer than this are one point to it.
constexpr double SamePointTolerance = 0.0001;

}  // namespace

bool ArcEndsAtItsStart(const double start[3], const double end[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!(std::fabs(end[axis] - start[axis]) < SamePointTolerance)) return false;
  }
  return true;
}

bool ArcRadiiAgree(int plane, const double start[3], const double end[3], const double centre[3]) {
  int a, b, normal;
  if (!PlaneAxes(plane, a, b, normal)) return true;
  const double r1 = std::hypot(start[a] - centre[a], start[b] - centre[b]);
  const double r2 = std::hypot(end[a] - centre[a], end[b] - centre[b]);
  return std::fabs(r1 - r2) <= std::max(RadiusTolerance, 0.002 * std::max(r1, r2));
}

int ArcFault(int plane, const double start[3], const double end[3], const double centre[3]) {
  int a, b, normal;
  if (!PlaneAxes(plane, a, b, normal)) return 0;
  if (std::hypot(start[a] - centre[a], start[b] - centre[b]) < RadiusTolerance) return RunTextArcRadiiDisagree;
  if (!ArcRadiiAgree(plane, start, end, centre)) return RunTextArcRadiiDisagree;
  if (std::fabs(end[normal] - start[normal]) > PlaneTolerance || std::fabs(centre[normal] - start[normal]) > PlaneTolerance) {
    return RunTextArcLeavesPlane;
  }
  return 0;
}

int HelixFault(const double start[3], const double end[3], const double centre[3]) {
  if (std::hypot(start[0] - centre[0], start[1] - centre[1]) < RadiusTolerance) return RunTextArcRadiiDisagree;
  return ArcRadiiAgree(17, start, end, centre) ? 0 : RunTextArcRadiiDisagree;
}
