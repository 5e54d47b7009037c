// The lathe setup menu's F6 saves the tool table to the machine's folder and stays on the menu; a save
// that cannot be written says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/SysStat.h"
#include "screens/setup/LatheToolTableFile.h"
#include "screens/setup/SaveToolsScreens.h"
#include "shell/ScreenGraph.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFolder.h"
#include "platform/DrivePaths.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

using qen::test::WidgetTest;


class ToolTableFileScreenTest : public WidgetTest {
 protected:
  void SetUp() override {
    pauses.clear();
    Setup_SaveTools.Pause = [](int milliseconds) {
      pauses.push_back(milliseconds);
      // The message shows while the control waits, drawn on the screen: its green box with its words.
      shownDuringPause = GetMainWindow().Popup.IsVisible();
      const qen::test::Screenshot shot = qen::test::CaptureWindow(GetMainWindow().Popup.GetHwnd());
      const RECT all{0, 0, shot.Width(), shot.Height()};
      greenOnScreen = shot.Count(all, RGB(0, 127, 0), 8);
      const RECT inside{6, 6, shot.Width() - 6, shot.Height() - 6};
      wordsOnScreen = (inside.right - inside.left) * (inside.bottom - inside.top) - shot.Count(inside, RGB(0, 127, 0), 8);
      popupArea = shot.Width() * shot.Height();
    };
    std::error_code ignored;
    std::filesystem::remove_all(kLatheToolTableFile, ignored);
  }
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    std::error_code ignored;
    std::filesystem::remove_all(kLatheToolTableFile, ignored);
    GetSysStat().GetToolTable().ClearAll();
    WidgetTest::TearDown();
  }

  static void OpenLatheSetup() {
    qen::test::UseModelGraph(Lathe, SelectModeRow);
    qen::test::PressOnGraph(F4);
    ASSERT_EQ(MainScreenTable.GetCurrent(), SetupRow);
  }

  // The control works in its C:\QEN, where it reads the table back at start-up.
  static std::filesystem::path ControlFolder() {
    std::filesystem::create_directories(TranslatePath("C:\\QEN"));
    return TranslatePath("C:\\QEN");
  }
  qen::test::WorkingFolder workedIn{ControlFolder()};

  static std::string PopupText() { return qen::test::Narrow(GetMainWindow().Popup.GetLastText()); }

  static inline std::vector<int> pauses;
  static inline bool shownDuringPause = false;
  static inline int greenOnScreen = 0, wordsOnScreen = 0, popupArea = 0;
};

TEST_F(ToolTableFileScreenTest, SaveKeyWritesTheFileAndStaysOnTheMenu) {
  CToolRecord& tool = GetSysStat().GetToolTable().GetRecord(3);
  tool.SetNumber(3);
  tool.SetType(10);
  tool.SetRadius(0.4);
  tool.SetWidth(2.5);
  OpenLatheSetup();
  EXPECT_EQ(Label(5), Text(632));
  qen::test::PressOnGraph(F6);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow);
  EXPECT_EQ(pauses, std::vector<int>{1000});
  EXPECT_TRUE(shownDuringPause);
  EXPECT_GT(greenOnScreen, popupArea / 2) << "the message's box was not drawn while the control waited";
  EXPECT_GT(wordsOnScreen, 20) << "the message's words were not drawn while the control waited";
  // It says what is saved and where: the file the control reads back at its next start.
  EXPECT_EQ(PopupText(), Text(1214) + "\nC:\\QEN\\TOOLTABLE.qen");
  EXPECT_FALSE(GetMainWindow().Popup.IsVisible());
  std::ifstream in(kLatheToolTableFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("TOOL\t\t3\nTYPE\t\t10\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("WIDTH\t\t2.500000\n"), std::string::npos) << text.str();
  qen::test::PressOnGraph(Esc);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
}

TEST_F(ToolTableFileScreenTest, SaveThatCannotBeWrittenTellsTheOperator) {
  std::filesystem::create_directories(std::filesystem::path(kLatheToolTableFile) / "inside");
  OpenLatheSetup();
  qen::test::PressOnGraph(F6);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SetupRow);
  EXPECT_TRUE(GetMainWindow().Popup.IsVisible());
  EXPECT_EQ(PopupText(), Text(4460));
  EXPECT_TRUE(pauses.empty());
}

}  // namespace
