// One hole drilled from the read-out without writing a program: the single operations' drill filled in
// through the event editor and run at once on the built-in board, then back to the read-out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "screens/editor/ProgEditor.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"

namespace {

using qen::test::control::Mill;

using qen::test::BoxWatcher;
using qen::test::RunRecord;
namespace keys = qen::test::controlkeys;

constexpr int DroRow = 20, DoOneRow = 23, EditorRow = 247, DoOneRunRow = 248, DoOneRunOverRow = 249;

class DroSingleDrill : public qen::test::ControlSessionTest {
 protected:
  bool At(int row) {
    return HandleKeysUntil([row] { return MainScreenTable.GetCurrent() == row; });
  }

  // Every field the editor asks for gets its value by the prompt it shows, else 1, as the operator
  // types it; the last entry stores the event and leads on.
  void FillInTheEditor(const std::vector<std::pair<int, std::string>>& values) {
    for (int guard = 0; guard < 40 && MainScreenTable.GetCurrent() == EditorRow; ++guard) {
      CEventField* field = ProgEditor.CurrentField();
      ASSERT_NE(field, nullptr) << State();
      std::string value = "1";
      for (const auto& [prompt, text] : values)
        if (field->GetPromptTextId() == prompt) value = text;
      const int row = ProgEditor.SelectedRow();
      for (char c : value) Press(c == '.' ? 190 : c == '-' ? 189 : c);
      Press(keys::Enter);
      ASSERT_TRUE(HandleKeysUntil([row] {
        return MainScreenTable.GetCurrent() != EditorRow || ProgEditor.SelectedRow() != row;
      })) << "entry " << value << " for prompt " << field->GetPromptTextId() << ": " << State();
    }
  }
};

TEST_F(DroSingleDrill, TheHoleIsDrilledToItsDepthAndTheReadOutComesBack) {
  StartControl(Mill);
  SetEndMill(1, 6.0);
  BoxWatcher boxes;
  Press(keys::F1);
  ASSERT_TRUE(At(DroRow)) << State();
  Press(keys::F3);
  ASSERT_TRUE(At(DoOneRow)) << State();
  Press(keys::F2);  // drill
  ASSERT_TRUE(At(EditorRow)) << State();
  // X, Y, Z rapid, Z bottom, tool, speed, Z feed, one peck and no dwell.
  FillInTheEditor({{436, "30"}, {437, "20"}, {199, "2"}, {203, "-6"}, {116, "1"}, {350, "1000"},
                   {210, "300"}, {580, "1"}, {678, "0"}});
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(GetProgramDoc(2).events.Count(), 1) << "the single operation holds the drill";
  ASSERT_TRUE(At(DoOneRunRow)) << State();
  EXPECT_EQ(GetSysStat().GetProgramSlot(), 2) << "the run cuts the single operation, not the main program";

  GetSlave().KeepEmulatorLog(true);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == DoOneRunRow && IsPreprocessingDone(); }))
      << State();
  Press(keys::Go);
  // The tool's prompt stands where it covers neither the read-out nor its bars.
  CMainWindow& main = GetMainWindow();
  const std::string toolLine = std::string(GetLanguageText(820)) + "1";
  ASSERT_TRUE(HandleKeysUntil([&] {
    return WaitingAtToolChange(Run_Start_RunDoOne) && Run_Start_RunDoOne.GetToolChangeTool() == 1 &&
           main.IsMessageShown() && qen::test::Narrow(main.GetMessageText()).starts_with(toolLine);
  })) << State();
  qen::test::PumpPending();
  RECT message{};
  GetWindowRect(main.Popup.GetHwnd(), &message);
  const std::pair<const char*, HWND> values[] = {
      {"the read-out", main.BigDro.GetHwnd()}, {"the feed bar", main.FeedStrip.GetHwnd()},
      {"the spindle bar", main.SpindleStrip.GetHwnd()}};
  for (const auto& [name, window] : values) {
    RECT place{}, common{};
    GetWindowRect(window, &place);
    EXPECT_FALSE(IsWindowVisible(window) && IntersectRect(&common, &message, &place))
        << qen::test::Narrow(main.GetMessageText()) << " covers " << name;
  }
  SaveScreen("dro-single-drill-tool.png");
  // GO takes the tool and the run goes on to its end, with no other stop.
  Press(keys::Go);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == DoOneRunOverRow; }, 240)) << State();
  ASSERT_TRUE(HandleKeysUntil(BoardStopped)) << State();
  RunRecord record;
  record.moves = GetSlave().TakeEmulatorLog();
  EXPECT_TRUE(keyHost.messages.empty()) << State();
  EXPECT_EQ(boxes.Shown(), 0) << State();
  EXPECT_TRUE(record.Reached(1, {30, 20, -6})) << "the hole's bottom: " << record.Ends(1);
  double deepest = 0;
  for (const EmulatedMove& m : record.MovesOf(1)) deepest = std::min(deepest, m.z);
  EXPECT_NEAR(deepest, -6, 1e-3) << "no deeper than asked";
  SaveScreen("dro-single-drill-over.png");

  Press(keys::F8);
  ASSERT_TRUE(At(DroRow)) << "F8 after the run goes back to the read-out: " << State();
}

}  // namespace
