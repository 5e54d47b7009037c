/*
 * Keeps the latest abort code and time, and writes the board's dump to the host's log. Take is the
 * entry point: it stores both values and calls Report while ReportCount is zero. Report raises
 * that count, so further Take calls only refresh the values until the count is set back to zero.
 * DumpHex does the formatting for Report and for the three wrappers at the end.
 */
#include "board/SlaveAbortMonitor.h"

#include "board/LogText.h"

#include <cstdio>
#include <cstring>

void SlaveAbortMonitor::Take(const SlaveSharedBlock& block, SlaveHost& host, BoardClock& clock) {
  Code = block.MAbortFromServo;
  Timecnt = static_cast<int>(static_cast<DWORD>(block.TIMECNT));
  if (ReportCount == 0) Report(block, host, clock);
}

void SlaveAbortMonitor::Report(const SlaveSharedBlock& block, SlaveHost& host, BoardClock& clock) {
  // The dump may still be on its way when the code is seen, so this waits at most 11 sleeps and
  // then reports whatever is there.
  for (int wait = 0; wait < 11 && block.AbortDumpReady == 0; ++wait) clock.Sleep(1);
  if (host.IsBoardLogging()) {
    LogText heading;
    heading << "SLAVE ABORT DETECTED: MABORT=" << Code << " TIMECNT=" << Timecnt;
    host.Log(heading.str() + "\n");
    std::string text = heading.str();
    const BYTE* bytes = BlockBytes(&block);
    // The debug area in the board's own grouping of its dump.
    DumpHex(text, bytes + 512, 4, 8, 512);
    // Each pair is a start and an end offset. With the 8 bytes above they cover 512 to 1023
    // without a gap: 8 + 3 * 160 + 24 = 512.
    const int groups[][2] = {{520, 680}, {680, 840}, {840, 1000}, {1000, 1024}};
    for (const auto& group : groups) {
      DumpHex(text, bytes + group[0], 4, group[1] - group[0], group[0]);
      text += '\n';
    }
    text += '\n';
    host.LogIndented(text);
  }
  // Counts even when logging is off, so switching logging on mid-episode brings no late report.
  ++ReportCount;
}

void SlaveAbortMonitor::MoveToLast() {
  LastCode = Code;
  LastTimecnt = Timecnt;
  Code = 0;
}

// An element size other than 2 or 4 is treated as 1, and bytes that do not fill a whole element
// are dropped: 10 bytes in size 4 print two values.
void DumpHex(std::string& text, const BYTE* data, int elementSize, int byteCount, int baseOffset) {
  const int size = elementSize == 2 || elementSize == 4 ? elementSize : 1;
  const int perLine = size == 4 ? 4 : 16;
  const int count = byteCount / size;
  char buffer[16];
  for (int i = 0; i < count; ++i) {
    const int column = i % perLine;
    if (column == 0) {
      std::snprintf(buffer, sizeof buffer, "\n%03X ", baseOffset + i * size);
      text += buffer;
    } else if (column == perLine / 2) {
      text += " |";
    }
    DWORD value = 0;
    std::memcpy(&value, data + i * size, size);
    const char* format = size == 4 ? " %08X" : size == 2 ? " %04X" : " %02X";
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
    text += buffer;
  }
}

void DumpHexBytes(std::string& text, const BYTE* data, int count, int baseOffset) {
  DumpHex(text, data, 1, count, baseOffset);
}

void DumpHexWords(std::string& text, const BYTE* data, int count, int baseOffset) {
  DumpHex(text, data, 2, count * 2, baseOffset);
}

void DumpHexDwords(std::string& text, const BYTE* data, int count, int baseOffset) {
  DumpHex(text, data, 4, count * 4, baseOffset);
}
