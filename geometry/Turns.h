#pragma once
// A half and a whole turn in radians, for the sources that work in angles. A source takes them into
// its own file-local names with `using turns::kPi;`.

#include <numbers>

namespace turns {
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
}  // namespace turns
