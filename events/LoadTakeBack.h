#pragma once
// What a program load changes beside the events: the program's header options and the machine's
// units, mode, home position, tool table and fixture table. Kept as they were before a load, and put
// back when the load is refused, so that a refused file leaves nothing of itself behind.

#include <vector>

#include "board/OffsetTable.h"
#include "board/ToolTable.h"

class CProgramDoc;

class CLoadTakeBack {
public:
  explicit CLoadTakeBack(const CProgramDoc& doc);
  void PutBack(CProgramDoc& doc) const;

private:
  double scale;
  unsigned char useDwell;
  unsigned char useAux;
  unsigned char useComments;
  unsigned char isToolpath;
  unsigned char isSpindleOff;
  int useFixture;
  int toolpathMode;
  bool metric;
  int machineMode;
  double home[2];
  std::vector<CToolRecord> tools;
  std::vector<COffsetRecord> fixtures;
};
