/*
 * Dumps an event list without events in both unit systems and compares the whole text.
 */
#include "shell/testmenu/StateTest.h"

#include "framework/EventList.h"
#include "framework/TString.h"

#include <gtest/gtest.h>

#include <string>

TEST(StateDump, AnEmptyProgramHoldsUnitsG40AndM30) {
  struct Case {
    bool metric;
    const char* expected;
  } const cases[] = {{true, "G21\nG40\nM30\n"}, {false, "G20\nG40\nM30\n"}};
  for (const Case& c : cases) {
    EventList events;
    // The old text must be gone afterwards, which shows that the dump replaces the string instead
    // of appending to it.
    TString out("left over from before");
    WriteStateDump(events, c.metric, out);
    EXPECT_EQ(std::string(out.GetText()), c.expected) << "metric " << c.metric;
  }
}
