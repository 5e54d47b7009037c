// The status object's changes as the operator sees them on a real main window: units, axis mode,
// tool, feed override, DRO offsets and the DRO's numbers in the language module's formats.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/LanguageText.h"
#include "framework/ResourceText.h"
#include "geometry/GeoLine.h"
#include "settings/CConfig.h"
#include "shell/ProductSwitch.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

#include <string>

namespace {

using qen::test::Narrow;
using qen::test::WidgetTest;

// The status object, main window, slave block and MachineMode come from global accessors and
// outlive a test. SetUp therefore puts the ones these tests depend on into a known state, and
// TearDown undoes what a later test would inherit.
class SysStatScreen : public WidgetTest {
 protected:
  void SetUp() override {
    main = &GetMainWindow();
    status.SetProductModel(ProductModel());
    MachineMode = 1;
    status.GetToolTable().ClearAll();
    // The run goes off before SetTool, because the tool field is not updated while a run is
    // active. With the table already cleared, tool 1 brings no offsets from an earlier test.
    status.ClearRunActive();
    status.SetTool(1);
    status.SetDefaultFormat(0);
  }
  // Restores inches, mode 1 and a zero handwheel flag before the base class tears down. Tests that
  // change the product model, tool mode or reference values put those back themselves.
  void TearDown() override {
    status.ClearRunActive();
    status.SetInch();
    MachineMode = 1;
    GetSlave().GetSharedBlock()->HandwheelCourseFine = 0;
    WidgetTest::TearDown();
  }
  std::string Top(int field) { return Narrow(main->TopStrip.GetField(field).CopyTextW().c_str()); }
  std::string Res(int id) { return Narrow(GetResText(id)); }

  SysStat& status = GetSysStat();
  CMainWindow* main = nullptr;
};

TEST_F(SysStatScreen, UnitsFieldFollowsTheDisplayUnit) {
  status.SetMetric();
  EXPECT_EQ(Top(CTopStatusStrip::eUnits), Res(146));
  EXPECT_TRUE(status.IsMetric());
  status.ToggleUnits();
  EXPECT_EQ(Top(CTopStatusStrip::eUnits), Res(14));
  EXPECT_FALSE(status.IsMetric());
  status.ToggleUnits();
  EXPECT_EQ(Top(CTopStatusStrip::eUnits), Res(146));
  // Without these two checks, a missing or identical resource text would let the comparisons above
  // pass while the field showed nothing useful.
  ASSERT_FALSE(Res(146).empty());
  EXPECT_NE(Res(146), Res(14));
}

// The cases run 2, 1, 2, 1 from SetUp's mode 1, so each step is a real change and a setter that
// did nothing would fail.
TEST_F(SysStatScreen, AxisModeFieldShowsTwoOrThreeAxesOnAMill) {
  struct Case {
    const char* action;
    int mode;
    int text;
  } cases[] = {
      {"two", 2, 771}, {"three", 1, 772}, {"set 2", 2, 771}, {"set 1", 1, 772},
  };
  for (const Case& c : cases) {
    const std::string action = c.action;
    if (action == "two") status.SetTwoAxisMode();
    else if (action == "three") status.SetThreeAxisMode();
    else status.SetMachineMode(action == "set 2" ? 2 : 1);
    EXPECT_EQ(MachineMode, c.mode) << c.action;
    EXPECT_EQ(Top(CTopStatusStrip::eAxisMode), Res(c.text)) << c.action;
  }
}

// SetTool returns 0 for an accepted number and 1 for a refused one. During a run it still changes
// the current tool to 8 and holds back just the field.
TEST_F(SysStatScreen, ToolFieldShowsTheNewToolUnlessARunIsActive) {
  ASSERT_EQ(status.SetTool(7), 0);
  EXPECT_EQ(Top(CTopStatusStrip::eTool), Res(349) + " 7");
  status.SetRunActive();
  ASSERT_EQ(status.SetTool(8), 0);
  EXPECT_EQ(status.GetTool(), 8);
  EXPECT_EQ(Top(CTopStatusStrip::eTool), Res(349) + " 7") << "a running program keeps its field";
  status.ClearRunActive();
  // The run is over here, so it cannot be what keeps the field at 7: the number 100 is refused.
  // The end of the run has not brought tool 8 into the field either.
  EXPECT_EQ(status.SetTool(100), 1);
  EXPECT_EQ(Top(CTopStatusStrip::eTool), Res(349) + " 7");
}

// The percent is held between 1 and 150: 200 shows as 150 and 0 as 1. The bar's width is the
// clamped percent itself, not the number asked for.
TEST_F(SysStatScreen, FeedOverrideFieldAndBarShowTheClampedPercent) {
  struct Case {
    int asked;
    const char* shown;
    int bar;
  } cases[] = {{80, "80", 80}, {200, "150", 150}, {0, "1", 1}, {100, "100", 100}};
  CLockedField& value = main->FeedStrip.GetField(COverrideStrip::eOverrideValue);
  CLockedField& bar = main->FeedStrip.GetField(COverrideStrip::eBar);
  for (const Case& c : cases) {
    status.SetFeedOverride(c.asked);
    EXPECT_EQ(Narrow(value.GetTextW()), c.shown) << c.asked;
    EXPECT_EQ(bar.GetWidth(), c.bar) << c.asked;
  }
}

TEST_F(SysStatScreen, ToolOffsetsReachTheDroWithTheNoseOnALathe) {
  CToolRecord& mill = status.GetToolTable().GetRecord(3);
  mill.SetNumber(3);
  mill.SetZOffset(12.0);
  mill.SetZMod(0.5);
  ASSERT_EQ(status.SetTool(3), 0);
  // Starting at 9 makes an output that GetOffsets left unwritten fail the checks. On the mill the
  // DRO's Z is offset plus modifier, 12.0 + 0.5 = 12.5.
  double x = 9, y = 9, z = 9;
  main->BigDro.GetOffsets(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, 0.0);
  EXPECT_DOUBLE_EQ(z, 12.5);

  ProductModel lathe;
  lathe.machineKind = 2;
  lathe.edition = 3;
  status.SetProductModel(lathe);
  MachineMode = 3;
  // On the lathe the DRO gets the negated tool offsets, the tool's Z offset going to the second
  // axis, with the nose radius added for kind 1 and taken off for kind 4. X is -2.0 + 0.4 = -1.6
  // for kind 1 and -2.4 for kind 4, while kind 5 leaves the radius out.
  struct Case {
    int kind;
    double droX, droY;
  } cases[] = {{1, -2.0 + 0.4, -1.0 + 0.4}, {4, -2.0 - 0.4, -1.0 - 0.4}, {5, -2.0, -1.0}};
  for (const Case& c : cases) {
    CToolRecord& tool = status.GetToolTable().GetRecord(4);
    tool.SetNumber(4);
    tool.SetType(c.kind);
    tool.SetRadius(0.4);
    tool.SetXOffset(2.0);
    tool.SetZOffset(1.0);
    // The same tool number is selected in each round, so SetTool has to pass on the edited record
    // even when the number does not change.
    ASSERT_EQ(status.SetTool(4), 0);
    main->BigDro.GetOffsets(x, y, z);
    EXPECT_NEAR(x, c.droX, 1e-12) << "kind " << c.kind;
    EXPECT_NEAR(y, c.droY, 1e-12) << "kind " << c.kind;
    EXPECT_DOUBLE_EQ(GetSlave().GetXOffset(), -2.0) << "the board gets the offset without the nose";
  }
  MachineMode = 1;
  status.SetProductModel(ProductModel());
}

TEST_F(SysStatScreen, DroAbsIncToggleFlipsEveryAxis) {
  // A known start for the axes, so that the first toggle must give incremental and the second
  // absolute.
  main->BigDro.SetAllAbsolute();
  status.ToggleDroAbsInc();
  for (int i = 0; i < main->BigDro.GetAxisCount(); ++i) EXPECT_FALSE(main->BigDro.GetAxisDisplay(i)->IsAbsMode()) << i;
  status.ToggleDroAbsInc();
  for (int i = 0; i < main->BigDro.GetAxisCount(); ++i) EXPECT_TRUE(main->BigDro.GetAxisDisplay(i)->IsAbsMode()) << i;
}

// The formats come from the language module itself: no test source stands in for it.
TEST_F(SysStatScreen, DroNumbersUseTheLanguageModuleFormats) {
  SetLanguageTextSource(nullptr);
  // The flag and the letter choose the step a value is rounded to, which can be coarser than its
  // last digit. In inches 1 mm is 0.03937 and reads 0.0394, or 0.0395 with the flag set; in metric
  // X, 12.3456 reads 12.345 and not 12.346.
  struct Case {
    bool metric;
    char letter;
    bool fine;
    double mm;
    const char* expected;
  } cases[] = {
      {false, 'X', false, 1.0, "0.0394"},   {false, 'X', true, 1.0, "0.0395"},  {false, 'Z', false, -25.4, "-1.0000"},
      {true, 'X', false, 12.3456, "12.345"}, {true, 'Z', false, 0.013, "0.020"}, {true, 'Z', true, 0.03, "0.05"},    {true, 'T', false, -0.012, "-0.010"},
      {true, 'Q', false, 3.14159, "3.14"},   {false, 'Q', false, 0.0, "0.0000"},
      // A hair below zero rounds to a zero, which reads without a sign.
      {true, 'Q', false, -0.001, "0.00"},    {false, 'X', false, -0.00001, "0.0000"}, {true, 'T', false, -0.002, "0.000"},
  };
  SlaveSharedBlock* block = GetSlave().GetSharedBlock();
  for (const Case& c : cases) {
    if (c.metric) status.SetMetric();
    else status.SetInch();
    block->HandwheelCourseFine = c.fine ? 1 : 0;
    EXPECT_EQ(status.FormatAxisValue(c.mm, c.letter), c.expected) << c.letter << " " << c.mm << (c.metric ? " mm" : " in");
  }
  // The last table case leaves the status metric. Inches, absolute mode and zero offsets make the
  // axis show its position alone, and since positions are in millimetres 25.4 must read 1.0000.
  block->HandwheelCourseFine = 0;
  status.SetInch();
  main->BigDro.SetAllAbsolute();
  main->BigDro.SetOffsets(0, 0, 0);
  main->BigDro.SetPositions(25.4, 0, 0);
  CDRO1AxisDisplay* xAxis = main->BigDro.GetAxisDisplay(0);
  ASSERT_NE(xAxis, nullptr);
  xAxis->DrawValue(true);
  EXPECT_NE(xAxis->GetLastText().find("1.0000"), std::string::npos) << "'" << xAxis->GetLastText() << "'";
  // An axis settled a hair below zero reads zero on the big DRO, without a minus.
  main->BigDro.SetPositions(-0.00001, 0, 0);
  xAxis->DrawValue(true);
  EXPECT_EQ(xAxis->GetLastText(), "  0.0000");
}

TEST_F(SysStatScreen, MillLatheSwitchAppliesTheOtherKindAndEmptiesTheProgram) {
  CConfig& config = GetConfig();
  // The configured model outlives the test, so it is kept here and applied again at the end, where
  // RebuildAxes also brings the DRO back in line with it.
  const int savedId = config.ProductID;
  config.ProductID = 1;
  config.ApplyModel(0);
  struct Case {
    const char* step;
    int model;
    int mode;
    int axes;
  } cases[] = {{"mill of the first family to its lathe", 4, 3, 2}, {"and back to the mill", 1, 1, 3}};
  // The cases form a chain: the second starts from model 4, which the first one left. A line is
  // appended in each round, so an empty program afterwards is the work of the switch.
  for (const Case& c : cases) {
    status.SelectProgram(0);
    GetProgramDoc(0).events.Append(CGeoLine(CGeoPoint(0, 0, 0), CGeoPoint(1, 0, 0)));
    SwitchMillLathe();
    EXPECT_EQ(config.ProductID, c.model) << c.step;
    EXPECT_EQ(MachineMode, c.mode) << c.step;
    EXPECT_TRUE(IsCurrentProgramEmpty()) << c.step;
    EXPECT_EQ(main->BigDro.GetAxisCount(), c.axes) << c.step;
  }
  // This relies on the loop having ended on model 1.
  SwitchProductFamily();
  EXPECT_EQ(config.ProductID, 11) << "the first family's mill turns into the second family's";
  config.ProductID = savedId;
  config.ApplyModel(0);
  main->BigDro.RebuildAxes();
}

TEST_F(SysStatScreen, GangToolingTakesTheReferenceXFromTheDro) {
  ProductModel lathe;
  lathe.machineKind = 2;
  lathe.edition = 3;
  status.SetProductModel(lathe);
  MachineMode = 3;
  // Tool 1 was already selected in SetUp, so the reference position has to reflect a record edited
  // after the selection.
  CToolRecord& tool = status.GetToolTable().GetRecord(1);
  tool.SetNumber(1);
  tool.SetType(1);
  tool.SetRadius(0.5);
  status.ReferenceValue(1) = 70.0;
  status.ReferenceValue(2) = -5.0;
  status.SetReferenceSet(true);
  // The DRO stands away from both reference values, so the results tell which source was used.
  // Tool mode 1 gives X = 40.0 + 0.5 = 40.5 from the DRO, modes 0 and 2 give 70.0 + 0.5 = 70.5
  // from the stored value. Y stays -5.0 + 0.5 = -4.5 in the three modes, although the DRO reads
  // -12.
  main->BigDro.SetPositions(40.0, -12.0, 0.0);
  struct Case {
    int toolMode;
    double x;
  } cases[] = {{0, 70.5}, {1, 40.5}, {2, 70.5}};
  for (const Case& c : cases) {
    status.SetToolMode(c.toolMode);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(status.GetRefPosition(&x, &y, &z), 0) << c.toolMode;
    EXPECT_DOUBLE_EQ(x, c.x) << "tool mode " << c.toolMode;
    EXPECT_DOUBLE_EQ(y, -4.5) << "tool mode " << c.toolMode;
  }
  status.SetToolMode(0);
  status.SetReferenceSet(false);
  status.ReferenceValue(1) = 0.0;
  status.ReferenceValue(2) = 0.0;
  MachineMode = 1;
  status.SetProductModel(ProductModel());
}

}  // namespace
