/*
 * Turns written rows into table entries and chooses between the mill and lathe builders by the
 * configured model. A model that is neither kind is treated as a mill in both choices.
 */
#include "shell/ScreenGraph.h"

#include "settings/CConfig.h"
#include "shell/OperatorScreens.h"

void WriteGraphRows(ScreenTable& table, const GraphRow* rows, int count, int helpRow) {
  for (int i = 0; i < count; ++i) {
    const GraphRow& r = rows[i];
    // Only kHelp is replaced by the graph's help row; another value, such as 0, goes through as
    // written.
    const int help = r.help == GraphRow::kHelp ? helpRow : r.help;
    table.SetRow(r.row, ScreenRow(r.screen, r.f[0], r.f[1], r.f[2], r.f[3], r.f[4], r.f[5], r.f[6], r.f[7], r.esc,
                                  r.back, help, r.keySetTarget, r.passOn, r.refused, r.swap, r.keySet));
  }
}

// Without option C, model row 34 still gets the standard screen and row 35 the alternative.
Screen* ServiceCode203ForModel() {
  const CConfig& config = GetConfig();
  if (config.HasModelOptionC() || config.GetModelRow() > 34) return &ServiceCode203Alt;
  return &ServiceCode203;
}

void BuildScreenGraphForModel(ScreenTable& table) {
  if (GetConfig().IsLathe()) {
    BuildLatheScreenGraph(table);
  } else {
    BuildMillScreenGraph(table);
  }
}

int BuildServiceCodeGraph(ScreenTable& table, int base, int unused, int backTarget, int helpRow) {
  const CConfig& config = GetConfig();
  if (!config.IsMill() && config.IsLathe()) return BuildLatheServiceCodeGraph(table, base, unused, backTarget, helpRow);
  return BuildMillServiceCodeGraph(table, base, unused, backTarget, helpRow);
}

// With base 300 the first three rows are 355, 354 and 308; the tenth is 364 on a mill and 0 on a
// lathe.
ServiceCodeTargetRows MakeServiceCodeTargetRows(int base, int helpRow, bool lathe) {
  return {{base + 55, base + 54, base + 8, helpRow, base + 8, base + 24, base + 25, base + 26, base + 57,
           lathe ? 0 : base + 64, base + 61}};
}
