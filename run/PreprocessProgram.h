#pragma once
// Turns the current program into the run file.

#include "shell/Screen.h"

class CPreprocessProgram : public Screen {};

class CSaveTCStream final : public CPreprocessProgram {};

extern CPreprocessProgram ProcessProgram;
extern CSaveTCStream SaveTCStream;
