#pragma once
// A contour is an EventList whose nodes each own one CGeoLine or CGeoArc, in the order of travel.

#include "framework/EventList.h"

class CGeoElement;

// Tool-path mode: set while the current program is a tool-path program. In it the element offsets
// move elements only sideways; outside it they also lift them along their up vector.
bool GetToolpathMode();
void SetToolpathMode(bool on);

// Element i (0-based) of the contour, with the cursor left on it; none on a list error.
CGeoElement* ContourElementAt(EventList& contour, int index);

// Replaces the cursor node's element by a fresh copy of itself after it was changed in place; a
// refused replacement adds flag 0x40 to the list.
bool StoreFreshCopy(EventList& contour);

// Removes every element; count, cursor index and error flags become 0.
void ClearContour(EventList& contour);

// True when the last element ends within the shortest element length of the first one's start.
bool IsContourClosed(EventList& contour);
