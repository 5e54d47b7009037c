// The groove event: its record and edit list, the profile and its checks, and the plunge and finish
// passes it cuts.

#include <algorithm>
#include <cmath>

#include "events/lathe/GrooveEvent.h"
#include "framework/EventList.h"
#include "geometry/GeoElement.h"
#include "settings/CConfig.h"
#include "tests/events/lathe/LatheFixture.h"

namespace {

class Grooves : public LatheEventTest {
protected:
  // The finish style lives in the configuration, not in the groove, and some tests change it.
  // Setting 1 before and after each test keeps such a change from reaching the next one. Tool 10
  // is 3 wide with a nose diameter of 0.4, so its nose radius is 0.2.
  Grooves() {
    GetConfig().SetGrooveFinCutContinuous(1);
    SetGroovingTool(10, 0.4, 3.0, 10);
  }
  ~Grooves() override { GetConfig().SetGrooveFinCutContinuous(1); }

  static void SetGroovingTool(int n, double noseDiameter, double width, int kind) {
    SetTool(n, noseDiameter, kind);
    GetSysStat().GetToolTable().GetTool(n).SetWidth(width);
  }
  static CGrooveEvent& Groove(EventPtr& event) { return As<CGrooveEvent>(event); }
  // An outside groove from diameter 40 down to 30, its walls at Z z1..z4.
  static EventPtr Radial(double z1 = -10, double z2 = -10, double z3 = -5, double z4 = -5, double fincut = 0.2) {
    EventPtr event = Make(33);
    CGrooveEvent& groove = Groove(event);
    Put(groove.XBEG, 40);
    Put(groove.XEND, 30);
    Put(groove.Z1, z1);
    Put(groove.Z2, z2);
    Put(groove.Z3, z3);
    Put(groove.Z4, z4);
    Put(groove.FINCUT, fincut);
    groove.FEED.SetDouble(50);
    groove.FEED.SetMode(2);
    groove.FINFEED.SetDouble(30);
    groove.FINFEED.SetMode(2);
    groove.RPM.SetDouble(600);
    groove.RPM.SetMode(2);
    groove.FINRPM.SetDouble(900);
    groove.FINRPM.SetMode(2);
    groove.TOOL.SetInt(10);
    return event;
  }
  // Three lines give four corners: the first line's start, then each element's end. SeekTo moves
  // the list's own position and Current reads from there, so the call leaves the list standing on
  // its last element.
  static std::vector<CGeoPoint> Corners(EventList& contour) {
    std::vector<CGeoPoint> points;
    for (int i = 0; i < contour.Count(); ++i) {
      contour.SeekTo(i);
      const CGeoElement* element = contour.Current<CGeoElement>();
      if (i == 0) points.push_back(element->GetStartPoint());
      points.push_back(element->GetEndPoint());
    }
    return points;
  }
};

TEST_F(Grooves, ANewGrooveSavesItsUnsetKinds) {
  EventPtr event = Make(33);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetTypeCode(), 33);
  // The third argument makes the value incremental: Z2 is saved with an I, the other positions
  // with an A. No other field was set, so the remaining lines show a new groove's defaults.
  Put(Groove(event).Z2, -3, true);
  EXPECT_EQ(FieldLines(Record(*event)),
            "XBEG\t\t0.000000A\nXEND\t\t0.000000A\nZ1\t\t0.000000A\nZ2\t\t-3.000000I\nZ3\t\t0.000000A\n"
            "Z4\t\t0.000000A\nCHAMFER\t0.000000\nCHAMFER_BOTTOM\t0.000000\nSURFACE_SPEED\t0.000000\n"
            "FEED_PER_REV\t0.000000\nFINCUT\t\t0.000000\nFINSURFACE_SPEED\t0.000000\nFINFEED_PER_REV\t0.000000\n"
            "TOOL\t\t1\nODIDORFACEGROOVE\t\t1\nAUXBEG\t\t0\nAUXEND\t\t0\nCOMMENT\t\t\n");
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks), "");
}

TEST_F(Grooves, RecordRoundTripsCornersKindsAndTheFaceKind) {
  EventPtr event = Radial();
  CGrooveEvent& groove = Groove(event);
  groove.CORNER_TOP.SetDouble(0.5);
  groove.CORNER_TOP.SetMode(CGrooveEvent::kCornerRadius);
  groove.CORNER_BOTTOM.SetDouble(0.3);
  groove.CORNER_BOTTOM.SetMode(1);
  groove.GROOVE_KIND.SetInt(CGrooveEvent::kFace);
  const std::string fields = FieldLines(Record(*event));
  EventPtr back = Load(33, fields);
  EXPECT_EQ(FieldLines(Record(*back)), fields);
  EXPECT_TRUE(Groove(back).IsFace());
  EXPECT_EQ(Groove(back).CORNER_TOP.GetPromptTextId(), 1279);
  EXPECT_EQ(Groove(back).CORNER_BOTTOM.GetPromptTextId(), 1278);
  EXPECT_EQ(Groove(back).XBEG.GetPromptTextId(), 200);
  EXPECT_EQ(Groove(back).Z4.GetPromptTextId(), 1385);
  EXPECT_EQ(Groove(back).FINRPM.GetUnitKind(), 2);

  // The top corner has one field for both keys. With CONRAD and CHAMFER in the same record the
  // radius wins with its 1.0, although CHAMFER comes later. Without a groove kind in the record
  // the groove is not a face groove.
  EventPtr both = Load(33, "CONRAD\t1.0\nCHAMFER\t2.0\n");
  EXPECT_EQ(Groove(both).CORNER_TOP.GetUnitKind(), CGrooveEvent::kCornerRadius);
  EXPECT_DOUBLE_EQ(Groove(both).CORNER_TOP.GetDouble(), 1.0);
  EXPECT_FALSE(Groove(both).IsFace());

  // The same groove is saved without spindle output. The pieces RPM, SURFACE and PER_REV also
  // occur inside the finish pass's keys, so one search each covers roughing and finishing.
  UseSpindleOutput(false);
  const std::string plain = FieldLines(Record(*event));
  for (const char* key : {"RPM", "SURFACE", "PER_REV"}) EXPECT_EQ(plain.find(key), std::string::npos) << key;
  EXPECT_NE(plain.find("FINFEED_PER_MIN\t30.000000\n"), std::string::npos);
}

TEST_F(Grooves, EditListAndPromptsFollowTheFields) {
  EventPtr event = Make(33);
  CGrooveEvent& groove = Groove(event);
  Program().USE_AUX = 1;
  Program().USE_COMMENTS = 1;
  EXPECT_EQ(Fields(groove).size(), 18u);
  EditFieldList list;
  // An allowance of 0 means no finish pass, so OnFieldEdited leaves FINFEED and FINRPM out of the
  // list. An empty allowance is not the same as 0: it brings back all 18 fields.
  Put(groove.FINCUT, 0.0);
  EXPECT_TRUE(groove.OnFieldEdited(list));
  const std::vector<CEventField*> shown(list.fields, list.fields + list.Count());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), &groove.FINFEED), 0);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), &groove.FINRPM), 0);
  groove.FINCUT.SetState(CEventField::eEmpty);
  EXPECT_TRUE(groove.OnFieldEdited(list));
  EXPECT_EQ(list.Count(), 18);

  groove.GROOVE_KIND.SetInt(CGrooveEvent::kFace);
  EXPECT_TRUE(groove.OnFieldEdited(list));
  const int facePrompts[6] = {200, 203, 407, 1384, 409, 1385};
  CCoordField* positions[6] = {&groove.XBEG, &groove.XEND, &groove.Z1, &groove.Z2, &groove.Z3, &groove.Z4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(positions[i]->GetPromptTextId(), facePrompts[i]) << i;
}

TEST_F(Grooves, TheFinishStyleHelpActionIsRememberedForEveryGroove) {
  EventPtr event = Make(33);
  CGrooveEvent& groove = Groove(event);
  EXPECT_EQ(groove.FINCUT.GetSecondTextId(), -10);
  // A second text id of 0 stands for the help question answered with yes. OnFieldEdited then flips
  // the configured style and gives the field the id of the new one, -9 in place of the -10 of the
  // continuous style. The next groove reads the same setting and so starts with -9.
  groove.FINCUT.SetSecondTextId(0);
  EditFieldList list;
  EXPECT_TRUE(groove.OnFieldEdited(list));
  EXPECT_FALSE(GetConfig().IsGrooveFinCutContinuous());
  EXPECT_EQ(groove.FINCUT.GetSecondTextId(), -9);
  EventPtr next = Make(33);
  EXPECT_EQ(Groove(next).FINCUT.GetSecondTextId(), -9);
}

// The X fields are diameters and halve to radii, 40 to 20 and 30 to 15, while Z goes unchanged
// into the point's y. The refused rows have no bottom, with Z2 and Z3 both -7, or a Z2 of -11
// beyond the opening's edge at -10. Swapping the walls changes only the ascending flag.
TEST_F(Grooves, ProfilesAndTheirChecks) {
  struct Case {
    const char* name;
    double z1, z2, z3, z4;
    int error;
    std::vector<CGeoPoint> corners;
    int towardAxis, positiveSide, ascending;
  } cases[] = {
      {"ascending", -10, -10, -5, -5, 0, {{20, -10, 0}, {15, -10, 0}, {15, -5, 0}, {20, -5, 0}}, 1, 1, 1},
      {"descending", -5, -5, -10, -10, 0, {{20, -5, 0}, {15, -5, 0}, {15, -10, 0}, {20, -10, 0}}, 1, 1, 0},
      {"sloped walls", -10, -9, -6, -5, 0, {{20, -10, 0}, {15, -9, 0}, {15, -6, 0}, {20, -5, 0}}, 1, 1, 1},
      {"no bottom", -10, -7, -7, -5, 9209, {}, 0, 0, 0},
      {"wall leaning out", -10, -11, -5, -5, 9209, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EventPtr event = Radial(c.z1, c.z2, c.z3, c.z4);
    const double base[3] = {50, 0, 0};
    EventList profile;
    EXPECT_EQ(Groove(event).BuildProfile(base, profile), c.error) << c.name;
    if (c.error != 0) continue;
    const std::vector<CGeoPoint> corners = Corners(profile);
    ASSERT_EQ(corners.size(), c.corners.size()) << c.name;
    for (size_t i = 0; i < corners.size(); ++i) {
      EXPECT_NEAR(corners[i].x, c.corners[i].x, 1e-9) << c.name << " " << i;
      EXPECT_NEAR(corners[i].y, c.corners[i].y, 1e-9) << c.name << " " << i;
    }
    GrooveProfileInfo info;
    EXPECT_EQ(Groove(event).GetProfileInfo(base, profile, info), 0);
    EXPECT_EQ(info.towardAxis, c.towardAxis) << c.name;
    EXPECT_EQ(info.positiveSide, c.positiveSide) << c.name;
    EXPECT_EQ(info.ascending, c.ascending) << c.name;
  }
}

TEST_F(Grooves, AFullRadiusBottomKeepsAShortFlatInTheCode) {
  EventPtr event = Radial();
  // Two radii of 2.5 use up the whole bottom, which is 5 wide. BuildProfile still keeps a flat of
  // 0.0254, so the contour has five elements, wall, arc, flat, arc and wall, with the flat at
  // index 2.
  Groove(event).CORNER_BOTTOM.SetDouble(2.5);
  Groove(event).CORNER_BOTTOM.SetMode(CGrooveEvent::kCornerRadius);
  const double base[3] = {50, 0, 0};
  EventList profile;
  EXPECT_EQ(Groove(event).BuildProfile(base, profile), 0);
  ASSERT_EQ(profile.Count(), 5);
  profile.SeekTo(2);
  const CGeoElement* bottom = profile.Current<CGeoElement>();
  EXPECT_NEAR(bottom->GetLength(), 2 * 0.0127, 1e-9);
}

// Each refusal gives one message and an empty program. Tool 14 is exactly as wide as the groove,
// 5, while the allowance of 0.2 on both walls leaves just 4.6. In the face kind XBEG and XEND span
// the depth: -2 to -2 is none, and -4 to -2 runs outwards.
TEST_F(Grooves, GroovesThatCannotBeCutLeaveNothing) {
  struct Case {
    const char* name;
    void (*change)(CGrooveEvent&);
    int message;
  } cases[] = {
      {"no bottom", [](CGrooveEvent& g) { Put(g.Z3, -10); }, 9209},
      {"across the axis", [](CGrooveEvent& g) { Put(g.XEND, -10); }, 9212},
      {"nose wider than the tool", [](CGrooveEvent& g) { g.TOOL.SetInt(11); }, 9210},
      {"hair-thin tool", [](CGrooveEvent& g) { g.TOOL.SetInt(12); }, 9210},
      {"tool for the other side", [](CGrooveEvent& g) { g.TOOL.SetInt(13); }, 9135},
      {"tool wider than the groove", [](CGrooveEvent& g) { g.TOOL.SetInt(14); }, 9211},
      {"face without depth",
       [](CGrooveEvent& g) {
         g.GROOVE_KIND.SetInt(CGrooveEvent::kFace);
         Put(g.XBEG, -2);
         Put(g.XEND, -2);
         Put(g.Z1, 40);
         Put(g.Z2, 40);
         Put(g.Z3, 30);
         Put(g.Z4, 30);
       },
       9208},
      {"face cut outwards",
       [](CGrooveEvent& g) {
         g.GROOVE_KIND.SetInt(CGrooveEvent::kFace);
         Put(g.XBEG, -4);
         Put(g.XEND, -2);
         Put(g.Z1, 40);
         Put(g.Z2, 40);
         Put(g.Z3, 30);
         Put(g.Z4, 30);
       },
       9234},
  };
  SetGroovingTool(11, 2.4, 2.0, 10);
  SetGroovingTool(12, 0.0, 0.01, 10);
  SetGroovingTool(13, 0.4, 3.0, 11);
  SetGroovingTool(14, 0.4, 5.0, 10);
  for (const Case& c : cases) {
    // Program and messages are emptied first; otherwise the groove of the case before would be
    // written again and its message counted with this one.
    Program().Reset("0");
    messages.clear();
    EventPtr event = Radial();
    c.change(Groove(event));
    Add(*event);
    EXPECT_EQ(WriteProgram(), "") << c.name;
    EXPECT_EQ(MessageIds(), std::vector<int>({c.message})) << c.name;
  }
}

// Tool 3 wide with nose radius 0.2 in a groove 5 wide and 5 deep, finish allowance 0.2: the rough
// path lies 0.4 inside the profile. The plunges step by 2.746 from the middle towards both walls,
// the last one against the wall; the finish pass follows the profile 0.2 off it with both noses.
TEST_F(Grooves, PlungesFromTheMiddleToBothWallsThenTheFinishPass) {
  Add(*Radial());
  const std::string gcode = WriteProgram();
  EXPECT_TRUE(messages.empty());
  const auto rapids = LinesStartingWith(gcode, "G0 ");
  ASSERT_FALSE(rapids.empty());
  // Radius 20, the allowance of 0.2 and a stand-off of 0.508 give 20.708. Rapids into and out of
  // one plunge share their Y, so an unchanged Y is not entered a second time.
  const double clear = 20 + 0.2 + 0.508;
  std::vector<double> plunges;
  for (const std::string& rapid : rapids) {
    EXPECT_NEAR(Word(rapid, "X"), clear, 1e-6) << rapid;
    if (plunges.empty() || std::fabs(plunges.back() - Word(rapid, "Y")) > 1e-9) plunges.push_back(Word(rapid, "Y"));
  }
  // The programmed nose is the one towards -Z: the plus sweep's positions lie 2.6 below its tracked nose.
  const std::vector<double> roughing = {-8.8, -8.0, -9.6};
  // The nose centres are 3 - 2 * 0.2 = 2.6 apart. Between the rough walls at -9.6 and -5.4 the
  // programmed nose can stand from -9.6 to -5.4 - 2.6 = -8.0, with the middle at -8.8. Each wall
  // is 0.8 from there, less than one step of 2.746, so a single plunge per side reaches it. The
  // finish pass may add further rapids, hence at least three.
  ASSERT_GE(plunges.size(), roughing.size()) << gcode;
  for (size_t i = 0; i < roughing.size(); ++i) EXPECT_NEAR(plunges[i], roughing[i], 1e-6) << i << "\n" << gcode;
  const auto feeds = LinesStartingWith(gcode, "G1 ");
  double deepest = 100;
  for (const std::string& feed : feeds) deepest = std::fmin(deepest, Word(feed, "X"));
  // The finish pass goes deepest: the bottom's radius 15 plus the nose radius 0.2. Roughing also
  // keeps the allowance of 0.2 and so stops at 15.4.
  EXPECT_NEAR(deepest, 15.2, 1e-6) << gcode;
  EXPECT_NE(gcode.find("S900\n"), std::string::npos) << gcode;
  // The roughing stays clear of the finish allowance: every roughing feed at or above radius 15.4.
  const size_t finishAt = gcode.find("S900\n");
  for (const std::string& feed : LinesStartingWith(gcode.substr(0, finishAt), "G1 "))
    EXPECT_GE(Word(feed, "X"), 15.4 - 1e-6) << feed;
}

TEST_F(Grooves, FinishOnlyDropsThePlungesAndFinishHalvesRetractTwice) {
  EventPtr event = Radial();
  event->SetFinishOnly(true);
  Add(*event);
  const std::string finishOnly = WriteProgram();
  EXPECT_NE(finishOnly.find("G97\nS900\n"), std::string::npos) << finishOnly;
  EXPECT_EQ(Count(finishOnly, "G0 "), 1) << finishOnly;

  // In halves the finish pass comes down each wall from its own approach and leaves by a rapid.
  GetConfig().SetGrooveFinCutContinuous(0);
  // The style is taken from the configuration after the event was made: the same groove, put into
  // an emptied program, now takes 4 rapids instead of 1.
  Program().Reset("0");
  event->SetFinishOnly(true);
  Add(*event);
  const std::string halves = WriteProgram();
  EXPECT_EQ(Count(halves, "G0 "), 4) << halves;

  Program().Reset("0");
  // Without an allowance there is no finish pass to keep, so finish-only drops nothing here: the
  // plunges are still written and S900 is missing.
  EventPtr none = Radial(-10, -10, -5, -5, 0.0);
  none->SetFinishOnly(true);
  Add(*none);
  const std::string roughOnly = WriteProgram();
  EXPECT_EQ(roughOnly.find("S900"), std::string::npos);
  EXPECT_GT(Count(roughOnly, "G0 "), 2);
}

TEST_F(Grooves, StatesRunFromTheFirstTopCornerToTheBottomLevelAtTheSecondWall) {
  EventPtr event = Radial();
  CModalSnapshot start;
  CModalSnapshot end;
  event->GetStartState(start);
  event->GetEndState(end);
  EXPECT_EQ(start.motionKind, 19);
  // The states keep X as a diameter, 40 and 30, unlike the profile with its radii. The speed and
  // feed checked below are the finish pass's 900 and 30, not the roughing's 600 and 50.
  EXPECT_DOUBLE_EQ(start.pointX.value, 40);
  EXPECT_DOUBLE_EQ(start.pointY.value, -10);
  EXPECT_DOUBLE_EQ(end.pointX.value, 30);
  EXPECT_DOUBLE_EQ(end.pointY.value, -5);
  EXPECT_DOUBLE_EQ(start.zRapid.value, 900);
  EXPECT_DOUBLE_EQ(start.zFeedRate.value, 30);
}

}  // namespace
