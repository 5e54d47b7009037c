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

// How far the preprocessing has checked its G-code file, in thousandths. While a run screen shows it
// (from ShowPreparedShare to HidePreparedShare), noting a new step posts RunCheckProgressKey to the
// control's window; otherwise noting does nothing (the part drawing prepares files as well).
void ShowPreparedShare();
void HidePreparedShare();
void NotePreparedShare(long done, long whole);
// -1 while no run screen shows it.
int GetPreparedPermille();

// The pseudo-key that tells the run screen the check went on or ended.
constexpr int RunCheckProgressKey = 488;
void PostRunCheckProgress();
