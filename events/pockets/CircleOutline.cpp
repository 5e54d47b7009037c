/*
 * Resolves a circle's centre and heights for the picture, then draws the circle or writes it to a
 * curve file. PictureOfCircle has to run first, once per event, because it moves the running
 * position on; the other two functions only read its result.
 */
#include "events/pockets/CircleOutline.h"

#include <GL/gl.h>

#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/basic/EventRecord.h"
#include "geometry/GeoPoint.h"

using namespace eventrecord;

CirclePicture PictureOfCircle(const CEventField& x, const CEventField& y, const CEventField& z,
                              const CEventField& zRapid, int fixture, double running[4]) {
  CirclePicture picture;
  picture.centre[0] = Resolve(x, running[0]);
  picture.centre[1] = Resolve(y, running[1]);
  picture.centre[2] = Resolve(z, running[2]);
  picture.zRapid = Resolve(zRapid, running[3]);
  double offset[3];
  FixtureOffset(fixture, offset);
  // The offset is added after Resolve has updated the running position; added earlier, it would
  // pile up with each incremental event.
  for (int i = 0; i < 3; ++i) picture.centre[i] += offset[i];
  picture.zRapid += offset[2];
  return picture;
}

void DrawCircle(const EventDrawStyle& style, const CirclePicture& picture, double radius, double markerShiftX,
                double box[6]) {
  const double cx = picture.centre[0];
  const double cy = picture.centre[1];
  const double z = picture.centre[2];
  // Without a line width for moves, neither the marker nor the rapid height enters the box.
  if (style.MoveLineWidth > 0.0f) {
    DrawRapidMarker(style, cx + markerShiftX, cy, picture.zRapid, z, box);
    GrowBox(box, cx - radius, cy - radius, picture.zRapid);
    GrowBox(box, cx + radius, cy + radius, picture.zRapid);
  }
  glDisable(GL_LINE_SMOOTH);
  const CGeoPoint centre(cx, cy, z);
  const CGeoPoint right(cx + radius, cy, z);
  const CGeoPoint left(cx - radius, cy, z);
  // Two half circles are drawn because the ends of one full arc would coincide.
  DrawStyledPathElement(style, right, left, centre, 0, box);
  DrawStyledPathElement(style, left, right, centre, 0, box);
  GrowBox(box, cx - radius, cy - radius, z);
  GrowBox(box, cx + radius, cy + radius, z);
}

int WriteCircleCurve(const EventDrawStyle& style, const CirclePicture& picture, double radius, std::FILE* file) {
  const CGeoPoint centre(picture.centre[0], picture.centre[1], picture.centre[2]);
  return CurveFile::WriteHole(centre, radius, style.Colour, file) ? 0 : 1;
}
