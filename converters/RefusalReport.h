#pragma once
// The converters' side of the refusal report (screens/progio/RefusalReport.h): why a conversion failed,
// written whole beside the output the request names, for the requester to show.

#include <string>

// Writes the reason beside the request's output, in place of any earlier report; nothing when the command
// line holds no request or the reason is empty.
void WriteRefusalReport(const std::string& commandLine, const std::string& reason);
