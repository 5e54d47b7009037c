#pragma once
// The machining time of each stretch of the program between two stops, as the drawing pass
// estimated it: entries of hundredths of a second and a step mark, each written "%d" and a blank.
// The run screens count down the time to the next stop from it.

class TString;

TString& GetStepTimes();

// Appends one entry: the minutes as hundredths of a second (minutes x 6000 + 0.5, truncated) and the mark.
void AppendStepTime(double minutes, int mark);

// Adds up the entries up to and including the next one with mark 0 (or to the end of the list) into
// whole seconds; true when that is more than 0.
bool ReadTimeToNextStop(int& seconds);

// Adds up the entries up to the one with the given mark into hundredths; false when the list ends
// first, and at once (hundredths untouched) for a mark of 0 or below.
bool SkipToStepMark(int mark, int& hundredths);
