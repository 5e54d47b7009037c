/*
 * Builds circular arcs and evaluates, trims, offsets, samples and measures them. Construction and
 * LoadValues settle the centre first, then the radius, then the sweep, because the later values
 * are computed from the earlier ones. Points on the arc come by one path: PointAtParameter turns t
 * into an angle, GetPlaneFrame makes a frame from centre, start and normal, and PointAtAngle
 * places the point in it. Drawing, segments, tangents and boxes rest on that path. Radius and
 * sweep are stored, so code that moves a point has to keep them in step.
 */
#include "geometry/GeoArc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/GeoContour.h"
#include "geometry/GeoLabel.h"
#include "geometry/GeoOffsetSpec.h"
#include "geometry/GeoTolerance.h"
#include "geometry/Turns.h"

namespace {
using turns::kPi;
using turns::kTwoPi;
// Drawing and box sampling stop here whatever the sweep says.
constexpr int kMostSamples = 4097;

// Whole steps in the sweep plus extra, kept between extra and kMostSamples. A sweep of pi with
// step pi/16 and extra 1 gives 16 + 1 = 17. The negated comparison also catches NaN, and the cap
// is applied while n is still a double, so the cast to int can't overflow.
int SampleCount(double sweepMagnitude, double step, int extra) {
  double n = std::floor(sweepMagnitude / step) + extra;
  if (!(n >= extra)) return extra;
  return static_cast<int>(std::min<double>(n, kMostSamples));
}
}  // namespace

CGeoArc::CGeoArc() : CGeoElement(GeoKindArc) { Reset(); }

CGeoArc::CGeoArc(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& center, int direction, ArcForm form)
    : CGeoArc() {
  this->start = start;
  this->end = end;
  this->center = center;
  if (form == ArcForm::Direction) {
    if (IsInXYPlane()) {
      // In a level plane the direction alone picks the side of the normal: up for non-zero, down
      // for 0. The cross product below would instead give the normal of the shorter way round.
      normal.Set(0, 0, direction != 0 ? 1 : -1);
    } else {
      normal = (start - center).UnitCross(end - center);
    }
    RepairCenter();
    RecomputeRadius();
    UpdateSweep(direction);
    ResetValues();
    if (normal.z == 0) flags |= GeoOutOfPlane;
    // Stored last, because ResetValues has just put direction back to 2.
    this->direction = direction;
    return;
  }
  // The test reads the centre passed in, while the correction goes to the member, so the lines
  // below use this->center.
  if (!AreEquidistant(start, end, center)) RecenterArcPoints(start, end, this->center);
  RecomputeRadius();
  // Three points in line span no plane, so no normal can be computed. The arc keeps its points and
  // radius, but sweep stays 0 and direction 2, and IsUsable answers false.
  if (ArePointsCollinear(start, end, this->center)) {
    flags |= GeoDegenerate;
    return;
  }
  normal = (start - this->center).UnitCross(end - this->center);
  ComputeSweep(direction);
  ResetValues();
  if (std::fabs(normal.z) < GetGeoTolerance()) flags |= GeoOutOfPlane;
  if (IsInXYPlane()) {
    // The stored direction follows the normal, not the argument. Start (1,0), end (0,1) and centre
    // (0,0) give a normal pointing up and direction 1; with the ends swapped it points down and
    // direction is 0.
    this->direction = normal.PointsUp() ? 1 : 0;
  } else {
    this->direction = sweep > 0 ? 1 : 0;
  }
}

CGeoArc::CGeoArc(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& center, const CGeoVector& normal,
                 int direction)
    : CGeoArc() {
  this->start = start;
  this->end = end;
  this->center = center;
  this->normal = normal;
  // With the normal given, the plane is known even for points in line, so this form has no
  // degenerate exit.
  if (!AreEquidistant(start, end, center)) ProjectCenterOnBisector(start, end, normal, this->center);
  RecomputeRadius();
  ComputeSweep(direction);
  ResetValues();
  if (normal.z == 0) flags |= GeoOutOfPlane;
  // Up or down says nothing about the turn in a tilted or vertical plane, so the sign of the sweep
  // decides there.
  if (!IsInXYPlane() || (flags & GeoOutOfPlane)) {
    this->direction = sweep > 0 ? 1 : 0;
  } else {
    this->direction = normal.PointsUp() ? 1 : 0;
  }
}

void CGeoArc::Reset() {
  start = CGeoPoint();
  end = CGeoPoint();
  center = CGeoPoint();
  normal = CGeoVector();
  radius = 0;
  sweep = 0;
  ResetValues();
}

void CGeoArc::ResetValues() {
  zRapid = 0;
  cornerRadius = 0;
  direction = 2;
  compSide = 4;
  zFeed = 0;
  feed = 0;
  speed = 0;
  toolDiameter = 0;
  toolNumber = 0;
}

// A centre not equally far from both ends is moved: onto the chord's middle for collinear points,
// else onto the perpendicular bisector.
void CGeoArc::RepairCenter() {
  if (AreEquidistant(start, end, center)) return;
  if (ArePointsCollinear(start, end, center)) {
    center.SetInterpolated(0.5, start, end);
  } else {
    RecenterArcPoints(start, end, center);
  }
}

// Sums the three height differences, so the arc may lie at any height as long as its points share
// it within the tolerance.
bool CGeoArc::IsInXYPlane() const {
  return std::fabs(start.z - end.z) + std::fabs(start.z - center.z) + std::fabs(end.z - center.z) < GetGeoTolerance();
}

// For points in line the angle is a half turn either way, and dir picks the sign: pi for non-zero,
// -pi for 0. Otherwise dir has no effect here and the normal decides.
void CGeoArc::UpdateSweep(int dir) {
  if (ArePointsCollinear(start, end, center)) {
    sweep = dir != 0 ? kPi : -kPi;
  } else {
    sweep = SweepAngleAbout(start, end, center, normal);
  }
}

// Unlike UpdateSweep, this applies dir to the measured angle too, and its half circle has the
// opposite sign: -pi for non-zero dir, pi for 0. The two can't be exchanged.
void CGeoArc::ComputeSweep(int dir) {
  if (ArePointsCollinear(start, end, center)) {
    sweep = dir != 0 ? -kPi : kPi;
  } else {
    sweep = ApplyDirectionToSweep(dir, SweepAngleAbout(start, end, center, normal));
  }
}

void CGeoArc::RecomputeRadius() { radius = (start.DistanceTo(center) + end.DistanceTo(center)) / 2; }

// Brings the sweep into -2 pi to 2 pi and keeps its sign; a full turn stays a full turn instead of
// becoming 0. So 5 pi goes to 3 pi and then to pi.
double CGeoArc::GetNormalizedSweep() const {
  double s = sweep;
  // Infinity would never leave the loops below, since subtracting a turn doesn't change it.
  if (!std::isfinite(s)) return s;
  // A very large sweep is cut down in one go, so that the loops run a few times at most.
  if (std::fabs(s) > 64 * kPi) s = std::fmod(s, kTwoPi);
  while (s < -kTwoPi) s += kTwoPi;
  while (s > kTwoPi) s -= kTwoPi;
  return s;
}

void CGeoArc::LoadValues(const ElementValueRecord& record) {
  start = CGeoPoint(record.startX, record.startY, record.startZ);
  end = CGeoPoint(record.endX, record.endY, record.endZ);
  center = CGeoPoint(record.centerX, record.centerY, record.centerZ);
  if (IsInXYPlane()) {
    normal.Set(0, 0, 1);
  } else {
    normal = (start - center).UnitCross(end - center);
  }
  RepairCenter();
  RecomputeRadius();
  // Must precede UpdateSweep, which needs the direction for a half circle. The character '1' means
  // clockwise; other characters count as counter-clockwise.
  direction = record.direction == '1' ? 0 : 1;
  UpdateSweep(direction);
  zRapid = record.zRapid;
  cornerRadius = record.cornerRadius;
  compSide = CompSideFromCharacter(record.side, compSide);
  zFeed = record.zFeed;
  speed = record.speed;
  toolNumber = record.toolNumber;
  toolDiameter = record.diameter;
}

bool CGeoArc::ReadWords(int count, const char* const* words, ElementWordState& state) {
  ElementValueRecord record;
  // Hands the present direction over as the default for words that give none; 2, not set, passes
  // as '2'.
  record.direction = direction != 0 ? '2' : '1';
  ReadElementWords(count, words, state, true, record);
  LoadValues(record);
  if (normal.z == 0) flags |= GeoOutOfPlane;
  direction = sweep > 0 ? 1 : 0;
  return true;
}

// Centre, radius and normal stay as they are, so the new point should lie on the same circle.
void CGeoArc::SetStartPoint(const CGeoPoint& point) {
  start = point;
  UpdateSweep(direction);
}

void CGeoArc::SetEndPoint(const CGeoPoint& point) {
  end = point;
  UpdateSweep(direction);
}

// Turns by half the sweep from the start's angle in XY, so it is meant for level arcs. From angle
// 0 with sweep pi/2, direction 1 gives pi/4 and direction 0 gives -pi/4.
void CGeoArc::GetMidPoint(CGeoPoint& point) const {
  double s = direction != 0 ? sweep : -sweep;
  double angle = std::atan2(start.y - center.y, start.x - center.x) + s / 2;
  double r = GetRadiusFromPoints();
  point = CGeoPoint(center.x + r * std::cos(angle), center.y + r * std::sin(angle), center.z);
}

std::unique_ptr<CGeoElement> CGeoArc::Clone() const { return std::make_unique<CGeoArc>(*this); }

// The normal turns over together with the swap: the stored sweep is used by size, so from the new
// start the same normal would lead away from the old one.
void CGeoArc::Reverse() {
  std::swap(start, end);
  normal.Negate();
}

// Normal, radius and sweep are kept, which fits an arc that is already level.
void CGeoArc::SetZ(double z) {
  start.z = z;
  end.z = z;
  center.z = z;
}

// Side is tangent x axis and up is side x tangent. For tangent (1,0,0) and axis (0,0,1), side is
// (0,-1,0), right of the travel, and up is (0,0,1).
void CGeoArc::OffsetFrameAt(const CGeoVector& axis, double t, CGeoFrame& frame) const {
  bool atEnd = t >= 1;
  CGeoVector& tangent = atEnd ? frame.endTangent : frame.startTangent;
  CGeoVector& side = atEnd ? frame.endSide : frame.startSide;
  CGeoVector& up = atEnd ? frame.endUp : frame.startUp;
  TangentAt(tangent, t);
  // Along the axis the cross product vanishes, so the normal serves as side. Its sign is matched
  // to the side found 0.001 further inside the arc, at 0.001 for t = 0 and 0.999 for t = 1.
  if (tangent.IsParallel(axis)) {
    side = normal;
    double near = t - 0.001 > 0 ? t - 0.001 : t + 0.001;
    CGeoVector nearTangent;
    TangentAt(nearTangent, near);
    CGeoVector r = nearTangent.Cross(axis);
    if (r.Subtract(normal).GetLength() > r.Add(normal).GetLength()) side.Negate();
  } else {
    tangent.UnitCrossInto(axis, side);
  }
  side.CrossInto(tangent, up);
}

bool CGeoArc::Offset(const CGeoOffsetSpec& offset, CGeoFrame& frame, OffsetMode mode) {
  double d = offset.GetRadius();
  const CGeoVector& axis = offset.GetDirection();
  OffsetFrameAt(axis, 0, frame);
  OffsetFrameAt(axis, 1, frame);
  // Up along the normal means the offset stays in the arc's own plane: the ends move radially, the
  // centre stays, and the radius changes with them.
  if (frame.startUp.IsParallel(normal) && frame.endUp.IsParallel(normal)) {
    if (!GetToolpathMode()) Translate(frame.startUp.Scaled(d));
    CGeoPoint oldStart = start;
    if (mode == OffsetMode::Left || mode == OffsetMode::Right) {
      const double sideways = mode == OffsetMode::Right ? d : -d;
      start.Translate(frame.startSide.Scaled(sideways));
      end.Translate(frame.endSide.Scaled(sideways));
    }
    radius = start.DistanceTo(center);
    flags |= GeoValid;
    // An offset larger than the radius on the inside goes through the centre.
    return !(radius < d && (center - oldStart).Dot(center - start) < 0);
  }
  // The other case handled has the axis lying in the arc's plane. An arc tilted between the two is
  // refused before its points move.
  if (!frame.startUp.IsPerpendicular(normal) || !frame.endUp.IsPerpendicular(normal)) return false;
  if (!GetToolpathMode()) {
    start.Translate(frame.startUp.Scaled(d));
    end.Translate(frame.endUp.Scaled(d));
  }
  if (mode == OffsetMode::Left || mode == OffsetMode::Right)
    Translate(frame.startSide.Scaled(mode == OffsetMode::Right ? d : -d));
  if (mode == OffsetMode::Down) {
    // Outside toolpath mode the ends have already moved by +d, so -2d leaves them at -d.
    start.Translate(frame.startUp.Scaled(-2 * d));
    end.Translate(frame.endUp.Scaled(-2 * d));
  }
  radius = start.DistanceTo(center);
  flags |= GeoValid;
  return true;
}

// t is the parameter of the new start on the present arc; the rest of the sweep remains, so t =
// 0.25 turns a sweep of 2 into 1.5. The flag lets a start be moved once.
bool CGeoArc::MoveStart(const CGeoPoint& point, double t) {
  if (!IsValid() || IsStartFixed()) return false;
  start = point;
  sweep = (1 - t) * sweep;
  flags |= GeoStartFixed;
  return true;
}

bool CGeoArc::MoveEnd(const CGeoPoint& point, double t) {
  if (!IsValid() || IsEndFixed()) return false;
  end = point;
  sweep = t * sweep;
  flags |= GeoEndFixed;
  return true;
}

bool CGeoArc::TrimStartToParameter(int count, const double* parameters) {
  if (count < 1 || parameters == nullptr || !IsValid() || IsStartFixed()) return false;
  int index = 0;
  double t = MinOfList(count, parameters, index);
  // Reads the old start and sweep, so the sweep is scaled afterwards. The frame is built before
  // start is overwritten, which is why start can be the output.
  PointAtParameter(start, t);
  sweep = (1 - t) * sweep;
  flags |= GeoStartFixed;
  return true;
}

bool CGeoArc::TrimEndToParameter(int count, const double* parameters) {
  if (count < 1 || parameters == nullptr || !IsValid() || IsEndFixed()) return false;
  int index = 0;
  double t = MaxOfList(count, parameters, index);
  PointAtParameter(end, t);
  sweep = t * sweep;
  flags |= GeoEndFixed;
  return true;
}

// Rebuilds the arc with its ends swapped, so normal, radius and sweep are derived again. Feed,
// speed, tool and side fields return to the defaults of ResetValues; Reverse leaves them alone.
void CGeoArc::ReverseDirection() {
  CGeoArc reversed(end, start, center, direction == 0 ? 1 : 0);
  CopyFrom(*this, reversed);
}

bool CGeoArc::Draw(CGeoCanvas& canvas, const CGeoLabel* label) const {
  int n = SampleCount(std::fabs(sweep), kPi / 16, 1);
  std::vector<CGeoPoint> points(n + 1);
  for (int i = 0; i <= n; ++i) PointAtParameter(points[i], std::min(1.0, static_cast<double>(i) / n));
  DrawPoints(canvas, points.data(), n + 1, label);
  return true;
}

void CGeoArc::GetLabel(CGeoLabel& label) const { label.SetText("undefined"); }

int CGeoArc::SegmentCount(double t0, double t1, int refine) const {
  if (std::fabs(t0 - t1) < GetGeoZeroTolerance()) return 1;
  // A point-sized arc has an unbounded chord angle: one chord does.
  if (!(radius > 0)) return 1;
  // The angle whose chord strays from the arc by about the tolerance, from sagitta = radius *
  // angle^2 / 8.
  double e = 2 * std::sqrt(2 * GetGeoTolerance() / radius);
  double g = std::fabs(sweep) * (t1 - t0);
  if (refine == 0 || !(g > e / refine)) return 1;
  if (refine != 1) return refine * 4;
  // With tolerance 0.001 and radius 2, e is about 0.063; a half circle gives 3.14 / 0.253 = 12.4,
  // rounded to 12, so 13 segments. The upper bound leaves room for the + 1 in an int.
  double n = std::floor(g / (4 * e) + 0.5);
  if (n >= 3 && n <= 2147483646) return static_cast<int>(n) + 1;
  return 4;
}

bool CGeoArc::FillSegments(int count, CGeoSegment* segments, double t0, double t1, int) const {
  if (count < 1 || segments == nullptr) return false;
  if (radius < 0.00001) {
    if (count != 1) return false;
    segments[0] = CGeoSegment(start, end);
    return true;
  }
  if (count == 1) {
    PointAtParameter(segments[0].start, t0);
    PointAtParameter(segments[0].end, t1);
    return true;
  }
  CGeoLocalFrame frame;
  GetPlaneFrame(frame);
  double step = (t1 - t0) * sweep / count;
  double angle = t0 * sweep;
  CGeoPoint previous;
  // The normal carries the sense of turning, so angles enter by size. Each segment then starts at
  // the very point where the previous one ended.
  PointAtAngle(previous, frame, std::fabs(angle));
  for (int i = 0; i < count; ++i) {
    angle += step;
    CGeoPoint next;
    PointAtAngle(next, frame, std::fabs(angle));
    segments[i] = CGeoSegment(previous, next);
    previous = next;
  }
  return true;
}

void CGeoArc::GetPlaneFrame(CGeoLocalFrame& frame) const { frame = CGeoLocalFrame(center, start, normal); }

void CGeoArc::PointAtAngle(CGeoPoint& point, const CGeoLocalFrame& frame, double angle) const {
  point = frame.origin;
  point.Translate(frame.xAxis.Scaled(radius * std::cos(angle)));
  point.Translate(frame.yAxis.Scaled(radius * std::sin(angle)));
}

void CGeoArc::PointAtParameter(CGeoPoint& point, double t) const {
  CGeoLocalFrame frame;
  GetPlaneFrame(frame);
  PointAtAngle(point, frame, std::fabs(sweep) * t);
}

void CGeoArc::TangentAt(CGeoVector& tangent, double t) const {
  CGeoPoint p;
  PointAtParameter(p, t);
  // The cross product gives the line of the tangent but not its sense; a point 0.01 away in t
  // settles that, so the tangent follows growing t. Near the end the probe steps back to stay on
  // the arc.
  tangent = normal.UnitCross(p - center);
  CGeoPoint q;
  CGeoVector check;
  if (t > 0.99) {
    PointAtParameter(q, t - 0.01);
    check = p - q;
  } else {
    PointAtParameter(q, t + 0.01);
    check = q - p;
  }
  if (tangent.Dot(check) < 0) tangent.Negate();
}

// The samples include both ends, and the transform is applied before the box is taken. The box
// encloses the samples, so a bulge between two can stick out: with steps below pi/8, by less than
// 2% of the radius.
void CGeoArc::SampleBox(int samples, const CGeoTransform* transform, CGeoBox& box) const {
  std::vector<CGeoPoint> points(samples);
  for (int i = 0; i < samples; ++i) {
    double t = samples > 1 ? static_cast<double>(i) / (samples - 1) : 0;
    ClampParameter(t);
    PointAtParameter(points[i], t);
    if (transform != nullptr) transform->Apply(points[i]);
  }
  BoxOfPoints(points.data(), samples, box);
}

void CGeoArc::GetBox(CGeoBox& box) const { SampleBox(SampleCount(std::fabs(sweep), kPi / 8, 2), nullptr, box); }

void CGeoArc::GetBoxTransformed(const CGeoTransform& transform, CGeoBox& box) const {
  SampleBox(SampleCount(std::fabs(sweep), kPi / 8, 2), &transform, box);
}

void CGeoArc::GetBoxFine(CGeoBox& box) const {
  double step = ChordStepAngle(radius, 0.0508);
  // A zero step can't be divided by, so the two ends make the box.
  if (step == 0) {
    const CGeoPoint points[2] = {start, end};
    BoxOfPoints(points, 2, box);
    return;
  }
  SampleBox(SampleCount(std::fabs(sweep), step, 2), nullptr, box);
}

double CGeoArc::GetLength() const { return std::fabs(sweep * radius); }

void CGeoArc::Translate(const CGeoVector& v) {
  start.Translate(v);
  end.Translate(v);
  center.Translate(v);
}
