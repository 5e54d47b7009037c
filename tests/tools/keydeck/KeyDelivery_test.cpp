/*
 * Feeds panel positions with a press or release to DeliverKey and checks everything that comes out
 * of it. Messages for the client, keys typed into the window in front and changes of the MODE
 * key's event are collected by the recording desktop, while beeper and lamp outputs are read back
 * from the simulated ports. What a key turns into depends on the port map, the connected client,
 * the control mode and the window in front, so the tests set these before each delivery.
 */
#include "tests/tools/keydeck/PanelFixture.h"
#include "tools/keydeck/KeyDelivery.h"

#include "platform/Hardware.h"
#include "platform/Message.h"

#include <vector>

namespace {

class KeyDeliveryTest : public PanelFixture {};

// Both lists are compared whole, in order and count, so an empty one demands that nothing is sent
// that way.
struct DeliveryCase {
  const char* what;
  bool oldPanel;
  bool connected;
  bool otherInFront;
  BYTE controlMode;
  int index;
  int kind;
  std::vector<PostedKey> posted;
  std::vector<TypedKey> typed;
};

TEST_F(KeyDeliveryTest, KeysReachTheClientAndTheProgramInFront) {
  constexpr DWORD c = kClientThread;
  // One position gives different codes by window. MODE, position 3, is typed and posted as virtual
  // key 27 when another program is in front, but the client in front gets its panel code 333, as
  // the next test shows.
  const DeliveryCase cases[] = {
      {"client in front: the panel code, to the client alone", false, true, false, 1, 32, kKeyPress,
       {{c, WM_KEYDOWN, 346}}, {}},
      {"release of the same key", false, true, false, 1, 32, kKeyRelease, {{c, WM_KEYUP, 346}}, {}},
      {"no client: typed into the program in front", false, false, true, 1, 30, kKeyPress, {}, {{13, false}}},
      {"another program in front: typed, and the client gets the virtual key", false, true, true, 1, 0, kKeyPress,
       {{c, WM_KEYDOWN, 8}}, {{8, false}}},
      {"MODE typed into another program is Escape", false, true, true, 1, 3, kKeyRelease, {{c, WM_KEYUP, 27}},
       {{27, true}}},
      {"a digit typed into another program", false, false, true, 1, 14, kKeyPress, {}, {{49, false}}},
      {"old BACK key in Windows mode: 322 for the mode, then the key", true, true, false, 0, 42, kKeyPress,
       {{c, WM_KEYDOWN, 322}, {c, WM_KEYDOWN, 322}}, {}},
      {"old BACK key released in Windows mode", true, true, false, 0, 42, kKeyRelease,
       {{c, WM_KEYUP, 322}, {c, WM_KEYUP, 322}}, {}},
      {"old BACK key in control mode", true, true, false, 1, 42, kKeyPress, {{c, WM_KEYDOWN, 322}}, {}},
      {"no key at the new panel's position 42", false, true, false, 0, 42, kKeyPress, {}, {}},
      {"no key at an empty position", false, true, true, 1, 1, kKeyPress, {}, {}},
      {"the end mark is no key", false, true, true, 1, 48, kKeyPress, {}, {}},
      {"the end mark's release is no key either", false, true, true, 1, 48, kKeyRelease, {}, {}},
  };
  PanelPorts ports;
  for (const DeliveryCase& test : cases) {
    SCOPED_TRACE(test.what);
    // Clear empties the three logs only. The window-to-thread table stays, since without it the
    // client would have thread 0 and PostKey would drop its messages.
    desktop.Clear();
    PanelPortMap map;
    // SetOldKeyMap changes the map in place, so each case starts from a fresh one; otherwise an
    // old-panel case would leak into the new-panel cases after it.
    if (test.oldPanel) SetOldKeyMap(map);
    PanelState state;
    state.client = test.connected ? client : nullptr;
    state.controlMode = test.controlMode;
    desktop.foreground = test.otherInFront ? other : client;
    DeliverKey(ports, map, state, desktop, test.index, test.kind);
    EXPECT_EQ(desktop.posted, test.posted);
    EXPECT_EQ(desktop.typed, test.typed);
  }
}

TEST_F(KeyDeliveryTest, TheModeKeysEventIsHeldFromPressToRelease) {
  PanelPorts ports;
  PanelPortMap map;
  PanelState state;
  state.client = client;
  desktop.foreground = client;
  DeliverKey(ports, map, state, desktop, 3, kKeyPress);
  // Another key pressed while MODE is down must not touch the event: the log would then hold more
  // than the one true and one false expected below.
  DeliverKey(ports, map, state, desktop, 32, kKeyPress);
  DeliverKey(ports, map, state, desktop, 3, kKeyRelease);
  EXPECT_EQ(desktop.modeKeyHeld, (std::vector<bool>{true, false}));
  EXPECT_EQ(desktop.posted.front(), (PostedKey{kClientThread, WM_KEYDOWN, 333}));
}

TEST_F(KeyDeliveryTest, OnlyPressesBeepAndOnlyWhileTheBeeperIsOn) {
  PanelPorts ports;
  PanelPortMap map;
  PanelState state;
  state.client = client;
  struct Case {
    BYTE beeper;
    int kind;
    BYTE beeperPort;
  } cases[] = {{1, kKeyPress, 0}, {1, kKeyRelease, 0x55}, {0, kKeyPress, 0x55}};
  for (const Case& test : cases) {
    // The port is preset to 0x55 so that an untouched port can be told from a beep, which leaves 0
    // there. A release, or a press with the beeper off, must still read 0x55.
    _outp(kBeeperPort, 0x55);
    state.beeper = test.beeper;
    DeliverKey(ports, map, state, desktop, 32, test.kind);
    EXPECT_EQ(simulator.ReadOutput(kBeeperPort), test.beeperPort) << int(test.beeper) << " " << test.kind;
  }
}

TEST_F(KeyDeliveryTest, TheBackKeyShowsTheConnectionOnTheLamps) {
  PanelPorts ports;
  PanelPortMap map;
  SetOldKeyMap(map);
  // The expected lamps add up from three bits: 1 for a connected client, 2 for control mode 0, 4
  // for a client that is not in front. Connected in mode 1 behind another window gives 1 + 4 = 5;
  // no client in mode 0 gives 4 + 2 = 6.
  struct Case {
    bool connected;
    BYTE controlMode;
    bool clientInFront;
    BYTE lamps;
  } cases[] = {{true, 1, true, 1}, {true, 0, true, 3}, {true, 1, false, 5}, {false, 1, false, 4}, {false, 0, false, 6}};
  for (const Case& test : cases) {
    PanelState state;
    state.client = test.connected ? client : nullptr;
    state.controlMode = test.controlMode;
    desktop.foreground = test.clientInFront ? client : other;
    DeliverKey(ports, map, state, desktop, kBackKeyIndex, kKeyPress);
    EXPECT_EQ(simulator.ReadOutput(map.lampA), test.lamps)
        << test.connected << int(test.controlMode) << test.clientInFront;
  }
}

}  // namespace
