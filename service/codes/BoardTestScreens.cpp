// The screens of the board test codes and of the front-panel keyboard test.

#include "service/codes/BoardTestCodes.h"
#include "service/codes/KeyboardTest.h"
#include "service/codes/ServiceScreens.h"

// The screens are static locals: built on the first call, they outlive it, so the slots can go on
// using them. A later call hands over the same objects.
void FillBoardTestCodeScreens() {
  static CKeyboardTestScreen code81;
  static CFeedForwardMenuScreen code12;
  static CFeedForwardAutoScreen code12Auto;
  static CFeedForwardManualScreen code12Manual;
  static CFeedForwardResetScreen code12Reset;
  // The number in braces is the board's Q command, not the service code: code 11 sends Q10, code
  // 133 sends Q13.
  static CDroBoardTestScreen code11{10};
  static CHandwheelTestScreen code132;
  static CDroBoardTestScreen code133{13};
  FillServiceScreen(ServiceCode81, code81);
  FillServiceScreen(ServiceCode12, code12);
  FillServiceScreen(ServiceCode12AutoFeedForward, code12Auto);
  FillServiceScreen(ServiceCode12ManualFeedForward, code12Manual);
  FillServiceScreen(ServiceCode12ResetFeedForward, code12Reset);
  FillServiceScreen(ServiceCode11, code11);
  FillServiceScreen(ServiceCode132, code132);
  FillServiceScreen(ServiceCode133, code133);
}
