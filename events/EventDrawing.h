#pragma once
// The OpenGL pieces the events draw their points and approach markers with, beside the part view's
// styled lines and arcs (which the view may gather into its batch).

#include "drawing/DrawPrimitives.h"
#include "drawing/EventDrawStyle.h"

// glColor3d of a colour 0x00BBGGRR.
void SetEventColour(int colour);
// One point of size 5, smoothing on or off; grows the box.
void DrawEventPoint(double x, double y, double z, bool smooth, double box[6]);
// The approach marker in the style's move colour when the style asks for it: the point at the rapid
// height (grows the box) and the plunge line down to the start.
void DrawRapidMarker(const EventDrawStyle& style, double x, double y, double zRapid, double zStart, double box[6]);
