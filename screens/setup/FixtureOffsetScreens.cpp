#include "screens/setup/FixtureOffsetScreens.h"

#include "shell/ScreenDirectory.h"

#define QEN_DEFINE_FIXTURE_SCREEN(name) \
  name##Screen name;                    \
  static const ScreenNameRegistration name##Registration(#name, &name);
QEN_FIXTURE_OFFSET_SCREENS(QEN_DEFINE_FIXTURE_SCREEN)
#undef QEN_DEFINE_FIXTURE_SCREEN
