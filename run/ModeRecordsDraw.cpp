/*
 * Handles the drawing side of the fixture, M30 and M06 records. A fixture record replaces the
 * offset that the motion records add to their coordinates, while M30 and M06 take the pen to the
 * reference position without it. Draw and FollowPath have to leave pen and offset alike, so that a
 * path followed without drawing goes on from the same place.
 */
#include "board/SysStat.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPosition.h"
#include "run/ModeRecords.h"
#include "run/RecordDraw.h"

namespace {

// The tool goes back to the reference position, which is in machine coordinates: no offset applies.
void DrawRapidToReference(CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner) {
  double x = 0, y = 0, z = 0;
  GetSysStat().GetRefPosition(&x, &y, &z);
  DrawRapidPathTo(CGeoPoint(x, y, z), current, maxCorner, minCorner);
}

void PenToReference(CGeoPosition& current) {
  double x = 0, y = 0, z = 0;
  GetSysStat().GetRefPosition(&x, &y, &z);
  current.SetXYZ(x, y, z);
}

}  // namespace

int CRDFixture::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition&, CGeoPosition&,
                     CGeoPosition& offset) const {
  FollowPath(current, offset);
  return 0;
}

void CRDFixture::FollowPath(CGeoPosition&, CGeoPosition& offset) const {
  double x = 0, y = 0, z = 0;
  // The new offset replaces the old one and is not added to it: with a fixture at (100, 50, 0),
  // X10 Y5 lands at (110, 55).
  GetSysStat().GetFixtureOffset(&x, &y, &z, GetFixture());
  offset.SetXYZ(x, y, z);
}

int CRDM30::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition&) const {
  DrawRapidToReference(current, maxCorner, minCorner);
  return 0;
}

int CRDM06::Draw(COpenGLWindow*, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                 CGeoPosition&) const {
  DrawRapidToReference(current, maxCorner, minCorner);
  return 0;
}

void CRDM30::FollowPath(CGeoPosition& current, CGeoPosition&) const { PenToReference(current); }

void CRDM06::FollowPath(CGeoPosition& current, CGeoPosition&) const { PenToReference(current); }
