#include "board/DrillCycleSteps.h"

#include <cmath>

#include "geometry/Clearance.h"

namespace {

// The tool goes back into a peck hole this far above the depth it reached.
constexpr double kPeckClearance = kClearance;
// A re-entry height this close to R is R: the tool is there already.
constexpr double kPeckTolerance = 0.001;
// More pecks than any hole takes: a peck step near zero must not hang the run thread.
constexpr double kMostPecks = 100000;

using Kind = DrillCycleStep::Kind;

// The pecks of a G83 down to the last re-entry height, then the final stroke; false when take stopped.
bool PeckSteps(const SlaveCycleRecord& cycle, const std::function<bool(Kind, double)>& move) {
  const double r = cycle.r;
  double n = 1;
  double reentry = r;
  if (cycle.q > 0) {
    while (r - n * cycle.q > cycle.ze && n <= kMostPecks) {
      if (n > 1 && !move(Kind::eRapid, reentry)) return false;
      if (!move(Kind::eFeed, r - n * cycle.q) || !move(Kind::eRapid, r)) return false;
      reentry = r - n * cycle.q + kPeckClearance;
      n += 1;
    }
  } else {
    const double first = r - cycle.i;
    if (first + cycle.k > cycle.ze) {
      if (!move(Kind::eFeed, first) || !move(Kind::eRapid, r)) return false;
      reentry = first + kPeckClearance;
    }
    // A peck that does not go deeper (j of 0 or less) would never reach the bottom.
    while (cycle.j > 0 && first - n * cycle.j + cycle.k > cycle.ze && n <= kMostPecks) {
      if (std::fabs(r - reentry) > kPeckTolerance && !move(Kind::eRapid, reentry)) return false;
      if (!move(Kind::eFeed, first - n * cycle.j) || !move(Kind::eRapid, r)) return false;
      reentry = first - n * cycle.j + kPeckClearance;
      n += 1;
    }
  }
  if (std::fabs(r - reentry) > kPeckTolerance && !move(Kind::eRapid, reentry)) return false;
  return move(Kind::eFeed, cycle.ze);
}

}  // namespace

int DrillCycleCode(DrillCycleKind kind) {
  switch (kind) {
    case DrillCycleKind::eG81: return 81;
    case DrillCycleKind::eG82: return 82;
    case DrillCycleKind::eG83: return 83;
    case DrillCycleKind::eG84: return 84;
    case DrillCycleKind::eG85: return 85;
  }
  return 0;
}

bool ForEachDrillCycleStep(const SlaveCycleRecord& cycle, DrillCycleKind kind,
                           const std::function<bool(const DrillCycleStep&)>& take) {
  const auto move = [&take](Kind step, double z) { return take({step, z, 0}); };
  const auto signal = [&take](Kind step, int value) { return take({step, 0, value}); };
  switch (kind) {
    case DrillCycleKind::eG81:
      return move(Kind::eRapid, cycle.r) && move(Kind::eFeed, cycle.ze) && move(Kind::eRapid, cycle.zr);
    case DrillCycleKind::eG82:
      return move(Kind::eRapid, cycle.r) && move(Kind::eFeed, cycle.ze) && signal(Kind::eDwell, cycle.p) &&
             move(Kind::eRapid, cycle.zr);
    case DrillCycleKind::eG83:
      return move(Kind::eRapid, cycle.r) && PeckSteps(cycle, move) && move(Kind::eRapid, cycle.zr);
    case DrillCycleKind::eG84:
      return signal(Kind::eOCode, 19) && move(Kind::eRapid, cycle.r) && signal(Kind::eOCode, 21) &&
             signal(Kind::eExactStop, 0) && move(Kind::eFeed, cycle.ze) && signal(Kind::eOCode, 20) &&
             move(Kind::eFeed, cycle.r) && signal(Kind::eOCode, 20) && signal(Kind::eOCode, 22) &&
             move(Kind::eRapid, cycle.zr);
    case DrillCycleKind::eG85:
      return move(Kind::eRapid, cycle.r) && move(Kind::eFeed, cycle.ze) && move(Kind::eFeed, cycle.r) &&
             move(Kind::eRapid, cycle.zr);
  }
  return false;
}
