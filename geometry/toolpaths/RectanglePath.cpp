/*
 * Computes start points, corner arcs and lead-ins for rectangles and cuts one pass round a
 * rectangle, either as G-code or as collected elements. BuildRectPath offsets the corners, orders
 * the four sides by turn and hands each with its successor to WriteRectSide, which joins the two
 * and emits the side and its corner arc. The offsetting also flips the sign of the allowance for
 * inside passes, so it must run before the corner radius is worked out. WriteZigZagRamp and
 * BuildRectContour stand apart from that pass.
 */
#include <algorithm>
#include <cmath>

#include "framework/EventList.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ContourAccess.h"
#include "geometry/toolpaths/ToolPathEvent.h"

namespace {

// The four orientations of a rectangle from corner 1 to corner 2.
enum Orientation { kUpRight, kUpLeft, kDownLeft, kOther };

// A zero width or height also falls to kOther, together with rectangles running right and down.
// The enumerators index kCornerOffsets, so their order must match the table.
Orientation OrientationOf(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  if (dx > 0 && dy > 0) return kUpRight;
  if (dx < 0 && dy > 0) return kUpLeft;
  if (dx < 0 && dy < 0) return kDownLeft;
  return kOther;
}

// BuildRectPath orders the corners counter-clockwise for turn 1 and clockwise for turn 0, so side
// -1 lies left of the travel and side 1 right of it.
bool RunsInside(int turn, int side) { return (turn == 1 && side == -1) || (turn == 0 && side == 1); }

// Centre and end of a corner arc relative to its start, in units of the radius, by turn, side and
// orientation.
struct CornerOffsets {
  int centerX, centerY, endX, endY;
};
constexpr CornerOffsets kCornerOffsets[2][2][4] = {
    // turn 0: side -1, side +1
    {{{0, 1, 1, 1}, {-1, 0, -1, 1}, {0, -1, -1, -1}, {1, 0, 1, -1}},
     {{0, 1, -1, 1}, {-1, 0, -1, -1}, {0, -1, 1, -1}, {1, 0, 1, 1}}},
    // turn 1: side -1, side +1
    {{{1, 0, 1, -1}, {0, 1, 1, 1}, {-1, 0, -1, 1}, {0, -1, -1, -1}},
     {{1, 0, 1, 1}, {0, 1, -1, 1}, {-1, 0, -1, -1}, {0, -1, 1, -1}}},
};

void AppendLine(EventList& contour, double sx, double sy, double ex, double ey, double z) {
  if (std::hypot(ex - sx, ey - sy) <= 0.001) return;
  contour.Append(CGeoLine(CGeoPoint(sx, sy, z), CGeoPoint(ex, ey, z)));
}

// A side is written as a move to its end, from where the corner before it left the tool; the
// collected sides start there too, so that the pass is one closed chain.
void ChainCollectedPass(EventList& collect, int first) {
  const int count = collect.Count();
  for (int i = first; i < count; ++i) {
    const CGeoElement* before = ElementAt(collect, i == first ? count - 1 : i - 1);
    CGeoElement* element = ElementAt(collect, i);
    if (before == nullptr || element == nullptr) return;
    if (element->IsLine()) element->SetStartPoint(before->GetEndPoint());
  }
}

}  // namespace

// Positive k moves the corners towards each other, negative k apart. For (0,0) and (100,60) with
// allowance 0.5 and pass offset 2, an inside pass has k = 2.5, giving (2.5,2.5) and (97.5,57.5);
// an outside pass with pass offset 0 has k = -0.5 and grows to (-0.5,-0.5) and (100.5,60.5). Side
// 0 changes nothing.
void ToolPathEvent::OffsetRectangleSides(int side, int turn, double passOffset,
                                         double& finishAllowance, double& x1, double& y1,
                                         double& x2, double& y2) {
  if (side == 0) return;
  double d = -finishAllowance;
  if (RunsInside(turn, side)) {
    d = finishAllowance;
    // Callers add the returned allowance to the corner radius: with 0.5, a radius of 5 becomes 4.5
    // inside and 5.5 outside.
    finishAllowance = -finishAllowance;
  }
  const double k = d + passOffset;
  // Signs of the move of corner 1 in x and y; corner 2 moves the opposite way.
  double sx = 1;
  double sy = -1;
  switch (OrientationOf(x1, y1, x2, y2)) {
    case kUpRight: sx = 1; sy = 1; break;
    case kUpLeft: sx = -1; sy = 1; break;
    case kDownLeft: sx = -1; sy = -1; break;
    case kOther: break;
  }
  x1 += sx * k;
  y1 += sy * k;
  x2 -= sx * k;
  y2 -= sy * k;
}

// Gives the point on the first side just past corner 1. For turn 0, u is measured along that side
// and v across it; for turn 1 it is the other way round. Corners (0,0) and (100,60), turn 0, side
// 1, cutter offset 5, radius 8 and no allowances give u = 8 and v = 5, so the start is (5,8).
void ToolPathEvent::GetRectPathStart(double x1, double y1, double x2, double y2, int turn,
                                     int side, double cutterOffset, double cornerRadius,
                                     double finishAllowance, double passOffset, double& outX,
                                     double& outY) {
  OffsetRectangleSides(side, turn, passOffset, finishAllowance, x1, y1, x2, y2);
  const double t = cornerRadius + finishAllowance;
  double u = 0;
  double v = 0;
  if (turn == 0) {
    if (side == 1) {
      // Inside, a radius below the cutter offset leaves no arc, yet the start must keep that
      // offset from the neighbouring side.
      u = cutterOffset > t ? cutterOffset : t;
      v = cutterOffset;
    } else if (side == -1) {
      u = t;
      v = -cutterOffset;
    } else if (side == 0) {
      u = t;
    }
  } else if (turn == 1) {
    if (side == -1) {
      u = cutterOffset;
      v = cutterOffset > t ? cutterOffset : t;
    } else if (side == 1) {
      u = -cutterOffset;
      v = t;
    } else if (side == 0) {
      v = t;
    }
  }
  switch (OrientationOf(x1, y1, x2, y2)) {
    case kUpRight: outX = x1 + v; outY = y1 + u; break;
    case kUpLeft: outX = x1 - u; outY = y1 + v; break;
    case kDownLeft: outX = x1 - v; outY = y1 - u; break;
    case kOther: outX = x1 + u; outY = y1 - v; break;
  }
}

// The line leaves the arc's end along the direction from start to centre, which for a quarter arc
// is the tangent there. The arc is then shifted by the same vector and turned 90 degrees in its
// own sense, so that it starts where the line ends. Start (0,0), centre (0,5), end (5,5) and
// direction 1 give a line from (5,5) to (5,5+kClearance) and an arc on to (0,10+kClearance).
void ToolPathEvent::BuildLeadIn(CGeoArcData& arc, CGeoLineData& line) {
  double ux = arc.center[0] - arc.start[0];
  double uy = arc.center[1] - arc.start[1];
  const double length = std::hypot(ux, uy);
  if (length > 0) {
    ux /= length;
    uy /= length;
  }
  const double dx = kClearance * ux;
  const double dy = kClearance * uy;
  const double z = arc.end[2];
  line.Set(arc.end[0], arc.end[1], z, arc.end[0] + dx, arc.end[1] + dy, z);
  const double cx = arc.center[0] + dx;
  const double cy = arc.center[1] + dy;
  double sx = arc.start[0] + dx;
  double sy = arc.start[1] + dy;
  double ex = arc.end[0] + dx;
  double ey = arc.end[1] + dy;
  const double turnAngle = arc.direction == 1 ? 90.0 : -90.0;
  RotatePointXY(sx, sy, turnAngle, cx, cy);
  RotatePointXY(ex, ey, turnAngle, cx, cy);
  arc.Set(sx, sy, z, ex, ey, z, cx, cy, z, arc.direction);
}

// Turn 1, side 1, up-right and radius 5 from (10,20) pick {1,0,1,1}: centre (15,20), end (15,25),
// direction 0. Any other turn or side, side 0 included, leaves arc untouched.
void ToolPathEvent::BuildRectCornerArc(double x1, double y1, double x2, double y2, int turn,
                                       int side, double radius, double px, double py, double z,
                                       CGeoArcData& arc) {
  if ((turn != 0 && turn != 1) || (side != -1 && side != 1)) return;
  const CornerOffsets& o = kCornerOffsets[turn][side == 1][OrientationOf(x1, y1, x2, y2)];
  arc.Set(px, py, z, px + o.endX * radius, py + o.endY * radius, z, px + o.centerX * radius,
          py + o.centerY * radius, z, side == -1 ? 1 : 0);
}

// Returns false without a state or a destination, or when a side fails; sides finished before the
// failure stay in Output or Collect. Each side rewrites LastX and LastY, so the fourth one decides
// them.
bool ToolPathEvent::BuildRectPath(RectPathRequest request) {
  if (request.State == nullptr || (request.Output == nullptr && request.Collect == nullptr))
    return false;
  const std::unique_ptr<ToolPathState> state = request.State->Clone();
  double x1 = request.Corner1[0];
  double y1 = request.Corner1[1];
  double x2 = request.Corner2[0];
  double y2 = request.Corner2[1];
  double finish = request.FinishAllowance;
  OffsetRectangleSides(request.RectSide, request.RectTurn, request.PassOffset, finish, x1, y1, x2,
                       y2);
  // Inside, finish is now negative and may outweigh the radius: 0.3 with an allowance of 0.5 gives
  // -0.2, held at 0 for a sharp corner.
  const double cornerRadius = std::max(request.CornerRadius + finish, 0.0);
  const double z = request.Z;
  const double q[3] = {x1, y1, z};
  const double s[3] = {x2, y2, z};
  double r[3] = {x1, y2, z};
  double p[3] = {x2, y1, z};
  // r must be the corner that follows corner 1 counter-clockwise: (x2,y1) when both differences
  // have the same sign, otherwise (x1,y2). Without the swap the turn would reverse with the choice
  // of diagonal.
  if ((x2 - x1 > 0 && y2 - y1 > 0) || (x2 - x1 < 0 && y2 - y1 < 0)) {
    r[0] = x2; r[1] = y1;
    p[0] = x1; p[1] = y2;
  }
  if (request.Collect == nullptr) state->SetContinuousContour(true);
  const double* const corners[4] = {q, r, s, p};
  const double* const backwards[4] = {q, p, s, r};
  const double* const* order = request.RectTurn ? corners : backwards;
  CGeoLineData sides[4];
  for (int k = 0; k < 4; ++k) sides[k].Set(order[k], order[(k + 1) % 4]);
  const bool inside =
      request.RectSide == 0 ? request.RectTurn != 0 : RunsInside(request.RectTurn, request.RectSide);
  const int firstCollected = request.Collect != nullptr ? request.Collect->Count() : 0;
  // A side that cannot be built fails the whole pass: going on would bridge the gap with a
  // straight feed move.
  for (int k = 0; k < 4; ++k) {
    if (!WriteRectSide(*state, request.Output, sides[k], sides[(k + 1) % 4], request.RectSide,
                       cornerRadius, request.CutterOffset, inside, request.Feed,
                       request.CornerFlagOff, request.LastX, request.LastY, request.Collect))
      return false;
  }
  if (request.Collect != nullptr) ChainCollectedPass(*request.Collect, firstCollected);
  return true;
}

// With collect given, nothing is written and the state does not move; without it output must not
// be null, which BuildRectPath checks beforehand.
bool ToolPathEvent::WriteRectSide(ToolPathState& state, std::string* output,
                                  const CGeoLineData& sideLine, const CGeoLineData& nextSideLine,
                                  int side, double cornerRadius, double cutterOffset, bool inside,
                                  double feed, bool cornerFlagOff, double* lastX, double* lastY,
                                  EventList* collect) {
  if (cornerRadius < 0) cornerRadius = 0;
  if (!AreLinesCoplanar(sideLine, nextSideLine)) return false;
  // Inside, the cutter offset eats into the corner radius, so radius 4 with offset 5 leaves no arc
  // and the sides are joined directly. Outside, any radius above 0 gets a fillet.
  const double reach = (!inside && side != 0) ? 0.0 : cutterOffset;
  CGeoLineData line = sideLine;
  CGeoLineData next = nextSideLine;
  CGeoArcData arc;
  bool arcMade = false;
  int cornerFlag = 0;
  if (cornerRadius > reach) {
    CGeoArcData fillet;
    bool filletMade = false;
    if (!FilletLines(line, next, cornerRadius, fillet, filletMade)) {
      ReportMessage(kSideCornerFailedMessage);
      return false;
    }
    CGeoArcData connection;
    bool connectionMade = false;
    if (!FilletLineArcOnSide(line, fillet, cutterOffset, OffsetSideOfSign(side), connection, connectionMade)) {
      ReportMessage(kSideArcJoinFailedMessage);
      return false;
    }
    arc = fillet;
    arcMade = filletMade;
  } else {
    if (!FilletLinesOnSide(line, next, cutterOffset, OffsetSideOfSign(side), arc, arcMade)) {
      ReportMessage(kSideJoinFailedMessage);
      return false;
    }
    // Only a corner without an arc can be flagged, and only if the two directions differ by more
    // than 0.001.
    if (!arcMade && !cornerFlagOff) {
      CGeoVector u;
      CGeoVector w;
      sideLine.GetUnitDirection(u);
      nextSideLine.GetUnitDirection(w);
      if (!u.IsWithin(w, 0.001)) cornerFlag = 1;
    }
  }
  const CGeoPoint end(line.end);
  if (collect != nullptr) {
    collect->Append(CGeoLine(CGeoPoint(line.start), end));
    if (arcMade) {
      CGeoArc corner;
      ArcDataToElement(arc, corner);
      collect->Append(corner);
    }
  } else {
    WriteFeedMoveTo(state, *output, feed, end, cornerFlag);
    if (arcMade) WriteArcMove(state, *output, feed, arc, 0);
  }
  const double* last = arcMade ? arc.end : line.end;
  if (lastX != nullptr) *lastX = last[0];
  if (lastY != nullptr) *lastY = last[1];
  return true;
}

// Feeds back and forth between (x0,y0) and a point one leg away. The legs count down from zStart
// whatever the sign of the difference, so zEnd must not lie above it. Depth 10 with leg 10 gives
// trunc(2.5) = 2 pairs, hence four legs of 2.5 each.
bool ToolPathEvent::WriteZigZagRamp(ToolPathState& state, std::string& output, double feed,
                                    double x0, double y0, double zStart, double zEnd,
                                    double legLength, double towardX, double towardY,
                                    double room) {
  const double angle = std::atan2(towardY - y0, towardX - x0);
  const double depth = std::fabs(zEnd - zStart);
  if (room < legLength || !(legLength > 0)) {
    WriteFeedMove(state, output, feed, x0, y0, zEnd, 0);
    return false;
  }
  // Bounded: a leg descends at most 0.2 leg lengths, and no ramp needs more than this many legs.
  const double legs = std::min(std::max(std::trunc(depth / (0.4 * legLength)), 1.0), 100000.0);
  const int n = static_cast<int>(legs);
  const double step = depth / (2 * n);
  const double farX = x0 + legLength * std::cos(angle);
  const double farY = y0 + legLength * std::sin(angle);
  // The even count brings the last leg back to (x0,y0), where the straight descent would also end.
  for (int k = 1; k <= 2 * n; ++k) {
    const bool out = (k % 2) == 1;
    WriteFeedMove(state, output, feed, out ? farX : x0, out ? farY : y0, zStart - k * step, 0);
  }
  return true;
}

// Direction 1 runs counter-clockwise, any other value clockwise. For (0,0), (100,60), radius 10
// and direction 1 the first line runs from (50,0) to (90,0), then an arc about (90,10) leads to
// (100,10).
bool ToolPathEvent::BuildRectContour(double x1, double y1, double x2, double y2,
                                     double cornerRadius, double minRadius, int direction,
                                     double z, EventList& contour) {
  const double xmin = std::min(x1, x2);
  const double xmax = std::max(x1, x2);
  const double ymin = std::min(y1, y2);
  const double ymax = std::max(y1, y2);
  const double cx = 0.5 * (xmin + xmax);
  const double e = cornerRadius;
  const bool withArcs = e > 1e-6 && e > minRadius;
  // Lines (start, end) from the middle of the bottom side round to it again, and the corner arcs
  // (start, end, centre) between them.
  struct Piece {
    double sx, sy, ex, ey;
  };
  Piece lines[5];
  Piece arcs[4];
  double centers[4][2];
  if (direction == 1) {
    lines[0] = {cx, ymin, xmax - e, ymin};
    lines[1] = {xmax, ymin + e, xmax, ymax - e};
    lines[2] = {xmax - e, ymax, xmin + e, ymax};
    lines[3] = {xmin, ymax - e, xmin, ymin + e};
    lines[4] = {xmin + e, ymin, cx, ymin};
    const double c[4][2] = {{xmax - e, ymin + e}, {xmax - e, ymax - e}, {xmin + e, ymax - e},
                            {xmin + e, ymin + e}};
    std::copy(&c[0][0], &c[0][0] + 8, &centers[0][0]);
  } else {
    lines[0] = {cx, ymin, xmin + e, ymin};
    lines[1] = {xmin, ymin + e, xmin, ymax - e};
    lines[2] = {xmin + e, ymax, xmax - e, ymax};
    lines[3] = {xmax, ymax - e, xmax, ymin + e};
    lines[4] = {xmax - e, ymin, cx, ymin};
    const double c[4][2] = {{xmin + e, ymin + e}, {xmin + e, ymax - e}, {xmax - e, ymax - e},
                            {xmax - e, ymin + e}};
    std::copy(&c[0][0], &c[0][0] + 8, &centers[0][0]);
  }
  for (int k = 0; k < 4; ++k)
    arcs[k] = {lines[k].ex, lines[k].ey, lines[k + 1].sx, lines[k + 1].sy};
  for (int k = 0; k < 5; ++k) {
    AppendLine(contour, lines[k].sx, lines[k].sy, lines[k].ex, lines[k].ey, z);
    if (k < 4 && withArcs) {
      contour.Append(CGeoArc(CGeoPoint(arcs[k].sx, arcs[k].sy, z),
                             CGeoPoint(arcs[k].ex, arcs[k].ey, z),
                             CGeoPoint(centers[k][0], centers[k][1], z), direction));
    }
  }
  return true;
}
