#pragma once
// Levels and sizes the pocket and profile events share.

#include "geometry/Clearance.h"

// The level above the work the tool moves at between the cuts.
constexpr double kAboveLevel = kClearance;
// A contour narrower than this on an axis has nothing to cut (mm).
constexpr double kMinimumExtent = 0.001;
