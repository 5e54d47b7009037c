/*
 * Builds line and arc data from a program state, then converts each point in place: X 20 becomes
 * 10, and converting twice would give 5.
 */
#include "events/lathe/LatheGeometry.h"

#include "events/EventGCode.h"
#include "geometry/GeoArcData.h"

namespace latheframe {

void ToRadius(double p[3]) {
  p[0] *= 0.5;
  p[2] = 0.0;
}

void LineFromState(const CModalState& state, CGeoLineData& line) {
  MakeLineFromState(state, line);
  ToRadius(line.start);
  ToRadius(line.end);
}

void ArcFromState(const CModalState& state, CGeoArcData& arc) {
  MakeArcFromState(state, arc);
  ToRadius(arc.start);
  ToRadius(arc.end);
  ToRadius(arc.center);
}

}  // namespace latheframe
