#pragma once
// Numbers as the program text writes them, without printf's format parsing or locale: "%d" and "%f"
// (six decimals), with the same characters printf gives.

#include <cstddef>

// The largest text either writer puts out (a double with 309 integer digits, its sign, point and six
// decimals).
constexpr std::size_t kNumberTextMaximum = 320;

// Writes the value at text (room for kNumberTextMaximum characters); the number of characters.
std::size_t WriteInteger(char* text, long long value);
std::size_t WriteFixedSix(char* text, double value);
