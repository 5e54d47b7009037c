/*
 * Builds the block of service-code rows in the screen graph, for a mill or for a lathe. Each
 * machine has two tables of offsets: one places screens, the other says which rows a row's
 * softkeys open. BuildBlock joins them per row, taking the softkeys from the row's own menu entry
 * and the way back from the entry that lists it, then applies the exceptions for single rows and
 * writes the result. Offsets become table rows when the block's base is added.
 */
#include "shell/OperatorScreens.h"
#include "shell/ScreenGraph.h"


namespace {

// Offsets from the block's base row.
struct ServiceRow {
  int offset;
  Screen* screen;
};

// Rows whose softkeys lead on; a row they list goes back to the first one that lists it.
struct ServiceMenu {
  int offset;
  // 0 means no target and a negative value means the base row, which could not be written as
  // offset 0. A positive value is an offset from the base.
  int f[8];
  bool isMenu;  // a menu stays on 135; a code row goes back to the row listing it
};

constexpr int kSaveFiles = 54;       // ServiceCodeSaveFiles: Esc of every service row
constexpr int kEnterCode = 8;        // EnterServiceCode
constexpr int kDispatchedRow = 55;   // filled by the service-code dispatcher at run time
constexpr int kCode319 = 43;         // ServiceCode319: HELP does nothing there

// Offsets 16, 53 and 55 have no entry, so BuildBlock leaves those table rows untouched.
const ServiceRow kMillRows[] = {
    {0, &ServiceCode}, {1, &ServiceCode_Software}, {2, &ServiceCode_MachineSetUp}, {3, &ServiceCode_Diagnostic},
    {4, &ServiceCode_OperatorDefault}, {5, &ServiceCode_LubePumpSetup}, {6, &ServiceCode_MachineSetUp_More},
    {7, &ServiceCode_Diagnostic_More}, {8, &EnterServiceCode}, {9, &ServiceCode33}, {10, &ServiceCode37},
    {11, &ServiceCode141}, {12, &ServiceCode142}, {13, &ServiceCode313}, {14, &ServiceCode316},
    {15, &ServiceCode317}, {17, &ServiceCode11}, {18, &ServiceCode12}, {19, &ServiceCode100},
    {20, &ServiceCode123}, {21, &ServiceCode127}, {22, &ServiceCode128}, {23, &ServiceCode203},
    {24, &ServiceCode12AutoFeedForward}, {25, &ServiceCode12ManualFeedForward},
    {26, &ServiceCode12ResetFeedForward}, {27, &ServiceCode304}, {28, &ServiceCode305}, {29, &ServiceCode308},
    {30, &ServiceCode309}, {31, &ServiceCode310}, {32, &ServiceCode311}, {33, &ServiceCode312},
    {34, &ServiceCode22}, {35, &ServiceCode54}, {36, &ServiceCode81}, {37, &ServiceCode89},
    {38, &ServiceCode101}, {39, &ServiceCode102}, {40, &ServiceCode103}, {41, &ServiceCode132},
    {42, &ServiceCode314}, {43, &ServiceCode319}, {44, &ServiceCode66}, {45, &ServiceCode67},
    {46, &ServiceCode79}, {47, &ServiceCode80}, {48, &ServiceCode129}, {49, &ServiceCode315},
    {50, &ServiceCode300}, {51, &ServiceCode301}, {52, &ServiceCode302}, {54, &ServiceCodeSaveFiles},
    {56, &ServiceCode131}, {57, &ServiceCode127A}, {58, &ServiceCode321},
    {59, &ServiceCode_MachineSetUp_More_More}, {60, &ServiceCode322}, {61, &ServiceCode319_Save},
    {62, &ServiceCode323}, {63, &ServiceCode324}, {64, &Dro_Jog}, {65, &ServiceCode325}, {66, &ServiceCode326},
    {67, &ServiceCode327}, {68, &ServiceCode331}, {69, &ServiceCode400}, {70, &ServiceCode333},
    {71, &ServiceCode_ControlInputOutput}, {72, &ServiceCode335},
    {73, &ServiceCode_OperatorDefault_More}, {74, &ServiceCodeSPND2XON},
    {75, &ServiceCode337},
};

// If two menus list the same offset, the earlier entry here decides its way back, so the order of
// entries matters.
const ServiceMenu kMillMenus[] = {
    {0, {1, 2, 3, 4, 5, 71, 0, 8}, true},
    {1, {9, 10, 11, 12, 13, 14, 15, 0}, true},
    {2, {17, 18, 19, 20, 21, 22, 23, 6}, true},
    {3, {35, 36, 56, 41, 0, 42, 43, 7}, true},
    {4, {44, 45, 46, 47, 48, 49, 62, 73}, true},
    {5, {50, 51, 52}, true},
    {6, {27, 28, 29, 30, 31, 32, 33, 59}, true},
    {7, {63, 66, 67, 0, 0, 70, 0, 0}, true},
    {59, {58, 60, 65, 0, 0, 0, 75, 69}, true},
    {73, {72, 74}, true},
    {18, {24, 25, 26, 0, 0, 0, 0, 0}, false},  // the feed-forward menu's three screens, each back to it
    {8, {0, 0, 0, 0, 0, 0, 0, -300}, false},  // F8 back to the code menu itself
    {43, {0, 0, 0, 0, 0, 0, 0, 61}, false},
};

const ServiceRow kLatheRows[] = {
    {0, &ServiceCode}, {1, &ServiceCode_Software}, {2, &ServiceCode_MachineSetUp}, {3, &ServiceCode_Diagnostic},
    {4, &ServiceCode_OperatorDefault}, {5, &ServiceCode_LubePumpSetup}, {6, &ServiceCode_MachineSetUp_More},
    {7, &ServiceCode_Diagnostic_More}, {8, &EnterServiceCode}, {9, &ServiceCode33}, {10, &ServiceCode37},
    {11, &ServiceCode141}, {12, &ServiceCode142}, {13, &ServiceCode313}, {14, &ServiceCode316},
    {15, &ServiceCode317}, {18, &ServiceCode12}, {19, &ServiceCode100}, {20, &ServiceCode123},
    {21, &ServiceCode127}, {22, &ServiceCode128}, {23, &ServiceCode203}, {24, &ServiceCode12AutoFeedForward},
    {25, &ServiceCode12ManualFeedForward}, {26, &ServiceCode12ResetFeedForward}, {29, &ServiceCode308},
    {31, &ServiceCode310}, {32, &ServiceCode311}, {33, &ServiceCode312}, {34, &ServiceCode22},
    {35, &ServiceCode54}, {36, &ServiceCode81}, {37, &ServiceCode89}, {38, &ServiceCode101},
    {39, &ServiceCode102}, {40, &ServiceCode103}, {41, &ServiceCode132}, {42, &ServiceCode314},
    {43, &ServiceCode319}, {44, &ServiceCode66}, {45, &ServiceCode67}, {46, &ServiceCode79},
    {47, &ServiceCode80}, {48, &ServiceCode129}, {50, &ServiceCode300}, {51, &ServiceCode301},
    {52, &ServiceCode302}, {54, &ServiceCodeSaveFiles}, {56, &ServiceCode131}, {57, &ServiceCode127A},
    {61, &ServiceCode319_Save}, {62, &ServiceCode323}, {63, &ServiceCode324}, {64, &ServiceCode133},
    {65, &ServiceCode_OperatorDefault_More}, {66, &ServiceCode143}, {67, &ServiceCode145},
    {68, &ServiceCode147}, {69, &ServiceCode326}, {70, &ServiceCode327}, {71, &ServiceCode332},
    {72, &ServiceCode400}, {73, &ServiceCode333}, {74, &ServiceCode_ControlInputOutput},
    {75, &ServiceCode337},
};

// The first slot of menu 2 is 0 because offset 17 has no row on the lathe. A listed offset needs
// an entry in kLatheRows, or its softkey leads to a row BuildBlock did not write.
const ServiceMenu kLatheMenus[] = {
    {0, {1, 2, 3, 4, 5, 74, 0, 8}, true},
    {1, {9, 10, 11, 12, 13, 14, 15, 0}, true},
    {2, {0, 18, 19, 20, 21, 22, 23, 6}, true},
    {3, {35, 36, 56, 41, 64, 42, 43, 7}, true},
    {4, {44, 45, 46, 47, 48, 0, 62, 65}, true},
    {5, {50, 51, 52}, true},
    {6, {0, 0, 29, 31, 32, 33, 75, 72}, true},
    {7, {63, 69, 70, 0, 71, 73, 0, 0}, true},
    {65, {66, 0, 68}, true},
    {18, {24, 25, 26, 0, 0, 0, 0, 0}, false},
    {8, {0, 0, 0, 0, 0, 0, 0, -300}, false},
    {43, {0, 0, 0, 0, 0, 0, 0, 61}, false},
};

// Code screens that also carry F8 back to the menu listing them.
bool HasF8BackToMenu(const Screen* screen) {
  // Compares screens, not offsets, since three of the four sit elsewhere on the lathe:
  // ServiceCode326 is at 66 on the mill and at 69 there.
  return screen == &ServiceCode324 || screen == &ServiceCode326 || screen == &ServiceCode327 ||
         screen == &ServiceCode333;
}

template <size_t NR, size_t NM>
int BuildBlock(ScreenTable& table, int base, int backTarget, int helpRow, const ServiceRow (&rows)[NR],
               const ServiceMenu (&menus)[NM]) {
  for (const ServiceRow& r : rows) {
    GraphRow row{.row = base + r.offset, .screen = r.screen, .esc = base + kSaveFiles, .help = helpRow};
    const ServiceMenu* own = nullptr;
    const ServiceMenu* lister = nullptr;
    for (const ServiceMenu& m : menus) {
      if (m.offset == r.offset) own = &m;
      for (int t : m.f) {
        // Empty softkey slots hold 0 too, so without the r.offset != 0 test the base row would
        // seem to be listed by the first menu with a gap. Testing lister for null keeps the
        // earliest menu as the way back.
        if (t == r.offset && lister == nullptr && r.offset != 0) lister = &m;
      }
    }
    if (own != nullptr) {
      // For offset 18 the targets become base + 24, base + 25, base + 26 and five zeros; the -300
      // of offset 8 becomes base.
      for (int k = 0; k < 8; ++k) row.f[k] = own->f[k] < 0 ? base : own->f[k] == 0 ? 0 : base + own->f[k];
    }
    // Offset 24 is listed by the entry for 18, so its back and passOn both become base + 18. A row
    // nobody lists, such as 34, keeps the defaults for both.
    if (lister != nullptr) {
      row.back = base + lister->offset;
      // A row with a softkey entry that is no menu still passes on: offset 18 goes to base + 2,
      // the menu listing it.
      if (own == nullptr || !own->isMenu) row.passOn = base + lister->offset;
      if (HasF8BackToMenu(r.screen)) row.f[7] = base + lister->offset;
    }
    if (r.offset == 0) row.back = backTarget;
    // Must follow the lister step, which has just set passOn to base because menu 0 lists offset
    // 8; here it becomes base + 55.
    if (r.offset == kEnterCode) row.passOn = base + kDispatchedRow;
    // The lube group refuses on machines without a lube pump; the menu takes over again.
    if (r.screen == &ServiceCode_ControlInputOutput || r.screen == &ServiceCode_LubePumpSetup) row.refused = base;
    if (r.offset == kCode319) row.help = 0;
    // The exit row saves and passes on; without its way on to mode select every key but quit is dead there.
    if (r.offset == kSaveFiles) {
      // Replaces the whole row, since the general one would send Esc back to this same row.
      row = GraphRow{.row = base + kSaveFiles, .screen = r.screen, .esc = 0, .help = 0, .passOn = GraphRows::kSelectMode};
    }
    WriteGraphRows(table, &row, 1, helpRow);
  }
  // Fixed, not computed from the rows: an offset of 76 or more would collide with the closing row
  // written at the returned index.
  return base + 76;
}

}  // namespace

// The third argument is accepted but unused; backTarget becomes the way back from the block's base
// row.
int BuildMillServiceCodeGraph(ScreenTable& table, int base, int, int backTarget, int helpRow) {
  // EnterServiceCode::SetTargetRows takes its rows from MakeServiceCodeTargetRows.
  return BuildBlock(table, base, backTarget, helpRow, kMillRows, kMillMenus);
}

int BuildLatheServiceCodeGraph(ScreenTable& table, int base, int, int backTarget, int helpRow) {
  return BuildBlock(table, base, backTarget, helpRow, kLatheRows, kLatheMenus);
}
