#pragma once
// The block rules of each dialect the system reads, one table each: this control's own G-code (the run
// path) and the dialects the converters take in. Where two dialects read a word alike, their rows are
// alike; the tables differ only where the dialects do.

#include "gcode/BlockRules.h"

// This control's own G-code, as the run path reads it.
const BlockDialect& RunPathDialect();
// CAM mill files.
const BlockDialect& CamMillDialect();
// HAAS files: G12 and G13 circle pockets, G70 bolt-hole circles, G92 shifts, M97 local calls.
const BlockDialect& HaasDialect();
// FADAL files: G92 shifts and the fixture word E.
const BlockDialect& FadalDialect();
// CAM lathe files: X and Z, the turret's T, G92 thread passes.
const BlockDialect& CamLatheDialect();
