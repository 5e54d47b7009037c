#pragma once
// Executes the run file record by record on the board while the preprocessing thread is still
// writing it.

#include <cstdio>
#include <memory>

#include "run/RunDataRecord.h"

class CGeoPosition;
class CSlaveInterface;

// True once the run was told to stop; the run and its preparation end at the next step.
bool RunStopped();

// Calls nest at most this deep.
constexpr int MaxRunCallDepth = 100;

// Runs the file from its start. Before each record it waits for "ToolChangeNotPendingEvent", which a
// program stop or a tool change holds reset; it stores the file position after the record under
// RunFileLock into filePosition. Returns 0 when the file ran to its end after the preprocessing
// finished or the run was stopped, 9227 for a record too long, 9228 for a record that does not read
// whole, 1 when calls nest deeper than MaxRunCallDepth, or a record's nonzero Execute result.
int ExecuteRunData(std::FILE* runFile, long* filePosition, CSlaveInterface& board, CGeoPosition& position);

// True while the run waits for the event.
bool IsRunPaused();

// The next record of the file, or none at its end or at a record that does not read.
std::unique_ptr<CRunDataRecord> ReadRunRecord(std::FILE* runFile);

// Where the first label record (N) of the number starts in the run file, -1 when there is none. The
// file stands somewhere after it.
long FindRunFileLabel(std::FILE* runFile, int label);
