#pragma once
// The program entry: the instance handles of the running program and its main routine.

#include "platform/WinTypes.h"

// Stores the two instance handles and runs the program's main routine; its result is the exit code.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showFlag);

// The program's main routine, defined by each program (RunControl in the control program).
int ProgramMain();

void SetAppInstances(HINSTANCE instance, HINSTANCE previousInstance);
HINSTANCE GetAppInstance();
HINSTANCE GetPreviousAppInstance();
