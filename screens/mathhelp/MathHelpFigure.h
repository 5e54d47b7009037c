#pragma once
// Drawing of a calculator's diagram: the view fitted to the figure's points, input geometry in white,
// results as red markers, labelled input points in blue.

#include "geometry/GeoPoint.h"

#include <initializer_list>
#include <string>

class COpenGLWindow;

class CMathHelpFigure {
 public:
  CMathHelpFigure(COpenGLWindow& window, std::initializer_list<CGeoPoint> points);
  ~CMathHelpFigure();
  CMathHelpFigure(const CMathHelpFigure&) = delete;
  CMathHelpFigure& operator=(const CMathHelpFigure&) = delete;

  void Line(const CGeoPoint& a, const CGeoPoint& b, double width = 2.5, double extension = 0.0);
  void Circle(const CGeoPoint& centre, double radius, double width = 2.5);
  // A counter-clockwise arc from the start angle through the sweep, degrees.
  void Arc(const CGeoPoint& centre, double radius, double startAngle, double sweep, double width = 1.0);
  void Result(const CGeoPoint& p, const char* label = nullptr);
  void Labelled(const CGeoPoint& p, double angle, const std::string& text);
  // A text in green at a point (lengths, angles).
  void Text(const CGeoPoint& p, const std::string& text);

 private:
  COpenGLWindow& window;
};
