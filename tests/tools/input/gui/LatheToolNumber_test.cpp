// A CAM lathe program that calls its tool as T0101 (tool 1 with offset 1) becomes events of tool 101, as
// the converter's rules write the word whole. Imported through Program I/O with the real converter,
// drawn and run on the built-in board, it shows what the control makes of a tool outside its 1 to 99.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/shell/ControlSessionTest.h"

namespace {

using qen::test::BoxWatcher;
using qen::test::RunRecord;

constexpr int LatheModel = 3;
constexpr const char* kToolKindWarning = "WARNING 9135: Event ";
constexpr const char* kToolKindText = "The tool of this event is not of a kind that cuts it.";

class LatheToolNumber : public qen::test::ControlSessionTest {};

int Occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST_F(LatheToolNumber, AToolWrittenAsT0101IsTool101AndEachEventWarnsOfIt) {
  StartControl(LatheModel);
  CToolRecord& tool = GetSysStat().GetToolTable().GetTool(1);
  tool.SetNumber(1);
  tool.SetDiameter(0.0);
  tool.SetType(1);
  EmptyPartsFolder();
  std::ofstream(TranslatePath("C:\\QEN\\PARTS\\PIN.LNC"), std::ios::binary)
      << "%PIN\r\nN10 G21 G97 G99\r\nN20 T0101\r\nN30 S800 M3\r\nN40 G0 X40. Z2.\r\nN50 G1 Z-20. F.2\r\n"
         "N60 X50.\r\nN70 G0 X80. Z10.\r\nN80 M30\r\n";

  BoxWatcher boxes;
  ASSERT_TRUE(OpenThroughProgramIo("PIN.LNC"));
  const CProgramDoc& doc = CurrentProgramDoc();
  ASSERT_EQ(doc.events.Count(), 3) << "the turn, the face and the last rapid: " << State();
  GetSysStat().SetToolTableLoaded(true);
  EXPECT_EQ(EventsNotOk(), "") << "the loader takes every converted event as complete";
  ASSERT_TRUE(DrawInPartView("lathe-tool-101-part-view.png"));
  EXPECT_EQ(boxes.Shown(), 0) << "the drawing shows the path without a word on the tool: " << State();

  RunRecord record;
  ASSERT_TRUE(RunToEnd(record));
  EXPECT_EQ(record.toolChanges, std::vector<int>{101}) << "the run stops for tool 101 to be put in";
  // Tool 101 has no record in the tool table: the operator is warned of each event's tool.
  EXPECT_EQ(boxes.Shown(), 3) << State();
  std::ifstream log(TranslatePath("C:\\QEN\\Errors.txt"));
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Occurrences(logged, kToolKindWarning), 3) << State();
  EXPECT_EQ(Occurrences(logged, kToolKindText), 3) << State();
  EXPECT_TRUE(record.Reached(2, {25, -20, 0})) << "the run goes on to its end" << record.Ends(2);
}

}  // namespace
