// SPINDLE RPM on the run screen while a G-code program runs on the built-in board, on the mill and on
// the lathe: the speed the program gave while it cuts, OFF while a tool change waits for GO.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GCodeProgramFile.h"

namespace spindle_strip {

using namespace qen::test::control;
using qen::test::BoardPosition;
constexpr int RunRow = qen::test::controlrows::Run, RunStartRow = qen::test::controlrows::RunStart,
              RunOverRow = qen::test::controlrows::RunOver;

class SpindleStripTest : public qen::test::ControlSessionTest {
 protected:
  // What the strip labelled SPINDLE RPM reads, as the operator finds it; "no strip" when none shows.
  static std::string SpindleReading() {
    CMainWindow& main = GetMainWindow();
    for (COverrideStrip* strip : {&main.FeedStrip, &main.SpindleStrip}) {
      if (!strip->IsVisible() || strip->GetField(COverrideStrip::eLabel).CopyTextA() != GetLanguageText(1056))
        continue;
      return strip->GetField(COverrideStrip::eValue).CopyTextA();
    }
    return "no strip";
  }

  // Until the condition holds with the strip reading the text; what the strip read at the end.
  ::testing::AssertionResult ReadsWhile(const std::string& text, const std::function<bool()>& condition) {
    if (HandleKeysUntil([&] { return condition() && SpindleReading() == text; }, 30))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "SPINDLE RPM reads \"" << SpindleReading() << "\": " << State();
  }

  void StartRun(const std::string& gcode) {
    qen::test::UseGCodeProgram("C:\\QEN", "PART", gcode);
    Press(F5);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) << State();
    Press(F1);
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow && IsPreprocessingDone(); }))
        << State();
    Press(Go);
  }

  void GoToTheEnd() {
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunOverRow; })) << State();
    EXPECT_TRUE(HandleKeysUntil([] { return !GetSlave().IsSpindleOn(); })) << "the run's end stops the spindle";
  }
};

TEST_F(SpindleStripTest, TheMillsStripReadsTheSpeedWhileItCutsAndOffAtTheToolChange) {
  StartControl(Mill);
  StartRun(
      "G21 G90\n"
      "G0 X0 Y0 Z2\n"
      "S1500 M3\n"
      "G1 Z-1 F600\n"
      "G1 X60\n"
      "G0 Z2\n"
      "T2 M6\n"
      "G0 X0 Y10\n"
      "S2200 M3\n"
      "G1 Z-1 F600\n"
      "G1 X60\n"
      "M30\n");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(ReadsWhile("1500", [] { return BoardPosition().z < -0.5 && BoardPosition().x > 5; }))
      << "during the first cut";
  SaveScreen("spindle-strip-mill-cut.png");
  ASSERT_TRUE(HandleKeysUntil([] { return WaitingAtToolChange(); })) << State();
  EXPECT_TRUE(ReadsWhile(GetLanguageText(157), [] { return WaitingAtToolChange(); })) << "at the tool change";
  Press(Go);
  EXPECT_TRUE(ReadsWhile("2200", [] { return BoardPosition().z < -0.5 && BoardPosition().y > 9; }))
      << "during the cut after the tool change";
  GoToTheEnd();
}

TEST_F(SpindleStripTest, TheLathesStripReadsTheSpeedWhileItCuts) {
  StartControl(Lathe);
  StartRun(
      "G21 G90 G97 G98\n"
      "G0 X40 Y2\n"
      "S1000 M4\n"
      "G1 Y-40 F300\n"
      "G0 X50\n"
      "M30\n");
  if (HasFatalFailure()) return;
  // The lathe's travel along the spindle is its Y.
  EXPECT_TRUE(ReadsWhile("1000", [] { return BoardPosition().y < -5; })) << "during the cut";
  SaveScreen("spindle-strip-lathe-cut.png");
  GoToTheEnd();
}

}  // namespace spindle_strip
