#pragma once
// The circle that the circle pocket, profile and island events draw and export: its centre moved on
// from the running position like any event point, at the event's depth, with the fixture offset.

#include <cstdio>

class CEventField;
struct EventDrawStyle;

struct CirclePicture {
  double centre[3] = {0, 0, 0};  // fixture offset added
  double zRapid = 0;             // fixture offset added
};

// The running position takes the centre and the Z rapid (without the fixture offset).
CirclePicture PictureOfCircle(const CEventField& x, const CEventField& y, const CEventField& z,
                              const CEventField& zRapid, int fixture, double running[4]);
// The approach marker at the centre moved by markerShiftX, then the circle in the contour colour.
void DrawCircle(const EventDrawStyle& style, const CirclePicture& picture, double radius, double markerShiftX,
                double box[6]);
// A hole record of the circle: 0 when written, 1 when the writer failed.
int WriteCircleCurve(const EventDrawStyle& style, const CirclePicture& picture, double radius, std::FILE* file);
