#pragma once
// Replays the run file into the current OpenGL context (run/ReplayRunFile.h) and shows the estimated
// run time on the main window.

#include <cstdio>

class CGeoPosition;
class COpenGLWindow;

// ReplayRunFile, then the run time it estimated (none during a run) on the main window. Returns 0.
int DrawRunFile(std::FILE* runFile, long endPosition, COpenGLWindow* view, CGeoPosition& current,
                CGeoPosition& maxCorner, CGeoPosition& minCorner, CGeoPosition& offset);
