#include "tools/input/FadalInput.h"

#include <string>

CFadalInput::CFadalInput(const ConvertRequest& request) : CMillInput(request, eCodeFadal, MillRecordStyle{}) {}

namespace {

// The fixtures a converted program names: 1 to 6, G54 to G59.
constexpr int kFixturesWritten = 6;

}  // namespace

void CFadalInput::InterpretWord(char letter, double value) {
  if (letter != 'E') {
    CMillInput::InterpretWord(letter, value);
    return;
  }
  // E1 is the first fixture, as G54 is: a FADAL post writes it before the first move.
  if (ReadFractionalCode(letter, value)) return;
  modal.eGiven = true;
  const int fixture = WholePart(value);
  if (fixture >= 1 && fixture <= kFixturesWritten) {
    modal.fixture = fixture;
    return;
  }
  RefuseLine("E" + std::to_string(fixture) + (fixture == 0 ? kNoFixtureNotice : kFixtureNotWrittenNotice));
}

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
