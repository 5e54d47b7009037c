#include "tools/input/FadalInput.h"

CFadalInput::CFadalInput(const ConvertRequest& request) : CMillInput(request, eCodeFadal, MillRecordStyle{}) {}

void CFadalInput::InterpretGCode(int code) {
  if (ApplySharedGCode(code)) return;
  switch (code) {
    case 8: case 9: case 17:
    case 43: case 44: case 45: case 46: case 47: case 48: case 49:
    case 60: case 61: case 64:
      return;
    // FADAL's own units codes.
    case 70: case 71:
      SetUnits(code - 70);
      return;
    case 92:
      modal.shiftRequest = 1;
      return;
    default:
      RefuseGCode(code);
  }
}
