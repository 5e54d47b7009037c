/*
 * Keeps one shared text list of times and marks that the run screens read forward through the
 * list's own reading position. StepTimeTally gathers its entries in a private list, without the
 * lock, and Finish puts them in place under it. The functions that read or append to the shared
 * list take the lock themselves; it is not recursive, so none of them may call another while
 * holding it.
 */
#include "run/StepTimes.h"

#include <mutex>

#include "board/SysStat.h"
#include "framework/TString.h"
#include "run/RunDataRecord.h"

namespace {

std::mutex& ListLock() {
  static std::mutex lock;
  return lock;
}

// The next entry; false at the end of the list or at text that is no entry.
bool ReadEntry(TString& list, int& time, int& mark) {
  const int before = list.GetPosition();
  if (before >= list.GetLength()) return false;
  time = 0;
  mark = 0;
  list.ReadInt(time);
  list.ReadInt(mark);
  // An entry counts only when the position moved, which keeps the reading loops from running
  // forever on text that ReadInt does not consume.
  return list.GetPosition() > before;
}

void AppendEntry(TString& list, double minutes, int mark) {
  list.AppendInt(static_cast<int>(minutes * 6000 + 0.5)).AppendChar(' ').AppendInt(mark).AppendChar(' ');
}

}  // namespace

TString& GetStepTimes() {
  static TString stepTimes;
  return stepTimes;
}

void AppendStepTime(double minutes, int mark) {
  std::lock_guard<std::mutex> hold(ListLock());
  AppendEntry(GetStepTimes(), minutes, mark);
}

bool HasStepTimes() {
  std::lock_guard<std::mutex> hold(ListLock());
  return GetStepTimes().GetLength() > 0;
}

void RewindStepTimes() {
  std::lock_guard<std::mutex> hold(ListLock());
  GetStepTimes().Seek(0);
}

bool ReadTimeToNextStop(int& seconds) {
  std::lock_guard<std::mutex> hold(ListLock());
  TString& list = GetStepTimes();
  seconds = 0;
  int time, mark;
  while (ReadEntry(list, time, mark)) {
    seconds += time;
    if (mark == 0) break;
  }
  // Dividing after the sum keeps the fractions: entries of 150 and 170 give 3 seconds, not 2.
  seconds /= 100;
  return seconds > 0;
}

int ReadTimeLeft() {
  std::lock_guard<std::mutex> hold(ListLock());
  TString& list = GetStepTimes();
  const int from = list.GetPosition();
  int hundredths = 0;
  int time, mark;
  while (ReadEntry(list, time, mark)) hundredths += time;
  list.Seek(from);
  return hundredths / 100;
}

StepTimeTally::StepTimeTally() {
  EstimateRapid = GetSysStat().GetMaxFeed();
  EstimateCss = false;
  EstimateFeedPerRev = false;
}

void StepTimeTally::Add(const CRunDataRecord& record, const CGeoPosition& current, const CGeoPosition& offset) {
  double minutes = 0;
  record.GetTime(current, offset, minutes);
  total += minutes;
  if (record.GetStepMark() != 0 || record.IsProgramStop()) {
    // An entry covers only the time since the last one: a total of 2.0 minutes with 1.5 at the
    // last point writes 3000.
    AppendEntry(list, total - atLastPoint, record.GetStepMark());
    atLastPoint = total;
  }
}

double StepTimeTally::Finish() {
  if (total - atLastPoint > 0.000001) AppendEntry(list, total - atLastPoint, 0);
  std::lock_guard<std::mutex> hold(ListLock());
  TString& shared = GetStepTimes();
  shared.AssignString(list);
  shared.Seek(0);
  return total;
}
