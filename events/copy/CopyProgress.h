#pragma once
// The pop-up that tells the operator which event a copy event is copying while it inserts its copies.
// The event model cannot reach the main window: the shell puts a display of it in place at start-up;
// without one the copies are made without it.

#include <string>

class CopyProgressDisplay {
public:
  virtual ~CopyProgressDisplay() = default;
  // Shows the pop-up sized to the text (blanks that make room for the texts to come).
  virtual void Open(const std::string& text) = 0;
  // Replaces the pop-up's text in place.
  virtual void SetText(const std::string& text) = 0;
  virtual void Close() = 0;
};

// Null: no display.
void SetCopyProgressDisplay(CopyProgressDisplay* display);
CopyProgressDisplay* GetCopyProgressDisplay();
