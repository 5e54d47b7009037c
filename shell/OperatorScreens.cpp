#include "shell/OperatorScreens.h"

#include "shell/ScreenDirectory.h"

#define QEN_DEFINE_OPERATOR_SCREEN(name) \
  name##Screen name;                     \
  static const ScreenNameRegistration name##Registration(#name, &name);
QEN_OPERATOR_SCREENS(QEN_DEFINE_OPERATOR_SCREEN)
#undef QEN_DEFINE_OPERATOR_SCREEN

Screen* Help_Type = &Help_GroupA_Type10;
static const ScreenNameRegistration HelpTypeRegistration("Help_Type", Help_Type);
