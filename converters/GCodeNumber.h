#pragma once
// The number after a word letter: every digit, sign and point that follows, read as far as it forms a
// number ("1-2" is 1, "--5" is 0).

#include <cstddef>
#include <string_view>

// From position on; true with the value and the position of the number's last character, false (the
// position unchanged) when no such character follows.
bool ParseNumber(std::string_view line, std::size_t& position, double& value);

// The whole part of a word's value, toward zero, held to the range of an int.
int WholePart(double value);
