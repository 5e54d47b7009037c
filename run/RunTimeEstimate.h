#pragma once
// The run file's machining time without a view: the estimate the path drawing makes, taken when the
// preprocessing has written the file, so that the run screen counts down where no path was drawn.

#include <string>

class CGeoPosition;

// Puts the step times of the run file in place and returns its total in minutes, 0 for a file that
// does not open. The pen starts at start with no offset; the file is read to its program end.
double EstimateRunFileTime(const std::string& hostPath, const CGeoPosition& start);
