#pragma once
// A test of the comparison: QEN_ORACLE_SLIP makes one kind of slip in this control's answer before it is
// compared, as a fault of the control would, and a run of a few hundred programs must then fail.
//   along, across  the end of the first of two feeds that turn by 30 degrees or more, 0.01 mm along the
//                  next feed or across it
//   feed           every feed 1 % high
//   centre         the centre of the first arc turning a quarter or more, 0.01 mm off
//   drop           the first cut left out
//   tool           another tool on the first compensated cut
//   refusal        a refusal of a program the reference runs, tied to no form

#include <cmath>
#include <string>
#include <vector>

#include "tests/oracle/PathMoves.h"

namespace qen::oracle {

enum class Slip { None, Along, Across, Feed, Centre, Drop, Tool, Refusal };

inline Slip SlipNamed(const std::string& name) {
  static const struct {
    const char* name;
    Slip slip;
  } names[] = {{"along", Slip::Along}, {"across", Slip::Across}, {"feed", Slip::Feed},       {"centre", Slip::Centre},
               {"drop", Slip::Drop},   {"tool", Slip::Tool},     {"refusal", Slip::Refusal}};
  for (const auto& entry : names)
    if (name == entry.name) return entry.slip;
  return Slip::None;
}

constexpr double kSlipMm = 0.01;
constexpr double kSlipTurn = 30.0 * M_PI / 180;
constexpr double kSlipSweep = M_PI / 2;

// The first two feeds, one after the other, that turn by kSlipTurn or more in XY; the index of the first,
// or the path's length where there are none.
inline size_t FirstTurningCorner(const std::vector<PathMove>& path) {
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const PathMove& a = path[i];
    const PathMove& b = path[i + 1];
    if (a.kind != MoveKind::Feed || b.kind != MoveKind::Feed) continue;
    const double from[2] = {a.end[0] - a.start[0], a.end[1] - a.start[1]};
    const double to[2] = {b.end[0] - b.start[0], b.end[1] - b.start[1]};
    if (std::hypot(from[0], from[1]) < 0.1 || std::hypot(to[0], to[1]) < 0.1) continue;
    const double turn = std::fabs(std::atan2(from[0] * to[1] - from[1] * to[0], from[0] * to[0] + from[1] * to[1]));
    if (turn >= kSlipTurn) return i;
  }
  return path.size();
}

// The slip made in this control's path; reference: the reference's path, whose compensated cuts it names.
inline void SlipPath(Slip slip, std::vector<PathMove>& ours, const std::vector<PathMove>& reference) {
  if (slip == Slip::Along || slip == Slip::Across) {
    const size_t i = FirstTurningCorner(ours);
    if (i >= ours.size()) return;
    PathMove& next = ours[i + 1];
    const double length = std::hypot(next.end[0] - next.start[0], next.end[1] - next.start[1]);
    const double along[2] = {(next.end[0] - next.start[0]) / length, (next.end[1] - next.start[1]) / length};
    const double shift[2] = {slip == Slip::Along ? along[0] : -along[1], slip == Slip::Along ? along[1] : along[0]};
    for (int axis = 0; axis < 2; ++axis) {
      ours[i].end[axis] += kSlipMm * shift[axis];
      next.start[axis] += kSlipMm * shift[axis];
    }
  } else if (slip == Slip::Feed) {
    for (PathMove& m : ours) m.state.feed *= 1.01;
  } else if (slip == Slip::Centre) {
    for (PathMove& arc : ours) {
      const bool flat = std::fabs(arc.start[2] - arc.end[2]) < kSameMm && std::fabs(arc.centre[2] - arc.start[2]) < kSameMm;
      if ((arc.kind != MoveKind::Cw && arc.kind != MoveKind::Ccw) || !flat || Sweep(arc) < kSlipSweep) continue;
      const double radius = std::hypot(arc.start[0] - arc.centre[0], arc.start[1] - arc.centre[1]);
      if (radius < 10 * kSlipMm) continue;
      // Towards its start.
      for (int axis = 0; axis < 2; ++axis) arc.centre[axis] += kSlipMm * (arc.start[axis] - arc.centre[axis]) / radius;
      return;
    }
  } else if (slip == Slip::Drop) {
    for (size_t i = 0; i < ours.size(); ++i) {
      if (!Cuts(ours[i])) continue;
      ours.erase(ours.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  } else if (slip == Slip::Tool) {
    bool started = false;
    for (size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
      if (!reference[i].compensated && started) return;
      if (!reference[i].compensated || !Cuts(ours[i])) continue;
      started = true;
      ours[i].state.tool = ours[i].state.tool % 4 + 1;
    }
  }
}

}  // namespace qen::oracle
