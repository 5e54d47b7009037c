// Generated mill programs read by this control and by a trusted interpreter (LinuxCNC's rs274, a test
// oracle only). Each program goes two roads: straight through the run path, and through the CAM mill
// converter of QENInput, whose events write it back as G-code for the run path. Where a road takes a
// program, the board's path is the interpreter's, and so is what the machine does between the moves
// (feed, spindle speed, tools, coolant, stops, fixture); where the interpreter refuses a program, each
// road refuses it at the same line; where a road refuses a program the interpreter runs, a row of
// RefusedForms.h ties the refusal to a form the program holds. The share of programs that reach a
// comparison of moves on each road is printed ("compared: ...") and must be 60 % or more.
//
// QEN_ORACLE_COUNT programs (2000 unless set) from seed QEN_ORACLE_SEED (1 unless set);
// QEN_ORACLE_LEAVE_OUT names forms the programs leave out (comma-separated, as FormName gives them);
// QEN_ORACLE_FILE runs one G-code file instead (with QEN_ORACLE_COUNT=1); QEN_ORACLE_SLIP makes one kind of
// slip in this control's answers (Slips.h), which the run must then fail.
// A failing program is always printed with its seed; with QEN_ORACLE_KEEP=1 one the run path reads
// otherwise is also kept as a case of the run-path corpus (tests/run/cases/oracle-<seed>, its expectation
// left for a person to write), so a run in a developer's tree writes nothing there unless asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "events/Event.h"
#include "framework/KeyCodes.h"
#include "tests/oracle/Deviations.h"
#include "tests/oracle/MillProgramMaker.h"
#include "tests/oracle/OracleRoads.h"
#include "tests/oracle/PathMoves.h"
#include "tests/oracle/ReferenceInterpreter.h"
#include "tests/oracle/RefusedForms.h"
#include "tests/oracle/SectionExpansion.h"
#include "tests/oracle/Slips.h"
#include "tests/run/ProgramRunFixture.h"
#include "tests/tools/input/ConverterRun.h"

namespace {

using namespace qen::oracle;
namespace fs = std::filesystem;

constexpr int kCamMill = 103, kHaas = 104, kFadal = 107;

// The share of programs, in per cent, that must reach a comparison of moves on each road.
constexpr int kLeastComparedPercent = 60;

// The mill converter a program goes through: each in turn by its seed, or the one QEN_ORACLE_CONVERTER
// names.
int ConverterOf(unsigned seed) {
  static const int chosen = std::stoi(Environment("QEN_ORACLE_CONVERTER", "0"));
  if (chosen != 0) return chosen;
  static const int codes[] = {kCamMill, kFadal, kHaas};
  return codes[seed % 3];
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

// The program's line of a number, empty past its end.
std::string LineOf(const std::string& program, int number) {
  std::istringstream lines(program);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n)
    if (n == number) return line;
  return "";
}

// Whether a line of the program runs before another (or never runs, as a section never called): the
// order of the text the reference ran, each call written out in place.
bool RunsBefore(const MadeProgram& program, int line, int other) {
  const auto at = [&](int wanted) {
    return std::find(program.referenceLines.begin(), program.referenceLines.end(), wanted) - program.referenceLines.begin();
  };
  const auto size = static_cast<std::ptrdiff_t>(program.referenceLines.size());
  return other == 0 || at(line) == size || at(line) <= at(other);
}

// Whether the reference ran a line of the program and went on past it: a line before the one it refused,
// or before the program's end where it refused none.
bool ReferencePassed(const Trial& trial, int line) {
  const std::vector<int>& ran = trial.program.referenceLines;
  std::istringstream text(trial.program.reference);
  size_t index = 0;
  for (std::string printed; std::getline(text, printed) && index < ran.size(); ++index) {
    if (trial.reference.refused && (trial.referenceLine == 0 || ran[index] == trial.referenceLine)) return false;
    if (ran[index] == line) return true;
    const std::string words = WordsOf(printed);
    if (HasCode(words, 'M', 2) || HasCode(words, 'M', 30) || HasCode(words, 'M', 99)) return false;
  }
  return false;
}

// Whether the reference ran a line holding a form this control refuses on purpose before it refused a
// line, or at that line.
bool RanRefusedForm(const Trial& trial) {
  const std::vector<int>& ran = trial.program.referenceLines;
  const auto refusedAt = std::find(ran.begin(), ran.end(), trial.referenceLine);
  if (trial.referenceLine == 0 || refusedAt == ran.end()) return false;
  for (auto at = ran.begin(); at != refusedAt + 1; ++at)
    if (HoldsRefusedForm(trial.program.forms, LineOf(trial.program.text, *at),
                         at == refusedAt ? trial.reference.message.c_str() : nullptr))
      return true;
  return false;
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

// Most programs leave out every form that one side refuses on purpose (a row of RefusedForms.h), so that
// most reach a comparison of moves; the rest carry every form. Arcs stay in every program.
constexpr unsigned kPlainInTen = 8;

std::set<Form> LeftOutOf(unsigned seed, std::set<Form> leftOut) {
  if (seed % 10 >= kPlainInTen) return leftOut;
  for (const RefusedForm& row : kRefusedForms)
    if (row.form != Form::Arcs) leftOut.insert(row.form);
  return leftOut;
}

Trial MakeTrial(unsigned seed, const std::set<Form>& leftOut, ReferenceProcess& reference) {
  Trial trial;
  trial.seed = seed;
  const std::string file = Environment("QEN_ORACLE_FILE", "");
  trial.program = file.empty() ? MillProgramMaker(seed, LeftOutOf(seed, leftOut), ConverterOf(seed) == kFadal).Make()
                                : ProgramOfFile(file);
  trial.reference = reference.Run(trial.program.reference);
  if (trial.reference.refused) trial.referenceLine = ReferenceLine(trial.program, trial.reference.lineText);
  for (const Deviation& deviation : kDeviations) {
    if (deviation.onReference) deviation.onReference(trial.reference.path);
    if (deviation.onBoth) deviation.onBoth(trial.reference.path);
  }
  return trial;
}

Slip ChosenSlip() {
  static const Slip slip = SlipNamed(Environment("QEN_ORACLE_SLIP", ""));
  return slip;
}

class ReferenceInterpreter : public OracleRoadsTest {
 protected:
  ReferenceInterpreter() : OracleRoadsTest("oracle") {}

  void SetUp() override {
    OracleRoadsTest::SetUp();
    fs::create_directories(machine.QenFolder());
    std::vector<ToolDiameter> table;
    for (const MakerTool& tool : MakerTools()) {
      GetSysStat().GetToolTable().GetRecord(tool.number).SetDiameter(tool.diameter);
      table.push_back({tool.number, tool.diameter});
    }
    WriteToolTable(machine.Path() / "tools.tbl", table);
    SetRunRefusalSink([this](int id, const RunLocation& where) {
      if (!runRefusal) runRefusal = RoadRefusal{std::to_string(id), where.word, where.line};
      refusals.push_back(std::to_string(id) + " " + DescribeLocation(where));
    });
    // The operator who wants the converted program written goes on past each event's warning.
    GetProgramPreprocessor().SetMessageBox([this](int textId, int number, int) {
      writerBoxes.push_back(std::to_string(textId) + " (event " + std::to_string(number) + ")");
      return KEY_F8;
    });
  }
  void TearDown() override {
    GetProgramPreprocessor().SetMessageBox(nullptr);
    OracleRoadsTest::TearDown();
  }

  // A road's answer to a program: its refusal, or the board's path.
  struct RoadAnswer {
    std::string refusal;  // as the failure tells it, empty when the road runs the program
    RoadRefusal refused;
    std::vector<PathMove> path;
    std::string unread;  // a board call the path could not read
  };

  // The run path's answer to a G-code file in C:\QEN; lines: whether its refusal's line is one of the
  // program's (not of G-code the converters wrote).
  RoadAnswer RunPath(const char* name, bool lines) {
    RoadAnswer answer;
    runRefusal.reset();
    RunPathCalls run = RunOnBoard(name, false);
    if (run.noRunFile) {
      answer.refusal = run.refusal;
      answer.refused = RoadRefusal{"0", "no run file", 0};
      return answer;
    }
    if (!run.refusal.empty()) {
      answer.refusal = run.refusal;
      answer.refused = runRefusal.value_or(RoadRefusal{"0", "", 0});
      if (!lines) answer.refused.line = 0;
      return answer;
    }
    const double origin[3] = {0, 0, 0};
    BoardRun board = BoardPath(run.calls, origin);
    answer.path = std::move(board.path);
    answer.unread = std::move(board.unread);
    for (const Deviation& deviation : kDeviations)
      if (deviation.onBoth) deviation.onBoth(answer.path);
    return answer;
  }

  RoadAnswer Direct(const std::string& program) {
    std::ofstream(machine.QenFolder() / "ORACLE.GCD", std::ios::binary) << program;
    return RunPath("ORACLE.GCD", true);
  }

  // The file converted by a mill converter, its events written as G-code and that run.
  RoadAnswer Converted(const std::string& program, int code) {
    RoadAnswer answer;
    writerBoxes.clear();
    const Conversion conversion = Convert(code, program, "ORACLE.NC", "ORACLE.QEN");
    convertedGCode = conversion.gcode;
    if (!conversion.refusal.empty()) {
      answer.refusal = conversion.refusal;
      answer.refused = conversion.refused;
      // Where the writer of the converted program refused it, its boxes say why.
      for (const std::string& box : writerBoxes)
        answer.refused.says += (answer.refused.says.empty() ? "" : ", ") + box;
      return answer;
    }
    answer = RunPath("CONVERTED.GCD", false);
    if (!answer.refusal.empty()) answer.refusal = "converted G-code refused: " + answer.refusal;
    if (!answer.refusal.empty()) answer.refused.id = "converted " + answer.refused.id;
    return answer;
  }

  enum class Road { Direct, Converted };

  // What is wrong with a refusal of a road, empty when nothing is.
  static std::string RefusalFault(const Trial& trial, const RoadAnswer& road) {
    const ReferenceRun& reference = trial.reference;
    const RoadRefusal& refused = road.refused;
    const RefusedForm* tied = TiedForm(refused, trial.program.forms, LineOf(trial.program.text, refused.line),
                                       ReferencePassed(trial, refused.line));
    if (!reference.refused) {
      if (tied != nullptr) return "";
      return "this system refuses (" + road.refusal + ") where the reference runs the program, and no row of the "
             "table ties that refusal to a form the program holds on that line";
    }
    // The same line, or before it as the program runs (a section's lines where it is called) a form
    // refused on purpose; this control checks every line, a section never called among them.
    if (refused.line > 0 && refused.line == trial.referenceLine) return "";
    if (tied != nullptr && RunsBefore(trial.program, refused.line, trial.referenceLine)) return "";
    // Where the reference has run, up to the line it refuses, a form this control refuses on purpose (or
    // refused one that both refuse), this control refuses the program for it too, and may name another
    // line first: it checks the file in the order it is written, sections where they stand.
    if (RanRefusedForm(trial)) return "";
    // The run path reads every word of a file before it plans the compensated path: a word it refuses on
    // purpose further on is named before the gouge, and its own refusal of the gouge (9223) may name
    // another line of the compensated run. The writer of a converted program refuses the gouge as the
    // event it cannot write (9229).
    const bool gouge = reference.message.find("gouging") != std::string::npos ||
                       reference.message.find("with comp") != std::string::npos ||
                       reference.message.find("cutter radius comp") != std::string::npos;
    const bool gougeRefused = refused.id == "9223" || refused.id == "converted 9223" ||
                              (refused.id == "converted program wrote no G-code" && refused.says.rfind("9229 ", 0) == 0);
    if (gouge && (tied != nullptr || gougeRefused)) return "";
    return "the reference refuses line " + std::to_string(trial.referenceLine) + " (" + reference.message + ": " +
           reference.lineText + "); this system refuses otherwise: " + road.refusal;
  }

  // What is wrong with a road's answer, empty when nothing is.
  static std::string Fault(const Trial& trial, RoadAnswer road, Road which) {
    const ReferenceRun& reference = trial.reference;
    const Slip slip = ChosenSlip();
    if (slip == Slip::Refusal && !reference.refused && road.refusal.empty()) {
      road.refused = RoadRefusal{"9253", "", 1};
      road.refusal = "9253 line 1 (a slip)";
    }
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
      return RefusalFault(trial, road);
    }
    if (!road.refusal.empty()) return RefusalFault(trial, road);
    if (!reference.unread.empty()) return "the reference printed a call its reader does not know: " + reference.unread;
    if (!road.unread.empty()) return "the board got a call the path does not read: " + road.unread;
    if (!reference.beyond.empty()) return "the reference makes " + reference.beyond + "; this system runs the program";
    std::vector<PathMove> expected = reference.path;
    std::vector<PathMove> got = road.path;
    SlipPath(slip, got, expected);
    Paired(expected, got, which == Road::Converted);
    return Difference(expected, got);
  }

  std::string convertedGCode;  // the converter's events written as G-code, for a failure's report
  std::vector<std::string> writerBoxes;  // the boxes the writer of the converted program showed
  std::optional<RoadRefusal> runRefusal;  // the run path's first refusal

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
  const int count = TrialCount();
  const unsigned first = FirstSeed();
  const std::set<Form> leftOut = FormsNamed("QEN_ORACLE_LEAVE_OUT", FormName, "form");
  TrialsAhead<Trial> trials(machine.Path(), first, count, [&leftOut](unsigned seed, ReferenceProcess& reference, int) {
    return MakeTrial(seed, leftOut, reference);
  });
  std::map<std::string, int> tally;
  std::map<std::string, int> refusalTally;  // why a road refuses a program the reference runs
  int failures = 0, directCompared = 0, convertedCompared = 0;
  for (int i = 0; i < count; ++i) {
    Trial trial = trials.Next();
    ASSERT_TRUE(trial.reference.started) << "the reference interpreter rs274 did not run (package linuxcnc-uspace) on seed "
                                         << trial.seed << " (" << trial.reference.message << "):\n" << trial.program.reference;
    const RoadAnswer direct = Direct(trial.program.text);
    const int converter = ConverterOf(trial.seed);
    const RoadAnswer converted = Converted(trial.program.text, converter);
    std::string fault;
    const std::string directFault = Fault(trial, direct, Road::Direct);
    const std::string convertedFault = Fault(trial, converted, Road::Converted);
    if (!directFault.empty()) fault += "run path: " + directFault + "\n";
    if (!convertedFault.empty()) {
      fault += "converted (converter " + std::to_string(converter) + "): " + convertedFault + "\n";
      for (const std::string& box : writerBoxes) fault += "the writer of the converted program showed " + box + "\n";
      fault += "converted G-code:\n" + convertedGCode;
    }
    const bool runs = !trial.reference.refused;
    directCompared += runs && direct.refusal.empty() ? 1 : 0;
    convertedCompared += runs && converted.refusal.empty() ? 1 : 0;
    if (runs && !direct.refused.id.empty()) ++refusalTally["run path " + direct.refused.id];
    if (runs && !converted.refused.id.empty()) ++refusalTally["converted " + converted.refused.id];
    if (!runs) ++refusalTally["reference: " + trial.reference.message.substr(0, 60)];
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
  for (const auto& [what, n] : refusalTally) summary += "  " + std::to_string(n) + " refused: " + what + "\n";
  std::printf("%d programs from seed %u, %d failed:\n%s", count, first, failures, summary.c_str());
  std::printf("compared: run path %d of %d, converters %d of %d\n", directCompared, count, convertedCompared, count);
  // Where most programs end in a refusal, agreement says little: a generated run must compare most.
  if (Environment("QEN_ORACLE_FILE", "").empty() && ChosenSlip() != Slip::Refusal) {
    EXPECT_GE(100 * directCompared, kLeastComparedPercent * count) << "too few programs compared on the run path";
    EXPECT_GE(100 * convertedCompared, kLeastComparedPercent * count) << "too few programs compared on the converters' road";
  }
}

}  // namespace
