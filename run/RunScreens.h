#pragma once
// The screens of a running program. Until a screen's own behaviour is built it keeps the base
// behaviour of Screen.

#include "shell/Screen.h"

#define QEN_RUN_SCREENS(X) \
  X(Run) \
  X(RunHelp) \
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
  X(Run_Start_ShowAbs) \
  X(Run_Start_ShowInc) \
  X(Run_Start_ShowPath) \
  X(Run_Start_ShowProg) \
  X(Run_Trialrun) \
  X(Run_Row248) \
  X(Run_Row249) \

#define QEN_DECLARE_RUN_SCREEN(name) \
  class name##Screen final : public Screen {}; \
  extern name##Screen name;
QEN_RUN_SCREENS(QEN_DECLARE_RUN_SCREEN)
#undef QEN_DECLARE_RUN_SCREEN
