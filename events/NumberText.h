#pragma once
// Number text in the C locale whatever the process locale is: the program files, the G-code and the
// entry fields must read and write the same bytes on every machine.

#include <string>

// printf "%.*f".
std::string FormatFixed(double value, int decimals);
// printf "%d".
std::string FormatInt(long long value);

// sscanf " %lf %c": 0 when no number, 1 for a number alone (blanks around it allowed), 2 for a number
// followed by another character, which is stored in next.
int ScanDoubleAndChar(const char* text, double& value, char& next);
// sscanf " %d" / " %u %c" in the same manner. An unsigned scan refuses a minus sign.
int ScanIntAndChar(const char* text, long long& value, char& next, bool allowSign);
