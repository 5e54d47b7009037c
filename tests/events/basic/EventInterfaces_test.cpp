// Which mill events answer which family questions: the math help offers a start, end or centre hand-over
// only for the events that answer it, the DRO teach enters a position's end and a hole's centre, and
// the contour walks, the editor and the run ask the families they name.

#include "tests/events/basic/BasicEventFixture.h"

#include <string>

#include "geometry/GeoPosition.h"

namespace {

class EventInterfaces : public BasicEventTest {};

struct PointCase {
  int type;
  const char* name;
  bool start;  // GetStartPoint answers true: the math help hands a start over
  bool end;
  bool centre;
};

template <class Point>
bool Answers(CEvent& event, bool (Point::*get)(CGeoPosition&)) {
  CGeoPosition point;
  Point* answering = event.As<Point>();
  return answering != nullptr && (answering->*get)(point);
}

TEST_F(EventInterfaces, TheMillEventsHandOverThePointsTheyHave) {
  const PointCase cases[] = {
      {1, "position", false, true, false},       {2, "drill", false, false, true},
      {3, "bolt hole", false, false, true},      {4, "line", true, true, false},
      {5, "arc", true, true, true},              {6, "circle pocket", false, false, true},
      {7, "rectangle pocket", true, true, false}, {8, "irregular pocket", true, false, false},
      {9, "circle island", false, false, true},  {10, "rectangle island", false, false, false},
      {11, "irregular island", false, false, false}, {12, "circle profile", false, false, true},
      {13, "rectangle profile", true, true, false}, {14, "irregular profile", true, false, false},
      {15, "Ovu line", false, true, false},      {16, "Ovu arc", true, true, true},
      {23, "pause", false, false, false},        {24, "tap", false, false, false},
      {25, "helix", false, false, true},         {27, "bore", false, false, false},
      {35, "engrave", true, false, false},
  };
  for (const PointCase& c : cases) {
    EventPtr event = Make(c.type);
    ASSERT_TRUE(event) << c.name;
    EXPECT_EQ(Answers(*event, &HasStartPoint::GetStartPoint), c.start) << c.name;
    EXPECT_EQ(Answers(*event, &HasEndPoint::GetEndPoint), c.end) << c.name;
    EXPECT_EQ(Answers(*event, &HasCenterPoint::GetCenterPoint), c.centre) << c.name;
  }
}

TEST_F(EventInterfaces, EachFamilyAnswersItsOwnQuestions) {
  struct Case {
    int type;
    const char* name;
    bool contourElement, taughtLine, absoluteEnd, expansion, solvedFlag, startChoice;
  } cases[] = {
      {1, "position", false, false, true, false, false, false},
      {2, "drill", false, false, false, false, false, false},
      {4, "line", true, true, true, false, false, false},
      {5, "arc", true, false, false, false, false, false},
      {7, "rectangle pocket", false, false, false, false, false, true},
      {8, "irregular pocket", false, false, false, false, false, true},
      {14, "irregular profile", false, false, false, false, false, true},
      {15, "Ovu line", true, true, true, false, true, false},
      {16, "Ovu arc", true, false, false, false, true, false},
      {20, "subprogram repeat", false, false, false, true, false, true},
      {21, "subprogram mirror", false, false, false, true, false, false},
      {22, "subprogram rotate", false, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    EventPtr event = Make(c.type);
    ASSERT_TRUE(event) << c.name;
    EXPECT_EQ(event->As<HasContourElement>() != nullptr, c.contourElement) << c.name;
    EXPECT_EQ(event->As<TaughtLine>() != nullptr, c.taughtLine) << c.name;
    EXPECT_EQ(event->As<HasAbsoluteEnd>() != nullptr, c.absoluteEnd) << c.name;
    EXPECT_EQ(event->As<HasExpansion>() != nullptr, c.expansion) << c.name;
    EXPECT_EQ(event->IsSubroutine(), c.expansion) << c.name;
    EXPECT_EQ(event->As<HasSolvedFlag>() != nullptr, c.solvedFlag) << c.name;
    EXPECT_EQ(event->As<HasStartChoice>() != nullptr, c.startChoice) << c.name;
  }
}

// A hole taught at the DRO is centred where the hand-over puts it: the drill's centre is its end point.
TEST_F(EventInterfaces, AHolesCentreIsItsEndPoint) {
  EventPtr event = Make(2);
  HasCenterPoint* hole = event->As<HasCenterPoint>();
  ASSERT_NE(hole, nullptr);
  ASSERT_TRUE(hole->SetCenterXY(12.5, -3.0));
  CGeoPosition centre;
  ASSERT_TRUE(hole->GetCenterPoint(centre));
  EXPECT_DOUBLE_EQ(centre.x, 12.5);
  EXPECT_DOUBLE_EQ(centre.y, -3.0);
}

}  // namespace
