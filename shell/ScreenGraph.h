#pragma once
// The screen graphs: which row holds which screen and where each row's keys lead. The rows both graphs
// hold alike are written once; each graph adds its own table of rows, and both end with the service-code
// block built from a base row.

#include "framework/ScreenTable.h"

// One row of a graph as written; fields left out take the values most rows share.
struct GraphRow {
  // Stands for the graph's help overlay (270 on mills, 271 on lathes).
  static constexpr int kHelp = -2;

  int row = 0;
  Screen* screen = nullptr;
  int f[8] = {};
  int esc = 2;
  int back = 0;
  int help = kHelp;
  const char* keySet = "";
  int keySetTarget = 0;
  int passOn = 0;
  int refused = 0;
  int swap = 0;
};

// Rows fixed in both graphs.
namespace GraphRows {
constexpr int kStart = 0, kInit = 1, kSelectMode = 2, kTest = 4, kServiceCode203 = 5, kSetup = 133;
constexpr int kMillHelp = 270, kLatheHelp = 271, kServiceBase = 300;
}  // namespace GraphRows

// Writes the rows into the table, with kHelp replaced by the graph's help row.
void WriteGraphRows(ScreenTable& table, const GraphRow* rows, int count, int helpRow);

// Row 5's screen: the alternative one when the model has option C or sits above row 34 of the model table.
Screen* ServiceCode203ForModel();

// The rows the mill and the lathe graph hold alike.
void WriteSharedGraphRows(ScreenTable& table, int helpRow);
// The service-code block at its base row and the row after it, which leads back to the init screen.
void WriteServiceBlockAndEnd(ScreenTable& table, int helpRow);

void BuildMillScreenGraph(ScreenTable& table = MainScreenTable);
void BuildLatheScreenGraph(ScreenTable& table = MainScreenTable);
// The screen graph for the configured model: the lathe graph on a lathe, else the mill graph.
void BuildScreenGraphForModel(ScreenTable& table = MainScreenTable);

// The service-code block from base; the second number is not used. Returns the first row after the block.
int BuildServiceCodeGraph(ScreenTable& table, int base, int unused, int backTarget, int helpRow);
int BuildMillServiceCodeGraph(ScreenTable& table, int base, int unused, int backTarget, int helpRow);
int BuildLatheServiceCodeGraph(ScreenTable& table, int base, int unused, int backTarget, int helpRow);

// The eleven rows the service-code dispatcher adds its rows from, in its order.
struct ServiceCodeTargetRows {
  int rows[11];
};
ServiceCodeTargetRows MakeServiceCodeTargetRows(int base, int helpRow, bool lathe);
// The dispatcher that takes the rows each time a graph is built (the service library's; none until it
// is installed).
using ServiceCodeTargetRowsSink = void (*)(const ServiceCodeTargetRows& rows);
void SetServiceCodeTargetRowsSink(ServiceCodeTargetRowsSink sink);
