/*
 * Draws tool moves as immediate-mode OpenGL line strips and widens the extents. Each line drawer
 * sets its own colour and width first, so moves can follow in any order. Stippling must be undone:
 * the rapid drawers switch it off after glEnd, because SetFeedLineState leaves it alone. The base
 * record's Draw and FollowPath do nothing, for records without a path.
 */
#include "run/RecordDraw.h"

#include <GL/gl.h>

#include <algorithm>

#include "drawing/DrawPrimitives.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"
#include "run/RunDataRecord.h"

namespace {

void Vertex(const CGeoPoint& p) { glVertex3d(p.GetX(), p.GetY(), p.GetZ()); }

void SetRapidLineState() {
  glColor3d(1.5, 0.0, 0.0);
  glLineWidth(1.0f);
  glDisable(GL_LINE_SMOOTH);
  glEnable(GL_LINE_STIPPLE);
  // The pattern 0x8888 lights one pixel in four.
  glLineStipple(1, 0x8888);
}

}  // namespace

void SetFeedLineState() {
  glColor3d(0.0, 0.625, 1.1);
  glLineWidth(1.0f);
  glDisable(GL_LINE_SMOOTH);
}

void DrawRapidLine(const CGeoPoint& from, const CGeoPoint& to) {
  SetRapidLineState();
  glBegin(GL_LINE_STRIP);
  Vertex(from);
  Vertex(to);
  glEnd();
  glDisable(GL_LINE_STIPPLE);
}

void DrawFeedLine(const CGeoPoint& from, const CGeoPoint& to) {
  SetFeedLineState();
  glBegin(GL_LINE_STRIP);
  Vertex(from);
  Vertex(to);
  glEnd();
}

void DrawPointMarker(const CGeoPoint& point) {
  glColor3d(1.1, 1.1, 0.0);
  DrawXMarker(point.GetX(), point.GetY(), point.GetZ());
}

void MergeExtentsXY(CGeoPosition& maxCorner, CGeoPosition& minCorner, double x, double y) {
  maxCorner.x = std::max(maxCorner.x, x);
  maxCorner.y = std::max(maxCorner.y, y);
  minCorner.x = std::min(minCorner.x, x);
  minCorner.y = std::min(minCorner.y, y);
}

void MergeExtents(CGeoPosition& maxCorner, CGeoPosition& minCorner, double x, double y, double z) {
  MergeExtentsXY(maxCorner, minCorner, x, y);
  maxCorner.z = std::max(maxCorner.z, z);
  minCorner.z = std::min(minCorner.z, z);
}

// From (0, 0, 5) to (10, 0, 1) the strip bends at (10, 0, 5); from (0, 0, 1) to (10, 0, 5) it
// bends at (0, 0, 5); with equal Z it is straight. The bend borrows its coordinates from the two
// ends, so merging target alone is enough once the start is in the extents.
void DrawRapidPathTo(const CGeoPoint& target, CGeoPosition& current, CGeoPosition& maxCorner,
                     CGeoPosition& minCorner) {
  const CGeoPoint start(current.x, current.y, current.z);
  SetRapidLineState();
  glBegin(GL_LINE_STRIP);
  Vertex(start);
  if (target.GetZ() < start.GetZ()) {
    Vertex(CGeoPoint(target.GetX(), target.GetY(), start.GetZ()));
  } else if (target.GetZ() > start.GetZ()) {
    Vertex(CGeoPoint(start.GetX(), start.GetY(), target.GetZ()));
  }
  Vertex(target);
  glEnd();
  glDisable(GL_LINE_STIPPLE);
  DrawPointMarker(target);
  current.SetXYZ(target.GetX(), target.GetY(), target.GetZ());
  MergeExtents(maxCorner, minCorner, target.GetX(), target.GetY(), target.GetZ());
}

int CRunDataRecord::Draw(COpenGLWindow*, CGeoPosition&, CGeoPosition&, CGeoPosition&, CGeoPosition&) const {
  return 0;
}

void CRunDataRecord::FollowPath(CGeoPosition&, CGeoPosition&) const {}
