#include "screens/progio/ProgIoScreens.h"

#include "shell/ScreenDirectory.h"

ProgIoScreen ProgIo;
static const ScreenNameRegistration ProgIoRegistration("ProgIo", &ProgIo);
ProgIo_OpenScreen ProgIo_Open;
static const ScreenNameRegistration ProgIoOpenRegistration("ProgIo_Open", &ProgIo_Open);

#define QEN_DEFINE_PROGIO_SCREEN(name) \
  name##Screen name;                   \
  static const ScreenNameRegistration name##Registration(#name, &name);
QEN_PROGIO_BROWSER_SCREENS(QEN_DEFINE_PROGIO_SCREEN)
#undef QEN_DEFINE_PROGIO_SCREEN
