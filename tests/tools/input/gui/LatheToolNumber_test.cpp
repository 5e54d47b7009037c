// A CAM lathe program that calls its tool as T0101 (tool 1 with offset 1) becomes events of tool 1, the
// tool that carries its own offsets on this control. Imported through Program I/O with the real
// converter, drawn and run on the built-in board, it runs with that tool from start to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/shell/ControlSessionTest.h"

namespace {

using qen::test::BoxWatcher;
using qen::test::RunRecord;

constexpr const char* kToolNumberBox = "9239";
constexpr const char* kToolKindText = "The tool of this event is not of a kind that cuts it.";

class LatheToolNumber : public qen::test::ControlSessionTest {};

std::string ErrorLogText() {
  std::ifstream log(TranslatePath("C:\\QEN\\Errors.txt"));
  return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
}

TEST_F(LatheToolNumber, AToolWrittenAsT0101IsTool1AndTheProgramRunsWithIt) {
  StartLatheWithCamFile("PIN.LNC",
                        "%PIN\r\nN10 G21 G97 G99\r\nN20 T0101\r\nN30 S800 M3\r\nN40 G0 X40. Z2.\r\nN50 G1 Z-20. F.2\r\n"
                        "N60 X50.\r\nN70 G0 X80. Z10.\r\nN80 M30\r\n");

  BoxWatcher boxes;
  ASSERT_TRUE(OpenThroughProgramIo("PIN.LNC"));
  const CProgramDoc& doc = CurrentProgramDoc();
  ASSERT_EQ(doc.events.Count(), 3) << "the turn, the face and the last rapid: " << State();
  GetSysStat().SetToolTableLoaded(true);
  EXPECT_EQ(EventsNotOk(), "") << "the loader takes every converted event as complete";
  ASSERT_TRUE(DrawInPartView("lathe-tool-1-part-view.png"));
  EXPECT_EQ(boxes.Shown(), 0) << "the drawing shows the path without a word on the tool: " << State();

  // The run stops once, for tool 1, and goes on to its end: no refusal of a tool outside 1 to 99, no
  // event without a tool that cuts it.
  RunRecord record;
  ASSERT_TRUE(RunToEnd(record)) << ErrorLogText();
  EXPECT_EQ(record.toolChanges, std::vector<int>{1});
  const std::string logged = ErrorLogText();
  EXPECT_EQ(logged.find(kToolNumberBox), std::string::npos) << logged;
  EXPECT_EQ(logged.find(kToolKindText), std::string::npos) << logged;
  EXPECT_FALSE(record.MovesOf(1).empty()) << "the turn was cut";
}

}  // namespace
