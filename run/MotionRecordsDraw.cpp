/*
 * Draws the motion records with OpenGL and keeps the state that runs from record to record: the
 * pen position and the two corners of the extents. Draw adds the offset to the program
 * coordinates, draws the path, leaves the pen at its end and widens the corners. FollowPath brings
 * the pen to that same end without drawing, so the two must change together. Records have to be
 * taken in program order, since a line starts where the pen was left.
 */
#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "drawing/DrawPrimitives.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"
#include "geometry/GeoTolerance.h"
#include "run/MotionRecords.h"
#include "run/RecordDraw.h"

namespace {

// A helix from a damaged file could ask for any number of turns; the drawing stops at this many vertices.
constexpr double MaxHelixVertices = 1000000;

CGeoPoint Shifted(double x, double y, double z, const CGeoPosition& offset) {
  return CGeoPoint(x + offset.x, y + offset.y, z + offset.z);
}

CGeoPoint PenPoint(const CGeoPosition& current) { return CGeoPoint(current.x, current.y, current.z); }

void PenTo(CGeoPosition& current, double x, double y, double z, const CGeoPosition& offset) {
  current.SetXYZ(x + offset.x, y + offset.y, z + offset.z);
}

void DrawArcRecord(const CRDArcMove& arc, bool clockwise, CGeoPosition& current, CGeoPosition& maxCorner,
                   CGeoPosition& minCorner, const CGeoPosition& offset) {
  const CGeoPoint end = Shifted(arc.X, arc.Y, arc.Z, offset);
  double box[6];
  EmptyBox(box);
  SetFeedLineState();
  // The start is read from the pen here, so the pen may move only afterwards.
  DrawPathElement(PenPoint(current), end, Shifted(arc.XC, arc.YC, arc.ZC, offset), clockwise ? 1 : 0, box);
  current.SetXYZ(end.GetX(), end.GetY(), end.GetZ());
  // An arc too short to draw leaves the box empty, and an empty box widens nothing.
  MergeExtents(maxCorner, minCorner, box[1], box[3], box[5]);
  // The odd box entries form one corner and the even ones the opposite corner.
  MergeExtents(maxCorner, minCorner, box[0], box[2], box[4]);
}

// A feed strip through the pen position and two more points at the pen's height.
void DrawLatheStrip(CGeoPosition& current, double x1, double y1, double x2, double y2) {
  SetFeedLineState();
  glBegin(GL_LINE_STRIP);
  glVertex3d(current.x, current.y, current.z);
  glVertex3d(x1, y1, current.z);
  glVertex3d(x2, y2, current.z);
  glEnd();
  current.SetXYZ(x2, y2, current.z);
}

}  // namespace

int CRDG00::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  DrawRapidPathTo(Shifted(X, Y, Z, offset), current, maxCorner, minCorner);
  return 0;
}

int CRDG01::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  const CGeoPoint end = Shifted(X, Y, Z, offset);
  DrawFeedLine(PenPoint(current), end);
  current.SetXYZ(end.GetX(), end.GetY(), end.GetZ());
  MergeExtents(maxCorner, minCorner, end.GetX(), end.GetY(), end.GetZ());
  return 0;
}

int CRDG02::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  DrawArcRecord(*this, true, current, maxCorner, minCorner, offset);
  return 0;
}

int CRDG03::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  DrawArcRecord(*this, false, current, maxCorner, minCorner, offset);
  return 0;
}

int CRDG09::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  const CGeoPoint end = Shifted(X, Y, Z, offset);
  // The line is drawn flat at the pen's height, yet the pen then takes the record's Z, just as
  // FollowPath leaves it.
  DrawRapidLine(PenPoint(current), CGeoPoint(end.GetX(), end.GetY(), current.z));
  current.SetXYZ(end.GetX(), end.GetY(), end.GetZ());
  MergeExtentsXY(maxCorner, minCorner, end.GetX(), end.GetY());
  return 0;
}

int CRDG05::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  const double x = X + offset.x, y = Y + offset.y, syncY = J + offset.y;
  // The strip goes from the pen to (X, J) and then along Y to the end. The middle point is merged
  // below as well, because J may lie outside the stretch the end point covers.
  DrawLatheStrip(current, x, syncY, x, y);
  MergeExtentsXY(maxCorner, minCorner, x, y);
  MergeExtentsXY(maxCorner, minCorner, x, syncY);
  return 0;
}

int CRDG08::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  const double x = X + offset.x, y = Y + offset.y, startX = XC + offset.x, startY = YC + offset.y;
  DrawLatheStrip(current, startX, startY, x, y);
  MergeExtentsXY(maxCorner, minCorner, x, y);
  MergeExtentsXY(maxCorner, minCorner, startX, startY);
  return 0;
}

int CRDG06::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  constexpr double twoPi = 2 * std::numbers::pi;
  const double r = std::hypot(X - XC, Y - YC);
  double step = ChordStepAngle(r, 0.127);
  // A step of 0 would divide by zero, so it counts as one vertex per turn.
  const double stepsPerRevolution = step == 0 ? 1 : twoPi / step;
  const double wanted = stepsPerRevolution * REVS;
  // The test and the cap come before the cast, since converting a non-finite or too large double
  // to int is undefined. A step of 0.1 and 2 turns want 125.66 vertices and give 125.
  const int n = std::isfinite(wanted) && wanted > 0 ? static_cast<int>(std::min(wanted, MaxHelixVertices)) : 0;
  double total = twoPi * REVS;
  if (code == 6) {
    step = -step;
    total = -total;
  }
  // The start angle is worked out backwards from the end point: 1.25 turns with code 6 make total
  // -2.5 pi, the remainder is -0.5 pi, and the helix starts a quarter turn ahead of the end angle.
  double a = std::atan2(Y - YC, X - XC) - std::fmod(total, twoPi);

  glPushMatrix();
  // The matrix carries the offset, so the vertices stay in program coordinates; the pen and the
  // corners below must add it themselves.
  glTranslated(offset.x, offset.y, offset.z);
  SetFeedLineState();
  glBegin(GL_LINE_STRIP);
  if (n > 0) {
    const double rise = (Z - ZC) / n;
    for (int k = 1; k <= n; ++k, a += step) glVertex3d(XC + r * std::cos(a), YC + r * std::sin(a), ZC + k * rise);
  }
  // The vertex count is rounded down, so the loop can stop short of the end. This vertex closes
  // the gap, and it is the only one when n is 0.
  glVertex3d(X, Y, Z);
  glEnd();
  glPopMatrix();

  current.SetXYZ(X + offset.x, Y + offset.y, Z + offset.z);
  const double cx = XC + offset.x, cy = YC + offset.y;
  // The full circle is merged even for less than one turn, at the start height here and at the end
  // height next.
  MergeExtents(maxCorner, minCorner, cx + r, cy + r, ZC + offset.z);
  MergeExtents(maxCorner, minCorner, cx - r, cy - r, Z + offset.z);
  return 0;
}

void CRDPointMove::FollowPath(CGeoPosition& current, CGeoPosition& offset) const { PenTo(current, X, Y, Z, offset); }

void CRDArcMove::FollowPath(CGeoPosition& current, CGeoPosition& offset) const { PenTo(current, X, Y, Z, offset); }

void CRDG06::FollowPath(CGeoPosition& current, CGeoPosition& offset) const { PenTo(current, X, Y, Z, offset); }

// The lathe strips stay at the pen's height.
void CRDG05::FollowPath(CGeoPosition& current, CGeoPosition& offset) const {
  current.SetXYZ(X + offset.x, Y + offset.y, current.z);
}

void CRDG08::FollowPath(CGeoPosition& current, CGeoPosition& offset) const {
  current.SetXYZ(X + offset.x, Y + offset.y, current.z);
}
