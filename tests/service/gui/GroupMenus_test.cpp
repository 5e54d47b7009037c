// The group menus of the service area: what each lists and labels on each kind of machine, the states
// read from the board and the settings, and the softkeys that lead on even where the label is blank.

#include <functional>
#include <string>
#include <vector>

#include "settings/CConfig.h"
#include "shell/OperatorScreens.h"
#include "tests/service/gui/ServiceTest.h"
#include "tests/support/SoftkeyLabels.h"

namespace {

using namespace qen::test;

// Starting from the service menu, softkeys lead into each group's pages, and what the pages show
// is compared with tables of text numbers. Names come from the sheet's first column and states
// from its second; both are joined into one string and compared with the string LabelsOf makes
// from the expected numbers. The states test changes the shared board block and the settings
// between opening the service menu and entering a group, while the softkey test follows keys to
// rows of MainScreenTable. The last test covers the text window that the code screens share.
constexpr int B = 61;  // blank
constexpr int Reversed = 1314, Normal = 1316, Mist = 1317, Pump = 1318;
constexpr int MachineSetUpRow = 302, DiagnosticRow = 303, MotorAlignmentRow = 323;

class GroupMenuTest : public ServiceTest {
 protected:
  static std::string Names() {
    std::string all;
    // The separator is added for blank cells too, so a text in the wrong row shows up: cells "a",
    // "" and "c" give "a||c", not "a|c".
    for (int row = 1; row <= 8; ++row) all += (row > 1 ? "|" : "") + Cell(row, 1);
    return all;
  }
  static std::string States() {
    std::string all;
    for (int row = 1; row <= 8; ++row) all += (row > 1 ? "|" : "") + Cell(row, 2);
    return all;
  }
  static std::string TextsOf(const int (&ids)[8]) { return LabelsOf(ids); }
};

TEST_F(GroupMenuTest, EachGroupListsAndLabelsTheCodesOfItsMachine) {
  struct Case {
    const char* picture;
    int model;
    std::vector<int> keys;
    int title;
    // A shorter initialiser would be filled up with 0, not with B, so each case spells out all
    // eight entries, blanks included.
    int names[8];
    int labels[8];
  };
  // The keys are pressed in order from the service menu, and F8 turns to a group's next page: {F2,
  // F8, F8} ends on the third page of the machine group, still under title 1206. Where a case
  // expects label 187 on F8, another case goes one page further. The same keys are repeated for
  // several models because a code the machine lacks either leaves its row blank or lets later ones
  // move up, as 861 does from row 5 on the mill to row 4 on the lathe.
  const Case cases[] = {
      {"service-software.png", Mill, {F1}, 1205, {836, 837, 838, 839, 840, 841, 842, B},
       {831, 832, 661, 662, 833, 834, 835, B}},
      {"service-machine.png", Mill, {F2}, 1206, {843, 844, 845, 846, 847, 848, 849, B},
       {521, 522, 526, 530, 532, 533, 574, 187}},
      {"service-machine-lathe.png", Lathe, {F2}, 1206, {B, 844, 845, 933, 847, 848, 849, B},
       {B, 522, 526, 530, 532, 533, 574, 187}},
      {"service-machine-no-handwheels.png", TwoAxisMill, {F2}, 1206, {843, 844, 845, 934, 847, 848, B, B},
       {521, 522, 526, 530, 532, 533, B, 187}},
      {"service-machine-more.png", Mill, {F2, F8}, 1206, {857, 858, 859, 860, 861, 862, 863, B},
       {850, 851, 852, 853, 854, 855, 856, 187}},
      {"service-machine-more-lathe.png", Lathe, {F2, F8}, 1206, {B, B, 859, 861, 862, 863, 1373, 1309},
       {B, B, 852, 854, 855, 856, 1372, 1310}},
      {"service-machine-more-bare.png", TwoAxisMill, {F2, F8}, 1206, {857, 858, B, B, B, B, 863, B},
       {850, 851, B, B, B, B, 856, 187}},
      {"service-machine-more-more.png", Mill, {F2, F8, F8}, 1206, {904, 924, B, B, B, B, 1373, 1309},
       {905, 925, B, B, B, B, 1372, 1310}},
      {"service-machine-more-more-bare.png", TwoAxisMill, {F2, F8, F8}, 1206, {904, 924, 955, B, B, B, B, 1309},
       {905, 925, 956, B, B, B, B, 1310}},
      {"service-diagnostic.png", Mill, {F3}, 1207, {868, 869, 899, 876, B, 877, 878, B},
       {654, 865, 898, 695, B, 874, 875, 187}},
      {"service-diagnostic-lathe.png", Lathe, {F3}, 1207, {868, 869, 899, 876, 942, 877, 878, B},
       {654, 865, 898, 695, 935, 874, 875, 187}},
      {"service-diagnostic-more.png", Mill, {F3, F8}, 1207, {B, 1025, 1079, B, B, B, B, B},
       {B, 1026, 1080, B, B, B, B, B}},
      {"service-diagnostic-more-lathe.png", Lathe, {F3, F8}, 1207, {B, 1025, 1079, B, 1293, B, B, B},
       {B, 1026, 1080, B, 1294, B, B, B}},
      {"service-operator.png", Mill, {F4}, 1208, {884, 885, 886, 887, 888, 889, 930, B},
       {879, 880, 881, 882, 655, 883, 929, 187}},
      {"service-operator-edition2.png", TwoAxisMill, {F4}, 1208, {884, 885, 886, 887, 888, B, 930, B},
       {879, 880, 881, 882, 655, B, 929, 187}},
      {"service-operator-more.png", Mill, {F4, F8}, 1208, {1345, B, B, B, B, B, B, B},
       {1344, B, B, B, B, B, B, B}},
      {"service-operator-more-two-axis.png", TwoAxisMill, {F4, F8}, 1208, {1345, 1350, B, B, B, B, B, B},
       {1344, 1349, B, B, B, B, B, B}},
      {"service-operator-more-lathe.png", Lathe, {F4, F8}, 1208, {937, B, 941, B, B, B, B, B},
       {936, B, 940, B, B, B, B, B}},
      {"service-lube.png", Mill, {F5}, 1210, {892, 819, 893, B, B, B, B, B}, {890, 818, 891, B, B, B, B, B}},
  };
  for (const Case& c : cases) {
    // Opening the menu anew for each case sets the model and gives the keys the same starting
    // point, whatever page the case before ended on.
    OpenServiceMenu(c.model);
    for (int key : c.keys) Press(key);
    EXPECT_EQ(Names(), TextsOf(c.names)) << c.picture;
    EXPECT_EQ(Labels(), LabelsOf(c.labels)) << c.picture;
    EXPECT_EQ(CutLabels(GetMainWindow().Softkeys, c.picture), "");
    EXPECT_EQ(Narrow(GetMainWindow().TopStrip.GetField(CTopStatusStrip::eModeTitle).GetTextW()), Text(c.title))
        << c.picture;
    // Blank rows are measured too, so the name column must keep its width whichever codes the
    // machine has.
    for (int row = 1; row <= 8; ++row)
      EXPECT_TRUE(GetMainWindow().Sheet1.GetCell(row, 1)->GetWidth() >= 520) << c.picture;
    SavePicture(c.picture);
  }
}

TEST_F(GroupMenuTest, StatesShowTheBoardAndTheSettingsAsTheyAreWhenTheMenuOpens) {
  SlaveSharedBlock& block = *GetSlave().GetSharedBlock();
  CConfig& config = GetConfig();
  struct Case {
    const char* name;
    int model;
    std::vector<int> keys;
    std::function<void()> set;
    int states[8];
  };
  // Each case sets just the fields its page shows; other fields keep what an earlier case wrote.
  // In the handwheel rows a set bit of DIRASAVE means Reversed: on the mill 0x80 reverses row 4
  // alone, while 0x140, two other bits, reverses rows 3 and 5. On the lathe 0x80 reverses the row
  // named 861, though on the mill that bit belongs to the row named 860. DefaultToMetric and
  // BeepOnValidKeys each fill two rows with opposite states, so 1 gives 642 and 157 for the first,
  // and 0 gives 157 and 642 for the second.
  const Case cases[] = {
      {"sensors and handwheels", Mill, {F2, F8},
       [&] {
         block.SENSFLGC = 1;
         block.DIRASAVE = 0x80;
         block.NOMOVE = 0;
         block.LIMSWON = 1;
       },
       {642, 157, Normal, Reversed, Normal, 107, 642, B}},
      {"the other way round", Mill, {F2, F8},
       [&] {
         block.SENSFLGC = 2;
         block.DIRASAVE = 0x140;
         block.NOMOVE = 1;
         block.LIMSWON = 0;
       },
       {157, 642, Reversed, Normal, Reversed, 108, 157, B}},
      {"lathe Z handwheel uses the second bit", Lathe, {F2, F8},
       [&] {
         block.DIRASAVE = 0x80;
         block.NOMOVE = 0;
         block.LIMSWON = 0;
       },
       {B, B, Normal, Reversed, 107, 157, B, B}},
      {"metric and beep", Mill, {F4},
       [&] {
         config.DefaultToMetric = 1;
         config.BeepOnValidKeys = 0;
         block.MISTORPUMP = 1;
       },
       {642, 157, 157, 642, B, Mist, B, B}},
      {"inch and no beep", Mill, {F4},
       [&] {
         config.DefaultToMetric = 0;
         config.BeepOnValidKeys = 1;
         block.MISTORPUMP = 0;
       },
       {157, 642, 642, 157, B, Pump, B, B}},
      {"test light and log", Mill, {F3},
       [&] {
         config.ShowTestLight = 1;
         config.IsErrorLog = 0;
       },
       {B, B, B, B, B, 642, 157, B}},
      {"lathe spindle count", Lathe, {F4, F8}, [&] { block.SPNDLCNT = 3; }, {107, B, B, B, B, B, B, B}},
      {"two-axis spindle", TwoAxisMill, {F4, F8},
       [&] {
         config.SpindleOnDuringPause = 0;
         block.SPND2XON = 1;
       },
       {108, 107, B, B, B, B, B, B}},
  };
  for (const Case& c : cases) {
    OpenServiceMenu(c.model);
    // The values change after the service menu is open but before the keys enter the group, so a
    // page that showed states read any earlier would fail.
    c.set();
    for (int key : c.keys) Press(key);
    EXPECT_EQ(States(), TextsOf(c.states)) << c.name;
  }
  // The settings object outlives this test, so these four get fixed values again whatever the
  // cases wrote. The loop uses EXPECT, so a failed case still reaches this point.
  config.DefaultToMetric = 0;
  config.BeepOnValidKeys = 1;
  config.ShowTestLight = 0;
  config.IsErrorLog = 1;
}

TEST_F(GroupMenuTest, SoftkeysLeadOnWhereTheRowSaysWhateverTheLabel) {
  struct Case {
    const char* name;
    int model;
    std::vector<int> keys;
    int row;
  };
  // A blank label does not tell whether its key works. F7 on the two-axis mill has no label, yet
  // must reach row 323, whereas the equally blank F1 on the lathe and F5 on the mill must leave
  // the current row as it was.
  const Case cases[] = {
      {"blank F7 still opens the motor alignment without handwheels", TwoAxisMill, {F2, F7}, MotorAlignmentRow},
      {"F1 leads nowhere on a lathe", Lathe, {F2, F1}, MachineSetUpRow},
      {"F5 of the diagnostics leads nowhere on a mill", Mill, {F3, F5}, DiagnosticRow},
      {"the reserved code 324 returns at once", Mill, {F3, F8, F1}, 307},
  };
  // The code screens stay where they are opened, so the row a key led to can be seen.
  RecordingCodeScreen motorAlignment;
  // The recording screen is declared before the fill, so it is destroyed after it and
  // ServiceCode203 never refers to a screen that is gone.
  const ScopedFill filled(ServiceCode203, motorAlignment);
  for (const Case& c : cases) {
    OpenServiceMenu(c.model);
    for (int key : c.keys) Press(key);
    EXPECT_EQ(MainScreenTable.GetCurrent(), c.row) << c.name;
  }
  LeaveTable();
}

TEST_F(GroupMenuTest, TextWindowKeepsItsPlaceOnceMade) {
  OpenServiceMenu(Mill);
  ServiceCodePanel.PrepareTextWindow();
  const int x = ServiceCodePanel.textWindow.GetX(), width = ServiceCodePanel.textWindow.GetWidth();
  // A fresh layout between the two calls gives the second PrepareTextWindow a chance to place the
  // window again; the position and width noted before must survive it.
  GetMainWindow().LayoutRun();
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.ShowText("\nshown");
  EXPECT_EQ(ServiceCodePanel.textWindow.GetX(), x);
  EXPECT_EQ(ServiceCodePanel.textWindow.GetWidth(), width);
  EXPECT_STREQ(ServiceCodePanel.textWindow.GetCaption(), "Service Codes");
  // The text and the run panels are hidden again, so neither stays on the main window after the
  // test.
  ServiceCodePanel.HideText();
  GetMainWindow().HideRunPanels();
}

}  // namespace
