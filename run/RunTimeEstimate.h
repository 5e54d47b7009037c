#pragma once
// The run file's machining time without a view: the estimate the path drawing makes, taken when the
// preprocessing has written the file, so that the run screen counts down where no path was drawn.

#include <string>

class CGeoPosition;

struct RunFileEstimate {
  double minutes = 0;
  // The tool of the change the run begins with, before it moves; 0 when it moves first or changes none.
  int firstTool = 0;
};

// Puts the step times of the run file in place and returns its total, nothing for a file that does not
// open. The pen starts at start with no offset; the file is read to its program end. The file holds the
// run from where it starts (the chosen event or block), so the list is the time of that run alone.
RunFileEstimate EstimateRunFile(const std::string& hostPath, const CGeoPosition& start);
