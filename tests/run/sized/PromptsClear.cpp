// The prompts of the run screen and of the lathe's tool touch-off, as the operator reads them at the display
// size the program is built for: each stands whole inside the screen and covers none of the values, the
// listing's rows, the feed and override bars or the tool's picture shown beside it; the read-out leaves the
// run strip's fields whole. Keys are found by their labels.

#include "screens/setup/LatheToolSetupScreens.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/shell/gui/ProgramEvents.h"
#include "tests/support/GCodeProgramFile.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SoftkeyLabels.h"
#include "widgets/PanelLook.h"

#include <string>
#include <vector>

namespace {

namespace rows = qen::test::controlrows;
using qen::test::AppendOk;
using qen::test::Words;
using qen::test::control::Mill;

constexpr int kScreenWidth = QEN_TEST_SCREEN_WIDTH;
constexpr int kScreenHeight = QEN_TEST_SCREEN_HEIGHT;
constexpr int kLatheModel = 3;
constexpr int kPressGoText = 225, kToolText = 820, kRunOverText = 139, kTouchOffXText = 972;
constexpr int kRunLabel = 140, kSetupLabel = 143, kLatheToolsLabel = 630;
constexpr int kAbsLabel = 112, kListingLabel = 115, kStartLabel = 31, kExitLabel = 11;
constexpr int kFixtureText = 993;

std::string Text(int id) { return GetLanguageText(id); }

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// A window shown to the operator: read whole (a read-out, a bar, a picture, a field) or, for a sheet, in its
// cells that hold text, as far as the sheet shows them.
struct Shown {
  std::string name;
  HWND window;
  CSpreadSheet* sheet = nullptr;
};

// The places of what the operator reads in the window.
std::vector<RECT> ReadPlaces(const Shown& value) {
  std::vector<RECT> places;
  if (!value.window || !IsWindowVisible(value.window)) return places;
  RECT place{};
  if (!value.sheet) {
    GetWindowRect(value.window, &place);
    places.push_back(place);
    return places;
  }
  // A cell past the sheet's edge is not on the screen; one cut by it is read as far as it shows.
  RECT sheet{};
  GetWindowRect(value.window, &sheet);
  for (int row = 0; row < value.sheet->GetRowCount(); ++row) {
    for (int column = 0; column < value.sheet->GetColumnCount(); ++column) {
      TString text;
      value.sheet->GetCellText(row, column, text);
      if (!text.GetText() || !text.GetText()[0]) continue;
      GetWindowRect(value.sheet->GetCell(row, column)->GetHwnd(), &place);
      if (IntersectRect(&place, &place, &sheet)) places.push_back(place);
    }
  }
  return places;
}

class PromptsClearTest : public qen::test::ControlSessionTest {
 protected:
  static void SetUpTestSuite() {
    setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
    qen::test::StartDisplay(kScreenWidth, kScreenHeight);
  }

  // Presses the soft key whose label reads the text, as a person finds it.
  static ::testing::AssertionResult PressLabelled(int textId) {
    const int key = qen::test::KeyReading(Text(textId));
    if (key == 0) return ::testing::AssertionFailure() << "no key reads " << Text(textId);
    Press(key);
    return ::testing::AssertionSuccess();
  }

  // START on the run screen, until the program is checked and the run asks for GO.
  void StartUntilGoIsAsked() {
    ASSERT_TRUE(PressLabelled(kStartLabel));
    ASSERT_TRUE(HandleKeysUntil([] {
      return MainScreenTable.GetCurrent() == rows::RunStart && IsPreprocessingDone() &&
             Words(qen::test::Narrow(GetMainWindow().GetMessageText())) == Words(Text(kPressGoText));
    }, 30)) << State();
  }

  // What the message shows, whether it stands whole in the information window, and what it covers.
  static std::string Faults(const std::vector<Shown>& values) {
    CMainWindow& main = GetMainWindow();
    if (!main.IsMessageShown()) return "no message is shown";
    RECT message{}, info{};
    GetWindowRect(main.Popup.GetHwnd(), &message);
    GetWindowRect(main.InfoWindow.GetHwnd(), &info);
    std::string faults;
    RECT inside{};
    IntersectRect(&inside, &message, &info);
    if (!EqualRect(&inside, &message))
      faults += "the message " + Describe(message) + " reaches past the screen's panels " + Describe(info) + "; ";
    // Its lines in its own face against its room.
    int width = 0, height = 0;
    HDC dc = GetDC(main.Popup.GetHwnd());
    HGDIOBJ previous = SelectObject(dc, main.Popup.GetFont());
    MeasureTextLinesW(dc, main.Popup.GetTextW(), width, height);
    SelectObject(dc, previous);
    ReleaseDC(main.Popup.GetHwnd(), dc);
    if (width > message.right - message.left || height > message.bottom - message.top)
      faults += "the message needs " + std::to_string(width) + " x " + std::to_string(height) + " and has " +
                Describe(message) + "; ";
    for (const Shown& value : values) {
      for (const RECT& place : ReadPlaces(value)) {
        RECT common{};
        if (IntersectRect(&common, &message, &place))
          faults += "the message " + Describe(message) + " covers " + value.name + " " + Describe(place) + "; ";
      }
    }
    return faults;
  }

  static std::vector<Shown> RunValues() {
    CMainWindow& main = GetMainWindow();
    std::vector<Shown> values = {{"the read-out", main.BigDro.GetHwnd()},
                                 {"the feed bar", main.FeedStrip.GetHwnd()},
                                 {"the spindle bar", main.SpindleStrip.GetHwnd()},
                                 {"the listing before", main.Sheet1.GetHwnd(), &main.Sheet1},
                                 {"the listing's event", main.Sheet2.GetHwnd(), &main.Sheet2}};
    for (int i = 0; i < CRunStatusStrip::eFieldCount; ++i)
      values.push_back({"the run strip's field " + std::to_string(i), main.RunStrip.GetField(i).GetHwnd()});
    return values;
  }

  // RUN, START, LISTING, then GO to each of tools 1 to 3 in turn: each prompt as it comes up.
  void ExpectToolPromptsClearOfTheListing(const std::string& program) {
    qen::test::BoxReader boxes;
    SetEndMill(1, 6.0);
    SetEndMill(2, 10.0);
    SetEndMill(3, 8.0);
    ASSERT_TRUE(PressLabelled(kRunLabel));
    ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Run; })) << State();
    ASSERT_NO_FATAL_FAILURE(StartUntilGoIsAsked());
    ASSERT_TRUE(PressLabelled(kListingLabel));
    ASSERT_TRUE(HandleKeysUntil([] { return Run_Start.viewMode == BpRun_Start::ProgramView; })) << State();
    for (const int tool : {1, 2, 3}) {
      Press(qen::test::controlkeys::Go);
      ASSERT_TRUE(HandleKeysUntil([tool] {
        return WaitingAtToolChange() && Run_Start.GetToolChangeTool() == tool && GetMainWindow().IsMessageShown() &&
               qen::test::Narrow(GetMainWindow().GetMessageText()).starts_with(Text(kToolText) + std::to_string(tool));
      }, 60)) << "tool " << tool << ": " << State();
      qen::test::PumpPending();
      EXPECT_TRUE(MessageSeen()) << program << ", tool " << tool << "'s prompt does not show on the screen";
      EXPECT_EQ(Faults(RunValues()), "") << kScreenWidth << "x" << kScreenHeight << ", " << program << ", tool " << tool
                                         << "'s prompt in the " << Text(kListingLabel) << " view";
      SaveScreen("prompt-" + std::to_string(kScreenWidth) + "-listing-" + program + "-" + std::to_string(tool) + ".png");
    }
    EXPECT_EQ(boxes.Shown(), 0) << State();
  }

  // Whether the screen shows the message where it stands: its green over most of its place.
  static bool MessageSeen() {
    RECT place{};
    GetWindowRect(GetMainWindow().Popup.GetHwnd(), &place);
    const qen::test::Screenshot shot(place);
    return shot.Count({0, 0, shot.Width(), shot.Height()}, kMessageGreen, 24) * 2 > shot.Width() * shot.Height();
  }

  // How the fixture's label and value box read: the label whole in its box, the value box white on the
  // screen, and neither under the read-out. Empty when a person reads both.
  static std::string FixtureUnread() {
    CMainWindow& main = GetMainWindow();
    CLockedField& label = main.RunStrip.GetField(CRunStatusStrip::eFixtureLabel);
    CLockedField& value = main.RunStrip.GetField(CRunStatusStrip::eFixtureValue);
    if (!IsWindowVisible(label.GetHwnd()) || !IsWindowVisible(value.GetHwnd())) return "the fixture is not shown";
    std::string unread;
    std::vector<Shown> readOut = {{"the read-out", main.BigDro.GetHwnd()}};
    for (int i = 0; i < main.BigDro.GetAxisCount(); ++i)
      readOut.push_back({"the read-out's row " + std::to_string(i), main.BigDro.GetAxisDisplay(i)->GetHwnd()});
    for (CLockedField* field : {&label, &value}) {
      RECT place{};
      GetWindowRect(field->GetHwnd(), &place);
      for (const Shown& over : readOut) {
        for (const RECT& covering : ReadPlaces(over)) {
          RECT common{};
          if (IntersectRect(&common, &place, &covering))
            unread += over.name + " " + Describe(covering) + " covers the fixture's field " + Describe(place) + "; ";
        }
      }
    }
    const std::string text = qen::test::Narrow(label.GetTextW());
    if (text != Text(kFixtureText)) unread += "the label reads '" + text + "'; ";
    if (!qen::test::TextFits(label)) unread += "'" + text + "' is wider than its box; ";
    RECT place{};
    GetWindowRect(value.GetHwnd(), &place);
    const qen::test::Screenshot valueShot(place);
    const RECT whole{0, 0, valueShot.Width(), valueShot.Height()};
    if (valueShot.Count(whole, kWhite) * 2 < valueShot.Width() * valueShot.Height())
      unread += "the value box " + Describe(place) + " is not white; ";
    return unread;
  }

  // The message checked in each view: it stands where it covers nothing.
  void ExpectClearIn(const std::vector<int>& views, const std::string& prompt) {
    for (const int view : views) {
      ASSERT_TRUE(PressLabelled(view));
      const int mode = view == kListingLabel ? BpRun_Start::ProgramView : 0;
      ASSERT_TRUE(HandleKeysUntil([mode] { return Run_Start.viewMode == mode; })) << State();
      qen::test::PumpPending();
      const std::string faults = Faults(RunValues());
      EXPECT_EQ(faults, "") << kScreenWidth << "x" << kScreenHeight << ", " << prompt << " in the "
                            << Text(view) << " view";
      SaveScreen("prompt-" + std::to_string(kScreenWidth) + "-" + std::to_string(view) + "-" +
                 std::to_string(Run_Start.GetToolChangeTool()) + ".png");
    }
  }
};

// One suite name for each size, so that the three programs' cases stay apart.
using QEN_SIZED_SUITE = PromptsClearTest;

TEST_F(QEN_SIZED_SUITE, TheRunScreensPromptsCoverNoValue) {
  ASSERT_NO_FATAL_FAILURE(StartControl(Mill));
  qen::test::BoxReader boxes;
  SetEndMill(1, 6.0);
  SetEndMill(2, 10.0);
  AppendOk(qen::test::NewMillPosition(10, 10, 5, 1));
  AppendOk(qen::test::NewMillLine(10, 10, 40, 10, -1, 1));
  AppendOk(qen::test::NewMillPosition(0, 40, 10, 2));
  ASSERT_TRUE(PressLabelled(kRunLabel));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Run; })) << State();
  ASSERT_NO_FATAL_FAILURE(StartUntilGoIsAsked());
  ExpectClearIn({kAbsLabel, kListingLabel, kAbsLabel, kListingLabel}, Text(kPressGoText));

  // GO: the run stops for the first tool and asks for it, clear of the listing as it comes up.
  Press(qen::test::controlkeys::Go);
  ASSERT_TRUE(HandleKeysUntil([] { return WaitingAtToolChange(); }, 60)) << State();
  ASSERT_TRUE(HandleKeysUntil([] {
    return qen::test::Narrow(GetMainWindow().GetMessageText()).find(Text(kToolText)) != std::string::npos;
  })) << State();
  qen::test::PumpPending();
  EXPECT_EQ(Faults(RunValues()), "") << kScreenWidth << "x" << kScreenHeight << ", the tool's prompt as it comes up";
  ExpectClearIn({kAbsLabel, kListingLabel, kAbsLabel}, qen::test::Narrow(GetMainWindow().GetMessageText()));

  // GO: the next tool's prompt comes up in the read-out's view, then GO ends the run on the run-over row,
  // which says so there.
  const int first = Run_Start.GetToolChangeTool();
  Press(qen::test::controlkeys::Go);
  ASSERT_TRUE(HandleKeysUntil([first] {
    const int tool = Run_Start.GetToolChangeTool();
    return WaitingAtToolChange() && tool != first && GetMainWindow().IsMessageShown() &&
           qen::test::Narrow(GetMainWindow().GetMessageText()).starts_with(Text(kToolText) + std::to_string(tool));
  }, 60)) << State();
  qen::test::PumpPending();
  EXPECT_EQ(Faults(RunValues()), "") << kScreenWidth << "x" << kScreenHeight << ", the next tool's prompt";
  Press(qen::test::controlkeys::Go);
  ASSERT_TRUE(HandleKeysUntil([] {
    return MainScreenTable.GetCurrent() == rows::RunOver &&
           Words(qen::test::Narrow(GetMainWindow().GetMessageText())) == Words(Text(kRunOverText));
  }, 60)) << State();
  qen::test::PumpPending();
  EXPECT_EQ(Faults(RunValues()), "") << kScreenWidth << "x" << kScreenHeight << ", " << Text(kRunOverText);
  SaveScreen("prompt-" + std::to_string(kScreenWidth) + "-run-over.png");
  EXPECT_EQ(boxes.Shown(), 0) << State();
}

// The tool's prompt stops the run in the LISTING view as in the others: shown on the screen, whole, and
// clear of the listing's lines, also once the listing is full (an event before and an event of as many
// rows as the sheets hold, or a G-code file longer than the screen).
TEST_F(QEN_SIZED_SUITE, TheToolPromptsShowClearOfAFullListingOfEvents) {
  ASSERT_NO_FATAL_FAILURE(StartControl(Mill));
  AppendOk(qen::test::NewMillPosition(10, 10, 5, 1));
  AppendOk(qen::test::NewMillLine(10, 10, 40, 10, -1, 1));
  AppendOk(qen::test::NewMillLine(10, 20, 40, 20, -1, 2));
  AppendOk(qen::test::NewMillLine(10, 30, 40, 30, -1, 3));
  ExpectToolPromptsClearOfTheListing("events");
}

TEST_F(QEN_SIZED_SUITE, TheToolPromptsShowClearOfAFullListingOfGCode) {
  ASSERT_NO_FATAL_FAILURE(StartControl(Mill));
  std::string text = "G90 G21\r\nT1 M6\r\nG0 X0 Y0 Z2\r\nG1 Z-1 F300\r\n";
  for (int i = 1; i <= 20; ++i) text += "G1 X" + std::to_string(2 * i) + " Y" + std::to_string(i % 5) + "\r\n";
  text += "G0 Z5\r\nT2 M6\r\nG0 X10 Y10\r\nG1 Z-1\r\nG1 X30\r\nG0 Z5\r\n";
  text += "T3 M6\r\nG0 X10 Y20\r\nG1 Z-1\r\nG1 X30\r\nG0 Z5\r\nM30\r\n";
  qen::test::UseGCodeProgram("C:\\QEN", "TOOLS", text);
  ExpectToolPromptsClearOfTheListing("gcode");
}

// A program that uses fixtures shows the fixture in the run strip's second row: the read-out, laid out to
// keep room for the run's messages, covered its label down to "FIXTU" and its value box whole.
TEST_F(QEN_SIZED_SUITE, TheRunStripsFixtureReadsWholeBesideTheReadOut) {
  ASSERT_NO_FATAL_FAILURE(StartControl(Mill));
  qen::test::BoxReader boxes;
  SetEndMill(1, 6.0);
  AppendOk(qen::test::NewMillPosition(10, 10, 5, 1));
  AppendOk(qen::test::NewMillLine(10, 10, 40, 10, -1, 1));
  CurrentProgramDoc().USE_FIXTURE = 1;
  ASSERT_TRUE(PressLabelled(kRunLabel));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Run; })) << State();
  qen::test::PumpPending();
  EXPECT_EQ(FixtureUnread(), "") << kScreenWidth << "x" << kScreenHeight << ", the run screen";
  SaveScreen("fixture-" + std::to_string(kScreenWidth) + "-run.png");
  ASSERT_NO_FATAL_FAILURE(StartUntilGoIsAsked());
  qen::test::PumpPending();
  EXPECT_EQ(FixtureUnread(), "") << kScreenWidth << "x" << kScreenHeight << ", the run's start";
  EXPECT_EQ(Faults(RunValues()), "") << kScreenWidth << "x" << kScreenHeight << ", " << Text(kPressGoText);
  SaveScreen("fixture-" + std::to_string(kScreenWidth) + "-start.png");
  EXPECT_EQ(boxes.Shown(), 0) << State();
}

TEST_F(QEN_SIZED_SUITE, TheLatheTouchOffPromptCoversNeitherPictureNorValues) {
  ASSERT_NO_FATAL_FAILURE(StartControl(kLatheModel));
  ASSERT_TRUE(PressLabelled(kSetupLabel));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Setup; })) << State();
  ASSERT_TRUE(PressLabelled(kLatheToolsLabel));
  // A new tool 7 of type 1, a turning tool: its X touch-off is asked first.
  for (const int key : {int{'7'}, qen::test::controlkeys::Enter, int{'1'}, qen::test::controlkeys::Enter}) Press(key);
  ASSERT_TRUE(HandleKeysUntil([] {
    return Setup_LatheProgTools.GetPicture() != nullptr &&
           qen::test::Narrow(GetMainWindow().GetMessageText()) == Text(kTouchOffXText);
  })) << State();
  qen::test::PumpPending();
  CMainWindow& main = GetMainWindow();
  const std::vector<Shown> values = {{"the tool's picture", Setup_LatheProgTools.GetPicture()->GetHwnd()},
                                     {"the tool's values", main.Sheet1.GetHwnd(), &main.Sheet1},
                                     {"the tool's type", main.Sheet2.GetHwnd(), &main.Sheet2},
                                     {"the read-out", main.BigDro.GetHwnd()}};
  EXPECT_EQ(Faults(values), "") << kScreenWidth << "x" << kScreenHeight << ", " << Text(kTouchOffXText);
  SaveScreen("prompt-" + std::to_string(kScreenWidth) + "-touch-off.png");
  ASSERT_TRUE(PressLabelled(kExitLabel));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Setup; })) << State();
}

}  // namespace
