#pragma once
// The texts the axis codes show: the board's backlash per axis (codes 127 and 128) and the raw counts
// of the manual read-out (code 131).

#include <string>

// Backlash values in the display unit: X, Y (the lathe's Z) and Z.
std::string BacklashText(const double (&backlash)[3], bool lathe);

struct ManualDroFacts {
  bool lathe = false;
  bool metric = true;
  double position[3] = {};          // millimetres
  unsigned long encoder[3] = {};     // motor encoder counts: X, Y (the lathe's Z), Z
  unsigned long sensor[2] = {};      // sensor or glass scale counts: X, Y
  int sensorFlags = 0;               // bit 0 X sensor, bit 1 Y sensor
};
std::string ManualDroText(const ManualDroFacts& facts);
