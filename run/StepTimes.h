#pragma once
// The machining time of each stretch of the program between two stops, as the drawing pass or the
// estimate after preprocessing found it: entries of hundredths of a second and a step mark, each
// written "%d" and a blank. The run screens count down the time to the next stop from it. The list is
// read and replaced under one lock: the estimate puts it in place from the preprocessing thread.

#include "framework/TString.h"

class CGeoPosition;
class CRunDataRecord;

// The list itself, for a single thread that owns it (tests).
TString& GetStepTimes();

// Appends one entry: the minutes as hundredths of a second (minutes x 6000 + 0.5, truncated) and the mark.
void AppendStepTime(double minutes, int mark);

bool HasStepTimes();
// Reads the list again from its start.
void RewindStepTimes();

// Adds up the entries up to and including the next one with mark 0 (or to the end of the list) into
// whole seconds; true when that is more than 0.
bool ReadTimeToNextStop(int& seconds);

// The seconds of the run left from here: every entry from the reading place to the end of the list,
// which stays where it is.
int ReadTimeLeft();

// One estimate pass over the records in file order: the time of each, an entry at each step mark and
// program stop. The list is built apart and put in place whole, to be read from its start.
class StepTimeTally {
 public:
  // Starts the estimate state of the calling thread: rapids at the machine's highest feed, no
  // constant surface speed, feed per minute.
  StepTimeTally();
  StepTimeTally(const StepTimeTally&) = delete;
  StepTimeTally& operator=(const StepTimeTally&) = delete;

  void Add(const CRunDataRecord& record, const CGeoPosition& current, const CGeoPosition& offset);
  // The minutes of the records added so far.
  double Total() const { return total; }
  // Notes the time after the last stop, replaces the list and returns the total in minutes.
  double Finish();

 private:
  TString list;
  double total = 0;
  double atLastPoint = 0;
};
