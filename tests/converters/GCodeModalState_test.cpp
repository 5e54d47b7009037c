/*
 * Checks how the modal state of a G-code program turns the words of a block into positions, arc
 * centres, auxiliary codes and cycle levels, and how a small table numbers the tools. Words are
 * stored with a mark for incremental or absolute and wait there until ApplyWords moves the current
 * position or ResetBlock clears them. The tables of cases build a fresh state for each row, so no
 * word or code carries over.
 */
#include "converters/GCodeModalState.h"
#include "converters/ToolDiameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(GCodeModalState, AxisWordsFollowTheDistanceModeAndTheShift) {
  CGCodeModalState state;
  state.incremental = 1;
  state.SetAxisWord(GCodeAxis::eX, 1.5);
  EXPECT_EQ(state.xWord.value, 1.5);
  EXPECT_STREQ(state.xWord.mark, "I");
  state.ApplyWords();
  EXPECT_EQ(state.CurrentPosition().x, 1.5);

  // The shift is added to absolute words alone: 1.5 + 10.0 = 11.5 with mark A, where the
  // incremental word above kept its plain 1.5.
  state.incremental = 0;
  state.shift.x = 10.0;
  state.SetAxisWord(GCodeAxis::eX, 1.5);
  EXPECT_EQ(state.xWord.value, 11.5);
  EXPECT_STREQ(state.xWord.mark, "A");
  EXPECT_EQ(state.changed, 1);
}

TEST(GCodeModalState, ABlockResetKeepsCycleWordsWhileACycleIsInForce) {
  CGCodeModalState state;
  state.SetCycle(2, 81);
  state.SetAxisWord(GCodeAxis::eZ, -0.5);
  state.SetRWord(0.1);
  state.q = 0.25;
  state.SetAxisWord(GCodeAxis::eX, 1.0);
  // X falls back to zero with mark I, which is a move of nothing, while zero with mark A would
  // name a place. Z, R and Q stay for the next hole until SetCycle(0, 0) ends the cycle.
  state.ResetBlock();
  EXPECT_EQ(state.zWord.value, -0.5);
  EXPECT_EQ(state.rWord.value, 0.1);
  EXPECT_EQ(state.q, 0.25);
  EXPECT_EQ(state.xWord.value, 0.0);
  EXPECT_STREQ(state.xWord.mark, "I");
  state.SetCycle(0, 0);
  state.ResetBlock();
  EXPECT_EQ(state.zWord.value, 0.0);
  EXPECT_EQ(state.q, 0.0);
}

// The same gap of 0.00002 separates two points in the default units and is ignored in metric.
TEST(GCodeModalState, SamePointToleranceDependsOnTheUnits) {
  CGCodeModalState state;
  EXPECT_FALSE(state.SamePoint({0, 0, 0}, {0.00002, 0, 0}));
  state.metric = 1;
  EXPECT_TRUE(state.SamePoint({0, 0, 0}, {0.00002, 0, 0}));
}

TEST(GCodeModalState, ArcCentreFromRadiusOrOffsets) {
  struct Case {
    const char* name;
    double i, j, r;
    bool counterClockwise;
    double endX, endY;
    double centreX, centreY;
  };
  const double root2 = std::sqrt(2.0);
  // From (0,0) to (2,0) half the chord is 1, so R = root 2 puts the centre sqrt(2 - 1) = 1 off its
  // middle: to the left for counter-clockwise, to the right for clockwise or a negative R. An R of
  // 0.5 cannot span the chord.
  const Case cases[] = {
      {"R, counter-clockwise", 0, 0, root2, true, 2, 0, 1, 1},
      {"R, clockwise", 0, 0, root2, false, 2, 0, 1, -1},
      {"negative R, counter-clockwise", 0, 0, -root2, true, 2, 0, 1, -1},
      {"R with a vertical chord", 0, 0, root2, true, 0, 2, -1, 1},
      {"I and J win over R", 0.0001, 0, root2, true, 2, 0, 0.0001, 0},
      {"I alone", 1, 0, 0, false, 1, 1, 1, 0},
      {"R too short: the chord's middle", 0, 0, 0.5, true, 2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    CGCodeModalState state;
    state.SetI(c.i);
    state.SetJ(c.j);
    state.SetRWord(c.r);
    const GCodePoint centre = state.ArcCentre({0, 0, 3}, c.endX, c.endY, c.counterClockwise);
    EXPECT_NEAR(centre.x, c.centreX, 1e-9) << c.name;
    EXPECT_NEAR(centre.y, c.centreY, 1e-9) << c.name;
    EXPECT_EQ(centre.z, 3.0) << c.name;
  }
}

TEST(GCodeModalState, AuxCodesCombineCoolantAndTheThirdOutput) {
  struct Case {
    int coolant, aux3, begin, end;
  };
  // The codes are digits set side by side: coolant 1 with the third output gives 13, and ending
  // both gives 123. Zero means there is nothing to write.
  const Case cases[] = {{1, 0, 1, 0}, {2, 0, 2, 0}, {1, 1, 13, 0}, {2, 1, 23, 0}, {0, 1, 3, 0},
                        {3, 0, 0, 12}, {0, 2, 0, 3}, {3, 2, 0, 123}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    CGCodeModalState state;
    state.coolant = c.coolant;
    state.aux3 = c.aux3;
    EXPECT_EQ(state.AuxBeginCode(), c.begin) << c.coolant << "/" << c.aux3;
    EXPECT_EQ(state.AuxEndCode(), c.end) << c.coolant << "/" << c.aux3;
    EXPECT_EQ(state.AuxPending(), c.begin > 0 || c.end > 0);
  }
}

// A cycle's R and Z are read as the block of its hole reads them, whenever they were written: under G90
// where they are, under G91 R from the level the cycles began at and the depth from R.
TEST(GCodeModalState, CycleLevelsAsTheHolesBlockReadsThem) {
  CGCodeModalState state;
  // The current Z differs from the level passed in, so a result measured from it would show. Under
  // G91 R is 2.0 + 0.1 = 2.1 and the depth 2.1 - 0.5 = 1.6.
  state.current.z = 1.0;
  state.SetRWord(0.1);
  state.SetAxisWord(GCodeAxis::eZ, -0.5);
  EXPECT_EQ(state.RLevel(2.0), 0.1);
  EXPECT_EQ(state.CycleDepth(2.0), -0.5);
  state.incremental = 1;
  EXPECT_NEAR(state.RLevel(2.0), 2.1, 1e-12);
  EXPECT_NEAR(state.CycleDepth(2.0), 1.6, 1e-12);
  state.SetRWord(-0.9);
  state.SetAxisWord(GCodeAxis::eZ, -0.6);
  EXPECT_NEAR(state.RLevel(1.0), 0.1, 1e-12);
  EXPECT_NEAR(state.CycleDepth(1.0), -0.5, 1e-12);
}

// Add returns the tool's place in the table, or -1 when it is full. A refused number also returns
// 0, so the count is what shows that nothing was entered. Adding tool 7 again returns its place
// and keeps the first diameter.
TEST(ToolDiameterTable, EntersEachToolOnceAndRefusesBadNumbers) {
  CToolDiameterTable table;
  EXPECT_EQ(table.Add(0, 0.0), 0);
  EXPECT_EQ(table.Add(-3, 0.0), 0);
  EXPECT_EQ(table.ToolCount(), 0);
  EXPECT_EQ(table.Add(7, 0.5), 0);
  EXPECT_EQ(table.Add(9, 0.25), 1);
  EXPECT_EQ(table.Add(7, 1.0), 0);
  EXPECT_EQ(table.DiameterAt(0), 0.5);
  for (int tool = 100; table.ToolCount() < CToolDiameterTable::kCapacity; ++tool) table.Add(tool, 0.0);
  EXPECT_EQ(table.Add(999, 0.0), -1);
  EXPECT_EQ(table.ToolCount(), CToolDiameterTable::kCapacity);
}

}  // namespace
