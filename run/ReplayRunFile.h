#pragma once
// Replays the run file into the current OpenGL context and estimates the run time on the way.

#include <cstdio>
#include <functional>
#include <optional>

class CGeoPosition;
class CRunDataRecord;
class COpenGLWindow;

// Draws the records of the file from its start while the file position after a record stays at or
// below endPosition, starting the pen at current. The corners come back as the extents of the path
// (both start at current); offset is the fixture offset, which fixture records change. Outside a run
// it also refills the step times and returns the estimated run time in minutes; during a run the step
// times belong to the run screen's count-down and nothing is estimated. The file position is kept;
// every read is under RunFileLock. No file: message 9153 and no estimate.
// A call draws its section where the call stands, as the run cuts it there; drawn, when given, sees
// each record after it has drawn, with the pen where it left it.
using ReplayedRecord = std::function<void(const CRunDataRecord& record, const CGeoPosition& pen)>;
std::optional<double> ReplayRunFile(std::FILE* runFile, long endPosition, COpenGLWindow* view, CGeoPosition& current,
                                    CGeoPosition& maxCorner, CGeoPosition& minCorner, CGeoPosition& offset,
                                    const ReplayedRecord& drawn = {});
