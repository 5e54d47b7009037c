/*
 * Builds one table of machine models at first use and converts spindle frequency to and from the
 * 12-bit reference for the selected model. BuildTable merges the control's product table with the
 * later models, then sets the frequency ranges in a separate pass. The selector keeps row numbers,
 * not a copy of the row, so both conversions look the range up through Current() at each call.
 * Until SelectModel is called it stands on row 0, with a range of 5 to 200 Hz.
 */
#include "tools/checkio/MachineModels.h"

#include "settings/ProductModel.h"

namespace {

constexpr MachineModel kDefaultRow{0, 6350, 3, 1, 2, 1, 1, 0, 0, 1, "TEST", 5, 200};

// The spindle drives of the product line: the frequency range by model, for the models the control's
// own table lists (1 to 38) and the later ones.
struct FrequencyRange {
  int minimum;
  int maximum;
};

// The tests run in ascending order, so each sees only the ids the earlier ones let through: 39
// fails four tests and gets 8 to 180 Hz.
constexpr FrequencyRange RangeOf(int id) {
  if (id <= 10) return {5, 200};
  if (id <= 20) return {8, 120};
  if (id <= 30) return {10, 105};
  if (id <= 38) return {5, 150};
  if (id <= 46) return {8, 180};
  return {10, 160};
}

// Models 39 to 55: the later mills and lathes of the line.
constexpr MachineModel kLaterModels[] = {
    {39, 6350, 3, 1, 2, 1, 1, 0, 1, 1, "MILL 3-39", 0, 0},  {40, 6350, 3, 1, 2, 1, 1, 0, 1, 1, "MILL 3-40", 0, 0},
    {41, 6350, 3, 1, 2, 1, 3, 0, 1, 2, "LATHE-41", 0, 0},   {42, 6350, 3, 1, 2, 1, 3, 0, 1, 2, "LATHE-42", 0, 0},
    {43, 3810, 3, 2, 1, 2, 2, 0, 1, 1, "MILL 3-43", 0, 0},  {44, 3810, 3, 2, 1, 2, 2, 0, 1, 1, "MILL 3-44", 0, 0},
    {45, 6350, 3, 1, 2, 1, 3, 0, 0, 2, "LATHE-45", 0, 0},   {46, 6350, 3, 1, 2, 1, 1, 0, 0, 1, "MILL 3-46", 0, 0},
    {47, 6350, 3, 1, 2, 1, 1, 0, 1, 1, "MILL 3-47", 0, 0},  {48, 6350, 3, 1, 2, 1, 3, 0, 1, 2, "LATHE-48", 0, 0},
    {49, 3810, 2, 2, 2, 1, 4, 0, 0, 2, "LATHE-49", 0, 0},   {50, 2540, 3, 2, 1, 2, 2, 0, 1, 1, "MILL 3-50", 0, 0},
    {51, 2540, 2, 2, 1, 2, 2, 0, 1, 1, "MILL 2-51", 0, 0},  {52, 6350, 3, 1, 2, 1, 3, 0, 1, 2, "LATHE-52", 0, 0},
    {53, 6350, 3, 1, 2, 1, 1, 0, 1, 1, "MILL 3-53", 0, 0},  {54, 6350, 3, 1, 2, 1, 3, 0, 1, 2, "LATHE-54", 0, 0},
    {55, 6350, 3, 1, 2, 1, 1, 0, 1, 1, "MILL 3-55", 0, 0},
};

MachineModelRows BuildTable() {
  MachineModelRows rows{};
  rows.fill(kDefaultRow);
  // The first columns of models 1 to 38 are the control's own product table.
  for (int id = 1; id <= 38; ++id) {
    const CProductModel& model = ProductModelTable[id];
    rows[id] = {model.Id,      model.MaxFeed,     model.AxisCount, model.SpindleControl, model.OptionA,
                model.OptionB, model.Edition,     0,               model.OptionC,        model.MachineKind,
                model.name,    0,                 0};
  }
  for (const MachineModel& model : kLaterModels) rows[model.Id] = model;
  // Must follow both fills, which leave 0 in these columns: with a maximum of 0, HzToReference
  // would divide by zero.
  for (int id = 1; id <= 55; ++id) {
    rows[id].MinFrequency = RangeOf(id).minimum;
    rows[id].MaxFrequency = RangeOf(id).maximum;
  }
  return rows;
}

}  // namespace

const MachineModelRows& MachineModelTable() {
  static const MachineModelRows table = BuildTable();
  return table;
}

MachineModelSelector& GetModelSelector() {
  static MachineModelSelector selector;
  return selector;
}

// After 12, an id of 99 selects row 12 again; row 0 remains only while no id from 1 to 57 has been
// given.
void MachineModelSelector::SelectModel(int id) {
  if (id >= 1 && id < kMachineModelCount) {
    currentRow = id;
    fallbackId = id;
  } else if (fallbackId >= 1 && fallbackId < kMachineModelCount) {
    currentRow = fallbackId;
  } else {
    currentRow = 0;
  }
}

// Limiting the input keeps the result within 0 to 4095: with a maximum of 200 Hz, 100 Hz gives
// 2047.5 and 250 Hz gives 4095.
double MachineModelSelector::HzToReference(double hz) const {
  const double maximum = Current().MaxFrequency;
  if (hz < 0) hz = 0;
  if (hz > maximum) hz = maximum;
  return hz * kLargestReference / maximum;
}

double MachineModelSelector::ReferenceToHz(double reference) const {
  if (reference < 0) reference = 0;
  if (reference > kLargestReference) reference = kLargestReference;
  return Current().MaxFrequency * reference / kLargestReference;
}
