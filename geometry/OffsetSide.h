#pragma once
// The side a tool path is offset to and the ways an element is moved by an offset. Programs store
// and G-code writes them as numbers; those are read into these types at one place each (below), and
// everything past that place speaks of sides and modes, never of signs.

// The side of the contour the tool runs on, seen along its travel: G41 left, G42 right.
enum class OffsetSide : int { Left = -1, None = 0, Right = 1 };

// How CGeoElement::Offset moves an element by the offset distance: to a side in the plane, or along
// the up vector of its offset frame (the fillet of elements out of the XY plane tries up and down).
// None moves it to no side; outside tool-path mode every mode first lifts it by the distance.
enum class OffsetMode : int { Left = -1, None = 0, Right = 1, Up = 2, Down = 3 };

// The side of a compensation G-code: 41 left, 42 right, any other (40) none.
constexpr OffsetSide OffsetSideOfGCode(int code) {
  return code == 41 ? OffsetSide::Left : code == 42 ? OffsetSide::Right : OffsetSide::None;
}

constexpr OffsetMode ModeOf(OffsetSide side) {
  return side == OffsetSide::Left ? OffsetMode::Left : side == OffsetSide::Right ? OffsetMode::Right : OffsetMode::None;
}

constexpr OffsetSide Opposite(OffsetSide side) {
  return side == OffsetSide::Left ? OffsetSide::Right : side == OffsetSide::Right ? OffsetSide::Left : OffsetSide::None;
}

// The factor of the element's side vector, which points right of its travel: 1 right, -1 left, 0 none.
constexpr int RightSign(OffsetSide side) { return side == OffsetSide::Right ? 1 : side == OffsetSide::Left ? -1 : 0; }

// A side carried as a sign by the tool-path requests and the contour offsets: -1 left, 1 right, any
// other none.
constexpr OffsetSide OffsetSideOfSign(int sign) {
  return sign == -1 ? OffsetSide::Left : sign == 1 ? OffsetSide::Right : OffsetSide::None;
}

// The sign the region offsets take for a side: 1 keeps the region left of the contour, -1 right.
constexpr int LeftSign(OffsetSide side) { return -RightSign(side); }
