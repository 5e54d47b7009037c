/*
 * Draws lines, arcs, markers and labelled points in immediate-mode OpenGL and fits the view to a
 * figure. The styled functions hand their geometry to the style's batch when there is one;
 * otherwise they set colour and width and draw at once, which needs a current context. Both ways
 * grow the caller's box, which holds the lowest and highest value of x, y and z in turn and has to
 * start from EmptyBox. Path elements become points in PathElementPoints, so batched and direct
 * drawing share the same shape.
 */
#include "drawing/DrawPrimitives.h"

#include "drawing/EventDrawStyle.h"
#include "drawing/LineBatch.h"
#include "drawing/OpenGLWindow.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoPoint.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The 2-D arcs keep the system's shortened pi; the figures use the full one.
constexpr double kArcDegreesToRadians = 0.017453292222222222;
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;
constexpr double kEmptyBoxBound = 10000.0;

void DrawArcStrip(double radius, double startAngle, double sweep, int count, double sense) {
  glBegin(GL_LINE_STRIP);
  const double step = count > 1 ? sweep / (count - 1) : 0.0;
  for (int i = 0; i < count; ++i) {
    const double a = (startAngle + sense * step * i) * kArcDegreesToRadians;
    glVertex2d(radius * std::cos(a), radius * std::sin(a));
  }
  glEnd();
}

void VertexAndGrow(const CGeoPoint& p, double box[6]) {
  glVertex3d(p.GetX(), p.GetY(), p.GetZ());
  GrowBox(box, p.GetX(), p.GetY(), p.GetZ());
}

// Red sits in the lowest byte, then green, then blue: 0x0000FF00 is pure green.
void UseStyle(const EventDrawStyle& style) {
  glColor3ub(style.Colour & 0xFF, (style.Colour >> 8) & 0xFF, (style.Colour >> 16) & 0xFF);
  glLineWidth(style.LineWidth);
}

// A bitmap keeps its size in pixels at any zoom. glRasterPos latches the current colour, so the
// colour must be set before, and a position outside the view drops the whole marker. The tables
// pack each row into whole bytes, which calls for an unpack alignment of 1.
void DrawMarker(double x, double y, double z, int width, int height, float originX, float originY,
                const GLubyte* rows) {
  glRasterPos3d(x, y, z);
  glBitmap(width, height, originX, originY, 0.0f, 0.0f, rows);
}

}  // namespace

// The bounds start inverted, lowest at 10000 and highest at -10000, so that the first point sets
// both. This holds for coordinates between those two values.
void EmptyBox(double box[6]) {
  for (int axis = 0; axis < 3; ++axis) {
    box[2 * axis] = kEmptyBoxBound;
    box[2 * axis + 1] = -kEmptyBoxBound;
  }
}

void GrowBox(double box[6], double x, double y, double z) {
  const double point[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    if (box[2 * axis] > point[axis]) box[2 * axis] = point[axis];
    if (box[2 * axis + 1] < point[axis]) box[2 * axis + 1] = point[axis];
  }
}

// Code 8 turns clockwise; any other value, such as the 0 from DrawPointMarker, turns
// counter-clockwise.
void DrawArc2D(double radius, double startAngle, double sweep, int count, int directionCode) {
  if (directionCode == 8)
    DrawArc2DClockwise(radius, startAngle, sweep, count);
  else
    DrawArc2DCounterClockwise(radius, startAngle, sweep, count);
}

void DrawArc2DCounterClockwise(double radius, double startAngle, double sweep, int count) {
  DrawArcStrip(radius, startAngle, sweep, count, 1.0);
}

void DrawArc2DClockwise(double radius, double startAngle, double sweep, int count) {
  DrawArcStrip(radius, startAngle, sweep, count, -1.0);
}

std::vector<CGeoPoint> PathElementPoints(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& centre,
                                         unsigned char clockwise) {
  std::vector<CGeoPoint> points;
  // An end on the centre leaves no radius to draw with; the caller gets an empty list.
  if (centre.DistanceTo(start) == 0.0 || centre.DistanceTo(end) == 0.0) return points;
  const CGeoVector normal(0.0, 0.0, clockwise ? -1.0 : 1.0);
  const int direction = clockwise ? 0 : 1;
  // A half circle's points do not tell its sense; the normal does.
  const CGeoArc arc = ArePointsCollinear(start, end, centre) ? CGeoArc(start, end, centre, normal, direction)
                                                               : CGeoArc(start, end, centre, direction);
  // The added 1 keeps the count at one or more, so the division below is defined. A sweep angle of
  // 1.57 gives 16.7, cut to 16 steps of 1/16.
  const int steps = static_cast<int>(std::fabs(arc.GetSweepAngle()) * 10.0 + 1.0);
  const double step = 1.0 / steps;
  points.reserve(static_cast<std::size_t>(steps) + 2);
  // The given start and end go in unchanged, not as computed on the arc, so that the strip meets
  // its neighbours exactly.
  points.push_back(start);
  double t = step;
  // Adding up the step can carry t slightly past 1; the second test then drops that point, and the
  // end pushed afterwards closes the strip. When t lands on 1, the last computed point and the end
  // coincide.
  for (int i = 1; i <= steps && t <= 1.0; ++i, t += step) {
    CGeoPoint p;
    arc.PointAtParameter(p, t);
    points.push_back(p);
  }
  points.push_back(end);
  return points;
}

void DrawPathElement(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& centre, unsigned char clockwise,
                     double box[6]) {
  const std::vector<CGeoPoint> points = PathElementPoints(start, end, centre, clockwise);
  if (points.empty()) return;
  glBegin(GL_LINE_STRIP);
  for (const CGeoPoint& p : points) VertexAndGrow(p, box);
  glEnd();
}

void DrawLineAndGrowBox(const CGeoPoint& first, const CGeoPoint& second, double box[6]) {
  glBegin(GL_LINES);
  glVertex3d(first.GetX(), first.GetY(), first.GetZ());
  glVertex3d(second.GetX(), second.GetY(), second.GetZ());
  glEnd();
  GrowBox(box, first.GetX(), first.GetY(), first.GetZ());
  GrowBox(box, second.GetX(), second.GetY(), second.GetZ());
}

void DrawStyledLine(const EventDrawStyle& style, const CGeoPoint& from, const CGeoPoint& to, double box[6]) {
  if (!style.Batch) {
    UseStyle(style);
    DrawLineAndGrowBox(from, to, box);
    return;
  }
  // The look is set before the line is added. The box grows here as well, since the batched path
  // never reaches DrawLineAndGrowBox.
  style.Batch->SetLook(style.Colour, style.LineWidth);
  style.Batch->AddLine(from, to);
  GrowBox(box, from.GetX(), from.GetY(), from.GetZ());
  GrowBox(box, to.GetX(), to.GetY(), to.GetZ());
}

void DrawStyledPathElement(const EventDrawStyle& style, const CGeoPoint& start, const CGeoPoint& end,
                           const CGeoPoint& centre, unsigned char clockwise, double box[6]) {
  if (!style.Batch) {
    UseStyle(style);
    DrawPathElement(start, end, centre, clockwise, box);
    return;
  }
  DrawStyledStrip(style, PathElementPoints(start, end, centre, clockwise), box);
}

void DrawStyledStrip(const EventDrawStyle& style, const std::vector<CGeoPoint>& points, double box[6]) {
  // Done before the batch is looked at, because the batched path returns early.
  for (const CGeoPoint& p : points) GrowBox(box, p.GetX(), p.GetY(), p.GetZ());
  if (style.Batch) {
    style.Batch->SetLook(style.Colour, style.LineWidth);
    style.Batch->AddStrip(points);
    return;
  }
  UseStyle(style);
  glBegin(GL_LINE_STRIP);
  for (const CGeoPoint& p : points) glVertex3d(p.GetX(), p.GetY(), p.GetZ());
  glEnd();
}

void DrawCircleMarker(double x, double y, double z) {
  static const GLubyte kRows[] = {0x38, 0x44, 0x82, 0x82, 0x82, 0x44, 0x38};
  DrawMarker(x, y, z, 7, 7, 3.0f, 4.0f, kRows);
}

void DrawCrossMarker(double x, double y, double z) {
  static const GLubyte kRows[] = {0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0xFB, 0xE0,
                                  0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00};
  DrawMarker(x, y, z, 11, 11, 5.0f, 5.0f, kRows);
}

void DrawXMarker(double x, double y, double z) {
  static const GLubyte kRows[] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  DrawMarker(x, y, z, 8, 8, 3.5f, 3.5f, kRows);
}

void DrawArrowMarker(double x, double y, double z) {
  static const GLubyte kRows[] = {0x18, 0x30, 0x60, 0xC0, 0xFF, 0x60, 0x30, 0x18};
  DrawMarker(x, y, z, 8, 8, 0.0f, 4.0f, kRows);
}

void DrawPointMarker(COpenGLWindow& window, double x, double y) {
  // The radius follows the view's scale: 100 gives 0.64 for the outer circle and 0.32 for the
  // inner. Line width and smoothing stay changed after the return; only the matrix is restored.
  const double r = window.GetScale() * 0.0064;
  glLineWidth(2.5f);
  glEnable(GL_LINE_SMOOTH);
  glPushMatrix();
  glTranslated(x, y, 2.7);
  DrawArc2D(r, 0.0, 360.0, 18, 0);
  DrawArc2D(r / 2, 0.0, 360.0, 18, 0);
  glPopMatrix();
}

void LabelPosition(double scale, double x, double y, double angle, const char* text, double& labelX,
                   double& labelY) {
  // At scale 100, c is 0.64: a label at angle 0 starts 2.88 to the right of its point and 0.96
  // below it. At 180 degrees a text of two characters starts 2.88 + 4.096 = 6.976 to the left.
  const double c = scale * 0.0064;
  const double a = angle * kDegreesToRadians;
  labelX = x + 4.5 * c * std::cos(a);
  labelY = y + 8.0 * c * std::sin(a) - 1.5 * c;
  // Labels on the left side end near their point.
  if (angle > 89.9 && angle < 270.0) labelX -= 3.2 * c * static_cast<double>(text ? std::strlen(text) : 0);
}

void DrawLabeledPoint(COpenGLWindow& window, double x, double y, double labelAngle, const char* text,
                      const COLORREF* colour) {
  // The colour is for the label alone, green when none is given; the marker takes the current
  // OpenGL colour.
  const COLORREF labelColour = colour ? *colour : 0x0000FF00;
  double labelX = 0;
  double labelY = 0;
  LabelPosition(window.GetScale(), x, y, labelAngle, text, labelX, labelY);
  DrawPointMarker(window, x, y);
  window.AddLabel(labelX, labelY, 0.0, text, labelColour);
}

void DrawRayAtAngle(double x, double y, double length, double angle) {
  const double a = angle * kDegreesToRadians;
  glBegin(GL_LINE_STRIP);
  glVertex2d(x, y);
  glVertex2d(x + length * std::cos(a), y + length * std::sin(a));
  glEnd();
}

// Moves the negative half of atan2's range up by a full turn: y = -1, x = 0 gives -90 and so 270.
double AngleDegrees360(double y, double x) {
  const double angle = std::atan2(y, x) * kRadiansToDegrees;
  return angle < 0 ? angle + 360.0 : angle;
}

double MaxOfDoubles(const double* values, int count) {
  if (!values || count < 1) return 0.0;
  double largest = values[0];
  for (int i = 1; i < count; ++i)
    if (values[i] > largest) largest = values[i];
  return largest;
}

double MinOfDoubles(const double* values, int count) {
  if (!values || count < 1) return 0.0;
  double smallest = values[0];
  for (int i = 1; i < count; ++i)
    if (values[i] < smallest) smallest = values[i];
  return smallest;
}

double FitFigureView(COpenGLWindow& window, const double* xs, const double* ys, int count) {
  const double maxX = MaxOfDoubles(xs, count);
  const double minX = MinOfDoubles(xs, count);
  const double maxY = MaxOfDoubles(ys, count);
  const double minY = MinOfDoubles(ys, count);
  if (window.MakeCurrent()) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The larger side decides, with 15 percent added. For x from 0 to 100 and y from 0 to 40 the
  // extent is 115, the scale about 135.3 and the offset -50, -20. The caller gets the extent, not
  // the scale.
  const double extent = 1.15 * std::fmax(maxX - minX, maxY - minY);
  window.SetScale(extent * 1.1764705882352942);
  window.ResizeToClient();
  window.SetOffset(-(minX + maxX) / 2, -(minY + maxY) / 2, 0.0);
  window.ApplyView();
  window.SetFont("MS Sans Serif", 11, 600, 0);
  window.ClearLabels();
  return extent;
}

// Lengthens the line at both ends by factor times its length: with 0.1, a line from 0 to 10 runs
// from -1 to 11.
void DrawExtendedLine(double x1, double y1, double x2, double y2, double factor) {
  glBegin(GL_LINE_STRIP);
  glVertex2d((factor + 1) * x1 - factor * x2, (factor + 1) * y1 - factor * y2);
  glVertex2d((factor + 1) * x2 - factor * x1, (factor + 1) * y2 - factor * y1);
  glEnd();
}

// The limit on reads ends the loop even when glGetError goes on reporting an error, as it can
// without a current context.
int DrainGlErrors() {
  // A context keeps at most one flag per error kind, so a handful of reads empties it.
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
  }
  return 0;
}

void SetGlLineWidth(double width) {
  glLineWidth(static_cast<GLfloat>(width));
  if (width >= 1.35)
    glEnable(GL_LINE_SMOOTH);
  else
    glDisable(GL_LINE_SMOOTH);
}

void DrawArcAt(COpenGLWindow*, double x, double y, double z, double radius, double startAngle, double sweep) {
  glPushMatrix();
  glTranslated(x, y, z);
  // One point for every two degrees of sweep, so 90 degrees give 45 points; two points, the least
  // that make a line, need a sweep of 4 degrees. Code 8 runs clockwise from the start angle, and a
  // negative sweep reverses that.
  DrawArc2D(radius, startAngle, sweep, static_cast<int>(std::fabs(sweep / 2)), 8);
  glPopMatrix();
}

// OpenGL clamps the 1.5 to full intensity. Kinds without a case of their own, 3 among them, come
// out white.
void SetFigureColour(int kind) {
  switch (kind) {
    case 1: glColor3d(1.5, 0.0, 0.0); break;
    case 2: glColor3d(0.0, 0.0, 1.5); break;
    case 4: glColor3d(0.0, 1.0, 1.0); break;
    case 5: glColor3d(0.0, 0.0, 0.0); break;
    default: glColor3d(1.0, 1.0, 1.0); break;
  }
}
