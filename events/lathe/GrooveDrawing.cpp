// The groove's profile in the part view and the curve file: the pieces as built from the fields,
// each corner only when it could be made; errors of the profile are the G-code's to report.

#include <GL/gl.h>

#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "events/CurveFile.h"
#include "events/EventDrawing.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/GrooveProfile.h"
#include "geometry/GeoPoint.h"

namespace {
// The fillet wins when both flags are set, and a corner with neither piece draws nothing, so its
// neighbours are shown just as they were built. WriteCurveProfileCorner makes the same choice in
// the same order; change the two together, or the part view and the curve file will show different
// corners.
void DrawProfileCorner(const EventDrawStyle& style, const GrooveCorner& corner, double box[6]) {
  if (corner.filletMade) {
    DrawStyledPathElement(style, CGeoPoint(corner.fillet.start), CGeoPoint(corner.fillet.end),
                          CGeoPoint(corner.fillet.center), corner.fillet.direction == 0, box);
  } else if (corner.chamferMade) {
    DrawStyledLine(style, CGeoPoint(corner.chamfer.start), CGeoPoint(corner.chamfer.end), box);
  }
}

// 0, or 1 when the write fails.
int WriteCurveProfileCorner(const CurveFile& curve, const GrooveCorner& corner, int colour, std::FILE* file) {
  if (corner.filletMade)
    return curve.WriteArc(CGeoPoint(corner.fillet.start), CGeoPoint(corner.fillet.end),
                          CGeoPoint(corner.fillet.center), corner.fillet.direction == 0, colour, file)
               ? 0
               : 1;
  if (corner.chamferMade)
    return curve.WriteLine(CGeoPoint(corner.chamfer.start), CGeoPoint(corner.chamfer.end), colour, file) ? 0 : 1;
  // A corner with no piece made counts as success, so a groove with sharp corners does not stop
  // the chain in WriteCurveElement.
  return 0;
}

int WriteCurveProfileLine(const CurveFile& curve, const CGeoLine& line, int colour, std::FILE* file) {
  return curve.WriteLine(line.GetStartPoint(), line.GetEndPoint(), colour, file) ? 0 : 1;
}
}  // namespace

int CGrooveEvent::Draw(const EventDrawStyle& style, double running[4], double box[6]) {
  const double base[3] = {running[0], running[1], running[2]};
  const GroovePieces pieces = BuildGroovePieces(*this, base, false);
  // The profile's start is marked where the first corner or wall begins.
  const bool startMarked = CORNER_TOP.GetValueInUse() > 0 ? pieces.top1.IsMade() : true;
  // A top corner that was asked for but could not be made leaves the start unmarked. With a corner
  // value of 0 there is nothing to wait for, and the mark goes on the first wall's start.
  if (startMarked) {
    CGeoPoint start = pieces.wall1.GetStartPoint();
    // A corner that was made lies ahead of the wall in the profile, so its start replaces the
    // wall's.
    if (pieces.top1.filletMade) start = CGeoPoint(pieces.top1.fillet.start);
    else if (pieces.top1.chamferMade) start = CGeoPoint(pieces.top1.chamfer.start);
    SetEventColour(style.Colour);
    DrawEventPoint(start.x, start.y, 0.0, true, box);
  }
  glDisable(GL_LINE_SMOOTH);
  DrawProfileCorner(style, pieces.top1, box);
  DrawStyledLine(style, pieces.wall1.GetStartPoint(), pieces.wall1.GetEndPoint(), box);
  DrawProfileCorner(style, pieces.bottom1, box);
  DrawStyledLine(style, pieces.bottom.GetStartPoint(), pieces.bottom.GetEndPoint(), box);
  DrawProfileCorner(style, pieces.bottom2, box);
  DrawStyledLine(style, pieces.wall2.GetStartPoint(), pieces.wall2.GetEndPoint(), box);
  DrawProfileCorner(style, pieces.top2, box);
  return 0;
}

int CGrooveEvent::WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) {
  const double base[3] = {running[0], running[1], running[2]};
  const GroovePieces pieces = BuildGroovePieces(*this, base, false);
  const CurveFile curve(GetSysStat().IsMillModel());
  const int colour = style.Colour;
  // The chain runs left to right and stops at the first 1. The pieces therefore reach the file in
  // profile order, from the first top corner to the second, and after a failed write nothing more
  // is tried, while the pieces already written stay in the file.
  if (WriteCurveProfileCorner(curve, pieces.top1, colour, file) ||
      WriteCurveProfileLine(curve, pieces.wall1, colour, file) ||
      WriteCurveProfileCorner(curve, pieces.bottom1, colour, file) ||
      WriteCurveProfileLine(curve, pieces.bottom, colour, file) ||
      WriteCurveProfileCorner(curve, pieces.bottom2, colour, file) ||
      WriteCurveProfileLine(curve, pieces.wall2, colour, file) ||
      WriteCurveProfileCorner(curve, pieces.top2, colour, file))
    return 1;
  return 0;
}
