#pragma once
// The init screen's test keys: switching the configured product to the other family, or between
// the mill and the lathe of the same family.

class ScreenTable;

// Counterpart models by the current model's edition (1 to 4); 0 for an unknown edition.
int CounterpartFamilyModel(int edition);
struct MillLatheSwitch {
  int model;
  int machineMode;
};
MillLatheSwitch CounterpartMillLatheModel(int edition);

void SwitchProductFamily();
// Applies the other kind's model, sets its machine mode and rebuilds that kind's screen graph.
void SwitchMillLathe(ScreenTable& table);
