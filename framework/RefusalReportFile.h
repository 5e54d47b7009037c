#pragma once
// A converter that refuses a file leaves its reason (the line and the cause) as a short text file beside
// the output it was asked for, "<output>.why"; the requester reads it to show the reason in its own
// message and removes it before and after. The text is only shown: nothing in it is acted on. Both the
// control and the converters name the file by this.

#include <cstddef>
#include <string>

inline constexpr const char* kRefusalReportEnding = ".why";
// A reason is a line or two; what a report holds past this is not read.
inline constexpr std::size_t kRefusalReportLongest = 600;

inline std::string RefusalReportPath(const std::string& outputPath) { return outputPath + kRefusalReportEnding; }
