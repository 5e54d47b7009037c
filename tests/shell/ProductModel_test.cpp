/*
 * Checks the table of product models and what applying one of its rows does to the rest of the
 * control. The first test reads sample rows through their capability methods. The fixture tests
 * call ApplyModel with a code and compare the chosen row with what reached the configuration, the
 * slave's shared block, the system state and two globals. Those globals outlive a call, so the row
 * test sets them anew for each case.
 */
#include "settings/ProductModel.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "settings/CConfig.h"
#include "tests/shell/AppliedModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ApplyModelTest : public AppliedModelTest {
 protected:
  // The mode is set after the base set-up, so a test starts from 1 whatever the base or an earlier
  // test left in the global.
  void SetUp() override {
    AppliedModelTest::SetUp();
    MachineMode = 1;
  }
};

}  // namespace

TEST(ProductModelTable, RowsAnswerTheirCapabilities) {
  struct Case {
    int row;
    int id, maxFeed, axes;
    bool spindle, optionA, handwheels;
    int edition;
    bool optionC, lathe;
    int quill;
  };
  const Case cases[] = {
      {0, 0, 6350, 3, true, false, true, 1, false, false, 1},
      {4, 4, 6350, 3, true, false, true, 3, false, true, 1},
      {12, 12, 3810, 3, false, true, false, 2, false, false, 2},
      {14, 14, 3810, 2, false, false, true, 4, false, true, 1},
      {17, 17, 2540, 2, false, true, false, 2, true, false, 1},
      {34, 34, 6350, 3, true, true, true, 1, true, false, 3},
      {38, 38, 6350, 3, true, false, true, 3, true, true, 1},
      {40, 0, 6350, 3, true, false, true, 1, false, false, 1},
  };
  for (const Case& c : cases) {
    const CProductModel& m = ProductModelTable[c.row];
    EXPECT_EQ(m.Id, c.id) << "row " << c.row;
    EXPECT_EQ(m.MaxFeed, c.maxFeed) << "row " << c.row;
    EXPECT_EQ(m.AxisCount, c.axes) << "row " << c.row;
    EXPECT_EQ(m.HasSpindleControl(), c.spindle) << "row " << c.row;
    EXPECT_EQ(m.HasOptionA(), c.optionA) << "row " << c.row;
    EXPECT_EQ(m.HasOptionB(), c.handwheels) << "row " << c.row;
    // Folds the four edition flags into one number: row 14 sets just the fourth, so 0 + 0 + 0 + 4
    // gives 4. A row with no edition would give 0 and match no case.
    EXPECT_EQ(m.IsEdition1() + 2 * m.IsEdition2() + 3 * m.IsEdition3() + 4 * m.IsEdition4(), c.edition)
        << "row " << c.row;
    EXPECT_EQ(m.HasOptionC(), c.optionC) << "row " << c.row;
    EXPECT_EQ(m.IsLathe(), c.lathe) << "row " << c.row;
    EXPECT_EQ(m.IsMill(), !c.lathe) << "row " << c.row;
    EXPECT_EQ(m.HasQuillKind2(), c.quill == 2) << "row " << c.row;
    EXPECT_EQ(m.HasQuillKind3(), c.quill == 3) << "row " << c.row;
  }
  // Three rows share one name, and row 40 even repeats Id 0, so neither name nor Id identifies a
  // row at the ends of the table. From 1 to 38 the Id equals the row index.
  for (int row : {0, 39, 40}) EXPECT_STREQ(ProductModelTable[row].GetName(), "TEST");
  for (int row = 1; row <= 38; ++row) EXPECT_EQ(ProductModelTable[row].Id, row);
}

TEST_F(ApplyModelTest, PicksTheRowAndPushesItsLimitsToTheBoard) {
  struct Case {
    const char* name;
    int code;
    int productId;
    int use2AxisMode;
    int row;
    int productIdAfter;
    int machineMode;  // 0: not looked at (lathes take their final mode at start-up)
    int spindleSpeed;
    ModelPromptTexts prompts;
  };
  // A code such as 12 picks its row and overwrites ProductID. Codes 0 and 41 leave the choice to
  // the ProductID setting, so code 41 with setting 40 gives row 40. The axis setting counts for a
  // 3-axis mill: model 5 goes to mode 2 with setting 1 and stays at 1 with -1.
  const Case cases[] = {
      {"board reports 12", 12, 0, -1, 12, 12, 1, 1000, {965, 971}},
      {"no code, setting 13", 0, 13, -1, 13, 13, 0, 0, {111, 222}},
      {"code 41, setting 0", 41, 0, -1, 0, 0, 1, 1000, {335, 337}},
      {"code 41, setting 40", 41, 40, -1, 40, 40, 1, 1000, {335, 337}},
      {"3-axis mill kept", 5, 0, -1, 5, 5, 1, 1000, {965, 971}},
      {"3-axis mill set to 2 axes", 5, 0, 1, 5, 5, 2, 1000, {965, 971}},
      {"3-axis mill set to 3 axes", 1, 0, 0, 1, 1, 1, 1000, {335, 337}},
      {"2-axis mill ignores the setting", 15, 0, 0, 15, 15, 2, 1000, {965, 971}},
      {"lathe of edition 3", 3, 0, -1, 3, 3, 0, 0, {111, 222}},
  };
  for (const Case& c : cases) {
    CConfig config;
    config.ProductID = c.productId;
    config.SetUse2AxisMode(c.use2AxisMode);
    // Marker values: the two lathe cases expect to find them again, which shows that ApplyModel
    // leaves the prompts alone there.
    ModelPromptTextIds = {111, 222};
    MachineMode = 1;
    config.ApplyModel(c.code);
    const CProductModel& model = ProductModelTable[c.row];
    EXPECT_EQ(config.GetModelRow(), c.row) << c.name;
    EXPECT_EQ(config.ProductID, c.productIdAfter) << c.name;
    EXPECT_EQ(config.GetModelMaxFeed(), model.MaxFeed) << c.name;
    EXPECT_EQ(slave.GetMaxFeed(), model.MaxFeed) << c.name;
    EXPECT_EQ(slave.GetSharedBlock()->FeedRate, model.MaxFeed) << c.name;
    EXPECT_EQ(slave.GetSharedBlock()->SpindleRPMOverride, 170) << c.name << ": 100 % override";
    EXPECT_EQ(slave.GetSharedBlock()->SpindleSpeed, c.spindleSpeed) << c.name;
    if (c.machineMode) {
      EXPECT_EQ(MachineMode, c.machineMode) << c.name;
    }
    EXPECT_EQ(ModelPromptTextIds.first, c.prompts.first) << c.name;
    EXPECT_EQ(ModelPromptTextIds.second, c.prompts.second) << c.name;
    EXPECT_EQ(GetSysStat().GetProductModel().machineKind, model.MachineKind) << c.name;
  }
}

// The second object gets its values from the file while it is constructed, so 12 in place of 3
// shows that the applied model was written, along with the feed of row 12.
TEST_F(ApplyModelTest, WrittenFileHoldsTheAppliedModel) {
  CConfig config;
  config.ProductID = 3;
  config.ApplyModel(12);
  config.WriteConfig("QENConfig.ini");
  const CConfig reread;
  EXPECT_EQ(reread.ProductID, 12);
  EXPECT_EQ(reread.MaxFeed, 3810);
}
