#pragma once
// The calls a recording board wrote (RecordingBoard.h) read back: each call's name and its numbers in
// the order the board was given them ("CycleG82 30 10 -5 2 5 1 500": X, Y, Z, R, the return level, L
// and P).

#include <sstream>
#include <string>
#include <vector>

namespace qen::test {

struct BoardCall {
  std::string name;            // "RapidMove", "LinearMove", "ArcCw", "Helix", "CycleG81", ...
  std::vector<double> values;  // its numbers as written
};

inline BoardCall ReadBoardCall(const std::string& line) {
  BoardCall call;
  std::istringstream words(line);
  words >> call.name;
  for (double value; words >> value;) call.values.push_back(value);
  return call;
}

// A helix's last number is the code it was given: 6 turns clockwise, 7 counter-clockwise.
inline bool HelixClockwise(const BoardCall& helix) { return helix.values.size() >= 8 && helix.values[7] == 6; }

}  // namespace qen::test
