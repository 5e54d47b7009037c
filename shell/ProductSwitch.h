#pragma once
// The models the init screen's test keys switch to: the other product family, or the other machine kind
// of the same family.

// Counterpart models by the current model's edition (1 to 4); 0 for an unknown edition.
int CounterpartFamilyModel(int edition);
struct MillLatheSwitch {
  int model;
  int machineMode;
};
MillLatheSwitch CounterpartMillLatheModel(int edition);

// The init screen's test keys: the other product family, or the other machine kind of this one, with
// its screen graph and read-out axes; the mill-lathe switch empties the current program.
void SwitchProductFamily();
void SwitchMillLathe();
