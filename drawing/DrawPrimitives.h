#pragma once
// Free OpenGL drawing routines shared by the events, the run screens, the part graphics view and the
// figures of the math help screens. They draw into the current context; only the figure routines
// reach a window of their own.

#include "platform/WinUser.h"

#include <vector>

class CGeoPoint;
class COpenGLWindow;
struct EventDrawStyle;

// Bounding box: minimum x, maximum x, minimum y, maximum y, minimum z, maximum z.
void EmptyBox(double box[6]);
void GrowBox(double box[6], double x, double y, double z);

// Arcs in the current XY plane around the origin; angles in degrees.
void DrawArc2D(double radius, double startAngle, double sweep, int count, int directionCode);
void DrawArc2DCounterClockwise(double radius, double startAngle, double sweep, int count);
void DrawArc2DClockwise(double radius, double startAngle, double sweep, int count);
// An arc in space from start to end about centre, as a strip that grows the box.
void DrawPathElement(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& centre, unsigned char clockwise,
                     double box[6]);
void DrawLineAndGrowBox(const CGeoPoint& first, const CGeoPoint& second, double box[6]);
// The points of that arc, start and end included; none when the centre lies on an end.
std::vector<CGeoPoint> PathElementPoints(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& centre,
                                         unsigned char clockwise);

// An event's line or arc in the style's colour and line width, growing the box: gathered into the
// style's batch when it has one, else drawn at once.
void DrawStyledLine(const EventDrawStyle& style, const CGeoPoint& from, const CGeoPoint& to, double box[6]);
void DrawStyledPathElement(const EventDrawStyle& style, const CGeoPoint& start, const CGeoPoint& end,
                           const CGeoPoint& centre, unsigned char clockwise, double box[6]);
// A strip through the points, the same way.
void DrawStyledStrip(const EventDrawStyle& style, const std::vector<CGeoPoint>& points, double box[6]);

// Bitmap markers at a world point; they need the pixel unpack alignment 1.
void DrawCircleMarker(double x, double y, double z);
void DrawCrossMarker(double x, double y, double z);
void DrawXMarker(double x, double y, double z);
void DrawArrowMarker(double x, double y, double z);

// Figures of the math help screens.
void DrawPointMarker(COpenGLWindow& window, double x, double y);
void DrawLabeledPoint(COpenGLWindow& window, double x, double y, double labelAngle, const char* text,
                      const COLORREF* colour);
void DrawRayAtAngle(double x, double y, double length, double angle);
double AngleDegrees360(double y, double x);
double MaxOfDoubles(const double* values, int count);
double MinOfDoubles(const double* values, int count);
double FitFigureView(COpenGLWindow& window, const double* xs, const double* ys, int count);
void DrawExtendedLine(double x1, double y1, double x2, double y2, double factor);
int DrainGlErrors();
void SetGlLineWidth(double width);
void DrawArcAt(COpenGLWindow* window, double x, double y, double z, double radius, double startAngle, double sweep);
void SetFigureColour(int kind);

// Where DrawLabeledPoint puts the label of a point.
void LabelPosition(double scale, double x, double y, double angle, const char* text, double& labelX, double& labelY);
