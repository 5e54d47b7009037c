/*
 * Fills a screen table with fixed rows, each binding a row number to a screen and to the rows
 * reached by its softkeys, Back, Esc, key set and outcome. WriteSharedGraphRows writes a literal
 * list; WriteServiceBlockAndEnd has the service-code block built first, then closes the table at
 * the row number the builder returns. Both pass their helpRow on to WriteGraphRows. The second
 * also reports the service-code targets to a file-wide sink, which must be set beforehand to
 * receive them.
 */
#include "shell/InitScreens.h"
#include "shell/OperatorScreens.h"
#include "shell/ScreenGraph.h"

#include <iterator>

// Targets are plain row numbers, so renumbering a row means changing each entry that names it. The
// eight f entries are F1 to F8 from the left: row 111 sends F7 to 120 and F8 to 121, while Back
// leads to 107.
void WriteSharedGraphRows(ScreenTable& table, int helpRow) {
  using namespace GraphRows;
  // Members left out of an entry keep GraphRow's defaults, so an explicit .help = 0 or .esc = 0
  // sets the zero whatever the default is.
  const GraphRow rows[] = {
      {.row = kStart, .screen = nullptr, .esc = 0, .help = 0, .passOn = kInit},
      {.row = 2, .screen = &SelectMode, .f = {20, 47, 107, 133, 163, 176}, .back = 1, .keySetTarget = 4},
      {.row = 26, .screen = &Dro_ReturnAbs0, .f = {0, 0, 0, 0, 0, 0, 0, 20}, .back = 20, .passOn = 20},
      {.row = 28, .screen = &Dro_ToolNum, .f = {0, 0, 0, 0, 0, 0, 0, 20}, .back = 20, .passOn = 20},
      {.row = 50, .screen = &ProgEditor, .f = {0, 0, 0, 0, 0, 90, 91, 0}, .help = 0, .passOn = 47, .refused = 51},
      {.row = 53, .screen = &SwitchProgEditor, .passOn = 50, .refused = 47},
      {.row = 55, .screen = &Prog_Posn, .passOn = ScreenRow::kOverlay},
      {.row = 56, .screen = &Prog_Drill, .passOn = ScreenRow::kOverlay},
      {.row = 58, .screen = &Prog_Mill, .passOn = ScreenRow::kOverlay},
      {.row = 59, .screen = &Prog_Arc, .passOn = ScreenRow::kOverlay},
      {.row = 81, .screen = &Prog_Sub_Repeat, .passOn = ScreenRow::kOverlay},
      {.row = 84, .screen = &Prog_Ovu_Mill, .passOn = ScreenRow::kOverlay},
      {.row = 85, .screen = &Prog_Ovu_Arc, .passOn = ScreenRow::kOverlay},
      {.row = 90, .screen = &Prog_InsertEvent, .passOn = ScreenRow::kOverlay},
      {.row = 91, .screen = &Prog_DeleteEvent, .passOn = ScreenRow::kOverlay},
      {.row = 104, .screen = &Prog_Look_AdjustView},
      {.row = 105, .screen = &Prog_Look_Cycle},
      {.row = 106, .screen = &Prog_Look_List},
      {.row = 108, .screen = &Edit_Recall, .f = {0, 0, 0, 0, 0, 0, 0, 107}, .back = 107, .passOn = 50,
       .refused = 51},
      {.row = 109, .screen = &Edit_AddEvent},
      {.row = 110, .screen = &Edit_DeleteEvent, .f = {0, 0, 0, 0, 0, 0, 0, 107}, .back = 107, .passOn = 2,
       .refused = 107},
      {.row = 111, .screen = &Edit_SearchEdit, .f = {0, 0, 0, 0, 0, 0, 120, 121}, .back = 107, .help = 0,
       .passOn = 119, .refused = 107},
      {.row = 112, .screen = &Edit_EraseProg, .f = {0, 0, 0, 0, 0, 0, 0, 107}, .back = 107, .passOn = 2,
       .refused = 107},
      {.row = 113, .screen = &Edit_ClipBoard, .f = {0, 0, 0, 0, 0, 0, 0, 107}, .passOn = 107, .refused = 2},
      {.row = 121, .screen = &Edit_SearchEdit_ChangeAll, .f = {0, 0, 0, 0, 0, 0, 0, 111}, .back = 111,
       .passOn = 111},
      {.row = 122, .screen = &Edit_SearchEdit_Sort_EvtNum, .back = 120, .passOn = 111},
      {.row = 123, .screen = &Edit_SearchEdit_Sort_EvtType, .back = 120, .passOn = 111},
      {.row = 135, .screen = &Setup_DrawPart, .f = {147, 0, 145}, .esc = 149, .back = 133},
      {.row = 145, .screen = &Setup_DrawPart_SingleStep, .f = {0, 0, 0, 0, 0, 0, 0, 135}, .esc = 149, .passOn = 135},
      {.row = 146, .screen = &Setup_DrawPart_Slow, .esc = 149},
      {.row = 147, .screen = &Setup_DrawPart_AdjView, .f = {0, 0, 0, 0, 0, 0, 0, 135}, .esc = 149},
      {.row = 149, .screen = &Setup_DrawPart_Exit, .passOn = 2},
      {.row = 160, .screen = &Setup_RefPosn_LimitsOnOff, .passOn = ScreenRow::kOverlay},
      {.row = 164, .screen = &Run_Start, .f = {0, 0, 0, 168, 169, 170, 171, 0}, .back = 163, .keySet = "D",
       .keySetTarget = 242},
      {.row = 165, .screen = &Run_StartEventNum, .back = 163, .passOn = 164},
      {.row = 168, .screen = &Run_Start_ShowAbs, .passOn = ScreenRow::kOverlay},
      {.row = 169, .screen = &Run_Start_ShowInc, .passOn = ScreenRow::kOverlay},
      {.row = 170, .screen = &Run_Start_ShowPath, .passOn = ScreenRow::kOverlay},
      {.row = 171, .screen = &Run_Start_ShowProg, .passOn = ScreenRow::kOverlay},
      {.row = 182, .screen = &Help_GroupF},
      {.row = 220, .screen = &Help_GroupG_Trig_Triangle},
      {.row = 226, .screen = &ProgIo_Save, .f = {0, 0, 0, 0, 0, 232, 0, 176}, .back = 176, .help = 0},
      {.row = 227, .screen = &ProgIo_Copy, .f = {0, 0, 0, 0, 0, 0, 0, 176}, .back = 176, .help = 0},
      {.row = 228, .screen = &ProgIo_Delete, .f = {0, 0, 0, 0, 0, 0, 0, 176}, .back = 176, .help = 0},
      {.row = 229, .screen = &ProgIo_Rename, .f = {0, 0, 0, 0, 0, 0, 0, 176}, .back = 176, .help = 0},
      {.row = 230, .screen = &ProgIo_Backup, .f = {0, 0, 0, 0, 0, 0, 0, 176}, .back = 176, .help = 0},
      {.row = 242, .screen = &Run_Start_RunOver, .f = {164, 165, 0, 0, 0, 0, 0, 0}},
      {.row = 243, .screen = &Setup_PrgTls_ErseTableYes},
      {.row = 250, .screen = &DefaultEditor, .passOn = ScreenRow::kOverlay},
  };
  // The count is taken from the array, so an added row is written without a second edit.
  WriteGraphRows(table, rows, static_cast<int>(std::size(rows)), helpRow);
}

namespace {
// Null means nobody wants the target rows.
ServiceCodeTargetRowsSink TargetRowsSink = nullptr;
}  // namespace

void WriteServiceBlockAndEnd(ScreenTable& table, int helpRow) {
  using namespace GraphRows;
  // The builders in ServiceCodeGraph.cpp return base + 76, one past their highest offset 75, so
  // the closing row lands right behind the block. The last row's number comes from this call,
  // which is why the block is built first.
  const int end = BuildServiceCodeGraph(table, kServiceBase, kSelectMode, kSetup, helpRow);
  const GraphRow last{.row = end, .screen = nullptr, .esc = 0, .help = 0, .passOn = kInit};
  WriteGraphRows(table, &last, 1, helpRow);
  // helpRow doubles as the machine kind here: the third argument is true just when it equals
  // kLatheHelp, so a caller must pass that very row for a lathe.
  if (TargetRowsSink != nullptr) TargetRowsSink(MakeServiceCodeTargetRows(kServiceBase, helpRow, helpRow == kLatheHelp));
}

// Replaces an earlier sink; passing null stops the reports. Blocks already written are not
// reported again.
void SetServiceCodeTargetRowsSink(ServiceCodeTargetRowsSink sink) { TargetRowsSink = sink; }
