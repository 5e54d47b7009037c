#pragma once
// Lengths of a groove closer than this are equal (mm).
constexpr double kTolerance = 0.0005;
