/*
 * Draws event points and approach markers with immediate-mode OpenGL; the colour is current GL
 * state, so callers set it before DrawEventPoint.
 */
#include "events/EventDrawing.h"

#include <GL/gl.h>

#include <cmath>


void SetEventColour(int colour) {
  // The low byte is red: 0x000000FF gives (1, 0, 0).
  glColor3d((colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

void DrawEventPoint(double x, double y, double z, bool smooth, double box[6]) {
  glPointSize(5.0f);
  if (smooth) glEnable(GL_POINT_SMOOTH);
  else glDisable(GL_POINT_SMOOTH);
  glBegin(GL_POINTS);
  glVertex3d(x, y, z);
  glEnd();
  GrowBox(box, x, y, z);
}

void DrawRapidMarker(const EventDrawStyle& style, double x, double y, double zRapid, double zStart, double box[6]) {
  // The negated test also stops a NaN width.
  if (!(style.MoveLineWidth > 0.0f)) return;
  SetEventColour(style.MoveColour);
  DrawEventPoint(x, y, zRapid, true, box);
  SetEventColour(style.MoveColour);
  glLineWidth(1.0f);
  glEnable(GL_LINE_SMOOTH);
  glBegin(GL_LINES);
  glVertex3d(x, y, zRapid);
  glVertex3d(x, y, zStart);
  glEnd();
}
