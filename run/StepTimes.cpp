#include "run/StepTimes.h"

#include "framework/TString.h"

namespace {

// The next entry; false at the end of the list or at text that is no entry.
bool ReadEntry(TString& list, int& time, int& mark) {
  const int before = list.GetPosition();
  if (before >= list.GetLength()) return false;
  time = 0;
  mark = 0;
  list.ReadInt(time);
  list.ReadInt(mark);
  return list.GetPosition() > before;
}

}  // namespace

TString& GetStepTimes() {
  static TString stepTimes;
  return stepTimes;
}

void AppendStepTime(double minutes, int mark) {
  GetStepTimes().AppendInt(static_cast<int>(minutes * 6000 + 0.5)).AppendChar(' ').AppendInt(mark).AppendChar(' ');
}

bool ReadTimeToNextStop(int& seconds) {
  TString& list = GetStepTimes();
  seconds = 0;
  int time, mark;
  while (ReadEntry(list, time, mark)) {
    seconds += time;
    if (mark == 0) break;
  }
  seconds /= 100;
  return seconds > 0;
}

bool SkipToStepMark(int mark, int& hundredths) {
  if (mark <= 0) return false;
  TString& list = GetStepTimes();
  hundredths = 0;
  int time, entryMark;
  while (ReadEntry(list, time, entryMark)) {
    hundredths += time;
    if (entryMark == mark) return true;
  }
  return false;
}
