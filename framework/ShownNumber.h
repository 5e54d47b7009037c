#pragma once
// Numbers as a screen shows them: printf's "%.*f" in the C locale, except that a value that rounds to
// zero is shown without a sign. An operator reads "-0.0000" as a real negative offset.

#include <string>

std::string ShownNumber(double value, int decimals);
