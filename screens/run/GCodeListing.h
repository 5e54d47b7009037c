#pragma once
// The run screen's program listing of a G-code program: the file's own lines, from its first, in one
// sheet across the information window below the run strip. A G-code program has no events to show.

// Lays out and fills the listing from the G-code file at the host path; the sheet stands from top and
// leaves the room given free under it.
void ShowGCodeListing(const char* hostPath, int top, int roomBelow);
