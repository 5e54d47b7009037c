// Generated lathe programs read by this control and by the reference interpreter (LinuxCNC's rs274, a
// test oracle only) in lathe mode. Each program goes two roads: as a CAM lathe file through the CAM lathe
// converter of QENInput, whose events write it back as G-code for a lathe's run path, and as this
// control's own lathe G-code straight through the run path. Where the reference runs a program, each road
// runs it and the board's moves are the reference's: their kinds, end points, arc centres and feeds (per
// minute or per revolution); where the reference refuses it, each road refuses it. The board takes the
// radius as X and the lathe's Z as Y; the reference prints the radius as X in either diameter mode.
//
// QEN_ORACLE_COUNT programs (2000 unless set) from seed QEN_ORACLE_SEED (1 unless set), as the mill's
// check; QEN_ORACLE_LATHE_LEAVE_OUT names forms the programs leave out (comma-separated, as
// LatheFormName gives them).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/ToolTable.h"
#include "converters/ConvertCodes.h"
#include "events/Event.h"
#include "tests/oracle/LatheProgramMaker.h"
#include "tests/oracle/OracleRoads.h"
#include "tests/oracle/PathMoves.h"
#include "tests/oracle/ReferenceInterpreter.h"
#include "tests/run/ProgramRunFixture.h"
#include "tests/support/BoardCalls.h"

// Its own namespace: the oracle's tests build as one unit, beside the mill's check.
namespace qen::oracle::lathe {

constexpr int kLeastLatheComparedPercent = 60;
namespace {

namespace fs = std::filesystem;

// The board holds a feed per revolution in 1/4096 mm.
constexpr double kFeedPerRevolutionStep = 1.0 / 4096;

enum class LatheKind { Rapid, Feed, Cw, Ccw };

// A move in the lathe's plane, the radius across and Z up: its kind, end, arc centre and the feed it
// cuts at, in millimetres a minute or a revolution.
struct LatheMove {
  LatheKind kind = LatheKind::Rapid;
  double start[2] = {0, 0};
  double end[2] = {0, 0};
  double centre[2] = {0, 0};
  double feed = 0;
  bool perRevolution = false;
  double tolerance = kSameMm;  // wider where the reference printed it rounded
};

bool NearIn(const double a[2], const double b[2], double tolerance) {
  return std::fabs(a[0] - b[0]) < tolerance && std::fabs(a[1] - b[1]) < tolerance;
}

std::string Describe(const LatheMove& m) {
  static const char* const names[] = {"rapid", "feed", "cw", "ccw"};
  char text[200];
  const bool arc = m.kind == LatheKind::Cw || m.kind == LatheKind::Ccw;
  std::snprintf(text, sizeof text, "%s to (r %.4f z %.4f)", names[static_cast<int>(m.kind)], m.end[0], m.end[1]);
  std::string described = text;
  if (arc) {
    std::snprintf(text, sizeof text, " about (r %.4f z %.4f)", m.centre[0], m.centre[1]);
    described += text;
  }
  if (m.kind != LatheKind::Rapid) {
    std::snprintf(text, sizeof text, " F%.5g %s", m.feed, m.perRevolution ? "mm/rev" : "mm/min");
    described += text;
  }
  return described;
}

std::string Listing(const std::vector<LatheMove>& moves) {
  std::string text;
  for (const LatheMove& m : moves) text += "  " + Describe(m) + "\n";
  return text;
}

// Builds a path in one form for both sides: a run of rapids is one rapid to where it ends, a feed that
// goes nowhere is left out, and arcs about one centre in one direction at one feed, one after the other,
// are one arc (the events write more than half a turn as two).
class LathePathBuilder {
 public:
  void PrintedTo(double resolution) { tolerance = kSameMm + resolution; }
  void Feed(double mm, bool perRevolution) {
    feed = mm;
    this->perRevolution = perRevolution;
  }
  void Straight(LatheKind kind, double r, double z) {
    LatheMove m;
    m.kind = kind;
    m.end[0] = r;
    m.end[1] = z;
    Add(m);
  }
  void Arc(bool clockwise, double r, double z, double centreR, double centreZ) {
    LatheMove m;
    m.kind = clockwise ? LatheKind::Cw : LatheKind::Ccw;
    m.end[0] = r;
    m.end[1] = z;
    m.centre[0] = centreR;
    m.centre[1] = centreZ;
    Add(m);
  }
  std::vector<LatheMove> Moves() const { return moves; }

 private:
  void Add(LatheMove m) {
    std::copy(at, at + 2, m.start);
    std::copy(m.end, m.end + 2, at);
    m.tolerance = tolerance;
    if (m.kind != LatheKind::Rapid) {
      m.feed = feed;
      m.perRevolution = perRevolution;
    }
    if (m.kind == LatheKind::Feed && NearIn(m.start, m.end, kSameMm)) return;
    LatheMove* last = moves.empty() ? nullptr : &moves.back();
    if (m.kind == LatheKind::Rapid && last != nullptr && last->kind == LatheKind::Rapid) {
      std::copy(m.end, m.end + 2, last->end);
      last->tolerance = std::max(last->tolerance, m.tolerance);
    } else if (m.kind != LatheKind::Rapid && m.kind != LatheKind::Feed && last != nullptr && last->kind == m.kind &&
               NearIn(last->centre, m.centre, std::max(last->tolerance, m.tolerance) + kSameMm / 2) &&
               last->feed == m.feed && last->perRevolution == m.perRevolution) {
      std::copy(m.end, m.end + 2, last->end);
    } else {
      moves.push_back(m);
    }
    if (moves.back().kind == LatheKind::Rapid && NearIn(moves.back().start, moves.back().end, kSameMm)) moves.pop_back();
  }

  double at[2] = {0, 0};
  double feed = 0;
  bool perRevolution = false;
  double tolerance = kSameMm;
  std::vector<LatheMove> moves;
};

// The reference's calls as a lathe path. It prints the radius as X in either diameter mode, in four
// decimals of the program's units; an arc in the XZ plane gives Z first, and its rotation as seen with Z
// across and X up: turning the plane to the radius across and Z up turns it the other way.
std::vector<LatheMove> ReferenceLathePath(const std::string& output) {
  LathePathBuilder path;
  double scale = 1.0;
  double rate = 0;
  bool perRevolution = false;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The call follows the call's number and the block's N, which a long N runs into.
    const auto call = [&](const char* name) { return line.find(name) != std::string::npos; };
    const size_t open = line.find('('), close = line.rfind(')');
    std::vector<double> v;
    if (open != std::string::npos && close != std::string::npos && close > open) {
      std::string inside = line.substr(open + 1, close - open - 1);
      std::replace(inside.begin(), inside.end(), ',', ' ');
      std::istringstream words(inside);
      for (double value; words >> value;) v.push_back(value);
    }
    if (call("USE_LENGTH_UNITS(")) {
      scale = call("INCHES") ? kMmPerInch : 1.0;
      path.PrintedTo(0.00005 * scale);
    } else if (call("SET_FEED_MODE(") && v.size() >= 2) {
      perRevolution = v[1] != 0;
    } else if (call("SET_FEED_RATE(") && !v.empty()) {
      rate = v[0];
    } else if ((call("STRAIGHT_TRAVERSE(") || call("STRAIGHT_FEED(")) && v.size() >= 3) {
      path.Feed(rate * scale, perRevolution);
      path.Straight(call("STRAIGHT_TRAVERSE(") ? LatheKind::Rapid : LatheKind::Feed, v[0] * scale, v[2] * scale);
    } else if (call("ARC_FEED(") && v.size() >= 5) {
      path.Feed(rate * scale, perRevolution);
      path.Arc(v[4] > 0, v[1] * scale, v[0] * scale, v[3] * scale, v[2] * scale);
    }
  }
  return path.Moves();
}

// The board's calls as a lathe path: X the radius, Y the lathe's Z, feeds in millimetres.
std::vector<LatheMove> BoardLathePath(const std::vector<std::string>& calls) {
  LathePathBuilder path;
  double rate = 0;
  bool perRevolution = false;
  for (const std::string& line : calls) {
    const qen::test::BoardCall call = qen::test::ReadBoardCall(line);
    const std::vector<double>& v = call.values;
    if (call.name == "SetModalFeedType" && !v.empty()) perRevolution = v[0] == 1;
    if (call.name == "SetFeedRate" && !v.empty()) rate = v[0];
    path.Feed(rate, perRevolution);
    if ((call.name == "RapidMove" || call.name == "LinearMove") && v.size() >= 2)
      path.Straight(call.name == "RapidMove" ? LatheKind::Rapid : LatheKind::Feed, v[0], v[1]);
    if ((call.name == "ArcCw" || call.name == "ArcCcw") && v.size() >= 5)
      path.Arc(call.name == "ArcCw", v[0], v[1], v[3], v[4]);
  }
  return path.Moves();
}

// A place along an arc in the lathe's plane at a fraction of its way, the radius going over from the
// start's to the end's as an interpreter cuts an arc whose end lies a hair off its circle.
void LathePointAlong(const LatheMove& m, double fraction, double point[2]) {
  const double a0 = std::atan2(m.start[1] - m.centre[1], m.start[0] - m.centre[0]);
  const double a1 = std::atan2(m.end[1] - m.centre[1], m.end[0] - m.centre[0]);
  double sweep = a1 - a0;
  if (m.kind == LatheKind::Ccw) {
    while (sweep <= 0) sweep += 2 * M_PI;
  } else {
    while (sweep >= 0) sweep -= 2 * M_PI;
  }
  const double r0 = std::hypot(m.start[0] - m.centre[0], m.start[1] - m.centre[1]);
  const double r1 = std::hypot(m.end[0] - m.centre[0], m.end[1] - m.centre[1]);
  const double radius = r0 + fraction * (r1 - r0), angle = a0 + fraction * sweep;
  point[0] = m.centre[0] + radius * std::cos(angle);
  point[1] = m.centre[1] + radius * std::sin(angle);
}

bool SameLatheMove(const LatheMove& a, const LatheMove& b) {
  if (a.kind != b.kind) return false;
  const double tolerance = std::max(a.tolerance, b.tolerance);
  if (!NearIn(a.end, b.end, tolerance)) return false;
  if (a.kind != LatheKind::Rapid) {
    if (a.perRevolution != b.perRevolution) return false;
    const double feedTolerance =
        std::max(1e-5 * std::fabs(a.feed), a.perRevolution ? kFeedPerRevolutionStep : 0.0) + 1e-9;
    if (std::fabs(a.feed - b.feed) > feedTolerance) return false;
  }
  if (a.kind == LatheKind::Rapid || a.kind == LatheKind::Feed || NearIn(a.centre, b.centre, tolerance)) return true;
  // Centres that part (one moved onto the chord's bisector, where the end lies a hair off the circle)
  // still cut the same arc where it goes the same way, place by place.
  if (!NearIn(a.start, b.start, tolerance)) return false;
  for (int k = 1; k < 8; ++k) {
    double p[2], q[2];
    LathePointAlong(a, k / 8.0, p);
    LathePointAlong(b, k / 8.0, q);
    if (!NearIn(p, q, tolerance)) return false;
  }
  return true;
}

std::string LatheDifference(const std::vector<LatheMove>& expected, const std::vector<LatheMove>& got) {
  const size_t common = std::min(expected.size(), got.size());
  size_t i = 0;
  while (i < common && SameLatheMove(expected[i], got[i])) ++i;
  if (i == common && expected.size() == got.size()) return "";
  std::ostringstream text;
  text << "paths part at move " << i + 1 << "\nreference:\n" << Listing(expected) << "this system:\n" << Listing(got);
  return text.str();
}

// Where this control's lathe reads a program otherwise than the reference on purpose, each stated in the
// README: applied to the reference's text of both roads, or to its path on the converter's road with this
// control's beside it.
struct LatheDeviation {
  const char* name;
  const char* reason;
  std::string (*onReferenceText)(const std::string& text);
  void (*onConvertedPair)(std::vector<LatheMove>& reference, const std::vector<LatheMove>& ours);
};

// The converters take a rapid to a place within 0.0005 of the file's units of where the tool stands (on X
// of its diameter) as going nowhere: in inches 0.0127 mm along Z, 0.00635 mm across.
constexpr double kConverterPlaceMm = 0.0127;

// G2 and G3 swapped, as codes only (G20, G21 and G2.5 stay).
std::string ArcCodesSwapped(const std::string& text) {
  std::string swapped = text;
  for (size_t i = 0; i < swapped.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(swapped[i])) != 'G') continue;
    size_t digits = i + 1;
    while (digits < swapped.size() && swapped[digits] == '0') ++digits;
    if (digits >= swapped.size() || (swapped[digits] != '2' && swapped[digits] != '3')) continue;
    const size_t after = digits + 1;
    if (after < swapped.size() && (std::isdigit(static_cast<unsigned char>(swapped[after])) || swapped[after] == '.'))
      continue;
    swapped[digits] = swapped[digits] == '2' ? '3' : '2';
  }
  return swapped;
}

const LatheDeviation kLatheDeviations[] = {
    {"the lathe's arc direction",
     "this control turns a lathe arc in its own plane, the radius across and Z up (G2 clockwise so seen); "
     "the reference in G18 sees the same arc with Z across and X up, where it turns the other way: a file "
     "posted for the reference has its G2 and G3 swapped, so the reference gets them swapped (an arc by R "
     "then finds its centre on this control's side of the chord too)",
     ArcCodesSwapped, nullptr},
    {"rapids within the converters' place tolerance",
     "the CAM lathe converter takes a rapid to within 0.0005 of the file's units of where the tool stands "
     "(on X of the diameter) as going nowhere: such a hop of the reference's goes nowhere converted",
     nullptr,
     [](std::vector<LatheMove>& reference, const std::vector<LatheMove>& ours) {
       for (size_t i = 0; i < reference.size(); ++i) {
         const LatheMove& rapid = reference[i];
         const bool hop = rapid.kind == LatheKind::Rapid &&
                          std::fabs(rapid.end[0] - rapid.start[0]) < kConverterPlaceMm / 2 + rapid.tolerance &&
                          std::fabs(rapid.end[1] - rapid.start[1]) < kConverterPlaceMm + rapid.tolerance;
         if (hop && !(i < ours.size() && SameLatheMove(rapid, ours[i]))) {
           reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(i));
           --i;
           continue;
         }
         // A run of rapids is one rapid to where it ends: the converted run may leave out its last hop.
         if (rapid.kind != LatheKind::Rapid || i >= ours.size() || ours[i].kind != LatheKind::Rapid) continue;
         const bool lastHopLeft = std::fabs(ours[i].end[0] - rapid.end[0]) < kConverterPlaceMm / 2 + rapid.tolerance &&
                                  std::fabs(ours[i].end[1] - rapid.end[1]) < kConverterPlaceMm + rapid.tolerance;
         if (!lastHopLeft) continue;
         reference[i].end[0] = ours[i].end[0];
         reference[i].end[1] = ours[i].end[1];
         if (i + 1 < reference.size()) std::copy(ours[i].end, ours[i].end + 2, reference[i + 1].start);
       }
     }},
};

// What the reference made of one text: its refusal, or its path.
struct LatheReferenceRun {
  bool started = false;
  bool refused = false;
  std::string message;
  std::vector<LatheMove> path;
};

struct LatheTrial {
  unsigned seed = 0;
  LatheProgram program;
  LatheReferenceRun cam, own;
};

LatheReferenceRun RunReference(ReferenceProcess& reference, const fs::path& output, std::string text) {
  for (const LatheDeviation& deviation : kLatheDeviations)
    if (deviation.onReferenceText) text = deviation.onReferenceText(text);
  const ReferenceRun run = reference.Run(text);
  LatheReferenceRun answer;
  answer.started = run.started;
  answer.refused = run.refused;
  answer.message = run.message + (run.lineText.empty() ? "" : ": " + run.lineText);
  if (!run.refused) answer.path = ReferenceLathePath(qen::test::FileBytes(output));
  return answer;
}

LatheTrial MakeLatheTrial(unsigned seed, const std::set<LatheForm>& leftOut, ReferenceProcess& reference,
                          const fs::path& output) {
  LatheTrial trial;
  trial.seed = seed;
  trial.program = LatheProgramMaker(seed, leftOut).Make();
  trial.cam = RunReference(reference, output, trial.program.camReference);
  trial.own = RunReference(reference, output, trial.program.ownReference);
  return trial;
}

class LatheReference : public OracleRoadsTest {
 protected:
  LatheReference() : OracleRoadsTest("lathe-oracle") {}

  void SetUp() override {
    OracleRoadsTest::SetUp();
    fs::create_directories(machine.QenFolder());
    UseLathe();
    std::vector<ToolDiameter> table;
    for (int n = 1; n <= kLatheToolCount; ++n) {
      SetTool(n, 0.0, 1);  // a turning tool
      table.push_back({n, 0.0});
    }
    WriteToolTable(machine.Path() / "tools.tbl", table);
  }

  struct RoadAnswer {
    std::string refusal;
    std::vector<LatheMove> path;
  };

  RoadAnswer RunPath(const char* name) {
    RunPathCalls run = RunOnBoard(name, true);
    RoadAnswer answer;
    answer.refusal = run.refusal;
    if (run.refusal.empty()) answer.path = BoardLathePath(run.calls);
    return answer;
  }

  RoadAnswer Direct(const std::string& program) {
    std::ofstream(machine.QenFolder() / "LATHE.GCD", std::ios::binary) << program;
    return RunPath("LATHE.GCD");
  }

  // The CAM lathe file converted, its events written as G-code and that run.
  RoadAnswer Converted(const std::string& program) {
    const Conversion conversion = Convert(eCodeCamLathe, program, "LATHE.LNC", "LATHE.QEN");
    convertedGCode = conversion.gcode;
    if (!conversion.refusal.empty()) return RoadAnswer{conversion.refusal, {}};
    RoadAnswer answer = RunPath("CONVERTED.GCD");
    if (!answer.refusal.empty()) answer.refusal = "converted G-code refused: " + answer.refusal;
    return answer;
  }

  // What is wrong with a road's answer, empty when nothing is.
  static std::string Fault(const LatheReferenceRun& reference, const RoadAnswer& road, bool converted) {
    if (reference.refused)
      return road.refusal.empty() ? "the reference refuses (" + reference.message + "); this system runs the program" : "";
    if (!road.refusal.empty()) return "the reference runs the program; this system refuses it: " + road.refusal;
    std::vector<LatheMove> expected = reference.path;
    for (const LatheDeviation& deviation : kLatheDeviations)
      if (converted && deviation.onConvertedPair) deviation.onConvertedPair(expected, road.path);
    return LatheDifference(expected, road.path);
  }

  std::string convertedGCode;
};

TEST_F(LatheReference, EveryGeneratedLatheProgramMovesAsTheReferenceMovesIt) {
  const int count = TrialCount();
  const unsigned first = FirstSeed();
  const std::set<LatheForm> leftOut = FormsNamed("QEN_ORACLE_LATHE_LEAVE_OUT", LatheFormName, "lathe form");
  const fs::path folder = machine.Path();
  TrialsAhead<LatheTrial> trials(folder, first, count, [&](unsigned seed, ReferenceProcess& reference, int worker) {
    // The reference of a worker writes its calls to "program.out" in its own folder.
    const fs::path output = fs::absolute(folder / ("reference" + std::to_string(worker)) / "program.out");
    return MakeLatheTrial(seed, leftOut, reference, output);
  });
  std::map<std::string, int> tally;
  int failures = 0, camCompared = 0, ownCompared = 0;
  for (int i = 0; i < count; ++i) {
    LatheTrial trial = trials.Next();
    ASSERT_TRUE(trial.cam.started && trial.own.started)
        << "the reference interpreter rs274 did not run (package linuxcnc-uspace) on lathe seed " << trial.seed << " ("
        << trial.cam.message << trial.own.message << "):\n" << trial.program.camReference;
    const RoadAnswer converted = Converted(trial.program.cam);
    const RoadAnswer direct = Direct(trial.program.own);
    const std::string convertedFault = Fault(trial.cam, converted, true);
    const std::string directFault = Fault(trial.own, direct, false);
    camCompared += !trial.cam.refused && converted.refusal.empty();
    ownCompared += !trial.own.refused && direct.refusal.empty();
    ++tally[std::string(trial.cam.refused ? "reference refuses the CAM file" : "reference runs the CAM file") +
            (converted.refusal.empty() ? ", converted runs" : ", converted refuses") +
            (trial.own.refused ? "; refuses this control's" : "; runs this control's") +
            (direct.refusal.empty() ? ", run path runs" : ", run path refuses")];
    if (convertedFault.empty() && directFault.empty()) continue;
    ++failures;
    std::string forms;
    for (LatheForm form : trial.program.forms) forms += std::string(forms.empty() ? "" : ",") + LatheFormName(form);
    std::string fault;
    if (!convertedFault.empty())
      fault += "lathe, converted (CAM lathe): " + convertedFault + "\nCAM lathe file:\n" + trial.program.cam +
               "converted G-code:\n" + convertedGCode;
    if (!directFault.empty()) fault += "lathe, run path: " + directFault + "\nthis control's lathe G-code:\n" + trial.program.own;
    ADD_FAILURE() << "seed " << trial.seed << " (forms " << forms << ")\n" << fault;
  }
  std::string summary;
  for (const auto& [what, n] : tally) summary += "  " + std::to_string(n) + " " + what + "\n";
  std::printf("lathe compared: run path %d of %d, CAM lathe converter %d of %d\n", ownCompared, count, camCompared, count);
  // Below this share most programs would pass with no comparison of moves at all.
  EXPECT_GE(100 * ownCompared, kLeastLatheComparedPercent * count) << "too few lathe programs compared on the run path";
  EXPECT_GE(100 * camCompared, kLeastLatheComparedPercent * count) << "too few programs compared on the CAM lathe road";
  std::printf("%d programs from seed %u, %d failed:\n%s", count, first, failures, summary.c_str());
}

}  // namespace
}  // namespace qen::oracle::lathe
