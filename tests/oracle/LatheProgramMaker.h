#pragma once
// Seeded lathe programs, each written from one list of moves as a CAM lathe file (X the diameter, Z
// along the spindle, a tool called with its offset, G98 and G99 the feed per minute and per revolution)
// and as this control's own lathe G-code (X the radius, Y along the spindle, T with M6), and each of the
// two for the reference in lathe mode: G18 with the diameter mode the file has (G7 for the CAM file's
// diameters, G8 for this control's radii), Z for Y, T with M6, G94 and G95 for the feed modes. Each line
// of a file is the same line of its reference's text. Lengths lie on the grid of the last digit written
// (0.001 mm, 0.0001 in), so a diameter is twice its radius exactly.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qen::oracle {

enum class LatheForm { Arcs, RArcs, LongArcs, Inches, FeedPerRevolution, FeedModeSwitches, ToolChanges, AxisFeeds, Count };

inline const char* LatheFormName(LatheForm form) {
  static const char* const names[] = {"lathe-arcs",         "lathe-r-arcs",         "lathe-long-arcs",
                                      "lathe-inches",       "feed-per-revolution",  "feed-mode-switches",
                                      "lathe-tool-changes", "axis-feeds"};
  static_assert(sizeof names / sizeof names[0] == static_cast<size_t>(LatheForm::Count));
  return names[static_cast<int>(form)];
}

// The lathe's tools in both interpreters: sharp noses, so the path is the programmed point's.
constexpr int kLatheToolCount = 4;

struct LatheProgram {
  std::string cam;           // the CAM lathe file
  std::string camReference;  // the CAM file for the reference
  std::string own;           // this control's own lathe G-code
  std::string ownReference;  // this control's G-code for the reference
  std::set<LatheForm> forms;
};

class LatheProgramMaker {
 public:
  LatheProgramMaker(unsigned seed, std::set<LatheForm> leftOut) : random(seed), leftOut(std::move(leftOut)) {}

  LatheProgram Make() {
    made = LatheProgram{};
    inch = Uses(LatheForm::Inches, 0.25);
    perRevolution = Uses(LatheForm::FeedPerRevolution, 0.6);
    const std::string units = inch ? "G20" : "G21";
    Line(units + " G97 " + CamFeedMode(), "G18 G7 " + units + " G97 " + ReferenceFeedMode(),
         units + " G97 " + CamFeedMode(), "G18 G8 " + units + " G97 " + ReferenceFeedMode());
    tool = 1;
    ToolLine();
    const std::string speed = "S" + std::to_string(Pick(200, 2500)) + " M3";
    Line(speed, speed, speed, speed);
    feedWritten = false;
    // The first rapid to a place off the part.
    r = Steps(Between(10, 40));
    z = Steps(Between(1, 5));
    Move("G0", true, true);
    const int moves = Pick(3, 14);
    for (int m = 0; m < moves; ++m) Block();
    r = std::max(r, Steps(Between(30, 50)));
    z = Steps(Between(2, 10));
    Move("G0", true, true);
    Line("M30", "M30", "M30", "M30");
    made.forms = used;
    return made;
  }

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  double Between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
  bool Uses(LatheForm form, double p) {
    const bool uses = leftOut.count(form) == 0 && Chance(p);
    if (uses) used.insert(form);
    return uses;
  }

  // A length in millimetres as grid steps of the program's units.
  long Steps(double mm) const { return std::lround(mm / (inch ? 25.4 * 0.0001 : 0.001)); }
  double Mm(long steps) const { return steps * (inch ? 25.4 * 0.0001 : 0.001); }
  std::string Written(long steps) const {
    const int decimals = inch ? 4 : 3;
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, steps / std::pow(10.0, decimals));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
  }

  std::string CamFeedMode() const { return perRevolution ? "G99" : "G98"; }
  std::string ReferenceFeedMode() const { return perRevolution ? "G95" : "G94"; }

  void Line(const std::string& cam, const std::string& camReference, const std::string& own,
            const std::string& ownReference) {
    made.cam += cam + "\n";
    made.camReference += camReference + "\n";
    made.own += own + "\n";
    made.ownReference += ownReference + "\n";
  }

  void ToolLine() {
    char cam[16];
    std::snprintf(cam, sizeof cam, "T%02d%02d", tool, tool);
    const std::string change = "T" + std::to_string(tool) + " M6";
    Line(cam, change, change, change);
  }

  // A feed as written: per revolution 0.05 to 0.4 mm (0.002 to 0.015 in), per minute 50 to 1500 mm (2 to
  // 60 in); written where none is in force yet, and now and then again.
  std::string Feed() {
    if (feedWritten && !Chance(0.2)) return "";
    feedWritten = true;
    char text[32];
    if (perRevolution && inch) std::snprintf(text, sizeof text, " F%.4f", Pick(20, 150) / 10000.0);
    else if (perRevolution) std::snprintf(text, sizeof text, " F%.3f", Pick(50, 400) / 1000.0);
    else std::snprintf(text, sizeof text, " F%d", inch ? Pick(2, 60) : Pick(50, 1500));
    return text;
  }

  // A move to (r, z): the CAM file with the diameter, this control's with the radius and Y.
  void Move(const std::string& code, bool withX, bool withZ, const std::string& tail = "") {
    std::string cam = code, own = code;
    if (withX) {
      cam += " X" + Written(2 * r);
      own += " X" + Written(r);
    }
    if (withZ) {
      cam += " Z" + Written(z);
      own += " Y" + Written(z);
    }
    std::string ownReference = own;
    if (withZ) ownReference.replace(ownReference.find(" Y"), 2, " Z");
    Line(cam + tail, cam + tail, own + tail, ownReference + tail);
  }

  void Block() {
    const int kind = Pick(0, 99);
    if (kind < 20) return Rapid();
    if (kind < 62) return Cut();
    if (kind < 90 && Uses(LatheForm::Arcs, 1.0)) return Arc();
    if (kind < 93 && Uses(LatheForm::ToolChanges, 1.0)) {
      tool = 1 + (tool + Pick(0, kLatheToolCount - 2)) % kLatheToolCount;
      return ToolLine();
    }
    if (kind < 96 && Uses(LatheForm::FeedModeSwitches, 1.0)) {
      // The reference takes a new feed mode without a feed: the feed is written with it.
      perRevolution = !perRevolution;
      feedWritten = false;
      const std::string feed = Feed();
      return Line(CamFeedMode() + feed, ReferenceFeedMode() + feed, CamFeedMode() + feed, ReferenceFeedMode() + feed);
    }
    if (Uses(LatheForm::AxisFeeds, 1.0)) return AxisFeed();
    Cut();
  }

  void Rapid() {
    const int axes = Pick(0, 2);  // X alone, Z alone, both
    if (axes != 1) r = Steps(Between(5, 45));
    if (axes != 0) z = Steps(Between(-40, 5));
    Move("G0", axes != 1, axes != 0);
  }

  // A cut along Z (turning), along X (facing) or both (a taper).
  void Cut() {
    const int axes = Pick(0, 2);  // X alone, Z alone, both
    const long fromR = r, fromZ = z;
    for (int attempt = 0; attempt < 10 && r == fromR && z == fromZ; ++attempt) {
      if (axes != 1) r = Steps(Between(2, 45));
      if (axes != 0) z = Steps(Between(-60, 2));
    }
    Move("G1", axes != 1, axes != 0, Feed());
  }

  // A hole along the axis from the centre line: over to it, a feed to its depth and back out.
  void AxisFeed() {
    r = 0;
    z = Steps(Between(1, 4));
    Move("G0", true, true);
    const long top = z;
    z = Steps(Between(-25, -3));
    Move("G1", false, true, Feed());
    z = top;
    Move("G0", false, true);
  }

  // An arc from where the tool stands about a centre its I and K (or R, in the CAM file) give, its
  // whole circle clear of the axis; up to a little over half a turn, or up to most of a turn.
  void Arc() {
    const bool longOne = Uses(LatheForm::LongArcs, 0.2);
    const bool clockwise = Chance(0.5);
    for (int attempt = 0; attempt < 30; ++attempt) {
      const double radius = Between(1, 20);
      const double toCentre = Between(-M_PI, M_PI);
      const long i = Steps(radius * std::cos(toCentre)), k = Steps(radius * std::sin(toCentre));
      const double centreR = Mm(r + i), centreZ = Mm(z + k);
      const double rho = std::hypot(Mm(i), Mm(k));
      if (centreR - rho < 0.5 || rho < 0.5) continue;
      const double sweep = longOne ? Between(3.3, 5.8) : Between(0.1, 3.0);
      // G2 turns clockwise as this control turns it, the radius across and Z up.
      const double angle = std::atan2(-Mm(k), -Mm(i)) + (clockwise ? -sweep : sweep);
      const long endR = Steps(centreR + rho * std::cos(angle)), endZ = Steps(centreZ + rho * std::sin(angle));
      if (std::abs(endR - r) + std::abs(endZ - z) < 5) continue;
      const bool byRadius = std::fabs(sweep - M_PI) > 0.3 && Uses(LatheForm::RArcs, 0.3);
      r = endR;
      z = endZ;
      const std::string centre = " I" + Written(i) + " K" + Written(k);
      const std::string code = clockwise ? "G2" : "G3";
      const std::string feed = Feed();
      std::string cam = code + " X" + Written(2 * r) + " Z" + Written(z);
      cam += byRadius ? " R" + Written(Steps(rho) * (sweep > M_PI ? -1 : 1)) : centre;
      const std::string own = code + " X" + Written(r) + " Y" + Written(z) + " I" + Written(i) + " J" + Written(k);
      const std::string ownReference = code + " X" + Written(r) + " Z" + Written(z) + centre;
      return Line(cam + feed, cam + feed, own + feed, ownReference + feed);
    }
    Cut();
  }

  std::mt19937 random;
  std::set<LatheForm> leftOut;
  std::set<LatheForm> used;
  LatheProgram made;
  bool inch = false;
  bool perRevolution = false;
  bool feedWritten = false;
  int tool = 1;
  long r = 0, z = 0;  // where the tool stands, in grid steps: the radius and Z
};

}  // namespace qen::oracle
