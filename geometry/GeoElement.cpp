/*
 * Supplies the behavior lines and arcs share: ids, flag tests, level and connection checks,
 * default offsets, drawing and extents. Derived classes provide the geometry through virtual
 * calls, which these methods use without knowing the shape. The fixed and complete tests read a
 * common flags word in which several bits must be set together.
 */
#include "geometry/GeoElement.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "geometry/GeoArc.h"
#include "geometry/GeoCanvas.h"
#include "geometry/GeoLabel.h"
#include "geometry/GeoOffsetSpec.h"
#include "geometry/GeoTolerance.h"

namespace {
// Zero at program start and never reset; atomic because elements are made on several threads.
std::atomic<int> elementIdCounter{0};
}  // namespace

int LastGeoElementId() { return elementIdCounter.load(); }

// The increment is atomic, so elements made on different threads get different ids; the first one
// gets 1. Copying bypasses this constructor and takes no new id.
CGeoElement::CGeoElement(int type) : CGeoObject(type), id(++elementIdCounter) {}

bool CGeoElement::IsLevel() const {
  if (!IsLine() && !IsArc()) return false;
  double startZ = GetStartPoint().z;
  double endZ = GetEndPoint().z;
  if (std::fabs(startZ - endZ) >= GeoLevelTolerance) return false;
  // Ends at equal height don't make an arc level, since its center can lie higher or lower, so
  // that is compared as well.
  if (IsArc()) {
    double centerZ = GetCenterPoint().z;
    if (std::fabs(startZ - centerZ) >= GeoLevelTolerance || std::fabs(endZ - centerZ) >= GeoLevelTolerance) return false;
  }
  return true;
}

bool CGeoElement::IsConnectedTo(const CGeoElement* next) const {
  if (next == nullptr) return false;
  return PointsNearTight(GetEndPoint(), next->GetStartPoint());
}

bool CGeoElement::ReadWords(int, const char* const*, ElementWordState&) { return false; }

const CGeoVector& CGeoElement::GetNormal() const {
  // Static because the method returns a reference, which must outlive the call.
  static const CGeoVector unitZ('Z');
  return unitZ;
}

bool CGeoElement::OffsetSimple(const CGeoOffsetSpec& offset, OffsetMode mode) {
  CGeoFrame frame;
  return Offset(offset, frame, mode);
}

bool CGeoElement::OffsetSimpleOpposite(const CGeoOffsetSpec& offset, OffsetSide side) {
  // Having no side to move to counts as success, not as a failed offset.
  if (side == OffsetSide::None) return true;
  return OffsetSimple(offset, ModeOf(Opposite(side)));
}

bool CGeoElement::IsComplete() const {
  int all = GeoStartFixed | GeoEndFixed | GeoValid;
  return (flags & all) == all;
}

// SetStartFixed alone isn't enough: the bit counts only once the element is also valid. The end
// test below works the same way.
bool CGeoElement::IsStartFixed() const {
  return (flags & (GeoStartFixed | GeoValid)) == (GeoStartFixed | GeoValid);
}

bool CGeoElement::IsEndFixed() const { return (flags & (GeoEndFixed | GeoValid)) == (GeoEndFixed | GeoValid); }

void CGeoElement::SetDirection(int direction) {
  if (direction == 0) flags |= GeoClockwise;
}

void CGeoElement::DrawPoints(CGeoCanvas& canvas, const CGeoPoint* points, int count, const CGeoLabel* label) const {
  canvas.Begin();
  for (int i = 0; i < count; ++i) {
    int sx = 0;
    int sy = 0;
    canvas.MapPoint(points[i], sx, sy);
    if (i == 0) {
      canvas.MoveTo(sx, sy);
    } else {
      canvas.LineTo(sx, sy);
    }
  }
  // The label is placed at parameter 0.5 of the element itself, not at one of the chord points.
  if (label != nullptr) {
    CGeoPoint middle;
    PointAtParameter(middle, 0.5);
    int sx = 0;
    int sy = 0;
    canvas.MapPoint(middle, sx, sy);
    const char* text = label->GetText(0);
    canvas.TextOut(sx, sy, text, static_cast<int>(std::strlen(text)));
  }
}

void BoxOfPoints(const CGeoPoint* points, int count, CGeoBox& box) {
  // No points give an all-zero box, which looks the same as the box of a single point at the
  // origin.
  if (count < 1) {
    box.Clear();
    return;
  }
  // Seeding from the first point keeps the origin out of the box: (1,5,0) and (3,2,0) give x 1 to
  // 3 and y 2 to 5.
  double low[3] = {points[0].x, points[0].y, points[0].z};
  double high[3] = {points[0].x, points[0].y, points[0].z};
  for (int i = 1; i < count; ++i) {
    const double coords[3] = {points[i].x, points[i].y, points[i].z};
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], coords[axis]);
      high[axis] = std::max(high[axis], coords[axis]);
    }
  }
  box.Set(low[0], high[0], low[1], high[1], low[2], high[2]);
}
