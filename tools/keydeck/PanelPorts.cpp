/*
 * Turns the text of the KEYDECK variable into a port map and wraps port access so that a fault
 * ends it. ChoosePanel starts from the map's defaults; types 1 and 2 overwrite them with their
 * base port and the old matrix. PanelPorts keeps one flag, cleared at the first HardwareFault and
 * not set again: later reads give 0 and later writes do nothing.
 */
#include "tools/keydeck/PanelPorts.h"

#include "platform/Hardware.h"

#include <cstdlib>
#include <cstring>

namespace {
// The variable is read into a buffer of ten characters: nine of them count.
constexpr std::size_t kKeydeckBufferSize = 10;
}  // namespace

void SetPortMap(PanelPortMap& map, WORD base) {
  map.columnSelect = base;
  map.rows = base;
  map.status = 0x301;
  if (base == 0x307) {
    map.lampA = 0x302;
    map.lampB = 0x303;
  } else {
    map.lampA = 0x305;
    map.lampB = 0x304;
  }
}

void SetOldKeyMap(PanelPortMap& map) { map.keyMap = OldKeyMap; }

PanelChoice ChoosePanel(const char* keydeck) {
  PanelChoice choice;
  if (keydeck == nullptr || *keydeck == 0) return choice;
  char value[kKeydeckBufferSize] = {};
  // The last byte is left out so that the zeroed buffer stays terminated. "2abc" counts as 2;
  // "abc" counts as 0 and takes the new matrix.
  std::strncpy(value, keydeck, kKeydeckBufferSize - 1);
  const int number = std::atoi(value);
  choice.announced = true;
  choice.setupText = std::string("Setting up for panel type ") + value + " (" + std::to_string(number) + ").";
  if (number == 1) {
    SetPortMap(choice.map, 0x307);
    SetOldKeyMap(choice.map);
    choice.resultText = "Panel is using 0x307 and the old matrix";
  } else if (number == 2) {
    SetPortMap(choice.map, 0x300);
    SetOldKeyMap(choice.map);
    choice.resultText = "Panel is using 0x300 and the old matrix";
  } else {
    choice.resultText = "Panel is using the NEW matrix at 0x300";
  }
  return choice;
}

BYTE PanelPorts::Read(WORD port) {
  if (!hardware_) return 0;
  try {
    return _inp(port);
  } catch (const HardwareFault&) {
    hardware_ = false;
    return 0;
  }
}

void PanelPorts::Write(WORD port, BYTE value) {
  if (!hardware_) return;
  try {
    _outp(port, value);
  } catch (const HardwareFault&) {
    hardware_ = false;
  }
}
