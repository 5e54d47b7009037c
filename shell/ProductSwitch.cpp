#include "shell/ProductSwitch.h"

#include "board/SysStat.h"
#include "shell/CConfig.h"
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
  if (model == 0) return;
  config.ProductID = model;
  config.ApplyModel(0);
}

void SwitchMillLathe(ScreenTable& table) {
  CConfig& config = GetConfig();
  const MillLatheSwitch next = CounterpartMillLatheModel(config.GetModel().Edition);
  if (next.model == 0) return;
  config.ProductID = next.model;
  config.ApplyModel(0);
  GetSysStat().SetMachineMode(next.machineMode);
  BuildScreenGraphForModel(table);
  GetMainWindow().BigDro.RebuildAxes();
}
