#pragma once
// Code 328: the machine's control inputs, eight to a view in three views, each with its lamp.

#include "tools/checkio/PolledScreen.h"

#include <cstddef>

// One input: where the board shows it and whether a set bit lights it.
struct InputSignal {
  int textId;  // 0: a blank row without a box
  std::size_t byte;
  int bit;  // -1: the row stays dark
  bool litWhenSet;
};

class InputScreen : public PolledScreen {
 public:
  void Draw() override;
  int OnKey(int key) override;
  // The input of a list row (3 to 10) of a view (1 to 3).
  static const InputSignal& Signal(bool edition3, int view, int row);

 protected:
  ListStates ResetStates() const override;
  void ReadStates(ListStates& states) override;
};
