#pragma once
// Programs the test menu starts that are not the system's own: the platform starts them as host
// programs. The update disk's batch file, run by the system's shell, and the debug program.

#include <string>

// Runs the batch file (a drive path) with /bin/sh; true when the shell started.
bool StartBatchFileWithShell(const std::string& batchFile);
// Starts the program (a drive path) in its folder with no arguments, and waits for it to end; true
// when it started.
bool RunHostProgramAndWait(const std::string& program);
