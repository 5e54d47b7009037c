// The run screen's program listing, as the operator reads it: before GO it shows the program from its
// first event, during the run the event the machine is at, with the event in front of it beside it.

#include <gtest/gtest.h>

#include <string>

#include "events/basic/MillEvent.h"
#include "events/basic/PauseEvent.h"
#include "events/basic/PosnEvent.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/shell/gui/ProgramEvents.h"
#include "tests/support/CellText.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GCodeProgramFile.h"
#include "tests/support/SoftkeyLabels.h"

namespace run_listing {

using namespace qen::test::control;
using namespace qen::test::controlkeys;
using qen::test::AppendOk;
using qen::test::New;
using qen::test::NewMillLine;
using qen::test::NewMillPosition;
using qen::test::Put;
using qen::test::Words;

constexpr int RunRow = qen::test::controlrows::Run, RunStartRow = qen::test::controlrows::RunStart,
              RunOverRow = qen::test::controlrows::RunOver;
constexpr int ListingLabel = 115, EventLabel = 194, AbsLabel = 112, ToolPathLabel = 114;

std::string CellText(CSpreadSheet& sheet, int row, int column) {
  TString text;
  sheet.GetCellText(row, column, text);
  return text.GetText() ? text.GetText() : "";
}

std::string NameOf(int type) {
  CEvent* event = NewEventOfType(type);
  if (event == nullptr) return "?";
  const std::string name = GetLanguageText(event->GetNameTextId());
  CEvent::DeleteIfValid(event);
  return name;
}

// The title a sheet gives the event n: "EVENT n", word by word.
bool TitledEvent(CSpreadSheet& sheet, int n) {
  return Words(CellText(sheet, 0, 0)) == Words(std::string(GetLanguageText(EventLabel)) + " " + std::to_string(n));
}

// What a sheet shows, for a failure's message: its title and its first rows.
std::string Shown(CSpreadSheet& sheet) {
  std::string text = "[" + CellText(sheet, 0, 0) + "|" + CellText(sheet, 0, 1) + "]";
  for (int row = 1; row < 5; ++row) text += " " + CellText(sheet, row, 0) + "=" + CellText(sheet, row, 1);
  return text;
}

class RunListingTest : public qen::test::ControlSessionTest {
 protected:
  void SetUp() override { StartControl(Mill); }

  // Five events: a position with tool 1, a line cut, a pause, a second line and a way out.
  static void FiveEvents() {
    SetEndMill(1, 6.0);
    AppendOk(NewMillPosition(10, 10, 5, 1));
    for (const double y : {10.0, 30.0}) {
      AppendOk(NewMillLine(10, y, 40, y, -1, 1));
      if (y == 10.0) {
        auto* pause = New<CPauseEvent>(23);
        ASSERT_NE(pause, nullptr);
        AppendOk(pause);
      }
    }
    AppendOk(NewMillPosition(0, 40, 10, 1));
  }

  // From the mode select through RUN and START; the program is checked when this returns true.
  bool EnterRunStart() {
    Press(F5);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) return false;
    Press(F1);
    return HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow && IsPreprocessingDone(); });
  }

  // Presses the soft key that reads the text, as a person finds it.
  void PressKeyReading(int textId) {
    const int key = KeyReading(textId);
    ASSERT_NE(key, 0) << "no key reads " << GetLanguageText(textId);
    Press(key);
  }

  // The soft key whose label reads the text, as a person finds it; 0 when none does.
  static int KeyReading(int textId) {
    for (int i = 0; i < 8; ++i)
      if (qen::test::OneLine(qen::test::Narrow(GetMainWindow().Softkeys.GetLabelText(i))) == GetLanguageText(textId))
        return F1 + i;
    return 0;
  }
};

TEST_F(RunListingTest, TheListingShowsTheProgramFromEventOneThenFollowsTheRun) {
  FiveEvents();
  ASSERT_EQ(CurrentProgramDoc().events.Count(), 5);
  Press(F5);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunRow; })) << State();
  Press(F1);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunStartRow && IsPreprocessingDone(); }))
      << State();

  const int listing = KeyReading(ListingLabel);
  ASSERT_NE(listing, 0) << "no key reads " << GetLanguageText(ListingLabel);
  Press(listing);
  CMainWindow& window = GetMainWindow();
  CSpreadSheet& before = window.Sheet1;
  CSpreadSheet& current = window.Sheet2;
  ASSERT_TRUE(HandleKeysUntil([] { return Run_Start.viewMode == BpRun_Start::ProgramView; })) << State();
  SaveScreen("run-listing-before-go.png");
  EXPECT_TRUE(before.IsVisible() && current.IsVisible());
  // Before GO: event 1 and its values, the program's header in front of it.
  EXPECT_TRUE(TitledEvent(current, 1)) << Shown(current);
  EXPECT_EQ(CellText(current, 0, 1), NameOf(1)) << Shown(current);
  EXPECT_FALSE(CellText(current, 1, 0).empty()) << "the event's first value has no name: " << Shown(current);
  EXPECT_FALSE(CellText(current, 1, 1).empty()) << "the event's first value is not shown: " << Shown(current);
  EXPECT_TRUE(TitledEvent(before, 0)) << Shown(before);
  EXPECT_FALSE(CellText(before, 1, 0).empty()) << "the header has no rows: " << Shown(before);
  for (CSpreadSheet* sheet : {&before, &current}) {
    RECT strip{}, listed{};
    GetWindowRect(window.RunStrip.GetHwnd(), &strip);
    GetWindowRect(sheet->GetHwnd(), &listed);
    EXPECT_TRUE(!window.RunStrip.IsVisible() || listed.top >= strip.bottom)
        << "the run strip covers the listing's title: strip ends at " << strip.bottom << ", the sheet begins at "
        << listed.top;
    for (int row = 0; row < 4; ++row) {
      EXPECT_TRUE(qen::test::CellTextFits(sheet->GetCell(row, 0))) << "cut: " << CellText(*sheet, row, 0);
    }
  }

  // During the run: at the pause (event 3) the listing shows the pause, the line cut in front of it.
  Press(Go);
  bool atPause = false;
  for (int waits = 0; waits < 4 && !atPause; ++waits) {
    ASSERT_TRUE(HandleKeysUntil([] { return WaitingAtToolChange() || HeldAtProgramStop(); })) << State();
    atPause = HeldAtProgramStop();
    if (!atPause) {
      Press(Go);
      ASSERT_TRUE(HandleKeysUntil([] { return !Run_Start.IsWaitingForToolChange(); })) << State();
    }
  }
  ASSERT_TRUE(atPause) << State();
  EXPECT_TRUE(HandleKeysUntil([&current] { return TitledEvent(current, 3); }, 10)) << Shown(current);
  EXPECT_EQ(CellText(current, 0, 1), NameOf(23)) << Shown(current);
  EXPECT_TRUE(TitledEvent(before, 2)) << Shown(before);
  EXPECT_FALSE(CellText(before, 1, 1).empty()) << "the line's values are not shown: " << Shown(before);
  SaveScreen("run-listing-at-pause.png");

  // On to the end: the listing reaches the last event.
  Press(Go);
  EXPECT_TRUE(HandleKeysUntil([&current] { return TitledEvent(current, 5); })) << Shown(current) << State();
  EXPECT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == RunOverRow; })) << State();
  // The run over keeps the listing in view, under the run strip.
  EXPECT_TRUE(current.IsVisible() && before.IsVisible() && window.RunStrip.IsVisible());
  EXPECT_FALSE(window.BigDro.IsVisible());
}

// A G-code program listed after a program of events: the listing shows the G-code file's own lines
// and nothing of the events listed before it.
TEST_F(RunListingTest, AGCodeProgramsListingShowsItsOwnLines) {
  FiveEvents();
  ASSERT_TRUE(EnterRunStart()) << State();
  PressKeyReading(ListingLabel);
  ASSERT_TRUE(HandleKeysUntil([] { return Run_Start.viewMode == BpRun_Start::ProgramView; })) << State();
  ASSERT_TRUE(TitledEvent(GetMainWindow().Sheet2, 1)) << Shown(GetMainWindow().Sheet2);
  Press(Esc);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() != RunStartRow; })) << State();

  // Written as a file from another system: each line ends in a carriage return and a line feed.
  qen::test::UseGCodeProgram("C:\\QEN", "FACE", "G90 G21\r\nG0 X0 Y0 Z2\r\nG1 Z-1 F300\r\nG1 X40\r\nM30\r\n");
  Press(Esc);
  ASSERT_TRUE(EnterRunStart()) << State();
  PressKeyReading(ListingLabel);
  ASSERT_TRUE(HandleKeysUntil([] { return Run_Start.viewMode == BpRun_Start::ProgramView; })) << State();
  SaveScreen("run-listing-gcode.png");
  CMainWindow& window = GetMainWindow();
  const std::string line = NameOf(1);
  for (CSpreadSheet* sheet : {&window.Sheet1, &window.Sheet2}) {
    if (!sheet->IsVisible()) continue;
    for (int row = 0; row < sheet->GetRowCount(); ++row) {
      for (int column = 0; column < sheet->GetColumnCount(); ++column) {
        const std::string text = CellText(*sheet, row, column);
        EXPECT_EQ(text.find(GetLanguageText(EventLabel)), std::string::npos) << "row " << row << ": " << text;
        EXPECT_TRUE(text.empty() || text != line) << "row " << row << " shows the events' program: " << text;
      }
    }
  }
  ASSERT_TRUE(window.Sheet1.IsVisible());
  const char* const lines[] = {"G90 G21", "G0 X0 Y0 Z2", "G1 Z-1 F300", "G1 X40", "M30"};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(CellText(window.Sheet1, row, 0), lines[row]) << "row " << row;
    EXPECT_TRUE(qen::test::CellTextFits(window.Sheet1.GetCell(row, 0))) << "cut: " << lines[row];
  }
  EXPECT_TRUE(window.RunStrip.IsVisible());
}

// The run strip (the pass and the event) stands over every view of the run: after the tool path, ABS
// brings it back with the read-out, and LISTING with the listing below it.
TEST_F(RunListingTest, TheRunStripComesBackAfterTheToolPath) {
  FiveEvents();
  ASSERT_TRUE(EnterRunStart()) << State();
  CMainWindow& window = GetMainWindow();
  ASSERT_TRUE(window.RunStrip.IsVisible());
  struct Case {
    const char* name;
    int label;
    bool (*shown)();
  };
  const Case cases[] = {
      {"ABS", AbsLabel, [] { return Run_Start.viewMode == BpRun_Start::ReadOutView && GetMainWindow().BigDro.IsVisible(); }},
      {"LISTING", ListingLabel,
       [] { return Run_Start.viewMode == BpRun_Start::ProgramView && GetMainWindow().Sheet2.IsVisible(); }},
  };
  for (const Case& c : cases) {
    PressKeyReading(ToolPathLabel);
    ASSERT_TRUE(HandleKeysUntil([] { return Run_Start.viewMode == BpRun_Start::PathView; })) << c.name << State();
    PressKeyReading(c.label);
    ASSERT_TRUE(HandleKeysUntil(c.shown)) << c.name << State();
    EXPECT_TRUE(window.RunStrip.IsVisible()) << c.name << ": the run strip is gone";
    if (c.label != ListingLabel) continue;
    RECT strip{}, listed{};
    GetWindowRect(window.RunStrip.GetHwnd(), &strip);
    GetWindowRect(window.Sheet2.GetHwnd(), &listed);
    EXPECT_GE(listed.top, strip.bottom) << c.name << ": the strip covers the listing's title";
  }
}

}  // namespace run_listing
