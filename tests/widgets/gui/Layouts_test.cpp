/*
 * Lays out the screens of the main window for several machine models and checks the softkeys,
 * panels and status strips that result. Each test applies a model before it calls a layout, then
 * reads labels, draw states, visibility, window rectangles or captured pixels. The main window,
 * its softkeys and the current program are shared, so a layout starts from whatever the one before
 * left; several tests use that on purpose and lay out screens in a row. Labels and draw states are
 * checked apart, because a key can carry a label and still be blank.
 */
#include "events/ProgramDoc.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SoftkeyLabels.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <string>

namespace {

using qen::test::WidgetTest;

class LayoutTest : public WidgetTest {
 protected:
  // A two-axis lathe also has an axis count of 2, so the lathe test comes first: model 13 gives
  // mode 3, model 15 gives 2 and model 1 gives 1. The read-out is rebuilt last, once model and
  // mode are both set.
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
    // Text ids for F1 to F8. Id 61 takes the place of a function the machine lacks: Dro has 64 and
    // 669 on the full mill, and 61 in both places on the bare mill.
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
    // The model is applied before the layout, because the layout picks its labels by the machine.
    // The keys are shared: a layout that failed to set one of the eight would show the previous
    // case's label here.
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
  // This screen gives F5 the label 158, yet the key is drawn blank, which the label table alone
  // cannot show.
  main.LayoutProgIoBackup();
  EXPECT_EQ(main.Softkeys.GetDrawState(4), CSoftkeyButton::eBlank);
  main.LayoutSelectMode();  // no reference position, an empty program and an empty teach program
  EXPECT_EQ(main.Softkeys.GetDrawState(4), CSoftkeyButton::eGreyed) << "three-axis mill";
  EXPECT_EQ(main.Softkeys.GetDrawState(2), CSoftkeyButton::eGreyed);
  // Use calls no layout, so the same screen is laid out again for the new machine.
  Use(15);
  main.LayoutSelectMode();
  EXPECT_EQ(main.Softkeys.GetDrawState(4), CSoftkeyButton::eNormal) << "two-axis mill";
}

TEST_F(LayoutTest, PanelsShownAndHidden) {
  CMainWindow& main = GetMainWindow();
  Use(11);
  // The start screen hides the panels first; otherwise one left visible by an earlier test would
  // make the later checks pass.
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

// The run screens lower the read-out's rows to keep room for their messages; the DRO screen that follows
// a run shows its large read-out again, whichever screen laid out the read-out before.
TEST_F(LayoutTest, TheDroScreenTakesBackTheLargeReadoutARunScreenMadeRoomIn) {
  CMainWindow& main = GetMainWindow();
  Use(1);
  // GetWindowRect gives screen coordinates, in which a smaller bottom is higher up.
  const auto place = [&main] {
    RECT r{};
    GetWindowRect(main.BigDro.GetHwnd(), &r);
    return r;
  };
  main.LayoutDro();
  const RECT large = place();
  main.LayoutRun();
  const RECT roomy = place();
  EXPECT_LT(roomy.bottom, large.bottom) << "the run screen keeps room below the read-out";
  main.LayoutDro();
  const RECT again = place();
  // All four edges are compared, so a read-out that returned to its height but not to its place
  // fails as well.
  EXPECT_TRUE(EqualRect(&again, &large)) << "the DRO screen after a run: " << again.top << "-" << again.bottom
                                         << ", large " << large.top << "-" << large.bottom;
}

TEST_F(LayoutTest, TheRunScreensShowTheReadoutTheStripsAndTheFixtureFieldsTheProgramNeeds) {
  CMainWindow& main = GetMainWindow();
  Use(1);
  CDRO1AxisDisplay& x = *main.BigDro.GetAxisDisplay(0);
  // These three steps set up what the run layout has to undo: an incremental axis, a highlighted
  // row and a visible sheet.
  x.SetIncMode();
  main.BigDro.HighlightAxis('X');
  main.Sheet1.ShowWidget();
  struct Case {
    int useFixture;
    bool fixtureFields;
  };
  for (const Case& c : {Case{0, false}, Case{2, true}}) {
    // The fixture setting belongs to the shared current program and is put back to 0 after the
    // loop, so that later run layouts do not show the fixture fields because of it.
    CurrentProgramDoc().USE_FIXTURE = c.useFixture;
    main.LayoutRun();
    EXPECT_TRUE(main.RunStrip.IsVisible());
    EXPECT_EQ(main.RunStrip.GetField(CRunStatusStrip::eFixtureLabel).IsVisible(), c.fixtureFields) << c.useFixture;
    EXPECT_EQ(main.RunStrip.GetField(CRunStatusStrip::eFixtureValue).IsVisible(), c.fixtureFields) << c.useFixture;
  }
  CurrentProgramDoc().USE_FIXTURE = 0;
  EXPECT_TRUE(main.BigDro.IsVisible());
  EXPECT_TRUE(x.IsAbsMode()) << "every axis absolute";
  // The second row was not highlighted here, so equal backgrounds mean that X has lost its
  // highlight.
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

using qen::test::CutLabels;

// At 640 x 480 each key is 80 wide: a label too wide for one line goes on two, and none is cut.
TEST_F(LayoutTest, EverySoftkeyLabelOfEveryLayoutFitsItsKey) {
  using Layout = void (CMainWindow::*)();
  struct Named {
    const char* name;
    Layout layout;
  };
// Turns each name into a string and a member pointer: LayoutRun gives "LayoutRun" and
// &CMainWindow::LayoutRun, so a failure names the method that was called.
#define QEN_LAYOUT(name) Named{#name, &CMainWindow::name}
  const Named layouts[] = {
      QEN_LAYOUT(LayoutInitScreen), QEN_LAYOUT(LayoutSelectMode), QEN_LAYOUT(LayoutDro),
      QEN_LAYOUT(LayoutDroJog), QEN_LAYOUT(LayoutDroGoTo), QEN_LAYOUT(LayoutDroReturnAbs0),
      QEN_LAYOUT(LayoutDroToolNum), QEN_LAYOUT(LayoutDroDoOne), QEN_LAYOUT(LayoutProg),
      QEN_LAYOUT(LayoutSelectEvent), QEN_LAYOUT(LayoutSelect2DEvent), QEN_LAYOUT(LayoutSelectOvuEvent),
      QEN_LAYOUT(LayoutSelectEventMore), QEN_LAYOUT(LayoutSelect2DEventMore), QEN_LAYOUT(LayoutProgPocket),
      QEN_LAYOUT(LayoutProgProfile), QEN_LAYOUT(LayoutProgSubCopy), QEN_LAYOUT(LayoutProgEditor),
      QEN_LAYOUT(LayoutEdit), QEN_LAYOUT(LayoutEditSearchEditHelp), QEN_LAYOUT(LayoutEditGCodeEdit),
      QEN_LAYOUT(LayoutEditAction), QEN_LAYOUT(LayoutSetup), QEN_LAYOUT(LayoutSetupToolTable),
      QEN_LAYOUT(LayoutSetupFixtureOffset), QEN_LAYOUT(LayoutSetupToolTableConfirm),
      QEN_LAYOUT(LayoutSetupFixtureOffsetConfirm), QEN_LAYOUT(LayoutSetupRefPosn),
      QEN_LAYOUT(LayoutServiceCodeValueEntry), QEN_LAYOUT(LayoutServiceCodeDro), QEN_LAYOUT(LayoutRun),
      QEN_LAYOUT(LayoutRunStart), QEN_LAYOUT(LayoutRunStartRunOver), QEN_LAYOUT(LayoutProgIo),
      QEN_LAYOUT(LayoutProgIoFind), QEN_LAYOUT(LayoutProgIoOpen), QEN_LAYOUT(LayoutProgIoPrompt),
      QEN_LAYOUT(LayoutProgIoSave), QEN_LAYOUT(LayoutProgIoCopy), QEN_LAYOUT(LayoutProgIoDelete),
      QEN_LAYOUT(LayoutProgIoBackup), QEN_LAYOUT(LayoutProgIoRename), QEN_LAYOUT(LayoutProgIoCreate),
      QEN_LAYOUT(LayoutProgInOutRetrv),
  };
#undef QEN_LAYOUT
  CMainWindow& main = GetMainWindow();
  // Cut labels are collected instead of checked one by one, so a single failure lists them all
  // with their layout and model.
  std::string cut;
  for (int model : {1, 11, 15, 3, 13}) {
    // A layout's labels differ between machines, so the whole list is run again for each model.
    Use(model);
    for (const Named& l : layouts) {
      // A screen puts the arrow keys' face back when it is left, before the next one lays its keys out.
      main.Softkeys.ResetArrowFont();
      (main.*l.layout)();
      cut += CutLabels(main.Softkeys, std::string(l.name) + " (model " + std::to_string(model) + ")");
    }
  }
  // Labels the run, graphics and test screens set on their own: the ram jog, the path view and its
  // views, tracking, the test menu.
  const int ownLabels[] = {961, 962, 1292, 536, 543, 544, 545, 647, 648, 734, 735, 741, 742,
                           539, 540, 541, 542, 1255, 1256, 1257, 1258, 1259, 1306};
  main.Softkeys.ResetArrowFont();
  // Clears the draw states the last layout left, since the labels below are all put on F1.
  main.Softkeys.EnableAllKeys();
  for (int id : ownLabels) {
    main.Softkeys.SetLabelById(0, id);
    cut += CutLabels(main.Softkeys, "text " + std::to_string(id));
  }
  // This label brings its own line break instead of being split at a blank.
  main.Softkeys.SetLabelText(0, u"RUN\nDEBUG");
  cut += CutLabels(main.Softkeys, "test menu");
  EXPECT_EQ(cut, "");
}

TEST_F(LayoutTest, ALongLabelIsShownOnTwoLinesInsideItsKey) {
  CMainWindow& main = GetMainWindow();
  Use(3);
  main.LayoutSetup();  // the lathe's F1 TOOL SETUP and F4 TOOL TABLE
  CSoftkeyButton& key = main.Softkeys.GetButton(0);
  // The split is made for drawing only: the blank becomes a line break in the drawn label, while
  // the stored text keeps its blank.
  EXPECT_EQ(qen::test::Narrow(key.DrawnLabel().c_str()), "TOOL\nSETUP");
  EXPECT_EQ(Label(0), "TOOL SETUP") << "the label text itself is kept";
  // Waiting messages are handled before the redraw, so that older paints do not follow it.
  qen::test::PumpPending();
  key.Redraw();
  // Black text stays clear of the key's edges and fills two separate bands of rows.
  const qen::test::Screenshot shot = qen::test::CaptureWindow(key.GetHwnd());
  // Leaves out 3 pixels on each side, so that the key's border is not taken for text.
  const RECT inner{3, 3, shot.Width() - 3, shot.Height() - 3};
  const RECT text = shot.Bounds(inner, 0x000000, 40);
  // An empty rectangle has no edges to compare, so the test stops here.
  ASSERT_FALSE(IsRectEmpty(&text));
  EXPECT_GT(text.left, inner.left) << "cut on the left";
  EXPECT_LT(text.right, inner.right) << "cut on the right";
  int bands = 0;
  bool inBand = false;
  for (int y = inner.top; y < inner.bottom; ++y) {
    const bool dark = shot.Count(RECT{inner.left, y, inner.right, y + 1}, 0x000000, 40) > 0;
    // Counts only the change from a light row to a dark one: dark rows 10 to 19 and 25 to 34 make
    // 2, while a single line of text makes 1.
    if (dark && !inBand) ++bands;
    inBand = dark;
  }
  EXPECT_EQ(bands, 2);
  shot.SavePng(qen::test::OutputPath("softkey-two-lines.png"));
}

// The run screen writes its pass and event values opaque: they stay black on their white boxes.
TEST_F(LayoutTest, RunStripValuesAreBlackOnTheirWhiteBoxes) {
  CMainWindow& main = GetMainWindow();
  Use(1);
  main.LayoutSelectMode();  // the frame shown
  main.LayoutRun();
  for (int field : {CRunStatusStrip::eValue1, CRunStatusStrip::eValue3}) {
    CLockedField& box = main.RunStrip.GetField(field);
    box.SetTextA("88", OPAQUE);
    qen::test::PumpPending();
    box.Redraw();
    qen::test::PumpPending();
    const qen::test::Screenshot shot = qen::test::CaptureWindow(box.GetHwnd());
    const RECT inside{3, 3, shot.Width() - 3, shot.Height() - 3};
    // A COLORREF keeps blue in the high byte, so 0x820000 is a dark blue.
    EXPECT_EQ(shot.Count(inside, 0x820000, 40), 0) << "no navy behind the value of field " << field;
    // Without this check an empty box would pass the one above.
    EXPECT_GT(shot.Count(inside, 0x000000, 60), 10) << "the value of field " << field << " is shown";
    // White is counted inside the border but compared with a third of the whole box, border
    // included.
    EXPECT_GT(shot.Count(inside, 0xFFFFFF, 0), shot.Width() * shot.Height() / 3) << "white box " << field;
    shot.SavePng(qen::test::OutputPath("run-strip-value-" + std::to_string(field) + ".png"));
  }
}

// As the README's first day says: the top strip stays blank on the start screen and the mode select,
// and a working screen fills it.
TEST_F(LayoutTest, TheTopStripIsBlankOnTheStartScreenAndTheModeSelect) {
  CMainWindow& main = GetMainWindow();
  Use(1);
  // Counts the visible fields, so that a single one left over is enough to fail the two blank
  // screens.
  const auto shownFields = [&main] {
    int shown = 0;
    for (int i = 0; i < CTopStatusStrip::eFieldCount; ++i) shown += main.TopStrip.GetField(i).IsVisible() ? 1 : 0;
    return shown;
  };
  main.LayoutInitScreen();
  EXPECT_EQ(shownFields(), 0) << "start screen";
  // Filling the strip in between makes the mode select clear it; straight after the start screen
  // it could stay blank by doing nothing.
  main.LayoutDro();
  EXPECT_GT(shownFields(), 0) << "a working screen";
  main.LayoutSelectMode();
  EXPECT_EQ(shownFields(), 0) << "mode select";
}
