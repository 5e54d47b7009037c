#pragma once
// A lathe (MachineMode 3, millimetres, spindle control) with turning and threading tools, and the ways
// the lathe tests read the G-code: the numbers of one word on every line that starts with a code.

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/events/basic/BasicEventFixture.h"

class LatheEventTest : public BasicEventTest {
protected:
  LatheEventTest() {
    for (int type : {26, 30, 33}) RegisterEventFactory(type, nullptr);
    UseMachineMode(3);
    SetTool(1, 0.8, 1);   // turning tool, nose radius 0.4
    SetTool(2, 0.0, 1);   // sharp turning tool
    SetTool(7, 0.0, 7);   // outside threading tool
    SetTool(8, 0.0, 8);   // inside threading tool
  }

  static void Put(CEventField& field, double value, bool incremental = false) {
    field.SetDouble(value);
    field.SetState(CEventField::eEntered);
    field.SetMode(incremental ? CEventField::eIncremental : CEventField::eAbsolute);
  }

  // The lines of the G-code that begin with the prefix.
  static std::vector<std::string> LinesStartingWith(const std::string& gcode, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(gcode);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  // The number after " <word>" in a line (X, Y, I, ...); NaN when the word is missing.
  static double Word(const std::string& line, const std::string& word) {
    const size_t at = line.find(" " + word);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(line.c_str() + at + 1 + word.size(), nullptr);
  }
  static int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
};
