#pragma once
// The first screen of the I/O check program: the brushless motor alignment where the machine needs
// one, then the three check codes 328, 329 and 330 and the way out.

#include "platform/WinTypes.h"
#include "tools/checkio/CheckScreen.h"

class InitScreen : public CheckScreen {
 public:
  int Enter(int previous) override;
  void Draw() override;
  int OnKey(int key) override;
  void Leave() override {}
  bool IsAligned() const { return aligned; }
  // How long the board may take to align the motors before the technician is told it failed.
  static constexpr DWORD kAlignmentLimitMilliseconds = 60000;
  void SetAlignmentLimit(DWORD milliseconds) { alignmentLimit = milliseconds; }

 private:
  void RunStartSequence();
  void RunAlignment();
  bool WaitForAlignment();
  int EndProgram();

  bool aligned = false;
  bool edition3 = false;
  DWORD alignmentLimit = kAlignmentLimitMilliseconds;
};
