#pragma once
// The screens of a running program, as the screen graphs name them. The two rows without a directory
// name keep the base behaviour of Screen.

#include "framework/Screen.h"
#include "screens/run/BpRun_Start.h"
#include "screens/run/RunScreen.h"
#include "screens/run/SmallRunScreens.h"

#define QEN_RUN_PLAIN_SCREENS(X) \
  X(Run_Row248) \
  X(Run_Row249) \

#define QEN_DECLARE_RUN_SCREEN(name) \
  class name##Screen final : public Screen {}; \
  extern name##Screen name;
QEN_RUN_PLAIN_SCREENS(QEN_DECLARE_RUN_SCREEN)
#undef QEN_DECLARE_RUN_SCREEN
