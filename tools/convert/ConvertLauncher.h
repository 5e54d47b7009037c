#pragma once
// The launcher of conversions: it reads the request, chooses the converter program from the source
// and target codes, starts it with the same request, waits for it and answers its exit status.

#include <functional>
#include <string>

#include "converters/ConvertRequest.h"

// The converter program for the pair, by name in the installation folder; empty when no converter
// is routed.
std::string ConverterProgramFor(int sourceCode, int targetCode);

// Starts the program with the request as its one argument and waits for it; its exit status, or
// nothing when it did not start.
using ConverterStarter = std::function<int(const std::string& program, const std::string& request)>;

// Starts the installation's program and waits for it, checking once a second; -1 when it did not start.
int StartConverterAndWait(const std::string& program, const std::string& request);

// The whole launcher for a command line; every failure of its own is status 2.
int RunConvertLauncher(const std::string& commandLine, const ConverterStarter& start = StartConverterAndWait);
