#pragma once
// The front panel's I/O ports as the driver sees them: which ports each panel type wires, chosen once
// per run from the KEYDECK variable, and port access that falls silent for the rest of the run at the
// first fault (no I/O permission, no panel).

#include "platform/WinTypes.h"
#include "tools/keydeck/KeyMaps.h"

#include <string>

struct PanelPortMap {
  WORD columnSelect = 0x300;  // out
  WORD rows = 0x300;          // in
  WORD lampA = 0x305;
  WORD lampB = 0x304;
  WORD status = 0x301;  // in; bit 1 is the run/stop switch
  WORD test = 0x307;
  const int* keyMap = NewKeyMap;
};

// The beeper sounds on a write to this port, whatever the panel type.
constexpr WORD kBeeperPort = 0x301;

// Sets the first five ports of the map for a panel at base 0x300 or 0x307.
void SetPortMap(PanelPortMap& map, WORD base);
void SetOldKeyMap(PanelPortMap& map);

// What the KEYDECK variable chooses (null when it is not set) and the notice that tells the operator.
struct PanelChoice {
  PanelPortMap map;
  bool announced = false;  // a notice is shown: the variable is set and not empty
  std::string setupText;   // "Setting up for panel type <value> (<number>)."
  std::string resultText;  // which ports and matrix the panel uses
};
PanelChoice ChoosePanel(const char* keydeck);

class PanelPorts {
 public:
  // 0 once the hardware is gone.
  BYTE Read(WORD port);
  void Write(WORD port, BYTE value);
  bool HardwareAllowed() const { return hardware_; }

 private:
  bool hardware_ = true;
};
