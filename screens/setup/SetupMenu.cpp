/*
 * Lays out the main window for the setup menu and registers its screen.
 */
#include "screens/setup/SetupMenu.h"

#include "framework/ScreenDirectory.h"
#include "widgets/MainWindow.h"

void SetupScreen::InitProc() { GetMainWindow().LayoutSetup(); }

SetupScreen Setup;
static const ScreenNameRegistration SetupRegistration("Setup", &Setup);
