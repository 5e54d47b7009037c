/*
 * Builds the complete lathe screen graph in three steps: the rows shared with the mill, the rows
 * held only here, and the service-code block with its closing row. The numbers in a row's f, esc
 * and back fields are themselves row numbers of the same table, so moving a screen to another row
 * means changing each reference to it, in the shared rows as well. Targets without an entry here,
 * such as 2, 50, 111 and 250, have to come from the shared rows.
 */
#include "shell/InitScreens.h"
#include "shell/OperatorScreens.h"
#include "shell/ScreenGraph.h"
#include "shell/testmenu/TestScreen.h"

#include <iterator>

// The array is built anew on each call, so row 5 gets the screen that fits the model configured at
// that moment, which matters after a product switch. Fields left out keep the GraphRow defaults:
// esc 2, back 0 and the help overlay. As an example of a path, row 20 has 23 in f[2], row 23 has
// 30 in f[0], and row 30 goes back to 23 but has 20 as its passOn. One screen object may stand in
// two rows: Setup_MaxRPM goes back to 1 from row 10 and to 133 from row 137.
void BuildLatheScreenGraph(ScreenTable& table) {
  using namespace GraphRows;
  // The rows only this graph holds; the rows both hold are in ScreenGraphShared.cpp.
  const GraphRow rows[] = {
      {.row = 1, .screen = &InitScreen, .f = {5}, .back = 0, .passOn = 2, .refused = 2},
      {.row = 4, .screen = &TestScreen, .f = {0, 328, 0, 0, 0, 0, 0, 1}, .back = 2},
      {.row = 5, .screen = ServiceCode203ForModel(), .f = {0, 0, 0, 0, 0, 0, 0, 10}, .esc = 1, .back = 1,
       .keySetTarget = 10, .passOn = 10},
      {.row = 10, .screen = &Setup_MaxRPM, .f = {0, 0, 0, 0, 0, 0, 0, 2}, .back = 1, .passOn = 2},
      {.row = 20, .screen = &DroLathe, .f = {0, 22, 23, 24, 0, 26, 27, 28}, .back = 2},
      {.row = 22, .screen = &Dro_PowerFeed_Lathe, .f = {0, 0, 0, 0, 0, 0, 0, 20}, .back = 20},
      {.row = 23, .screen = &Dro_DoOneLathe, .f = {30, 31, 32, 0, 0, 0, 0, 20}, .back = 20},
      {.row = 24, .screen = &Dro_GoTo_Lathe, .f = {0, 0, 0, 0, 0, 0, 0, 20}, .back = 20},
      {.row = 27, .screen = &Dro_SetSpeed, .f = {0, 0, 0, 0, 0, 0, 0, 20}, .back = 20, .passOn = 20},
      {.row = 30, .screen = &Dro_DoOne_Taper, .f = {0, 0, 0, 0, 0, 0, 0, 23}, .back = 23, .passOn = 20},
      {.row = 31, .screen = &Dro_DoOne_Radius, .f = {0, 0, 0, 0, 0, 0, 0, 23}, .back = 23, .passOn = 20},
      {.row = 32, .screen = &Dro_DoOne_Fillet, .f = {0, 0, 0, 0, 0, 0, 0, 23}, .back = 23, .passOn = 20},
      {.row = 47, .screen = &Prog, .f = {0, 0, 0, 0, 0, 0, 0, 2}, .back = 2, .help = 0, .passOn = 50, .refused = 51},
      {.row = 48, .screen = &SelectEvent, .f = {55, 56, 57, 58, 59, 74, 61, 49}, .passOn = 50, .refused = 47},
      {.row = 49, .screen = &SelectEventMore, .f = {81, 82, 83, 0, 0, 0, 0, 48}, .back = 48, .passOn = 50,
       .refused = 47},
      {.row = 51, .screen = &SwitchSelectEvent, .passOn = 48, .refused = 52},
      {.row = 52, .screen = &SelectCycleEvent, .passOn = 53, .refused = 51},
      {.row = 57, .screen = &Prog_Bore, .passOn = ScreenRow::kOverlay},
      {.row = 61, .screen = &Prog_ThreadMill, .passOn = ScreenRow::kOverlay},
      {.row = 74, .screen = &Prog_LatheCycle, .passOn = ScreenRow::kOverlay},
      {.row = 82, .screen = &Prog_Groove, .passOn = ScreenRow::kOverlay},
      {.row = 83, .screen = &Prog_Tap, .passOn = ScreenRow::kOverlay},
      {.row = 86, .screen = &Prog_CyclePosn, .passOn = ScreenRow::kOverlay},
      {.row = 103, .screen = &Prog_Engrave},
      {.row = 107, .screen = &Edit, .f = {0, 0, 110, 0, 111, 112, 113, 0}, .back = 2},
      {.row = 119, .screen = &Edit_SearchEdit_Help, .f = {0, 0, 0, 0, 0, 0, 0, 111}, .back = 111},
      {.row = 120, .screen = &Edit_SearchEdit_Sort, .f = {122, 123}, .back = 111, .passOn = 111},
      {.row = 133, .screen = &Setup, .f = {134, 135, 136, 141, 137, 140, 300, 138}, .back = 2},
      {.row = 134, .screen = &Setup_LatheTools_Toolnum, .f = {0, 0, 0, 0, 0, 0, 0, 133}, .back = 133, .passOn = 139},
      {.row = 136, .screen = &Setup_RefPosn_3Lathe, .f = {160, 0, 0, 0, 0, 0, 0, 133}, .back = 133},
      {.row = 137, .screen = &Setup_MaxRPM, .f = {0, 0, 0, 0, 0, 0, 0, 133}, .back = 133, .passOn = 133},
      {.row = 138, .screen = &Setup_ToolGroup, .f = {142, 143, 144, 0, 0, 0, 0, 133}, .back = 133, .refused = 133},
      {.row = 139, .screen = &Setup_LatheProgTools, .f = {0, 0, 0, 0, 0, 0, 0, 133}, .back = 134, .passOn = 134},
      {.row = 140, .screen = &Setup_SaveTools, .passOn = ScreenRow::kOverlay},
      {.row = 141, .screen = &Setup_LatheToolTable, .f = {0, 0, 0, 0, 0, 0, 0, 133}, .back = 133},
      {.row = 142, .screen = &Setup_SingleTool, .passOn = ScreenRow::kOverlay},
      {.row = 143, .screen = &Setup_GangTool, .passOn = ScreenRow::kOverlay},
      {.row = 144, .screen = &Setup_ToolIndexer, .passOn = ScreenRow::kOverlay},
      {.row = 150, .screen = &Setup_DrawPart_Exit, .passOn = 133},
      {.row = 163, .screen = &Run, .f = {164, 165, 0, 0, 0, 0, 0, 0}},
      {.row = 166, .screen = &Run_Trialrun},
      {.row = 176, .screen = &ProgIo, .f = {0, 0, 224, 226, 227, 228, 229, 230}, .back = 2},
      {.row = 203, .screen = Help_Type},
      {.row = 204, .screen = &Help_GroupF_Type30},
      {.row = 205, .screen = &Help_GroupF_Type31},
      {.row = 221, .screen = &ProgInOut_Retrv, .help = 0, .passOn = 2, .refused = 176, .swap = 1},
      {.row = 223, .screen = &ProgIo_Find, .f = {0, 0, 0, 0, 0, 0, 0, 176}, .help = 0},
      {.row = 224, .screen = &ProgIo_Open, .f = {0, 0, 0, 0, 0, 231, 0, 176}, .back = 176, .help = 0, .passOn = 2,
       .refused = 176, .swap = 1},
      {.row = 231, .screen = &ProgIo_Open_Create, .f = {0, 0, 0, 0, 0, 0, 0, 224}, .help = 0,
       .keySet = "-0123456789XYZ.", .keySetTarget = 250},
      {.row = 232, .screen = &ProgIo_Save_Create, .f = {0, 0, 0, 0, 0, 0, 0, 226}, .help = 0,
       .keySet = "-0123456789XYZ.", .keySetTarget = 250},
      {.row = 240, .screen = &ProcessProgram, .help = 0, .passOn = 241, .refused = 176, .swap = 1},
      {.row = 241, .screen = &SaveTCStream, .help = 0},
      {.row = 260, .screen = &Dro_Jog},
      {.row = 271, .screen = &RunHelp, .help = 0, .passOn = ScreenRow::kOverlay, .refused = 2},
  };
  // The three calls must be given the same help row; with 270 here, the shared rows would point at
  // the mill's help overlay instead of row 271.
  WriteSharedGraphRows(table, kLatheHelp);
  // The count comes from the array itself, so a new row needs no other change here. Its fields
  // must be written in the order GraphRow declares them, as designated initialisers require. Row
  // 271 sets help to 0, so the help overlay does not name itself as its own help.
  WriteGraphRows(table, rows, static_cast<int>(std::size(rows)), kLatheHelp);
  // Row 133 has 300 in f[6], the base row of the service-code block, so the setup menu depends on
  // this block being written.
  WriteServiceBlockAndEnd(table, kLatheHelp);
}
