// A CAM lathe file as a shop brings it: imported through Program I/O, where the real launcher and
// converter turn it into conversational lathe events, drawn in the part view and run on the built-in
// board.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/shell/ControlSessionTest.h"

namespace {

using qen::test::BoxWatcher;
using qen::test::RunRecord;

class CamLatheImport : public qen::test::ControlSessionTest {};

TEST_F(CamLatheImport, ACamLatheFileBecomesEventsThatAreDrawnAndRun) {
  StartLatheWithCamFile("SHAFT.LNC",
                        "%SHAFT\r\nN10 G21 G97 G99\r\nN20 T1\r\nN30 S800 M3\r\nN40 G0 X40. Z2.\r\n"
                        "N50 G1 Z-20. F.2\r\nN60 X50. (SHOULDER)\r\nN70 G2 X60. Z-25. I0. K-5.\r\nN80 M0\r\n"
                        "N90 G0 X80. Z10.\r\nN100 M30\r\n");

  BoxWatcher boxes;
  ASSERT_TRUE(OpenThroughProgramIo("SHAFT.LNC"));
  const CProgramDoc& doc = CurrentProgramDoc();
  EXPECT_EQ(doc.gcodeProgram, 0) << "the program is conversational now";
  EXPECT_EQ(doc.name, "SHAFT");
  // The first rapid is written over by the turn that starts where it ends; the stop is a position.
  ASSERT_EQ(doc.events.Count(), 5) << "two turns, the arc, the stop and the last rapid: " << State();
  GetSysStat().SetToolTableLoaded(true);
  EXPECT_EQ(EventsNotOk(), "") << "the loader takes every converted event as complete";
  ASSERT_TRUE(DrawInPartView("import-cam-lathe-part-view.png"));

  RunRecord record;
  ASSERT_TRUE(RunToEnd(record));
  EXPECT_EQ(boxes.Shown(), 0) << "no message box on the way: " << State();
  EXPECT_EQ(record.programStops, 1) << "M0 held the run once";
  // The board's X is the radius; the lathe's Z runs on the board's second axis.
  EXPECT_TRUE(record.Reached(1, {20, -20, 0})) << "the turn reached its end" << record.Ends(1);
  EXPECT_TRUE(record.Reached(2, {25, -20, 0})) << "the shoulder was faced up" << record.Ends(2);
  EXPECT_GT(record.ArcsOf(3), 0) << "the arc is cut as an arc" << record.Summary();
  EXPECT_TRUE(record.Reached(3, {30, -25, 0})) << record.Ends(3);
  EXPECT_TRUE(record.Reached(5, {40, 10, 0})) << "the last rapid" << record.Ends(5);
}

}  // namespace
