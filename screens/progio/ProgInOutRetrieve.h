#pragma once
// The lathe graph's retrieve row: the standard open dialog over the information window names an NC
// file, which is handed on in the second context value.

#include "framework/Screen.h"

#include <string>

class ProgInOut_RetrvScreen final : public Screen {
 public:
  void InitProc() override;
  // 135 with the chosen file's path in the second text, 134 when the dialog was cancelled.
  int Enter(TString* firstText, TString* secondText) override;
};
extern ProgInOut_RetrvScreen ProgInOut_Retrv;

// The dialog's filter list: NC files first, then the older mill and lathe formats and all files.
extern const char kRetrieveFilter[];
