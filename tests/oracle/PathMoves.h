#pragma once
// A tool path as a list of moves, read from the canonical calls of the reference interpreter or from
// the calls a recording board received, and brought to one form so that the two can be compared:
// zero-length feeds left out, a run of rapids folded into one rapid to where the run ends, and the
// pecks of a drilled hole joined into the one plunge from its top to its bottom. Each move carries what
// the machine does besides moving, as it stands when the move is made: the feed, the spindle's speed,
// the tool, the tool changes, spindle stops and program stops so far, the coolant and the fixture.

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

// What the machine does besides moving, as it stands when a move is made. The counts tell each tool
// change, spindle stop and program stop apart, wherever it falls between two moves.
struct MachineState {
  double feed = 0;        // mm a minute
  double speed = 0;       // the spindle's, a minute
  int tool = 0;           // the tool in the spindle, 0 before the first change
  int toolChanges = 0;
  int spindleStops = 0;   // besides those of a tool change
  int programStops = 0;   // M0 and M1
  bool flood = false;
  bool mist = false;
  int fixture = 1;        // G54 to G59 as 1 to 6
};

// The feed and the speed are printed rounded: each is held to a thousandth of itself.
constexpr double kSameRate = 0.001;

struct PathMove {
  MoveKind kind = MoveKind::Rapid;
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  double centre[3] = {0, 0, 0};
  double milliseconds = 0;  // a dwell's time
  double tolerance = kSameMm;  // wider where the reference printed it rounded
  double startTolerance = kSameMm;  // the start's: the end of the move before, printed in that move's units
  // The centre's, axis by axis: along the normal of its plane the centre is where the arc starts, the end
  // of the move before, printed in that move's units.
  double centreTolerance[3] = {kSameMm, kSameMm, kSameMm};
  MachineState state;
  bool compensated = false;  // under G41 or G42 (known from the reference's calls)
};

inline bool Near(const double a[3], const double b[3]) {
  return std::fabs(a[0] - b[0]) < kSameMm && std::fabs(a[1] - b[1]) < kSameMm && std::fabs(a[2] - b[2]) < kSameMm;
}

// A move shorter than this on every axis goes nowhere. A program writes a millimetre to three decimals, so
// its shortest move is one micron: half that tells it from none on either side, however the last bits of
// its ends fall.
constexpr double kNowhereMm = kSameMm / 2;

inline bool GoesNowhere(const PathMove& m) {
  return std::fabs(m.start[0] - m.end[0]) < kNowhereMm && std::fabs(m.start[1] - m.end[1]) < kNowhereMm &&
         std::fabs(m.start[2] - m.end[2]) < kNowhereMm;
}

// Straight up or down, as far as the move's places were printed.
inline bool Vertical(const PathMove& m) {
  return std::fabs(m.start[0] - m.end[0]) < m.tolerance && std::fabs(m.start[1] - m.end[1]) < m.tolerance;
}

inline bool Cuts(const PathMove& m) { return m.kind == MoveKind::Feed || m.kind == MoveKind::Cw || m.kind == MoveKind::Ccw; }

inline std::string Describe(const PathMove& m) {
  static const char* const names[] = {"rapid", "feed", "cw", "ccw", "dwell"};
  char text[300];
  if (m.kind == MoveKind::Dwell) {
    std::snprintf(text, sizeof text, "dwell %.0f ms", m.milliseconds);
  } else if (m.kind == MoveKind::Cw || m.kind == MoveKind::Ccw) {
    std::snprintf(text, sizeof text, "%s to (%.4f %.4f %.4f) about (%.4f %.4f %.4f)", names[static_cast<int>(m.kind)],
                  m.end[0], m.end[1], m.end[2], m.centre[0], m.centre[1], m.centre[2]);
  } else {
    std::snprintf(text, sizeof text, "%s to (%.4f %.4f %.4f)", names[static_cast<int>(m.kind)], m.end[0], m.end[1],
                  m.end[2]);
  }
  const MachineState& s = m.state;
  std::string said = text;
  if (Cuts(m)) {
    std::snprintf(text, sizeof text, " F%g", s.feed);
    said += text;
  }
  std::snprintf(text, sizeof text, " S%g T%d (changes %d, spindle stops %d, program stops %d)%s%s G%d", s.speed, s.tool,
                s.toolChanges, s.spindleStops, s.programStops, s.flood ? " flood" : "", s.mist ? " mist" : "",
                53 + s.fixture);
  said += text;
  if (m.compensated) said += " compensated";
  return said;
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
  // What the machine does besides moving, given to the moves that follow.
  MachineState& State() { return state; }
  void Compensation(bool on) { compensated = on; }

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
    m.state = state;
    m.compensated = compensated;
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
    m.startTolerance = atTolerance;
    m.state = state;
    m.compensated = compensated;
    atTolerance = tolerance;
    moves.push_back(m);
  }

  static std::vector<PathMove> RapidsFolded(const std::vector<PathMove>& all) {
    std::vector<PathMove> folded;
    for (const PathMove& m : all) {
      if (m.kind == MoveKind::Feed && GoesNowhere(m)) continue;
      if (m.kind == MoveKind::Rapid && !folded.empty() && folded.back().kind == MoveKind::Rapid) {
        std::copy(m.end, m.end + 3, folded.back().end);
        folded.back().tolerance = std::max(folded.back().tolerance, m.tolerance);
        // The run ends as its last rapid is made.
        folded.back().state = m.state;
      } else {
        folded.push_back(m);
      }
      if (folded.back().kind == MoveKind::Rapid && GoesNowhere(folded.back())) folded.pop_back();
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
  MachineState state;
  bool compensated = false;
  double tolerance = kSameMm;
  double atTolerance = kSameMm;  // how far from the true point the tool's place was printed
  std::vector<PathMove> moves;
};

inline bool Within(const double a[3], const double b[3], double tolerance) {
  return std::fabs(a[0] - b[0]) < tolerance && std::fabs(a[1] - b[1]) < tolerance && std::fabs(a[2] - b[2]) < tolerance;
}

// The angle an arc in XY turns from its start to a place, about its centre in its direction: 0 to 2 pi.
inline double TurnTo(const PathMove& m, const double place[3]) {
  const double a0 = std::atan2(m.start[1] - m.centre[1], m.start[0] - m.centre[0]);
  const double a1 = std::atan2(place[1] - m.centre[1], place[0] - m.centre[0]);
  double turn = m.kind == MoveKind::Ccw ? a1 - a0 : a0 - a1;
  while (turn < 0) turn += 2 * M_PI;
  while (turn >= 2 * M_PI) turn -= 2 * M_PI;
  return turn;
}

// The angle an arc in XY turns from its start to its end, more than 0 and up to a whole turn.
inline double Sweep(const PathMove& m) {
  const double turn = TurnTo(m, m.end);
  return turn > 0 ? turn : 2 * M_PI;
}

// A place along an arc in XY at a fraction of its way, the radius going over from the start's to the
// end's as an interpreter cuts an arc whose end lies off its circle.
inline void PointAlong(const PathMove& m, double fraction, double point[3]) {
  const double a0 = std::atan2(m.start[1] - m.centre[1], m.start[0] - m.centre[0]);
  const double sweep = (m.kind == MoveKind::Ccw ? 1 : -1) * Sweep(m);
  const double r0 = std::hypot(m.start[0] - m.centre[0], m.start[1] - m.centre[1]);
  const double r1 = std::hypot(m.end[0] - m.centre[0], m.end[1] - m.centre[1]);
  const double r = r0 + fraction * (r1 - r0), angle = a0 + fraction * sweep;
  point[0] = m.centre[0] + r * std::cos(angle);
  point[1] = m.centre[1] + r * std::sin(angle);
  point[2] = m.start[2] + fraction * (m.end[2] - m.start[2]);
}

// Whether a place stands on an arc's path, the arc as PointAlong cuts it: where the place lies within the
// arc's turn, within across of the path there and within the tolerance along its height; beyond its ends,
// within the tolerance of one of them. Where along the path a place stands is not asked: two arcs about
// centres a little apart cut the same places at other shares of their way.
inline bool OnArcPath(const PathMove& m, const double place[3], double tolerance, double across) {
  if (Within(place, m.start, tolerance) || Within(place, m.end, tolerance)) return true;
  const double sweep = Sweep(m);
  const double turn = TurnTo(m, place);
  if (turn > sweep) return false;
  double on[3];
  PointAlong(m, turn / sweep, on);
  const double off = std::hypot(place[0] - m.centre[0], place[1] - m.centre[1]) -
                     std::hypot(on[0] - m.centre[0], on[1] - m.centre[1]);
  return std::fabs(off) < across && std::fabs(place[2] - on[2]) < tolerance;
}

// A hair of an arc, whose places along the way all stand within the tolerance of its start.
inline bool ArcStaysAtItsStart(const PathMove& m, double tolerance) {
  if (!Within(m.start, m.end, tolerance)) return false;
  for (int k = 1; k < 8; ++k) {
    double p[3];
    PointAlong(m, k / 8.0, p);
    if (!Within(p, m.start, tolerance)) return false;
  }
  return true;
}

// Two arcs in XY from one start to one end whose centres part (one moved onto the chord's bisector where
// the end lies a hair off the other's circle) that still cut the same places.
inline bool SameArcPath(const PathMove& a, const PathMove& b, double tolerance) {
  const bool flat = std::fabs(a.centre[2] - a.start[2]) < tolerance && std::fabs(b.centre[2] - b.start[2]) < tolerance;
  // The start was printed with the move before, in its units: held as that move's end is, a place along
  // the way less so the farther it lies from the start.
  const double startTolerance = std::max({tolerance, a.startTolerance, b.startTolerance});
  if (!flat || !Within(a.start, b.start, startTolerance)) return false;
  // Where the interpreter prints inches (to 0.0001 in), an arc whose ends lie closer than that digit prints
  // them as one place, or a digit apart with their order along the circle turned round, either of which
  // reads as a whole turn; it cuts the hair between them, as the other arc does when that one's ends are
  // no such place and it goes no farther from them than the digit. The other arc's ends must be apart by
  // more than the board's held distance: ends that close are a whole turn.
  const auto printedAsOnePlace = [&](const PathMove& x) {
    const double digit = 2 * (std::max(x.tolerance, x.startTolerance) - kSameMm) + 1e-6;
    return x.tolerance > kSameMm + 1e-9 && std::fabs(x.start[0] - x.end[0]) <= digit &&
           std::fabs(x.start[1] - x.end[1]) <= digit;
  };
  const auto hairApart = [&](const PathMove& y) {
    return std::hypot(y.end[0] - y.start[0], y.end[1] - y.start[1]) >= kSameMm && ArcStaysAtItsStart(y, tolerance);
  };
  if ((printedAsOnePlace(a) && hairApart(b)) || (printedAsOnePlace(b) && hairApart(a))) return true;
  // Each arc's places on the other's path: a nearly whole turn about a centre moved a micron along its
  // chord comes round a micron aside at its far side, yet cuts the places the other does. A centre printed
  // rounded (to 0.0001 in) sets the printed arc that far off the one cut, across its path.
  const auto printedOff = [](const PathMove& m) {
    return std::hypot(m.centreTolerance[0] - kSameMm, m.centreTolerance[1] - kSameMm);
  };
  constexpr int kPlaces = 64;
  for (int k = 1; k < kPlaces; ++k) {
    const double fraction = static_cast<double>(k) / kPlaces;
    const double held = tolerance + (1 - fraction) * (startTolerance - tolerance);
    const double across = held + printedOff(a) + printedOff(b);
    double p[3], q[3];
    PointAlong(a, fraction, p);
    PointAlong(b, fraction, q);
    if (!OnArcPath(b, p, held, across) || !OnArcPath(a, q, held, across)) return false;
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

inline bool SameRate(double a, double b) { return std::fabs(a - b) <= kSameRate * std::max(std::fabs(a), std::fabs(b)) + 1e-6; }

// What the machine does besides moving that differs between two moves made alike, named as a reader of
// a failure looks for it; empty when nothing does. The feed is compared where the move cuts.
inline std::string StateDifference(const PathMove& expected, const PathMove& got) {
  const MachineState& a = expected.state;
  const MachineState& b = got.state;
  char text[200];
  if (Cuts(expected) && Cuts(got) && !SameRate(a.feed, b.feed)) {
    std::snprintf(text, sizeof text, "feed %g mm a minute in the reference, %g here", a.feed, b.feed);
    return text;
  }
  if (!SameRate(a.speed, b.speed)) {
    std::snprintf(text, sizeof text, "spindle speed %g in the reference, %g here", a.speed, b.speed);
    return text;
  }
  if (a.tool != b.tool || a.toolChanges != b.toolChanges) {
    std::snprintf(text, sizeof text, "tool %d after %d changes in the reference, tool %d after %d here%s", a.tool,
                  a.toolChanges, b.tool, b.toolChanges, expected.compensated ? " (a compensated cut)" : "");
    return text;
  }
  if (a.spindleStops != b.spindleStops) {
    std::snprintf(text, sizeof text, "spindle stopped %d times in the reference, %d here", a.spindleStops, b.spindleStops);
    return text;
  }
  if (a.programStops != b.programStops) {
    std::snprintf(text, sizeof text, "program stops %d in the reference, %d here", a.programStops, b.programStops);
    return text;
  }
  if (a.flood != b.flood || a.mist != b.mist) {
    std::snprintf(text, sizeof text, "coolant flood %d mist %d in the reference, flood %d mist %d here", a.flood, a.mist,
                  b.flood, b.mist);
    return text;
  }
  if (a.fixture != b.fixture) {
    std::snprintf(text, sizeof text, "fixture G%d in the reference, G%d here", 53 + a.fixture, 53 + b.fixture);
    return text;
  }
  return "";
}

// How two moves differ in their kind or places, named; empty when they are the same move.
inline std::string PlaceDifference(const PathMove& expected, const PathMove& got) {
  static const char* const names[] = {"rapid", "feed", "cw", "ccw", "dwell"};
  if (expected.kind != got.kind)
    return std::string("a ") + names[static_cast<int>(expected.kind)] + " in the reference, a " +
           names[static_cast<int>(got.kind)] + " here";
  if (SameMove(expected, got)) return "";
  char text[200];
  if (expected.kind == MoveKind::Dwell) {
    std::snprintf(text, sizeof text, "dwell %g in the reference, %g here", expected.milliseconds, got.milliseconds);
    return text;
  }
  const double tolerance = std::max(expected.tolerance, got.tolerance);
  if (!Within(expected.end, got.end, tolerance)) {
    std::snprintf(text, sizeof text, "end %.4f mm off",
                  std::hypot(expected.end[0] - got.end[0], expected.end[1] - got.end[1], expected.end[2] - got.end[2]));
    return text;
  }
  std::snprintf(text, sizeof text, "arc centre %.4f mm off",
                std::hypot(expected.centre[0] - got.centre[0], expected.centre[1] - got.centre[1],
                           expected.centre[2] - got.centre[2]));
  return text;
}

// The first place where two paths part, what parts them, with both listings; empty when they are the
// same. The first rapid's start is where each interpreter begins and is not compared.
inline std::string Difference(const std::vector<PathMove>& expected, const std::vector<PathMove>& got) {
  const size_t common = std::min(expected.size(), got.size());
  std::string what;
  size_t i = 0;
  for (; i < common; ++i) {
    what = PlaceDifference(expected[i], got[i]);
    if (what.empty()) what = StateDifference(expected[i], got[i]);
    if (!what.empty()) break;
  }
  if (i == common && expected.size() == got.size()) return "";
  // One move left out, or one more, where the rest agree.
  const auto sameFrom = [](const std::vector<PathMove>& a, size_t ai, const std::vector<PathMove>& b, size_t bi) {
    if (a.size() - ai != b.size() - bi) return false;
    for (; ai < a.size(); ++ai, ++bi)
      if (!PlaceDifference(a[ai], b[bi]).empty() || !StateDifference(a[ai], b[bi]).empty()) return false;
    return true;
  };
  if (i < expected.size() && sameFrom(expected, i + 1, got, i))
    what = "move missing here: the reference's " + Describe(expected[i]);
  else if (i < got.size() && sameFrom(expected, i, got, i + 1))
    what = "move more here: " + Describe(got[i]);
  else if (what.empty())
    what = std::to_string(expected.size()) + " moves in the reference, " + std::to_string(got.size()) + " here";
  std::ostringstream text;
  text << "paths part at move " << i + 1 << ": " << what << "\nreference:\n" << Listing(expected) << "this system:\n"
       << Listing(got);
  return text.str();
}

// The board's calls (as the recording board writes them) as a path from where the run starts, and the
// calls it could not read. A drilling cycle goes over to its hole and down to R at a rapid, feeds to
// its depth (a dwell there for G82, a feed back out to R for G84 and G85) and goes back up to its
// return level, as often as its L.
struct BoardRun {
  std::vector<PathMove> path;
  std::string unread;  // the first call it does not know, empty when it knows every one
};

inline BoardRun BoardPath(const std::vector<std::string>& calls, const double from[3]) {
  // Calls that change nothing compared here: the path mode, the section a move comes from, the plane's
  // angles for the display, the lathe's speed and feed kinds, and the board's O codes and indexer pulse.
  static const char* const unmoving[] = {"ExactStopOn", "ExactStopOff", "SetEventInfo", "SetPlaneAngles",
                                         "SetModalSpeedType", "SetModalFeedType", "SendOCode", "PulseIndexer"};
  BoardRun run;
  PathBuilder path(from);
  MachineState& state = path.State();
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
    } else if (name == "SetFeedRate" && !v.empty()) {
      state.feed = v[0];
    } else if (name == "SetModalRpm" && !v.empty()) {
      state.speed = v[0];
    } else if (name == "ToolChange" && !v.empty()) {
      state.tool = static_cast<int>(v[0]);
      ++state.toolChanges;
    } else if (name == "SpindleOff") {
      ++state.spindleStops;
    } else if (name == "ProgramStop" || (name == "SendMCode" && v.size() == 1 && v[0] == 1)) {
      ++state.programStops;
    } else if (name == "CoolantOn") {
      state.flood = true;
    } else if (name == "MisterOn") {
      state.mist = true;
    } else if (name == "CoolantOff") {
      state.flood = state.mist = false;
    } else if (name.rfind("SelectFixtureG5", 0) == 0 && name.size() == 16) {
      state.fixture = name[15] - '3';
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
    } else if (std::find(std::begin(unmoving), std::end(unmoving), name) == std::end(unmoving) && run.unread.empty()) {
      run.unread = line;
    }
  }
  run.path = path.Moves();
  return run;
}

}  // namespace qen::oracle
