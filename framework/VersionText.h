#pragma once
// The software version text: version number, build stamp and build counter.

#include <optional>
#include <string>

// "4.2 (MMddYY.hh - counter )" from the build's own date and time, in a buffer of the calling
// thread.
const char* BuildVersionText();

// The same for a given compiler date ("Feb  9 2006") and time ("15:22:07").
const char* FormatVersionText(const char* buildDate, const char* buildTime, int buildCounter);

// The version text of another program of ours, read from its file as the program would show its own;
// nothing when the file carries none.
std::optional<std::string> ProgramVersionText(const std::string& programPath);
