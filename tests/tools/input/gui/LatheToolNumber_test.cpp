// A CAM lathe program that calls its tool as T0101 (tool 1 with offset 1) becomes events of tool 101, as
// the converter's rules write the word whole. Imported through Program I/O with the real converter,
// drawn and started on the built-in board, it shows what the control makes of a tool outside its 1 to 99.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run/RunProgress.h"
#include "tests/shell/ControlSessionTest.h"
#include "widgets/ErrorMessage.h"

namespace {

using qen::test::BoxWatcher;
namespace controlkeys = qen::test::controlkeys;
namespace controlrows = qen::test::controlrows;

constexpr const char* kToolKindWarning = "WARNING 9135: Event ";
constexpr const char* kToolKindText = "The tool of this event is not of a kind that cuts it.";
constexpr const char* kToolNumberBox = "STOP 9239: TOOL NUMBER";

class LatheToolNumber : public qen::test::ControlSessionTest {};

std::string ErrorLogText() {
  std::ifstream log(TranslatePath("C:\\QEN\\Errors.txt"));
  return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
}

int Occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST_F(LatheToolNumber, AToolWrittenAsT0101IsTool101AndTheRunIsRefusedBeforeTheBoardMoves) {
  StartLatheWithCamFile("PIN.LNC",
                        "%PIN\r\nN10 G21 G97 G99\r\nN20 T0101\r\nN30 S800 M3\r\nN40 G0 X40. Z2.\r\nN50 G1 Z-20. F.2\r\n"
                        "N60 X50.\r\nN70 G0 X80. Z10.\r\nN80 M30\r\n");

  BoxWatcher boxes;
  ASSERT_TRUE(OpenThroughProgramIo("PIN.LNC"));
  const CProgramDoc& doc = CurrentProgramDoc();
  ASSERT_EQ(doc.events.Count(), 3) << "the turn, the face and the last rapid: " << State();
  GetSysStat().SetToolTableLoaded(true);
  EXPECT_EQ(EventsNotOk(), "") << "the loader takes every converted event as complete";
  ASSERT_TRUE(DrawInPartView("lathe-tool-101-part-view.png"));
  EXPECT_EQ(boxes.Shown(), 0) << "the drawing shows the path without a word on the tool: " << State();

  // The control keeps tools 1 to 99. Tool 101 is refused when the run is prepared, before the board
  // moves: run on, it would cut with the last tool's offsets.
  GetSlave().KeepEmulatorLog(true);
  Press(controlkeys::F5);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == controlrows::Run; })) << State();
  Press(controlkeys::F1);
  ASSERT_TRUE(HandleKeysUntil([] { return Occurrences(ErrorLogText(), kToolNumberBox) > 0; })) << State();
  // The preparation's own thread shows the box: the operator's key goes to the box.
  ASSERT_TRUE(HandleKeysUntil([] { return CErrorMessage::GetShownBox() != nullptr; })) << State();
  PostMessage(CErrorMessage::GetShownBox(), WM_KEYDOWN, static_cast<WPARAM>(controlkeys::F8), 0);
  EXPECT_TRUE(HandleKeysUntil([] { return CErrorMessage::GetShownBox() == nullptr && IsPreprocessingDone(); }))
      << State();
  EXPECT_EQ(GetRunRecordCount(), 0) << "nothing of the refused program is left to run";
  EXPECT_FALSE(WaitingAtToolChange()) << State();
  const std::vector<EmulatedMove> board = GetSlave().TakeEmulatorLog();
  EXPECT_EQ(std::count_if(board.begin(), board.end(), [](const EmulatedMove& m) { return m.group == 'G'; }), 0)
      << "the board never moved";
  const std::string logged = ErrorLogText();
  EXPECT_EQ(Occurrences(logged, kToolNumberBox), 1) << logged;
  // Tool 101 has no record in the tool table either: each event's warning comes before the refusal.
  EXPECT_EQ(Occurrences(logged, kToolKindWarning), 3) << logged;
  EXPECT_EQ(Occurrences(logged, kToolKindText), 3) << logged;
}

}  // namespace
