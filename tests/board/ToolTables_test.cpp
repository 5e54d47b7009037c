/*
 * Checks the tool and offset tables as plain containers, without a board. Both have a fixed size
 * and send an index outside it to entry 0, so a lookup yields a usable record for a bad number.
 * Whether an entry counts depends on the number stored in it, not on its offsets.
 */
#include <gtest/gtest.h>

#include "board/OffsetTable.h"
#include "board/ToolTable.h"

namespace {

TEST(ToolTable, NewTableIsEmpty) {
  CToolTable tools;
  EXPECT_EQ(tools.GetSize(), 105);
  EXPECT_EQ(tools.CountTools(), 0);
  EXPECT_FALSE(tools.IsToolDefined(1));
  EXPECT_EQ(tools.Describe(), "TOOLTABLE: 0");
  EXPECT_EQ(tools.GetKindCode(), 20);
}

TEST(ToolTable, ToolIsDefinedOnlyInItsOwnSlot) {
  CToolTable tools;
  tools.GetRecord(3).SetDiameter(10.0);
  tools.GetRecord(3).SetNumber(3);
  EXPECT_TRUE(tools.IsToolDefined(3));
  EXPECT_DOUBLE_EQ(tools.GetRecord(3).GetDiameter(), 10.0);
  EXPECT_DOUBLE_EQ(tools.GetRecord(3).GetRadius(), 5.0);
  // Slot 5 holds number 4, so neither 4 nor 5 is defined, yet CountTools includes it because its
  // number is not zero.
  tools.GetRecord(5).SetNumber(4);
  EXPECT_FALSE(tools.IsToolDefined(5));
  EXPECT_FALSE(tools.IsToolDefined(4));
  EXPECT_FALSE(tools.IsToolDefined(105));
  EXPECT_FALSE(tools.IsToolDefined(-1));
  EXPECT_EQ(tools.CountTools(), 2);
  CToolRecord copy;
  tools.CopyTool(3, copy);
  EXPECT_EQ(copy.GetNumber(), 3);
  tools.ClearAll();
  EXPECT_EQ(tools.CountTools(), 0);
}

TEST(ToolTable, NumbersOutsideTheTableLandInEntryZero) {
  CToolTable tools;
  // The valid entries are 0 to 104. All three writes hit entry 0, and the last one, 1000, remains.
  for (int n : {105, -1, 1000}) {
    tools.GetRecord(n).SetZOffset(n);
    EXPECT_EQ(&tools.GetRecord(n), &tools.GetRecord(0)) << n;
  }
  EXPECT_DOUBLE_EQ(tools.GetRecord(0).GetZOffset(), 1000.0);
  EXPECT_DOUBLE_EQ(tools.GetRecord(104).GetZOffset(), 0.0);
}

TEST(OffsetTable, CountsNumberedEntriesWhateverTheirOffsets) {
  COffsetTable offsets;
  EXPECT_EQ(offsets.GetSize(), 10);
  EXPECT_EQ(&offsets.GetRecord(10), &offsets.GetRecord(0));
  offsets.GetRecord(2).SetNumber(2);
  offsets.GetRecord(3).SetNumber(3);
  offsets.GetRecord(3).SetXOffset(1.5);
  EXPECT_EQ(offsets.CountOffsets(), 2);
  EXPECT_DOUBLE_EQ(offsets.GetOffset(3).GetXOffset(), 1.5);
  EXPECT_EQ(offsets.Describe(), "OFFSET TABLE: 0");
}

}  // namespace
