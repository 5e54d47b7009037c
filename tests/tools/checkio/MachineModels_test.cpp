/*
 * Checks the two lookup tables of the I/O check program, the machine models and the screens. The
 * selector turns hertz into the 0 to 4095 reference by the selected model's highest frequency.
 * Both classes keep their current selection when asked for something they do not have.
 */
#include "tools/checkio/MachineModels.h"

#include "tools/checkio/ScreenRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(MachineModelSelectorTest, FrequencyReferenceScalesWithTheSelectedModel) {
  struct Case {
    int model;
    double hz;
    double reference;
  };
  MachineModelSelector selector;
  ASSERT_EQ(MachineModelTable()[21].MaxFrequency, 105);
  // At 10 Hz a 200 Hz model gives 204.75 and the 105 Hz model 390. Values outside the range are
  // clamped, so 500 Hz gives 4095 and -3 Hz gives 0.
  for (const Case& c : {Case{0, 10, 10 * 4095.0 / 200}, Case{21, 10, 10 * 4095.0 / 105}, Case{21, 500, 4095},
                        Case{21, -3, 0}, Case{1, 200, 4095}}) {
    selector.SelectModel(c.model);
    EXPECT_DOUBLE_EQ(selector.HzToReference(c.hz), c.reference) << "model " << c.model << ", " << c.hz << " Hz";
  }
  // The cast cuts 204.75 down to 204. A new selector starts on a 200 Hz row.
  EXPECT_EQ(static_cast<int>(MachineModelSelector().HzToReference(10)), 204) << "the start-up reference";
  selector.SelectModel(21);
  EXPECT_DOUBLE_EQ(selector.ReferenceToHz(4095), 105);
  EXPECT_DOUBLE_EQ(selector.ReferenceToHz(9000), 105);
  EXPECT_DOUBLE_EQ(selector.ReferenceToHz(-1), 0);
}

TEST(MachineModelSelectorTest, InvalidIdKeepsThePreviouslySelectedModel) {
  MachineModelSelector selector;
  selector.SelectModel(58);
  EXPECT_EQ(selector.CurrentRow(), 0);
  selector.SelectModel(3);
  EXPECT_TRUE(selector.IsEdition3());
  // Id 0 is refused as well, although row 0 exists: it is the starting row and cannot be chosen
  // again.
  for (const int id : {0, 58, -1, 255}) {
    selector.SelectModel(id);
    EXPECT_EQ(selector.CurrentRow(), 3) << id;
  }
}

TEST(MachineModelSelectorTest, TableHasTheDefaultRowsAndFrequencyRanges) {
  const MachineModelRows& table = MachineModelTable();
  for (const int row : {0, 56, 57}) {
    EXPECT_STREQ(table[row].Name, "TEST");
    EXPECT_EQ(table[row].Id, 0);
    EXPECT_EQ(table[row].MaxFrequency, 200);
  }
  // From 1 to 55 the id equals the row index, so a row moved within the table would fail here.
  for (int id = 1; id <= 55; ++id) {
    EXPECT_EQ(table[id].Id, id);
    EXPECT_TRUE(table[id].MinFrequency == 5 || table[id].MinFrequency == 8 || table[id].MinFrequency == 10) << id;
    EXPECT_GE(table[id].MaxFrequency, 105) << id;
    EXPECT_LE(table[id].MaxFrequency, 200) << id;
  }
}

TEST(ScreenRegistryTest, RegistersAHundredScreensAndSelectsByExactName) {
  ScreenRegistry registry;
  EXPECT_STREQ(registry.CurrentName(), "");
  EXPECT_EQ(registry.Current(), nullptr);
  for (int i = 0; i < ScreenRegistry::kCapacity; ++i)
    EXPECT_EQ(registry.Register(("Screen" + std::to_string(i)).c_str(), nullptr), i);
  EXPECT_EQ(registry.Register("OneTooMany", nullptr), -1);
  EXPECT_EQ(registry.Select("Screen7"), 7);
  EXPECT_EQ(registry.Select("screen8"), 7) << "names are compared case by case";
  // A name that is not registered returns the index still selected, 7, and not -1 as a refused
  // Register does.
  EXPECT_EQ(registry.Select("OneTooMany"), 7);
  EXPECT_STREQ(registry.CurrentName(), "Screen7");
}

}  // namespace
