#pragma once
// How the board reports the progress of a program: every event sent to the board is numbered through
// the run-event ring, the board names the entry it executes, and the status record collects what the
// status thread polls.

#include "framework/TString.h"
#include "platform/WinTypes.h"

#include <array>

struct CRunValueCell {
  int Value = 0;
  BYTE Changed = 0;
  BYTE Valid = 1;
};

// One event as the run screen shows it.
class CRunEventData {
 public:
  enum Cell { eRingIndex, eEventNumber, eEventType, eValue, eTool, eFeedRate, eProgRpm, eSpindleOverride,
              eFeedOverride, eCellCount };

  CRunEventData() = default;
  CRunEventData(const CRunEventData& other);
  CRunEventData& operator=(const CRunEventData& other);

  void ClearChanged();
  // Values, marks and texts cleared; the valid marks stay.
  void Clear();
  // A value given with its changed mark.
  void SetCell(int cell, int value);

  std::array<CRunValueCell, eCellCount> Cells{};
  TString Name;
  TString Comment;
};

// 64 entries, entry 0 never used; the indexes run 1 to 63. A writer that catches up with the reader
// drops the oldest unread entry and counts an overflow, so a lost stop or tool change is reported.
class RunEventRing {
 public:
  static constexpr int kEntries = 64;
  static int Next(int index) {
    const int next = index + 1;
    return next % kEntries == 0 ? 1 : next;
  }

  std::array<CRunEventData, kEntries> Entries;
  int WriteIndex = 1;
  int ReadIndex = 1;
  int Overflows = 0;
};

// The status record the board object keeps and the status thread copies.
struct CSlaveStatus {
  CSlaveStatus() = default;
  CSlaveStatus(const CSlaveStatus& other) = default;
  CSlaveStatus& operator=(const CSlaveStatus& other) = default;

  BYTE PositionChanged = 0;
  BYTE Thru = 0;
  BYTE Aborted = 0;
  BYTE ServoGo = 0;
  BYTE Info = 0;
  BYTE SpindleFeedback = 0;
  BYTE SpindleFeedbackChanged = 0;
  BYTE MailboxPosted = 0;
  CRunEventData Executing;
  int LastServoIdx = 0;
  BYTE EventChanged = 0;
  WORD NextSequenceNumber = 1;
  WORD BoardSequenceNumber = 0;
  BYTE BoardSequenceChanged = 0;
};
