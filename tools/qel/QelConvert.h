#pragma once
// QENQEL's run: the request, the converter for its pair of codes, the progress display, the status.

#include <memory>
#include <string>

#include "converters/ConvertRequest.h"
#include "tools/qel/QelConverter.h"

// The converter of the request's source and target codes; null for a pair that QENQEL does not serve.
std::unique_ptr<CQelConverter> MakeQelConverter(const ConvertRequest& request);

// The whole program for its command line: converts and answers the status; what went wrong goes to
// the error text.
int RunQelConvert(const std::string& commandLine, std::string& error);
