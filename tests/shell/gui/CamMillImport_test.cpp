// A CAM mill file as a shop brings it: imported through Program I/O, where the real launcher and
// converter turn it into conversational events, drawn in the part view and run on the built-in board.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"

namespace {

using qen::test::control::Mill;

using qen::test::RunRecord;


class CamMillImport : public qen::test::ControlSessionTest {};

TEST_F(CamMillImport, ACamMillFileBecomesEventsThatAreDrawnAndRun) {
  StartControl(Mill);
  SetEndMill(1, 6.0);
  EmptyPartsFolder();
  std::ofstream(TranslatePath("C:\\QEN\\PARTS\\BRACKET.CNC"), std::ios::binary)
      << "%BRACKET\r\n(T1 6MM END MILL)\r\nN10 G90 G21\r\nN20 T1 M6\r\nN30 S1000 M3\r\nN40 G0 X20 Y10 Z2\r\n"
         "N50 G1 Z-1 F3000\r\nN60 X120 Y70\r\nN70 G3 X100 Y90 I-20 J0\r\nN80 G1 X20\r\nN90 G0 Z5\r\n"
         "N100 G81 X60 Y40 Z-3 R2 F500\r\nN110 G80\r\nN120 M0\r\nN130 M30\r\n";

  ASSERT_TRUE(OpenThroughProgramIo("BRACKET.CNC"));
  const CProgramDoc& doc = CurrentProgramDoc();
  EXPECT_EQ(doc.gcodeProgram, 0) << "the program is conversational now";
  EXPECT_EQ(doc.name, "BRACKET");
  // The rapid up, the rapid over the hole at that height, the drill and the rise back to it after the
  // hole (G98 by default) are each a position of their own, as the file moves.
  ASSERT_EQ(EventTypes(), " 4 4 5 4 1 1 2 1 23") << "three lines, the arc, two positions, the drill, a position and the pause";
  GetSysStat().SetToolTableLoaded(true);
  EXPECT_EQ(EventsNotOk(), "") << "the loader takes every converted event as complete";
  ASSERT_TRUE(DrawInPartView("import-cam-mill-part-view.png"));

  RunRecord record;
  ASSERT_TRUE(RunToEnd(record));
  EXPECT_EQ(record.toolChanges, std::vector<int>{1});
  EXPECT_EQ(record.programStops, 1);
  EXPECT_TRUE(record.Reached(2, {120, 70, -1})) << "the line reached the far corner at depth" << record.Ends(2);
  EXPECT_GT(record.ArcsOf(3), 0) << "the arc is cut as an arc" << record.Summary();
  EXPECT_TRUE(record.Reached(3, {100, 90, -1})) << record.Ends(3);
  EXPECT_TRUE(record.Reached(4, {20, 90, -1})) << record.Ends(4);
  EXPECT_TRUE(record.Reached(5, {20, 90, 5})) << "the rapid up" << record.Ends(5);
  EXPECT_TRUE(record.Reached(6, {60, 40, 5})) << "over the hole at the starting height" << record.Ends(6);
  EXPECT_TRUE(record.Reached(7, {60, 40, -3})) << "the hole where its cycle line puts it" << record.Ends(7);
  EXPECT_FALSE(record.Reached(7, {20, 90, -3})) << "no hole at the rapid's end" << record.Ends(7);
}

}  // namespace
