/*
 * Solves chains of straight lines, alone and beside arcs, from different sets of given values. A
 * line can be closed by its own angle and length, by both of its ends, or by what a neighbour
 * fixes: a shared point, a crossing or a touching point on an arc. Where two solutions remain, a
 * guess has to decide; without one the line stays unsolved. Given values that contradict the
 * computed ones leave it unsolved as well.
 */
#include <gtest/gtest.h>

#include "tests/geometry/solver/OvuSolverFixture.h"

namespace {
void GiveBegin(COvuLineCells& c, double x, double y) {
  Give(c.beginX, x);
  Give(c.beginY, y);
}

TEST_F(OvuChainTest, PolarLineAndTheConsistencyOfItsGivenEnd) {
  // From (1, 2), angle 90 and length 10 lead to (1, 12). An end Y that was entered as well is
  // compared with that 12, and the difference has to stay below 0.002.
  struct Case {
    const char* name;
    bool giveEndY;
    double endY;
    bool solved;
  } cases[] = {
      {"angle and length", false, 0, true},
      {"entered end off by less than 0.002", true, 12.0019, true},
      {"entered end off by 0.002", true, 12.002, false},
      {"entered end off by more", true, 12.5, false},
  };
  for (const Case& c : cases) {
    FreeContourChain(chain);
    chain = NewContourChain();
    COvuElement* line = AddLine([&](COvuLineCells& cells) {
      GiveBegin(cells, 1, 2);
      Give(cells.lineang, 90);
      Give(cells.len, 10);
      if (c.giveEndY) Give(cells.endY, c.endY);
    });
    Solve();
    EXPECT_EQ(line->Solved, c.solved) << c.name;
    if (!c.solved) continue;
    EXPECT_NEAR(Cells(line).endX.Value, 1, 1e-9) << c.name;
    EXPECT_EQ(Cells(line).endX.Flags & OvuModeMask, OvuAbsolute) << c.name;
    // For an entered end within the tolerance, the test leaves open whether the cell keeps 12.0019
    // or takes 12.
    if (!c.giveEndY) {
      EXPECT_NEAR(Cells(line).endY.Value, 12, 1e-9) << c.name;
    }
  }
}

TEST_F(OvuChainTest, ChainOfLinesSolvesByCornersAndLengths) {
  // Along +X for 10, a corner of 90 degrees, then 5 down.
  COvuElement* first = AddLine([](COvuLineCells& c) {
    GiveBegin(c, 0, 0);
    Give(c.lineang, 0);
    Give(c.len, 10);
    // A corner of 90 after direction 0 leads to direction 270, so the next line goes down, not up.
    Give(c.endang, 90);
  });
  // Length is all this line is given; its begin and its direction both come from the first line.
  COvuElement* second = AddLine([](COvuLineCells& c) { Give(c.len, 5); });
  Solve();
  EXPECT_EQ(first->Solved, 1);
  EXPECT_EQ(second->Solved, 1);
  EXPECT_NEAR(Cells(second).lineang.Value, 270, 1e-9);
  EXPECT_NEAR(Cells(second).beginX.Value, 10, 1e-9);
  EXPECT_NEAR(Cells(second).endX.Value, 10, 1e-9);
  EXPECT_NEAR(Cells(second).endY.Value, -5, 1e-9);
}

TEST_F(OvuChainTest, LengthOnlyLineChoosesTheEndByItsHints) {
  for (bool guesses : {true, false}) {
    FreeContourChain(chain);
    chain = NewContourChain();
    COvuElement* line = AddLine([&](COvuLineCells& c) {
      GiveBegin(c, 0, 0);
      Give(c.len, 5);
      // The guesses are relative to the begin and say that the end lies to the right and below,
      // which leaves (3, -4) of the two points.
      if (guesses) {
        GiveGuess(c.endX, 1, OvuIncremental);
        GiveGuess(c.endY, -1, OvuIncremental);
      }
    });
    // The successor fixes the end to 5 from (6, 0): (3, 4) or (3, -4).
    COvuElement* next = AddLine([](COvuLineCells& c) {
      Give(c.endX, 6);
      Give(c.endY, 0);
      Give(c.len, 5);
    });
    Solve();
    // Without guesses neither point is preferred, so both lines stay open and no arbitrary end is
    // taken.
    EXPECT_EQ(line->Solved, guesses) << guesses;
    EXPECT_EQ(next->Solved, guesses) << guesses;
    if (!guesses) continue;
    EXPECT_NEAR(Cells(line).endX.Value, 3, 1e-9);
    EXPECT_NEAR(Cells(line).endY.Value, -4, 1e-9);
  }
}

TEST_F(OvuChainTest, DirectionRules) {
  // Equal ends have no direction, so that line stays unsolved. An entered 360 agrees with
  // direction 0 and is kept as 360. With Y equal and the end X guessed at 2, left of the begin at
  // 5, the angle becomes 180, but the length is still open. For (-3, -3) the angle is 180 + 45 =
  // 225.
  struct Case {
    const char* name;
    double beginX, beginY, endX, endY;
    bool giveEndX;
    double guessX;
    // The marker for no angle is negative because 0 is a valid direction.
    double givenAngle;  // negative: none
    bool solved;
    double angle;
  } cases[] = {
      {"zero length never solves", 3, 3, 3, 3, true, 0, -1, false, 0},
      {"a given 360 along +X", 0, 0, 10, 0, true, 0, 360, true, 360},
      {"a given 180 along +X is refused", 0, 0, 10, 0, true, 0, 180, false, 180},
      {"same Y, end X guessed on the negative side", 5, 5, 0, 5, false, 2, -1, false, 180},
      {"diagonal", 0, 0, -3, -3, true, 0, -1, true, 225},
  };
  for (const Case& c : cases) {
    FreeContourChain(chain);
    chain = NewContourChain();
    COvuElement* line = AddLine([&](COvuLineCells& cells) {
      GiveBegin(cells, c.beginX, c.beginY);
      Give(cells.endY, c.endY);
      if (c.giveEndX) Give(cells.endX, c.endX);
      if (!c.giveEndX) GiveGuess(cells.endX, c.guessX);
      if (c.givenAngle >= 0) Give(cells.lineang, c.givenAngle);
    });
    Solve();
    EXPECT_EQ(line->Solved, c.solved) << c.name;
    if (c.solved || c.givenAngle < 0) {
      EXPECT_NEAR(Cells(line).lineang.Value, c.angle, 1e-9) << c.name;
    }
  }
}

TEST_F(OvuChainTest, IncrementalEndAndFirstBegin) {
  // On the first element an incremental begin counts from the origin.
  COvuElement* line = AddLine([](COvuLineCells& c) {
    Give(c.beginX, 4, OvuIncremental);
    Give(c.beginY, 1, OvuIncremental);
    // An incremental end counts from the line's own begin: (4, 1) plus (3, 4) is (7, 5), at a
    // length of 5. The next line goes up by 2 from there to (7, 7).
    Give(c.endX, 3, OvuIncremental);
    Give(c.endY, 4, OvuIncremental);
  });
  COvuElement* next = AddLine([](COvuLineCells& c) {
    Give(c.lineang, 90);
    Give(c.len, 2);
  });
  Solve();
  EXPECT_EQ(line->Solved, 1);
  EXPECT_NEAR(Cells(line).len.Value, 5, 1e-9);
  ASSERT_EQ(next->Solved, 1);
  EXPECT_NEAR(Cells(next).beginX.Value, 7, 1e-9);
  EXPECT_NEAR(Cells(next).endY.Value, 7, 1e-9);
}

TEST_F(OvuChainTest, LineMeetsTheNextLine) {
  // The first line's length is open: it ends where it meets the second line's direction back from
  // the second line's end.
  COvuElement* first = AddLine([](COvuLineCells& c) {
    GiveBegin(c, 0, 0);
    Give(c.lineang, 45);
  });
  COvuElement* second = AddLine([](COvuLineCells& c) {
    Give(c.lineang, 0);
    Give(c.endX, 20);
    Give(c.endY, 5);
  });
  // The line at 45 degrees reaches the height Y 5 at (5, 5). That point also becomes the second
  // line's begin, so its length is 20 - 5 = 15.
  Solve();
  ASSERT_EQ(first->Solved, 1);
  EXPECT_NEAR(Cells(first).endX.Value, 5, 1e-9);
  EXPECT_NEAR(Cells(first).endY.Value, 5, 1e-9);
  EXPECT_EQ(second->Solved, 1);
  EXPECT_NEAR(Cells(second).len.Value, 15, 1e-9);
}
}  // namespace

namespace {
// Counter-clockwise arcs of radius 2 about (0, 0) and (10, 0) keep a line along y = -2 tangent.
class OvuTangentLineTest : public OvuChainTest {
protected:
  // At the bottom of a counter-clockwise circle the travel is along +X, so the touching points lie
  // straight below the centres, at (0, -2) and (10, -2). Along y = 2 the line would run against
  // the arcs.
  void AddArcAbout(double centerX, bool tangent) {
    AddArc(2, [&](COvuArcElement& a) {
      Give(a.centerX, centerX);
      Give(a.centerY, 0);
      Give(a.radius, 2);
    }, tangent);
  }
};

TEST_F(OvuTangentLineTest, LineBetweenTwoArcs) {
  AddArcAbout(0, false);
  // Nothing is given for the line. It is tangent to the arc before it, and the next arc is tangent
  // to it, so the common tangent supplies both ends.
  COvuElement* line = AddLine([](COvuLineCells&) {}, true);
  AddArcAbout(10, true);
  Solve();
  EXPECT_NEAR(Cells(line).beginX.Value, 0, 1e-9);
  EXPECT_NEAR(Cells(line).beginY.Value, -2, 1e-9);
  EXPECT_NEAR(Cells(line).endX.Value, 10, 1e-9);
  EXPECT_NEAR(Cells(line).endY.Value, -2, 1e-9);
  EXPECT_EQ(line->Solved, 1);
}

TEST_F(OvuTangentLineTest, LineIntoATangentArc) {
  // Begin and angle are known and the length is open; it ends at the foot of the perpendicular
  // from the centre (10, 0).
  COvuElement* line = AddLine([](COvuLineCells& c) {
    Give(c.beginX, 0);
    Give(c.beginY, -2);
    Give(c.lineang, 0);
  });
  AddArcAbout(10, true);
  Solve();
  EXPECT_NEAR(Cells(line).endX.Value, 10, 1e-9);
  EXPECT_NEAR(Cells(line).endY.Value, -2, 1e-9);
  EXPECT_EQ(line->Solved, 1);
}

TEST_F(OvuTangentLineTest, LineOutOfATangentArc) {
  AddArcAbout(0, false);
  // The reverse of the previous test: end and angle are known, and the begin is the touching point
  // below (0, 0).
  COvuElement* line = AddLine([](COvuLineCells& c) {
    Give(c.lineang, 0);
    Give(c.endX, 10);
    Give(c.endY, -2);
  }, true);
  Solve();
  EXPECT_NEAR(Cells(line).beginX.Value, 0, 1e-9);
  EXPECT_NEAR(Cells(line).beginY.Value, -2, 1e-9);
  EXPECT_EQ(line->Solved, 1);
}
}  // namespace
