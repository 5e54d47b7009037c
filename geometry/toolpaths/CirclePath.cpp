/*
 * Writes circular tool moves as pairs of arcs, and builds a circle as a contour of four quarter
 * arcs. The half-circle and sweep writers compute a middle point, then send two requests through
 * WriteOffsetArc, which offsets a copy of the arc before writing it. The second half is attempted
 * only after the first succeeds, and the caller's last flag goes to that second half alone. The
 * ray and circle intersection stands apart and works on plain numbers.
 */
#include <cmath>
#include <numbers>

#include "framework/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ToolPathEvent.h"

void ToolPathEvent::RotatePointXY(double& x, double& y, double angleDegrees, double cx, double cy) {
  const double a = angleDegrees * std::numbers::pi / 180.0;
  // Both differences are taken before x is overwritten, since y needs the old x. Positive angles
  // turn counter-clockwise: (2,1) about (1,1) by 90 becomes (1,2).
  const double dx = x - cx;
  const double dy = y - cy;
  x = dx * std::cos(a) - dy * std::sin(a) + cx;
  y = dx * std::sin(a) + dy * std::cos(a) + cy;
}

bool ToolPathEvent::WriteOffsetArc(OffsetArcRequest request) {
  // The offset works on a local copy, and on failure the message is reported before any move is
  // written. A null state or output is reported the same way.
  CGeoArcData arc = request.Arc;
  if (request.State == nullptr || request.Output == nullptr ||
      !OffsetArcData(arc, request.ArcOffset, OffsetSide::None)) {
    ReportMessage(kOffsetFailedMessage, 2);
    return false;
  }
  WriteArcMove(*request.State, *request.Output, request.Feed, arc, request.ArcFlag);
  return true;
}

bool ToolPathEvent::WriteArcInHalves(ToolPathState& state, std::string& output, int direction,
                                     double cx, double cy, double z, double radius,
                                     double arcOffset, double feed, int lastFlag,
                                     double startAngle, double sweep) {
  // The sweep comes in as a size and direction 0 makes it run clockwise. Angles are radians here,
  // unlike RotatePointXY: start 0 with a sweep of 2π puts the middle at π, or at -π for direction
  // 0. Halving gives a full circle's arcs distinct end points.
  if (direction == 0) sweep = -sweep;
  const double middleAngle = startAngle + sweep / 2;
  const double endAngle = startAngle + sweep;
  const auto pointAt = [&](double angle, double& x, double& y) {
    x = cx + radius * std::cos(angle);
    y = cy + radius * std::sin(angle);
  };
  double sx, sy, mx, my, ex, ey;
  pointAt(startAngle, sx, sy);
  pointAt(middleAngle, mx, my);
  pointAt(endAngle, ex, ey);
  OffsetArcRequest first{&state, &output, {}, arcOffset, feed, 0};
  first.Arc.Set(sx, sy, z, mx, my, z, cx, cy, z, direction);
  OffsetArcRequest second{&state, &output, {}, arcOffset, feed, lastFlag};
  second.Arc.Set(mx, my, z, ex, ey, z, cx, cy, z, direction);
  // A half that cannot be written fails the circle: the next move would bridge the gap.
  return WriteOffsetArc(first) && WriteOffsetArc(second);
}

bool ToolPathEvent::WriteHalfCircle(ToolPathState& state, std::string& output, int direction,
                                    double startX, double startY, double startZ, double endX,
                                    double endY, double endZ, double arcOffset, double feed,
                                    int lastFlag) {
  // The centre is the midpoint, so start and end must be the two ends of a diameter.
  const double cx = 0.5 * (startX + endX);
  const double cy = 0.5 * (startY + endY);
  const double cz = 0.5 * (startZ + endZ);
  double mx = endX;
  double my = endY;
  // The middle point lies a quarter turn before the end. From (1,0) to (-1,0) with direction 1,
  // turning the end by -90 gives (0,1).
  RotatePointXY(mx, my, direction != 0 ? -90.0 : 90.0, cx, cy);
  OffsetArcRequest first{&state, &output, {}, arcOffset, feed, 0};
  // The middle point already has endZ, so the whole height change falls in the first half and the
  // second stays level.
  first.Arc.Set(startX, startY, startZ, mx, my, endZ, cx, cy, cz, direction);
  OffsetArcRequest second{&state, &output, {}, arcOffset, feed, lastFlag};
  second.Arc.Set(mx, my, endZ, endX, endY, endZ, cx, cy, cz, direction);
  return WriteOffsetArc(first) && WriteOffsetArc(second);
}

double IntersectRayCircle(double angle, double px, double py, double radius, double otherRadius,
                          double cx, double cy, bool turn, double& parameter, bool& found) {
  const double theta = std::fabs(angle);
  // The ray is met with the circle of the first radius; the other radius only decides which way
  // the ray leans.
  const double k = radius > otherRadius ? 1.0 : -1.0;
  const double m1 = turn ? 1.0 : -1.0;
  const double m2 = turn ? k : -k;
  const double w = k * std::cos(theta) - std::sin(theta);
  const double t = m1 * std::cos(theta) + m2 * std::sin(theta);
  const double dx = px - cx;
  const double dy = py - cy;
  // The direction (w, t) has length √2, so a comes to 2 and the parameter is not a distance: the
  // distance travelled is the parameter times √2.
  const double a = w * w + t * t;
  const double b = 2 * (t * dy + w * dx);
  const double c = dx * dx + dy * dy - radius * radius;
  const double disc = b * b - 4 * a * c;
  if (disc < 0) {
    found = false;
    parameter = 0;
    return 0;
  }
  const double s1 = (-b + std::sqrt(disc)) / (2 * a);
  const double s2 = (-b - std::sqrt(disc)) / (2 * a);
  double s = 0;
  // The nearest crossing ahead of the start point is wanted. If neither root is positive, s stays
  // 0, found is still true and the result is the angle of the start point itself.
  if (s1 > 0 && s2 > 0)
    s = std::min(s1, s2);
  else if (s1 > 0)
    s = s1;
  else if (s2 > 0)
    s = s2;
  parameter = s;
  found = true;
  return std::atan2(py + s * t - cy, px + s * w - cx);
}

bool ToolPathEvent::BuildCircleContour(double cx, double cy, double z, double radius,
                                       bool counterClockwise, double extra, EventList* contour) {
  if (contour == nullptr) return false;
  contour->RemoveAll();
  const double r = radius + extra;
  const CGeoPoint bottom(cx, cy - r, z);
  const CGeoPoint right(cx + r, cy, z);
  const CGeoPoint top(cx, cy + r, z);
  const CGeoPoint left(cx - r, cy, z);
  const CGeoPoint center(cx, cy, z);
  // The first point is repeated at the end, so four arcs close the circle. Both orders start at
  // the bottom.
  const CGeoPoint ccw[5] = {bottom, right, top, left, bottom};
  const CGeoPoint cw[5] = {bottom, left, top, right, bottom};
  const CGeoPoint* points = counterClockwise ? ccw : cw;
  for (int k = 0; k < 4; ++k)
    contour->Append(CGeoArc(points[k], points[k + 1], center, 1, ArcForm::PointNormal));
  return true;
}
