#pragma once
// What makes an arc one the board can cut: start and end at one distance from the centre, measured in
// the working plane (G16 to G19), within 0.0254 mm.

// True when an arc ends where it starts (within a fraction of a board step): with a centre given it is a
// full circle, as a block without an end point is.
bool ArcEndsAtItsStart(const double start[3], const double end[3]);

// True when the radii to the start and to the end agree.
bool ArcRadiiAgree(int plane, const double start[3], const double end[3], const double centre[3]);

// 0 for a programmed arc the board cuts as written; RunTextArcRadiiDisagree for radii that disagree
// or an arc without a radius (a full circle of I0 J0, an arc about its own start point);
// RunTextArcLeavesPlane for an end or a centre off the start's plane: the board runs arcs flat at the
// centre's height and steps to the end, so a Z change on G2 or G3 would ramp as a plunge.
int ArcFault(int plane, const double start[3], const double end[3], const double centre[3]);

// 0 for a helix (G6, G7) the board can cut: its axis is parallel to Z, so its start and end must lie at
// one distance from the axis in the XY plane, and that distance must not be 0; else RunTextArcRadiiDisagree.
int HelixFault(const double start[3], const double end[3], const double centre[3]);
