#pragma once
// The code entry of the service area: a typed number opens its code's screen by writing the run-time
// row of the screen table; 900 plus a set-up command number sends that command to the board.

#include "framework/Screen.h"

class CEnterServiceCodeScreen final : public Screen {
 public:
  enum TargetRow {
    eRunTimeRow, eEscRow, eBackRow, eHelpRow, ePassOnRow, eFeedForward1Row, eFeedForward2Row, eFeedForward3Row,
    eCode127PassOnRow, eCode123F7Row, eCode319F8Row, eTargetRowCount
  };
  static constexpr int kMaxDigits = 3;
  static constexpr int kBoardCommandBase = 900;

  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  int OnTrigger(int key) override;
  void Leave() override;

  void SetTargetRows(const int (&rows)[eTargetRowCount]);
  // 135 when a code screen was placed in the run-time row, 133 for a code this machine does not have.
  int DispatchCode(int code);

 private:
  int targetRows[eTargetRowCount] = {};
};

extern CEnterServiceCodeScreen EnterServiceCodeBehaviour;

// The screen the dispatcher placed in the run-time row last; null before the first code.
extern Screen* ServiceCode_Type;
