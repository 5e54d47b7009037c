// Generated mill programs read by this control and by a trusted interpreter (LinuxCNC's rs274, a test
// oracle only). Each program goes two roads: straight through the run path, and through the CAM mill
// converter of QENInput, whose events write it back as G-code for the run path. Where a road takes a
// program, the board's path is the interpreter's; where the interpreter refuses a program, each road
// refuses it, the run path with its message and a line no later than the interpreter's.
//
// QEN_ORACLE_COUNT programs (2000 unless set) from seed QEN_ORACLE_SEED (1 unless set);
// QEN_ORACLE_LEAVE_OUT names forms the programs leave out (comma-separated, as FormName gives them);
// QEN_ORACLE_FILE runs one G-code file instead (with QEN_ORACLE_COUNT=1).
// A failing program is always printed with its seed; with QEN_ORACLE_KEEP=1 one the run path reads
// otherwise is also kept as a case of the run-path corpus (tests/run/cases/oracle-<seed>, its expectation
// left for a person to write), so a run in a developer's tree writes nothing there unless asked.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converters/ConvertRequest.h"
#include "events/Event.h"
#include "tests/oracle/MillProgramMaker.h"
#include "tests/oracle/PathMoves.h"
#include "tests/oracle/ReferenceInterpreter.h"
#include "tests/oracle/SectionExpansion.h"
#include "tests/run/ProgramRunFixture.h"
#include "tests/tools/input/ConverterRun.h"
#include "tools/input/GCodeInput.h"

namespace {

using namespace qen::oracle;
namespace fs = std::filesystem;

constexpr int kCamMill = 103, kHaas = 104, kFadal = 107;

// Where this control reads a program otherwise than the reference on purpose, and where the reference
// cannot be held to 0.001 mm; each is applied to the reference's path (and, where it says so, to this
// control's) before the paths are compared, and stated in the README's dialect section.
struct Deviation {
  const char* name;
  const char* reason;
  void (*onReference)(std::vector<PathMove>& path);
  void (*onBoth)(std::vector<PathMove>& path);
  // Applied to the reference's path with this control's beside it.
  void (*onPair)(std::vector<PathMove>& reference, const std::vector<PathMove>& ours);
  bool convertedOnly = false;  // a trait of the converters, not of the run path
};

constexpr double kConverterPlaceMm = 0.0127;  // places this close are one in a converted program

constexpr double kJoinedTurn = 0.05;              // radians, at an outside corner
constexpr double kSlightTurn = 5.0 * M_PI / 180;  // between two feeds

// Where two compensated moves turn by a few degrees and the reference ends the first (corner) at its own
// offset end, short of this control's exact corner (exact) before the next wall: the tolerance that takes
// its point, 0 where it is no such corner. The point lies back along the first move, nearly along the
// next wall, by no more than the largest tool radius times the tangent of half the turn.
double HardlyTurnedTolerance(const PathMove& corner, const PathMove& exact, const PathMove& wall) {
  double largestRadius = 0;
  for (const MakerTool& tool : MakerTools()) largestRadius = std::max(largestRadius, tool.diameter / 2);
  if (corner.kind != MoveKind::Feed || exact.kind != MoveKind::Feed || wall.kind != MoveKind::Feed) return 0;
  if (std::fabs(corner.end[2] - exact.end[2]) > corner.tolerance) return 0;
  const double gap[2] = {exact.end[0] - corner.end[0], exact.end[1] - corner.end[1]};
  const double along[2] = {wall.end[0] - exact.end[0], wall.end[1] - exact.end[1]};
  const double gapLength = std::hypot(gap[0], gap[1]);
  if (gapLength <= corner.tolerance || std::hypot(along[0], along[1]) < kSameMm) return 0;
  // The gap lies along the first move; its direction is known only as well as the reference prints.
  const double slack = 2 * (corner.tolerance + kSameMm) / gapLength;
  const double turn = std::fabs(std::atan2(gap[0] * along[1] - gap[1] * along[0], gap[0] * along[0] + gap[1] * along[1]));
  const double least = std::min(turn, M_PI - turn);
  if (least < kSlightTurn + slack &&
      gapLength <= largestRadius * std::tan(std::min(least + slack, kSlightTurn) / 2) + corner.tolerance + kSameMm)
    return gapLength + kSameMm;
  return 0;
}

const Deviation kDeviations[] = {
    {"dwell in milliseconds", "G4 P and G82 P count milliseconds, the board's unit; the reference counts seconds",
     [](std::vector<PathMove>& path) {
       for (PathMove& m : path)
         if (m.kind == MoveKind::Dwell) m.milliseconds /= 1000.0;
     },
     nullptr, nullptr},
    {"every outside corner has its arc",
     "under compensation this control cuts the arc round every outside corner; the reference joins the walls "
     "with a straight line where the corner turns by less than 0.05 radians: this control's arc of a tool's "
     "radius, turning that little, stands in the reference where it goes straight on to this control's next end",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, const std::vector<PathMove>& ours) {
       for (size_t i = 0; i + 1 < ours.size() && i < reference.size(); ++i) {
         const PathMove& arc = ours[i];
         if (arc.kind != MoveKind::Cw && arc.kind != MoveKind::Ccw) continue;
         const double from[2] = {arc.start[0] - arc.centre[0], arc.start[1] - arc.centre[1]};
         const double to[2] = {arc.end[0] - arc.centre[0], arc.end[1] - arc.centre[1]};
         const double radius = std::hypot(from[0], from[1]);
         const bool toolRadius = std::any_of(MakerTools().begin(), MakerTools().end(), [&](const MakerTool& tool) {
           return std::fabs(tool.diameter / 2 - radius) < 2 * kSameMm;
         });
         double turn = std::atan2(from[0] * to[1] - from[1] * to[0], from[0] * to[0] + from[1] * to[1]);
         if (arc.kind == MoveKind::Cw) turn = -turn;
         if (turn < 0) turn += 2 * M_PI;
         // The reference's move goes on to this control's next end, or short of it where that corner
         // hardly turns.
         const bool goesOn = SameMove(reference[i], ours[i + 1]) ||
                             (i + 2 < ours.size() && HardlyTurnedTolerance(reference[i], ours[i + 1], ours[i + 2]) > 0);
         // The arc's ends are known to the board's last digit: the turn, only as well as that.
         const double slack = 2 * kSameMm / std::max(radius, kSameMm);
         if (!toolRadius || turn >= kJoinedTurn + slack || SameMove(reference[i], arc) || !goesOn) continue;
         PathMove corner = arc;
         corner.tolerance = reference[i].tolerance;
         reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(i), corner);
       }
     }},
    {"corners that hardly turn",
     "where two compensated moves turn by a few degrees the reference ends the first move at its own offset "
     "end, short of the exact intersection of the offset walls on which this control places the corner; "
     "its point is taken where it lies back along the first move, nearly along the next wall, by no more "
     "than the largest tool radius times the tangent of half the turn",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, const std::vector<PathMove>& ours) {
       for (size_t i = 0; i + 1 < reference.size() && i + 1 < ours.size(); ++i) {
         const double tolerance = HardlyTurnedTolerance(reference[i], ours[i], ours[i + 1]);
         if (tolerance > 0) reference[i].tolerance = tolerance;
       }
     }},
    {"heights within the converters' place tolerance",
     "the converters take places within 0.0127 mm (0.0005 in) of each other as one: a cycle's return to where "
     "it began a few microns above R returns to R, and a rapid that ends where the reference's does but for a "
     "height no further off than that is the same rapid",
     nullptr, nullptr,
     [](std::vector<PathMove>& reference, const std::vector<PathMove>& ours) {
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
};

std::string Environment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

// The mill converter a program goes through: each in turn by its seed, or the one QEN_ORACLE_CONVERTER
// names.
int ConverterOf(unsigned seed) {
  static const int chosen = std::stoi(Environment("QEN_ORACLE_CONVERTER", "0"));
  if (chosen != 0) return chosen;
  static const int codes[] = {kCamMill, kFadal, kHaas};
  return codes[seed % 3];
}

std::set<Form> FormsLeftOut() {
  std::set<Form> out;
  std::istringstream names(Environment("QEN_ORACLE_LEAVE_OUT", ""));
  for (std::string name; std::getline(names, name, ',');) {
    bool known = false;
    for (int f = 0; f < static_cast<int>(Form::Count); ++f) {
      if (name == FormName(static_cast<Form>(f))) {
        out.insert(static_cast<Form>(f));
        known = true;
      }
    }
    EXPECT_TRUE(known) << "no form named " << name;
  }
  return out;
}

struct Trial {
  unsigned seed = 0;
  MadeProgram program;
  ReferenceRun reference;
  int referenceLine = 0;  // the line of the program the reference refused, 0 when not known
};

// The line of the program the reference refused: the first line of the text it ran that reads as it
// printed, taken back to the line it was written out from.
int ReferenceLine(const MadeProgram& program, const std::string& printed) {
  std::istringstream lines(program.reference);
  size_t index = 0;
  for (std::string line; std::getline(lines, line); ++index)
    if (line == printed && index < program.referenceLines.size()) return program.referenceLines[index];
  return 0;
}

// The line a run-path refusal names: "line 3", "G38.2 at line 2", or a block's "N20".
int RefusalLine(const std::string& place, const std::string& program) {
  const size_t at = place.rfind("line ");
  if (at != std::string::npos) return std::atoi(place.c_str() + at + 5);
  const size_t n = place.find('N');
  if (n == std::string::npos) return 0;
  const std::string block = place.substr(n);
  std::istringstream lines(program);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.rfind(block + " ", 0) == 0 || upper == block) return number;
  }
  return 0;
}

// A program of QEN_ORACLE_FILE in place of the generated ones; the reference gets its calls written out.
MadeProgram ProgramOfFile(const std::string& path) {
  MadeProgram program;
  program.text = qen::test::FileBytes(path);
  const ExpandedProgram expanded = ExpandSections(program.text);
  program.reference = expanded.text;
  program.referenceLines = expanded.lines;
  return program;
}

Trial MakeTrial(unsigned seed, const std::set<Form>& leftOut, ReferenceProcess& reference) {
  Trial trial;
  trial.seed = seed;
  const std::string file = Environment("QEN_ORACLE_FILE", "");
  trial.program = file.empty() ? MillProgramMaker(seed, leftOut, ConverterOf(seed) == kFadal).Make() : ProgramOfFile(file);
  trial.reference = reference.Run(trial.program.reference);
  if (trial.reference.refused) trial.referenceLine = ReferenceLine(trial.program, trial.reference.lineText);
  for (const Deviation& deviation : kDeviations) {
    if (deviation.onReference) deviation.onReference(trial.reference.path);
    if (deviation.onBoth) deviation.onBoth(trial.reference.path);
  }
  return trial;
}

class ReferenceInterpreter : public ProgramRunTest {
 protected:
  ReferenceInterpreter() : ProgramRunTest("oracle") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    fs::create_directories(machine.QenFolder());
    std::vector<ToolDiameter> table;
    for (const MakerTool& tool : MakerTools()) {
      GetSysStat().GetToolTable().GetRecord(tool.number).SetDiameter(tool.diameter);
      table.push_back({tool.number, tool.diameter});
    }
    WriteToolTable(machine.Path() / "tools.tbl", table);
  }

  // The run path's answer to a G-code file in C:\QEN: its refusal ("9247 line 3"), or the board's path.
  struct RoadAnswer {
    std::string refusal;
    std::vector<PathMove> path;
  };

  RoadAnswer RunPath(const char* name) {
    RoadAnswer answer;
    refusals.clear();
    TString gcodePath((std::string("C:\\QEN\\") + name).c_str());
    TString runFilePath;
    SetRunRecordCount(1);
    if (!GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath)) {
      answer.refusal = refusals.empty() ? std::string("0 refused without a message") : refusals[0];
      return answer;
    }
    std::FILE* runFile = std::fopen((machine.Path() / "C" / "TEMP274.BIN").string().c_str(), "rb");
    if (runFile == nullptr) {
      answer.refusal = "0 no run file";
      return answer;
    }
    RecordingBoard board;
    // The operator goes on at once from every program stop and tool change.
    board.onProgramStop = [] {
      const HANDLE event = OpenEvent(EVENT_MODIFY_STATE, FALSE, "ToolChangeNotPendingEvent");
      if (event) SetEvent(event);
      if (event) CloseHandle(event);
    };
    EXPECT_EQ(RunToEnd(runFile, board), 0);
    std::fclose(runFile);
    const double origin[3] = {0, 0, 0};
    answer.path = BoardPath(board.Calls(), origin);
    for (const Deviation& deviation : kDeviations)
      if (deviation.onBoth) deviation.onBoth(answer.path);
    return answer;
  }

  RoadAnswer Direct(const std::string& program) {
    std::ofstream(machine.QenFolder() / "ORACLE.GCD", std::ios::binary) << program;
    return RunPath("ORACLE.GCD");
  }

  // The file converted by a mill converter, its events written as G-code and that run.
  RoadAnswer Converted(const std::string& program, int code) {
    RoadAnswer answer;
    std::ofstream(machine.QenFolder() / "ORACLE.NC", std::ios::binary) << program;
    auto converter = MakeConverter(qen::test::RequestToEvents(code, "ORACLE.NC", "ORACLE.QEN"));
    const int status = converter ? converter->RunConversion(nullptr) : -1;
    if (status != 0) {
      answer.refusal = "converter " + std::to_string(status) + " line " + std::to_string(converter ? converter->FaultLine() : 0);
      return answer;
    }
    convertedGCode.clear();
    Doc().Reset("0");
    CProgramStream loading(1);
    if (!Doc().SerializeProgram(loading, "C:\\QEN\\ORACLE.QEN")) {
      answer.refusal = "converted program not opened";
      return answer;
    }
    if (GetProgramPreprocessor().WriteGCodeFile(Doc(), "C:\\QEN\\CONVERTED.GCD", 1) != 0) {
      answer.refusal = "converted program wrote no G-code";
      return answer;
    }
    convertedGCode = qen::test::FileBytes(machine.QenFolder() / "CONVERTED.GCD");
    answer = RunPath("CONVERTED.GCD");
    if (!answer.refusal.empty()) answer.refusal = "converted G-code refused: " + answer.refusal;
    return answer;
  }

  // What is wrong with a road's answer, empty when nothing is.
  enum class Road { Direct, Converted };
  static std::string Fault(const Trial& trial, const RoadAnswer& road, Road which, bool checkLine) {
    const ReferenceRun& reference = trial.reference;
    if (reference.refused) {
      // HAAS and FADAL move on after G80 in the motion they had, as those controls do; the reference
      // refuses an axis word there. Their dialect, stated in the README.
      const int code = ConverterOf(trial.seed);
      if (which == Road::Converted && (code == kHaas || code == kFadal) && trial.program.forms.count(Form::AxisAfterG80) &&
          reference.message.find("without a g code that uses them") != std::string::npos)
        return "";
      if (road.refusal.empty())
        return "the reference refuses line " + std::to_string(trial.referenceLine) + " (" + reference.message +
               ": " + reference.lineText + "); this system runs the program";
      const int line = RefusalLine(road.refusal.substr(road.refusal.find(' ') + 1), trial.program.text);
      // The run path reads every word of a file before it plans the compensated path: a word it refuses
      // further on is named before the gouge. Either refusal keeps the program off the board.
      const bool gouge = reference.message.find("gouging") != std::string::npos ||
                         reference.message.find("with comp") != std::string::npos ||
                         reference.message.find("cutter radius comp") != std::string::npos;
      if (gouge && road.refusal.rfind("9223 ", 0) != 0) return "";
      if (checkLine && trial.referenceLine > 0 && line > trial.referenceLine)
        return "the reference refuses line " + std::to_string(trial.referenceLine) + " (" + reference.message +
               "); this system runs it and refuses a later line: " + road.refusal;
      return "";
    }
    if (!road.refusal.empty()) return "";
    if (reference.otherAxesMoved) return "the reference moves along A, B, C, U, V or W; this system runs the program";
    std::vector<PathMove> expected = reference.path;
    std::vector<PathMove> got = road.path;
    // The converters read a G4 past: a program of events holds no wait between moves. The moves a dwell
    // kept apart are joined again as if it had never stood between them.
    if (which == Road::Converted) {
      const auto dwell = [](const PathMove& m) { return m.kind == MoveKind::Dwell; };
      std::erase_if(expected, dwell);
      std::erase_if(got, dwell);
      expected = PathBuilder::Joined(expected);
      got = PathBuilder::Joined(got);
    }
    // Where the reference prints inches (to 0.0001 in) it cannot show a feed shorter than that: one of
    // this control's goes nowhere there.
    for (size_t i = 0; i < got.size() && !expected.empty(); ++i) {
      const PathMove& there = expected[std::min(i, expected.size() - 1)];
      if (got[i].kind == MoveKind::Feed && Within(got[i].start, got[i].end, there.tolerance) &&
          !(i < expected.size() && SameMove(expected[i], got[i]))) {
        got.erase(got.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
      }
    }
    for (const Deviation& deviation : kDeviations)
      if (deviation.onPair && (!deviation.convertedOnly || which == Road::Converted)) deviation.onPair(expected, got);
    return Difference(expected, got);
  }

  std::string convertedGCode;  // the converter's events written as G-code, for a failure's report

  static void Keep(const Trial& trial, const std::string& fault) {
    if (Environment("QEN_ORACLE_KEEP", "0") != "1") return;
    const fs::path folder =
        fs::path(QEN_SOURCE_DIR) / "tests" / "run" / "cases" / ("oracle-" + std::to_string(trial.seed));
    fs::create_directories(folder);
    std::ofstream(folder / "program.gcd", std::ios::binary) << trial.program.text;
    std::ofstream expected(folder / "expected.txt", std::ios::binary);
    expected << "# Generated from seed " << trial.seed << ". Write what the board must receive below.\n";
    std::istringstream lines(fault);
    for (std::string line; std::getline(lines, line);) expected << "# " << line << "\n";
    expected << (trial.reference.refused ? "@refused 0 line " + std::to_string(trial.referenceLine) + "\n"
                                         : std::string("@undecided\n"));
  }
};

TEST_F(ReferenceInterpreter, EveryGeneratedProgramReadsAsTheReferenceReadsIt) {
  const int count = std::stoi(Environment("QEN_ORACLE_COUNT", "2000"));
  const unsigned first = static_cast<unsigned>(std::stoul(Environment("QEN_ORACLE_SEED", "1")));
  const std::set<Form> leftOut = FormsLeftOut();
  // The reference runs programs ahead, two for each core this test may use, while this thread reads the
  // program before on its roads; each reference is one interpreter that forks a copy for each program.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int coreCount = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
  const int aheadCount = std::max(2, 2 * coreCount);
  std::vector<std::unique_ptr<ReferenceProcess>> references;
  for (int worker = 0; worker < aheadCount; ++worker)
    references.push_back(std::make_unique<ReferenceProcess>(machine.Path(), worker));
  std::vector<std::future<Trial>> ahead(static_cast<size_t>(aheadCount));
  auto start = [&](int i) {
    const size_t worker = static_cast<size_t>(i % aheadCount);
    ahead[worker] = std::async(std::launch::async, MakeTrial, first + static_cast<unsigned>(i), std::cref(leftOut),
                               std::ref(*references[worker]));
  };
  for (int i = 0; i < aheadCount && i < count; ++i) start(i);
  std::map<std::string, int> tally;
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    Trial trial = ahead[static_cast<size_t>(i % aheadCount)].get();
    if (i + aheadCount < count) start(i + aheadCount);
    ASSERT_TRUE(trial.reference.started) << "the reference interpreter rs274 did not run (package linuxcnc-uspace) on seed "
                                         << trial.seed << " (" << trial.reference.message << "):\n" << trial.program.reference;
    const RoadAnswer direct = Direct(trial.program.text);
    const int converter = ConverterOf(trial.seed);
    const RoadAnswer converted = Converted(trial.program.text, converter);
    std::string fault;
    // With sections the line the reference stops at may come from a section written after the lines this
    // control refuses for another reason first.
    const std::string directFault = Fault(trial, direct, Road::Direct, trial.program.text == trial.program.reference);
    const std::string convertedFault = Fault(trial, converted, Road::Converted, false);
    if (!directFault.empty()) fault += "run path: " + directFault + "\n";
    if (!convertedFault.empty())
      fault += "converted (converter " + std::to_string(converter) + "): " + convertedFault + "\nconverted G-code:\n" +
               convertedGCode;
    ++tally[std::string(trial.reference.refused ? "reference refuses" : "reference runs") +
            (direct.refusal.empty() ? ", run path runs" : ", run path refuses") +
            (converted.refusal.empty() ? ", converted runs" : ", converted refuses")];
    // A long run shows how far it has come.
    if ((i + 1) % 5000 == 0) std::printf("%d programs, %d failed\n", i + 1, failures + (fault.empty() ? 0 : 1));
    if (fault.empty()) continue;
    ++failures;
    std::string forms;
    for (Form form : trial.program.forms) forms += std::string(forms.empty() ? "" : ",") + FormName(form);
    ADD_FAILURE() << "seed " << trial.seed << " (forms " << forms << ")\n" << fault << "program:\n" << trial.program.text;
    // A program the run path reads otherwise joins its corpus; the converter's are found again by their seed.
    if (!directFault.empty()) Keep(trial, directFault);
  }
  std::string summary;
  for (const auto& [what, n] : tally) summary += "  " + std::to_string(n) + " " + what + "\n";
  std::printf("%d programs from seed %u, %d failed:\n%s", count, first, failures, summary.c_str());
}

}  // namespace
