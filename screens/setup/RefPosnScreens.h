#pragma once
// The reference position and soft limits of the mill and of the lathe, and the limits switch.

#include "shell/Screen.h"

class Setup_RefPosnScreen final : public Screen {};
class Setup_RefPosn_3LatheScreen final : public Screen {};
class Setup_RefPosn_LimitsOnOffScreen final : public Screen {};

extern Setup_RefPosnScreen Setup_RefPosn;
extern Setup_RefPosn_3LatheScreen Setup_RefPosn_3Lathe;
extern Setup_RefPosn_LimitsOnOffScreen Setup_RefPosn_LimitsOnOff;
