#pragma once
// The value entries of the service codes: a number typed into the input line under the code's own
// prompt, ended with ABS SET or INC SET.

#include <string>

// The value-entry layout with the prompt and the value field showing the default.
void StartServiceValueEntry(int promptId, const std::string& defaultValue);
// Hands one key to the entry; true once the entry has ended, with the typed text in value.
bool EditServiceValue(int key, const char* allowed, int maximumLength, std::string& value);
// The typed text as a number; an empty or unreadable text counts as 0.
double ServiceValueNumber(const std::string& value);
// The typed text as a whole number, held to the range of int (ten digits may be typed).
int ServiceValueInteger(const std::string& value);
// A number in the printf form, in the C locale the control formats with, without the sign of a zero.
std::string FormatServiceValue(const char* format, double value);
