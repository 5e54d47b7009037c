#include <gtest/gtest.h>

#include "geometry/GeoContour.h"
#include "tests/geometry/toolpaths/ContourMeasure.h"
#include "tests/geometry/toolpaths/RecordingEvent.h"

namespace {

using E = ContourEvent;

// A turned profile in the engine's plane: x along the spindle axis, y the radius. The material
// lies below the profile; the tool works above it (side 1 of the travel towards -x).
class LatheCycleTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved = GetToolpathMode();
    SetToolpathMode(true);
    state.start = CGeoPoint(0, 10, 0);
    tool = CGeoPoint(5, 30, 0);
  }
  void TearDown() override { SetToolpathMode(saved); }

  bool Walk(const std::vector<ContourEvent>& profile, double offset, int side, EventList* collect,
            bool retract = false) {
    events = EventList();
    AddContour(events, profile);
    CyclePathRequest request;
    request.FirstEvent = 1;
    request.LastEvent = static_cast<int>(profile.size());
    request.State = &state;
    request.FinalState = &final;
    request.Output = &out;
    request.Offset = offset;
    request.Side = side;
    request.Feed = 0.2;
    request.Collect = collect;
    request.Events = &events;
    request.Approach = true;
    request.ToolPosition = &tool;
    request.RetractLength = 3;
    request.RetractDirection = CGeoVector(0, 1, 0);
    request.Retract = retract;
    return owner.WriteLatheCyclePath(request);
  }

  bool saved = false;
  EventList events;
  RecordingEvent owner;
  RecordingState state;
  RecordingState final;
  CGeoPoint tool;
  std::string out;
};

const std::vector<ContourEvent> kSteps = {E::Line(-10, 10), E::Line(-10, 15), E::Line(-20, 15),
                                          E::Line(-20, 20)};

TEST_F(LatheCycleTest, NothingToWalkStillHandsBackTheState) {
  CyclePathRequest request;
  request.FirstEvent = 2;
  request.LastEvent = 1;
  request.State = &state;
  request.FinalState = &final;
  request.Output = &out;
  request.Events = &events;
  ASSERT_TRUE(owner.WriteLatheCyclePath(request));
  EXPECT_EQ(final.shifts, 1);
  EXPECT_TRUE(out.empty());
}

// The gouge property: the offset profile path keeps the offset from the finished profile (its
// corner radii and chamfers included) and never enters the material.
TEST_F(LatheCycleTest, OffsetPathStaysOutsideTheFinishedProfile) {
  struct Case {
    const char* name;
    std::vector<ContourEvent> profile;
  };
  const Case cases[] = {
      {"steps", kSteps},
      {"rounded inside corner", {E::Line(-10, 10, 2), E::Line(-10, 15), E::Line(-20, 15),
                                 E::Line(-20, 20)}},
      {"rounded outside corner", {E::Line(-10, 10), E::Line(-10, 15, 2), E::Line(-20, 15),
                                  E::Line(-20, 20)}},
      {"chamfered corners", {E::Line(-10, 10), Chamfer(E::Line(-10, 15, 1)),
                             Chamfer(E::Line(-20, 15, 1)), E::Line(-20, 20)}},
      {"slope and arc", {E::Line(-10, 12), E::Arc(-16, 18, -16, 12, 0), E::Line(-25, 18)}},
  };
  const double offset = 0.8;
  for (const Case& c : cases) {
    EventList profile;
    ASSERT_TRUE(Walk(c.profile, 0, 0, &profile)) << c.name;
    EventList path;
    ASSERT_TRUE(Walk(c.profile, offset, 1, &path)) << c.name;
    ASSERT_GE(path.Count(), 2) << c.name;
    // The material: below the profile down to the axis.
    std::vector<CGeoPoint> material = SampleContour(profile, 0.05);
    const CGeoPoint last = material.back();
    material.push_back(CGeoPoint(last.x, 0, 0));
    material.push_back(CGeoPoint(0, 0, 0));
    const ContourDistance distance(profile);
    for (const CGeoPoint& p : SampleContour(path, 0.05)) {
      ASSERT_FALSE(InsideContour(material, p)) << c.name << " at " << p.x << ", " << p.y;
      ASSERT_GE(distance(p), offset - 0.001) << c.name << " at " << p.x << ", " << p.y;
    }
    EXPECT_TRUE(out.empty()) << "list mode writes no G-code";
  }
}

TEST_F(LatheCycleTest, GCodeModeApproachesAndRetracts) {
  ASSERT_TRUE(Walk(kSteps, 0.5, 1, nullptr, true));
  EXPECT_NE(out.find("(Event 2)\nN2 ("), std::string::npos);
  ASSERT_GE(owner.moves.size(), 4u);
  // Approach: rapids at z 0 to the clearance corner above the first element's start, then a
  // feed back down to the start.
  EXPECT_EQ(owner.moves[0].kind, 'R');
  EXPECT_EQ(owner.moves[1].kind, 'R');
  EXPECT_TRUE(PointsNear(owner.moves[2].to, CGeoPoint(0, 10.5, 0)));
  // The last element runs along the retract direction: a retract of the full length.
  EXPECT_EQ(owner.moves.back().kind, 'R');
  EXPECT_NEAR(owner.moves.back().to.y, 23, 1e-6);
  EXPECT_NEAR(tool.y, 23, 1e-6);
  EXPECT_EQ(final.shifts, 1 + 4);
}

TEST_F(LatheCycleTest, ShortRetractAfterAnElementAcrossTheRetractDirection) {
  ASSERT_TRUE(Walk({E::Line(-10, 10), E::Line(-10, 15), E::Line(-20, 15)}, 0.5, 1, nullptr, true));
  EXPECT_NEAR(owner.moves.back().to.y, 15.5 + 0.508, 1e-6);
}

TEST_F(LatheCycleTest, OffsetCycleContourDropsNotchesOnTheOffsetSide) {
  // A profile towards -x with a 0.3 step down: after the step the profile turns right, towards
  // side 1.
  const auto profile = [](EventList& contour) {
    contour.Append(CGeoLine(CGeoPoint(0, 10, 0), CGeoPoint(-10, 10, 0)));
    contour.Append(CGeoLine(CGeoPoint(-10, 10, 0), CGeoPoint(-10, 9.7, 0)));
    contour.Append(CGeoLine(CGeoPoint(-10, 9.7, 0), CGeoPoint(-20, 9.7, 0)));
  };
  EventList towards;
  profile(towards);
  ASSERT_TRUE(ToolPathEvent::OffsetCycleContour(towards, 1, 1));
  ASSERT_EQ(towards.Count(), 2) << "the notch is removed";
  towards.ClearErrors();
  const CGeoElement* first = ContourElementAt(towards, 0);
  towards.ClearErrors();
  const CGeoElement* second = ContourElementAt(towards, 1);
  EXPECT_NEAR(first->GetStartPoint().y, 11, 1e-9);
  EXPECT_NEAR(second->GetEndPoint().y, 10.7, 1e-9);

  EventList away;
  profile(away);
  ToolPathEvent::OffsetCycleContour(away, -1, 1);
  EXPECT_EQ(away.Count(), 3) << "turning away from the side the notch stays";
}

TEST_F(LatheCycleTest, BuildCycleContourJoinsTheStartContour) {
  events = EventList();
  AddContour(events, {E::Line(-10, 10), E::Line(-10, 15)});
  EventList start;
  start.Append(CGeoLine(CGeoPoint(5, 10, 0), CGeoPoint(0, 10, 0)));
  EventList contour;
  ASSERT_TRUE(owner.BuildCycleContour(1, 2, state, start, contour, events));
  ASSERT_EQ(contour.Count(), 2);
  contour.ClearErrors();
  EXPECT_TRUE(PointsNear(ContourElementAt(contour, 0)->GetStartPoint(), CGeoPoint(0, 10, 0)));
  contour.ClearErrors();
  EXPECT_TRUE(PointsNear(ContourElementAt(contour, 1)->GetEndPoint(), CGeoPoint(-10, 15, 0)));
}

}  // namespace
