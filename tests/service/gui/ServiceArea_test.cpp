// The way into the service area: the menu of the groups, the code entry with its dispatch to the
// code screens and to the board's set-up commands, the group menus, and the way out that saves.

#include <filesystem>

#include "board/SysStat.h"
#include "framework/TWin.h"
#include "service/codes/DirectCommandList.h"
#include "service/codes/EnterServiceCode.h"
#include "settings/CConfig.h"
#include "shell/OperatorScreens.h"
#include "tests/service/gui/ServiceTest.h"
#include "tests/support/Screenshot.h"

namespace {

using namespace qen::test;

class ServiceAreaTest : public ServiceTest {};

TEST_F(ServiceAreaTest, MenuListsTheGroupsAndBlanksTheLubeGroupOutsideTheFirstFamily) {
  struct Case {
    const char* name;
    int model;
    bool lube;
  };
  const Case cases[] = {{"first-family mill", Mill, true}, {"second-family mill", TwoAxisMill, false},
                        {"first-family lathe", Lathe, true}, {"second-family lathe", SecondLathe, false}};
  for (const Case& c : cases) {
    OpenServiceMenu(c.model);
    const int lube = c.lube ? 164 : 61;
    EXPECT_EQ(Labels(), LabelsOf({160, 161, 162, 163, lube, 165, 61, 830})) << c.name;
    const int names[] = {375, 376, 377, 378, c.lube ? 379 : 61, 643};
    for (int row = 1; row <= 6; ++row) {
      EXPECT_EQ(Cell(row, 1), Text(names[row - 1])) << c.name << " row " << row;
      EXPECT_TRUE(GetMainWindow().Sheet1.GetCell(row, 1)->GetWidth() > 0);
    }
    EXPECT_EQ(Narrow(GetMainWindow().TopStrip.GetField(CTopStatusStrip::eModeTitle).GetTextW()), Text(401));
    Press(F5);
    EXPECT_EQ(MainScreenTable.GetCurrent(), c.lube ? ServiceMenuRow + 5 : ServiceMenuRow) << c.name;
    if (c.lube) {
      EXPECT_EQ(Cell(1, 1), Text(892)) << c.name;
    }
  }
  SavePicture("service-menu.png");
}

// The person reads each group's letter and name on the screen beside the keys A-F, not only in the sheet.
TEST_F(ServiceAreaTest, MenuShowsEachGroupBesideItsLetterOnTheScreen) {
  OpenServiceMenu(Mill);
  PumpPending();
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  ASSERT_TRUE(IsWindowVisible(sheet.GetHwnd()));
  SavePicture("service-menu-groups.png");
  // Dark pixels of the cell as the screen shows it: the letter or the name is painted there.
  const auto inked = [](CSpreadSheetCell* cell) {
    RECT area{};
    GetWindowRect(cell->GetHwnd(), &area);
    const Screenshot shot(area);
    return shot.Count(RECT{0, 0, shot.Width(), shot.Height()}, RGB(0, 0, 0), 80);
  };
  for (int row = 1; row <= 6; ++row) {
    ASSERT_TRUE(sheet.GetCell(row, 0) && sheet.GetCell(row, 1));
    EXPECT_GT(inked(sheet.GetCell(row, 0)), 10) << "row " << row << " " << Cell(row, 0);
    EXPECT_GT(inked(sheet.GetCell(row, 1)), 10) << "row " << row << " " << Cell(row, 1);
  }
}

TEST_F(ServiceAreaTest, TypedCodeWritesTheRunTimeRowWithItsWaysOn) {
  struct Case {
    const char* name;
    int model;
    const char* typed;
    ServiceScreenSlot* screen;
    int f[8];
    int passOn;
  };
  const Case cases[] = {
      {"33 returns to the entry", Mill, "33", &ServiceCode33, {}, EnterCodeRow},
      {"12 leads on to its three screens", Mill, "12", &ServiceCode12, {324, 325, 326}, EnterCodeRow},
      {"54 ends on the run screen", Mill, "54", &ServiceCode54, {}, 163},
      {"123 on a mill jogs on F7 and returns to the entry", Mill, "123", &ServiceCode123,
       {0, 0, 0, 0, 0, 0, 364}, EnterCodeRow},
      {"123 on a lathe has no jog", Lathe, "123", &ServiceCode123, {}, EnterCodeRow},
      {"127 goes on to the travel check", Mill, "127", &ServiceCode127, {}, 357},
      {"319 copies to floppy on F8", Lathe, "319", &ServiceCode319, {0, 0, 0, 0, 0, 0, 0, 361}, EnterCodeRow},
      {"133 on a lathe", Lathe, "133", &ServiceCode133, {}, EnterCodeRow},
      {"11 on a mill", Mill, "11", &ServiceCode11, {}, EnterCodeRow},
  };
  // Each code screen stays open, so the row is seen as the table holds it while the code runs.
  RecordingCodeScreen codeScreen;
  for (const Case& c : cases) {
    const ScopedFill filled(*c.screen, codeScreen);
    OpenCodeEntry(c.model);
    Type(c.typed);
    EXPECT_EQ(MainScreenTable.GetCurrent(), RunTimeRow) << c.name;
    EXPECT_EQ(ServiceCode_Type, c.screen) << c.name;
    const ScreenRow& row = MainScreenTable.GetRow(RunTimeRow);
    EXPECT_EQ(row.screen, c.screen) << c.name;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(row.softkeyTargets[k], c.f[k]) << c.name << " F" << k + 1;
    EXPECT_EQ(row.passOnTarget, c.passOn) << c.name;
    EXPECT_EQ(row.escTarget, SaveFilesRow) << c.name;
    EXPECT_EQ(row.backTarget, EnterCodeRow) << c.name;
    EXPECT_EQ(row.helpTarget, c.model == Lathe ? 271 : 270) << c.name;
  }
}

TEST_F(ServiceAreaTest, CodesThisMachineDoesNotHaveChangeNothing) {
  struct Case {
    const char* name;
    int model;
    const char* typed;
  };
  const Case cases[] = {{"11 on a lathe", Lathe, "11"},         {"133 on a mill", Mill, "133"},
                        {"332 on a mill", Mill, "332"},         {"145 on a mill", Mill, "145"},
                        {"304 on a lathe", Lathe, "304"},       {"315 on an edition-2 mill", TwoAxisMill, "315"},
                        {"a code that does not exist", Mill, "500"}, {"zero", Mill, "0"}};
  for (const Case& c : cases) {
    OpenCodeEntry(c.model);
    Type("37");
    ASSERT_EQ(ServiceCode_Type, &ServiceCode37) << c.name;
    Press(Esc);
    OpenCodeEntry(c.model);
    Type(c.typed);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow) << c.name;
    EXPECT_EQ(ServiceCode_Type, &ServiceCode37) << c.name;
    EXPECT_EQ(MainScreenTable.GetRow(RunTimeRow).screen, &ServiceCode37) << c.name;
  }
}

TEST_F(ServiceAreaTest, NineHundredAndACommandNumberSendsTheBoardCommand) {
  struct Case {
    const char* typed;
    const char* sent;
  };
  const Case cases[] = {{"913", "S13"}, {"956", "S56"}, {"930", "S30"}, {"905", ""}, {"912", ""}, {"957", ""},
                        {"999", ""}};
  OpenCodeEntry(Mill);
  for (const Case& c : cases) {
    ForgetBoardCommand();
    Type(c.typed);
    EXPECT_EQ(LastBoardCommand(), c.sent) << c.typed;
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow) << c.typed;
    EXPECT_EQ(Value().find_first_not_of(' '), std::string::npos) << c.typed << " leaves " << Value();
  }
}

TEST_F(ServiceAreaTest, EntryTakesThreeDigitsAndNothingElse) {
  OpenCodeEntry(Mill);
  EXPECT_EQ(Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()).rfind(Text(1216), 0), 0u);
  EXPECT_EQ(Labels(), LabelsOf({61, 61, 61, 61, 61, 61, 61, 11}));
  Type("3X.4", false);
  EXPECT_EQ(Value(), "34");
  Type("56", false);
  EXPECT_EQ(Value(), "345");
}

TEST_F(ServiceAreaTest, FirstSoftkeyOpensTheCodeUsedLastAgain) {
  RecordingCodeScreen recorder;
  const ScopedFill filled(ServiceCode37, recorder);
  // No code opened yet in this session, whatever a test before opened.
  ServiceCode_Type = nullptr;
  MainScreenTable.SetRow(RunTimeRow, ScreenRow());
  OpenCodeEntry(Mill);
  Press(F1);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow) << "nothing to open before the first code";
  Type("37");
  ASSERT_EQ(MainScreenTable.GetCurrent(), RunTimeRow);
  EXPECT_EQ(recorder.opened, 1);
  Press(F8);
  ASSERT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  Press(F1);
  EXPECT_EQ(MainScreenTable.GetCurrent(), RunTimeRow);
  EXPECT_EQ(recorder.opened, 2);
  Press(Back);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  Press(F1);
  Press(Esc);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow) << "Esc leaves the area through the row that saves";
}

TEST_F(ServiceAreaTest, LeavingTheAreaSavesTheSettingsAndTheEepromImage) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int endRow;
  };
  const Case cases[] = {{"Esc on the menu", {Esc}, SelectModeRow},
                        {"Back on the menu", {Back}, SetupRow},
                        {"Esc on the code entry", {F8, Esc}, SelectModeRow},
                        {"Esc on a group", {F3, Esc}, SelectModeRow}};
  for (const Case& c : cases) {
    OpenServiceMenu(Mill);
    const std::string image = "QENEEPROM_" + std::to_string(GetSlave().GetSharedBlock()->ProductCode) + ".BIN";
    std::error_code ignored;
    std::filesystem::remove("QENConfig.ini", ignored);
    std::filesystem::remove(image, ignored);
    for (int key : c.keys) Press(key);
    EXPECT_EQ(MainScreenTable.GetCurrent(), c.endRow) << c.name;
    EXPECT_TRUE(std::filesystem::exists("QENConfig.ini")) << c.name;
    EXPECT_TRUE(std::filesystem::exists(image)) << c.name;
  }
}

TEST_F(ServiceAreaTest, HiddenNumberOpensTheDirectCommandListUntilAnEntryKey) {
  OpenServiceMenu(Mill);
  Type("372");
  EXPECT_EQ(DirectCommandMode.GetWindow(), nullptr) << "another number opens nothing";
  Type("371");
  TWin* list = DirectCommandMode.GetWindow();
  ASSERT_NE(list, nullptr);
  PumpPending();
  EXPECT_STREQ(list->GetCaption(), "Direct Command Mode");
  const std::string text = list->GetTextA();
  EXPECT_EQ(text.substr(0, text.find('\n')), "68   DRO DISPLAY.0005in/.01mm (Default)");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23);
  EXPECT_NE(text.find("956  TURN DOOR INTERLOCK OFF\n"), std::string::npos);
  EXPECT_TRUE(TextFits(*list)) << "all 23 lines readable in the window";
  SavePicture("service-direct-commands.png");

  // Digits while it is open go nowhere: after closing, 913 on the entry still sends S13.
  Type("913", false);
  Press(Enter);
  EXPECT_EQ(DirectCommandMode.GetWindow(), nullptr);
  EXPECT_EQ(MainScreenTable.GetCurrent(), ServiceMenuRow);
  Type("371");
  HWND first = DirectCommandMode.GetWindow()->GetHwnd();
  DirectCommandMode.InitProc();
  ASSERT_NE(DirectCommandMode.GetWindow(), nullptr);
  EXPECT_FALSE(IsWindow(first)) << "opening it again leaves only the new window";
  Press(Enter);
  EXPECT_EQ(DirectCommandMode.GetWindow(), nullptr);
  Press(F8);
  ForgetBoardCommand();
  Type("913");
  EXPECT_EQ(LastBoardCommand(), "S13");
}

TEST_F(ServiceAreaTest, EscWithTheListOpenClosesItAndLeavesTheArea) {
  OpenServiceMenu(Lathe);
  Type("371");
  ASSERT_NE(DirectCommandMode.GetWindow(), nullptr);
  Press(Esc);
  EXPECT_EQ(DirectCommandMode.GetWindow(), nullptr);
  EXPECT_EQ(MainScreenTable.GetCurrent(), SelectModeRow);
}

}  // namespace

namespace {

// START on the start screen of a model with option C or a model row above 34 leads through the
// alternative alignment, which passes on at once: to the mode menu on a mill, to the top spindle speed
// on a lathe, and never to a screen that says it is not built.
TEST_F(ServiceAreaTest, StartOnLateModelsPassesTheAlternativeAlignmentStraightOn) {
  constexpr int StartRow = 1, AlignmentRow = 5, StartUpTopSpeedRow = 10, Start = 769, ModeMenuFirst = 59,
                NotBuilt = 4202, ScreenSwitched = 132;
  struct Case {
    const char* name;
    int model;
    int row;
  } const cases[] = {
      {"mill with option C", 5, SelectModeRow},
      {"mill of model row 35", 35, SelectModeRow},
      {"lathe with option C", 6, StartUpTopSpeedRow},
      {"lathe of model row 36", 36, StartUpTopSpeedRow},
  };
  for (const Case& c : cases) {
    LeaveTable();
    UseModelGraph(c.model, SelectModeRow);
    ASSERT_EQ(MainScreenTable.GetRow(AlignmentRow).screen, &ServiceCode203Alt) << c.name;
    // The start screen as the system start leaves it, without starting the worker threads again.
    MainScreenTable.LeaveCurrent();
    MainScreenTable.SetCurrent(StartRow);
    MainScreenTable.GetRow(StartRow).screen->InitProc();
    // START alone, before the table takes the keys the alignment posts: what the person sees while the
    // alignment is current is the start screen still, with no "not built" message over it.
    MainScreenTable.Dispatch(SoftkeyReading(Start), GetScreenTexts());
    EXPECT_EQ(MainScreenTable.GetCurrent(), AlignmentRow) << c.name;
    EXPECT_FALSE(GetMainWindow().IsMessageShown() && Narrow(GetMainWindow().GetMessageText()) == Text(NotBuilt))
        << c.name;
    EXPECT_EQ(Label(0), Text(Start)) << c.name;
    PressOnGraph(ScreenSwitched);
    EXPECT_EQ(MainScreenTable.GetCurrent(), c.row) << c.name;
    if (c.row == SelectModeRow) {
      EXPECT_EQ(Label(0), Text(ModeMenuFirst)) << c.name;
    }
  }
}

}  // namespace
