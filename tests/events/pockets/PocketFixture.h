#pragma once
// The pocket, profile and island events as a program runs them, and what the tests check of their
// G-code: the moves read back as the machine would follow them, sampled along every arc, so that a
// test can ask where the tool centre went while it cut.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "events/pockets/PocketFamily.h"
#include "settings/CConfig.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace pockettest {

struct Move {
  int g = 0;  // 0 rapid, 1 feed, 2 clockwise arc, 3 counter-clockwise arc
  double from[3] = {0, 0, 0};
  double to[3] = {0, 0, 0};
  double centre[3] = {0, 0, 0};
  double feed = 0;

  bool Cuts() const { return g != 0; }
  bool IsArc() const { return g == 2 || g == 3; }
  double Radius() const { return std::hypot(from[0] - centre[0], from[1] - centre[1]); }
  double EndRadius() const { return std::hypot(to[0] - centre[0], to[1] - centre[1]); }
  // The swept angle, positive, at most a full turn.
  double Sweep() const {
    const double a0 = std::atan2(from[1] - centre[1], from[0] - centre[0]);
    const double a1 = std::atan2(to[1] - centre[1], to[0] - centre[0]);
    double sweep = g == 3 ? a1 - a0 : a0 - a1;
    while (sweep <= 1e-9) sweep += 2 * M_PI;
    while (sweep > 2 * M_PI + 1e-9) sweep -= 2 * M_PI;
    return sweep;
  }
  // Points along the move, ends included.
  std::vector<std::array<double, 3>> Samples(int count = 48) const {
    std::vector<std::array<double, 3>> points;
    if (!IsArc()) {
      for (int k = 0; k <= count; ++k) {
        const double t = static_cast<double>(k) / count;
        points.push_back({from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1]),
                          from[2] + t * (to[2] - from[2])});
      }
      return points;
    }
    const double a0 = std::atan2(from[1] - centre[1], from[0] - centre[0]);
    const double sweep = g == 3 ? Sweep() : -Sweep();
    const double r = Radius();
    for (int k = 0; k <= count; ++k) {
      const double t = static_cast<double>(k) / count;
      points.push_back({centre[0] + r * std::cos(a0 + t * sweep), centre[1] + r * std::sin(a0 + t * sweep),
                        from[2] + t * (to[2] - from[2])});
    }
    return points;
  }
};

// The moves of G-code in millimetres, starting from the origin.
inline std::vector<Move> ReadMoves(const std::string& gcode) {
  std::vector<Move> moves;
  std::istringstream lines(gcode);
  std::string line;
  double at[3] = {0, 0, 0};
  double feed = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("F", 0) == 0) {
      feed = std::atof(line.c_str() + 1);
      continue;
    }
    int g = -1;
    for (int candidate = 0; candidate < 4; ++candidate) {
      const std::string word = "G" + std::to_string(candidate) + " X";
      if (line.rfind(word, 0) == 0) g = candidate;
    }
    if (g < 0) continue;
    Move move;
    move.g = g;
    move.feed = feed;
    std::memcpy(move.from, at, sizeof at);
    double ijk[3] = {0, 0, 0};
    if (g >= 2) {
      std::sscanf(line.c_str() + 2, " X%lf Y%lf Z%lf I%lf J%lf K%lf", &move.to[0], &move.to[1], &move.to[2], &ijk[0],
                  &ijk[1], &ijk[2]);
      for (int i = 0; i < 3; ++i) move.centre[i] = at[i] + ijk[i];
    } else {
      std::sscanf(line.c_str() + 2, " X%lf Y%lf Z%lf", &move.to[0], &move.to[1], &move.to[2]);
    }
    std::memcpy(at, move.to, sizeof at);
    moves.push_back(move);
  }
  return moves;
}

// The rapid that comes down to the height, 0 when none does: it must come straight down, never slant
// into the material.
inline const Move* RapidDownTo(const std::vector<Move>& moves, double z) {
  for (const Move& m : moves)
    if (m.g == 0 && std::fabs(m.to[2] - z) < 1e-5 && m.from[2] > z) return &m;
  return nullptr;
}

// The largest distance from a cutting move to what it must keep clear of, by a measure where a
// positive value means the tool centre went too far.
inline double WorstExcess(const std::vector<Move>& moves, const std::function<double(double, double)>& excess) {
  double worst = -1e9;
  for (const Move& move : moves) {
    if (!move.Cuts()) continue;
    for (const auto& p : move.Samples()) worst = std::max(worst, excess(p[0], p[1]));
  }
  return worst;
}

// Distance from a point to the rectangle (min corner, max corner); 0 inside.
inline double DistanceToBox(double x, double y, double x1, double y1, double x2, double y2) {
  const double dx = std::max({std::min(x1, x2) - x, 0.0, x - std::max(x1, x2)});
  const double dy = std::max({std::min(y1, y2) - y, 0.0, y - std::max(y1, y2)});
  return std::hypot(dx, dy);
}

// How far a tool centre lies outside the rounded rectangle narrowed by the tool radius (positive:
// the tool cuts the wall).
inline double BeyondRoundedWall(double x, double y, double x1, double y1, double x2, double y2, double corner,
                                double toolRadius) {
  const double k = std::max(corner, toolRadius);
  const double lx = std::min(x1, x2) + k, hx = std::max(x1, x2) - k;
  const double ly = std::min(y1, y2) + k, hy = std::max(y1, y2) - k;
  if (lx > hx || ly > hy) return 1e9;
  return DistanceToBox(x, y, lx, ly, hx, hy) - (k - toolRadius);
}

// The cut points at one height, sampled along every cutting move there.
inline std::vector<std::array<double, 2>> CutPointsAt(const std::vector<Move>& moves, double z) {
  std::vector<std::array<double, 2>> points;
  for (const Move& move : moves) {
    if (!move.Cuts() || std::fabs(move.from[2] - z) > 1e-6 || std::fabs(move.to[2] - z) > 1e-6) continue;
    for (const auto& p : move.Samples(96)) points.push_back({p[0], p[1]});
  }
  return points;
}

// The points of a grid over the box for which inside() holds that no cut point comes within reach:
// material the passes left standing.
inline int UncutPoints(const std::vector<std::array<double, 2>>& cuts, double reach, double x1, double y1, double x2,
                       double y2, const std::function<bool(double, double)>& inside, double spacing) {
  int uncut = 0;
  for (double x = x1; x <= x2; x += spacing)
    for (double y = y1; y <= y2; y += spacing) {
      if (!inside(x, y)) continue;
      bool reached = false;
      for (const auto& c : cuts)
        if (std::hypot(c[0] - x, c[1] - y) <= reach) {
          reached = true;
          break;
        }
      if (!reached) ++uncut;
    }
  return uncut;
}

class PocketTest : public BasicEventTest {
protected:
  PocketTest() {
    for (int type : {6, 7, 9, 10, 12, 13}) RegisterEventFactory(type, nullptr);
    GetConfig().StepOverPercent = 70;
  }
  ~PocketTest() override { GetConfig().StepOverPercent = 70; }

  static void Enter(CEventField& field, double value, bool absolute = true) {
    field.SetDouble(value);
    field.SetState(CEventField::eEntered);
    if (absolute) field.SetMode(CEventField::eAbsolute);
  }
  static void EnterInt(CEventField& field, int value) {
    field.SetInt(value);
    field.SetState(CEventField::eEntered);
  }
  // The feeds, speeds and tool every test event cuts with.
  static void EnterCutting(CPocketFamily& e, int tool) {
    EnterInt(e.TOOL, tool);
    Enter(e.FEEDRATE, 300);
    Enter(e.ZFEEDRATE, 100);
    Enter(e.FINFEEDRATE, 200);
    Enter(e.RPM, 1000);
    Enter(e.FINRPM, 1500);
  }
  // The G-code of the program's only event.
  static std::string GCodeOf(CEvent& event) {
    Program().events.RemoveAll();
    Add(event);
    return WriteProgram();
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

}  // namespace pockettest
