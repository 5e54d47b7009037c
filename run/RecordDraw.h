#pragma once
// The drawing primitives of the run-data records. Everything goes into the OpenGL context current on
// the calling thread; points are drawing coordinates (program coordinates plus the fixture offset).

class CGeoPoint;
class CGeoPosition;

// Stippled red strip, width 1, no smoothing.
void DrawRapidLine(const CGeoPoint& from, const CGeoPoint& to);
// Solid blue strip, width 1, no smoothing.
void DrawFeedLine(const CGeoPoint& from, const CGeoPoint& to);
// Yellow X marker at the point.
void DrawPointMarker(const CGeoPoint& point);

// The line states of DrawFeedLine, for records that draw longer strips themselves.
void SetFeedLineState();

// Moves the extents out to hold the point; the XY form leaves Z alone.
void MergeExtents(CGeoPosition& maxCorner, CGeoPosition& minCorner, double x, double y, double z);
void MergeExtentsXY(CGeoPosition& maxCorner, CGeoPosition& minCorner, double x, double y);

// The rapid move to target as the board makes it in three-axis mode: across then down when the
// target is lower, up then across when it is higher; marker at the target, pen to the target, target
// merged into the extents.
void DrawRapidPathTo(const CGeoPoint& target, CGeoPosition& current, CGeoPosition& maxCorner,
                     CGeoPosition& minCorner);
