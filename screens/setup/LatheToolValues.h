#pragma once
// What the lathe's tool setup and tool table share: which values a tool type has, and the rules by
// which a changed nose radius, diameter or width keeps the tool's offsets consistent.

#include "events/lathe/LatheToolKinds.h"

class CToolRecord;

// Types 0-4, 9, 10, 11 and 13 have a nose radius; drills and taps (5 and 12) a diameter; grooving and
// cut-off tools (10, 11, 13) a width.
bool LatheTypeTakesRadius(int type);
bool LatheTypeTakesDiameter(int type);
bool LatheTypeHasWidth(int type);

// A value the operator typed counts only inside +-9999.998 mm.
bool IsLatheValueInRange(double mm);

// A new nose radius of tool n: its offsets are moved by the change of its nose offsets, and the width
// widened to twice the radius. A value out of range changes nothing.
void SetLatheNoseRadius(CToolRecord& tool, int n, double radius);
// The same for the diameter of a drill or tap, whose X offset runs the other way.
void SetLatheToolDiameter(CToolRecord& tool, int n, double diameter);
// A width below twice the nose radius is raised to it. A value out of range changes nothing.
void SetLatheToolWidth(CToolRecord& tool, double width);
// Sends tool n's offsets to the board when it is the current tool.
void SendLatheToolOffsetsIfCurrent(int n);
