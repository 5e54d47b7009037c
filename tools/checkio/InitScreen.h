#pragma once
// The first screen of the I/O check program: the brushless motor alignment where the machine needs
// one, then the three check codes 328, 329 and 330 and the way out.

#include "tools/checkio/CheckScreen.h"

class InitScreen : public CheckScreen {
 public:
  int Enter(int previous) override;
  void Draw() override;
  int OnKey(int key) override;
  void Leave() override {}
  bool IsAligned() const { return aligned; }

 private:
  void RunStartSequence();
  void RunAlignment();
  int EndProgram();

  bool aligned = false;
  bool edition3 = false;
};
