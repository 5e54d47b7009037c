#pragma once
// The control's one clearance, 0.02 inch: how far a tool stands off the material before it feeds (above a
// level, outside the stock, back from a peck) and how far side-by-side passes overlap.

inline constexpr double kClearance = 0.508;
