// A program kept in the older block format of the mill, imported through Program I/O: the real launcher
// and QENQEL turn it into conversational events, which are drawn in the part view and run on the
// built-in board.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"

namespace {

using qen::test::control::Mill;

using qen::test::RunRecord;


class BlockProgramImport : public qen::test::ControlSessionTest {};

TEST_F(BlockProgramImport, AKwbProgramBecomesEventsThatAreDrawnAndRun) {
  StartControl(Mill);
  SetEndMill(1, 6.0);
  EmptyPartsFolder();
  std::ofstream(TranslatePath("C:\\QEN\\PARTS\\1234.KWB"), std::ios::binary)
      << "PN1234 G21;\r\nG130 X+0.00 Y+0.00;\r\n"
         "G131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000;\r\n"
         "N1 G100 X+10.00A Y+10.00A ZR+2.00A D6.00 S1000 T01;\r\n"
         "N2 G101 XB+10.00A YB+10.00A ZR+2.00A ZB-1.00A XE+60.00A YE+10.00A ZE-1.00A TC0 F300.0 FZ100.0 D6.00 "
         "CR0.00 S1000 T01;\r\n"
         "N3 G101 XB+60.00A YB+10.00A ZR+2.00A ZB-1.00A XE+60.00A YE+40.00A ZE-1.00A TC0 F300.0 FZ100.0 D6.00 "
         "CR0.00 S1000 T01;\r\n"
         "N4 G116 X+30.00A Y+30.00A ZR+2.00A ZE-3.00A NP01 FZ100.0 DB0 D6.00 DW0.0 S1000 T01;\r\n"
         "%\r\n";

  ASSERT_TRUE(OpenThroughProgramIo("1234.KWB"));
  const CProgramDoc& doc = CurrentProgramDoc();
  EXPECT_EQ(doc.gcodeProgram, 0) << "the program is conversational";
  ASSERT_EQ(doc.events.Count(), 4) << "the position, two lines and the drill: " << State();
  GetSysStat().SetToolTableLoaded(true);
  EXPECT_EQ(EventsNotOk(), "") << "the loader takes every converted event as complete";
  ASSERT_TRUE(DrawInPartView("import-kwb-part-view.png"));

  RunRecord record;
  ASSERT_TRUE(RunToEnd(record));
  EXPECT_EQ(record.toolChanges, std::vector<int>{1});
  EXPECT_TRUE(record.Reached(2, {60, 10, -1})) << "the first line at its depth" << record.Ends(2);
  EXPECT_TRUE(record.Reached(3, {60, 40, -1})) << record.Ends(3);
  EXPECT_TRUE(record.Reached(4, {30, 30, -3})) << "the hole is drilled to its depth" << record.Ends(4);
}

}  // namespace
