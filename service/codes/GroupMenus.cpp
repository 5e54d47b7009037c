/*
 * Builds the service menus that list related codes, each as eight rows of text ids for name, state
 * and softkey label. A builder starts from a blank menu, puts in its entries and then clears or
 * replaces those that don't fit the machine. CGroupMenuScreen calls its builder in InitProc and
 * passes the result to ServiceCodePanel. States are read from the board's shared block, the
 * configuration and the system status at that moment, so a change shows when the menu is next set
 * up.
 */
#include "service/codes/GroupMenus.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceMachine.h"
#include "service/codes/ServiceTexts.h"
#include "settings/CConfig.h"

namespace {

constexpr int kOn = 642, kOff = 157;
constexpr int kReversed = 1314, kNormal = 1316;
constexpr int kMist = 1317, kPump = 1318;
constexpr int kMachineTitle = 1206, kOperatorTitle = 1208, kLubeTitle = 1210;

// One menu row as text ids. A state of kBlank marks an entry that just opens something and has no
// setting to show.
struct Entry {
  int name;
  int label;
  int state;
};

// Every id is filled with kBlank, so rows that a builder never touches show as empty.
GroupMenuContent Blank(int title) {
  GroupMenuContent menu;
  menu.title = title;
  for (int i = 0; i < 8; ++i) menu.names[i] = menu.states[i] = menu.labels[i] = kBlank;
  return menu;
}

// Rows count from 1 as the softkeys do, while the arrays count from 0: row 4 is names[3]. The row
// must be 1 to 8, as it isn't checked.
void Put(GroupMenuContent& menu, int row, const Entry& entry) {
  menu.names[row - 1] = entry.name;
  menu.labels[row - 1] = entry.label;
  menu.states[row - 1] = entry.state;
}

void Clear(GroupMenuContent& menu, int row) { Put(menu, row, {kBlank, kBlank, kBlank}); }

// Sets only the label of the eighth softkey; the row's name and state stay blank in the list.
void PutMore(GroupMenuContent& menu) { menu.labels[7] = kMore; }

int OnOff(bool on) { return on ? kOn : kOff; }
int YesNo(bool yes) { return yes ? kYes : kNo; }

bool HasHandwheels() { return GetSysStat().HasHandwheels(); }
// Each handwheel has one bit in DIRASAVE, and a set bit means reversed. The caller passes the
// mask, not the bit's number.
int HandwheelState(int bit) { return (Block().DIRASAVE & bit) ? kReversed : kNormal; }

}  // namespace

void CGroupMenuScreen::InitProc() {
  // A menu may come without an availability test and is then shown on every machine. If the test
  // fails, nothing is drawn here and OnTrigger refuses the screen.
  if (available && !available()) return;
  const GroupMenuContent menu = build();
  int column0[8];
  // The first column has no texts in these menus, but the panel still takes eight ids for it.
  for (int& id : column0) id = kBlank;
  ServiceCodePanel.ShowCodeList(8, 30, column0, menu.names, menu.states);
  ServiceCodePanel.ShowFrame(menu.title, menu.labels);
}

int CGroupMenuScreen::OnTrigger(int) {
  if (available && !available()) return ScreenResult::Refused;
  return ScreenResult::Handled;
}

GroupMenuContent SoftwareGroup() {
  GroupMenuContent menu = Blank(kSoftwareTitle);
  const Entry entries[] = {{836, 831, kBlank}, {837, 832, kBlank}, {838, 661, kBlank}, {839, 662, kBlank},
                           {840, 833, kBlank}, {841, 834, kBlank}, {842, 835, kBlank}};
  for (int row = 1; row <= 7; ++row) Put(menu, row, entries[row - 1]);
  return menu;
}

GroupMenuContent MachineSetUpGroup() {
  GroupMenuContent menu = Blank(kMachineTitle);
  const Entry entries[] = {{843, 521, kBlank}, {844, 522, kBlank}, {845, 526, kBlank}, {846, 530, kBlank},
                           {847, 532, kBlank}, {848, 533, kBlank}, {849, 574, kBlank}};
  for (int row = 1; row <= 7; ++row) Put(menu, row, entries[row - 1]);
  PutMore(menu);
  // Corrections come after the full list is in place, so the other entries keep their softkeys.
  // Only the name of row 4 is exchanged; its label stays 530.
  if (SysStat::IsLathe()) {
    Clear(menu, 1);
    menu.names[3] = 933;
  }
  // This test runs last on purpose: a lathe without handwheels ends up with name 934 in row 4, not
  // 933.
  if (!HasHandwheels()) {
    Clear(menu, 7);
    menu.names[3] = 934;
  }
  return menu;
}

GroupMenuContent MachineSetUpMoreGroup() {
  GroupMenuContent menu = Blank(kMachineTitle);
  const SlaveSharedBlock& block = Block();
  // The full list in mill order. It is adjusted before any row is put into the menu, since a lathe
  // places the same entries in other rows.
  Entry entries[7] = {
      {857, 850, OnOff(block.SENSFLGC & 1)},     {858, 851, OnOff(block.SENSFLGC & 2)},
      {859, 852, HandwheelState(0x40)},          {860, 853, HandwheelState(0x80)},
      {861, 854, HandwheelState(0x100)},         {862, 855, block.NOMOVE == 0 ? 107 : 108},
      {863, 856, OnOff(block.LIMSWON != 0)},
  };
  const Entry blank{kBlank, kBlank, kBlank};
  // Missing equipment blanks an entry but keeps its place, so the entries after it don't move to
  // other softkeys.
  if (!HasHandwheels()) entries[2] = entries[3] = entries[4] = blank;
  if (!HasSpindleOutput()) entries[5] = blank;
  if (!SysStat::IsLathe()) {
    for (int row = 1; row <= 7; ++row) Put(menu, row, entries[row - 1]);
    menu.labels[7] = kMore;
    return menu;
  }
  // A lathe has no second-axis entries: its handwheel and spindle entries move up.
  Put(menu, 3, entries[2]);
  Entry handwheel = entries[4];
  // In row 4 of a lathe this handwheel's direction is bit 0x80, not the 0x100 used for a mill. The
  // test keeps a blank entry from getting a state without a name.
  if (handwheel.name != kBlank) handwheel.state = HandwheelState(0x80);
  Put(menu, 4, handwheel);
  Entry spindle = entries[5];
  if (spindle.name != kBlank) spindle.label = 855;
  Put(menu, 5, spindle);
  Entry limits = entries[6];
  limits.label = 856;
  Put(menu, 6, limits);
  if (HasSpindleOutput()) Put(menu, 7, {1373, 1372, kBlank});
  // A lathe uses the eighth row for an entry of its own, so unlike the mill's menu this one has no
  // further page.
  Put(menu, 8, {1309, 1310, kBlank});
  return menu;
}

GroupMenuContent MachineSetUpMoreMoreGroup() {
  GroupMenuContent menu = Blank(kMachineTitle);
  Put(menu, 1, {904, 905, kBlank});
  Put(menu, 2, {924, 925, kBlank});
  // Shown with model option A, or on a machine without handwheels; otherwise row 3 stays empty.
  if (GetConfig().HasModelOptionA() || !HasHandwheels()) Put(menu, 3, {955, 956, kBlank});
  if (HasSpindleOutput()) Put(menu, 7, {1373, 1372, kBlank});
  Put(menu, 8, {1309, 1310, kBlank});
  return menu;
}

GroupMenuContent DiagnosticGroup() {
  GroupMenuContent menu = Blank(kDiagnosticTitle);
  const CConfig& config = GetConfig();
  const Entry entries[] = {{868, 654, kBlank}, {869, 865, kBlank}, {899, 898, kBlank}, {876, 695, kBlank},
                           {942, 935, kBlank}, {877, 874, OnOff(config.ShowTestLight != 0)},
                           {878, 875, OnOff(config.IsErrorLog != 0)}};
  for (int row = 1; row <= 7; ++row) Put(menu, row, entries[row - 1]);
  PutMore(menu);
  // A lathe keeps row 5, and row 4 needs handwheels. Clearing after the list is filled leaves the
  // other rows where they are.
  if (!SysStat::IsLathe()) Clear(menu, 5);
  if (!HasHandwheels()) Clear(menu, 4);
  return menu;
}

GroupMenuContent DiagnosticMoreGroup() {
  GroupMenuContent menu = Blank(kDiagnosticTitle);
  Put(menu, 2, {1025, 1026, kBlank});
  Put(menu, 3, {1079, 1080, kBlank});
  if (SysStat::IsLathe()) Put(menu, 5, {1293, 1294, kBlank});
  return menu;
}

GroupMenuContent OperatorDefaultGroup() {
  GroupMenuContent menu = Blank(kOperatorTitle);
  const CConfig& config = GetConfig();
  // Rows 1 and 2 show one setting from both sides, as do rows 3 and 4 for the beep: with metric
  // on, row 1 reads on and row 2 off.
  const bool metric = config.DefaultToMetric != 0;
  const bool beep = config.BeepOnValidKeys != 0;
  const Entry entries[] = {{884, 879, OnOff(metric)}, {885, 880, OnOff(!metric)}, {886, 881, OnOff(beep)},
                           {887, 882, OnOff(!beep)},  {888, 655, kBlank},
                           {889, 883, Block().MISTORPUMP == 1 ? kMist : kPump}, {930, 929, kBlank}};
  for (int row = 1; row <= 7; ++row) Put(menu, row, entries[row - 1]);
  PutMore(menu);
  // The mist or pump choice in row 6 is dropped for a lathe, for edition 2 and for model option C;
  // any one of them is enough.
  if (SysStat::IsLathe() || config.IsEdition2() || config.HasModelOptionC()) Clear(menu, 6);
  return menu;
}

GroupMenuContent OperatorDefaultMoreGroup() {
  GroupMenuContent menu = Blank(kOperatorTitle);
  const CConfig& config = GetConfig();
  // Lathe and mill share no entries on this page, so the lathe's returns early. Its row 2 is left
  // empty.
  if (SysStat::IsLathe()) {
    Put(menu, 1, {937, 936, YesNo(Block().SPNDLCNT != 0)});
    Put(menu, 3, {941, 940, kBlank});
    return menu;
  }
  Put(menu, 1, {1345, 1344, YesNo(config.IsSpindleOnDuringPause())});
  // Only a two-axis mill without model option C gets this row. Its state is yes only when SPND2XON
  // is exactly 1, whereas SPNDLCNT above counts as yes for any value but 0.
  if (!config.HasModelOptionC() && SysStat::IsTwoAxisMill()) Put(menu, 2, {1350, 1349, YesNo(Block().SPND2XON == 1)});
  return menu;
}

GroupMenuContent LubePumpGroup() {
  GroupMenuContent menu = Blank(kLubeTitle);
  Put(menu, 1, {892, 890, kBlank});
  Put(menu, 2, {819, 818, kBlank});
  Put(menu, 3, {893, 891, kBlank});
  return menu;
}

namespace {
// Wraps the member call in a plain function, so that it can be handed to the screen as its
// availability test.
bool IsFamilyOne() { return GetSysStat().IsFamilyOne(); }
}  // namespace

CGroupMenuScreen SoftwareGroupBehaviour(SoftwareGroup);
CGroupMenuScreen MachineSetUpGroupBehaviour(MachineSetUpGroup);
CGroupMenuScreen MachineSetUpMoreGroupBehaviour(MachineSetUpMoreGroup);
CGroupMenuScreen MachineSetUpMoreMoreGroupBehaviour(MachineSetUpMoreMoreGroup);
CGroupMenuScreen DiagnosticGroupBehaviour(DiagnosticGroup);
CGroupMenuScreen DiagnosticMoreGroupBehaviour(DiagnosticMoreGroup);
CGroupMenuScreen OperatorDefaultGroupBehaviour(OperatorDefaultGroup);
CGroupMenuScreen OperatorDefaultMoreGroupBehaviour(OperatorDefaultMoreGroup);
// The only one of these menus given an availability test: on a machine outside family one it draws
// nothing and its keys are refused.
CGroupMenuScreen LubePumpGroupBehaviour(LubePumpGroup, IsFamilyOne);
