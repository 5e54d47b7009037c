#pragma once
// The abort report: when the board aborts it writes a code and dumps its state into its debug area;
// the host writes one report of both into the error log per episode.

#include "board/BoardClock.h"
#include "board/SlaveHost.h"
#include "board/SlaveSharedBlock.h"

#include <atomic>
#include <string>

class SlaveAbortMonitor {
 public:
  virtual ~SlaveAbortMonitor() = default;

  // Notes the abort the block reports; writes the report when none was written this episode.
  void Take(const SlaveSharedBlock& block, SlaveHost& host, BoardClock& clock);
  void Report(const SlaveSharedBlock& block, SlaveHost& host, BoardClock& clock);
  // The abort was cleared: the code and time become the last ones.
  void MoveToLast();

  // Reset by whichever thread aborts the servo while the status thread counts reports.
  std::atomic<int> ReportCount{0};
  int Code = 0;
  int LastCode = 0;
  int Timecnt = 0;
  int LastTimecnt = 0;
};

// Hex listing of a block area: "\n%03X " and the block offset at each line, " |" mid-line.
void DumpHex(std::string& text, const BYTE* data, int elementSize, int byteCount, int baseOffset);
void DumpHexBytes(std::string& text, const BYTE* data, int count, int baseOffset);
void DumpHexWords(std::string& text, const BYTE* data, int count, int baseOffset);
void DumpHexDwords(std::string& text, const BYTE* data, int count, int baseOffset);
