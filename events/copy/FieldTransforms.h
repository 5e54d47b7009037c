#pragma once
// Mirror and rotation of an event's points and angles in the XY plane, through its fields' texts. The
// coordinates must have been made absolute first (MakeEventAbsolute). A rectangle cannot lie at an
// angle, so a rotated one becomes a contour start with four lines.

class CEvent;
class CEventField;

// Mirror codes: 1 across y = y0, 2 across x = x0, 3 through the point (x0, y0).
void MirrorPointFields(CEventField& xField, CEventField& yField, double x0, double y0, int code);
void MirrorAngleField(CEventField& field, int code);
void MirrorEventFields(CEvent& event, double x0, double y0, int eventShift, int code);
// Exchanges the two compensation sides (and the two arc directions); compensation off stays.
void SwapCompensationSide(CEventField& field);
void SwapFieldTexts(CEventField& a, CEventField& b);
// Both of an event: the arc direction (eArcDirection) and the tool offset side (eToolOffset).
void SwapSides(CEvent& event);
// Start and end (or the two corners) exchanged.
void ReverseElementFields(CEvent& event);
void CopyCornerField(CEvent& from, CEvent& to);

void RotatePointFields(CEventField& xField, CEventField& yField, double cx, double cy, double angle, int n);
void RotateAngleField(CEventField& field, double angle, int n);
void RotateEventFields(CEvent& event, double cx, double cy, double angle, int eventShift, int n);
// A rectangle pocket (7) or profile (13) as an irregular pocket (8) or profile (14) and four Ovu lines,
// new events owned by the caller. False, with nothing left over, for another type or a failure.
bool SplitRectToContour(CEvent& rectangle, CEvent* out[5]);
