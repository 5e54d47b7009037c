/*
 * Feeds ChoosePanel one text per case and compares the whole PanelChoice it returns: the port map,
 * the key map and the two notice texts. A missing and an empty text both give the ports at 0x300
 * with the new key map and announce nothing. A second test checks the key maps themselves, their
 * end mark and where the BACK code 322 sits.
 */
#include "tools/keydeck/PanelPorts.h"

#include <gtest/gtest.h>

namespace {

TEST(PanelChoice, TheKeydeckVariableChoosesPortsAndMatrix) {
  struct Case {
    const char* value;
    WORD base;
    WORD lampA;
    WORD lampB;
    bool oldMatrix;
    bool announced;
    const char* setupText;
    const char* resultText;
  } cases[] = {
      {nullptr, 0x300, 0x305, 0x304, false, false, "", ""},
      {"", 0x300, 0x305, 0x304, false, false, "", ""},
      {"1", 0x307, 0x302, 0x303, true, true, "Setting up for panel type 1 (1).", "Panel is using 0x307 and the old matrix"},
      {"2", 0x300, 0x305, 0x304, true, true, "Setting up for panel type 2 (2).", "Panel is using 0x300 and the old matrix"},
      {"3", 0x300, 0x305, 0x304, false, true, "Setting up for panel type 3 (3).", "Panel is using the NEW matrix at 0x300"},
      {"1x", 0x307, 0x302, 0x303, true, true, "Setting up for panel type 1x (1).",
       "Panel is using 0x307 and the old matrix"},
      {"new", 0x300, 0x305, 0x304, false, true, "Setting up for panel type new (0).",
       "Panel is using the NEW matrix at 0x300"},
      // Nine characters count: "2" followed by zeros to ten characters is read as 200000000.
      {"2000000000", 0x300, 0x305, 0x304, false, true, "Setting up for panel type 200000000 (200000000).",
       "Panel is using the NEW matrix at 0x300"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.value ? test.value : "(not set)");
    const PanelChoice choice = ChoosePanel(test.value);
    EXPECT_EQ(choice.map.columnSelect, test.base);
    EXPECT_EQ(choice.map.rows, test.base);
    EXPECT_EQ(choice.map.lampA, test.lampA);
    EXPECT_EQ(choice.map.lampB, test.lampB);
    // These two ports stay put for every panel type. With type 1 the column select moves to 0x307
    // and so shares its address with the test port.
    EXPECT_EQ(choice.map.status, 0x301);
    EXPECT_EQ(choice.map.test, 0x307);
    EXPECT_EQ(choice.map.keyMap, test.oldMatrix ? OldKeyMap : NewKeyMap);
    EXPECT_EQ(choice.announced, test.announced);
    EXPECT_EQ(choice.setupText, test.setupText);
    EXPECT_EQ(choice.resultText, test.resultText);
  }
}

TEST(PanelChoice, BothKeyMapsEndWithTheEndMark) {
  EXPECT_EQ(NewKeyMap[kEndMarkIndex], kKeyMapEndMark);
  EXPECT_EQ(OldKeyMap[kEndMarkIndex], kKeyMapEndMark);
  // The BACK key sits at index 42 on the old panel only.
  EXPECT_EQ(OldKeyMap[42], 322);
  EXPECT_EQ(NewKeyMap[42], 0);
  // Index 29 here against 42 on the old map. The old index is 7 * 6 + 0, which fits the driver
  // test, where matrix key (7, 0) of the old panel delivers 322.
  EXPECT_EQ(NewKeyMap[6 * 4 + 5], 322);
}

}  // namespace
