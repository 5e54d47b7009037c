#pragma once
// The lathe's geometry frame: the program holds X as a diameter and the lathe's Z in the second
// coordinate; geometry, drawings and the G-code moves work in the radius, with the third coordinate 0.

class CGeoArcData;
class CGeoLineData;
class CModalState;

namespace latheframe {

// Diameter point to the radius frame.
void ToRadius(double p[3]);
// The line or arc of a program state (start to end point, and the centre), in the radius frame.
void LineFromState(const CModalState& state, CGeoLineData& line);
void ArcFromState(const CModalState& state, CGeoArcData& arc);

}  // namespace latheframe
