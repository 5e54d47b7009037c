// Two roads, one answer: a CAM G-code program run straight through the run path, and the same program
// converted by QENInput into events, written back to G-code by the events and run, must cut the same
// path on the board. A CAM file holds the tool-centre path: every feed move (its start, end, centre and
// feed) is the file's, and the rapids go to the points the file's rapids go to, from where a run starts
// (the reference point, high above the work), so no rapid goes where the file never sent the tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/ToolTable.h"
#include "events/Event.h"
#include "events/EventMessage.h"
#include "framework/KeyCodes.h"
#include "tests/run/ProgramRunFixture.h"
#include "tests/support/BoardCalls.h"
#include "tests/tools/input/ConverterRun.h"
#include "tools/input/CamMillInput.h"

namespace {

constexpr double kSame = 0.001;  // mm

struct Cut {
  std::string kind;  // "rapid", "line", "cw", "ccw"
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  double centre[3] = {0, 0, 0};
  double feed = 0;
};

// The tools the board is told to change to, in their order.
std::vector<std::string> ToolChangesOf(const std::vector<std::string>& calls) {
  std::vector<std::string> tools;
  for (const std::string& line : calls) {
    const qen::test::BoardCall call = qen::test::ReadBoardCall(line);
    if (call.name == "ToolChange" && !call.values.empty()) tools.push_back(std::to_string(call.values[0]));
  }
  return tools;
}

std::string Describe(const Cut& c) {
  char text[200];
  std::snprintf(text, sizeof text, "%s (%.4f %.4f %.4f)->(%.4f %.4f %.4f) c(%.4f %.4f) F%.1f", c.kind.c_str(),
                c.start[0], c.start[1], c.start[2], c.end[0], c.end[1], c.end[2], c.centre[0], c.centre[1], c.feed);
  return text;
}

bool Near(const double a[3], const double b[3]) {
  return std::fabs(a[0] - b[0]) < kSame && std::fabs(a[1] - b[1]) < kSame && std::fabs(a[2] - b[2]) < kSame;
}

bool Vertical(const double from[3], const double to[3]) {
  return std::fabs(from[0] - to[0]) < kSame && std::fabs(from[1] - to[1]) < kSame;
}

// A rapid from one point to another; one that goes on in the same direction as the rapid before it
// lengthens that one (the board goes the same way), one that goes nowhere is left out. A rise straight
// up and the fall straight back down that follows it count as the one straight move between their ends:
// the control may leave out such a climb (a cycle written over the position before it), never a dip.
void AddRapid(std::vector<Cut>& moves, const double from[3], const double to[3]) {
  if (Near(from, to)) return;
  if (!moves.empty() && moves.back().kind == "rapid" && Near(moves.back().end, from)) {
    Cut& rise = moves.back();
    if (Vertical(rise.start, rise.end) && Vertical(from, to) && rise.end[2] > rise.start[2] && to[2] < from[2]) {
      std::copy(to, to + 3, rise.end);
      if (Near(rise.start, rise.end)) moves.pop_back();
      return;
    }
  }
  if (!moves.empty() && moves.back().kind == "rapid" && Near(moves.back().end, from)) {
    const Cut& last = moves.back();
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
      a[i] = last.end[i] - last.start[i];
      b[i] = to[i] - from[i];
    }
    const double cross = std::hypot(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    if (dot > 0 && cross < kSame * std::hypot(a[0], a[1], a[2])) {
      std::copy(to, to + 3, moves.back().end);
      return;
    }
  }
  Cut rapid;
  rapid.kind = "rapid";
  std::copy(from, from + 3, rapid.start);
  std::copy(to, to + 3, rapid.end);
  moves.push_back(rapid);
}

// The moves of the board's calls, each with where it began; moves that go nowhere are left out, and a
// rapid that only goes on from the one before it to a point beyond it (a retract, then on) is kept as
// it is: the control may add no rapid to the file's.
std::vector<Cut> CutsOf(const std::vector<std::string>& calls, const double from[3]) {
  std::vector<Cut> cuts;
  double at[3] = {from[0], from[1], from[2]};
  double feed = 0;
  for (const std::string& line : calls) {
    const qen::test::BoardCall call = qen::test::ReadBoardCall(line);
    const std::string& name = call.name;
    const std::vector<double>& v = call.values;
    if (name == "SetFeedRate" && !v.empty()) feed = v[0];
    const bool cut = name == "LinearMove" || name == "ArcCw" || name == "ArcCcw";
    if ((name == "RapidMove" || cut) && v.size() >= 3) {
      if (!cut) AddRapid(cuts, at, v.data());
      if (cut) {
        Cut c;
        c.kind = name == "LinearMove" ? "line" : name == "ArcCw" ? "cw" : "ccw";
        for (int i = 0; i < 3; ++i) {
          c.start[i] = at[i];
          c.end[i] = v[i];
          if (v.size() >= 6) c.centre[i] = v[3 + i];
        }
        c.feed = feed;
        if (c.kind != "line" || !Near(c.start, c.end)) cuts.push_back(c);
      }
      for (int i = 0; i < 3; ++i) at[i] = v[i];
    }
    // A helix (G6 clockwise, G7 counter-clockwise) about its axis to its end.
    if (name == "Helix" && v.size() >= 8) {
      Cut c;
      c.kind = qen::test::HelixClockwise(call) ? "cw" : "ccw";
      for (int i = 0; i < 3; ++i) {
        c.start[i] = at[i];
        c.end[i] = v[i];
        c.centre[i] = v[3 + i];
      }
      c.feed = feed;
      cuts.push_back(c);
      std::copy(v.begin(), v.begin() + 3, at);
    }
    // A drilling cycle goes over to the hole, down to its R level, feeds to the hole's depth (the cut a
    // plunge makes) and goes back up to its return level.
    const bool cycle = name == "CycleG81" || name == "CycleG82" || name == "CycleG83" || name == "CycleG84";
    if (cycle && v.size() >= 5) {
      const double over[3] = {v[0], v[1], at[2]};
      const double rLevel[3] = {v[0], v[1], v[3]};
      AddRapid(cuts, at, over);
      AddRapid(cuts, over, rLevel);
      Cut c;
      c.kind = "line";
      const double start[3] = {v[0], v[1], v[3]};
      const double end[3] = {v[0], v[1], v[2]};
      for (int i = 0; i < 3; ++i) {
        c.start[i] = start[i];
        c.end[i] = end[i];
      }
      c.feed = feed;
      cuts.push_back(c);
      // A dwell at the bottom (its P, in milliseconds); a tap feeds back out to R.
      if (name == "CycleG82" && v.size() >= 7 && v[6] > 0) {
        Cut dwell;
        dwell.kind = "dwell";
        std::copy(end, end + 3, dwell.start);
        std::copy(end, end + 3, dwell.end);
        dwell.feed = v[6];
        cuts.push_back(dwell);
      }
      const double* from = end;
      if (name == "CycleG84") {
        Cut out = c;
        std::copy(end, end + 3, out.start);
        std::copy(start, start + 3, out.end);
        cuts.push_back(out);
        from = start;
      }
      const double back[3] = {v[0], v[1], v[4]};
      AddRapid(cuts, from, back);
      std::copy(back, back + 3, at);
    }
    if (name == "Dwell" && !v.empty() && v[0] > 0) {
      Cut dwell;
      dwell.kind = "dwell";
      std::copy(at, at + 3, dwell.start);
      std::copy(at, at + 3, dwell.end);
      dwell.feed = v[0];
      cuts.push_back(dwell);
    }
  }
  return cuts;
}

// A hole drilled in pecks (the control's DRILL event pecks by its own schedule, the board by the
// cycle's Q) is the one plunge from its top to its bottom: feed moves down the hole's axis, with
// rapids between them that stay inside the hole and never go below what is already cut.
std::vector<Cut> PecksJoined(const std::vector<Cut>& cuts) {
  std::vector<Cut> joined;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const Cut& first = cuts[i];
    joined.push_back(first);
    if (first.kind != "line" || !Vertical(first.start, first.end) || first.end[2] >= first.start[2]) continue;
    const double top = first.start[2];
    double deepest = first.end[2];
    std::size_t last = i;
    for (std::size_t j = i + 1; j < cuts.size(); ++j) {
      const Cut& c = cuts[j];
      if (!Vertical(first.start, c.start) || !Vertical(c.start, c.end)) break;
      if (c.kind == "line") {
        // A peck goes on from just above the last one's bottom; a feed from the top again is a cut of its own.
        if (c.end[2] >= c.start[2] || c.start[2] > top - kSame || std::fabs(c.feed - first.feed) > kSame) break;
        deepest = std::min(deepest, c.end[2]);
        last = j;
      } else if (c.kind != "rapid" || std::min(c.start[2], c.end[2]) < deepest - kSame ||
                 std::max(c.start[2], c.end[2]) > top + kSame) {
        break;
      }
    }
    joined.back().end[2] = deepest;
    // The moves after the last feed go on from the bottom.
    i = last;
  }
  return joined;
}

bool SameCut(const Cut& a, const Cut& b) {
  if (a.kind == "rapid") return b.kind == "rapid" && Near(a.start, b.start) && Near(a.end, b.end);
  if (a.kind != b.kind || !Near(a.end, b.end) || std::fabs(a.feed - b.feed) > kSame) return false;
  if (!Near(a.start, b.start)) return false;
  return a.kind == "line" || Near(a.centre, b.centre);
}

std::string Listing(const std::vector<Cut>& cuts) {
  std::string text;
  for (const Cut& c : cuts) text += Describe(c) + "\n";
  return text;
}

// The text the operator reads with a run message: its entry in the control's language module.
std::string RunMessageText(int id) {
  std::ifstream strings(std::filesystem::path(QEN_SOURCE_DIR) / "lang/QENEnglish.mls/run.strings");
  const std::string key = std::to_string(id) + " ";
  for (std::string line; std::getline(strings, line);)
    if (line.rfind(key, 0) == 0) return line;
  return "";
}

// The three mill dialects, each file with its own first line; the run path reads the same lines after a
// "%".
struct MillDialect {
  int sourceCode;
  const char* firstLine;
};
constexpr MillDialect kMillDialects[] = {{103, "%\n"}, {104, "O100\n"}, {107, "%\n"}};

class CamRoads : public ProgramRunTest {
 protected:
  CamRoads() : ProgramRunTest("camroads") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    std::filesystem::create_directories(machine.QenFolder());
    for (int tool = 1; tool <= 4; ++tool) GetSysStat().GetToolTable().GetRecord(tool).SetDiameter(3.0);
    // A run starts where the machine stands after its tool change: the reference point, well above the
    // work, so a rapid down to the work surface that the file never asked for shows.
    GetSysStat().SetReference(SysStat::RefZ, kReferenceZ);
    GetSysStat().SetReferenceSet(true);
  }

  void TearDown() override {
    GetSysStat().SetReferenceSet(false);
    GetSysStat().SetReference(SysStat::RefZ, 0.0);
    ProgramRunTest::TearDown();
  }

  static constexpr double kReferenceZ = 60.0;

  // The run file run from the reference point, as the run thread runs it.
  static std::vector<std::string> RunFromReference(std::FILE* runFile) {
    RecordingBoard board;
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, "ToolChangeNotPendingEvent");
    // The operator goes on at once from every program stop.
    board.onProgramStop = [event] { SetEvent(event); };
    SetRunRecordCount(RunLeadRecords + 1);
    SetPreprocessingDone(true);
    CGeoPosition position;
    GetSysStat().GetRefPoint(position);
    long filePosition = 0;
    EXPECT_EQ(ExecuteRunData(runFile, &filePosition, board, position), 0);
    CloseHandle(event);
    return board.Calls();
  }

  std::vector<Cut> Moves(const std::vector<std::string>& calls) {
    CGeoPosition start;
    GetSysStat().GetRefPoint(start);
    const double from[3] = {start.x, start.y, start.z};
    return PecksJoined(CutsOf(calls, from));
  }

  void Write(const char* name, const std::string& text) {
    std::ofstream(machine.QenFolder() / name, std::ios::binary) << text;
  }

  // The file run as it stands; empty with a failure when the run path refuses it.
  std::vector<std::string> DirectRoad(const std::string& gcode) {
    Write("CAM.GCD", gcode);
    refusals.clear();
    TString gcodePath("C:\\QEN\\CAM.GCD");
    TString runFilePath;
    SetRunRecordCount(1);
    const bool prepared = GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath);
    EXPECT_TRUE(prepared) << "direct road refused: " << (refusals.empty() ? std::string("-") : refusals[0]);
    if (!prepared) return {};
    std::FILE* runFile = std::fopen((machine.Path() / "C" / "TEMP274.BIN").string().c_str(), "rb");
    if (runFile == nullptr) return {};
    std::vector<std::string> calls = RunFromReference(runFile);
    std::fclose(runFile);
    return calls;
  }

  // The message number and place with which the run path refuses the file as it stands ("9223 line 8");
  // empty when it takes it.
  std::string DirectRefusalAndPlace(const std::string& gcode) {
    Write("CAM.GCD", gcode);
    refusals.clear();
    TString gcodePath("C:\\QEN\\CAM.GCD");
    TString runFilePath;
    SetRunRecordCount(1);
    if (GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath) || refusals.empty()) return "";
    const std::string first = refusals[0];
    refusals.clear();
    return first;
  }

  // The number of the message with which the run path refuses the file as it stands; empty when it
  // takes it.
  std::string DirectRefusal(const std::string& gcode) {
    const std::string refusal = DirectRefusalAndPlace(gcode);
    return refusal.substr(0, refusal.find(' '));
  }

  // The converter of the file, its conversion run; null when there is none for the source code.
  std::unique_ptr<CGCodeConverter> Converted(const std::string& gcode, int sourceCode) {
    Write("CAM.NC", gcode);
    auto converter = MakeConverter(qen::test::RequestToEvents(sourceCode, "CAM.NC", "CAM.QEN"));
    if (converter != nullptr) conversionStatus = converter->RunConversion(nullptr);
    return converter;
  }

  // The file converted, opened as the control's program, written as G-code by its events and run.
  std::vector<std::string> ConvertedRoad(const std::string& gcode, int sourceCode) {
    if (Converted(gcode, sourceCode) == nullptr || conversionStatus != 0) {
      ADD_FAILURE() << "not converted";
      return {};
    }
    Doc().Reset("0");
    CProgramStream loading(1);
    if (!Doc().SerializeProgram(loading, "C:\\QEN\\CAM.QEN")) {
      ADD_FAILURE() << "converted program not opened";
      return {};
    }
    refusals.clear();
    EXPECT_EQ(GetProgramPreprocessor().WriteGCodeFile(Doc(), "C:\\QEN\\CAMOUT.GCD", 1), 0);
    converted = qen::test::FileBytes(machine.QenFolder() / "CAMOUT.GCD");
    TString gcodePath("C:\\QEN\\CAMOUT.GCD");
    TString runFilePath;
    SetRunRecordCount(1);
    EXPECT_TRUE(GetProgramPreprocessor().MakeRunFile(&gcodePath, &runFilePath))
        << "refused: " << (refusals.empty() ? std::string("nothing") : refusals[0]);
    std::FILE* runFile = std::fopen((machine.Path() / "C" / "TEMP274.BIN").string().c_str(), "rb");
    if (runFile == nullptr) {
      ADD_FAILURE() << "no run file";
      return {};
    }
    std::vector<std::string> calls = RunFromReference(runFile);
    std::fclose(runFile);
    return calls;
  }

  // Each mill dialect's converter cuts the file (written after the dialect's first line) as the run path
  // cuts it straight.
  void ExpectEveryDialectCuts(const std::vector<Cut>& direct, const std::string& file, const std::string& name) {
    for (const MillDialect& dialect : kMillDialects) {
      SCOPED_TRACE(name + ", dialect " + std::to_string(dialect.sourceCode));
      ExpectSameCuts(direct, Moves(ConvertedRoad(dialect.firstLine + file, dialect.sourceCode)), file);
      EXPECT_TRUE(refusals.empty()) << refusals[0];
    }
  }

  // Each mill dialect's converter (only the one of onlyCode, where given) refuses the file at its line
  // with the notice.
  void ExpectEveryDialectRefuses(const std::string& file, int line, const std::string& notice, const std::string& name,
                                 int onlyCode = 0) {
    for (const MillDialect& dialect : kMillDialects) {
      if (onlyCode != 0 && dialect.sourceCode != onlyCode) continue;
      SCOPED_TRACE(name + ", dialect " + std::to_string(dialect.sourceCode));
      const auto converter = Converted(dialect.firstLine + file, dialect.sourceCode);
      ASSERT_NE(converter, nullptr);
      EXPECT_EQ(conversionStatus, 12);
      EXPECT_EQ(converter->FaultLine(), line);
      EXPECT_EQ(converter->Notice(), notice);
    }
  }

  void ExpectSameCuts(const std::vector<Cut>& direct, const std::vector<Cut>& roundTrip, const std::string& what) {
    bool same = direct.size() == roundTrip.size();
    for (std::size_t i = 0; same && i < direct.size(); ++i) same = SameCut(direct[i], roundTrip[i]);
    EXPECT_TRUE(same) << what << "\ndirect:\n"
                      << Listing(direct) << "converted:\n"
                      << Listing(roundTrip) << "converted G-code:\n"
                      << converted;
  }

  std::string converted;
  int conversionStatus = -1;
};

// CAM-like programs: rapids at a safe height, plunges, lines, arcs in XY, Z steps between lines, drilling
// cycles and tool changes, with and without T words, F given on the first feed move and now and then
// again.
// A program written twice: as the file has it, and with every move absolute (G90 throughout).
struct TwinText {
  std::ostringstream file, absolute;
  template <class T>
  TwinText& operator<<(const T& value) {
    file << value;
    absolute << value;
    return *this;
  }
  void Clear() {
    file.str("");
    absolute.str("");
  }
};

class CamProgramMaker {
 public:
  explicit CamProgramMaker(unsigned seed) : random(seed) {}

  // Lengths are made in millimetres and written in the program's units: inch (G20) now and then.
  std::string Make(bool dialectHeader) {
    text.Clear();
    usesIncremental = false;
    inch = Chance(0.25);
    text << (dialectHeader ? "%\n" : "") << "N5 G90 " << (inch ? "G20" : "G21") << " G17 G40\n";
    const bool withTool = Chance(0.5);
    if (withTool) text << "T" << Whole(1, 4) << " M6\n";
    speed = Whole(800, 3000);
    text << "S" << speed << " M3\n";
    const int operations = Whole(1, 3);
    bool feedGiven = false;
    for (int op = 0; op < operations; ++op) {
      if (op > 0 && withTool && Chance(0.5)) text << "G0 Z" << N(25) << "\nT" << Whole(1, 4) << " M6\n";
      if (Chance(0.35)) {
        Drill(feedGiven);
        feedGiven = true;
      } else {
        Contour(feedGiven);
        feedGiven = true;
      }
    }
    text << "G0 Z" << N(25) << "\nM30\n";
    return text.file.str();
  }

  // The program with its G91 moves written absolute; whether it has any.
  std::string Absolute() const { return text.absolute.str(); }
  bool UsesIncremental() const { return usesIncremental; }

 private:
  int Whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random); }
  // A length in millimetres as the program writes it.
  std::string N(double mm) const {
    char t[32];
    std::snprintf(t, sizeof t, inch ? "%.5f" : "%.4f", inch ? mm / 25.4 : mm);
    return t;
  }
  // A length as the program writes it and as the control then reads it, in millimetres.
  double Written(double mm) const { return std::strtod(N(mm).c_str(), nullptr) * (inch ? 25.4 : 1.0); }
  std::string Feed(bool& given) {
    if (given && Chance(0.6)) return "";
    given = true;
    return " F" + N(std::round(Real(100, 900)));
  }

  void Contour(bool& feedGiven) {
    x = Written(std::round(Real(-40, 40) * 10) / 10);
    y = Written(std::round(Real(-40, 40) * 10) / 10);
    z = Written(-std::round(Real(1, 4) * 10) / 10);
    text << "G0 X" << N(x) << " Y" << N(y) << "\nZ" << N(5) << "\n";
    text << "G1 Z" << N(z) << Feed(feedGiven) << "\n";
    // Now and then the contour's moves are written from one point to the next (G91).
    incremental = Chance(0.25);
    if (incremental) text.file << "G91\n";
    usesIncremental |= incremental;
    const int elements = Whole(2, 6);
    for (int i = 0; i < elements; ++i) {
      const int kind = Whole(0, 9);
      if (kind < 4) {
        Line(feedGiven);
      } else if (kind < 8) {
        Arc(feedGiven);
      } else {
        const double step = std::round(Real(0.5, 2) * 10) / 10;
        const double to = Written(z + (Chance(0.7) ? -step : step));
        text.file << "G1 Z" << (incremental ? N(to - z) : N(to));
        text.absolute << "G1 Z" << N(to);
        text << Feed(feedGiven) << "\n";
        z = to;
      }
    }
    if (incremental) text.file << "G90\n";
    incremental = false;
    text << "G0 Z" << N(5) << "\n";
  }

  // The words of a move's end: absolute, or in the file from where the tool stands.
  void EndWords(double nx, double ny) {
    text.file << " X" << (incremental ? N(nx - x) : N(nx)) << " Y" << (incremental ? N(ny - y) : N(ny));
    text.absolute << " X" << N(nx) << " Y" << N(ny);
  }

  void Line(bool& feedGiven) {
    double nx = x;
    double ny = y;
    while (std::fabs(nx - x) + std::fabs(ny - y) < 1.0) {
      nx = std::round(Real(-50, 50) * 10) / 10;
      ny = std::round(Real(-50, 50) * 10) / 10;
    }
    nx = incremental ? x + Written(nx - x) : Written(nx);
    ny = incremental ? y + Written(ny - y) : Written(ny);
    text << "G1";
    EndWords(nx, ny);
    text << Feed(feedGiven) << "\n";
    x = nx;
    y = ny;
  }

  // An arc about a centre given by I and J. (The run path reads no R word of an arc and cuts no helix
  // from G2 or G3: those arcs have a test of their own.)
  void Arc(bool& feedGiven) {
    const double i = Written(std::round(Real(-15, 15) * 10) / 10);
    const double j = Written(std::round(Real(-15, 15) * 10) / 10);
    const double radius = std::hypot(i, j);
    if (radius < 2.0) {
      Line(feedGiven);
      return;
    }
    const double cx = x + i;
    const double cy = y + j;
    const bool clockwise = Chance(0.5);
    const double sweep = Real(0.2, 5.5);
    const double angle = std::atan2(y - cy, x - cx) + (clockwise ? -sweep : sweep);
    // The end is written as the file writes it; the centre stays where I and J put it.
    double nx = cx + radius * std::cos(angle);
    double ny = cy + radius * std::sin(angle);
    nx = incremental ? x + Written(nx - x) : Written(nx);
    ny = incremental ? y + Written(ny - y) : Written(ny);
    text << (clockwise ? "G2" : "G3");
    EndWords(nx, ny);
    text << " I" << N(i) << " J" << N(j) << Feed(feedGiven) << "\n";
    x = nx;
    y = ny;
  }

  // Drilled (G81), dwelt in (G82), pecked (G83) or tapped (G84) holes.
  void Drill(bool& feedGiven) {
    const int holes = Whole(1, 3);
    const double depth = -std::round(Real(2, 8) * 10) / 10;
    const double r = std::round(Real(1, 3) * 10) / 10;
    text << "G0 X" << N(std::round(Real(-40, 40))) << " Y" << N(std::round(Real(-40, 40))) << "\nZ" << N(10)
         << "\n";
    // Between holes back to the R level (G99), as CAM posts write many-hole cycles, or to the height
    // the cycle began at (G98).
    text << (Chance(0.5) ? "G99" : "G98");
    switch (Whole(0, 3)) {
      case 0: text << " G81"; break;
      case 1: text << " G82 P" << Whole(1, 20) * 100; break;
      case 2: text << " G83 Q" << N(std::round(Real(0.5, 3) * 10) / 10); break;
      default:
        // A tap's feed is its pitch at the spindle's speed.
        text << " G84 Z" << N(depth) << " R" << N(r) << " F" << N(speed * 1.25) << "\n";
        feedGiven = false;
        HoleRows(holes);
        return;
    }
    text << " Z" << N(depth) << " R" << N(r) << Feed(feedGiven) << "\n";
    HoleRows(holes);
  }

  void HoleRows(int holes) {
    for (int h = 1; h < holes; ++h)
      text << "X" << N(std::round(Real(-40, 40))) << " Y" << N(std::round(Real(-40, 40))) << "\n";
    text << "G80\n";
  }

  std::mt19937 random;
  TwinText text;
  double x = 0, y = 0, z = 0;
  bool inch = false;
  bool usesIncremental = false;
  bool incremental = false;
  int speed = 1000;
};

TEST_F(CamRoads, GeneratedCamProgramsCutTheSamePathBothWays) {
  struct Dialect {
    int code;
    bool header;
  };
  for (const Dialect dialect : {Dialect{103, true}, Dialect{107, true}, Dialect{104, false}}) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
      CamProgramMaker maker(seed * 7919u + static_cast<unsigned>(dialect.code));
      const std::string program = maker.Make(dialect.header);
      SCOPED_TRACE("dialect " + std::to_string(dialect.code) + " seed " + std::to_string(seed) + "\n" + program);
      // The run path counts no point from the one before: it refuses G91 with its message, and the
      // converted program cuts what the file written absolute cuts straight through.
      if (maker.UsesIncremental()) {
        EXPECT_EQ(DirectRefusal(program), "9244");
        EXPECT_NE(RunMessageText(9244).find("INCREMENTAL COORDINATES"), std::string::npos);
      }
      std::vector<Cut> direct = Moves(DirectRoad(maker.Absolute()));
      ASSERT_FALSE(direct.empty());
      // The run path reads a dwell's P in milliseconds; a HAAS file means hundredths of a second.
      if (dialect.code == 104)
        for (Cut& c : direct)
          if (c.kind == "dwell") c.feed *= 10;
      const std::vector<Cut> roundTrip = Moves(ConvertedRoad(program, dialect.code));
      EXPECT_TRUE(refusals.empty()) << refusals[0];
      ExpectSameCuts(direct, roundTrip, program);
      if (HasFailure()) return;
    }
  }
}

// Under G98 a cycle goes back up to the height it began at, and the file goes from hole to hole up
// there; the converted program does the same, over holes given on the cycle's own line as well.
TEST_F(CamRoads, HolesUnderG98AreCrossedAtTheHeightTheCycleBeganAt) {
  const std::string program =
      "%\nG90 G21 G17\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ12.\n"
      "G98 G81 X10. Y5. Z-4. R2. F200.\nX30.\nX30. Y25.\nG80\nG0 Z30.\nM30\n";
  const std::vector<Cut> direct = Moves(DirectRoad(program));
  const std::vector<Cut> roundTrip = Moves(ConvertedRoad(program, 103));
  EXPECT_TRUE(refusals.empty()) << refusals[0];
  ExpectSameCuts(direct, roundTrip, program);
  // Worked by hand: each hole's plunge, and every rapid that crosses between holes at Z 12.
  const double holes[3][2] = {{10, 5}, {30, 5}, {30, 25}};
  std::size_t hole = 0;
  for (const Cut& c : roundTrip) {
    if (c.kind == "line") {
      ASSERT_LT(hole, 3u) << Listing(roundTrip);
      EXPECT_NEAR(c.start[0], holes[hole][0], kSame);
      EXPECT_NEAR(c.start[1], holes[hole][1], kSame);
      EXPECT_NEAR(c.start[2], 2.0, kSame);
      EXPECT_NEAR(c.end[2], -4.0, kSame);
      ++hole;
    } else if (hole >= 1 && hole < 3 && !Vertical(c.start, c.end)) {
      EXPECT_NEAR(c.start[2], 12.0, kSame) << Describe(c);
      EXPECT_NEAR(c.end[2], 12.0, kSame) << Describe(c);
    }
  }
  EXPECT_EQ(hole, 3u) << Listing(roundTrip);
}

// A G83 hole is drilled in pecks no deeper than its Q, the most the file's drill takes at a time; the
// converted program pecks in equal steps from R to the depth.
TEST_F(CamRoads, ConvertedPecksGoNoDeeperThanQ) {
  const std::string program =
      "%\nG90 G21 G17\nT1 M6\nS1000 M3\nG0 X5. Y5.\nZ10.\nG99 G83 Z-10. R2. Q3. F150.\nG80\nG0 Z30.\nM30\n";
  const double from[3] = {0, 0, kReferenceZ};
  std::vector<Cut> pecks = CutsOf(ConvertedRoad(program, 103), from);
  EXPECT_TRUE(refusals.empty()) << refusals[0];
  std::erase_if(pecks, [](const Cut& c) { return c.kind != "line"; });
  ASSERT_EQ(pecks.size(), 4u) << Listing(pecks) << converted;
  double bottom = 2.0;
  for (const Cut& peck : pecks) {
    EXPECT_LE(bottom - peck.end[2], 3.0 + kSame) << Describe(peck);
    bottom = peck.end[2];
  }
  EXPECT_NEAR(bottom, -10.0, kSame);
}

// Arcs the run path does not read as a CAM file writes them: it takes no R word for an arc's radius
// (9225, its centre would be the start) and cuts no helix from G2 or G3 (9238). Both refuse the file
// with their message; the converted program cuts the arcs about the centres worked out by hand.
TEST_F(CamRoads, ArcsTheRunPathRefusesAreConvertedAboutTheFilesCentres) {
  auto cut = [](const char* kind, std::array<double, 3> from, std::array<double, 3> to,
                std::array<double, 3> centre) {
    Cut c;
    c.kind = kind;
    std::copy(from.begin(), from.end(), c.start);
    std::copy(to.begin(), to.end(), c.end);
    std::copy(centre.begin(), centre.end(), c.centre);
    c.feed = 100;
    return c;
  };
  struct Case {
    const char* name;
    std::string program;
    int refusal;
    const char* title;
    std::vector<Cut> cuts;  // the feed moves
  };
  const Case cases[] = {
      {"helices by I and J, half a turn then a quarter",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X10 Y0\nZ5.\nG1 Z0 F100.\nG3 X-10. Y0 Z-2. I-10. J0\n"
       "G3 X0 Y-10. Z-3. I10. J0\nG0 Z20.\nM30\n",
       9238,
       "ARC LEAVES ITS PLANE",
       {cut("line", {10, 0, 5}, {10, 0, 0}, {0, 0, 0}), cut("ccw", {10, 0, 0}, {-10, 0, -2}, {0, 0, 0}),
        cut("ccw", {-10, 0, -2}, {0, -10, -3}, {0, 0, -2})}},
      {"a helix whose end is off its circle by half a micron, then a feed on from its end",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X10 Y0\nZ5.\nG1 Z0 F100.\nG3 X-10.0005 Y0 Z-2. I-10. J0\nG1 Z-4.\n"
       "G0 Z20.\nM30\n",
       9238,
       "ARC LEAVES ITS PLANE",
       {cut("line", {10, 0, 5}, {10, 0, 0}, {0, 0, 0}), cut("ccw", {10, 0, 0}, {-10, 0, -2}, {0, 0, 0}),
        cut("line", {-10, 0, -2}, {-10, 0, -4}, {0, 0, 0})}},
      {"a helix whose end is off its circle by 1.5 microns, the most the converter takes, then a feed on",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X10 Y0\nZ5.\nG1 Z0 F100.\nG3 X-10.0015 Y0 Z-2. I-10. J0\nG1 Z-4.\n"
       "G0 Z20.\nM30\n",
       9238,
       "ARC LEAVES ITS PLANE",
       {cut("line", {10, 0, 5}, {10, 0, 0}, {0, 0, 0}), cut("ccw", {10, 0, 0}, {-10.0015, 0, -2}, {0, 0, 0}),
        cut("line", {-10.0015, 0, -2}, {-10.0015, 0, -4}, {0, 0, 0})}},
      {"arcs by R: a quarter, three quarters (R negative), a quarter the other way",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X10 Y0\nZ5.\nG1 Z-1. F100.\nG2 X0 Y-10. R10.\nG2 X10. Y0 R-10.\n"
       "G3 X0 Y10. R10.\nG0 Z20.\nM30\n",
       9225,
       "ARC RADII DISAGREE",
       {cut("line", {10, 0, 5}, {10, 0, -1}, {0, 0, 0}), cut("cw", {10, 0, -1}, {0, -10, -1}, {0, 0, -1}),
        cut("cw", {0, -10, -1}, {10, 0, -1}, {0, 0, -1}), cut("ccw", {10, 0, -1}, {0, 10, -1}, {0, 0, -1})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DirectRefusal(c.program), std::to_string(c.refusal));
    EXPECT_NE(RunMessageText(c.refusal).find(c.title), std::string::npos);
    std::vector<Cut> cuts = Moves(ConvertedRoad(c.program, 103));
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    std::erase_if(cuts, [](const Cut& m) { return m.kind == "rapid"; });
    ExpectSameCuts(c.cuts, cuts, c.program);
  }
}

}  // namespace

namespace {

// The converters' golden programs, converted and run as the control's own programs: none is refused, and
// the cuts a hand can work out of the CAM mill file are where the file puts them (inch input, in mm).
TEST_F(CamRoads, GoldenProgramsRunWithoutRefusalAndPlungeWhereTheFileDoes) {
  struct Case {
    const char* input;
    int sourceCode;
    double plungeFrom;  // mm
  };
  const std::filesystem::path folder = std::filesystem::path(QEN_SOURCE_DIR) / "tests/tools/input/golden";
  // The HAAS file plunges (N40 G1 Z-.1) from wherever the tool stands: where the run starts.
  for (const Case& c : {Case{"cam_mill.nc", 103, 2.54}, Case{"fadal.fad", 107, 2.54}, Case{"haas.has", 104, kReferenceZ}}) {
    SCOPED_TRACE(c.input);
    // A program stop holds this run for a key that no one presses here: the stops go.
    std::string program = qen::test::FileBytes(folder / c.input);
    for (const char* stop : {" M0\r", " M0\n"})
      for (std::size_t at = program.find(stop); at != std::string::npos; at = program.find(stop)) program.erase(at, 3);
    std::vector<Cut> cuts = Moves(ConvertedRoad(program, c.sourceCode));
    std::erase_if(cuts, [](const Cut& cut) { return cut.kind == "rapid"; });
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    ASSERT_GE(cuts.size(), 2u) << converted;
    {
      // N50 Z.1, N60 G1 Z-.1 F10., N70 X2. (N30 to N50 in the FADAL file, N30 to N50 in the HAAS file
      // with no Z before the plunge): the plunge at X1 Y1, then the line along X.
      Cut plunge;
      plunge.kind = "line";
      const double from[3] = {25.4, 25.4, c.plungeFrom};
      const double down[3] = {25.4, 25.4, -2.54};
      const double along[3] = {50.8, 25.4, -2.54};
      std::copy(from, from + 3, plunge.start);
      std::copy(down, down + 3, plunge.end);
      plunge.feed = 254;
      Cut line = plunge;
      std::copy(down, down + 3, line.start);
      std::copy(along, along + 3, line.end);
      ExpectSameCuts({plunge, line}, {cuts[0], cuts[1]}, c.input);
    }
    if (std::string(c.input) == "cam_mill.nc") {
      // N120 to N160: holes at X1 to X5 on Y3 (the first on the cycle's own line), drilled or tapped
      // from R.1 to Z-.5 or Z-1.; the peck drill at X3 starts only its first peck at R.
      std::vector<double> holeXs;
      for (const Cut& cut : cuts)
        if (cut.kind == "line" && Vertical(cut.start, cut.end) && std::fabs(cut.start[2] - 2.54) < kSame &&
            cut.end[2] < -2.6) {
          EXPECT_NEAR(cut.start[1], 76.2, kSame) << Describe(cut);
          holeXs.push_back(cut.start[0]);
        }
      EXPECT_EQ(holeXs, (std::vector<double>{25.4, 50.8, 76.2, 101.6, 127})) << Listing(cuts);
    }
  }
}

}  // namespace

namespace {

// The run path reads no CAM lathe file directly (its X is a diameter), so a converted lathe program is
// checked against the moves the file asks for, worked out beside it: the board takes the radius as X
// and the lathe's Z as its second axis.
class CamLatheRoads : public ProgramRunTest {
 protected:
  CamLatheRoads() : ProgramRunTest("camlatheroads") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    std::filesystem::create_directories(machine.QenFolder());
    UseLathe();
    // Turning tools with a sharp nose: the path is the programmed point's.
    for (int n = 1; n <= 4; ++n) SetTool(n, 0.0, 1);
  }

  std::vector<std::string> ConvertedRoad(const std::string& program) {
    std::ofstream(machine.QenFolder() / "CAM.LNC", std::ios::binary) << program;
    auto converter = MakeConverter(qen::test::RequestToEvents(602, "CAM.LNC", "CAM.QEN"));
    if (converter == nullptr || converter->RunConversion(nullptr) != 0) {
      ADD_FAILURE() << "not converted";
      return {};
    }
    Doc().Reset("0");
    CProgramStream loading(1);
    if (!Doc().SerializeProgram(loading, "C:\\QEN\\CAM.QEN")) {
      ADD_FAILURE() << "converted program not opened";
      return {};
    }
    refusals.clear();
    std::vector<std::string> calls = Run("C:\\QEN\\CAMOUT.GCD");
    converted = qen::test::FileBytes(machine.QenFolder() / "CAMOUT.GCD");
    events = qen::test::FileBytes(machine.QenFolder() / "CAM.QEN");
    return calls;
  }

  std::string converted, events;
};

// The centre an R word gives an arc from s to e in the plane of radius and Z (G2 clockwise with the
// radius first): beside the chord, on the short arc's side for a positive R, the long one's for a
// negative R.
void CentreOfRadius(const double s[3], const double e[3], double r, bool clockwise, double centre[3]) {
  const double dx = e[0] - s[0];
  const double dy = e[1] - s[1];
  const double chord = std::hypot(dx, dy);
  const double along = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
  // The unit normal to the right of the chord.
  const double nx = dy / chord;
  const double ny = -dx / chord;
  const double side = (clockwise == (r > 0)) ? 1.0 : -1.0;
  centre[0] = (s[0] + e[0]) / 2 + side * along * nx;
  centre[1] = (s[1] + e[1]) / 2 + side * along * ny;
  centre[2] = 0;
}

// An arc cut in pieces about one centre (the control holds no more than half a turn in one) is the one
// arc it cuts.
std::vector<Cut> ArcsJoined(const std::vector<Cut>& cuts) {
  std::vector<Cut> joined;
  for (const Cut& c : cuts) {
    if (!joined.empty() && c.kind != "line" && c.kind != "rapid" && joined.back().kind == c.kind &&
        Near(joined.back().end, c.start) && Near(joined.back().centre, c.centre) &&
        std::fabs(joined.back().feed - c.feed) < kSame) {
      std::copy(c.end, c.end + 3, joined.back().end);
      continue;
    }
    joined.push_back(c);
  }
  return joined;
}

// Lathe CAM-like programs: rapids, feed moves and arcs (by I and K or by R, short ones straight after a
// rapid among them) in X (diameter) and Z, with and without T and F words; the moves the board must
// make, worked out as the program is written.
class CamLatheProgramMaker {
 public:
  explicit CamLatheProgramMaker(unsigned seed) : random(seed) {}

  std::string Make(std::vector<Cut>& expected) {
    text.str("");
    // Lengths are made in millimetres and written in the program's units: inch (G20) now and then.
    inch = Chance(0.3);
    text << "%PART\nN10 " << (inch ? "G20" : "G21") << " G97 G99\n";
    if (Chance(0.5)) text << "T" << Whole(1, 4) << "\n";
    text << "S" << Whole(300, 1500) << " M3\n";
    std::fill(at, at + 3, 0.0);
    feedGiven = false;
    bool afterRapid = false;
    const int moves = Whole(3, 10);
    for (int m = 0; m < moves; ++m) {
      const bool rapid = m == 0 || Chance(0.25);
      if (!rapid && Chance(0.45) && Arc(expected, afterRapid)) {
        afterRapid = false;
        continue;
      }
      const double diameter = Written(std::round(Real(2, 80) * 10) / 10);
      const double z = Written(std::round(Real(-60, 5) * 10) / 10);
      text << (rapid ? "G0" : "G1") << " X" << N(diameter) << " Z" << N(z);
      if (!rapid) Feed();
      text << "\n";
      const double to[3] = {diameter / 2, z, 0};
      if (rapid) {
        AddRapid(expected, at, to);
      } else if (!Near(at, to)) {
        Cut line;
        line.kind = "line";
        std::copy(at, at + 3, line.start);
        std::copy(to, to + 3, line.end);
        line.feed = feed;
        expected.push_back(line);
      }
      std::copy(to, to + 3, at);
      afterRapid = rapid;
    }
    text << "M30\n";
    return text.str();
  }

 private:
  int Whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random); }
  // A length in millimetres as the program writes it.
  std::string N(double mm) const {
    char t[32];
    std::snprintf(t, sizeof t, inch ? "%.5f" : "%.4f", inch ? mm / 25.4 : mm);
    return t;
  }
  // A length as the program writes it and as it is read back, in millimetres.
  double Written(double mm) const { return std::strtod(N(mm).c_str(), nullptr) * (inch ? 25.4 : 1.0); }
  void Feed() {
    if (feedGiven && !Chance(0.3)) return;
    feed = Written(std::round(Real(0.05, 0.4) * 100) / 100);
    feedGiven = true;
    text << " F" << N(feed);
  }

  // An arc from where the tool stands; false when none fits on the work's side of the axis.
  bool Arc(std::vector<Cut>& expected, bool afterRapid) {
    const bool shortOne = afterRapid && Chance(0.5);
    const bool clockwise = Chance(0.5);
    for (int attempt = 0; attempt < 20; ++attempt) {
      const double radius = shortOne ? Real(0.5, 3) : Real(2, 15);
      const double toCentre = Real(-3.1416, 3.1416);
      double sweep = shortOne ? Real(0.05, 0.6) : Real(0.1, 5.8);
      const bool byRadius = Chance(0.3);
      // An R word of nearly half a turn leaves the centre to the rounding of the end.
      if (byRadius && std::fabs(sweep - 3.1416) < 0.3) sweep = 2.0;
      const double i = Written(radius * std::cos(toCentre));
      const double k = Written(radius * std::sin(toCentre));
      double centre[3] = {at[0] + i, at[1] + k, 0};
      const double r = std::hypot(i, k);
      const double angle = std::atan2(at[1] - centre[1], at[0] - centre[0]) + (clockwise ? -sweep : sweep);
      const double endX = Written(2 * (centre[0] + r * std::cos(angle)));
      const double endZ = Written(centre[1] + r * std::sin(angle));
      const double to[3] = {endX / 2, endZ, 0};
      if (endX < 1.0 || Near(at, to)) continue;
      text << (clockwise ? "G2" : "G3") << " X" << N(endX) << " Z" << N(endZ);
      if (byRadius) {
        const double rWord = Written(r) * (sweep > 3.1416 ? -1 : 1);
        text << " R" << N(rWord);
        CentreOfRadius(at, to, rWord, clockwise, centre);
      } else {
        text << " I" << N(i) << " K" << N(k);
      }
      Feed();
      text << "\n";
      Cut arc;
      arc.kind = clockwise ? "cw" : "ccw";
      std::copy(at, at + 3, arc.start);
      std::copy(to, to + 3, arc.end);
      std::copy(centre, centre + 3, arc.centre);
      arc.feed = feed;
      expected.push_back(arc);
      std::copy(to, to + 3, at);
      return true;
    }
    return false;
  }

  std::mt19937 random;
  std::ostringstream text;
  double at[3] = {0, 0, 0};
  double feed = 0;
  bool feedGiven = false;
  bool inch = false;
};

TEST_F(CamLatheRoads, GeneratedLatheProgramsMoveAsTheFileSays) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    CamLatheProgramMaker maker(seed * 104729u);
    std::vector<Cut> expected;
    const std::string program = maker.Make(expected);
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + program);
    const double from[3] = {0, 0, 0};
    const std::vector<Cut> moves = ArcsJoined(CutsOf(ConvertedRoad(program), from));
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    bool same = expected.size() == moves.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i) same = SameCut(expected[i], moves[i]);
    EXPECT_TRUE(same) << "expected:\n" << Listing(expected) << "converted:\n" << Listing(moves) << "events:\n"
                      << events << "converted G-code:\n" << converted;
    if (HasFailure()) return;
  }
}

}  // namespace

namespace {

// Drilling patterns as CAM posts and HAAS files write them, each row run straight and converted. G98 on
// a hole sends the tool back up to where the cycles began, also after holes drilled under G99; the run
// path reads no bolt-hole circle (G70), so such a file is run straight as the holes it drills, written
// one by one. A cut straight after the cycles begins at their return level, never at the hole's depth.
TEST_F(CamRoads, DrillingPatternsCutTheFilesPath) {
  struct Case {
    const char* name;
    int sourceCode;
    std::string program;
    std::string straight;  // the program as the run path reads it; empty when that is the file itself
    double travelZ;        // the height of every move across after the last hole, worked by hand
  };
  const Case cases[] = {
      {"G98 on the last hole of a G99 group: back up to the starting level before it travels", 103,
       "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ15.\nG99 G81 X0 Y0 Z-5. R2. F100.\nX10.\nG98 X20.\nG80\nG0 X40.\n"
       "M30\n",
       "", 15.0},
      {"G98 on the last two holes of a G99 group: across between them at the starting level", 103,
       "%\nG21\nT1 M6\nS1000 M3\nG0 X-10. Y0\nZ15.\nG99 G81 X0 Y0 Z-5. R2. F100.\nX10.\nG98 X20.\nX30. Y5.\n"
       "G80\nG0 X40.\nM30\n",
       "", 15.0},
      {"G99 on the last hole of a G98 group: across at R", 103,
       "%\nG21\nT1 M6\nS1000 M3\nG0 X-10. Y0\nZ15.\nG98 G83 X0 Y0 Z-5. R2. Q2. F100.\nX10.\nG99 X20.\nG80\n"
       "G0 X40.\nZ30.\nM30\n",
       "", 2.0},
      {"HAAS L0 with its own X and Y: no hole there, a G70 circle about it, then the plain holes", 104,
       "O100\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ10.\nG99 G81 X30. Y30. Z-5. R2. F100. L0\nG70 I20. J0 L4\n"
       "X70. Y10. L0\nX80. Y10.\nX90. Y10.\nG80\nG0 Z30.\nX100.\nM30\n",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ10.\nX30. Y30.\nG99 G81 X50. Y30. Z-5. R2. F100.\nX30. Y50.\n"
       "X10. Y30.\nX30. Y10.\nG80\nG0 X70. Y10.\nG99 G81 X80. Y10. Z-5. R2. F100.\nX90. Y10.\nG80\nG0 Z30.\n"
       "X100.\nM30\n",
       30.0},
      {"HAAS G81 with L0, then a G70 circle: the holes of the circle and none at its centre", 104,
       "O100\nG21\nT1 M6\nS1000 M3\nG0 X10. Y10.\nZ10.\nG99 G81 Z-5. R2. F100. L0\nG70 I20. J0 L4\nG80\nG0 Z30.\n"
       "X50.\nM30\n",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X10. Y10.\nZ10.\nG99 G81 X30. Y10. Z-5. R2. F100.\nX10. Y30.\nX-10. Y10.\n"
       "X10. Y-10.\nG80\nG0 Z30.\nX50.\nM30\n",
       30.0},
      {"a feed straight after a G99 hole: along at R, not at the hole's depth", 103,
       "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ10.\nF100.\nG99 G81 X10. Y10. Z-5. R2.\nG80\nG1 X20. Y10.\nG0 Z30.\n"
       "M30\n",
       "", 2.0},
      {"an arc straight after a G98 hole: at the starting level", 107,
       "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ10.\nF100.\nG98 G81 X10. Y10. Z-5. R2.\nG80\nG2 X20. Y10. I5. J0\n"
       "G0 Z30.\nM30\n",
       "", 10.0},
      {"HAAS feeds after G99 pecks: along at R", 104,
       "O100\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ10.\nG99 G83 X10. Y10. Z-5. R2. Q2. F100.\nG80\nG1 X20. Y20.\n"
       "X30.\nG0 Z30.\nM30\n",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ10.\nG99 G83 X10. Y10. Z-5. R2. Q2. F100.\nG80\nG1 X20. Y20.\n"
       "X30.\nG0 Z30.\nM30\n",
       2.0},
      {"HAAS G98 bolt circle: up after each hole and over to the next at the starting level", 104,
       "O100\nG21\nT1 M6\nS1000 M3\nG0 X10. Y10.\nZ10.\nG98 G81 Z-5. R2. F100. L0\nG70 I20. J0 L4\nG80\nG1 X0 Y0\n"
       "G0 Z30.\nM30\n",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X10. Y10.\nZ10.\nG98 G81 X30. Y10. Z-5. R2. F100.\nX10. Y30.\nX-10. Y10.\n"
       "X10. Y-10.\nG80\nG1 X0 Y0\nG0 Z30.\nM30\n",
       10.0},
      {"HAAS feed after a G99 bolt circle: along at R", 104,
       "O100\nG21\nT1 M6\nS1000 M3\nG0 X10. Y10.\nZ10.\nG99 G81 Z-5. R2. F100. L0\nG70 I20. J0 L4\nG80\nG1 X0 Y0\n"
       "G0 Z30.\nM30\n",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X10. Y10.\nZ10.\nG99 G81 X30. Y10. Z-5. R2. F100.\nX10. Y30.\nX-10. Y10.\n"
       "X10. Y-10.\nG80\nG1 X0 Y0\nG0 Z30.\nM30\n",
       2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Cut> direct = Moves(DirectRoad(c.straight.empty() ? c.program : c.straight));
    ASSERT_FALSE(direct.empty());
    const std::vector<Cut> roundTrip = Moves(ConvertedRoad(c.program, c.sourceCode));
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    ExpectSameCuts(direct, roundTrip, c.program);
    for (const std::vector<Cut>* road : {&direct, &roundTrip}) {
      const auto lastHole = std::find_if(road->rbegin(), road->rend(), [](const Cut& m) { return m.kind == "line"; });
      ASSERT_NE(lastHole, road->rend());
      for (auto m = lastHole.base(); m != road->end(); ++m)
        if (!Vertical(m->start, m->end)) {
          EXPECT_NEAR(m->start[2], c.travelZ, kSame) << Describe(*m) << "\n" << Listing(*road);
          EXPECT_NEAR(m->end[2], c.travelZ, kSame) << Describe(*m) << "\n" << Listing(*road);
        }
    }
  }
}

}  // namespace

namespace {

// Files as real CAM posts write them, each with a fault the converter once had: converted, each cuts the
// tool-centre path it cuts run straight (plunges at the file's XY and depth, nothing below its Z), or
// both roads refuse it at the same line.
TEST_F(CamRoads, CamPostFilesCutTheirOwnPathConverted) {
  struct Case {
    const char* name;
    std::string program;
    double toolDiameter;
    int refusedLine;  // 0: both roads cut
    int sourceCode = 103;
    std::string straight = "";  // the program as the run path reads it; empty when that is the file itself
    std::string refusal = "9223";
    std::string notice = "G2 or G3 starts cutter compensation (G41 or G42): compensation starts on a line.";
  };
  // A profile of 30 by 20 at Z-2, tool 1 on the left of it (G41), from a plunge at X-10 Y-10.
  const std::string head = "%\nG21\nT1 M6\nS1000 M3\nG0 X-10. Y-10.\nZ5.\nG1 Z-2. F100.\n";
  const std::string contour = "G1 Y20.\nX30.\nY0\nX0\nG40 G1 X-10. Y-10.\nG0 Z20.\nM30\n";
  const std::string blankInWord = "G21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ5.\nG1 Z-2. F100.\nG1 X10. F300.\n"
                                  "G3 X10. Y0 I -20 J0\nG1 X 12. Y -3.\nG0 Z20.\nM30\n";
  const std::string withoutZ = "G21\nG0 X10 Y10\nM0\nG1 X20 Y10 F500\nG3 X20 Y20 I0 J5\nM30\n";
  // A contour with an arc, after a header that sets the arc centres' mode (G91.1: I and J from the
  // start, as the run path reads them; G90.1: where the centre is), and as the run path reads it.
  const std::string moves = "G21\nT1 M6\nS1000 M3\nG0 X-10. Y-10.\nZ5.\nG1 Z-2. F100.\nG1 X20. F300.\n";
  const std::string arcOn = "G3 X20. Y10. I0 J10.\nG1 X-10.\nG0 Z20.\nM30\n";
  const std::string plain = "G90 G40 G17\n" + moves + arcOn;
  const std::string centresFromStart = "G90 G94 G91.1 G40 G49 G17\n" + moves + arcOn;
  // FADAL and HAAS files know no G94.
  const std::string millCentresFromStart = "G90 G91.1 G40 G49 G17\n" + moves + arcOn;
  const std::string centresWhereTheyAre = "G90 G90.1 G40 G17\n" + moves + "G3 X20. Y10. I20. J0\nG1 X-10.\nG0 Z20.\nM30\n";
  // Millimetres, then the arc and the line after it in inches from where the tool stands, with the feed
  // it had: 254 mm/min is 10 in/min.
  const std::string inchArc = "G21\nT1 M6\nS1000 M3\nG0 X25.4 Y0\nZ5.\nG1 Z-2. F254.\nG1 X50.8\n";
  const std::string unitsChange = inchArc + "G20\nG3 X2. Y1. I0 J.5\nG1 X1.\nG21\nG0 Z20.\nM30\n";
  const std::string oneUnit = inchArc + "G3 X50.8 Y25.4 I0 J12.7\nG1 X25.4\nG0 Z20.\nM30\n";
  const std::string fadalUnits = "G71\nT1 M6\nS1000 M3\nG0 X25.4 Y0\nZ5.\nG1 Z-2. F254.\nG1 X50.8\n"
                                 "G70\nG3 X2. Y1. I0 J.5\nG1 X1.\nG0 Z.8\nM30\n";
  // A rapid shorter than the events' tolerance of a place between two cuts.
  const std::string shortRise = "G21\nT1 M6\nS1000 M3\nG0 X10. Y0 Z-2.\nF100.\nG3 X0 Y10. I-10. J0\n"
                                "G0 Z-1.989\nG1 X-10. Y5.\nG0 Z20.\nM30\n";
  const Case cases[] = {
      {"G91.1 in a header: the moves stay absolute", "%\n" + centresFromStart, 3.0, 0, 103, "%\n" + plain},
      {"FADAL: G91.1 in a header", "%\n" + millCentresFromStart, 3.0, 0, 107, "%\n" + plain},
      {"HAAS: G91.1 in a header", "O100\n" + millCentresFromStart, 3.0, 0, 104, "%\n" + plain},
      {"G90.1: the arc about the centre where I and J put it", "%\n" + centresWhereTheyAre, 3.0, 0, 103, "%\n" + plain},
      {"HAAS: G90.1", "O100\n" + centresWhereTheyAre, 3.0, 0, 104, "%\n" + plain},
      {"a change to inches before an arc", "%\n" + unitsChange, 3.0, 0, 103, "%\n" + oneUnit},
      {"FADAL: G71, then G70 before an arc", "%\n" + fadalUnits, 3.0, 0, 107,
       "%\n" + inchArc + "G3 X50.8 Y25.4 I0 J12.7\nG1 X25.4\nG0 Z20.32\nM30\n"},
      {"no Z in the file: the arc is cut in XY where the run starts",
       "G21\nG0 X10 Y10\nG1 X20 Y10 F500\nG3 X20 Y20 I0 J5\nM30\n", 3.0, 0},
      {"no Z in the file: a full circle", "G21\nG0 X10 Y10\nG1 X20 Y10 F500\nG2 X20 Y10 I0 J5\nM30\n", 3.0, 0},
      {"a circle whose end lies a micron past its start: the whole circle about the file's centre",
       "G21\nG0 X10 Y10 Z5\nG1 Z-1 F500\nG2 X10.001 Y10 I-4 J11\nG1 X20\nG0 Z5\nM30\n", 3.0, 0},
      {"an inch circle whose end lies a hair past its start",
       "G20\nG0 X1 Y1 Z0.2\nG1 Z-0.04 F20\nG3 X1 Y1.00003 I0.2 J-0.3\nG1 X2\nG0 Z0.2\nM30\n", 3.0, 0},
      {"G41 on a line lead-in after the plunge, G40 on the exit", head + "G41 G1 X0 Y-5. F300.\nY0\n" + contour,
       3.0, 0},
      {"G41 on a line, then an arc lead-in", head + "G41 G1 X-5. Y-5. F300.\nG3 X0 Y0 I5. J0\n" + contour, 3.0, 0},
      {"G41 on a lead-in along X alone, then an arc lead-in",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X-10. Y-5.\nZ5.\nG1 Z-2. F100.\nG41 G1 X-5. F300.\nG3 X0 Y0 I5. J0\n" + contour,
       3.0, 0},
      {"G42 on a lead-in along Y alone, then an arc lead-in",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X-5. Y-10.\nZ5.\nG1 Z-2. F100.\nG42 G1 Y-5. F300.\nG2 X0 Y0 I5. J0\nG1 X30.\n"
       "Y20.\nX0\nY0\nG40 G1 X-10. Y-10.\nG0 Z20.\nM30\n",
       3.0, 0},
      {"G42 on a line, an arc lead-in, the contour the other way round, an arc lead-out, G40 on a line",
       head + "G42 G1 X-5. Y-5. F300.\nG2 X0 Y0 I5. J0\nG1 X30.\nY20.\nX0\nY0\nG2 X-5. Y-5. I-5. J0\n"
              "G40 G1 X-10. Y-10.\nG0 Z20.\nM30\n",
       3.0, 0},
      {"G41 on an arc entry", "%\nG21\nT1 M6\nS1000 M3\nG0 X-10. Y-5.\nZ5.\nG1 Z0 F100.\nG41 G3 X-5. Y0 I5. J0 F300.\n"
       "G1 X30.\nY20.\nX-5.\nY0\nG40 G1 X-10.\nG0 Z20.\nM30\n",
       3.0, 8},
      {"a blank inside a word: the finishing circle", "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ5.\nG1 Z-2. F100.\n"
       "G1 X10. F300.\nG3 X10. Y0 I -20 J0\nG1 X 12.\nG0 Z20.\nM30\n",
       3.0, 0},
      {"3-D lines down and up a slope of 0.3 with a 16 mm tool, each before a retract",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ5.\nG1 Z-2. F100.\nG1 X10. Z-5. F300.\nG0 Z20.\nX20.\nG1 Z-5.\n"
       "X30. Z-2.\nG0 Z20.\nM30\n",
       16.0, 0},
      {"HAAS: a blank inside a word: the finishing circle", "O100\n" + blankInWord, 3.0, 0, 104, "%\n" + blankInWord},
      {"HAAS: no Z in the file: the arc is cut in XY where the run starts, a stop on the way", "O100\n" + withoutZ,
       3.0, 0, 104, "%\n" + withoutZ},
      {"a rapid up 0.011 mm after an arc, then a feed from there", shortRise, 3.0, 0},
      {"HAAS: a rapid up 0.011 mm after an arc, then a feed from there", "O100\n" + shortRise, 3.0, 0, 104,
       "%\n" + shortRise},
      {"inches: a rapid up 0.0004 in after a line, then a feed from there",
       "%\nG20\nT1 M6\nS1000 M3\nG0 X0 Y0 Z-0.08\nF4.\nG1 X1.\nG0 Z-0.0796\nG1 X2. Y0.5\nG0 Z1.\nM30\n", 3.0,
       0},
      {"G40 on the line after a compensated corner: the exit goes on from the corner without a climb",
       "%\nG21\nT1 M6\nS9724 M3\nG0 X-50.334 Y-3.335 Z14.912\nF178\nY35.495 Z12.321\nG1 Z-6.034\n"
       "G41 G1 X-64.996 Y37.142\nX-73.904 Y51.023\nG40 G1 X-75.584 Y72.705\nX0.471\nM30\n",
       3.0, 0},
      {"a tool change between two cuts: the next cut goes on from where the last one ended",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ5.\nG1 Z-2. F100.\nX10.\nT2 M6\nG1 Z-3.\nX20.\nG0 Z20.\nM30\n", 3.0, 0},
      {"a tool change, an arc from where the tool stands, then a compensated lead-in: the tool is changed "
       "once and the lead-in goes on from the arc without a climb",
       "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ5.\nG1 Z-2. F100.\nX10.\nZ2.\nT2 M6\nG2 X20. Y0 I5. J0\nG1 Z-2.\nX25.\n"
       "G41 D2 G1 X30. Y10.\nX40.\nG40 G1 X50. Y0\nG0 Z20.\nM30\n",
       3.0, 0},
      {"a helix before the file sets a Z: refused at its line", "%\nG21\nT1 M6\nS1000 M3\nG0 X10. Y0\n"
       "G3 X-10. Y0 Z-2. I-10. J0 F100.\nG0 Z20.\nM30\n",
       3.0, 6, 103, "", "9238", "G2 or G3 changes Z before the file sets a Z: the helix has no start height."},
      {"no G20 or G21: refused at the first length", "%\nT1 M6\nS1000 M3\nG0 X10. Y0\nZ5.\nG1 Z-2. F100.\nM30\n",
       3.0, 4, 103, "", "9250", kUnitsNotNamedNotice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetSysStat().GetToolTable().GetRecord(1).SetDiameter(c.toolDiameter);
    if (c.refusedLine != 0) {
      // The run path's refusal names the file's line; the converter stops at the same line with a notice.
      EXPECT_EQ(DirectRefusalAndPlace(c.program), c.refusal + " line " + std::to_string(c.refusedLine));
      const auto converter = Converted(c.program, 103);
      ASSERT_NE(converter, nullptr);
      EXPECT_NE(conversionStatus, 0);
      EXPECT_EQ(converter->FaultLine(), c.refusedLine);
      EXPECT_EQ(converter->Notice(), c.notice);
      continue;
    }
    // The control cuts a full circle as two halves about its centre.
    const std::vector<std::string> directCalls = DirectRoad(c.straight.empty() ? c.program : c.straight);
    const std::vector<Cut> direct = ArcsJoined(Moves(directCalls));
    ASSERT_FALSE(direct.empty());
    const std::vector<std::string> convertedCalls = ConvertedRoad(c.program, c.sourceCode);
    const std::vector<Cut> roundTrip = ArcsJoined(Moves(convertedCalls));
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    ExpectSameCuts(direct, roundTrip, c.program);
    // Each tool change stops the run for the operator: the converted program asks for the file's, no more.
    EXPECT_EQ(ToolChangesOf(convertedCalls), ToolChangesOf(directCalls));
  }
}

// One reader under both roads: a line is read alike by the run path and by a converter, cut the same or
// refused at its line (each road in its own words).
TEST_F(CamRoads, BothRoadsReadWordsNumbersAndCommentsAlike) {
  struct Case {
    const char* name;
    std::string line;     // the program's fourth line
    std::string refusal;  // the run path's message and the word it names, empty where both roads cut
    std::string notice;   // the converter's
  };
  const std::string head = "%\nG21\nG0 X0 Y0 Z5\n";
  const std::string tail = "\nG0 Z20\nM30\n";
  const Case cases[] = {
      {"blanks inside numbers, signs and points", "G1 X 1 0.5 Y -2 . 5 Z-.5 F+100", "", ""},
      {"words without blanks between them", "G1X10.Y-2.5Z-1.F100.", "", ""},
      {"lower case letters", "g1 x10 y5 z-1 f100", "", ""},
      {"a comment closed inside a block", "G1 X10 (ALONG X) Y20 Z-1 F100", "", ""},
      {"a ; comment to the line's end", "G1 X2 Y2 Z-1 F100 ;Z-20 Y50", "", ""},
      {"a block-delete slash", "/G1 X3 Y4 Z-1 F100", "", ""},
      {"a second sign", "G1 X1-2 F100", "9242", std::string("X") + kNotOneNumberNotice},
      {"a plus before a minus", "G1 X+-2 F100", "9242", std::string("X") + kNotOneNumberNotice},
      {"a comma in a number", "G1 X1,5 F100", "9264 ,5 at", std::string("X") + kNotOneNumberNotice},
      {"a word without a number", "G1 X Y5 F100", "9232", std::string("X") + kWordWithoutNumberNotice},
      {"an axis the machine has not", "G1 X10 A90 F100", "9264 A90 at", std::string("A") + kNotAWordNotice},
      {"a character that is no G-code", "G1 X10 F100 *56", "9264 *56 at", std::string("\"*\"") + kNotACharacterNotice},
      {"an exponent", "G1 X1.5E-05 F100", "9242", std::string("E") + kNotAWordNotice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string program = head + c.line + tail;
    if (!c.refusal.empty()) {
      EXPECT_EQ(DirectRefusalAndPlace(program), c.refusal + " line 4");
      const auto converter = Converted(program, 103);
      ASSERT_NE(converter, nullptr);
      EXPECT_NE(conversionStatus, 0);
      EXPECT_EQ(converter->FaultLine(), 4);
      EXPECT_EQ(converter->Notice(), c.notice);
      continue;
    }
    const std::vector<Cut> direct = Moves(DirectRoad(program));
    ASSERT_FALSE(direct.empty());
    ExpectSameCuts(direct, Moves(ConvertedRoad(program, 103)), program);
  }
}

// A byte-order mark before the file's first character is read past on both roads.
TEST_F(CamRoads, BothRoadsReadPastAByteOrderMarkAtTheFilesStart) {
  const std::string program = "\xEF\xBB\xBF%\nG21\nG0 X0 Y0 Z5\nG1 Z-1 F100\nX10 Y5\nG0 Z20\nM30\n";
  const std::vector<Cut> direct = Moves(DirectRoad(program));
  ASSERT_FALSE(direct.empty());
  ExpectSameCuts(direct, Moves(ConvertedRoad(program, 103)), program);
}

}  // namespace

namespace {

// A lathe post calls each tool with its offset (T0101, T0202): the converted program changes to that
// tool, which carries its own offsets on this control, and runs.
TEST_F(CamLatheRoads, AToolCalledWithItsOffsetRunsAsThatTool) {
  const std::string program =
      "%PIN\nN10 G21 G97 G99\nN20 T0101\nN30 S800 M3\nN40 G0 X40. Z2.\nN50 G1 Z-20. F.2\nN60 X50.\n"
      "N70 G0 X80. Z10.\nN80 T0202\nN90 G0 X30. Z2.\nN100 G1 Z-5. F.1\nN110 M30\n";
  const double from[3] = {0, 0, 0};
  const std::vector<std::string> calls = ConvertedRoad(program);
  EXPECT_TRUE(refusals.empty()) << refusals[0];
  // The tool changes of the control's own G-code, which the run path takes (a trial run does not stop
  // for them): tool 101 would be refused there (9239).
  std::vector<std::string> changes;
  std::istringstream lines(converted);
  for (std::string text; std::getline(lines, text);)
    if (text.size() > 1 && text[0] == 'T' && std::isdigit(static_cast<unsigned char>(text[1]))) changes.push_back(text);
  EXPECT_EQ(changes, (std::vector<std::string>{"T1", "T2"})) << converted;
  std::vector<Cut> cuts = CutsOf(calls, from);
  std::erase_if(cuts, [](const Cut& c) { return c.kind != "line"; });
  auto line = [](std::array<double, 3> start, std::array<double, 3> end, double feed) {
    Cut c;
    c.kind = "line";
    std::copy(start.begin(), start.end(), c.start);
    std::copy(end.begin(), end.end(), c.end);
    c.feed = feed;
    return c;
  };
  const std::vector<Cut> expected = {line({20, 2, 0}, {20, -20, 0}, 0.2), line({20, -20, 0}, {25, -20, 0}, 0.2),
                                     line({15, 2, 0}, {15, -5, 0}, 0.1)};
  bool same = expected.size() == cuts.size();
  for (std::size_t i = 0; same && i < expected.size(); ++i) same = SameCut(expected[i], cuts[i]);
  EXPECT_TRUE(same) << "expected:\n" << Listing(expected) << "converted:\n" << Listing(cuts) << "events:\n"
                    << events << "converted G-code:\n" << converted;
}

}  // namespace

namespace {

// A program stop (M0) of the file stops the tool where it stands. The converted stop is a pause event,
// which on a three-axis mill lifts the tool straight up to the reference height above that point before
// it stops; the cut after it comes straight back down there, to the rapid height and then at its feed to
// where the tool stood. Every other move is the file's.
TEST_F(CamRoads, AConvertedStopLiftsTheToolAndComesBackWhereItStood) {
  const std::string program =
      "%\nG21\nT1 M6\nS1000 M3\nG0 X0 Y0\nZ5.\nG1 Z-1. F100.\nX20.\nM0\nX20. Y20.\nG0 Z20.\nM30\n";
  const double stoppedAt[3] = {20, 0, -1};
  const std::vector<std::string> directCalls = DirectRoad(program);
  const std::vector<std::string> convertedCalls = ConvertedRoad(program, 103);
  EXPECT_TRUE(refusals.empty()) << refusals[0];
  // Where each road has the tool when it stops.
  auto stopPoint = [](const std::vector<std::string>& calls) {
    std::string last;
    for (const std::string& call : calls) {
      if (call.rfind("ProgramStop", 0) == 0) return last;
      if (call.rfind("RapidMove", 0) == 0 || call.rfind("LinearMove", 0) == 0) last = call.substr(call.find(' ') + 1);
    }
    return std::string("no stop");
  };
  EXPECT_EQ(stopPoint(directCalls), "20 0 -1");
  EXPECT_EQ(stopPoint(convertedCalls), "20 0 " + std::to_string(static_cast<int>(kReferenceZ)));
  // Without the moves straight up and down over the point where it stopped, the converted program cuts
  // what the file cuts.
  auto withoutMovesOverTheStop = [&](std::vector<Cut> cuts) {
    std::erase_if(cuts, [&](const Cut& c) { return Vertical(c.start, stoppedAt) && Vertical(c.end, stoppedAt); });
    return cuts;
  };
  const std::vector<Cut> direct = Moves(directCalls);
  EXPECT_EQ(withoutMovesOverTheStop(direct).size(), direct.size()) << Listing(direct);
  ExpectSameCuts(direct, withoutMovesOverTheStop(Moves(convertedCalls)), program);
}

}  // namespace

namespace {

// Until a file sets an X or a Y the tool stands where the run starts, here away from X0 Y0: a plunge
// before that comes down there, on both roads, and no rapid crosses to X0 Y0.
TEST_F(CamRoads, APlungeBeforeTheFileSetsXOrYComesDownWhereTheRunStarts) {
  struct ReferenceAway {
    ReferenceAway() {
      GetSysStat().SetReference(SysStat::RefX, -30.0);
      GetSysStat().SetReference(SysStat::RefY, 20.0);
    }
    ~ReferenceAway() {
      GetSysStat().SetReference(SysStat::RefX, 0.0);
      GetSysStat().SetReference(SysStat::RefY, 0.0);
    }
  } away;
  const std::string body = "G21\nT1 M6\nS1000 M3\nG0 Z5.\nG1 Z-1. F100.\nG1 X10. Y5.\nG0 Z20.\nM30\n";
  struct Case {
    int sourceCode;
    std::string program;
  };
  for (const Case& c : {Case{103, "%\n" + body}, Case{107, "%\n" + body}, Case{104, "O100\n" + body}}) {
    SCOPED_TRACE(c.sourceCode);
    const std::vector<Cut> direct = Moves(DirectRoad("%\n" + body));
    ASSERT_FALSE(direct.empty());
    const std::vector<Cut> roundTrip = Moves(ConvertedRoad(c.program, c.sourceCode));
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    ExpectSameCuts(direct, roundTrip, c.program);
    const auto plunge = std::find_if(roundTrip.begin(), roundTrip.end(), [](const Cut& m) { return m.kind == "line"; });
    ASSERT_NE(plunge, roundTrip.end()) << Listing(roundTrip);
    EXPECT_NEAR(plunge->start[0], -30.0, kSame) << Describe(*plunge);
    EXPECT_NEAR(plunge->start[1], 20.0, kSame) << Describe(*plunge);
  }
}

// Compensated contours a 10 mm tool cannot follow. A side shorter than the tool allows before a sharp
// turn back: its offset would run back against it, into the wall. A notch narrower than the tool: its
// sides cannot be joined on the tool's side, and each would come down on its own beside the file's path.
// The run path refuses such a file at the side; converted, the program of events is not written, so it
// cannot run either, whichever dialect the file came in. With a tool that fits, both roads cut it.
TEST_F(CamRoads, ACompensatedContourTheToolCannotFollowIsCutByNeitherRoad) {
  const std::string head = "G21\nT1 M6\nS1000 M3\nG0 X60. Y-30.\nZ5.\nG1 Z-2. F100.\n";
  const struct {
    const char* name;
    std::string moves;
    std::string refusal;  // the run path's
    int eventMessage;     // the events'
  } cases[] = {
      {"a side whose offset runs back",
       head + "G42 D1 G1 X67.775 Y-23.195\nX77.994 Y-13.568\nX81.979 Y-24.821\nX44.536 Y-35.531\n"
              "X35.434 Y-45.312\nG40 G1 X35.785 Y-63.308\nG0 Z20.\nM30\n",
       "9223 line 10", 9154},
      {"a notch narrower than the tool",
       head + "G41 D1 G1 X70. Y-30.\nX90.\nY-28.\nX70.\nG40 G1 X60. Y-20.\nG0 Z20.\nM30\n", "9223 line 9",
       9174},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetSysStat().GetToolTable().GetRecord(1).SetDiameter(10.0);
    EXPECT_EQ(DirectRefusalAndPlace("%\n" + c.moves), c.refusal);
    GetSysStat().GetToolTable().GetRecord(1).SetDiameter(1.0);
    EXPECT_EQ(DirectRefusalAndPlace("%\n" + c.moves), "");
    const struct {
      int sourceCode;
      std::string file;
    } dialects[] = {{103, "%\n" + c.moves}, {104, "O100\n" + c.moves}, {107, "%\n" + c.moves}};
    for (const auto& dialect : dialects) {
      SCOPED_TRACE(dialect.sourceCode);
      GetSysStat().GetToolTable().GetRecord(1).SetDiameter(10.0);
      ASSERT_NE(Converted(dialect.file, dialect.sourceCode), nullptr);
      ASSERT_EQ(conversionStatus, 0);
      Doc().Reset("0");
      CProgramStream loading(1);
      ASSERT_TRUE(Doc().SerializeProgram(loading, "C:\\QEN\\CAM.QEN"));
      std::vector<int> boxes;
      GetProgramPreprocessor().SetMessageBox([&boxes](int textId, int, int) {
        boxes.push_back(textId);
        return 0;
      });
      std::vector<int> eventMessages;
      SetEventMessageSink([&eventMessages](int, int textId, int) { eventMessages.push_back(textId); });
      EXPECT_NE(GetProgramPreprocessor().WriteGCodeFile(Doc(), "C:\\QEN\\CAMOUT.GCD", 1), 0);
      SetEventMessageSink(nullptr);
      GetProgramPreprocessor().SetMessageBox(nullptr);
      EXPECT_EQ(eventMessages, std::vector<int>{c.eventMessage});
      EXPECT_EQ(boxes, std::vector<int>{9229});  // the event is not written
      GetSysStat().GetToolTable().GetRecord(1).SetDiameter(1.0);
      ExpectSameCuts(ArcsJoined(Moves(DirectRoad("%\n" + c.moves))),
                     ArcsJoined(Moves(ConvertedRoad(dialect.file, dialect.sourceCode))), dialect.file);
    }
  }
}

// An arc that changes Z is a helix in a HAAS file as in a FADAL one: it climbs or falls round the file's
// centre to the file's end, whatever came before it (a rapid that writes no record, a cut, inches).
TEST_F(CamRoads, AHaasHelixIsCutAsTheFadalConverterCutsIt) {
  const std::string bodies[] = {
      "G21\nT1 M6\nS1000 M3\nG0 X0 Y0 Z5.\nG1 Z-1. F100.\nX10.\nG0 X20.\nG3 X10. Y10. Z0 I-10. J0\nG1 X0\n"
      "G0 Z20.\nM30\n",
      "G20\nT1 M6\nS1000 M3\nG0 X0 Y0 Z0.2\nG1 Z-0.04 F4.\nX1.\nG2 X0.5 Y-0.5 Z-0.08 I-0.5 J0\nG1 X0\n"
      "G0 Z1.\nM30\n",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const std::vector<Cut> fadal = Moves(ConvertedRoad("%\n" + body, 107));
    const auto helix = std::find_if(fadal.begin(), fadal.end(), [](const Cut& m) {
      return m.kind != "line" && m.kind != "rapid" && std::fabs(m.end[2] - m.start[2]) > kSame;
    });
    ASSERT_NE(helix, fadal.end()) << Listing(fadal);
    const std::vector<Cut> haas = Moves(ConvertedRoad("O100\n" + body, 104));
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    ExpectSameCuts(fadal, haas, body);
  }
}

// G92 names where the tool stands: it moves nothing, and the moves after it are measured from there, under
// G90 and G91 alike and while a drilling cycle is in force.
TEST_F(CamRoads, AShiftNamesWhereTheToolStandsAndMovesNothing) {
  struct Case {
    const char* name;
    int sourceCode;
    std::string program;
    std::string straight;  // the same path without G92, worked by hand
  };
  const std::string head = "G21\nT1 M6\nS1000 M3\nG0 X50. Y20.\nZ10.\n";
  const Case cases[] = {
      {"FADAL G92 X0 Y0 under G0", 107, "%\n" + head + "G92 X0 Y0\nG1 Z-1. F100.\nX10.\nY5.\nG0 Z10.\nM30\n",
       "%\n" + head + "G1 Z-1. F100.\nX60.\nY25.\nG0 Z10.\nM30\n"},
      {"HAAS G92 naming other values under G1", 104,
       "O100\n" + head + "G1 Z-1. F100.\nG92 X10. Y-5. Z5.\nX20.\nZ4.\nG0 Z15.\nM30\n",
       "%\n" + head + "G1 Z-1. F100.\nX60.\nZ-2.\nG0 Z9.\nM30\n"},
      {"FADAL G92 under G91 names absolute values", 107,
       "%\n" + head + "G91\nG92 X10. Y-5.\nG1 Z-11. F100.\nX10.\nG90 Y0\nG0 Z10.\nM30\n",
       "%\n" + head + "G1 Z-1. F100.\nX60.\nY25.\nG0 Z10.\nM30\n"},
      {"HAAS G92 while a cycle is in force drills no hole", 104,
       "O100\n" + head + "G99 G81 X10. Y10. Z-5. R2. F100.\nG92 X0 Y0\nX5.\nG80\nG0 Z30.\nM30\n",
       "%\n" + head + "G99 G81 X10. Y10. Z-5. R2. F100.\nX15.\nG80\nG0 Z30.\nM30\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Cut> direct = Moves(DirectRoad(c.straight));
    ASSERT_FALSE(direct.empty());
    const std::vector<Cut> roundTrip = Moves(ConvertedRoad(c.program, c.sourceCode));
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    ExpectSameCuts(direct, roundTrip, c.program);
  }
}

}  // namespace

namespace {

// A feed along the axis from the centre line is a DRILL record, which ends at the hole's bottom: the
// face cut and the arc after it start there, so the arc keeps the file's radius.
TEST_F(CamLatheRoads, AnArcAfterAFeedAlongTheAxisKeepsTheFilesRadius) {
  const std::string program = "%A\nN10 G21 G97 G99\nS500 M3\nG0 X0 Z2\nG1 Z0 F.2\nX8.\nG3 X12. Z-2. R2.\nM30\n";
  const double from[3] = {0, 0, 0};
  std::vector<Cut> cuts;
  for (const Cut& c : ArcsJoined(CutsOf(ConvertedRoad(program), from)))
    if (c.kind != "rapid") cuts.push_back(c);
  ASSERT_EQ(cuts.size(), 3u) << Listing(cuts);
  const double holeBottom[3] = {0, 0, 0}, faceEnd[3] = {4, 0, 0}, arcEnd[3] = {6, -2, 0};
  EXPECT_TRUE(Near(cuts[0].end, holeBottom)) << Listing(cuts);
  EXPECT_TRUE(Near(cuts[1].start, holeBottom) && Near(cuts[1].end, faceEnd)) << Listing(cuts);
  const Cut& arc = cuts[2];
  EXPECT_EQ(arc.kind, "ccw");
  EXPECT_TRUE(Near(arc.start, faceEnd) && Near(arc.end, arcEnd)) << Listing(cuts);
  EXPECT_NEAR(std::hypot(arc.start[0] - arc.centre[0], arc.start[1] - arc.centre[1]), 2.0, kSame) << Listing(cuts);
  EXPECT_NEAR(std::hypot(arc.end[0] - arc.centre[0], arc.end[1] - arc.centre[1]), 2.0, kSame) << Listing(cuts);
  EXPECT_NE(events.find("RADIUS\t\t2.000000"), std::string::npos) << events;
}

// A feed along the axis from the centre line is a DRILL record, which goes back up to where the feed
// began; the file's tool stays at the hole's bottom, and the cut after it begins there, as the reference
// interpreter cuts it: a facing cut, a slope after a second feed along the axis that a rapid along the axis
// began, an arc. The board's X is the radius, its Y the lathe's Z.
TEST_F(CamLatheRoads, TheCutAfterAFeedAlongTheAxisBeginsAtTheHolesBottom) {
  const auto line = [](double r0, double z0, double r1, double z1) {
    Cut c;
    c.kind = "line";
    c.start[0] = r0, c.start[1] = z0, c.end[0] = r1, c.end[1] = z1;
    return c;
  };
  Cut arc = line(0, -10, 10, -20);
  arc.kind = "ccw";
  arc.centre[0] = 10, arc.centre[1] = -10;
  const struct {
    const char* name;
    std::string moves;
    std::vector<Cut> feeds;
  } cases[] = {
      {"a facing cut", "G0 X0 Z2\nG1 Z-10 F0.1\nG1 X40\nG0 X60 Z10\nM30\n",
       {line(0, 2, 0, -10), line(0, -10, 20, -10)}},
      {"a slope after a rapid back and down the axis",
       "G0 X0 Z2\nG1 Z-5 F0.1\nG0 Z2\nG0 Z-3\nG1 Z-12\nG1 X30 Z-6\nG1 X10\nG0 X60 Z10\nM30\n",
       {line(0, 2, 0, -5), line(0, -3, 0, -12), line(0, -12, 15, -6), line(15, -6, 5, -6)}},
      {"an arc", "G0 X0 Z2\nG1 Z-10 F0.1\nG3 X20 Z-20 I10 K0\nG0 X60 Z10\nM30\n", {line(0, 2, 0, -10), arc}},
  };
  for (const auto& c : cases) {
    const std::string program = "%A\nN10 G21 G97 G99\nT0101\nS500 M3\n" + c.moves;
    const double from[3] = {0, 0, 0};
    std::vector<Cut> feeds;
    for (const Cut& cut : ArcsJoined(CutsOf(ConvertedRoad(program), from)))
      if (cut.kind != "rapid") feeds.push_back(cut);
    EXPECT_TRUE(refusals.empty()) << c.name << ": " << refusals[0];
    bool same = feeds.size() == c.feeds.size();
    for (std::size_t i = 0; same && i < feeds.size(); ++i) {
      const Cut& want = c.feeds[i];
      same = feeds[i].kind == want.kind && Near(feeds[i].start, want.start) && Near(feeds[i].end, want.end) &&
             (want.kind == "line" || Near(feeds[i].centre, want.centre));
    }
    EXPECT_TRUE(same) << c.name << "\nexpected:\n" << Listing(c.feeds) << "converted:\n" << Listing(feeds) << converted;
  }
}

}  // namespace

namespace {

// G0, G1, G2 or G3 ends a drilling cycle as G80 does: the move after the holes goes from where the cycle
// left the tool (R under G99, the height it began at under G98), never down at the holes' depth where no
// hole is. The run path cuts it as the reference interpreter does, and every converter as the run path.
TEST_F(CamRoads, AMotionCodeEndsACycleAsG80Does) {
  const std::string head = "G21 G17 G90\nT1 M6\nS1000 M3\nG0 X0 Y0 Z10\nF100\n";
  const struct {
    const char* name;
    std::string moves;
    double travelZ;  // the height of the moves after the last hole, from the reference interpreter
  } cases[] = {
      {"G99 holes, then a rapid and a feed", "G99 G81 X10 Y10 Z-5 R2\nX20\nG0 X50 Y50\nG1 X60 Y60\nG0 Z10\nM30\n", 2},
      {"G98 pecks, then a feed", "G98 G83 X10 Y10 Z-6 R2 Q2\nG1 X20 Y20\nG0 Z10\nM30\n", 10},
      {"G99 holes, then an arc", "G99 G81 X10 Y10 Z-5 R2\nG3 X20 Y20 I5 J5\nG0 Z10\nM30\n", 2},
  };
  for (const auto& c : cases) {
    const std::vector<Cut> direct = Moves(DirectRoad("%\n" + head + c.moves));
    ASSERT_FALSE(direct.empty()) << c.name;
    const auto lastHole = std::find_if(direct.rbegin(), direct.rend(), [](const Cut& m) {
      return m.kind == "line" && Vertical(m.start, m.end);
    });
    ASSERT_NE(lastHole, direct.rend()) << c.name;
    for (auto m = lastHole.base(); m != direct.end(); ++m) {
      if (!Vertical(m->start, m->end)) {
        EXPECT_NEAR(m->start[2], c.travelZ, kSame) << c.name << ": " << Describe(*m);
        EXPECT_NEAR(m->end[2], c.travelZ, kSame) << c.name << ": " << Describe(*m);
      }
    }
    ExpectEveryDialectCuts(direct, head + c.moves, c.name);
  }
}

// A program's last rapid goes where the file sends the tool, also where a feed that goes nowhere follows
// it: every converter keeps it, as the run path and the reference interpreter do.
TEST_F(CamRoads, TheLastRapidIsKeptBeforeAFeedThatGoesNowhere) {
  const std::string program = "G21\nT1 M6\nS1000 M3\nG0 X10 Y10 Z5\nF500\nG1 X20\nG0 X5 Y5 Z-0.5\nG1 Z-0.5\nM30\n";
  const std::vector<Cut> direct = Moves(DirectRoad("%\n" + program));
  ASSERT_FALSE(direct.empty());
  EXPECT_EQ(direct.back().kind, "rapid") << Describe(direct.back());
  ExpectEveryDialectCuts(direct, program, "a rapid and a feed that goes nowhere");
}

// A drilling cycle's hole needs its R, and a G82 its dwell, from a block of the cycle code in force: without
// R the hole would be drilled from where the tool stands, the P of a G64 before it is a tolerance, no dwell,
// and the R and P of another cycle code, as of a cycle ended by G80, are none of its own (the reference
// interpreter refuses such a hole too). Both roads refuse the file at that hole's line, each dialect with
// its notice.
TEST_F(CamRoads, ACycleWithoutItsOwnWordsIsRefusedOnBothRoads) {
  const std::string head = "G21\nT1 M6\nS1000 M3\nG0 X0 Y0 Z10\nF100\n";
  const struct {
    const char* name;
    std::string moves;
    int line;  // of the file after its first line
    const char* notice;
  } cases[] = {
      {"G81 without R", "G81 X10 Y10 Z-5\nG80\nM30\n", 7, kCycleWithoutLevelNotice},
      {"G83 without R", "G99 G83 X10 Y10 Z-5 Q2\nX20\nG80\nM30\n", 7, kCycleWithoutLevelNotice},
      {"G82 after G64 P500, without P", "G64 P500\nG82 X10 Y10 Z-5 R2\nG80\nM30\n", 8, kCycleWithoutDwellNotice},
      {"G82 whose P is a dwell's, G4's", "G4 P500\nG82 X10 Y10 Z-5 R2\nG80\nM30\n", 8, kCycleWithoutDwellNotice},
      {"the R of a cycle ended by G80", "G81 X10 Y10 Z-5 R2\nG80\nG81 X20 Y10 Z-5\nG80\nM30\n", 9,
       kCycleWithoutLevelNotice},
      {"the R of another cycle code", "G99 G81 X10 Y10 Z-5 R2\nG82 X20 Y10 Z-5 P500\nG80\nM30\n", 8,
       kCycleWithoutLevelNotice},
      {"the dwell of a G82 before another cycle code",
       "G82 X10 Y10 Z-5 R2 P500\nG81 X20 Y10 Z-5 R2\nG82 X30 Y10 Z-5 R2\nG80\nM30\n", 9, kCycleWithoutDwellNotice},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectRefusalAndPlace("%\n" + head + c.moves), "9266 line " + std::to_string(c.line)) << c.name;
    ExpectEveryDialectRefuses(head + c.moves, c.line, c.notice, c.name);
  }
}

// A T word alone names the next tool: the tool in the spindle stays until M6, so compensation offsets by
// its radius (T1's 1.5 mm, not T2's 3 mm), and a D names that tool. M6 alone then puts T2 in.
TEST_F(CamRoads, ATWordWithoutM6NamesTheNextTool) {
  const std::string program =
      "G21\nT1 M6\nT2\nS1000 M3\nG0 X-10 Y-10\nZ5\nG1 Z-1 F100\nG41 D1 G1 X0 Y0\nG1 Y20\nX20\nY0\nX0\n"
      "G40 G1 X-10 Y-10\nG0 Z20\nM6\nG0 X30 Y30\nG1 Z-1\nX40\nG0 Z20\nM30\n";
  GetSysStat().GetToolTable().GetRecord(2).SetDiameter(6.0);
  const std::vector<std::string> directCalls = DirectRoad("%\n" + program);
  const std::vector<Cut> direct = Moves(directCalls);
  ASSERT_FALSE(direct.empty());
  // The contour's first side stands the spindle tool's radius off the file's line X0.
  const auto side = std::find_if(direct.begin(), direct.end(), [](const Cut& m) {
    return m.kind == "line" && std::fabs(m.end[1] - 20) < kSame;
  });
  ASSERT_NE(side, direct.end()) << Listing(direct);
  EXPECT_NEAR(side->end[0], -1.5, kSame) << Listing(direct);
  for (const MillDialect& dialect : kMillDialects) {
    SCOPED_TRACE(dialect.sourceCode);
    const std::vector<std::string> convertedCalls = ConvertedRoad(dialect.firstLine + program, dialect.sourceCode);
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    ExpectSameCuts(ArcsJoined(direct), ArcsJoined(Moves(convertedCalls)), program);
    // The converted program's G-code changes to T1, then at the file's M6 to T2.
    std::vector<std::string> changes;
    std::istringstream lines(converted);
    for (std::string text; std::getline(lines, text);)
      if (text.size() > 1 && text[0] == 'T' && std::isdigit(static_cast<unsigned char>(text[1]))) changes.push_back(text);
    EXPECT_EQ(changes, (std::vector<std::string>{"T1 M06", "T2 M06"})) << converted;
  }
  // D2 names the next tool, not the one in the spindle: refused on both roads.
  const std::string otherTool = "G21\nT1 M6\nT2\nG0 X-10 Y-10 Z5\nG1 Z-1 F100\nG41 D2 G1 X0 Y0\nG40 G1 X-10 Y-10\nM30\n";
  EXPECT_EQ(DirectRefusalAndPlace("%\n" + otherTool), "9265 D at line 7");
  for (const MillDialect& dialect : kMillDialects) {
    const auto converter = Converted(dialect.firstLine + otherTool, dialect.sourceCode);
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->FaultLine(), 7) << dialect.sourceCode;
    EXPECT_EQ(converter->Notice(), kOffsetOfAnotherToolNotice) << dialect.sourceCode;
  }
}

// Between the holes of a cycle, G91 reads the cycle's R from the height the cycles began at and its Z from
// R, as the reference interpreter reads them, also the R and Z a hole under G99 keeps. The run path reads
// no G91 (9244): the converted program cuts what the file written absolute by hand cuts straight through.
TEST_F(CamRoads, G91BetweenACyclesHolesReadsRAndZAsTheReferenceDoes) {
  const std::string head = "G21\nT1 M6\nS1000 M3\nG0 X0 Y0 Z10\nF100\n";
  const struct {
    const char* name;
    std::string moves;
    std::string absolute;  // the reference interpreter's holes, written absolute
  } cases[] = {
      {"G91 on the holes after a G99 hole", "G99 G81 X10 Y10 Z-5 R2\nG91 X10 R-8 Z-7\nX10\nG90 G80\nG0 Z20\nM30\n",
       "G99 G81 X10 Y10 Z-5 R2\nX20\nX30\nG80\nG0 Z20\nM30\n"},
      {"G91 from the cycle's first line", "G91 G99 G81 X10 Y10 Z-3 R-8\nX10\nG90 G80\nG0 Z20\nM30\n",
       "G99 G81 X10 Y10 Z-1 R2\nX20\nG80\nG0 Z20\nM30\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectRefusal("%\n" + head + c.moves), "9244") << c.name;
    const std::vector<Cut> direct = Moves(DirectRoad("%\n" + head + c.absolute));
    ASSERT_FALSE(direct.empty()) << c.name;
    ExpectEveryDialectCuts(direct, head + c.moves, c.name);
  }
}

// A hole whose R level lies below its Z would have the tool rapid below the hole's bottom and cross to
// the next hole there. The reference interpreter refuses it, the run path too (9245), and so does every
// mill converter at the hole's line: also where G91 between the holes reads the R and Z the cycle keeps
// from the height the cycles began at and from R, so the R level comes below the depth (the run path
// refuses the G91 before, 9244). HAAS: a bolt-hole circle of such a cycle.
TEST_F(CamRoads, AHoleWhoseRLiesBelowItsZIsRefusedOnEveryRoad) {
  const std::string head = "G21\nT1 M6\nS1000 M3\nG0 X0 Y0 Z10\nF100\n";
  const struct {
    const char* name;
    std::string moves;
    int line;             // of the file after its first line, where every converter refuses it
    std::string refusal;  // the run path's
    bool haasOnly;
  } cases[] = {
      {"R below the bottom", "G98 G81 X10 Y10 Z-5 R-10\nX20\nG80\nM30\n", 7, "9245 line 7", false},
      {"R below the bottom on the cycle's second code", "G99 G81 X10 Y10 Z-5 R2\nG82 X20 Z-5 R-6 P500\nG80\nM30\n", 8,
       "9245 line 8", false},
      {"G91 between holes whose Z lies above 0", "G98 G81 X10 Y10 Z1 R3\nG91\nX10\nG90\nG80\nM30\n", 9,
       "9244 line 8", false},
      {"a HAAS bolt-hole circle", "G99 G81 X30. Y30. Z-5. R-8. L0\nG70 I20. J0 L4\nG80\nM30\n", 8, "", true},
  };
  for (const auto& c : cases) {
    if (!c.haasOnly) {
      EXPECT_EQ(DirectRefusalAndPlace("%\n" + head + c.moves), c.refusal) << c.name;
    }
    ExpectEveryDialectRefuses(head + c.moves, c.line, kCycleLevelBelowBottomNotice, c.name, c.haasOnly ? 104 : 0);
  }
}

// G41 or G42 with a tool whose radius the tool table does not hold would cut on the file's line, the
// tool's radius into every wall. The run path refuses the file before any move, naming the tool. The
// converter knows no radius (the file gives none): the converted program's events offset its path by the
// radius the control's table gives them when they write its G-code, and there the compensated element of
// a tool without a diameter says so (9044) and the program is not written (9229), so nothing moves.
TEST_F(CamRoads, CompensationWithAToolNotInTheTableIsRefusedOnBothRoads) {
  const struct {
    const char* name;
    std::string program;
    std::string refusal;  // the run path's
  } cases[] = {
      {"G41 D5 with tool 5 in the spindle",
       "G21\nT5 M6\nS1000 M3\nG0 X-10 Y-10\nZ5\nG1 Z-1 F100\nG41 D5 G1 X0 Y0\nG1 Y20\nX20\nG40 G1 X30 Y30\n"
       "G0 Z20\nM30\n",
       "9268 T5 at line 8"},
      {"G42 alone with tool 5 in the spindle, an arc on the path",
       "G21\nT5 M6\nS1000 M3\nG0 X-10 Y-10\nZ5\nG1 Z-1 F100\nG42 G1 X0 Y0\nG2 X20 Y0 I10 J0\nG40 G1 X30 Y-10\n"
       "G0 Z20\nM30\n",
       "9268 T5 at line 8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectRefusalAndPlace("%\n" + c.program), c.refusal) << c.name;
    for (const MillDialect& dialect : kMillDialects) {
      SCOPED_TRACE(std::string(c.name) + ", dialect " + std::to_string(dialect.sourceCode));
      ASSERT_NE(Converted(dialect.firstLine + c.program, dialect.sourceCode), nullptr);
      ASSERT_EQ(conversionStatus, 0);
      Doc().Reset("0");
      CProgramStream loading(1);
      ASSERT_TRUE(Doc().SerializeProgram(loading, "C:\\QEN\\CAM.QEN"));
      std::vector<int> boxes;
      GetProgramPreprocessor().SetMessageBox([&boxes](int textId, int, int) {
        boxes.push_back(textId);
        return 0;
      });
      std::vector<int> eventMessages;
      SetEventMessageSink([&eventMessages](int, int textId, int) { eventMessages.push_back(textId); });
      EXPECT_NE(GetProgramPreprocessor().WriteGCodeFile(Doc(), "C:\\QEN\\CAMOUT.GCD", 1), 0);
      SetEventMessageSink(nullptr);
      GetProgramPreprocessor().SetMessageBox(nullptr);
      EXPECT_EQ(eventMessages, std::vector<int>{kNoToolDiameterMessage});
      EXPECT_EQ(boxes, std::vector<int>{9229});
    }
  }
}

// FADAL's fixture word: E1 is the first fixture, as G54 is, E2 the second; the converted program cuts in
// that fixture what the run path cuts from the same file with G54 or G55.
TEST_F(CamRoads, FadalsFixtureWordIsTheFixtureItNames) {
  const std::string moves = "T1 M6\nS1000 M3\nG0 X0 Y0\nZ5\nG1 Z-1 F100\nX20\nG0 Z20\nM30\n";
  const struct {
    const char* word;
    const char* code;
    int fixture;
  } cases[] = {{"E1", "G54", 1}, {"E2", "G55", 2}, {"E6", "G59", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::vector<Cut> direct = Moves(DirectRoad(std::string("%\nG21\n") + c.code + "\n" + moves));
    ASSERT_FALSE(direct.empty());
    ExpectSameCuts(direct, Moves(ConvertedRoad(std::string("%\nG21\n") + c.word + "\n" + moves, 107)), moves);
    const std::string events = qen::test::FileBytes(machine.QenFolder() / "CAM.QEN");
    EXPECT_NE(events.find("USE_FIXTURE\t1"), std::string::npos);
    EXPECT_NE(events.find("FIXTURE\t\t" + std::to_string(c.fixture) + "\r\n"), std::string::npos) << events;
  }
}

// After a drilling cycle the file's tool stands at the cycle's R level: the rapid and the facing cut
// after G80 start there, not at the hole's bottom where the cycle's record ends.
TEST_F(CamLatheRoads, TheMoveAfterADrillingCycleStartsAtItsRLevel) {
  const std::string program = "%A\nN10 G21 G97 G99\nS500 M3\nG0 X0 Z5\nG83 X0 Z-10 R2 Q3 F0.1\nG80\nG0 X20\n"
                              "G1 X30 F0.1\nM30\n";
  const double from[3] = {0, 0, 0};
  const std::vector<Cut> cuts = CutsOf(ConvertedRoad(program), from);
  EXPECT_TRUE(refusals.empty()) << refusals[0];
  // The board's X is the radius, its Y the lathe's Z. Below Z2 only the hole's own moves, on the axis.
  for (const Cut& c : cuts) {
    if (std::min(c.start[1], c.end[1]) < 2 - kSame) {
      EXPECT_NEAR(c.start[0], 0, kSame) << Describe(c) << "\n" << Listing(cuts) << converted;
      EXPECT_NEAR(c.end[0], 0, kSame) << Describe(c) << "\n" << Listing(cuts) << converted;
    }
  }
  ASSERT_GE(cuts.size(), 2u);
  const Cut& facing = cuts.back();
  EXPECT_EQ(facing.kind, "line") << Listing(cuts);
  const double faceStart[3] = {10, 2, 0}, faceEnd[3] = {15, 2, 0};
  EXPECT_TRUE(Near(facing.start, faceStart) && Near(facing.end, faceEnd)) << Listing(cuts) << converted;
}

}  // namespace

namespace {

// G2 or G3 stays in force: a block of I and J alone cuts a whole circle about the centre they give, from
// where the tool stands back to it, as the reference interpreter cuts it. Every converter cuts it too.
TEST_F(CamRoads, IAndJAloneUnderAnArcInForceCutAWholeCircle) {
  const std::string program = "G21\nT1 M6\nG0 X0 Y0 Z5\nF100\nG2 X10 Y0 I5 J0\nI-5 J0\nG0 Z10\nM30\n";
  // The first arc ends at (10, 0); the circle about (5, 0) goes round from there back to it, in halves.
  const std::vector<Cut> direct = Moves(DirectRoad("%\n" + program));
  const double left[3] = {0, 0, 5}, right[3] = {10, 0, 5};
  const auto circle = std::search_n(direct.begin(), direct.end(), 3, 0, [](const Cut& m, int) {
    return m.kind == "cw" && std::fabs(m.centre[0] - 5) < kSame && std::fabs(m.centre[1]) < kSame;
  });
  ASSERT_NE(circle, direct.end()) << Listing(direct);
  EXPECT_TRUE(Near(circle[1].start, right) && Near(circle[1].end, left) && Near(circle[2].end, right))
      << Listing(direct);
  ExpectEveryDialectCuts(direct, program, "a whole circle");
}

// Each cut the board makes, where it ends, with the spindle's speed, the coolant it runs with and the
// fixture it is made in (the first, G54, until the board is told another).
std::vector<std::string> CutStatesOf(const std::vector<std::string>& calls) {
  std::vector<std::string> cuts;
  int speed = 0;
  bool coolant = false;
  std::string fixture = "G54";
  for (const std::string& line : calls) {
    const qen::test::BoardCall call = qen::test::ReadBoardCall(line);
    // An S reaches the board as the modal speed.
    if (call.name == "SetModalRpm" && !call.values.empty()) speed = static_cast<int>(call.values[0]);
    if (call.name == "CoolantOn" || call.name == "MisterOn") coolant = true;
    if (call.name == "CoolantOff") coolant = false;
    if (call.name.rfind("SelectFixture", 0) == 0) fixture = call.name.substr(13);
    // A helix is an arc that changes Z, whichever call the board gets it by.
    const bool helix = call.name == "Helix" && call.values.size() >= 8;
    const std::string kind = helix ? (qen::test::HelixClockwise(call) ? "ArcCw" : "ArcCcw") : call.name;
    if ((kind == "LinearMove" || kind == "ArcCw" || kind == "ArcCcw") && call.values.size() >= 3) {
      char text[140];
      std::snprintf(text, sizeof text, "%s to (%.3f %.3f %.3f) S%d coolant %s in %s", kind.c_str(), call.values[0],
                    call.values[1], call.values[2], speed, coolant ? "on" : "off", fixture.c_str());
      cuts.push_back(text);
    }
  }
  return cuts;
}

// The state a cut runs in is the one the file sets before it: coolant turned off (M9) between a rapid and
// the cut after it is off for that cut, and a speed given between two cuts of one contour is the second
// cut's, also where that cut changes Z (a feed along Z, a helix).
TEST_F(CamRoads, ACutRunsInTheStateTheFileSetsBeforeIt) {
  const struct {
    const char* name;
    std::string program;
    std::string direct = "";  // the file as the run path takes it, where it differs: helices by G6 and G7
  } cases[] = {
      {"M9 after a rapid", "G21\nT1 M6\nG0 X0 Y0 Z5\nF100\nG1 X10\nM8\nG0 X20\nM9\nG1 X30\nG0 Z10\nM30\n"},
      {"S before a feed along Z within a contour",
       "G21\nT1 M6\nS1000 M3\nG0 X0 Y0 Z5\nF100\nG1 Z-1\nX10\nS2000\nZ-2\nX20\nG0 Z10\nM30\n"},
      {"S before a feed along Z that ends a contour",
       "G21\nT1 M6\nS1000 M3\nG0 X0 Y0 Z5\nF100\nG1 Z-1\nX10\nS2000\nZ-2\nG0 Z10\nM30\n"},
      {"S before a line after a feed along Z",
       "G21\nT1 M6\nS1000 M3\nG0 X0 Y0 Z5\nF100\nG1 Z-1\nX10\nZ-2\nS2000\nX20\nG0 Z10\nM30\n"},
      {"S before a helix after a line and before a helix after a helix",
       "G21\nT1 M6\nS1000 M3\nG0 X10 Y0 Z-1\nF100\nG1 X20\nS2000\nG3 X0 Y0 Z-2 I-10 J0\nS3000\n"
       "G3 X20 Y0 Z-3 I10 J0\nS4000\nG1 X30\nG0 Z10\nM30\n",
       "G21\nT1 M6\nS1000 M3\nG0 X10 Y0 Z-1\nF100\nG1 X20\nS2000\nG7 X0 Y0 Z-2 I-10 J0 K0 D0.5\nS3000\n"
       "G7 X20 Y0 Z-3 I10 J0 K0 D0.5\nS4000\nG1 X30\nG0 Z10\nM30\n"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> direct = CutStatesOf(DirectRoad("%\n" + (c.direct.empty() ? c.program : c.direct)));
    ASSERT_FALSE(direct.empty()) << c.name;
    for (const MillDialect& dialect : kMillDialects) {
      SCOPED_TRACE(std::string(c.name) + ", dialect " + std::to_string(dialect.sourceCode));
      EXPECT_EQ(CutStatesOf(ConvertedRoad(dialect.firstLine + c.program, dialect.sourceCode)), direct) << converted;
      EXPECT_TRUE(refusals.empty()) << refusals[0];
    }
  }
}

// A file that names its fixtures as it goes, the first only after some cuts: each cut of the converted
// program is made in the fixture the file has in force there, along the path the run path takes from the
// same file, those before the first fixture word in the first fixture, where a run starts; a line, an arc
// and a plunge go on across a change from where the cut before left the tool. The writer of the
// converted program finds every event complete.
TEST_F(CamRoads, EveryCutIsMadeInTheFixtureTheFileHasInForce) {
  const auto program = [](const char* const words[4]) {
    return std::string("G21\nT1 M6\nS1000 M3\nG0 X0 Y0 Z5\nG1 Z-1 F100\nX20\n") + words[0] + "\nX30\nY10\n" +
           words[1] + "\nG2 X40 Y10 I5 J0\n" + words[2] + "\nG1 Z-2\nG0 Z5\n" + words[3] +
           "\nG0 X5 Y5\nG1 Z-2\nX15\nG0 Z20\nM30\n";
  };
  const char* const codes[4] = {"G55", "G56", "G57", "G58"};
  const char* const fadalWords[4] = {"E2", "E3", "E4", "E5"};
  const std::string direct = program(codes);
  const std::vector<std::string> calls = DirectRoad("%\n" + direct);
  const std::vector<std::string> cuts = CutStatesOf(calls);
  ASSERT_EQ(cuts.size(), 8u);
  ASSERT_EQ(cuts.back().substr(cuts.back().size() - 3), "G58") << cuts.back();
  const struct {
    int sourceCode;
    std::string file;
  } cases[] = {{103, "%\n" + direct}, {104, "O100\n" + direct}, {107, "%\n" + direct}, {107, "%\n" + program(fadalWords)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<int> boxes;
    GetProgramPreprocessor().SetMessageBox([&boxes](int textId, int, int) {
      boxes.push_back(textId);
      return KEY_F8;
    });
    const std::vector<std::string> convertedCalls = ConvertedRoad(c.file, c.sourceCode);
    GetProgramPreprocessor().SetMessageBox(nullptr);
    EXPECT_EQ(boxes, std::vector<int>{}) << "the writer of the converted program warned";
    EXPECT_EQ(CutStatesOf(convertedCalls), cuts) << converted;
    ExpectSameCuts(Moves(calls), Moves(convertedCalls), c.file);
  }
}

}  // namespace
namespace {

// An arc whose end lies off the circle its centre and start make, yet whose arc about the centre moved onto
// the chord's bisector stays within 0.001 mm of the file's way (the radius going over from the start's to
// the end's): each mill converter takes it, and the converted program cuts that arc. The run path refuses
// it by its radii.
TEST_F(CamRoads, AnArcTakenAboutTheChordsBisectorIsCutThere) {
  const std::string body = "G21\nT1 M6\nS1000 M3\nG0 X17.08 Y84.72\nZ5.\nG1 Z-1. F100.\n"
                           "G2 X17.423 Y85.225 I-3.281 J-93.718\nG0 Z20.\nM30\n";
  EXPECT_EQ(DirectRefusal("%\n" + body), "9225");
  Cut plunge;
  plunge.kind = "line";
  const double top[3] = {17.08, 84.72, 5}, start[3] = {17.08, 84.72, -1};
  std::copy(top, top + 3, plunge.start);
  std::copy(start, start + 3, plunge.end);
  plunge.feed = 100;
  Cut arc = plunge;
  arc.kind = "cw";
  const double end[3] = {17.423, 85.225, -1}, centre[3] = {58.5654, 56.9118, -1};
  std::copy(start, start + 3, arc.start);
  std::copy(end, end + 3, arc.end);
  std::copy(centre, centre + 3, arc.centre);
  for (const MillDialect& dialect : kMillDialects) {
    SCOPED_TRACE("dialect " + std::to_string(dialect.sourceCode));
    std::vector<Cut> cuts = Moves(ConvertedRoad(dialect.firstLine + body, dialect.sourceCode));
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    std::erase_if(cuts, [](const Cut& m) { return m.kind == "rapid"; });
    ExpectSameCuts({plunge, arc}, cuts, body);
  }
}

}  // namespace
