#pragma once
// The base of the I/O check program's screens. The key loop hands each key to the current screen's
// OnKey and enters the screen a handover selected.

class CheckScreen {
 public:
  virtual ~CheckScreen() = default;
  virtual void Draw() = 0;
  // -1 ends the program.
  virtual int OnKey(int key) = 0;
  virtual void Leave() = 0;
  virtual int Enter(int previous) {
    previousIndex = previous;
    return 0;
  }
  virtual int GetPrevious() { return previousIndex; }

 protected:
  int previousIndex = 0;
};
