/*
 * Steps the scanner one poll cycle at a time over a simulated key matrix and checks which key
 * messages reach the recording desktop. A key set in the simulator is first noticed, then looked
 * for column by column, delivered once as a press and held; letting it go delivers the release and
 * brings the scanner back to Idle. The scanner carries this progress from one Step to the next, so
 * the number of cycles between changing a key and checking the result matters.
 */
#include "tests/tools/keydeck/PanelFixture.h"
#include "tools/keydeck/KeyMatrixScanner.h"

#include "platform/Message.h"

#include <utility>
#include <vector>

namespace {

class KeyMatrixScannerTest : public PanelFixture {
 protected:
  // With the client both connected and in front, a key arrives as its panel code alone and nothing
  // is typed, which lets most tests compare just the posted list.
  KeyMatrixScannerTest() {
    state.client = client;
    desktop.foreground = client;
  }

  // Steps the scanner for a number of poll cycles.
  void Cycles(KeyMatrixScanner& scanner, int count) {
    for (int i = 0; i < count; ++i) scanner.Step(state);
  }
  void Press(const std::vector<std::pair<int, int>>& keys, bool pressed) {
    for (const auto& [column, row] : keys) simulator.SetMatrixKey(column, row, pressed);
  }

  PanelPorts ports;
  PanelPortMap map;
  PanelState state;
};

// Enough cycles for a scan of all eight columns after the first sight of a key.
constexpr int kFullScan = 12;

TEST_F(KeyMatrixScannerTest, AHeldKeyIsDeliveredOncePressedAndOnceReleased) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> keys;
    int code;
  } cases[] = {
      {"the first column", {{0, 0}}, 264},
      {"the handwheel key", {{5, 2}}, 346},
      {"the last column", {{7, 4}}, 112},
      {"two columns: the lower column wins", {{6, 0}, {3, 1}}, 53},
      {"one column: the lower row wins", {{4, 2}, {4, 0}}, 57},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    desktop.Clear();
    KeyMatrixScanner scanner(ports, map, desktop);
    Press(test.keys, true);
    // A key in column 2 is delivered in cycle 5, as the next test shows, so one in column 7 needs
    // cycle 10. The 12 cycles cover that, and the cycles left over would reveal a repeated press.
    Cycles(scanner, kFullScan);
    EXPECT_EQ(scanner.GetState(), KeyMatrixScanner::Held);
    EXPECT_EQ(desktop.posted, (std::vector<PostedKey>{{kClientThread, WM_KEYDOWN, test.code}})) << "held, no repeat";
    Press(test.keys, false);
    Cycles(scanner, 3);
    EXPECT_EQ(desktop.posted.size(), 2u);
    EXPECT_EQ(desktop.posted.back(), (PostedKey{kClientThread, WM_KEYUP, test.code}));
    EXPECT_EQ(scanner.GetState(), KeyMatrixScanner::Idle);
    // With all eight columns driven, a single read of the rows shows a key in whichever column it
    // lies; driving fewer would hide some keys from an idle scanner.
    EXPECT_EQ(simulator.ReadOutput(map.columnSelect), 0xFF) << "every column driven while idle";
  }
}

TEST_F(KeyMatrixScannerTest, AKeyIsConfirmedInTheCycleAfterItsColumnIsDriven) {
  KeyMatrixScanner scanner(ports, map, desktop);
  simulator.SetMatrixKey(2, 1, true);
  // Seen, scan started at column 0, then columns 0, 1 and 2 read in turn.
  for (int cycle = 1; cycle <= 4; ++cycle) {
    scanner.Step(state);
    EXPECT_TRUE(desktop.posted.empty()) << "cycle " << cycle;
  }
  scanner.Step(state);
  EXPECT_EQ(desktop.posted, (std::vector<PostedKey>{{kClientThread, WM_KEYDOWN, 50}}));
  // The result is the key's position, column times 6 plus row: 2 * 6 + 1 = 13. The code 50 sent to
  // the client is looked up from it. The handwheel key at column 5, row 2 is position 32 by the
  // same rule.
  EXPECT_EQ(scanner.LastResult(), 13);
}

TEST_F(KeyMatrixScannerTest, ABlipOfOneCycleIsNoKey) {
  KeyMatrixScanner scanner(ports, map, desktop);
  simulator.SetMatrixKey(1, 1, true);
  scanner.Step(state);
  // The key is gone before its column is read, so the scan runs through all columns, finds nothing
  // and must end in Idle without a press or a release.
  simulator.SetMatrixKey(1, 1, false);
  Cycles(scanner, kFullScan);
  EXPECT_TRUE(desktop.posted.empty());
  EXPECT_EQ(scanner.GetState(), KeyMatrixScanner::Idle);
}

TEST_F(KeyMatrixScannerTest, TheRunStopSwitchGoesToTheClientAloneOnPressAndRelease) {
  // Another window in front is the telling case: a matrix key would be typed into it as well as
  // posted.
  desktop.foreground = other;
  KeyMatrixScanner scanner(ports, map, desktop);
  // The switch is read from a bit of the status port, not from the matrix, and its result is the
  // key code itself instead of a position.
  simulator.SetInput(map.status, 0x02);
  Cycles(scanner, 4);
  EXPECT_EQ(scanner.LastResult(), kRunStopKey);
  simulator.SetInput(map.status, 0);
  Cycles(scanner, 3);
  EXPECT_EQ(desktop.posted,
            (std::vector<PostedKey>{{kClientThread, WM_KEYDOWN, kRunStopKey}, {kClientThread, WM_KEYUP, kRunStopKey}}));
  EXPECT_TRUE(desktop.typed.empty()) << "never typed into the program in front";
}

TEST_F(KeyMatrixScannerTest, RowsWithoutAKeyRowBitGiveNoPhantomKey) {
  KeyMatrixScanner scanner(ports, map, desktop);
  // Bits 6 and 7 of the row port answer whatever column is driven.
  simulator.SetInput(map.rows, 0xC0);
  // Two full scans, so that a scan started by these bits can end empty and start again, still
  // without a key.
  Cycles(scanner, 2 * kFullScan);
  EXPECT_TRUE(desktop.posted.empty());
  EXPECT_TRUE(desktop.typed.empty());
  simulator.SetInput(map.rows, 0);
  Cycles(scanner, 3);
  EXPECT_TRUE(desktop.posted.empty()) << "nor a release";
}

TEST_F(KeyMatrixScannerTest, TheOldPanelAt0x307FindsItsBackKey) {
  const PanelChoice choice = ChoosePanel("1");
  // The simulated matrix has to answer at the ports that the chosen map reads. Column 7, row 0 is
  // then position 7 * 6 = 42, where the old panel has its BACK key.
  simulator.WireKeyMatrix(0x307);
  KeyMatrixScanner scanner(ports, choice.map, desktop);
  simulator.SetMatrixKey(7, 0, true);
  Cycles(scanner, kFullScan);
  EXPECT_EQ(desktop.posted, (std::vector<PostedKey>{{kClientThread, WM_KEYDOWN, kBackKey}}));
}

TEST_F(KeyMatrixScannerTest, WithoutHardwareNothingIsEverFound) {
  // This has to come before the scanner is built, because its constructor already makes the first
  // port access: HardwareAllowed is false before any Step.
  ScopedEnvironment none("QEN_HARDWARE", "none");
  KeyMatrixScanner scanner(ports, map, desktop);
  EXPECT_FALSE(ports.HardwareAllowed()) << "the first access faulted";
  Cycles(scanner, kFullScan);
  EXPECT_EQ(scanner.GetState(), KeyMatrixScanner::Idle);
  EXPECT_TRUE(desktop.posted.empty());
  EXPECT_EQ(ports.Read(0x300), 0);
}

}  // namespace
