/*
 * Draws a calculator's figure in the current GL context, for the length of one CMathHelpFigure
 * object. The constructor fits the view to the given points, so it must come before the drawing
 * calls, and the destructor drains the GL errors. Each drawing method sets its own colour, so
 * their order does not affect it.
 */
#include "screens/mathhelp/MathHelpFigure.h"

#include "drawing/DrawPrimitives.h"
#include "drawing/OpenGLWindow.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWhite = 3;
constexpr int kRed = 1;
constexpr COLORREF kBlueLabel = RGB(0, 0, 255);
constexpr COLORREF kRedLabel = RGB(255, 0, 0);
constexpr COLORREF kGreenLabel = RGB(0, 255, 0);

}  // namespace

CMathHelpFigure::CMathHelpFigure(COpenGLWindow& window, std::initializer_list<CGeoPoint> points) : window(window) {
  std::vector<double> xs;
  std::vector<double> ys;
  for (const CGeoPoint& p : points) {
    // One infinite or undefined coordinate would spoil the fitted view, so such a point is left
    // out; with none left, the origin stands in.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  if (xs.empty()) {
    xs.push_back(0.0);
    ys.push_back(0.0);
  }
  // A figure of one point still gets a view of some size.
  xs.push_back(xs.front() + 1.0);
  ys.push_back(ys.front() + 1.0);
  FitFigureView(window, xs.data(), ys.data(), static_cast<int>(xs.size()));
}

CMathHelpFigure::~CMathHelpFigure() { DrainGlErrors(); }

void CMathHelpFigure::Line(const CGeoPoint& a, const CGeoPoint& b, double width, double extension) {
  SetFigureColour(kWhite);
  SetGlLineWidth(width);
  DrawExtendedLine(a.x, a.y, b.x, b.y, extension);
}

void CMathHelpFigure::Circle(const CGeoPoint& centre, double radius, double width) {
  Arc(centre, radius, 0.0, 360.0, width);
}

void CMathHelpFigure::Arc(const CGeoPoint& centre, double radius, double startAngle, double sweep, double width) {
  // Written as a negated comparison so that a NaN radius is turned away together with zero and
  // negative ones.
  if (!(radius > 0) || !std::isfinite(radius)) return;
  SetFigureColour(kWhite);
  SetGlLineWidth(width);
  glPushMatrix();
  glTranslated(centre.x, centre.y, 0.0);
  // A sweep of -90 runs clockwise through 90 degrees with a count of 22 + 4 = 26; a full circle
  // gets 94.
  const int count = static_cast<int>(std::fabs(sweep) / 4) + 4;
  if (sweep >= 0)
    DrawArc2DCounterClockwise(radius, startAngle, sweep, count);
  else
    DrawArc2DClockwise(radius, startAngle, -sweep, count);
  glPopMatrix();
}

void CMathHelpFigure::Result(const CGeoPoint& p, const char* label) {
  SetFigureColour(kRed);
  if (label) {
    DrawLabeledPoint(window, p.x, p.y, 45.0, label, &kRedLabel);
  } else {
    DrawPointMarker(window, p.x, p.y);
  }
}

void CMathHelpFigure::Labelled(const CGeoPoint& p, double angle, const std::string& text) {
  SetFigureColour(2);
  DrawLabeledPoint(window, p.x, p.y, angle, text.c_str(), &kBlueLabel);
}

void CMathHelpFigure::Text(const CGeoPoint& p, const std::string& text) {
  window.AddLabel(p.x, p.y, 0.0, text.c_str(), kGreenLabel);
}
