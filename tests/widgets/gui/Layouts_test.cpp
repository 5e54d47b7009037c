#include "events/ProgramDoc.h"
#include "tests/widgets/gui/WidgetTest.h"
#include "widgets/MainWindow.h"

#include <string>

namespace {

using qen::test::WidgetTest;

class LayoutTest : public WidgetTest {
 protected:
  void Use(int model) {
    GetConfig().ApplyModel(model);
    // The machine mode follows the model at start-up; applying a model alone keeps a mill's mode.
    MachineMode = GetConfig().IsLathe() ? 3 : GetConfig().GetAxisCount() == 2 ? 2 : 1;
    GetMainWindow().BigDro.RebuildAxes();
  }
};

// Models: 1 mill with spindle output and handwheels (edition 1); 11 mill without either (edition 2);
// 3 lathe with both (edition 3); 13 two-axis lathe with handwheels, no spindle output (edition 4);
// 15 two-axis mill.
TEST_F(LayoutTest, SoftkeyLabelsFollowTheMachine) {
  using Layout = void (CMainWindow::*)();
  struct Case {
    const char* name;
    int model;
    Layout layout;
    int labels[8];
  };
  const Case cases[] = {
      {"Dro, full mill", 1, &CMainWindow::LayoutDro, {58, 62, 63, 64, 65, 66, 669, 85}},
      {"Dro, bare mill", 11, &CMainWindow::LayoutDro, {58, 62, 63, 61, 65, 66, 61, 85}},
      {"Dro, lathe without spindle", 13, &CMainWindow::LayoutDro, {61, 62, 63, 64, 61, 50, 61, 85}},
      {"Setup, lathe edition 4", 13, &CMainWindow::LayoutSetup, {630, 400, 81, 787, 61, 632, 82, 61}},
      {"Setup, lathe edition 3", 3, &CMainWindow::LayoutSetup, {630, 400, 81, 787, 631, 632, 82, 633}},
      {"Setup, mill", 1, &CMainWindow::LayoutSetup, {79, 400, 81, 984, 61, 61, 82, 61}},
      {"Edit, mill", 1, &CMainWindow::LayoutEdit, {61, 61, 641, 1347, 76, 77, 78, 61}},
      {"Edit, lathe", 3, &CMainWindow::LayoutEdit, {61, 61, 641, 61, 76, 77, 78, 61}},
      {"SelectEvent, lathe", 3, &CMainWindow::LayoutSelectEvent, {180, 181, 224, 223, 184, 537, 635, 187}},
      {"SelectEvent, mill", 1, &CMainWindow::LayoutSelectEvent, {180, 181, 182, 183, 184, 185, 186, 187}},
      {"SelectEventMore, bare mill", 11, &CMainWindow::LayoutSelectEventMore, {188, 189, 100, 190, 193, 61, 1283, 1288}},
      {"SelectEventMore, lathe", 13, &CMainWindow::LayoutSelectEventMore, {487, 793, 61, 61, 61, 61, 61, 1288}},
      {"DroDoOne, two-axis mill", 15, &CMainWindow::LayoutDroDoOne, {784, 61, 182, 183, 184, 185, 186, 61}},
      {"SetupRefPosn, three-axis mill", 1, &CMainWindow::LayoutSetupRefPosn, {90, 61, 68, 69, 61, 61, 58, 11}},
      {"SetupToolTable, lathe", 3, &CMainWindow::LayoutSetupToolTable, {131, 132, 133, 134, 61, 88, 61, 11}},
      {"Run, lathe", 3, &CMainWindow::LayoutRun, {31, 32, 61, 61, 61, 61, 0, 0}},
      {"Run, mill", 1, &CMainWindow::LayoutRun, {31, 32, 33, 61, 61, 61, 0, 0}},
      {"Run_Start", 1, &CMainWindow::LayoutRunStart, {647, 648, 61, 112, 113, 114, 115, 61}},
      {"Run_Start_RunOver", 1, &CMainWindow::LayoutRunStartRunOver, {31, 32, 61, 61, 0, 0, 0, 0}},
      {"ProgIoBackup", 1, &CMainWindow::LayoutProgIoBackup, {102, 68, 69, 738, 158, 109, 110, 11}},
      {"DroJog entry keys", 1, &CMainWindow::LayoutDroJog, {61, 61, 61, 61, 61, 61, 61, 11}},
  };
  CMainWindow& main = GetMainWindow();
  for (const Case& c : cases) {
    Use(c.model);
    (main.*c.layout)();
    EXPECT_EQ(Labels(), LabelsOf(c.labels)) << c.name;
  }
}

TEST_F(LayoutTest, LayoutsLeaveSomeKeysBlankOrGreyed) {
  CMainWindow& main = GetMainWindow();
  Use(1);
  main.LayoutProg();
  EXPECT_EQ(main.Softkeys.GetDrawState(0), CSoftkeyButton::eBlank);
  EXPECT_EQ(main.Softkeys.GetDrawState(1), CSoftkeyButton::eBlank);
  EXPECT_EQ(main.Softkeys.GetDrawState(2), CSoftkeyButton::eNormal);
  EXPECT_FALSE(main.IsSoftkeyEnabled(0x03));
  EXPECT_TRUE(main.IsSoftkeyEnabled(0x07));
  main.LayoutProgIoBackup();
  EXPECT_EQ(main.Softkeys.GetDrawState(4), CSoftkeyButton::eBlank);
  main.LayoutSelectMode();  // no reference position, an empty program and an empty teach program
  EXPECT_EQ(main.Softkeys.GetDrawState(4), CSoftkeyButton::eGreyed) << "three-axis mill";
  EXPECT_EQ(main.Softkeys.GetDrawState(2), CSoftkeyButton::eGreyed);
  Use(15);
  main.LayoutSelectMode();
  EXPECT_EQ(main.Softkeys.GetDrawState(4), CSoftkeyButton::eNormal) << "two-axis mill";
}

TEST_F(LayoutTest, PanelsShownAndHidden) {
  CMainWindow& main = GetMainWindow();
  Use(11);
  main.LayoutInitScreen();
  EXPECT_FALSE(main.BigDro.IsVisible());
  EXPECT_FALSE(main.FileDialogWindow.IsVisible());
  main.LayoutDro();
  EXPECT_TRUE(main.BigDro.IsVisible());
  EXPECT_TRUE(main.FeedStrip.IsVisible());
  EXPECT_FALSE(main.SpindleStrip.IsVisible()) << "no spindle output";
  main.LayoutProgIoOpen();
  EXPECT_TRUE(main.FileDialogWindow.IsVisible());
  main.LayoutSelectEvent();
  EXPECT_TRUE(main.IsMessageShown());
  EXPECT_EQ(qen::test::Narrow(main.GetMessageText()), Text(192));
  main.HideRunPanels();
  EXPECT_FALSE(main.BigDro.IsVisible());
  EXPECT_FALSE(main.RunStrip.IsVisible());
}

TEST_F(LayoutTest, TheRunScreensShowTheReadoutTheStripsAndTheFixtureFieldsTheProgramNeeds) {
  CMainWindow& main = GetMainWindow();
  Use(1);
  CDRO1AxisDisplay& x = *main.BigDro.GetAxisDisplay(0);
  x.SetIncMode();
  main.BigDro.HighlightAxis('X');
  main.Sheet1.ShowWidget();
  struct Case {
    int useFixture;
    bool fixtureFields;
  };
  for (const Case& c : {Case{0, false}, Case{2, true}}) {
    GetSysStat().GetCurrentDoc().USE_FIXTURE = c.useFixture;
    main.LayoutRun();
    EXPECT_TRUE(main.RunStrip.IsVisible());
    EXPECT_EQ(main.RunStrip.GetField(CRunStatusStrip::eFixtureLabel).IsVisible(), c.fixtureFields) << c.useFixture;
    EXPECT_EQ(main.RunStrip.GetField(CRunStatusStrip::eFixtureValue).IsVisible(), c.fixtureFields) << c.useFixture;
  }
  GetSysStat().GetCurrentDoc().USE_FIXTURE = 0;
  EXPECT_TRUE(main.BigDro.IsVisible());
  EXPECT_TRUE(x.IsAbsMode()) << "every axis absolute";
  EXPECT_EQ(x.GetRowBackground(), main.BigDro.GetAxisDisplay(1)->GetRowBackground()) << "no axis highlighted";
  EXPECT_TRUE(main.FeedStrip.IsVisible());
  EXPECT_TRUE(main.SpindleStrip.IsVisible()) << "model 1 has a spindle output";
  EXPECT_FALSE(main.Sheet1.IsVisible());

  main.LayoutRunStart();
  EXPECT_EQ(main.Softkeys.GetDrawState(1), CSoftkeyButton::eBlank) << "F2 keeps its label but is blank";
  EXPECT_EQ(main.Softkeys.GetDrawState(0), CSoftkeyButton::eNormal);

  main.LayoutRunStartRunOver();
  EXPECT_TRUE(main.IsMessageShown());
  EXPECT_EQ(qen::test::Narrow(main.GetMessageText()), Text(139));
  main.HideRunPanelsAndMessage();
  EXPECT_FALSE(main.IsMessageShown());
  EXPECT_FALSE(main.BigDro.IsVisible());
  EXPECT_FALSE(main.FeedStrip.IsVisible());
  EXPECT_FALSE(main.SpindleStrip.IsVisible());
  EXPECT_FALSE(main.RunStrip.IsVisible());
}

}  // namespace
