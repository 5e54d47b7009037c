// Once the service library has given the service area its behaviour, no service code opens a screen
// that only says it is not built.

#include "service/codes/ServiceScreens.h"
#include "shell/OperatorScreens.h"

#include <gtest/gtest.h>

TEST(ServiceSlots, EveryServiceScreenHasItsBehaviourAfterStartUp) {
  InstallServiceCodeScreens();
#define QEN_EXPECT_FILLED(name) EXPECT_NE(name.Filled(), nullptr) << #name;
  QEN_SERVICE_SCREENS(QEN_EXPECT_FILLED)
#undef QEN_EXPECT_FILLED
}
