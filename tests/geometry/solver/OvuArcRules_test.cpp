/*
 * Builds short contours of arcs and lines with some values given, solves them and checks which
 * centres, ends and sweeps follow. Elements are added in path order, and their cells are filled
 * through Give and GiveGuess before Solve runs; results are then read through the pointers that
 * adding returned. Table tests free the chain and start a new one for every case, so nothing
 * computed earlier can leak into the next. Direction 1 is clockwise and 2 is counter-clockwise
 * throughout.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/geometry/solver/OvuSolverFixture.h"

namespace {
void GivePoints(COvuArcElement& a, double bx, double by, double ex, double ey) {
  Give(a.line.beginX, bx);
  Give(a.line.beginY, by);
  Give(a.line.endX, ex);
  Give(a.line.endY, ey);
}

TEST_F(OvuChainTest, ArcFromTwoEndsAndARadius) {
  // Chord 16, radius 10: the minor arc sweeps 2 asin(0.8) = 106.26 degrees.
  double minor = 2 * std::asin(0.8) * 180 / 3.141592653589793;
  // The centre and the solved state are expected separately, because an arc can get its centre and
  // still be refused. With half the chord 8 and radius 10 the centre lies sqrt(100 - 64) = 6 from
  // the chord, at (8, 6) or (8, -6).
  struct Case {
    const char* name;
    bool lathe;
    int direction;
    double chordang;  // 0: not given
    double guessY;    // 0: no guess
    bool hasCenter;
    double centerY;
    bool solved;
  } cases[] = {
      // The sweep places the centre whatever the direction; a direction that contradicts the given
      // sweep leaves the arc unsolved.
      {"mill, minor sweep given, ccw", false, 2, minor, 0, true, 6, true},
      {"mill, minor sweep given, cw", false, 1, minor, 0, true, 6, false},
      {"mill, major sweep given, ccw", false, 2, 360 - minor, 0, true, -6, true},
      {"mill, major sweep given, cw", false, 1, 360 - minor, 0, true, -6, false},
      {"mill, no sweep, no guess", false, 2, 0, 0, false, 0, false},
      {"mill, no sweep, centre guessed low", false, 1, 0, -4, true, -6, true},
      {"lathe, ccw", true, 2, 0, 0, true, 6, true},
      {"lathe, cw", true, 1, 0, 0, true, -6, true},
  };
  for (const Case& c : cases) {
    // Pointers into the old chain are dead after this, so each case has to fetch its own element
    // from AddArc.
    FreeContourChain(chain);
    chain = NewContourChain();
    // The mode is set without naming a chain, so it outlasts this one and must be put back after
    // the loop. On a lathe the direction alone is enough to place the centre, on the side that
    // gives the minor arc: Y 6 for counter-clockwise and -6 for clockwise.
    SetContourLatheMode(c.lathe ? 1 : 0);
    COvuElement* arc = AddArc(c.direction, [&](COvuArcElement& a) {
      GivePoints(a, 0, 0, 16, 0);
      Give(a.radius, 10);
      if (c.chordang != 0) Give(a.chordang, c.chordang);
      // The guess -4 is 2 away from the centre at Y -6 and 10 away from the one at Y 6. Without
      // it, a mill arc with no sweep has no way to pick and gets no centre.
      if (c.guessY != 0) GiveGuess(a.centerY, c.guessY);
    });
    Solve();
    const COvuArcElement& a = Arc(arc);
    EXPECT_EQ(Known(a.centerX) && Known(a.centerY), c.hasCenter) << c.name;
    if (c.hasCenter) {
      EXPECT_NEAR(a.centerX.Value, 8, 1e-9) << c.name;
      EXPECT_NEAR(a.centerY.Value, c.centerY, 1e-9) << c.name;
    }
    EXPECT_EQ(arc->Solved, c.solved) << c.name;
  }
  // Later tests in the same process would otherwise solve in lathe mode.
  SetContourLatheMode(0);
}

TEST_F(OvuChainTest, HalfCircleCentreIsTheChordMiddle) {
  // The chord equals the diameter, so both possible centres fall together at distance sqrt(25 -
  // 25) = 0 from it. That is why neither a sweep nor a guess is needed and both directions agree.
  for (int direction : {1, 2}) {
    FreeContourChain(chain);
    chain = NewContourChain();
    COvuElement* arc = AddArc(direction, [](COvuArcElement& a) {
      GivePoints(a, 0, 0, 10, 0);
      Give(a.radius, 5);
    });
    Solve();
    EXPECT_EQ(arc->Solved, 1) << direction;
    EXPECT_NEAR(Arc(arc).centerX.Value, 5, 1e-9) << direction;
    EXPECT_NEAR(Arc(arc).centerY.Value, 0, 1e-9) << direction;
    EXPECT_NEAR(Arc(arc).chordang.Value, 180, 1e-9) << direction;
  }
}

TEST_F(OvuChainTest, ChordLongerThanTheDiameter) {
  // The chord may exceed the diameter of 10 by less than 0.002; at exactly 0.002 the arc is
  // refused.
  struct Case {
    double endX;
    bool solved;
  } cases[] = {{10.0019, true}, {10.002, false}, {10.5, false}};
  for (const Case& c : cases) {
    FreeContourChain(chain);
    chain = NewContourChain();
    COvuElement* arc = AddArc(2, [&](COvuArcElement& a) {
      GivePoints(a, 0, 0, c.endX, 0);
      Give(a.radius, 5);
      // With the centre in the middle, each end misses the radius by half the excess, 0.001 for a
      // chord of 10.002. The arc is still refused, so it is the whole chord that is held against
      // the diameter.
      Give(a.centerX, c.endX / 2);
      Give(a.centerY, 0);
    });
    Solve();
    EXPECT_EQ(arc->Solved, c.solved) << c.endX;
  }
}

TEST_F(OvuChainTest, TangentArcAfterALine) {
  // The line runs along +X, so a counter-clockwise arc curves up with its centre 5 to the left,
  // and a clockwise one curves down with its centre 5 to the right.
  struct Case {
    int direction;
    double centerY;
  } cases[] = {{2, 5}, {1, -5}};
  for (const Case& c : cases) {
    FreeContourChain(chain);
    chain = NewContourChain();
    AddLine([](COvuLineCells& l) {
      Give(l.beginX, 0);
      Give(l.beginY, 0);
      Give(l.endX, 10);
      Give(l.endY, 0);
    });
    // The last argument marks the arc as tangent to the element before it. No begin is given: the
    // arc takes it from the line's end at X 10.
    COvuElement* arc = AddArc(c.direction, [](COvuArcElement& a) { Give(a.radius, 5); }, true);
    Solve();
    EXPECT_TRUE(Known(Arc(arc).centerY)) << c.direction;
    EXPECT_NEAR(Arc(arc).centerY.Value, c.centerY, 1e-9) << c.direction;
    EXPECT_NEAR(Arc(arc).line.beginX.Value, 10, 1e-9) << c.direction;
    // Along an axis the rule gives one centre coordinate; the other stays open.
    EXPECT_FALSE(Known(Arc(arc).centerX)) << c.direction;
    EXPECT_EQ(arc->Solved, 0) << c.direction;
  }
}

TEST_F(OvuChainTest, TangentArcAfterADiagonalLineWithItsSweep) {
  // A line at 45 degrees, then a counter-clockwise quarter circle of radius 2.
  COvuElement* line = AddLine([](COvuLineCells& l) {
    Give(l.beginX, 0);
    Give(l.beginY, 0);
    Give(l.lineang, 45);
    Give(l.len, std::sqrt(2.0) * 3);
  });
  COvuElement* arc = AddArc(2, [](COvuArcElement& a) {
    Give(a.radius, 2);
    Give(a.chordang, 90);
  }, true);
  Solve();
  ASSERT_EQ(line->Solved, 1);
  ASSERT_EQ(arc->Solved, 1);
  // The line ends at (3, 3). Two units to the left of 45 degrees is the offset (-s, s), which
  // gives the centre. The start lies at (s, -s) from that centre, and a quarter turn takes it to
  // (s, s), so the arc ends at (3, 3 + 2s).
  double s = std::sqrt(2.0);
  EXPECT_NEAR(Arc(arc).centerX.Value, 3 - s, 1e-9);
  EXPECT_NEAR(Arc(arc).centerY.Value, 3 + s, 1e-9);
  EXPECT_NEAR(Arc(arc).line.endX.Value, 3, 1e-9);
  EXPECT_NEAR(Arc(arc).line.endY.Value, 3 + 2 * s, 1e-9);
}

TEST_F(OvuChainTest, TangentArcBetweenArcsTakesTheDistanceBySense) {
  // Neighbours of radius 10 about (0, 0) and about (8, 0); the middle arc of radius 5 touches both.
  struct Case {
    const char* name;
    int neighbours;
    int middle;
    // Touching circles have their centres R + r = 15 apart when they turn opposite ways and R - r
    // = 5 apart when they turn the same way. The middle centre therefore lies at X 4, with Y
    // -sqrt(225 - 16), about -14.46, in the first case and sqrt(25 - 16) = 3 in the second.
    double distance;  // from each neighbour's centre
    double side;      // without a guess: right of the centres' line for direction 1, left for 2
  } cases[] = {
      {"turning the other way", 2, 1, 15, -1},
      {"turning the same way", 2, 2, 5, 1},
  };
  for (const Case& c : cases) {
    FreeContourChain(chain);
    chain = NewContourChain();
    AddArc(c.neighbours, [](COvuArcElement& a) {
      Give(a.centerX, 0);
      Give(a.centerY, 0);
      Give(a.radius, 10);
      Give(a.line.beginX, 10);
      Give(a.line.beginY, 0);
    });
    COvuElement* middle = AddArc(c.middle, [](COvuArcElement& a) { Give(a.radius, 5); }, true);
    AddArc(c.neighbours, [](COvuArcElement& a) {
      Give(a.centerX, 8);
      Give(a.centerY, 0);
      Give(a.radius, 10);
    }, true);
    Solve();
    const COvuArcElement& m = Arc(middle);
    ASSERT_TRUE(Known(m.centerX) && Known(m.centerY)) << c.name;
    EXPECT_NEAR(std::hypot(m.centerX.Value, m.centerY.Value), c.distance, 1e-9) << c.name;
    EXPECT_NEAR(std::hypot(m.centerX.Value - 8, m.centerY.Value), c.distance, 1e-9) << c.name;
    EXPECT_GT(m.centerY.Value * c.side, 0) << c.name;
  }
}

TEST_F(OvuChainTest, ArcAfterTangentArcThroughItsEnd) {
  // Rule B3 keeps r_P + r whatever the senses.
  for (int direction : {1, 2}) {
    FreeContourChain(chain);
    chain = NewContourChain();
    // The tangent mark is on this earlier arc and not on the one after it, whose centre is still
    // placed at the touching distance 10 + 5.
    AddArc(2, [](COvuArcElement& a) {
      Give(a.centerX, 0);
      Give(a.centerY, 0);
      Give(a.radius, 10);
    }, true);
    // Centres 15 from the origin and 5 from the end: (15, 0) or (12, 9); the guess picks.
    COvuElement* arc = AddArc(direction, [](COvuArcElement& a) {
      Give(a.radius, 5);
      Give(a.line.endX, 15);
      Give(a.line.endY, 5);
      // Guessing one coordinate is enough here: Y 1 is 1 away from the centre at (15, 0) and 8
      // away from the Y of (12, 9).
      GiveGuess(a.centerY, 1);
    });
    Solve();
    const COvuArcElement& a = Arc(arc);
    ASSERT_TRUE(Known(a.centerX) && Known(a.centerY)) << direction;
    EXPECT_NEAR(a.centerX.Value, 15, 1e-6) << direction;
    EXPECT_NEAR(a.centerY.Value, 0, 1e-6) << direction;
  }
}

TEST_F(OvuChainTest, FilletArcBetweenTwoLines) {
  // Along +X, a fillet of radius 2, then up +Y to (10, 10).
  COvuElement* first = AddLine([](COvuLineCells& l) {
    Give(l.beginX, 0);
    Give(l.beginY, 0);
    Give(l.lineang, 0);
  });
  // The centre has to lie 2 to the left of both lines, of y = 0 and of x = 10, which gives (8, 2).
  // The touching points (8, 0) and (10, 2) then close the open end of the first line and the open
  // begin of the last.
  COvuElement* fillet = AddArc(2, [](COvuArcElement& a) { Give(a.radius, 2); }, true);
  COvuElement* last = AddLine([](COvuLineCells& l) {
    Give(l.lineang, 90);
    Give(l.endX, 10);
    Give(l.endY, 10);
  }, true);
  Solve();
  EXPECT_NEAR(Arc(fillet).centerX.Value, 8, 1e-9);
  EXPECT_NEAR(Arc(fillet).centerY.Value, 2, 1e-9);
  EXPECT_EQ(fillet->Solved, 1);
  EXPECT_EQ(first->Solved, 1);
  EXPECT_NEAR(Cells(first).endX.Value, 8, 1e-9);
  EXPECT_EQ(last->Solved, 1);
  EXPECT_NEAR(Cells(last).beginY.Value, 2, 1e-9);
}
}  // namespace
