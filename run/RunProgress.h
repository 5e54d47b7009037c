#pragma once
// What the preprocessing thread and the run thread share through the status object: the count of
// records handed to the run file and the flag that the preprocessing has ended. One thread writes
// while the other reads, so both go through atomic access.

void SetRunRecordCount(int count);
void CountRunRecord();
int GetRunRecordCount();
void SetPreprocessingDone(bool done);
bool IsPreprocessingDone();

// While the preparation runs, the run thread keeps this many records behind it.
constexpr int RunLeadRecords = 1000;
