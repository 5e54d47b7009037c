#pragma once
// Windows command lines: one text that the started program splits into its arguments itself.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// Splits as the C runtime of Windows does: blanks and tabs separate; double quotes group; 2n
// backslashes before a quote give n and the quote groups, 2n+1 give n and a literal quote; "" inside a
// group is a literal quote. The program name (first word) takes quotes without escapes.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// This process's command line as its starter wrote it. Programs started through the layer get it
// exactly; others get their arguments joined by blanks, quoted where they hold blanks.
LPSTR GetCommandLine();
