/*
 * Keeps tools in the order of their first entry, in two parallel arrays of which only the first
 * count slots can be read.
 */
#include "converters/ToolDiameterTable.h"

void CToolDiameterTable::Clear() {
  for (int i = 0; i < kCapacity; ++i) {
    toolNumbers[i] = 0;
    diameters[i] = 0.0;
  }
  count = 0;
}

void CToolDiameterTable::SetCount(int newCount) {
  count = newCount < 0 ? 0 : (newCount > kCapacity ? kCapacity : newCount);
}

int CToolDiameterTable::Add(int toolNumber, double diameter) {
  if (toolNumber < 1) return 0;
  // A known tool keeps its first diameter.
  for (int i = 0; i < count; ++i)
    if (toolNumbers[i] == toolNumber) return i;
  if (count == kCapacity) return -1;
  toolNumbers[count] = toolNumber;
  diameters[count] = diameter;
  return count++;
}
