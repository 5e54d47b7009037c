// The arc event: mill arcs with their centre, repair and plane words, the lathe arc's centre from its
// radius, records and block lines, and the hand-over between arcs.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/basic/ArcEvent.h"
#include "geometry/GeoArcData.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace {

class ArcEvents : public BasicEventTest {
protected:
  static CArcEvent& Arc(EventPtr& event) { return As<CArcEvent>(event); }
  // A lathe arc from diameter 40 at Z0 to diameter 40 at Z-20, of the given radius.
  static CArcEvent& LatheChordArc(EventPtr& event, double radius) {
    CArcEvent& arc = Arc(event);
    Put(arc.BEGIN.X, 40);
    Put(arc.BEGIN.Y, 0);
    Put(arc.END.X, 40);
    Put(arc.END.Y, -20);
    arc.RADIUS.SetDouble(radius);
    return arc;
  }
  static void Put(CCoordField& field, double value, bool incremental = false) {
    field.SetDouble(value);
    field.SetState(CEventField::eEntered);
    field.SetMode(incremental ? CEventField::eIncremental : CEventField::eAbsolute);
  }
  static EventPtr MillArc(const double b[3], const double e[3], const double c[3], int dir, double conrad = 0.0,
                          int tool = 1, int offset = 0) {
    EventPtr event = Make(5);
    CArcEvent& arc = Arc(event);
    CCoordField* fields[9] = {&arc.BEGIN.X, &arc.BEGIN.Y, &arc.BEGIN.Z, &arc.END.X,   &arc.END.Y,
                              &arc.END.Z,   &arc.CENTER.X, &arc.CENTER.Y, &arc.CENTER.Z};
    const double values[9] = {b[0], b[1], b[2], e[0], e[1], e[2], c[0], c[1], c[2]};
    for (int i = 0; i < 9; ++i) Put(*fields[i], values[i]);
    Put(arc.ZRAPID, 5.0);
    arc.ARCDIR.SetInt(dir);
    arc.CONRAD.SetDouble(conrad);
    arc.FEEDRATE.SetDouble(250.0);
    arc.ZFEEDRATE.SetDouble(80.0);
    arc.TOOL.SetInt(tool);
    arc.TOOL_OFFSET.SetInt(offset);
    return event;
  }
};

TEST_F(ArcEvents, ANewArcWritesItsDefaultsInTheBlockLine) {
  EventPtr event = Make(5);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G102 XB+0.00A YB+0.00A ZR+0.00A ZB+0.00A XE+0.00A YE+0.00A ZE+0.00A XC+0.00A YC+0.00A ZC+0.00A TC0 "
            "F0.0 FZ0.0 D6.00 CR0.00 S0 T01;\n");
  UseMachineMode(2);
  EventPtr b = Make(5);
  EXPECT_NE(BlockLine(*b, CProgramStream::eMillBlocks).find("CR- S0"), std::string::npos);
  Arc(b).CONTINUE.SetInt(1);
  Arc(b).CONRAD.SetDouble(2.0);
  EXPECT_NE(BlockLine(*b, CProgramStream::eMillBlocks).find("CR2.00 S0"), std::string::npos);
}

TEST_F(ArcEvents, IncrementalCentresAreMeasuredFromTheEnd) {
  struct Case {
    double xBegin;
    bool beginInc;
    double xEnd;
    bool endInc;
    double xCentre;
    double expected;
  } cases[] = {{0, false, 40, false, -10, 30}, {20, false, 5, true, -10, 15}};
  for (const Case& c : cases) {
    Program().Reset("0");
    const double zero[3] = {0, 0, 0};
    EventPtr event = MillArc(zero, zero, zero, 1);
    Put(Arc(event).BEGIN.X, c.xBegin, c.beginInc);
    Put(Arc(event).END.X, c.xEnd, c.endInc);
    Put(Arc(event).CENTER.X, c.xCentre, true);
    CModalState modal;
    event->ComputeStates(modal);
    EXPECT_DOUBLE_EQ(modal.end.centerX.value, c.expected);
  }
}

TEST_F(ArcEvents, RepairsASmallCentreErrorAndRefusesALargeOne) {
  struct Case {
    double error;
    bool written;
  } cases[] = {{0.0, true}, {0.03, true}, {0.07, false}};
  for (const Case& c : cases) {
    Program().Reset("0");
    messages.clear();
    const double b[3] = {0, 0, -1};
    const double e[3] = {20, 0, -1};
    const double centre[3] = {10 + c.error, 0.0, -1};
    // The centre off the chord's middle along it: farther from the end than from the begin by about
    // twice the error.
    const double shifted[3] = {centre[0] - c.error / 2.0, 0.0, -1};
    EventPtr event = MillArc(b, e, shifted, 2);
    Add(*event);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(gcode.find("G3") != std::string::npos, c.written) << c.error << gcode;
    if (c.written) {
      EXPECT_NE(gcode.find("I10.000000 J0.000000"), std::string::npos) << "the centre is made equidistant: " << gcode;
    } else {
      EXPECT_EQ(MessageIds(), std::vector<int>({9048}));
    }
  }
}

TEST_F(ArcEvents, ArcOutsideTheXYPlaneNamesItsPlane) {
  EventPtr event = Make(5);
  CGeoArcData arc;
  arc.Set(0, 0, 0, 10, 10, -5, 10, 0, 0, 0);
  CModalState modal;
  modal.lastWritten.SetXYZ(0, 0, 0);
  TString out;
  Arc(event).WriteArcMove(modal, out, 100.0, arc, false);
  const std::string gcode = out.GetText();
  EXPECT_EQ(gcode.find("G17"), std::string::npos);
  EXPECT_EQ(gcode.find("G16 D"), 12u) << gcode;
  EXPECT_NE(gcode.find(" E 90.0\nG2 X10.000000 Y10.000000 Z-5.000000 I10.000000 J0.000000 K0.000000\nG64\n"),
            std::string::npos)
      << gcode;
}

TEST_F(ArcEvents, MillArcWritesNoFeedKindEvenWithSpindleControl) {
  UseSpindleOutput(true);
  const double b[3] = {0, 0, -1};
  const double e[3] = {20, 0, -1};
  const double c[3] = {10, 0, -1};
  EventPtr event = MillArc(b, e, c, 1);
  Add(*event);
  const std::string gcode = WriteProgram();
  EXPECT_EQ(gcode.find("G98"), std::string::npos);
  EXPECT_EQ(gcode.find("G99"), std::string::npos);
  EXPECT_NE(gcode.find("F250.000000\nG17\nG2 X20.000000 Y0.000000 Z-1.000000 I10.000000 J0.000000 K0.000000\nG61\n"),
            std::string::npos)
      << gcode;
}

TEST_F(ArcEvents, TwoArcsWithAFilletHandOverWithoutApproach) {
  // A quarter arc right and up, then a quarter arc on: a corner between them of radius 2.
  const double b1[3] = {0, 0, -1};
  const double e1[3] = {10, 10, -1};
  const double c1[3] = {0, 10, -1};
  const double e2[3] = {20, 0, -1};
  const double c2[3] = {20, 10, -1};
  EventPtr first = MillArc(b1, e1, c1, 2, 2.0, 1);
  EventPtr second = MillArc(e1, e2, c2, 2, 0.0, 1);
  Add(*first);
  Add(*second);
  const std::string gcode = WriteProgram();
  EXPECT_EQ(gcode.find("G0", gcode.find("G3")), std::string::npos) << "no approach inside the contour: " << gcode;
  int arcs = 0;
  for (size_t at = gcode.find("\nG"); at != std::string::npos; at = gcode.find("\nG", at + 1))
    if (gcode.compare(at + 1, 3, "G2 ") == 0 || gcode.compare(at + 1, 3, "G3 ") == 0) ++arcs;
  EXPECT_EQ(arcs, 3) << "first arc, fillet, second arc: " << gcode;
}

// An arc in another fixture with another tool that begins where the cut before left the old tool: the new
// tool is put in and brought to the arc's start, never cut with the old one.
TEST_F(ArcEvents, AnArcWithAnotherToolInAnotherFixtureWhereTheToolStandsChangesTheTool) {
  Program().Reset("0");
  Program().USE_FIXTURE = 1;
  Program().IS_TOOLPATH = 1;
  COffsetRecord& second = GetSysStat().GetFixtureTable().GetRecord(2);
  second.SetXOffset(3);
  second.SetYOffset(4);
  second.SetZOffset(-2);
  const double a[3] = {0, 0, -1}, b[3] = {10, 0, -1}, e[3] = {20, 0, -1}, centre[3] = {15, 0, -1};
  AddMillLine(a, b);
  Add(*MillArc(b, e, centre, 0, 0.0, 2));
  for (int i : {0, 1}) {
    ASSERT_TRUE(Program().events.SeekTo(i));
    Program().events.Current<CEvent>()->SetFixture(i + 1);
  }
  const std::string gcode = WriteProgram();
  second.SetXOffset(0);
  second.SetYOffset(0);
  second.SetZOffset(0);
  const size_t change = gcode.find("T2 M06");
  const size_t arc = gcode.find("\nG2 ") == std::string::npos ? gcode.find("\nG3 ") : gcode.find("\nG2 ");
  ASSERT_NE(arc, std::string::npos) << gcode;
  EXPECT_TRUE(change != std::string::npos && change < arc) << gcode;
}

TEST_F(ArcEvents, TwoAxisArcChecksZUnlessTheContourGoesOn) {
  UseMachineMode(2);
  const double b[3] = {0, 0, 0};
  const double e[3] = {20, 0, 0};
  const double c[3] = {10, 0, 0};
  EventPtr event = MillArc(b, e, c, 1);
  Add(*event);
  EXPECT_NE(WriteProgram().find("M00 (CHECK Z)\n"), std::string::npos);
  TrialRun(true);
  EXPECT_EQ(WriteProgram().find("M00"), std::string::npos);
}

TEST_F(ArcEvents, LatheCentreComesFromTheRadius) {
  UseMachineMode(3);
  struct Case {
    double radius;
    int dir;
    double centreDiameter;
    double centreZ;
  } cases[] = {{10, 1, 40, -10}, {15, 1, 40 - 2 * std::sqrt(125.0), -10}, {15, 2, 40 + 2 * std::sqrt(125.0), -10}};
  for (const Case& c : cases) {
    EventPtr event = Make(5);
    CArcEvent& arc = LatheChordArc(event, c.radius);
    arc.ARCDIR.SetInt(c.dir);
    ASSERT_TRUE(arc.ComputeCenterFromRadius(40, 0));
    EXPECT_NEAR(arc.CENTER.X.GetDouble(), c.centreDiameter, 1e-9) << c.radius << " " << c.dir;
    EXPECT_NEAR(arc.CENTER.Y.GetDouble(), c.centreZ, 1e-9);
    EXPECT_TRUE(arc.CENTER.X.IsAbsolute());
  }
}

// The lathe arc is cut about the centre its states take from RADIUS (the one drawn), the short way
// round in the direction ARCDIR gives; a radius too short for the chord is reported and not cut.
TEST_F(ArcEvents, LatheArcIsCutAboutTheCentreItsRadiusGives) {
  UseMachineMode(3);
  SetTool(1, 0.0, 1);
  struct Case {
    double radius;
    int dir;
    const char* move;  // empty: warning 9048 and no arc
  } cases[] = {
      {15, 1, "G2 X20.000000 Y-20.000000 Z0.000000 I-11.180340 J-10.000000 K0.000000\n"},
      {15, 2, "G3 X20.000000 Y-20.000000 Z0.000000 I11.180340 J-10.000000 K0.000000\n"},
      {10, 1, "G2 X20.000000 Y-20.000000 Z0.000000 I0.000000 J-10.000000 K0.000000\n"},
      {5, 1, ""},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    messages.clear();
    EventPtr event = Make(5);
    CArcEvent& arc = LatheChordArc(event, c.radius);
    arc.ARCDIR.SetInt(c.dir);
    arc.FEEDRATE.SetDouble(100);
    Add(*event);
    const std::string gcode = WriteProgram();
    if (*c.move != '\0') {
      EXPECT_NE(gcode.find(c.move), std::string::npos) << c.radius << " " << c.dir << "\n" << gcode;
      EXPECT_TRUE(MessageIds().empty());
    } else {
      EXPECT_EQ(gcode.find("G2 "), std::string::npos) << gcode;
      EXPECT_EQ(MessageIds(), std::vector<int>({9048}));
    }
  }
}

TEST_F(ArcEvents, LatheRecordAndBlockLine) {
  UseMachineMode(3);
  EventPtr event = Make(5);
  CArcEvent& arc = LatheChordArc(event, 10);
  arc.CORNER.SetDouble(1.0);
  arc.CORNER.SetMode(1);
  arc.RPM.SetMode(1);
  arc.RPM.SetDouble(100);
  arc.FEEDRATE.SetMode(1);
  arc.FEEDRATE.SetDouble(0.2);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_NE(fields.find("RADIUS\t\t10.000000\nCHAMFER\t1.000000\nARCDIR\t1\nTOOL_OFFSET\t0\n"
                        "SURFACE_SPEED\t100.000000\nFEED_PER_REV\t0.200000\n"),
            std::string::npos)
      << fields;
  EXPECT_EQ(fields.find("CONRAD"), std::string::npos);
  EXPECT_EQ(fields.find("FIXTURE"), std::string::npos);
  EventPtr back = Load(5, fields);
  EXPECT_EQ(Arc(back).CORNER.GetUnitKind(), 1);
  EXPECT_EQ(Arc(back).CORNER.GetPromptTextId(), 219);
  EXPECT_EQ(FieldLines(Record(*back)), fields);
  GetSysStat().SetInch();
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks),
            "N1 G102 XB+1.5748A ZB+0.0000A XE+1.5748A ZE-0.7874A R+0.3937 TC0 T01 SS328 RV0.0079 CF0.0394;\n");
  UseSpindleOutput(false);
  const std::string plain = FieldLines(Record(*event));
  EXPECT_EQ(plain.find("SURFACE_SPEED"), std::string::npos);
  EXPECT_NE(plain.find("FEED_PER_MIN\t"), std::string::npos);
}

TEST_F(ArcEvents, LatheArcWithAnUnsetToolKindIsStillWritten) {
  UseMachineMode(3);
  SetTool(1, 0.8, 5);
  EventPtr event = Make(5);
  CArcEvent& arc = LatheChordArc(event, 10);
  arc.FEEDRATE.SetDouble(100);
  Add(*event);
  const std::string gcode = WriteProgram();
  EXPECT_EQ(MessageIds(), std::vector<int>({9135}));
  EXPECT_NE(gcode.find("G2 X20.000000 Y-20.000000 Z0.000000"), std::string::npos) << gcode;
}

}  // namespace

namespace {

// An arc whose contour goes on into a line out of its plane cannot turn that corner: the event says so
// (9154) and the program is still written.
TEST_F(ArcEvents, AnArcIntoALineOutOfItsPlaneSaysItCannotBeJoined) {
  Program().Reset("0");
  messages.clear();
  GetSysStat().ClearStopFlags();
  const double a[3] = {0, 0, -2}, b[3] = {10, 0, -2}, c[3] = {20, 0, -5}, centre[3] = {5, 0, -2};
  Add(*MillArc(a, b, centre, 0));
  AddMillLine(b, c);
  WriteProgram();
  const auto shown = std::find_if(messages.begin(), messages.end(), [](const Message& m) { return m.id == 9154; });
  ASSERT_NE(shown, messages.end());
  // Shown as the line event shows it, in the error box that also sends Esc; the program is still written.
  EXPECT_EQ(shown->kind, 2);
  EXPECT_FALSE(GetSysStat().TestStopFlags(2));
}

// Compensated contours with arcs a 10 mm tool cannot join on its side: two arcs, the second of 1 mm
// turning back inside the first, and a line into a 1 mm arc at the bottom of a notch. Converted from
// G-code, the program is not written: each element would come down on its own beside the file's path.
// Entered at the machine, it is written element by element with the message, as before; with a tool
// that fits, it is written whole.
TEST_F(ArcEvents, ArcsATooLargeToolCannotJoinStopAConvertedProgram) {
  struct Element {
    double from[2], to[2];
    bool arc;
    double centre[2];
  };
  const struct {
    const char* name;
    std::vector<Element> contour;
    int message;  // the first the events show
  } cases[] = {
      {"two arcs",
       {{{50, -30}, {60, -30}, false, {}},
        {{60, -30}, {80, -30}, true, {70, -30}},
        {{80, -30}, {78, -30}, true, {79, -30}},
        {{78, -30}, {78, -60}, false, {}}},
       9167},
      {"a line into an arc",
       {{{70, -30}, {90, -30}, false, {}}, {{90, -30}, {90, -28}, true, {90, -29}}, {{90, -28}, {70, -28}, false, {}}},
       9173},
  };
  for (const auto& c : cases) {
    for (const bool converted : {true, false}) {
      for (const double diameter : {10.0, 1.0}) {
        SCOPED_TRACE(std::string(c.name) + (converted ? ", converted" : ", entered") +
                     (diameter > 5 ? ", 10 mm" : ", 1 mm"));
        Program().Reset("0");
        Program().IS_TOOLPATH = converted ? 1 : 0;
        SetTool(1, diameter, 0);
        messages.clear();
        GetSysStat().ClearStopFlags();
        for (const Element& e : c.contour) {
          const double from[3] = {e.from[0], e.from[1], -2}, to[3] = {e.to[0], e.to[1], -2};
          const double centre[3] = {e.centre[0], e.centre[1], -2};
          if (e.arc) Add(*MillArc(from, to, centre, 0, 0.0, 1, 2));
          else AddMillLine(from, to, 0.0, 2);
        }
        WriteProgram();
        const bool fits = diameter < 5;
        // The event failed (9229); the run was not stopped by the operator.
        EXPECT_EQ(GetSysStat().TestStopFlags(2), converted && !fits);
        EXPECT_FALSE(GetSysStat().TestStopFlags(1));
        const std::vector<int> ids = MessageIds();
        if (fits) EXPECT_TRUE(ids.empty());
        else EXPECT_TRUE(!ids.empty() && ids.front() == c.message) << (ids.empty() ? 0 : ids.front());
      }
    }
  }
  Program().IS_TOOLPATH = 0;
  GetSysStat().ClearStopFlags();
}

}  // namespace
