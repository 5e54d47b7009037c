#pragma once
// The models the init screen's test keys switch to: the other product family, or the other machine kind
// of the same family (the status object does the switching).

// Counterpart models by the current model's edition (1 to 4); 0 for an unknown edition.
int CounterpartFamilyModel(int edition);
struct MillLatheSwitch {
  int model;
  int machineMode;
};
MillLatheSwitch CounterpartMillLatheModel(int edition);
