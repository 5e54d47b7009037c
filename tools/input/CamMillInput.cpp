#include "tools/input/CamMillInput.h"

CCamMillInput::CCamMillInput(const ConvertRequest& request) : CMillInput(request, eCodeCamMill, MillRecordStyle{}) {}

void CCamMillInput::InterpretWord(char letter, double value) {
  // A two-axis mill has no Z to move.
  if (twoAxis && (letter == 'Z' || letter == 'K')) return;
  CMillInput::InterpretWord(letter, value);
}

void CCamMillInput::InterpretGCode(int code) {
  if (code == 84 && twoAxis) return;
  if (ApplySharedGCode(code)) return;
  switch (code) {
    case 7: case 9: case 17: case 22: case 23:
    case 43: case 44: case 49: case 60: case 61: case 64: case 94:
      return;
    default:
      RefuseGCode(code);
  }
}

void CCamMillInput::InterpretMCode(int code) {
  if (code == 12) modal.aux3 = 1;
  else if (code == 20) modal.aux3 = 2;
  else CMillInput::InterpretMCode(code);
}
