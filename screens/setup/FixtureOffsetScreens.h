#pragma once
// The fixture offset table of the mill, its cursor overlays and its erase confirmation.

#include "shell/Screen.h"

#define QEN_FIXTURE_OFFSET_SCREENS(X) \
  X(Setup_FixtureOffset)              \
  X(Setup_FixtureOffset_DataDown)     \
  X(Setup_FixtureOffset_DataUp)       \
  X(Setup_FixtureOffset_DataLeft)     \
  X(Setup_FixtureOffset_DataRight)    \
  X(Setup_FixtureOffset_EraseTable)   \
  X(Setup_FixtureOffset_ErseTableYes)

#define QEN_DECLARE_FIXTURE_SCREEN(name) \
  class name##Screen final : public Screen {}; \
  extern name##Screen name;
QEN_FIXTURE_OFFSET_SCREENS(QEN_DECLARE_FIXTURE_SCREEN)
#undef QEN_DECLARE_FIXTURE_SCREEN
