/*
 * Hands the run file to the replay and, when that yields a time estimate and a main window exists,
 * shows the estimate multiplied by 60.
 */
#include "screens/run/DrawRunFile.h"

#include "run/ReplayRunFile.h"
#include "widgets/MainWindow.h"

int DrawRunFile(std::FILE* runFile, long endPosition, COpenGLWindow* view, CGeoPosition& current,
                CGeoPosition& maxCorner, CGeoPosition& minCorner, CGeoPosition& offset) {
  const std::optional<double> minutes = ReplayRunFile(runFile, endPosition, view, current, maxCorner, minCorner, offset);
  if (minutes && MainWindowExists()) GetMainWindow().ShowRunTime(*minutes * 60, 100);
  return 0;
}
