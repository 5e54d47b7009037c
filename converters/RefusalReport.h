#pragma once
// The converters' side of the refusal report (framework/RefusalReportFile.h): why a conversion failed,
// written whole beside the output the request names, for the requester to show.

#include <string>

#include "framework/RefusalReportFile.h"

// Writes the reason of a failed conversion (a status other than 0) beside the request's output, in place
// of any earlier report; nothing for a conversion done, a command line without a request or no reason.
void WriteRefusalReport(const std::string& commandLine, int status, const std::string& reason);
