#pragma once
// QENInput's run: the request, the converter for its source code, the progress display, the status.

#include <memory>
#include <string>

#include "converters/ConvertRequest.h"
#include "tools/input/GCodeConverter.h"

// The converter of the request's source code (two-axis flag set for the mill dialects); null for a
// source code that QENInput does not read.
std::unique_ptr<CGCodeConverter> MakeConverter(const ConvertRequest& request);

// What the operator reads of a conversion's status: the notice of a refused line with its number, or
// the status told in words; empty when all went well.
std::string ConversionErrorText(int status, const CGCodeConverter& converter);

// The whole program for its command line: converts and answers the status; what went wrong goes to
// the error text.
int RunGCodeInput(const std::string& commandLine, std::string& error);
