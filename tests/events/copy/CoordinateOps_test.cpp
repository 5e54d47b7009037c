// The coordinate operations and the mirror and rotate transforms, on real events through their roles.

#include "events/copy/FieldTransforms.h"
#include "tests/events/copy/CopyFixture.h"

namespace {

// Applies the coordinate helpers straight to single events and reads the results back through role
// numbers, such as 9 and 10 for a start point, 12 and 13 for an end point and 15 and 16 for a
// hole. A running position of four values carries X, Y, Z and the rapid height from one event to
// the next, and incremental fields are resolved against it. The checks also cover rounding, since
// results pass through the fields' text.
class CoordinateOps : public CopyTest {};

TEST_F(CoordinateOps, PositionBeforeAnEventRunsThroughTheEventsBeforeIt) {
  Add(*Position(10, 20));
  Add(*Line(10, 20, 5, -4, false));
  Add(*Drill(1, 1));
  // Filled with 7 so that the zeros expected before event 1 must come from the call and not from
  // the starting value.
  RunningPosition position = {7, 7, 7, 7};
  ASSERT_TRUE(PositionBeforeEvent(1, position));
  EXPECT_EQ(position, (RunningPosition{0, 0, 0, 0}));
  ASSERT_TRUE(PositionBeforeEvent(3, position));
  // The line's incremental end counts from its own absolute start.
  EXPECT_EQ(position, (RunningPosition{15, 16, -1, 5}));
}

TEST_F(CoordinateOps, AnIncrementalEndBecomesAbsoluteAndComesBack) {
  EventPtr line = Line(10, 0, 5, 0, false);
  RunningPosition position = {0, 0, 0, 0};
  // With false the field stays marked incremental although its text now holds 10 + 5 = 15. The
  // mark shows that this end still has to be turned back into 5 by RestoreIncrementalFields.
  MakeEventAbsolute(*line, position, false);
  EXPECT_EQ(Text(*line, 12), "15.000");
  EXPECT_TRUE(Role(*line, 12).IsIncremental());
  EXPECT_EQ(position[0], 15.0);
  RunningPosition again = {0, 0, 0, 0};
  RestoreIncrementalFields(*line, again);
  EXPECT_EQ(Text(*line, 12), "5.000");
  EXPECT_EQ(again, position);
}

TEST_F(CoordinateOps, AConversionKeepsOnlyTheDigitsItsTextShows) {
  EventPtr position = Position(0, 0);
  Role(*position, 12).SetText("1.23456");
  Role(*position, 12).SetMode(CEventField::eIncremental);
  double running = 0.0;
  // With true the field's mode changes to absolute as well. The sum 0 + 1.23456 goes through a
  // text of three decimals, which leaves 1.235.
  ResolveFieldAgainst(Role(*position, 12), running, true);
  EXPECT_DOUBLE_EQ(Role(*position, 12).GetDouble(), 1.235);
  EXPECT_TRUE(Role(*position, 12).IsAbsolute());
}

TEST_F(CoordinateOps, ShiftAndScaleLeaveATextAloneWhenTheyChangeNothing) {
  EventPtr drill = Drill(0, 0);
  CEventField& x = Role(*drill, 15);
  x.SetText("1.23456");
  // An offset of 0 times 1000 is still no shift, so the fourth and fifth decimals survive. The
  // next call adds 2 * 3 = 6.
  ShiftFieldText(x, 0.0, 1000);
  EXPECT_DOUBLE_EQ(x.GetDouble(), 1.23456);
  ShiftFieldText(x, 2.0, 3);
  EXPECT_DOUBLE_EQ(x.GetDouble(), 7.23456);
  EventPtr element = Make(15);
  CEventField& feed = Role(*element, 3);
  feed.SetText("123.45");
  ScaleFieldByPercent(feed, 100);
  EXPECT_EQ(feed.GetText(), "123.450");
  ScaleFieldByPercent(feed, 50);
  EXPECT_EQ(feed.GetText(), "61.725");
}

TEST_F(CoordinateOps, ShiftMovesEveryPointButNotTheRange) {
  EventPtr line = Line(1, 2, 3, 4);
  // The last argument multiplies the offsets: X becomes 1 + 2 * 10 = 21, Y becomes 2 + 2 * 20 =
  // 42, Z falls by 2 and the rapid height rises by 4. The 7 enters none of these results.
  ShiftEventFields(*line, 10, 20, -1, 2, 7, 2);
  EXPECT_EQ(Point(*line, 9, 10), "21.000,42.000");
  EXPECT_EQ(Point(*line, 12, 13), "23.000,44.000");
  EXPECT_EQ(Text(*line, 11), "-3.000");
  EXPECT_EQ(Text(*line, 6), "9.000");
}

TEST_F(CoordinateOps, EventsWithoutCoordinatesAreLeftAlone) {
  EventPtr pause = Make(23);
  RunningPosition position = {1, 2, 3, 4};
  MakeEventAbsolute(*pause, position, true);
  RestoreIncrementalFields(*pause, position);
  EXPECT_EQ(position, (RunningPosition{1, 2, 3, 4}));
}

TEST_F(CoordinateOps, MirrorMovesPointsAndAnglesByTheCode) {
  struct Case {
    int code;
    double x0, y0;
    const char* point;
    double angle;
    const char* mirroredAngle;
  } cases[] = {
      {2, 10, 0, "5.000,7.000", 30, "150.0000"},
      {2, 10, 0, "5.000,7.000", 200, "340.0000"},
      {3, 10, 0, "5.000,-7.000", 200, "20.0000"},
      {1, 0, 10, "15.000,13.000", 30, "330.0000"},
  };
  // Code 2 reflects X about x0, 2 * 10 - 15 = 5, and takes the angle from 180. Code 1 reflects Y
  // about y0, 2 * 10 - 7 = 13, and negates the angle. Code 3 does both, which adds 180 to the
  // angle. A full turn is then added or taken off where needed: 180 - 200 = -20 reads 340, and 200
  // + 180 = 380 reads 20.
  for (const Case& c : cases) {
    EventPtr bolt = Make(3);
    Set(*bolt, 15, 15);
    Set(*bolt, 16, 7);
    Role(*bolt, 30).SetText(FormatFixed(c.angle, 6).c_str());
    MirrorEventFields(*bolt, c.x0, c.y0, 0, c.code);
    EXPECT_EQ(Point(*bolt, 15, 16), c.point) << c.code;
    EXPECT_EQ(Text(*bolt, 30), c.mirroredAngle) << c.code << " " << c.angle;
  }
}

TEST_F(CoordinateOps, RotationTurnsCounterClockwiseByTheMultiple) {
  struct Case {
    int n;
    double x, y;
  } cases[] = {{1, 0, 10}, {2, -10, 0}, {3, 0, -10}, {4, 10, 0}};
  for (const Case& c : cases) {
    EventPtr drill = Drill(10, 0);
    // The turn is n * 90 degrees about (0, 0), so n = 4 comes back to the start.
    RotateEventFields(*drill, 0, 0, 90, 0, c.n);
    // Up to the last digit of the six-decimal text.
    EXPECT_NEAR(Role(*drill, 15).GetDouble(), c.x, 1e-6) << c.n;
    EXPECT_NEAR(Role(*drill, 16).GetDouble(), c.y, 1e-6) << c.n;
  }
}

TEST_F(CoordinateOps, RotatedAnglesAreReducedBelowAFullTurnOnly) {
  struct Case {
    double angle, by;
    const char* expected;
  } cases[] = {{350, 30, "20.0000"}, {-10, -30, "-40.0000"}, {300, 90, "30.0000"}, {300, -400, "-100.0000"}};
  // A sum past 360 loses a turn, 350 + 30 = 380 giving 20, but a negative sum stays as it is: 300
  // - 400 = -100.
  for (const Case& c : cases) {
    EventPtr bolt = Make(3);
    Role(*bolt, 30).SetText(FormatFixed(c.angle, 6).c_str());
    RotateAngleField(Role(*bolt, 30), c.by, 1);
    EXPECT_EQ(Text(*bolt, 30), c.expected) << c.angle << " by " << c.by;
  }
}

TEST_F(CoordinateOps, CompensationSidesSwapButOffStays) {
  EventPtr line = Line(0, 0, 1, 1);
  CEventField& side = Role(*line, 24);
  for (int value : {0, 1, 2}) {
    side.SetText(FormatInt(value).c_str());
    SwapCompensationSide(side);
    // 3 - value swaps 1 and 2; 0 needs its own branch, as the formula would turn it into 3.
    EXPECT_EQ(side.GetInt(), value == 0 ? 0 : 3 - value) << value;
  }
}

TEST_F(CoordinateOps, ARectangleBecomesAContourStartWithFourLines) {
  struct Case {
    bool clockwise;
    const char* corners;
  } cases[] = {
      {false, "20.000,0.000 20.000,10.000 0.000,10.000 0.000,0.000 "},
      {true, "0.000,10.000 20.000,10.000 20.000,0.000 0.000,0.000 "},
  };
  for (const Case& c : cases) {
    EventPtr rect = Make(7);
    Set(*rect, 9, 0);
    Set(*rect, 10, 0);
    Set(*rect, 12, 20);
    Set(*rect, 13, 10);
    Set(*rect, 14, -2);
    // The direction decides which way the contour leaves (0, 0): 1 goes along Y first, 2 along X
    // first. Either way the fourth line ends at the start again.
    Role(*rect, 25).SetText(c.clockwise ? "1" : "2");
    CEvent* pieces[5];
    ASSERT_TRUE(SplitRectToContour(*rect, pieces));
    EXPECT_EQ(pieces[0]->GetTypeCode(), 8);
    EXPECT_EQ(Point(*pieces[0], 9, 10), "0.000,0.000");
    EXPECT_EQ(Text(*pieces[0], 14), "-2.000");
    std::string corners;
    for (int i = 1; i < 5; ++i) {
      EXPECT_EQ(pieces[i]->GetTypeCode(), 15);
      corners += Point(*pieces[i], 12, 13) + " ";
    }
    EXPECT_EQ(corners, c.corners) << c.clockwise;
    // The pieces belong to the caller, which has to free them.
    for (CEvent* piece : pieces) CEvent::DeleteIfValid(piece);
  }
}

TEST_F(CoordinateOps, OnlyRectanglesSplit) {
  EventPtr drill = Drill(0, 0);
  // The array starts out uninitialised, so the nulls checked below must be written by the refusing
  // call.
  CEvent* pieces[5];
  EXPECT_FALSE(SplitRectToContour(*drill, pieces));
  for (CEvent* piece : pieces) EXPECT_EQ(piece, nullptr);
}

}  // namespace
