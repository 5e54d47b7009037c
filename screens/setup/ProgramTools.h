#pragma once
// The tool numbers the current program uses, for the tool tables that mark them.

#include <bitset>

// Bit n is set when an event of the current program names tool n (1-99) in its tool field, or in its
// finish-tool field when it cuts a finish.
std::bitset<100> ToolsOfCurrentProgram();
