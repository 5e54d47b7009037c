#include "board/LampTable.h"

#include "board/Slave.h"
#include "platform/Hardware.h"

#include <mutex>

namespace {

BYTE shadowBytes[2] = {0, 0};

// Lamps are switched from the GUI, status, screensaver and selection threads: each change of a
// shadow byte and its port write happen under one lock, so no change is lost.
std::recursive_mutex& LampLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

CLamp LampTable[kLampCount] = {
    {0, 0x305, 0x01, 0, 1}, {1, 0x304, 0x02, 0, 0}, {2, 0x304, 0x01, 0, 0}, {3, 0x305, 0x04, 0, 1},
    {4, 0x305, 0x08, 0, 1}, {5, 0x305, 0x10, 0, 1}, {6, 0x305, 0x02, 0, 1}, {7, 0x304, 0x04, 0, 0},
    {8, 0x304, 0x08, 0, 0}, {}, {}, {}, {}, {}, {}, {},
};

BYTE GetShadowByte(int index) {
  std::lock_guard<std::recursive_mutex> guard(LampLock());
  return shadowBytes[index == 1 ? 1 : 0];
}

void PortOut(WORD port, BYTE value) {
  for (int i = 0; i < 2; ++i) {
    try {
      _outp(port, value);
    } catch (const HardwareFault&) {
      // Without the panel hardware the lamps show nothing; their states still change.
    }
  }
}

void CLamp::Write(bool on) {
  if (port == 0 || mask == 0) return;
  std::lock_guard<std::recursive_mutex> guard(LampLock());
  BYTE& shadow = shadowBytes[shadowIndex == 1 ? 1 : 0];
  shadow = on ? static_cast<BYTE>(shadow | mask) : static_cast<BYTE>(shadow & ~mask);
  PortOut(port, shadow);
  lit = on ? 1 : 0;
}

void CLamp::On() { Write(true); }
void CLamp::Off() { Write(false); }

void SetStartupLamps() {
  if (GetSlave().GetHandwheelCourseFine()) {
    LampTable[6].On();
    LampTable[5].Off();
  } else {
    LampTable[6].Off();
    LampTable[5].On();
  }
  LampTable[2].Off();
  LampTable[1].On();
  LampTable[0].Off();
  LampTable[3].Off();
  LampTable[4].On();
  GetSlave().SetCoolantModeOff();
  LampTable[7].Off();
  LampTable[8].Off();
}

void SetStatusLamp(bool ok) {
  if (ok) {
    LampTable[3].On();
    LampTable[4].Off();
  } else {
    LampTable[3].Off();
    LampTable[4].On();
  }
}

bool IsStatusLampRed() { return LampTable[4].IsOn(); }
