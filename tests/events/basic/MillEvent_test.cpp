// The mill line: its lists, record and block line, its G-code alone and in a contour.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/OffsetTable.h"
#include "board/SysStat.h"
#include "events/basic/EventRecord.h"
#include "events/basic/MillEvent.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace {

class MillEvents : public BasicEventTest {
protected:
  static CMillEvent& Line(EventPtr& event) { return As<CMillEvent>(event); }
  static std::string Names(CMillEvent& line, EditFieldList& list) {
    const std::map<CEventField*, const char*> names = {
        {&line.START.X, "XB"},  {&line.START.Y, "YB"},     {&line.START.Z, "ZB"},   {&line.END.X, "XE"},
        {&line.END.Y, "YE"},    {&line.END.Z, "ZE"},       {&line.ZRAPID, "ZR"},    {&line.CONRAD, "CR"},
        {&line.RPM, "RPM"},     {&line.TOOL_OFFSET, "TC"}, {&line.ZFEEDRATE, "FZ"}, {&line.FEEDRATE, "F"},
        {&line.TOOL, "T"},      {&line.CONTINUE, "CONT"},  {&line.AUXBEG, "AB"},    {&line.AUXEND, "AE"},
        {&line.COMMENT, "COM"}, {&line.FIXTURE, "FIX"}};
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
      auto it = names.find(list.fields[i]);
      text += it == names.end() ? "?" : it->second;
      text += ' ';
    }
    return text;
  }
};

TEST_F(MillEvents, EditListsByModeProgramAndSlot) {
  struct Case {
    int mode;
    bool aux, comments, fixture, spindle, slot2, continued;
    int list;  // 0 the edit list, 1 the reduced list, 2 the entry list
    const char* expected;
  } cases[] = {
      {1, false, false, false, false, false, false, 0, "XB YB ZR ZB XE YE ZE CR TC FZ F T "},
      {1, true, true, true, true, false, false, 0, "XB YB ZR ZB XE YE ZE CR TC RPM FZ F T AB AE COM FIX "},
      {1, false, false, false, false, true, false, 0, "XB YB ZR ZB XE YE ZE TC FZ F T "},
      {2, false, false, false, false, false, false, 0, ""},
      {2, true, true, true, true, false, false, 1, "XB YB XE YE CR TC RPM F T AB AE COM FIX CONT "},
      {2, true, true, true, false, false, false, 2, "XB YB XE YE CR TC F T AB AE FIX COM CONT "},
      {2, false, false, false, false, true, true, 2, "XE YE "},
  };
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    UseSpindleOutput(c.spindle);
    Program().USE_AUX = c.aux;
    Program().USE_COMMENTS = c.comments;
    Program().USE_FIXTURE = c.fixture ? 1 : 0;
    GetSysStat().SelectProgram(c.slot2 ? 2 : 0);
    GetProgramDoc(2).USE_AUX = c.aux;
    eventrecord::ContinuedContour() = c.continued ? 1 : 0;
    EventPtr event = Make(4);
    EditFieldList list;
    if (c.list == 0) event->GetEditFields(list);
    else if (c.list == 1) event->GetEditFieldsReduced(list);
    else event->GetEditFieldsForEntry(list);
    EXPECT_EQ(Names(Line(event), list), c.expected) << "mode " << c.mode << " list " << c.list;
  }
  GetSysStat().SelectProgram(0);
  eventrecord::ContinuedContour() = 0;
}

TEST_F(MillEvents, BlockLineInBothUnitsAndTheTwoAxisCorner) {
  const double a[3] = {0, 0, -1};
  const double b[3] = {25.4, 0, -1};
  EventPtr event = AddMillLine(a, b, 2.0, 1, 2);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G101 XB+0.00A YB+0.00A ZR+5.00A ZB-1.00A XE+25.40A YE+0.00A ZE-1.00A TC1 F300.0 FZ100.0 D10.00 "
            "CR2.00 S0 T02;\n");
  GetSysStat().SetInch();
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G101 XB+0.0000A YB+0.0000A ZR+0.1969A ZB-0.0394A XE+1.0000A YE+0.0000A ZE-0.0394A TC1 F11.8 FZ3.9 "
            "D0.3937 CR0.0787 S0 T02;\n");
  UseMachineMode(2);
  EXPECT_NE(BlockLine(*event, CProgramStream::eMillBlocks).find(" CR- S0"), std::string::npos)
      << "a line that does not continue has no corner on a 2-axis mill";
}

TEST_F(MillEvents, RecordRoundTripInEitherClass) {
  const double a[3] = {1, 2, -1};
  const double b[3] = {11, 2, -3};
  EventPtr event = AddMillLine(a, b, 1.5, 2, 3);
  Line(event).END.Y.SetMode(CEventField::eIncremental);
  Line(event).COMMENT.SetText("SIDE (A)");
  const std::string fields = FieldLines(Record(*event));
  EXPECT_EQ(fields,
            "XBEG\t\t1.000000A\nYBEG\t\t2.000000A\nZBEG\t\t-1.000000A\nZRAPID\t\t5.000000A\nXEND\t\t11.000000A\n"
            "YEND\t\t2.000000I\nZEND\t\t-3.000000A\nCONRAD\t1.500000\nTOOL_OFFSET\t2\nTOOL\t\t3\nRPM\t\t0.000000\n"
            "FEEDRATE\t300.000000\nCONTINUE\t2\nZFEEDRATE\t100.000000\nAUXBEG\t\t0\nAUXEND\t\t0\n"
            "COMMENT\t\tSIDE (A)\nFIXTURE\t\t0\n");
  for (int mode : {1, 2}) {
    UseMachineMode(mode);
    EventPtr back = Load(4, fields);
    EXPECT_EQ(FieldLines(Record(*back)), fields) << "mode " << mode;
  }
}

TEST_F(MillEvents, ZOnlyLineGoesDownAndBackUp) {
  const double a[3] = {0, 0, -1};
  const double b[3] = {0, 0, -5};
  AddMillLine(a, b);
  EXPECT_EQ(WriteProgram(),
            "T1 M06\nS0\nG61\nG0 X0.000000 Y0.000000 Z5.000000\nG64\n"
            "F100.000000\nG1 X0.000000 Y0.000000 Z-1.000000\nG64\n"
            "F300.000000\nG1 X0.000000 Y0.000000 Z-5.000000\nG64\n"
            "F100.000000\nG1 X0.000000 Y0.000000 Z5.000000\nG64\n");
  UseMachineMode(2);
  Program().Reset("0");
  AddMillLine(a, b);
  EXPECT_EQ(WriteProgram(), "M00 (CHECK Z)\n");
  TrialRun(true);
  EXPECT_EQ(WriteProgram(), "");
}

TEST_F(MillEvents, RefusalsSayWhy) {
  const double a[3] = {3, 3, -1};
  AddMillLine(a, a);
  EXPECT_EQ(WriteProgram(), "");
  EXPECT_EQ(MessageIds(), std::vector<int>({9039}));
  messages.clear();
  Program().Reset("0");
  const double b[3] = {13, 3, -1};
  AddMillLine(a, b, 2.0);
  EXPECT_NE(WriteProgram().find("G1 X13.000000 Y3.000000 Z-1.000000"), std::string::npos);
  EXPECT_EQ(MessageIds(), std::vector<int>({9203})) << "a corner radius with nothing to round into";
}

TEST_F(MillEvents, RightAngleCornerContinuesWithoutApproach) {
  const double a[3] = {0, 0, -1};
  const double b[3] = {10, 0, -1};
  const double c[3] = {10, 10, -1};
  AddMillLine(a, b);
  AddMillLine(b, c);
  const std::string gcode = WriteProgram();
  EXPECT_EQ(gcode.find("G0", gcode.find("G1 X10.000000 Y0.000000")), std::string::npos)
      << "no approach after the corner: " << gcode;
  EXPECT_NE(gcode.find("G1 X10.000000 Y0.000000 Z-1.000000\nG64\nS0\nF300.000000\nG1 X10.000000 Y10.000000"),
            std::string::npos)
      << gcode;
  EXPECT_EQ(gcode.find("G2"), std::string::npos);
  EXPECT_EQ(gcode.find("G3"), std::string::npos);
}

TEST_F(MillEvents, CornerRadiusIsCutBetweenTwoLines) {
  const double a[3] = {0, 0, -1};
  const double b[3] = {10, 0, -1};
  const double c[3] = {10, 10, -1};
  AddMillLine(a, b, 3.0, 0, 3);
  AddMillLine(b, c, 0.0, 0, 3);
  const std::string gcode = WriteProgram();
  EXPECT_NE(gcode.find("G1 X7.000000 Y0.000000 Z-1.000000"), std::string::npos) << gcode;
  EXPECT_NE(gcode.find("G3 X10.000000 Y3.000000 Z-1.000000 I0.000000 J3.000000 K0.000000"), std::string::npos)
      << gcode;
  EXPECT_NE(gcode.find("G1 X10.000000 Y10.000000 Z-1.000000"), std::string::npos);
  EXPECT_TRUE(messages.empty());
}

// Contours a 10 mm tool cannot follow, written by their events. A side whose offset would run back
// against it, into the wall, stops the program's G-code wherever the contour came from; a notch whose
// sides cannot be joined on the tool's side (or rounded by the corner radius asked for) stops it in a
// program converted from G-code, and is written side by side with a message in one entered at the
// machine.
TEST_F(MillEvents, AContourTheToolCannotFollowStopsTheProgram) {
  const struct {
    const char* name;
    std::vector<std::array<double, 2>> corners;
    int offset;  // 1 right, 2 left
    bool toolPath;
    int message;
    bool stops;
    double cornerRadius = 0.0;
    bool smallToolFits = true;  // false: the corner radius itself does not fit the contour
    bool largeToolFits = false;
    bool exitsUncompensated = false;  // the last side leaves the compensated path (G40)
  } cases[] = {
      {"a side that runs back",
       {{67.775, -23.195}, {77.994, -13.568}, {81.979, -24.821}, {44.536, -35.531}, {35.434, -45.312}},
       1, false, 9154, true},
      {"a side that runs back, converted", {{67.775, -23.195}, {77.994, -13.568}, {81.979, -24.821},
                                             {44.536, -35.531}, {35.434, -45.312}},
       1, true, 9154, true},
      {"a notch, converted", {{70, -30}, {90, -30}, {90, -28}, {70, -28}}, 2, true, 9174, true},
      {"a notch, entered", {{70, -30}, {90, -30}, {90, -28}, {70, -28}}, 2, false, 9174, false},
      {"a notch with corners of 0.5 mm, converted", {{70, -30}, {90, -30}, {90, -28}, {70, -28}}, 2, true, 9174,
       true, 0.5},
      {"a notch with corners of 6 mm, converted", {{70, -30}, {90, -30}, {90, -28}, {70, -28}}, 2, true, 9172,
       true, 6.0, false},
      // The same contour turned so that the side runs along X.
      {"a side along X that runs back",
       {{44.489, -12.846}, {38.825, 0}, {50.763, 0}, {48.36, -38.87}, {54.541, -50.715}}, 1, true, 9154, true},
      // The exit leaves from where the offset path ended, back past the wall it ran along.
      {"a short exit back towards the tool's side, converted", {{0, 0}, {20, 0}, {20.5, 3}}, 2, true, 0, false, 0.0,
       true, true, true},
      // The side between the notch's corners is as long as the tool is wide: its offset has no length.
      {"a notch as wide as the tool, converted", {{70, -30}, {90, -30}, {90, -20}, {70, -20}}, 2, true, 0, false,
       0.0, true, true},
  };
  for (const auto& c : cases) {
    for (const double diameter : {10.0, 1.0}) {
      SCOPED_TRACE(std::string(c.name) + (diameter > 5 ? ", 10 mm tool" : ", 1 mm tool"));
      Program().Reset("0");
      Program().IS_TOOLPATH = c.toolPath ? 1 : 0;
      SetTool(1, diameter, 0);
      messages.clear();
      GetSysStat().ClearStopFlags();
      for (size_t i = 0; i + 1 < c.corners.size(); ++i) {
        const double from[3] = {c.corners[i][0], c.corners[i][1], -2};
        const double to[3] = {c.corners[i + 1][0], c.corners[i + 1][1], -2};
        const bool exit = c.exitsUncompensated && i + 2 == c.corners.size();
        AddMillLine(from, to, i + 2 < c.corners.size() ? c.cornerRadius : 0.0, exit ? 0 : c.offset);
      }
      WriteProgram();
      const bool fits = diameter < 5 ? c.smallToolFits : c.largeToolFits;
      // The event failed (9229); the run was not stopped by the operator.
      EXPECT_EQ(GetSysStat().TestStopFlags(2), c.stops && !fits);
      EXPECT_FALSE(GetSysStat().TestStopFlags(1));
      // The notch's two corners each say so (the run stops at the first).
      const std::vector<int> ids = MessageIds();
      std::string shown;
      for (const int id : ids) shown += std::to_string(id) + " ";
      if (fits) EXPECT_TRUE(ids.empty()) << shown;
      else EXPECT_TRUE(!ids.empty() && std::count(ids.begin(), ids.end(), c.message) == ssize(ids)) << shown;
    }
  }
  Program().IS_TOOLPATH = 0;
  GetSysStat().ClearStopFlags();
}

// A move of the G-code a program writes, and where it ends on the machine: the program's numbers plus
// the offsets of the fixture in force (the first or the second).
struct MachineMove {
  bool rapid = false;
  int fixture = 1;
  std::array<double, 3> at{};
};

std::vector<MachineMove> MachineMoves(const std::string& gcode, const double (&offsets)[2][3]) {
  std::vector<MachineMove> moves;
  std::istringstream lines(gcode);
  int fixture = 1;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() == 3 && line.rfind("G5", 0) == 0) fixture = line[2] - '3';
    const bool rapid = line.rfind("G0 ", 0) == 0;
    double x = 0, y = 0, z = 0;
    if ((!rapid && line.rfind("G1 ", 0) != 0) || std::sscanf(line.c_str() + 3, "X%lf Y%lf Z%lf", &x, &y, &z) != 3)
      continue;
    const double* offset = offsets[fixture == 2 ? 1 : 0];
    moves.push_back({rapid, fixture, {x + offset[0], y + offset[1], z + offset[2]}});
  }
  return moves;
}

// A cut that goes on, in another fixture, from where the cut before left the tool: the G-code changes the
// fixture there and takes the tool to the cut's start in the new fixture, never down at a rapid, as the
// rapid height of a cut that goes on may lie below the tool, in the work. Where the two fixtures'
// offsets are one the tool goes on where it stands; where they differ it climbs to the rapid height only
// where that lies above it, and feeds over otherwise.
TEST_F(MillEvents, ACutGoingOnInAnotherFixtureNeverComesDownAtARapid) {
  const struct {
    const char* name;
    double height;     // of both cuts; their rapid height is 5
    double offset[3];  // of the second fixture
    bool plunge;       // the second cut goes down along Z, else on along X
    double first[3] = {0, 0, 0};  // the offsets of the first fixture
  } cases[] = {
      {"rapid height above the tool, one offset", -1, {0, 0, 0}, false},
      {"rapid height above the tool, offsets apart", -1, {3, 4, -2}, false},
      {"rapid height below the tool, one offset", 8, {0, 0, 0}, false},
      {"rapid height below the tool, offsets apart", 8, {3, 4, -2}, false},
      {"rapid height below the tool, offsets apart, the second fixture higher", 8, {3, 4, 2}, false},
      {"a plunge, rapid height below the tool, one offset", 8, {0, 0, 0}, true},
      {"a plunge, rapid height below the tool, offsets apart", 8, {3, 4, -2}, true},
      {"rapid height above the tool, offsets apart along X only", -1, {3, 0, 0}, false},
      {"rapid height below the tool, both fixtures offset alike", 8, {3, 4, -2}, false, {3, 4, -2}},
      {"rapid height above the tool, both fixtures offset apart", -1, {3, 4, -2}, false, {1, -1, 1}},
  };
  constexpr double kSame = 0.0001;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program().Reset("0");
    Program().USE_FIXTURE = 1;
    Program().IS_TOOLPATH = 1;
    const double offsets[2][3] = {{c.first[0], c.first[1], c.first[2]}, {c.offset[0], c.offset[1], c.offset[2]}};
    for (int f : {1, 2}) {
      COffsetRecord& record = GetSysStat().GetFixtureTable().GetRecord(f);
      record.SetXOffset(offsets[f - 1][0]);
      record.SetYOffset(offsets[f - 1][1]);
      record.SetZOffset(offsets[f - 1][2]);
    }
    const double a[3] = {0, 0, c.height};
    const double b[3] = {10, 0, c.height};
    const double d[3] = {c.plunge ? 10.0 : 20.0, 0, c.plunge ? c.height - 2 : c.height};
    AddMillLine(a, b);
    AddMillLine(b, d);
    for (int i : {0, 1}) {
      ASSERT_TRUE(Program().events.SeekTo(i));
      Program().events.Current<CMillEvent>()->SetFixture(i + 1);
    }
    const std::string gcode = WriteProgram();
    const std::vector<MachineMove> moves = MachineMoves(gcode, offsets);
    // A feed to the program's point in the fixture, on the machine.
    const auto feedTo = [&](const MachineMove& m, const double p[3], int fixture) {
      for (int i = 0; i < 3; ++i)
        if (std::fabs(m.at[static_cast<std::size_t>(i)] - p[i] - offsets[fixture - 1][i]) > kSame) return false;
      return !m.rapid && m.fixture == fixture;
    };
    const auto firstEnd = std::find_if(moves.begin(), moves.end(), [&](const MachineMove& m) { return feedTo(m, b, 1); });
    ASSERT_TRUE(firstEnd != moves.end() && firstEnd + 1 != moves.end()) << gcode;
    // A tool-path program ends where its last cut does.
    const auto secondEnd = moves.end() - 1;
    EXPECT_TRUE(feedTo(*secondEnd, d, 2)) << "the second cut is not made in the second fixture:\n" << gcode;
    // On the machine: where the tool stands after the first cut, and the two rapid heights (5 in each).
    const double stood = c.height + c.first[2];
    const double highestRapid = 5 + std::max(c.first[2], c.offset[2]);
    for (auto m = firstEnd + 1; m != secondEnd; ++m) {
      EXPECT_TRUE(!m->rapid || m->at[2] >= stood - kSame) << "a rapid down below the tool:\n" << gcode;
    }
    const bool onePlace = c.first[0] == c.offset[0] && c.first[1] == c.offset[1] && c.first[2] == c.offset[2];
    const bool anyRapid = std::any_of(firstEnd + 1, secondEnd, [](const MachineMove& m) { return m.rapid; });
    // Where neither fixture's rapid height lies above the tool, the tool feeds over: a rapid there would
    // cross the work at the cut's depth. Where one does and the offsets part, the tool climbs straight up
    // to the higher of them first.
    if (stood > highestRapid) EXPECT_FALSE(anyRapid) << "a rapid where no rapid height lies above the tool:\n" << gcode;
    if (stood < highestRapid && !onePlace) {
      const MachineMove& climb = *(firstEnd + 1);
      EXPECT_TRUE(climb.rapid && std::fabs(climb.at[0] - firstEnd->at[0]) <= kSame &&
                  std::fabs(climb.at[1] - firstEnd->at[1]) <= kSame && climb.at[2] >= highestRapid - kSame)
          << "the tool does not climb straight up to the higher rapid height before it crosses:\n" << gcode;
    }
    const MachineMove& before = *(secondEnd - 1);
    const double start[3] = {b[0] + c.offset[0], b[1] + c.offset[1], b[2] + c.offset[2]};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(before.at[static_cast<std::size_t>(i)], start[i], kSame) << "the second cut begins elsewhere:\n" << gcode;
    }
    // A tool that climbed goes over at its height and comes down onto the start along Z: a feed across
    // from up there would cut through whatever stands between.
    if (std::any_of(firstEnd + 1, secondEnd - 1, [](const MachineMove& m) { return m.rapid; })) {
      const MachineMove& over = *(secondEnd - 2);
      EXPECT_TRUE(std::fabs(over.at[0] - start[0]) <= kSame && std::fabs(over.at[1] - start[1]) <= kSame)
          << "the tool does not come down onto the second cut's start:\n" << gcode;
    }
    if (onePlace) EXPECT_EQ(secondEnd - firstEnd, 1) << "the tool goes on where it stands:\n" << gcode;
  }
  for (int f : {1, 2}) {
    COffsetRecord& record = GetSysStat().GetFixtureTable().GetRecord(f);
    record.SetXOffset(0);
    record.SetYOffset(0);
    record.SetZOffset(0);
  }
}

}  // namespace
