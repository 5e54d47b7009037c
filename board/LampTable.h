#pragma once
// The front-panel lamps: each lamp is one bit of an I/O port, and one shadow byte per port keeps
// what was last written, so switching one lamp keeps the others of its port as they are.

#include "platform/WinTypes.h"

class CLamp {
 public:
  void On();
  void Off();
  bool IsOn() const { return lit != 0; }

  int id = 0;
  WORD port = 0x304;
  BYTE mask = 0;
  BYTE lit = 0;
  int shadowIndex = 0;

 private:
  void Write(bool on);
};

constexpr int kLampCount = 16;
extern CLamp LampTable[kLampCount];

// The last bytes written to ports 0x304 and 0x305.
BYTE GetShadowByte(int index);
// Writes the byte to the port twice; a port that faults (no hardware) is passed over.
void PortOut(WORD port, BYTE value);
void SetStartupLamps();
void SetStatusLamp(bool ok);
bool IsStatusLampRed();
