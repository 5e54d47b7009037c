/*
 * Enters the run screens in the screen directory by expanding one list of names into a static
 * registration for each.
 */
#include "screens/run/RunScreens.h"

#include "framework/ScreenDirectory.h"

// Every run screen by the name the screen directory knows it by.
#define QEN_RUN_SCREEN_NAMES(X) \
  X(Run) \
  X(Run_MultFix) \
  X(Run_MultFix_DataBack) \
  X(Run_MultFix_DataFwd) \
  X(Run_MultFix_PageBack) \
  X(Run_MultFix_PageFwd) \
  X(Run_Start) \
  X(Run_StartEventNum) \
  X(Run_Start_RunOver) \
  X(Run_Start_RunTeach) \
  X(Run_Start_RunTeach_RunOver) \
  X(Run_Start_RunDoOne) \
  X(Run_Start_RunDoOne_RunOver) \
  X(Run_Start_ShowAbs) \
  X(Run_Start_ShowInc) \
  X(Run_Start_ShowPath) \
  X(Run_Start_ShowProg) \
  X(Run_Trialrun) \

// X(Run) becomes RunRegistration("Run", &Run), so each entry must be spelled exactly like a
// declared screen object.
#define QEN_REGISTER_RUN_SCREEN(name) static const ScreenNameRegistration name##Registration(#name, &name);
QEN_RUN_SCREEN_NAMES(QEN_REGISTER_RUN_SCREEN)
#undef QEN_REGISTER_RUN_SCREEN
