#pragma once
// The unit kinds of a corner field: a chamfer or a corner radius.

constexpr int kChamferKind = 1;
constexpr int kCornerRadiusKind = 2;
