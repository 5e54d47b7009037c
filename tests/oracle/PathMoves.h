#pragma once
// A tool path as a list of moves, read from the canonical calls of the reference interpreter or from
// the calls a recording board received, and brought to one form so that the two can be compared:
// zero-length feeds left out, a run of rapids folded into one rapid to where the run ends, and the
// pecks of a drilled hole joined into the one plunge from its top to its bottom.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/BoardCalls.h"

namespace qen::oracle {

constexpr double kSameMm = 0.001;

enum class MoveKind { Rapid, Feed, Cw, Ccw, Dwell };

struct PathMove {
  MoveKind kind = MoveKind::Rapid;
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  double centre[3] = {0, 0, 0};
  double milliseconds = 0;  // a dwell's time
  double tolerance = kSameMm;  // wider where the reference printed it rounded
  // The centre's, axis by axis: along the normal of its plane the centre is where the arc starts, the end
  // of the move before, printed in that move's units.
  double centreTolerance[3] = {kSameMm, kSameMm, kSameMm};
};

inline bool Near(const double a[3], const double b[3]) {
  return std::fabs(a[0] - b[0]) < kSameMm && std::fabs(a[1] - b[1]) < kSameMm && std::fabs(a[2] - b[2]) < kSameMm;
}

// Straight up or down, as far as the move's places were printed.
inline bool Vertical(const PathMove& m) {
  return std::fabs(m.start[0] - m.end[0]) < m.tolerance && std::fabs(m.start[1] - m.end[1]) < m.tolerance;
}

inline std::string Describe(const PathMove& m) {
  static const char* const names[] = {"rapid", "feed", "cw", "ccw", "dwell"};
  char text[200];
  if (m.kind == MoveKind::Dwell) {
    std::snprintf(text, sizeof text, "dwell %.0f ms", m.milliseconds);
  } else if (m.kind == MoveKind::Cw || m.kind == MoveKind::Ccw) {
    std::snprintf(text, sizeof text, "%s to (%.4f %.4f %.4f) about (%.4f %.4f %.4f)", names[static_cast<int>(m.kind)],
                  m.end[0], m.end[1], m.end[2], m.centre[0], m.centre[1], m.centre[2]);
  } else {
    std::snprintf(text, sizeof text, "%s to (%.4f %.4f %.4f)", names[static_cast<int>(m.kind)], m.end[0], m.end[1],
                  m.end[2]);
  }
  return text;
}

inline std::string Listing(const std::vector<PathMove>& moves) {
  std::string text;
  for (const PathMove& m : moves) text += "  " + Describe(m) + "\n";
  return text;
}

// Builds a path from moves given by their end points, each starting where the one before ended.
class PathBuilder {
 public:
  explicit PathBuilder(const double from[3]) { std::copy(from, from + 3, at); }

  // How far from the true point the moves that follow may be printed.
  void PrintedTo(double resolution) { tolerance = kSameMm + resolution; }

  void Straight(MoveKind kind, const double to[3]) {
    PathMove m;
    m.kind = kind;
    std::copy(at, at + 3, m.start);
    std::copy(to, to + 3, m.end);
    Add(m);
  }
  // normal: the axis the arc's plane leaves out, where its centre is taken from its start; -1 when the
  // centre is given whole.
  void Arc(bool clockwise, const double to[3], const double centre[3], int normal = -1) {
    PathMove m;
    m.kind = clockwise ? MoveKind::Cw : MoveKind::Ccw;
    std::copy(at, at + 3, m.start);
    std::copy(to, to + 3, m.end);
    std::copy(centre, centre + 3, m.centre);
    std::fill(m.centreTolerance, m.centreTolerance + 3, tolerance);
    if (normal >= 0) m.centreTolerance[normal] = atTolerance;
    Add(m);
  }
  void Dwell(double milliseconds) {
    if (milliseconds <= 0) return;
    PathMove m;
    m.kind = MoveKind::Dwell;
    std::copy(at, at + 3, m.start);
    std::copy(at, at + 3, m.end);
    m.milliseconds = milliseconds;
    moves.push_back(m);
  }
  const double* At() const { return at; }
  std::vector<PathMove> Moves() const { return Joined(moves); }
  // A path's moves with its runs of rapids, its pecks and its split arcs joined.
  static std::vector<PathMove> Joined(const std::vector<PathMove>& all) {
    return ArcsJoined(PecksJoined(RapidsFolded(all)));
  }

 private:
  void Add(PathMove m) {
    std::copy(m.end, m.end + 3, at);
    m.tolerance = tolerance;
    atTolerance = tolerance;
    moves.push_back(m);
  }

  static std::vector<PathMove> RapidsFolded(const std::vector<PathMove>& all) {
    std::vector<PathMove> folded;
    for (const PathMove& m : all) {
      if (m.kind == MoveKind::Feed && Near(m.start, m.end)) continue;
      if (m.kind == MoveKind::Rapid && !folded.empty() && folded.back().kind == MoveKind::Rapid) {
        std::copy(m.end, m.end + 3, folded.back().end);
        folded.back().tolerance = std::max(folded.back().tolerance, m.tolerance);
      } else {
        folded.push_back(m);
      }
      if (folded.back().kind == MoveKind::Rapid && Near(folded.back().start, folded.back().end)) folded.pop_back();
    }
    return folded;
  }

  // A feed down a hole, a rapid up and back down no lower than what is cut, and a feed on deeper from
  // there are the one plunge, wherever the rapid turned (a peck shallower than the clearance comes back
  // from above the hole's top; from inside the hole, deeper by any amount: the last peck may take the
  // last micron). A feed from the top that goes no deeper drills the hole again.
  static std::vector<PathMove> PecksJoined(const std::vector<PathMove>& all) {
    std::vector<PathMove> joined;
    for (const PathMove& m : all) {
      const size_t n = joined.size();
      const bool peck = m.kind == MoveKind::Feed && Vertical(m) && m.end[2] < m.start[2] && n >= 2 &&
                        joined[n - 1].kind == MoveKind::Rapid && Vertical(joined[n - 1]) &&
                        joined[n - 2].kind == MoveKind::Feed && Vertical(joined[n - 2]) &&
                        joined[n - 2].end[2] < joined[n - 2].start[2] && Near(joined[n - 1].start, joined[n - 2].end) &&
                        std::fabs(joined[n - 1].end[0] - m.start[0]) < kSameMm &&
                        std::fabs(joined[n - 1].end[1] - m.start[1]) < kSameMm &&
                        joined[n - 1].end[2] >= joined[n - 2].end[2] - kSameMm &&
                        (m.end[2] < joined[n - 2].end[2] - kSameMm ||
                         (m.start[2] < joined[n - 2].start[2] - kSameMm && m.end[2] < joined[n - 2].end[2]));
      if (peck) {
        joined.pop_back();
        std::copy(m.end, m.end + 3, joined.back().end);
        joined.back().tolerance = std::max(joined.back().tolerance, m.tolerance);
        continue;
      }
      if (EmptyPeck(joined, m)) {
        joined.pop_back();
        continue;
      }
      joined.push_back(m);
    }
    return joined;
  }

  // A rapid up from the bottom of a plunge that turns inside the hole, and a feed back down to that
  // bottom, cut nothing: the last peck of one whose depth less the pecks ends a rounding error above the
  // hole's bottom. A feed back from the hole's top or above is the hole drilled again.
  static bool EmptyPeck(const std::vector<PathMove>& joined, const PathMove& m) {
    const size_t n = joined.size();
    if (n < 2 || m.kind != MoveKind::Feed || !Vertical(m)) return false;
    const PathMove& rise = joined[n - 1];
    const PathMove& plunge = joined[n - 2];
    return rise.kind == MoveKind::Rapid && Vertical(rise) && Near(rise.start, plunge.end) &&
           plunge.kind == MoveKind::Feed && Vertical(plunge) && plunge.end[2] < plunge.start[2] &&
           Near(rise.end, m.start) && m.start[2] < plunge.start[2] - kSameMm && Near(m.end, plunge.end);
  }

  // Arcs about one centre in one direction, one after the other, are one arc: a full circle may come
  // as two halves.
  static std::vector<PathMove> ArcsJoined(const std::vector<PathMove>& all) {
    std::vector<PathMove> joined;
    for (const PathMove& m : all) {
      const bool arc = m.kind == MoveKind::Cw || m.kind == MoveKind::Ccw;
      // Each half's centre is known to its last printed digit, so two halves of one circle may differ in it.
      const double centreTolerance = std::max(joined.empty() ? m.tolerance : joined.back().tolerance, m.tolerance) +
                                     kSameMm / 2;
      if (arc && !joined.empty() && joined.back().kind == m.kind &&
          std::fabs(joined.back().centre[0] - m.centre[0]) < centreTolerance &&
          std::fabs(joined.back().centre[1] - m.centre[1]) < centreTolerance &&
          std::fabs(joined.back().centre[2] - m.centre[2]) < centreTolerance) {
        std::copy(m.end, m.end + 3, joined.back().end);
        continue;
      }
      joined.push_back(m);
    }
    return joined;
  }

  double at[3];
  double tolerance = kSameMm;
  double atTolerance = kSameMm;  // how far from the true point the tool's place was printed
  std::vector<PathMove> moves;
};

inline bool Within(const double a[3], const double b[3], double tolerance) {
  return std::fabs(a[0] - b[0]) < tolerance && std::fabs(a[1] - b[1]) < tolerance && std::fabs(a[2] - b[2]) < tolerance;
}

// A place along an arc in XY at a fraction of its way, the radius going over from the start's to the
// end's as an interpreter cuts an arc whose end lies off its circle.
inline void PointAlong(const PathMove& m, double fraction, double point[3]) {
  const double a0 = std::atan2(m.start[1] - m.centre[1], m.start[0] - m.centre[0]);
  const double a1 = std::atan2(m.end[1] - m.centre[1], m.end[0] - m.centre[0]);
  double sweep = a1 - a0;
  if (m.kind == MoveKind::Ccw) {
    while (sweep <= 0) sweep += 2 * M_PI;
  } else {
    while (sweep >= 0) sweep -= 2 * M_PI;
  }
  const double r0 = std::hypot(m.start[0] - m.centre[0], m.start[1] - m.centre[1]);
  const double r1 = std::hypot(m.end[0] - m.centre[0], m.end[1] - m.centre[1]);
  const double r = r0 + fraction * (r1 - r0), angle = a0 + fraction * sweep;
  point[0] = m.centre[0] + r * std::cos(angle);
  point[1] = m.centre[1] + r * std::sin(angle);
  point[2] = m.start[2] + fraction * (m.end[2] - m.start[2]);
}

// Two arcs in XY from one start to one end whose centres part (one moved onto the chord's bisector where
// the end lies a hair off the other's circle) that still cut the same way, place by place.
inline bool SameArcPath(const PathMove& a, const PathMove& b, double tolerance) {
  const bool flat = std::fabs(a.centre[2] - a.start[2]) < tolerance && std::fabs(b.centre[2] - b.start[2]) < tolerance;
  if (!flat || !Within(a.start, b.start, tolerance)) return false;
  for (int k = 1; k < 8; ++k) {
    double p[3], q[3];
    PointAlong(a, k / 8.0, p);
    PointAlong(b, k / 8.0, q);
    if (!Within(p, q, tolerance)) return false;
  }
  return true;
}

inline bool SameMove(const PathMove& a, const PathMove& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == MoveKind::Dwell) return std::fabs(a.milliseconds - b.milliseconds) < 1.0;
  const double tolerance = std::max(a.tolerance, b.tolerance);
  if (!Within(a.end, b.end, tolerance)) return false;
  if (a.kind != MoveKind::Cw && a.kind != MoveKind::Ccw) return true;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a.centre[i] - b.centre[i]) >= std::max(a.centreTolerance[i], b.centreTolerance[i]))
      return SameArcPath(a, b, tolerance);
  return true;
}

// The first place where two paths part, with both listings; empty when they are the same. The first
// rapid's start is where each interpreter begins and is not compared.
inline std::string Difference(const std::vector<PathMove>& expected, const std::vector<PathMove>& got) {
  const size_t common = std::min(expected.size(), got.size());
  size_t i = 0;
  while (i < common && SameMove(expected[i], got[i])) ++i;
  if (i == common && expected.size() == got.size()) return "";
  std::ostringstream text;
  text << "paths part at move " << i + 1 << "\nreference:\n" << Listing(expected) << "this system:\n" << Listing(got);
  return text.str();
}

// The board's calls (as the recording board writes them) as a path from where the run starts. A
// drilling cycle goes over to its hole and down to R at a rapid, feeds to its depth (a dwell there for
// G82, a feed back out to R for G84 and G85) and goes back up to its return level, as often as its L.
inline std::vector<PathMove> BoardPath(const std::vector<std::string>& calls, const double from[3]) {
  PathBuilder path(from);
  for (const std::string& line : calls) {
    const qen::test::BoardCall call = qen::test::ReadBoardCall(line);
    const std::string& name = call.name;
    const std::vector<double>& v = call.values;
    if ((name == "RapidMove" || name == "LinearMove") && v.size() >= 3) {
      path.Straight(name == "RapidMove" ? MoveKind::Rapid : MoveKind::Feed, v.data());
    } else if ((name == "ArcCw" || name == "ArcCcw") && v.size() >= 6) {
      path.Arc(name == "ArcCw", v.data(), v.data() + 3);
    } else if (name == "Helix" && v.size() >= 8) {
      path.Arc(qen::test::HelixClockwise(call), v.data(), v.data() + 3);
    } else if (name == "Dwell" && !v.empty()) {
      path.Dwell(v[0]);
    } else if (name.rfind("CycleG8", 0) == 0 && v.size() >= 6) {
      const int times = std::max(1, static_cast<int>(v[5]));
      for (int time = 0; time < times; ++time) {
        const double over[3] = {v[0], v[1], std::max(path.At()[2], v[3])};
        const double top[3] = {v[0], v[1], v[3]};
        const double bottom[3] = {v[0], v[1], v[2]};
        const double back[3] = {v[0], v[1], v[4]};
        path.Straight(MoveKind::Rapid, over);
        path.Straight(MoveKind::Rapid, top);
        path.Straight(MoveKind::Feed, bottom);
        if (name == "CycleG82" && v.size() >= 7) path.Dwell(v[6]);
        if (name == "CycleG84" || name == "CycleG85") path.Straight(MoveKind::Feed, top);
        path.Straight(MoveKind::Rapid, back);
      }
    }
  }
  return path.Moves();
}

}  // namespace qen::oracle
