// Once the service library has given the service area its behaviour, no service code opens a screen
// that only says it is not built.

#include "service/codes/ServiceScreens.h"
#include "shell/OperatorScreens.h"

#include <gtest/gtest.h>

TEST(ServiceSlots, EveryServiceScreenHasItsBehaviourAfterStartUp) {
  InstallServiceCodeScreens();
  // The start screen's alternative alignment screen of late models is no service code and has no
  // behaviour of its own yet.
#define QEN_EXPECT_FILLED(name)                       \
  if (&name != &ServiceCode203Alt) {                  \
    EXPECT_NE(name.Filled(), nullptr) << #name;       \
  }
  QEN_SERVICE_SCREENS(QEN_EXPECT_FILLED)
#undef QEN_EXPECT_FILLED
  EXPECT_EQ(ServiceCode203Alt.Filled(), nullptr);
}
