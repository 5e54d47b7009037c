#include "run/PreprocessProgram.h"

#include "shell/ScreenDirectory.h"

CPreprocessProgram ProcessProgram;
CSaveTCStream SaveTCStream;

static const ScreenNameRegistration ProcessProgramRegistration("ProcessProgram", &ProcessProgram);
static const ScreenNameRegistration SaveTCStreamRegistration("SaveTCStream", &SaveTCStream);
