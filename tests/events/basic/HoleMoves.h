#pragma once
// The moves of a hole event's G-code as a short table: "G0 z" and "G1 z" along the hole's axis (Z
// on a mill, Y where the lathe carries its Z), "P n" for a dwell and "NEW" for a lathe's new peck.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

inline std::string HoleMoves(const std::string& gcode, char axis = 'Z') {
  std::istringstream lines(gcode);
  std::string line;
  std::string moves;
  const std::string word = std::string(" ") + axis;
  while (std::getline(lines, line)) {
    if (line.rfind("G0 ", 0) == 0 || line.rfind("G1 ", 0) == 0) {
      const size_t at = line.find(word);
      if (at == std::string::npos) continue;
      char number[32];
      std::snprintf(number, sizeof number, "%g", std::strtod(line.c_str() + at + 2, nullptr));
      moves += line.substr(0, 2) + " " + number + ", ";
    } else if (line.rfind("G4 P", 0) == 0) {
      moves += "P " + line.substr(4) + ", ";
    } else if (line == "(NEW PECK)") {
      moves += "NEW, ";
    }
  }
  return moves;
}
