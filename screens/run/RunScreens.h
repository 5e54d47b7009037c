#pragma once
// The screens of a running program, as the screen graphs name them.

#include "framework/Screen.h"
#include "screens/run/BpRun_Start.h"
#include "screens/run/RunScreen.h"
#include "screens/run/SmallRunScreens.h"
