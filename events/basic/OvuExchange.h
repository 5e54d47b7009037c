#pragma once
// How the Ovu line and arc events hand their fields to the contour solver and take the completed
// values back: an entered value is a constraint, an empty one is open, a computed one came from the
// last solve; the alternate value is the guess that steers the solver towards the wanted solution.

#include "geometry/solver/OvuSolver.h"

class CDoubleField;
class CEventField;
class CModalSnapshot;

namespace ovuexchange {

// The fields behind the cells of a line record, or of the line part of an arc record (end angle,
// start angle and chord length on an arc).
struct LineFields {
  CDoubleField* begin[3];
  CDoubleField* end[3];
  CDoubleField* endAngle;
  CDoubleField* lineAngle;
  CDoubleField* length;
};

struct ArcFields {
  LineFields line;
  CDoubleField* centre[3];
  CDoubleField* radius;
  CDoubleField* chordAngle;
  CEventField* direction;
};

// A new record of the tangent kind filled from the fields; null when none can be made. On a lathe
// the X values (diameters) reach the solver halved; the guesses go over as they are.
COvuElement* MakeLineRecord(const LineFields& fields, bool tangent, bool solved, bool lathe);
COvuElement* MakeArcRecord(const ArcFields& fields, bool tangent, bool solved, bool lathe);
// The solved record back into the fields (lathe X doubled); Z always returns as incremental 0.
void TakeLineRecord(const COvuElement& record, const LineFields& fields, bool lathe);
void TakeArcRecord(const COvuElement& record, const ArcFields& fields, bool lathe);

// A contour element moves the tool but hands on the cutting state of the events before it: tool,
// feeds, speed and fixture come from the contour's start, not from the element's own unused fields.
class CuttingStateKeeper {
public:
  explicit CuttingStateKeeper(const CModalSnapshot& before);
  void Restore(CModalSnapshot& snapshot) const;

private:
  int tool, fixture;
  double feed, zFeed, speed;
};

}  // namespace ovuexchange
