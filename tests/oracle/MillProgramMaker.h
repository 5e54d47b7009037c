#pragma once
// Seeded mill programs in this control's G-code, mixed with the words and forms other controls' files
// carry. Each form has a name; a run may leave any of them out (QEN_ORACLE_LEAVE_OUT). Each program is
// also written for the reference: each call written out in place, for an interpreter that has no
// sections of this kind, and a form this control reads otherwise on purpose (a byte-order mark, an M
// code it skips, a FADAL fixture word) written as this control reads it, so what the reference does
// with the rest is what the program must do.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qen::oracle {

enum class Form {
  Arcs, Helices, RArcs, Planes, UnitSwitches, NoUnits, Compensation, Cycles, Dwells, Tools, Comments,
  Sections, CallRepeats, M99, SpacedNumbers, CommaNumbers, NumberForms, DwellX, OtherAxes, DHWords,
  Variables, RAssignments, OWords, Checksums, Semicolons, Percent, NZero, FractionalCodes, OffsetCodes,
  LowerCase, AxisAfterG80, CyclesWithoutR, G82AfterG64P, TWithoutM6, CyclesEndedByMotion, G91BetweenHoles,
  LongBlockNumbers, ByteOrderMark, Fixtures, FadalFixtures, NearFullArcs, MissingTool, UnknownMWithS,
  BlockDelete, Count
};

inline const char* FormName(Form form) {
  static const char* const names[] = {
      "arcs", "helices", "r-arcs", "planes", "unit-switches", "no-units", "compensation", "cycles", "dwells",
      "tools", "comments", "sections", "call-repeats", "m99", "spaced-numbers", "comma-numbers", "number-forms",
      "dwell-x", "other-axes", "d-h-words", "variables", "r-assignments", "o-words", "checksums", "semicolons",
      "percent", "n-zero", "fractional-codes", "offset-codes", "lower-case", "axis-after-g80",
      "cycles-without-r", "g82-after-g64-p", "t-without-m6", "cycles-ended-by-motion", "g91-between-holes",
      "long-block-numbers", "byte-order-mark", "fixtures", "fadal-fixtures", "near-full-arcs", "missing-tool",
      "unknown-m-with-s", "block-delete"};
  static_assert(sizeof names / sizeof names[0] == static_cast<size_t>(Form::Count));
  return names[static_cast<int>(form)];
}

// The tools both interpreters have, with their diameters.
struct MakerTool {
  int number;
  double diameter;
};
inline const std::vector<MakerTool>& MakerTools() {
  static const std::vector<MakerTool> tools = {{1, 3.0}, {2, 6.0}, {3, 10.0}, {4, 2.0}};
  return tools;
}
// Tools neither interpreter has.
constexpr int kFirstMissingTool = 5, kLastMissingTool = 9;

struct MadeProgram {
  std::string text;       // as this system reads it
  std::string reference;  // the same with every call written out in place
  // For each line of the reference text (from 1), the line of the text it comes from.
  std::vector<int> referenceLines;
  std::set<Form> forms;  // the forms it was written with
};

class MillProgramMaker {
 public:
  // fadal: the program goes through the FADAL converter, whose dialect has the E fixture word.
  MillProgramMaker(unsigned seed, std::set<Form> leftOut, bool fadal = false)
      : random(seed), leftOut(std::move(leftOut)), fadal(fadal) {}

  MadeProgram Make() {
    sections.clear();
    ends.clear();
    used.clear();
    const int sectionCount = Uses(Form::Sections, 0.3) ? Pick(1, 3) : 0;
    // Later sections first: a section calls only those after it.
    for (int s = sectionCount - 1; s >= 0; --s) MakeSection(9000 + 10 * s);
    std::vector<Line> main;
    Header(main);
    const int blocks = Pick(4, 22);
    for (int b = 0; b < blocks; ++b) Block(main);
    main.push_back(Plain(Uses(Form::M99, 0.03) ? "M99" : Chance(0.2) ? "M2" : "M30"));
    return Written(main);
  }

 private:
  struct Line {
    std::string text;
    int calls = -1;   // the label of the section it calls
    int repeats = 1;  // how often
    std::string reference;  // as the reference gets it, where that differs
  };
  struct Section {
    std::vector<Line> body;
  };
  struct State {
    bool metric = true;
    int plane = 17;
    double at[3] = {0, 0, 0};
    int motion = 0;  // -1: none in force, -2: a drilling cycle
    int tool = 1;
    bool absoluteCentres = false;  // under G90.1: I, J and K are where the centre is
  };

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  double Between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
  bool Uses(Form form, double p) {
    const bool uses = leftOut.count(form) == 0 && Chance(p);
    if (uses) used.insert(form);
    return uses;
  }
  static Line Plain(std::string text) {
    Line line;
    line.text = std::move(text);
    return line;
  }

  // A number as written: plain, or in one of the forms other controls' files carry.
  std::string Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    while (s.find('.') != std::string::npos && (s.back() == '0')) s.pop_back();
    if (s.back() == '.' && Chance(0.5)) s.pop_back();
    if (s == "-0" || s == "-0.") s = "0";
    if (Uses(Form::NumberForms, 0.05)) {
      const int kind = Pick(0, 3);
      if (kind == 0 && s[0] != '-') s = "+" + s;
      if (kind == 1 && s.find('.') == std::string::npos) s += ".";
      if (kind == 2 && s.rfind("0.", 0) == 0) s = s.substr(1);
      if (kind == 2 && s.rfind("-0.", 0) == 0) s = "-" + s.substr(2);
      if (kind == 3) s = (s[0] == '-' ? "-00" + s.substr(1) : "00" + s);
    }
    if (Uses(Form::SpacedNumbers, 0.004) && s.size() > 1) s.insert(static_cast<size_t>(Pick(1, static_cast<int>(s.size()) - 1)), " ");
    if (Uses(Form::CommaNumbers, 0.001) && s.find('.') != std::string::npos) s[s.find('.')] = ',';
    return s;
  }

  // A length in the program's units, rounded as written; the rounded length in mm.
  std::string Length(const State& state, double mm, double& written) {
    const int decimals = state.metric ? 3 : 4;
    const double scale = state.metric ? 1.0 : 25.4;
    const double factor = std::pow(10.0, decimals);
    const double value = std::round(mm / scale * factor) / factor;
    written = value * scale;
    return Number(value, decimals);
  }

  std::string Axis(State& state, int axis, double mm) {
    static const char letters[] = {'X', 'Y', 'Z'};
    double written = 0;
    const std::string number = Length(state, mm, written);
    state.at[axis] = written;
    return std::string(1, letters[axis]) + number;
  }

  std::string Feed(const State& state) {
    return "F" + Number(state.metric ? Pick(50, 2000) : Pick(2, 80), 0);
  }

  std::string MotionWord(State& state, int motion) {
    const bool written = state.motion != motion || Chance(0.4);
    const bool left = state.motion == -1 && Uses(Form::AxisAfterG80, 0.05);
    state.motion = motion;
    if (left || !written) return "";
    return (Chance(0.3) ? "G0" : "G") + std::to_string(motion) + " ";
  }

  void Header(std::vector<Line>& lines) {
    state = State{};
    if (Uses(Form::Percent, 0.1)) lines.push_back(Plain("%"));
    if (Uses(Form::OWords, 0.1)) lines.push_back(Plain("O" + std::to_string(Pick(1, 9999))));
    if (Uses(Form::Comments, 0.3)) lines.push_back(Plain("(PART " + std::to_string(Pick(1, 99)) + ")"));
    if (!Uses(Form::NoUnits, 0.02)) {
      state.metric = Chance(0.75);
      lines.push_back(Plain(std::string(state.metric ? "G21" : "G20") + (Chance(0.5) ? " G17 G40 G80" : "")));
    }
    lines.push_back(Plain("T1 M6"));
    if (Chance(0.5)) lines.push_back(Plain("S" + std::to_string(Pick(500, 12000)) + " M3"));
    std::string first = "G0 " + Axis(state, 0, Between(-60, 60)) + " " + Axis(state, 1, Between(-60, 60)) + " " +
                        Axis(state, 2, Between(2, 20));
    lines.push_back(Plain(first));
    lines.push_back(Plain(Feed(state)));
  }

  void MakeSection(int label) {
    Section section;
    state = State{};
    state.metric = Chance(0.75);
    state.plane = 17 + Pick(0, 2);
    std::string first = "N" + std::to_string(label) + " " + (state.metric ? "G21" : "G20") + " G" +
                        std::to_string(state.plane) + " G0 " + Axis(state, 0, Between(-60, 60)) + " " +
                        Axis(state, 1, Between(-60, 60)) + " " + Axis(state, 2, Between(-5, 15));
    section.body.push_back(Plain(first));
    const int blocks = Pick(1, 6);
    for (int b = 0; b < blocks; ++b) Block(section.body, true);
    section.body.push_back(Plain(Uses(Form::M99, 0.05) ? "M99" : "M30"));
    sections[label] = section;
    ends[label] = state;
  }

  // One block, or a short run of them that belong together (compensation, a cycle).
  void Block(std::vector<Line>& lines, bool inSection = false) {
    const int kind = Pick(0, 99);
    if (kind < 42) {
      Straight(lines, kind < 22 ? 0 : 1);
      return Marked(lines.back());
    }
    if (kind < 56 && Uses(Form::Arcs, 1.0)) {
      Arc(lines);
      return Marked(lines.back());
    }
    if (kind < 60 && Uses(Form::Planes, 1.0)) return PlaneSwitch(lines);
    if (kind < 63 && Uses(Form::UnitSwitches, 1.0)) return UnitSwitch(lines);
    if (kind < 68 && Uses(Form::Compensation, 1.0)) return CompensatedRun(lines);
    if (kind < 74 && Uses(Form::Cycles, 1.0)) return Cycle(lines);
    if (kind < 77 && Uses(Form::Dwells, 1.0)) return lines.push_back(Plain("G4 P" + Number(Pick(0, 3000), 0)));
    if (kind < 80 && Uses(Form::Tools, 1.0)) return ToolChange(lines);
    if (kind < 83) return lines.push_back(Plain(Pick(0, 1) ? Feed(state) : "S" + std::to_string(Pick(100, 9000))));
    if (kind < (inSection ? 85 : 89) && !sections.empty()) return Call(lines);
    if (kind < 91 && Uses(Form::Comments, 1.0)) return lines.push_back(Plain("(" + Words() + ")"));
    if (kind < 93 && Uses(Form::Semicolons, 1.0)) return lines.push_back(Plain("; " + Words()));
    return OtherControlsLine(lines);
  }

  std::string Words() {
    static const char* const words[] = {"ROUGH", "FINISH", "POCKET", "X10 Y20", "G1", "DRILL", "CONTOUR"};
    return words[Pick(0, 6)];
  }

  // Other controls' files number blocks past 99999, and mark with "/" blocks an operator may skip: this
  // control runs every block, as the reference does with its block delete off.
  void Marked(Line& line) {
    std::string mark;
    if (Uses(Form::LongBlockNumbers, 0.02)) mark = "N" + std::to_string(Pick(100000, 99999999)) + " ";
    if (Uses(Form::BlockDelete, 0.01)) mark = (Chance(0.5) ? "/" : "/ ") + mark;
    line.text = mark + line.text;
    if (!line.reference.empty()) line.reference = mark + line.reference;
  }

  // A block's words get a comment between them, a ; comment or a checksum at their end, or lower case.
  Line Dressed(std::string text) {
    if (Uses(Form::Comments, 0.05)) {
      // Before the last word: a blank inside a spaced number is no place between words, and a comment
      // there splits the number, which neither reads.
      size_t space = text.rfind(' ');
      while (space != std::string::npos && !std::isalpha(static_cast<unsigned char>(text[space + 1])))
        space = space == 0 ? std::string::npos : text.rfind(' ', space - 1);
      if (space != std::string::npos) text.insert(space, " (" + std::string(Words()) + ")");
    }
    if (Uses(Form::Semicolons, 0.05)) text += " ;" + Words();
    if (Uses(Form::LowerCase, 0.05))
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Uses(Form::Checksums, 0.002)) {
      unsigned sum = 0;
      for (char c : text) sum ^= static_cast<unsigned char>(c);
      text += "*" + std::to_string(sum % 100);
    }
    return Plain(text);
  }

  void Straight(std::vector<Line>& lines, int motion) {
    std::string text = MotionWord(state, motion);
    const bool down = motion == 1 && Chance(0.3);
    bool any = false;
    for (int axis = 0; axis < 3; ++axis) {
      const bool moves = down ? axis == 2 : Chance(axis == 2 ? 0.3 : 0.6);
      if (!moves) continue;
      const double mm = axis == 2 ? Between(-8, 15) : Between(-60, 60);
      text += Axis(state, axis, mm) + " ";
      any = true;
    }
    if (!any) text += Axis(state, 0, Between(-60, 60)) + " ";
    if (motion == 1 && Chance(0.15)) text += Feed(state) + " ";
    if (Uses(Form::OtherAxes, 0.005)) text += std::string(1, "ABCUVW"[Pick(0, 5)]) + Number(Pick(-90, 90), 0) + " ";
    text.pop_back();
    lines.push_back(Dressed(text));
  }

  // The two axes of the plane (across, up), the one it leaves out, and their centre letters.
  struct PlaneAxes {
    int across, up, normal;
    char acrossCentre, upCentre;
  };
  static PlaneAxes AxesOf(int plane) {
    if (plane == 18) return {2, 0, 1, 'K', 'I'};
    if (plane == 19) return {1, 2, 0, 'J', 'K'};
    return {0, 1, 2, 'I', 'J'};
  }

  void Arc(std::vector<Line>& lines) {
    const PlaneAxes p = AxesOf(state.plane);
    const double scale = state.metric ? 1.0 : 25.4;
    const double factor = state.metric ? 1000.0 : 10000.0;
    const int decimals = state.metric ? 3 : 4;
    const double radius = Between(2, 25);
    // Nearly a whole turn, from a quadrant's start or from inside one, to a few microns up to a few
    // millimetres short of where it began.
    const bool nearlyFull = Uses(Form::NearFullArcs, 0.1);
    const double from =
        nearlyFull ? Pick(0, 3) * M_PI / 2 + (Chance(0.3) ? 0.0 : Between(0, M_PI / 2)) : Between(0, 2 * M_PI);
    // The centre's offsets from the start, in the program's units: as written, or under G90.1 from the
    // centre's place as written.
    double ca = std::round(-radius * std::cos(from) / scale * factor) / factor;
    double cu = std::round(-radius * std::sin(from) / scale * factor) / factor;
    const double placeA = std::round((state.at[p.across] / scale + ca) * factor) / factor;
    const double placeU = std::round((state.at[p.up] / scale + cu) * factor) / factor;
    if (state.absoluteCentres) {
      ca = placeA - state.at[p.across] / scale;
      cu = placeU - state.at[p.up] / scale;
    }
    const double centreA = state.at[p.across] + ca * scale;
    const double centreU = state.at[p.up] + cu * scale;
    const double r = std::hypot(ca, cu) * scale;
    const bool full = !nearlyFull && Chance(0.1);
    const int motion = Chance(0.5) ? 2 : 3;
    double to = full ? from : Between(0, 2 * M_PI);
    if (nearlyFull) {
      const double gap = 2 * std::asin(std::min(1.0, std::pow(10.0, Between(-3, 0.5)) / (2 * r)));
      to = motion == 2 ? from + gap : from - gap;
    }
    std::string text = MotionWord(state, motion);
    if (!full || Chance(0.5)) {
      text += Axis(state, p.across, centreA + r * std::cos(to)) + " ";
      text += Axis(state, p.up, centreU + r * std::sin(to)) + " ";
    }
    if (Uses(Form::Helices, 0.1)) text += Axis(state, p.normal, state.at[p.normal] + Between(-3, 3)) + " ";
    if (Uses(Form::RArcs, 0.05)) {
      text += "R" + Number(r / scale, decimals) + " ";
    } else {
      text += std::string(1, p.acrossCentre) + Number(state.absoluteCentres ? placeA : ca, decimals) + " ";
      text += std::string(1, p.upCentre) + Number(state.absoluteCentres ? placeU : cu, decimals) + " ";
    }
    text.pop_back();
    lines.push_back(Dressed(text));
  }

  void PlaneSwitch(std::vector<Line>& lines) {
    state.plane = 17 + Pick(0, 2);
    lines.push_back(Plain("G" + std::to_string(state.plane)));
  }

  void UnitSwitch(std::vector<Line>& lines) {
    state.metric = !state.metric;
    lines.push_back(Plain(state.metric ? "G21" : "G20"));
  }

  void ToolChange(std::vector<Line>& lines) {
    state.tool = MakerTools()[static_cast<size_t>(Pick(0, 3))].number;
    lines.push_back(Plain("T" + std::to_string(state.tool) + " M6"));
  }

  // Other controls' files name the next tool before a cut (a T without M6: the spindle's tool still
  // cuts), or change to a tool neither interpreter's table has.
  void ToolBeforeCut(std::vector<Line>& lines) {
    if (Uses(Form::MissingTool, 0.03)) {
      state.tool = Pick(kFirstMissingTool, kLastMissingTool);
      lines.push_back(Plain("T" + std::to_string(state.tool) + " M6"));
    } else if (Uses(Form::TWithoutM6, 0.2)) {
      lines.push_back(Plain("T" + std::to_string(MakerTools()[static_cast<size_t>(Pick(0, 3))].number)));
    }
  }

  // Compensation in XY: a lead-in line, lines and arcs round a corner or two, a lead-out line under G40.
  void CompensatedRun(std::vector<Line>& lines) {
    if (state.plane != 17) lines.push_back(Plain("G17"));
    state.plane = 17;
    ToolBeforeCut(lines);
    std::string on = Chance(0.5) ? "G41" : "G42";
    if (Uses(Form::DHWords, 0.3)) on += " D" + std::to_string(Chance(0.8) ? state.tool : Pick(1, 9));
    double heading = Between(0, 2 * M_PI);
    auto along = [&](double length) {
      const double x = state.at[0] + length * std::cos(heading);
      const double y = state.at[1] + length * std::sin(heading);
      return Axis(state, 0, x) + " " + Axis(state, 1, y);
    };
    lines.push_back(Dressed(on + " G1 " + along(Between(12, 30))));
    state.motion = 1;
    const int walls = Pick(1, 4);
    for (int w = 0; w < walls; ++w) {
      heading += Between(-2.0, 2.0);
      lines.push_back(Dressed((Chance(0.5) ? "G1 " : "") + along(Between(10, 40))));
    }
    heading += Between(-1.5, 1.5);
    lines.push_back(Dressed("G40 G1 " + along(Between(12, 30))));
  }

  void Cycle(std::vector<Line>& lines) {
    if (state.plane != 17) lines.push_back(Plain("G17"));
    state.plane = 17;
    static const int codes[] = {81, 82, 83, 85};
    const int code = codes[Pick(0, 3)];
    const bool back = Chance(0.5);
    const double start = state.at[2];
    double rLevel = 0;
    const double depth = start - Between(3, 12);
    // Other controls' files: a G82 after a G64 P and without a P of its own; a cycle without R, on its
    // first block, on a later block of the same code (which keeps the R before) or of another code.
    const bool tolerance = code == 82 && Uses(Form::G82AfterG64P, 0.1);
    if (tolerance) lines.push_back(Plain("G64 P" + Number(Between(0.01, 0.5), 2)));
    const int withoutR = Uses(Form::CyclesWithoutR, 0.1) ? Pick(0, 3) : -1;  // 0 first, 1 other code, 2-3 same
    std::string text = std::string(back ? "G98" : "G99") + " G" + std::to_string(code) + " ";
    text += Axis(state, 0, Between(-60, 60)) + " " + Axis(state, 1, Between(-60, 60)) + " ";
    const std::string r = "R" + Length(state, depth + Between(1, 6), rLevel) + " ";
    text += CycleWords(code, depth, withoutR == 0 ? "" : r, tolerance);
    text.pop_back();
    lines.push_back(Dressed(text));
    const int holes = Pick(0, 3);
    bool incremental = false;  // where a hole under G91 leaves the tool is the reference's to say
    for (int h = 0; h < holes; ++h) {
      if (Uses(Form::G91BetweenHoles, 0.05)) {
        double dx = 0, dy = 0;
        const std::string x = Length(state, Between(-20, 20), dx), y = Length(state, Between(-20, 20), dy);
        state.at[0] += dx;
        state.at[1] += dy;
        lines.push_back(Plain("G91"));
        lines.push_back(Dressed("X" + x + " Y" + y));
        lines.push_back(Plain("G90"));
        incremental = true;
        continue;
      }
      lines.push_back(Dressed(Axis(state, 0, Between(-60, 60)) + " " + Axis(state, 1, Between(-60, 60))));
    }
    if (withoutR >= 1) {
      const int again = withoutR == 1 ? codes[(std::find(codes, codes + 4, code) - codes + Pick(1, 3)) % 4] : code;
      std::string line = "G" + std::to_string(again) + " " + Axis(state, 0, Between(-60, 60)) + " " +
                         Axis(state, 1, Between(-60, 60)) + " " + CycleWords(again, depth, "", false);
      line.pop_back();
      lines.push_back(Dressed(line));
    }
    state.at[2] = back ? std::max(start, rLevel) : rLevel;
    if (incremental) {
      lines.push_back(Plain("G80"));
      state.motion = -1;
      return lines.push_back(Plain("G0 " + Axis(state, 2, Between(2, 15))));
    }
    // Other controls' files end a cycle with the next motion code, without G80.
    if (Uses(Form::CyclesEndedByMotion, 0.2)) {
      state.motion = -2;
      const int motion = Pick(0, 2);
      if (motion == 2 && Uses(Form::Arcs, 1.0)) return Arc(lines);
      return Straight(lines, std::min(motion, 1));
    }
    lines.push_back(Plain("G80"));
    state.motion = -1;
  }

  // A cycle block's depth, its R, G82's dwell (left out after a G64 P) and G83's peck.
  std::string CycleWords(int code, double depth, const std::string& r, bool withoutDwell) {
    double written = 0;
    std::string words = "Z" + Length(state, depth, written) + " " + r;
    if (code == 82 && !withoutDwell) words += "P" + Number(Pick(0, 2000), 0) + " ";
    if (code == 83) {
      double q = 0;
      words += "Q" + Length(state, Between(0.5, 4), q) + " ";
    }
    return words;
  }

  // A call of one of the sections made so far: in a section, those after it.
  void Call(std::vector<Line>& lines) {
    auto chosen = sections.begin();
    std::advance(chosen, Pick(0, static_cast<int>(sections.size()) - 1));
    Line call;
    call.calls = chosen->first;
    call.text = "M98 P" + std::to_string(chosen->first);
    if (Uses(Form::CallRepeats, 0.2)) {
      call.repeats = Pick(0, 3);
      call.text += " L" + std::to_string(call.repeats);
    }
    lines.push_back(call);
    if (call.repeats > 0) state = ends[call.calls];
  }

  void OtherControlsLine(std::vector<Line>& lines) {
    const int kind = Pick(0, 12);
    if (kind == 0 && Uses(Form::DwellX, 1.0)) return lines.push_back(Plain("G4 X" + Number(Between(0.1, 3), 1)));
    if (kind == 1 && Uses(Form::DHWords, 1.0)) return lines.push_back(Plain(Chance(0.5) ? "G43 H1" : "D" + std::to_string(Pick(1, 9))));
    if (kind == 2 && Uses(Form::Variables, 1.0)) {
      lines.push_back(Plain("#1=" + Number(Between(-20, 20), 3)));
      return lines.push_back(Plain("G1 X#1"));
    }
    if (kind == 3 && Uses(Form::RAssignments, 1.0)) return lines.push_back(Plain("R1=" + Number(Between(-5, 5), 1)));
    if (kind == 4 && Uses(Form::NZero, 1.0)) {
      Straight(lines, 1);
      lines.back().text = "N0 " + lines.back().text;
      return;
    }
    if (kind == 5 && Uses(Form::FractionalCodes, 1.0)) {
      static const char* const codes[] = {"G90.1", "G91.1", "G64 P0.05", "G64 P500", "G61.1", "G17.1"};
      const int code = Pick(0, 5);
      if (code <= 1) state.absoluteCentres = code == 0;
      return lines.push_back(Plain(codes[code]));
    }
    if (kind == 6 && Uses(Form::OffsetCodes, 1.0)) {
      static const char* const codes[] = {"G10 L2 P1 X5 Y5", "G28", "G28 Z5", "G52 X10", "G53 G0 Z0", "G92 X0 Y0"};
      return lines.push_back(Plain(codes[Pick(0, 5)]));
    }
    if (kind == 7 && Uses(Form::OtherAxes, 1.0)) return lines.push_back(Plain(std::string(1, "ABCUVW"[Pick(0, 5)]) + Number(Pick(-90, 90), 0)));
    if (kind == 8) return lines.push_back(Plain(Chance(0.5) ? "M8" : "M9"));
    if (kind == 9) return lines.push_back(Plain(Chance(0.5) ? "G61" : "G64"));
    if (kind == 10 && Uses(Form::Fixtures, 1.0)) {
      // FADAL's E1..E6 are its G54..G59.
      if (fadal && Uses(Form::FadalFixtures, 0.5)) {
        const int fixture = Pick(1, 6);
        Line line = Plain("E" + std::to_string(fixture));
        line.reference = "G" + std::to_string(53 + fixture);
        return lines.push_back(line);
      }
      return lines.push_back(Plain("G5" + std::to_string(Pick(4, 9))));
    }
    if (kind == 11 && Uses(Form::UnknownMWithS, 1.0)) {
      // This control skips an M code it does not know; the S beside it holds.
      static const int codes[] = {10, 11, 13, 14, 19, 29, 41, 42};
      const std::string speed = "S" + std::to_string(Pick(100, 9000));
      Line line = Plain("M" + std::to_string(codes[Pick(0, 7)]) + " " + speed);
      line.reference = speed;
      return lines.push_back(line);
    }
    return lines.push_back(Plain(Chance(0.5) ? "M5" : "M3 S" + std::to_string(Pick(100, 9000))));
  }

  void Expand(const std::vector<Line>& lines, const std::vector<int>& numbers, MadeProgram& made, int depth) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& line = lines[i];
      if (line.calls < 0 || depth > 8) {
        // A section's own end does not end the program it is written into.
        if (depth > 0 && i + 1 == lines.size()) continue;
        made.reference += (line.reference.empty() ? line.text : line.reference) + "\n";
        made.referenceLines.push_back(numbers[i]);
        continue;
      }
      for (int time = 0; time < line.repeats; ++time)
        Expand(sections[line.calls].body, sectionNumbers[line.calls], made, depth + 1);
    }
  }

  MadeProgram Written(std::vector<Line> main) {
    MadeProgram made;
    const bool percent = !main.empty() && main.front().text == "%";
    std::string whole;  // every line as the reference gets it
    std::vector<int> numbers;
    int lineNumber = 0;
    for (Line& line : main) {
      numbers.push_back(++lineNumber);
      made.text += line.text + "\n";
      whole += (line.reference.empty() ? line.text : line.reference) + "\n";
    }
    sectionNumbers.clear();
    for (const auto& [label, section] : sections) {
      for (const Line& line : section.body) {
        sectionNumbers[label].push_back(++lineNumber);
        made.text += line.text + "\n";
        whole += (line.reference.empty() ? line.text : line.reference) + "\n";
      }
    }
    Expand(main, numbers, made, 0);
    if (percent && !Uses(Form::Percent, 0.2)) {
      made.text += "%\n";
      whole += "%\n";
      made.reference += "%\n";
      made.referenceLines.push_back(++lineNumber);
    }
    // A program that calls no section goes as it is.
    if (std::none_of(main.begin(), main.end(), [](const Line& line) { return line.calls >= 0; })) {
      made.reference = whole;
      made.referenceLines.clear();
      for (int line = 1; line <= lineNumber; ++line) made.referenceLines.push_back(line);
    }
    // Some editors write a byte-order mark first; this control reads past it.
    if (Uses(Form::ByteOrderMark, 0.02)) made.text = "\xEF\xBB\xBF" + made.text;
    made.forms = used;
    return made;
  }


  std::mt19937 random;
  std::set<Form> used;
  std::set<Form> leftOut;
  bool fadal;
  State state;
  std::map<int, Section> sections;  // by label
  std::map<int, State> ends;        // the state each section leaves
  std::map<int, std::vector<int>> sectionNumbers;
};

}  // namespace qen::oracle
