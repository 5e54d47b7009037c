/*
 * Draws drilling cycles as rapid and feed lines with point markers. Each Draw goes to the hole at
 * R, adds any pecks, and ends in one shared final stroke to Z and back to ZR. That stroke also
 * updates the current position and the extents, so it has to come last.
 */
#include <cmath>

#include "geometry/Clearance.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"
#include "run/DrillingCycleRecords.h"
#include "run/RecordDraw.h"

namespace {

// The tool re-enters a peck hole this far above the depth it reached.
constexpr double PeckClearance = kClearance;
// Peck values from a damaged file could ask for any number of pecks; the drawing stops here.
constexpr int MaxPecks = 10000;

}  // namespace

// Moves across at the current height before going down to R, so the sideways line is not drawn at
// R height.
void CRDDrillCycle::DrawApproach(CGeoPosition& current, const CGeoPosition& offset) const {
  const double x = X + offset.x, y = Y + offset.y;
  const CGeoPoint above(x, y, current.z);
  const CGeoPoint atR(x, y, R + offset.z);
  DrawRapidLine(CGeoPoint(current.x, current.y, current.z), above);
  DrawRapidLine(above, atR);
  DrawPointMarker(atR);
}

// from already includes offset.z, while Z, R and ZR get it added here. A stroke that starts at R,
// within 0.001, needs no rapid down to it.
void CRDDrillCycle::DrawFinalStroke(double from, CGeoPosition& current, CGeoPosition& maxCorner,
                                    CGeoPosition& minCorner, const CGeoPosition& offset) const {
  const double x = X + offset.x, y = Y + offset.y;
  const CGeoPoint atR(x, y, R + offset.z);
  const CGeoPoint entry(x, y, from);
  if (std::fabs(atR.GetZ() - from) > 0.001) {
    DrawRapidLine(atR, entry);
    DrawPointMarker(entry);
  }
  const CGeoPoint bottom(x, y, Z + offset.z);
  const CGeoPoint back(x, y, ZR + offset.z);
  DrawFeedLine(entry, bottom);
  DrawRapidLine(bottom, back);
  DrawPointMarker(back);
  current.SetXYZ(x, y, back.GetZ());
  MergeExtents(maxCorner, minCorner, x, y, bottom.GetZ());
}

int CRDDrillCycle::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                        CGeoPosition& offset) const {
  DrawApproach(current, offset);
  DrawFinalStroke(R + offset.z, current, maxCorner, minCorner, offset);
  return 0;
}

int CRDG83::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition& offset) const {
  DrawApproach(current, offset);
  const double x = X + offset.x, y = Y + offset.y;
  const CGeoPoint atR(x, y, R + offset.z);
  // Starting at R lets the first peck feed from there; each peck then moves it for the next one
  // and for the final stroke.
  double reentry = atR.GetZ();
  // One peck: back in to the re-entry height unless that is R, feed to depth, rapid out to R.
  const auto peck = [&](double depth, bool enterAtReentry) {
    const CGeoPoint entry(x, y, reentry);
    if (enterAtReentry) {
      DrawRapidLine(atR, entry);
      DrawPointMarker(entry);
    }
    const CGeoPoint reached(x, y, depth + offset.z);
    DrawFeedLine(entry, reached);
    DrawRapidLine(reached, atR);
    DrawPointMarker(atR);
    reentry = reached.GetZ() + PeckClearance;
  };

  int k = 1;
  if (Q > 0) {
    if (R - Q > Z) {
      do {
        // With R 2, Q 3 and Z -8 the pecks reach -1, -4 and -7; -10 would pass Z, so the final
        // stroke cuts the rest.
        peck(R - k * Q, k > 1);
        ++k;
      } while (R - k * Q > Z && k <= MaxPecks);
    }
  } else {
    const double first = R - I;
    if (first + K > Z) peck(first, false);
    // With J at 0 the depth never changes, and only MaxPecks ends the loop.
    for (; first - k * J + K > Z && k <= MaxPecks; ++k) peck(first - k * J, std::fabs(atR.GetZ() - reentry) > 0.001);
  }
  DrawFinalStroke(reentry, current, maxCorner, minCorner, offset);
  return 0;
}

// Leaves current where Draw would, without drawing or touching the extents.
void CRDDrillCycle::FollowPath(CGeoPosition& current, CGeoPosition& offset) const {
  current.SetXYZ(X + offset.x, Y + offset.y, ZR + offset.z);
}
