#pragma once
// Where this control does otherwise than the reference interpreter on purpose, and where the reference
// cannot be held to 0.001 mm: one table, each row applied to the paths before they are compared and
// stated in the README's dialect section.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/oracle/MillProgramMaker.h"
#include "tests/oracle/PathMoves.h"

namespace qen::oracle {

struct Deviation {
  const char* name;
  const char* reason;
  void (*onReference)(std::vector<PathMove>& path);
  void (*onBoth)(std::vector<PathMove>& path);
  // Applied to both paths once each is read, the reference's with this control's beside it.
  void (*onPair)(std::vector<PathMove>& reference, std::vector<PathMove>& ours);
  bool convertedOnly = false;  // a trait of the converters, not of the run path
};

constexpr double kConverterPlaceMm = 0.0127;  // places this close are one in a converted program

constexpr double kJoinedTurn = 0.05;              // radians, at an outside corner
constexpr double kSlightTurn = 5.0 * M_PI / 180;  // between two compensated feeds

inline double ToolRadius(int tool) {
  for (const MakerTool& made : MakerTools())
    if (made.number == tool) return made.diameter / 2;
  return 0;
}

// The turn from one direction in XY to the next, 0 to pi.
inline double TurnBetween(const double from[2], const double to[2]) {
  return std::fabs(std::atan2(from[0] * to[1] - from[1] * to[0], from[0] * to[0] + from[1] * to[1]));
}

// Where two compensated moves turn by less than 5 degrees and the reference ends the first (corner) at
// its own offset end, short of this control's exact corner (exact) before the next wall: the tolerance
// that takes its point, 0 where it is no such corner. Both of the reference's moves are under
// compensation (next: its move after the corner), the two walls turn by less than 5 degrees, and the
// point lies along the first move, off this control's corner by no more than the tool's radius times the
// tangent of half the turn. leadIn: the first move is where compensation comes on.
inline double HardlyTurnedTolerance(const PathMove& corner, const PathMove* next, const PathMove& exact,
                                    const PathMove& wall, bool leadIn) {
  if (corner.kind != MoveKind::Feed || exact.kind != MoveKind::Feed || wall.kind != MoveKind::Feed) return 0;
  if (!corner.compensated || next == nullptr || !next->compensated) return 0;
  if (std::fabs(corner.end[2] - exact.end[2]) > corner.tolerance) return 0;
  const double first[2] = {corner.end[0] - corner.start[0], corner.end[1] - corner.start[1]};
  const double along[2] = {wall.end[0] - exact.end[0], wall.end[1] - exact.end[1]};
  const double gap[2] = {exact.end[0] - corner.end[0], exact.end[1] - corner.end[1]};
  const double firstLength = std::hypot(first[0], first[1]);
  const double alongLength = std::hypot(along[0], along[1]);
  const double gapLength = std::hypot(gap[0], gap[1]);
  if (gapLength <= corner.tolerance || firstLength < kSameMm || alongLength < kSameMm) return 0;
  // The directions are known only as well as the places are printed; a lead-in is cut from the
  // uncompensated start to the offset end, slanted from the line the file gives by up to the angle whose
  // sine is the radius over its length.
  const double radius = ToolRadius(corner.state.tool);
  const double slant = leadIn ? std::asin(std::min(1.0, radius / firstLength)) : 0;
  const double slack = 2 * (corner.tolerance + kSameMm) / std::min(firstLength, alongLength) + slant;
  const double turn = TurnBetween(first, along);
  if (turn >= kSlightTurn + slack) return 0;
  // Along the first move as the file gives it (beyond the reference's end at an outside corner, short of
  // it at an inside one), off its line by no more than the print.
  const double aside = std::fabs(gap[0] * first[1] - gap[1] * first[0]) / firstLength;
  if (aside > gapLength * std::sin(slant) + 2 * (corner.tolerance + kSameMm)) return 0;
  if (gapLength > radius * std::tan(std::min(turn + slack, kSlightTurn + slant) / 2) + corner.tolerance + kSameMm)
    return 0;
  return gapLength + kSameMm;
}

inline const PathMove* After(const std::vector<PathMove>& path, size_t i) {
  return i + 1 < path.size() ? &path[i + 1] : nullptr;
}

// Whether the move at i is the first of a compensated run.
inline bool LeadIn(const std::vector<PathMove>& path, size_t i) { return i == 0 || !path[i - 1].compensated; }

// On the converters' road each event sets its tool, speed, coolant and fixture where it starts, before
// the rapids that lead to its cut: a rapid is taken as made in the state of the cut after it, and one
// after the last cut in the state of that cut; where nothing is cut there is no event's state to compare.
inline void RapidsInTheStateOfTheirCut(std::vector<PathMove>& path) {
  const PathMove* cut = nullptr;
  for (size_t i = path.size(); i-- > 0;) {
    if (Cuts(path[i])) cut = &path[i];
    if (path[i].kind == MoveKind::Rapid && cut != nullptr) path[i].state = cut->state;
  }
  const auto last = std::find_if(path.rbegin(), path.rend(), Cuts);
  if (last == path.rend())
    for (PathMove& m : path) m.state = MachineState{};
  for (auto after = path.rbegin(); last != path.rend() && after != last; ++after)
    if (after->kind == MoveKind::Rapid) after->state = last->state;
}

// On the converters' road each event names the tool it cuts with: a tool change counts where a cut is
// made with another tool than the cut before it.
inline void ToolChangesBetweenCuts(std::vector<PathMove>& path) {
  int tool = -1, changes = 0;
  for (PathMove& m : path) {
    if (Cuts(m) && m.state.tool != tool) {
      tool = m.state.tool;
      ++changes;
    }
    m.state.toolChanges = changes;
  }
}

// Where the reference prints inches (to 0.0001 in) it cannot show a feed shorter than that digit: one of
// this control's goes nowhere there, unless the reference's move in its place is that feed. Where it
// prints millimetres (to 0.0001 mm) it shows every feed a program writes.
inline void FeedsUnderTheDigitLeftOut(std::vector<PathMove>& reference, std::vector<PathMove>& ours) {
  for (size_t i = 0; i < ours.size() && !reference.empty(); ++i) {
    const PathMove& there = reference[std::min(i, reference.size() - 1)];
    const double digit = 2 * (there.tolerance - kSameMm);
    if (ours[i].kind == MoveKind::Feed && Within(ours[i].start, ours[i].end, digit) &&
        !(i < reference.size() && SameMove(reference[i], ours[i]))) {
      ours.erase(ours.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
    }
  }
}

inline const Deviation kDeviations[] = {
    {"dwell in milliseconds", "G4 P and G82 P count milliseconds, the board's unit; the reference counts seconds",
     [](std::vector<PathMove>& path) {
       for (PathMove& m : path)
         if (m.kind == MoveKind::Dwell) m.milliseconds /= 1000.0;
     },
     nullptr, nullptr},
    {"dwells read past by the converters",
     "the converters read a G4 past, as a program of events holds no wait between moves: on the converters' "
     "road a dwell is left out of both paths, and the moves it kept apart are joined again as if it had never "
     "stood between them",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, std::vector<PathMove>& ours) {
       const auto dwell = [](const PathMove& m) { return m.kind == MoveKind::Dwell; };
       for (std::vector<PathMove>* path : {&reference, &ours}) {
         std::erase_if(*path, dwell);
         *path = PathBuilder::Joined(*path);
       }
     },
     true},
    {"feeds shorter than the digit the reference prints",
     "where the reference prints inches (to 0.0001 in) it cannot show a feed shorter than that digit: one of this "
     "control's is left out where the reference's move in its place is not that feed, the places counted once "
     "the dwells the converters read past are gone from both paths",
     nullptr, nullptr, FeedsUnderTheDigitLeftOut},
    {"the spindle's direction",
     "the board is given no direction: M3 and M4 are skipped, and only the speed (S) and the stops (M5) are "
     "compared",
     nullptr, nullptr, nullptr},
    {"every outside corner has its arc",
     "under compensation this control cuts the arc round every outside corner; the reference joins the walls "
     "with a straight line where the corner turns by less than 0.05 radians: this control's arc of a tool's "
     "radius, turning that little, stands in the reference where it goes straight on to this control's next end",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, std::vector<PathMove>& ours) {
       for (size_t i = 0; i + 1 < ours.size() && i < reference.size(); ++i) {
         const PathMove& arc = ours[i];
         if (arc.kind != MoveKind::Cw && arc.kind != MoveKind::Ccw) continue;
         if (!reference[i].compensated) continue;
         const double from[2] = {arc.start[0] - arc.centre[0], arc.start[1] - arc.centre[1]};
         const double to[2] = {arc.end[0] - arc.centre[0], arc.end[1] - arc.centre[1]};
         const double radius = std::hypot(from[0], from[1]);
         const bool toolRadius = std::fabs(ToolRadius(reference[i].state.tool) - radius) < 2 * kSameMm;
         double turn = std::atan2(from[0] * to[1] - from[1] * to[0], from[0] * to[0] + from[1] * to[1]);
         if (arc.kind == MoveKind::Cw) turn = -turn;
         if (turn < 0) turn += 2 * M_PI;
         // The reference's move goes on to this control's next end, or short of it where that corner
         // hardly turns.
         const bool goesOn =
             SameMove(reference[i], ours[i + 1]) ||
             (i + 2 < ours.size() && HardlyTurnedTolerance(reference[i], After(reference, i), ours[i + 1], ours[i + 2], LeadIn(reference, i)) > 0);
         // The arc's ends are known to the board's last digit: the turn, only as well as that.
         const double slack = 2 * kSameMm / std::max(radius, kSameMm);
         if (!toolRadius || turn >= kJoinedTurn + slack || SameMove(reference[i], arc) || !goesOn) continue;
         PathMove corner = arc;
         corner.tolerance = reference[i].tolerance;
         corner.state = reference[i].state;
         corner.compensated = true;
         reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(i), corner);
       }
     }},
    {"corners that hardly turn",
     "where two compensated moves turn by less than 5 degrees the reference ends the first move at its own "
     "offset end, short of the exact intersection of the offset walls on which this control places the "
     "corner, by no more than the tool's radius times the tangent of half the turn: its point is taken where "
     "it lies back along the first move that far",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, std::vector<PathMove>& ours) {
       for (size_t i = 0; i + 1 < reference.size() && i + 1 < ours.size(); ++i) {
         const double tolerance =
             HardlyTurnedTolerance(reference[i], After(reference, i), ours[i], ours[i + 1], LeadIn(reference, i));
         if (tolerance > 0) reference[i].tolerance = tolerance;
       }
     }},
    {"heights within the converters' place tolerance",
     "the converters take places within 0.0127 mm (0.0005 in) of each other as one: a cycle's return to where "
     "it began a few microns above R returns to R, and a rapid that ends where the reference's does but for a "
     "height no further off than that is the same rapid",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, std::vector<PathMove>& ours) {
       for (size_t i = 0; i < reference.size(); ++i) {
         PathMove& rapid = reference[i];
         if (rapid.kind != MoveKind::Rapid) continue;
         const bool oursRapid = i < ours.size() && ours[i].kind == MoveKind::Rapid;
         if (oursRapid && std::fabs(rapid.end[0] - ours[i].end[0]) < rapid.tolerance &&
             std::fabs(rapid.end[1] - ours[i].end[1]) < rapid.tolerance &&
             std::fabs(rapid.end[2] - ours[i].end[2]) <= kConverterPlaceMm + rapid.tolerance) {
           rapid.end[2] = ours[i].end[2];
           continue;
         }
         // A hop no longer than that, where this control has no such move, goes nowhere here.
         const bool hop = Within(rapid.start, rapid.end, kConverterPlaceMm + rapid.tolerance);
         if (hop && !(i < ours.size() && SameMove(rapid, ours[i]))) {
           reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(i));
           --i;
         }
       }
     },
     true},
    {"an event's state where it starts",
     "a program of events sets each event's tool, speed, coolant and fixture where the event starts, before "
     "the rapids that lead to its cut: on the converters' road a rapid is compared in the state of the cut "
     "after it",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, std::vector<PathMove>& ours) {
       RapidsInTheStateOfTheirCut(reference);
       RapidsInTheStateOfTheirCut(ours);
     },
     true},
    {"each event names its tool",
     "a program of events names the tool each event cuts with: on the converters' road a tool change counts "
     "where a cut is made with another tool than the cut before it (an M6 of the tool in the spindle, or of one "
     "that cuts nothing before the next change, changes nothing there)",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, std::vector<PathMove>& ours) {
       ToolChangesBetweenCuts(reference);
       ToolChangesBetweenCuts(ours);
     },
     true},
    {"no spindle stop in a program of events",
     "the mill converters skip M5 as they skip M3 and M4: a program of events has no spindle stop of its own, "
     "so on the converters' road the spindle's stops are not compared",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, std::vector<PathMove>& ours) {
       for (std::vector<PathMove>* path : {&reference, &ours})
         for (PathMove& m : *path) m.state.spindleStops = 0;
     },
     true},
};

// The table's rows applied to both paths once each is read, in the table's order; converted: on the
// converters' road, where the rows of that road apply too.
inline void Paired(std::vector<PathMove>& reference, std::vector<PathMove>& ours, bool converted) {
  for (const Deviation& deviation : kDeviations)
    if (deviation.onPair && (!deviation.convertedOnly || converted)) deviation.onPair(reference, ours);
}

}  // namespace qen::oracle
