/*
 * Defines every listed run screen and its registration by name.
 */
#include "run/RunScreens.h"

#include "shell/ScreenDirectory.h"

// The screen comes first, so it is constructed before its registration.
#define QEN_DEFINE_RUN_SCREEN(name) \
  name##Screen name;                \
  static const ScreenNameRegistration name##Registration(#name, &name);
QEN_RUN_SCREENS(QEN_DEFINE_RUN_SCREEN)
#undef QEN_DEFINE_RUN_SCREEN
