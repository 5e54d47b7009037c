#pragma once
// Numbers as a screen shows them: printf's "%.*f" in the C locale, except that a value that rounds to
// zero is shown without a sign. An operator reads "-0.0000" as a real negative offset.

#include <string>

std::string ShownNumber(double value, int decimals);

// A number printf wrote in a format of its own (a language text's, a padded one), with the minus of a
// zero taken away; a number padded on the left keeps its width. A "+" flag's sign is the caller's.
std::string WithoutZeroSign(std::string shown);
