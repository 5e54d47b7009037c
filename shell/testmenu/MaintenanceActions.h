#pragma once
// Maintenance actions of the test menu; the software update is also used by service codes.

#include <string>

void ShowWindowsDesktop(const char* title);
// Reads keys until 19, 'B' or BACK (322); the key is consumed.
void WaitDesktopExitKey();
void UpdateSoftwareFromFloppy(const char* argument);
void ConfirmExitAndShutdown();
void ConfirmExitProgram();
void ErrorHandlerTest();
void RunDebug();

// The update program on drive A: "A:/QENInstall.exe", else "A:/QENUpdate.exe"; empty when neither.
std::string FindUpdateProgram();
// The update program's command line: the program, one blank, the argument.
std::string UpdateCommandLine(const std::string& program, const char* argument);
