#pragma once
// The program the test menu starts that is not the system's own: the platform starts it as a host
// program, by its path, with no shell.

#include <string>

// Starts the program (a drive path) in its folder with no arguments, and waits for it to end; true
// when it started.
bool RunHostProgramAndWait(const std::string& program);
