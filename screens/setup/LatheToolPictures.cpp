/*
 * Draws one of a few stock tool figures in OpenGL immediate mode, turned to suit the lathe tool
 * type. A table row gives the type its shape, its mirroring and whether it has rays. The shape
 * functions work in one unmirrored set of coordinates, and Figure applies the mirroring as it
 * passes points, rays and labels on. Colour and line width stay as last set, so they are chosen
 * before each part is drawn.
 */
#include "screens/setup/LatheToolPictures.h"

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/DrawPrimitives.h"
#include "drawing/OpenGLWindow.h"
#include "settings/CConfig.h"

namespace {

// Figure units: Z across, X up, the tool's reference point at the origin.
constexpr double kBox = 13.0;
constexpr double kNose = 2.5;
constexpr int kSetText = 644;
constexpr int kRadiusText = 212;
constexpr int kWidthText = 1272;
constexpr COLORREF kLabelGreen = RGB(0, 128, 0);
constexpr double kPi = 3.14159265358979323846;

enum Shape { eTurning, eFacing, eDrill, eThread, eGroove };

struct Picture {
  Shape shape;
  // Mirrors of the figure: +1 or -1 along Z and along X.
  double sz, sx;
  // Off for the drills, the threading tools and type 13.
  bool rays;
};

// By type 1-13.
constexpr Picture kPictures[] = {
    {eTurning, 1, 1, true},    {eTurning, 1, 1, true},   {eTurning, -1, 1, true},  {eTurning, 1, -1, true},
    {eTurning, -1, -1, true},  {eDrill, 1, 1, false},    {eThread, 1, 1, false},   {eThread, 1, -1, false},
    {eThread, -1, 1, false},   {eFacing, 1, 1, true},    {eGroove, 1, 1, true},    {eGroove, 1, -1, true},
    {eDrill, 1, 1, false},     {eGroove, 1, 1, false},
};

struct Point {
  double z, x;
};

// Holds references only, so the window and the table row must outlive it.
class Figure {
 public:
  Figure(COpenGLWindow& window, const Picture& picture) : window(window), picture(picture) {}

  void Polyline(const std::vector<Point>& points) const {
    glBegin(GL_LINE_STRIP);
    for (const Point& p : points) glVertex2d(p.z * picture.sz, p.x * picture.sx);
    glEnd();
  }
  // A nose arc about centre, from angle through sweep (degrees, before mirroring).
  void Arc(Point centre, double radius, double from, double sweep) const {
    // 25 points make 24 chords. With centre (2.5, 2.5), radius 2.5, from 180 and sweep 90, the arc
    // runs from (0, 2.5) to (2.5, 0). The points stay unmirrored here because Polyline mirrors
    // them; a second mirroring would undo the first.
    std::vector<Point> points;
    for (int i = 0; i <= 24; ++i) {
      const double a = (from + sweep * i / 24.0) * kPi / 180.0;
      points.push_back({centre.z + radius * std::cos(a), centre.x + radius * std::sin(a)});
    }
    Polyline(points);
  }
  void Ray(Point from, double angle) const {
    // A ray is given by its angle, so the angle itself is mirrored: 225 becomes -45 with sz -1,
    // 135 with sx -1, and 45 with both.
    double a = angle;
    if (picture.sz < 0) a = 180.0 - a;
    if (picture.sx < 0) a = -a;
    DrawRayAtAngle(from.z * picture.sz, from.x * picture.sx, kBox, a);
  }
  void Label(Point at, const std::string& text) const {
    window.AddLabel(at.z * picture.sz, at.x * picture.sx, 0.0, text.c_str(), kLabelGreen);
  }

 private:
  COpenGLWindow& window;
  const Picture& picture;
};

std::string Text(int id) { return GetLanguageText(id); }

// A turning insert whose nose touches the Z line and the X line through the origin.
void DrawTurning(const Figure& f, bool facing) {
  // Both outlines start at (0, 2.5) and end at (2.5, 0), just where the nose arc starts and ends,
  // so the two strips together close the insert.
  const Point centre{kNose, kNose};
  if (facing) {
    f.Polyline({{0.0, kNose}, {1.0, 11.0}, {6.0, 11.0}, {kNose, 0.0}});
  } else {
    f.Polyline({{0.0, kNose}, {2.0, 11.0}, {11.0, 2.0}, {kNose, 0.0}});
  }
  f.Arc(centre, kNose, 180.0, 90.0);
}

void DrawDrill(const Figure& f) {
  f.Polyline({{10.0, 3.0}, {2.0, 3.0}, {0.0, 0.0}, {2.0, -3.0}, {10.0, -3.0}});
}

void DrawThread(const Figure& f) {
  f.Polyline({{-3.5, 6.0}, {0.0, 0.0}, {3.5, 6.0}, {3.5, 11.0}, {-3.5, 11.0}, {-3.5, 6.0}});
}

// A grooving or cut-off insert of width 6 with a nose arc at each corner.
void DrawGroove(const Figure& f) {
  // The arcs centre on (1, 1) and (5, 1), so the bottom edge runs from 1 to 5 and the sides stop
  // at height 1, where the arcs take over.
  const double width = 6.0;
  const double r = 1.0;
  f.Polyline({{0.0, 11.0}, {0.0, r}});
  f.Arc({r, r}, r, 180.0, 90.0);
  f.Polyline({{r, 0.0}, {width - r, 0.0}});
  f.Arc({width - r, r}, r, 270.0, 90.0);
  f.Polyline({{width, r}, {width, 11.0}});
}

}  // namespace

void DrawLatheToolPicture(COpenGLWindow& window, int type) {
  // The table has 14 rows so that the type indexes it directly; row 0 is a filler that is never
  // drawn.
  const Picture& picture = kPictures[type >= 1 && type <= 13 ? type : 1];
  const double xs[] = {-kBox, kBox};
  const double ys[] = {-kBox, kBox};
  // Each paint adds its labels again, so the earlier ones must go first.
  window.ClearLabels();
  FitFigureView(window, xs, ys, 2);
  // The axes through the reference point.
  SetFigureColour(3);
  SetGlLineWidth(1.25);
  glBegin(GL_LINES);
  glVertex2d(-kBox, 0.0);
  glVertex2d(kBox, 0.0);
  glVertex2d(0.0, -kBox);
  glVertex2d(0.0, kBox);
  glEnd();
  const Figure f(window, picture);
  if (picture.rays) {
    SetFigureColour(3);
    f.Ray({kNose, kNose}, 225.0);
    if (picture.shape == eGroove) f.Ray({6.0 - 1.0, 1.0}, 315.0);
  }
  SetFigureColour(2);
  SetGlLineWidth(1.75);
  const std::string setX = Text(kSetText) + " X";
  const std::string setZ = Text(kSetText) + " Z";
  switch (picture.shape) {
    case eTurning:
    case eFacing:
      DrawTurning(f, picture.shape == eFacing);
      f.Label({-8.0, 1.5}, setX);
      f.Label({0.5, -3.0}, setZ);
      f.Label({5.0, 5.0}, Text(kRadiusText));
      break;
    case eDrill:
      DrawDrill(f);
      f.Label({-8.0, 4.0}, setX);
      f.Label({0.5, -6.0}, setZ);
      break;
    case eThread:
      DrawThread(f);
      f.Label({-10.0, 1.5}, setX);
      f.Label({0.5, -3.0}, setZ);
      break;
    case eGroove:
      DrawGroove(f);
      f.Label({-8.0, 1.5}, setX);
      f.Label({0.5, -3.0}, setZ);
      f.Label({-4.0, 4.0}, Text(kRadiusText));
      f.Label({7.0, 4.0}, Text(kRadiusText));
      f.Label({1.5, 8.0}, Text(kWidthText));
      break;
  }
  DrainGlErrors();
}
