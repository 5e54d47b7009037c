#pragma once
// The rounded rectangle that the rectangle pocket, profile and island events draw and export: four
// sides shortened by the corner radius, then the four corner arcs, at the event's depth, with the
// fixture offset.

#include <cstdio>

class CEventField;
struct EventDrawStyle;

struct RectPicture {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, z = 0;  // fixture offset added
  double zRapid = 0;
};

// The first corner and the depth move on from the running position; an incremental second corner is
// taken from the first corner, as the tool paths take it. The running position takes the first
// corner, the depth and the Z rapid.
RectPicture PictureOfRect(const CEventField& x1, const CEventField& y1, const CEventField& x2, const CEventField& y2,
                          const CEventField& z, const CEventField& zRapid, int fixture, double running[4]);
// The same for corners that move on from the running position at a depth already resolved (the
// pocket around an island, after the island): the running position takes the first corner in X and Y.
RectPicture PictureOfCorners(const CEventField& x1, const CEventField& y1, const CEventField& x2,
                             const CEventField& y2, double z, double zRapid, int fixture, double running[4]);
void DrawRoundedRect(const EventDrawStyle& style, const RectPicture& picture, double cornerRadius, double box[6]);
// 0 when every record was written, 1 at the first that failed.
int WriteRoundedRectCurve(const EventDrawStyle& style, const RectPicture& picture, double cornerRadius,
                          std::FILE* file);
