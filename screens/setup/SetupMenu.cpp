#include "screens/setup/SetupMenu.h"

#include "shell/ScreenDirectory.h"

SetupScreen Setup;
static const ScreenNameRegistration SetupRegistration("Setup", &Setup);
