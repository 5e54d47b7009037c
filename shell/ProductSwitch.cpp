/*
 * Picks the counterpart model from the current edition, stores it as the product and applies it.
 * The mill-lathe switch also empties the program, sets the machine mode and rebuilds the screen
 * graph and read-out.
 */
#include "shell/ProductSwitch.h"

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "settings/CConfig.h"
#include "shell/ScreenGraph.h"
#include "widgets/MainWindow.h"

int CounterpartFamilyModel(int edition) {
  switch (edition) {
    case 3: return 14;
    case 1: return 11;
    case 4: return 4;
    case 2: return 1;
    default: return 0;
  }
}

// Edition 1, a first-family mill, gives model 4 in lathe mode 3; edition 4 gives model 11 in mill
// mode 2.
MillLatheSwitch CounterpartMillLatheModel(int edition) {
  switch (edition) {
    case 3: return {1, 1};
    case 1: return {4, 3};
    case 4: return {11, 2};
    case 2: return {14, 4};
    default: return {0, 0};
  }
}

void SwitchProductFamily() {
  CConfig& config = GetConfig();
  const int model = CounterpartFamilyModel(config.GetModel().Edition);
  // An unknown edition gives 0 and keeps the present ProductID.
  if (model != 0) config.ProductID = model;
  config.ApplyModel(0);
}

void SwitchMillLathe() {
  CurrentProgramDoc().Reset("0");
  CConfig& config = GetConfig();
  const MillLatheSwitch next = CounterpartMillLatheModel(config.GetModel().Edition);
  if (next.model != 0) {
    config.ProductID = next.model;
    // The mode goes first: applying the model sets the axis mode of the machine kind it finds.
    MachineMode = next.machineMode;
  }
  config.ApplyModel(0);
  if (config.IsLathe()) {
    BuildLatheScreenGraph(MainScreenTable);
  } else {
    // A model that is neither kind gets mode 1 and the mill graph.
    if (!config.IsMill()) MachineMode = 1;
    BuildMillScreenGraph(MainScreenTable);
  }
  if (MainWindowExists()) GetMainWindow().BigDro.RebuildAxes();
}
