/*
 * Carries out the line's work on its two end points, with the parameter running from 0 at the
 * start to 1 at the end. Loading goes from words to a value record and on to the fields, after
 * which the level test sets the flag. Offset takes the tangent, builds side and up vectors in the
 * caller's frame and shifts both ends by the same vector. MoveStart and MoveEnd come after it,
 * since they refuse a line that is not valid. Drawing and boxes use just the two ends.
 */
#include "geometry/GeoLine.h"

#include <cfloat>
#include <cmath>

#include "geometry/GeoContour.h"
#include "geometry/GeoLabel.h"
#include "geometry/GeoOffsetSpec.h"
#include "geometry/GeoTolerance.h"

CGeoLine::CGeoLine() : CGeoElement(GeoKindLine) { Reset(); }

CGeoLine::CGeoLine(const CGeoPoint& start, const CGeoPoint& end) : CGeoLine() {
  this->start = start;
  this->end = end;
  if (std::fabs(start.z - end.z) > GeoLevelTolerance) flags |= GeoOutOfPlane;
}

void CGeoLine::Reset() {
  start = CGeoPoint();
  end = CGeoPoint();
  zRapid = 0;
  cornerRadius = 0;
  compSide = 4;
  zFeed = 0;
  feed = 0;
  speed = 0;
  toolNumber = 0;
  toolDiameter = 0;
}

void CGeoLine::Assign(const CGeoLine& other) {
  Reset();
  start = other.start;
  end = other.end;
  flags = other.flags;
}

void CGeoLine::LoadValues(const ElementValueRecord& record) {
  start = CGeoPoint(record.startX, record.startY, record.startZ);
  end = CGeoPoint(record.endX, record.endY, record.endZ);
  zRapid = record.zRapid;
  cornerRadius = record.cornerRadius;
  compSide = CompSideFromCharacter(record.side, compSide);
  zFeed = record.zFeed;
  speed = record.speed;
  toolNumber = record.toolNumber;
  toolDiameter = record.diameter;
}

bool CGeoLine::ReadWords(int count, const char* const* words, ElementWordState& state) {
  ElementValueRecord record;
  ReadElementWords(count, words, state, false, record);
  LoadValues(record);
  // The comparison is exact, unlike the tolerance in the two-point constructor, and the flag is
  // only ever set here, not cleared.
  if (start.z != end.z) flags |= GeoOutOfPlane;
  return true;
}

void CGeoLine::GetMidPoint(CGeoPoint& point) const { point.SetInterpolated(0.5, start, end); }

std::unique_ptr<CGeoElement> CGeoLine::Clone() const { return std::make_unique<CGeoLine>(*this); }

void CGeoLine::Reverse() { std::swap(start, end); }

void CGeoLine::SetZ(double z) {
  start.z = z;
  end.z = z;
}

// Adds |dx| and |dy| instead of taking a root. z plays no part, so a vertical plunge counts as
// zero length.
bool CGeoLine::IsZeroLengthXY() const {
  return std::fabs(end.x - start.x) + std::fabs(end.y - start.y) < GetGeoTolerance();
}

bool CGeoLine::Offset(const CGeoOffsetSpec& offset, CGeoFrame& frame, OffsetMode mode) {
  double d = offset.GetRadius();
  const CGeoVector& axis = offset.GetDirection();
  TangentAt(frame.startTangent, 0);
  const CGeoVector& t = frame.startTangent;
  if (t.IsParallel(axis)) {
    // A tangent along the axis has no usable cross product, so the side already held in the frame
    // is taken over. Without one there is no direction to move in, and the line is flagged and
    // left in place.
    if (frame.startSide.IsZero()) {
      flags |= GeoOffsetCollapsed;
      return true;
    }
    frame.startSide.CrossInto(t, frame.startUp);
    if (mode == OffsetMode::Up) Translate(frame.startUp.Scaled(d));
    if (mode == OffsetMode::Down) Translate(frame.startUp.Scaled(-d));
  } else {
    // With the tangent along +X and the axis +Z, the side is (0, -1, 0), right of travel, and up
    // is side cross tangent, (0, 0, 1).
    t.UnitCrossInto(axis, frame.startSide);
    frame.startSide.CrossInto(t, frame.startUp);
    if (!GetToolpathMode()) Translate(frame.startUp.Scaled(d));
    if (mode == OffsetMode::Right) Translate(frame.startSide.Scaled(d));
    if (mode == OffsetMode::Left) Translate(frame.startSide.Scaled(-d));
    // Outside toolpath mode the line has already been raised by d, so a radius of 5 gives +5 - 10
    // = -5, one radius below.
    if (mode == OffsetMode::Down) Translate(frame.startUp.Scaled(-2 * d));
  }
  flags |= GeoValid;
  return true;
}

bool CGeoLine::MoveStart(const CGeoPoint& point, double) {
  if (!IsValid() || IsStartFixed()) return false;
  start = point;
  flags |= GeoStartFixed;
  return true;
}

bool CGeoLine::MoveEnd(const CGeoPoint& point, double) {
  if (!IsValid() || IsEndFixed()) return false;
  end = point;
  flags |= GeoEndFixed;
  return true;
}

bool CGeoLine::Draw(CGeoCanvas& canvas, const CGeoLabel* label) const {
  const CGeoPoint points[2] = {start, end};
  DrawPoints(canvas, points, 2, label);
  return true;
}

void CGeoLine::GetLabel(CGeoLabel& label) const { label.SetText("unknown"); }

int CGeoLine::SegmentCount(double, double, int) const { return 1; }

// A line is its own chord, so one segment is written however large count is; the later entries
// stay untouched.
bool CGeoLine::FillSegments(int count, CGeoSegment* segments, double t0, double t1, int) const {
  if (count < 1 || segments == nullptr) return false;
  PointAtParameter(segments[0].start, t0);
  PointAtParameter(segments[0].end, t1);
  return true;
}

void CGeoLine::PointAtParameter(CGeoPoint& point, double t) const { point.SetInterpolated(t, start, end); }

void CGeoLine::TangentAt(CGeoVector& tangent, double) const {
  tangent = end - start;
  tangent.Normalize();
}

void CGeoLine::GetBoxTransformed(const CGeoTransform& transform, CGeoBox& box) const {
  CGeoPoint points[2] = {start, end};
  // Works on copies, so the line itself does not move.
  for (CGeoPoint& point : points) transform.Apply(point);
  BoxOfPoints(points, 2, box);
}

void CGeoLine::GetBox(CGeoBox& box) const {
  const CGeoPoint points[2] = {start, end};
  BoxOfPoints(points, 2, box);
}

void CGeoLine::Translate(const CGeoVector& v) {
  start.Translate(v);
  end.Translate(v);
}
