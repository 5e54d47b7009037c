/*
 * Builds the global screen name table from a few registered objects and checks its size, its
 * repeated names and fixed positions. Registration has to come before BuildScreenNameTable, which
 * pairs names with the objects known at that moment.
 */
#include "framework/ScreenDirectory.h"

#include "framework/Screen.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Adds nothing to Screen; the test needs just distinct addresses to tell the objects apart.
struct NamedScreen : Screen {};

NamedScreen adjustView, cycle, enterServiceCode, testScreen, helpTypeA, helpTypeB;

}  // namespace

TEST(ScreenDirectory, HoldsEveryNameInOrderWithTheRegisteredObjects) {
  RegisterScreenName("Prog_Look_AdjustView", &adjustView);
  RegisterScreenName("Prog_Look_Cycle", &cycle);
  RegisterScreenName("EnterServiceCode", &enterServiceCode);
  RegisterScreenName("TestScreen", &testScreen);
  RegisterScreenName("Help_Type", &helpTypeA);
  BuildScreenNameTable();
  SetScreenNameCount();
  // Registered after the build on purpose: position 234 must still hold helpTypeA, so a late
  // registration does not reach the finished table.
  RegisterScreenName("Help_Type", &helpTypeB);

  ASSERT_EQ(ScreenNameCount, 310);
  std::map<std::string, std::set<Screen*>> objectsByName;
  std::map<std::string, int> occurrences;
  for (const ScreenNameEntry& entry : ScreenNameTable) {
    // Must stop the test on null, because the next line builds a std::string from the name.
    ASSERT_NE(entry.name, nullptr);
    objectsByName[entry.name].insert(entry.screen);
    ++occurrences[entry.name];
  }
  // Three names stand twice, so 310 entries leave 307 distinct names.
  EXPECT_EQ(objectsByName.size(), 307u);
  for (const char* twice : {"Prog_Look_AdjustView", "Prog_Look_Cycle", "EnterServiceCode"}) {
    EXPECT_EQ(occurrences[twice], 2) << twice;
    // Two null entries would also give a set of one, so the position checks below confirm which
    // object it is.
    EXPECT_EQ(objectsByName[twice].size(), 1u) << twice << " pairs one object both times";
  }

  struct Case {
    int position;
    const char* name;
    Screen* screen;
  };
  const Case cases[] = {
      {0, "TestScreen", &testScreen},
      {90, "Prog_Look_AdjustView", &adjustView}, {93, "Prog_Look_AdjustView", &adjustView},
      {91, "Prog_Look_Cycle", &cycle},    {94, "Prog_Look_Cycle", &cycle},
      {224, "EnterServiceCode", &enterServiceCode}, {246, "EnterServiceCode", &enterServiceCode},
      {234, "Help_Type", &helpTypeA},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ScreenNameTable[c.position].name, c.name) << "position " << c.position;
    EXPECT_EQ(ScreenNameTable[c.position].screen, c.screen) << "position " << c.position;
  }
  // Names that stand in the table without an object of this test keep their places.
  EXPECT_STREQ(ScreenNameTable[1].name, "InitScreen");
  EXPECT_STREQ(ScreenNameTable[309].name, "ServiceCode_Type");
}
