#pragma once
// Replays the run file into the current OpenGL context and estimates the run time on the way.

#include <cstdio>

class CGeoPosition;
class COpenGLWindow;

// Draws the records of the file from its start while the file position after a record stays at or
// below endPosition, starting the pen at current. The corners come back as the extents of the path
// (both start at current); offset is the fixture offset, which fixture records change. Outside a run
// it also refills the step times and shows the estimated run time. The file position is kept; every
// read is under RunFileLock. No file: message 9153. Returns 0.
int DrawRunFile(std::FILE* runFile, long endPosition, COpenGLWindow* view, CGeoPosition& current,
                CGeoPosition& maxCorner, CGeoPosition& minCorner, CGeoPosition& offset);
