/*
 * Feeds positions, offsets, presets and targets into the axis read-out and checks the numbers its
 * rows report. A helper switches the machine model and rebuilds the rows, after which a test takes
 * a row by index and drives it directly or through the window. The window is shared, so a mode set
 * by one case has to be undone before the next.
 */
#include "widgets/BigDroWindow.h"

#include "tests/support/WidgetTest.h"

namespace {

using qen::test::WidgetTest;

class BigDroTest : public WidgetTest {
 protected:
  // The model goes first, since IsLathe and the rebuilt rows depend on it. Distance to go is
  // switched off because an earlier case may have left it on. Callers fetch their rows after this
  // call.
  CBigDroWindow& Dro(int model) {
    GetConfig().ApplyModel(model);
    MachineMode = GetConfig().IsLathe() ? 3 : 1;
    CBigDroWindow& dro = GetMainWindow().BigDro;
    dro.RebuildAxes();
    dro.DisableDistanceToGo();
    return dro;
  }
};

TEST_F(BigDroTest, ReadingsOfTheThreeModes) {
  struct Case {
    const char* name;
    int model;  // 3 lathe, 1 mill
    bool incremental;
    bool distanceToGo;
    double position, absOffset, preset, target;
    double reading;
  };
  // A lathe's X doubles the position, 10 to 20, while a preset is taken as the reading itself.
  // With distance to go the mill reads the target less position and offset: 100 - 40 - 10 = 50.
  const Case cases[] = {
      {"lathe X reads the diameter", 3, false, false, 10, 0, 0, 0, 20},
      {"lathe X preset to 20 reads 20 incremental", 3, true, false, 10, 0, 20, 0, 20},
      {"mill absolute adds the offset", 1, false, false, 10, 2.5, 0, 0, 12.5},
      {"mill incremental after a preset", 1, true, false, 10, 2.5, 4, 0, 4},
      {"distance to go ignores the mode", 1, false, true, 40, 10, 0, 100, 50},
  };
  for (const Case& c : cases) {
    CBigDroWindow& dro = Dro(c.model);
    CDRO1AxisDisplay& x = *dro.GetAxisDisplay(0);
    if (c.distanceToGo) dro.EnableDistanceToGo();
    x.SetValue(c.position, c.absOffset);
    if (c.incremental) {
      x.ToggleAbsInc();
      x.PresetIncremental(c.preset);
    }
    x.SetTarget(c.target);
    EXPECT_DOUBLE_EQ(x.GetReading(), c.reading) << c.name;
    EXPECT_EQ(x.ShowsAbsWord(), !c.incremental && !c.distanceToGo) << c.name;
  }
}

TEST_F(BigDroTest, SetValueKeepsOrZeroesTheIncrementalReading) {
  CDRO1AxisDisplay& x = *Dro(1).GetAxisDisplay(0);
  x.SetValue(5, 0);
  x.SetPosition(8);
  EXPECT_DOUBLE_EQ(x.GetIncrementalReading(), 3);
  x.SetValue(20, 0);
  EXPECT_DOUBLE_EQ(x.GetIncrementalReading(), 0) << "absolute mode zeroes it";
  x.SetPosition(23);
  x.ToggleAbsInc();
  // The position jumps from 23 to 50, yet the 3 built up since 20 stays.
  x.SetValue(50, 0);
  EXPECT_DOUBLE_EQ(x.GetIncrementalReading(), 3) << "incremental mode keeps it";
}

TEST_F(BigDroTest, SmallMovesAreNotRedrawn) {
  CDRO1AxisDisplay& x = *Dro(1).GetAxisDisplay(0);
  x.SetValue(0, 0);
  x.SetPosition(0.00003);
  EXPECT_DOUBLE_EQ(x.GetLastValue(), 0);
  // From 0.00003 to -0.00003 is a step of 0.00006, but the comparison is with the last accepted
  // value, 0, so it is still dropped.
  x.SetPosition(-0.00003);
  EXPECT_DOUBLE_EQ(x.GetLastValue(), 0);
  x.SetPosition(0.00004);
  EXPECT_DOUBLE_EQ(x.GetLastValue(), 0.00004);
}

TEST_F(BigDroTest, OffsetsAxesAndHalving) {
  CBigDroWindow& lathe = Dro(3);
  ASSERT_EQ(lathe.GetAxisCount(), 2);
  lathe.SetOffsets(1, 2, 3);
  double x = 9, y = 9, z = 9;
  lathe.GetOffsets(x, y, z);
  EXPECT_EQ(z, 0);
  lathe.SetPositions(11, 12, 99);
  // GetOffsets wrote 0 into z; 9 goes back in to show that GetPositions leaves the third argument
  // alone on two axes.
  z = 9;
  lathe.GetPositions(x, y, z);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 10);
  EXPECT_EQ(z, 9) << "no third axis on a lathe";

  CBigDroWindow& mill = Dro(1);
  mill.SetOffsets(1, 2, 3);
  mill.DisableOffsets();
  // With the offsets on, Z would read 10 - 3 = 7.
  mill.SetPositions(10, 10, 10);
  mill.GetPositions(x, y, z);
  EXPECT_DOUBLE_EQ(z, 10) << "raw board positions";
  mill.EnableOffsets();
  CDRO1AxisDisplay& row = *mill.GetAxisDisplay(2);
  row.SetValue(10, 4);
  row.ToggleAbsInc();
  row.PresetIncremental(8);
  mill.HalveAxis('Z');
  EXPECT_DOUBLE_EQ(row.GetIncrementalReading(), 4);
  EXPECT_EQ(row.GetAbsOffset(), 0);
  EXPECT_EQ(row.GetDisplayOffset(), 0);
  mill.HighlightAxis('Z');
  EXPECT_EQ(row.GetRowBackground(), 0x00C0FFu);
  mill.UnhighlightAll();
  EXPECT_EQ(row.GetRowBackground(), 0xC0C0C0u);
}

}  // namespace
