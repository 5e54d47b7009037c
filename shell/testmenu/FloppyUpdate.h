#pragma once
// The software update from the floppy disk, for the test menu and the service codes alike: the update
// program on drive A: is started by its own path with its argument, never through a shell or a search
// path, so nothing on the disk becomes a command line (a batch file on the disk is not run); what ran,
// or why nothing did, goes to the error log. Once it runs the control is told to end and leaves the
// machine to it.

#include <string>

// The update program on drive A: as a host path ("A:/QENInstall.exe", else "A:/QENUpdate.exe"); empty
// when the disk has neither as a program.
std::string FloppyUpdateProgram();

// Asks the operator first (MODE or Esc gives up); starts the program and posts the control's exit key.
// A missing program or one that does not start ends in the box that says so. True when it started.
bool UpdateSoftwareFromFloppy(const char* argument);
