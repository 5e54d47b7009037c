#pragma once
// A screen's message stands where it hides nothing the operator reads: not over a read-out, a bar, a
// picture, a field of a strip or a cell of a sheet that holds text. Narrower lines are tried before it
// is left where it was shown.

#include <vector>

#include "platform/WindowTypes.h"

class CSpreadSheet;

struct MessageObstacles {
  std::vector<HWND> windows;          // shown whole: every pixel is something read
  std::vector<CSpreadSheet*> sheets;  // only their cells with text
};

// Moves the message now shown in the main window's pop-up to the free place nearest the bottom of the
// information window; nothing when no message is shown or no place is free.
void PlaceMessageClear(const MessageObstacles& obstacles);

// The height a run's message of three lines takes, with the room kept around it: the run's listing
// leaves it free at the bottom of the information window.
int RunMessageRoom();

// The read-out's values: its rows, the feed and spindle bars under it and the warnings shown over it.
MessageObstacles ReadOutObstacles();

// The DRO screens' message: clear of the read-out's values.
void KeepReadOutMessageClear();

// The run screens' message: clear of the read-out's values, the run strip's fields and the listing's rows,
// in whichever view is shown.
void KeepRunMessageClear();
