#pragma once
// The groove's profile pieces, built from its fields against the point before the event: the two
// walls and the bottom, and the radius or chamfer at each of the four corners. The G-code, the
// drawing and the curve file all start from them.

#include "geometry/GeoArcData.h"
#include "geometry/GeoLine.h"

class CGrooveEvent;

struct GrooveCorner {
  CGeoArcData fillet;
  CGeoLineData chamfer;
  bool filletMade = false;
  bool chamferMade = false;
  bool IsMade() const { return filletMade || chamferMade; }
};

struct GrooveValues {
  // Start and bottom level (diameters for a radial groove, Z for a face groove) and the four corner
  // positions across the groove, made absolute.
  double xBegin = 0, xEnd = 0, z1 = 0, z2 = 0, z3 = 0, z4 = 0;
};

struct GroovePieces {
  GrooveValues values;
  CGeoLine wall1, bottom, wall2;
  GrooveCorner top1, bottom1, bottom2, top2;
  // 0, or the text id of the last corner that could not be made.
  int cornerError = 0;
};

// The fields made absolute against the point before the event (x the diameter, y the Z).
GrooveValues ResolveGrooveValues(CGrooveEvent& event, const double base[3]);
// The pieces; fullRadiusFlat keeps a short flat in a bottom whose radius is half its width.
GroovePieces BuildGroovePieces(CGrooveEvent& event, const double base[3], bool fullRadiusFlat);
