/*
 * Turns the two corner fields of a rectangle event into four sides and up to four corner arcs, for
 * the screen or for a curve file. The corners are resolved against the running position first and
 * the fixture offset is added last, giving one picture that both outputs cut into the same pieces.
 * Drawing also grows the bounding box, while the curve file stops at the first record that fails.
 */
#include "events/pockets/RectOutline.h"

#include <GL/gl.h>

#include <cmath>

#include "board/SysStat.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/basic/EventRecord.h"
#include "geometry/GeoPoint.h"

using namespace eventrecord;

namespace {

// Below this radius the corners count as sharp and no arcs are made.
constexpr double kSharpCorner = 1e-6;

struct Piece {
  CGeoPoint start, end, centre;
  bool clockwise = false;
};

// Bottom, top, left and right side, then the corner arcs lower left, lower right, upper right and
// upper left when the corners are rounded.
int Pieces(const RectPicture& p, double radius, Piece lines[4], Piece arcs[4]) {
  // The corners may come in any order, so they are sorted first: (100, 60) and (0, 0) with radius
  // 10 still give a bottom side from x 10 to x 90 at y 0.
  const double left = std::fmin(p.x1, p.x2), right = std::fmax(p.x1, p.x2);
  const double bottom = std::fmin(p.y1, p.y2), top = std::fmax(p.y1, p.y2);
  const double z = p.z, r = radius;
  lines[0] = {{left + r, bottom, z}, {right - r, bottom, z}, {}, false};
  lines[1] = {{left + r, top, z}, {right - r, top, z}, {}, false};
  lines[2] = {{left, bottom + r, z}, {left, top - r, z}, {}, false};
  lines[3] = {{right, bottom + r, z}, {right, top - r, z}, {}, false};
  if (!(radius >= kSharpCorner)) return 0;
  arcs[0] = {{left, bottom + r, z}, {left + r, bottom, z}, {left + r, bottom + r, z}, false};
  arcs[1] = {{right, bottom + r, z}, {right - r, bottom, z}, {right - r, bottom + r, z}, true};
  arcs[2] = {{right, top - r, z}, {right - r, top, z}, {right - r, top - r, z}, false};
  arcs[3] = {{left, top - r, z}, {left + r, top, z}, {left + r, top - r, z}, true};
  return 4;
}

}  // namespace

RectPicture PictureOfCorners(const CEventField& x1, const CEventField& y1, const CEventField& x2,
                             const CEventField& y2, double z, double zRapid, int fixture, double running[4]) {
  RectPicture picture;
  picture.x1 = Resolve(x1, running[0]);
  picture.y1 = Resolve(y1, running[1]);
  // Copies, so that resolving the second corner moves them and leaves the running position on the
  // first corner.
  double firstX = picture.x1, firstY = picture.y1;
  picture.x2 = Resolve(x2, firstX);
  picture.y2 = Resolve(y2, firstY);
  picture.z = z;
  picture.zRapid = zRapid;
  // The offset goes on after both corners are resolved; added earlier, it would get into the
  // running position and shift the next event.
  double offset[3];
  FixtureOffset(fixture, offset);
  picture.x1 += offset[0];
  picture.x2 += offset[0];
  picture.y1 += offset[1];
  picture.y2 += offset[1];
  picture.z += offset[2];
  picture.zRapid += offset[2];
  return picture;
}

RectPicture PictureOfRect(const CEventField& x1, const CEventField& y1, const CEventField& x2, const CEventField& y2,
                          const CEventField& z, const CEventField& zRapid, int fixture, double running[4]) {
  const double depth = Resolve(z, running[2]);
  const double rapid = Resolve(zRapid, running[3]);
  return PictureOfCorners(x1, y1, x2, y2, depth, rapid, fixture, running);
}

void DrawRoundedRect(const EventDrawStyle& style, const RectPicture& picture, double cornerRadius, double box[6]) {
  Piece lines[4], arcs[4];
  const int arcCount = Pieces(picture, cornerRadius, lines, arcs);
  glDisable(GL_LINE_SMOOTH);
  for (const Piece& line : lines) DrawStyledLine(style, line.start, line.end, box);
  // Both full corners go into the box as well, since the sides stop short of them by the radius.
  GrowBox(box, picture.x1, picture.y1, picture.z);
  GrowBox(box, picture.x2, picture.y2, picture.z);
  for (int i = 0; i < arcCount; ++i)
    DrawStyledPathElement(style, arcs[i].start, arcs[i].end, arcs[i].centre, arcs[i].clockwise ? 1 : 0, box);
}

int WriteRoundedRectCurve(const EventDrawStyle& style, const RectPicture& picture, double cornerRadius,
                          std::FILE* file) {
  Piece lines[4], arcs[4];
  const int arcCount = Pieces(picture, cornerRadius, lines, arcs);
  const CurveFile curve(GetSysStat().IsMillModel());
  for (const Piece& line : lines)
    if (!curve.WriteLine(line.start, line.end, style.Colour, file)) return 1;
  for (int i = 0; i < arcCount; ++i)
    if (!curve.WriteArc(arcs[i].start, arcs[i].end, arcs[i].centre, arcs[i].clockwise, style.Colour, file)) return 1;
  return 0;
}
