#include "screens/setup/RefPosnScreens.h"

#include "shell/ScreenDirectory.h"

Setup_RefPosnScreen Setup_RefPosn;
Setup_RefPosn_3LatheScreen Setup_RefPosn_3Lathe;
Setup_RefPosn_LimitsOnOffScreen Setup_RefPosn_LimitsOnOff;
static const ScreenNameRegistration RefPosnRegistration("Setup_RefPosn", &Setup_RefPosn);
static const ScreenNameRegistration RefPosnLatheRegistration("Setup_RefPosn_3Lathe", &Setup_RefPosn_3Lathe);
static const ScreenNameRegistration LimitsOnOffRegistration("Setup_RefPosn_LimitsOnOff",
                                                            &Setup_RefPosn_LimitsOnOff);
