#pragma once
// The number after a word letter, read as an interpreter reads it: blanks inside it are read past ("X 1 0.5"
// is X10.5), and it is one sign, digits and at most one point; any other run of number characters (a
// second sign or point, a comma) is no number of G-code.

#include <cstddef>
#include <string_view>

enum class NumberRead {
  eNone,      // no number character follows
  eNumber,    // one number
  eMalformed  // number characters that form no one number
};

// From position on; with eNumber the value and the position of the number's last character; otherwise the
// position is unchanged.
NumberRead ReadNumber(std::string_view line, std::size_t& position, double& value);

// The whole part of a word's value, toward zero, held to the range of an int.
int WholePart(double value);

// True when the value has no fraction (G1.0 is G1, G91.1 is a code of its own).
bool IsWhole(double value);
