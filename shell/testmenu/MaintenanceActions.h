#pragma once
// Maintenance actions of the test menu; its software update is FloppyUpdate.h's, shared with the
// service codes.

void ShowWindowsDesktop(const char* title);
// Reads keys until 19, 'B' or BACK (322); the key is consumed.
void WaitDesktopExitKey();
void ConfirmExitAndShutdown();
void ConfirmExitProgram();
void ErrorHandlerTest();
void RunDebug();
