#pragma once
// What the DRO screens share: the entry on the input line, values in the display unit, the run/stop
// switch, the board's refusals and the soft limits that every move the DRO makes by itself honours.

#include <string>

namespace dro {

// Keys of the DRO screens besides those of KeyCodes.h.
enum : int {
  kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF7 = 118, kF8 = 119,
  kF9 = 120, kF10 = 121, kF11 = 122, kF12 = 123,
  kKeypadPlus = 107, kKeypadMinus = 109, kPlus = 187, kMinus = 189,
  kFeedUp = 376, kFeedDown = 377, kAbsInc = 475, kInchMm = 477, kPerRevolution = 112,
};

// Prompt text and default value on the input line, shown with icon type 0.
void ShowEntry(int promptTextId, const std::string& defaultText);
void ShowEntryText(const std::string& prompt, const std::string& defaultText);
void HideEntry();
// The input line's value: its text, and the number it reads as (0 when empty).
std::string EntryText();
double EntryNumber();

// A length in millimetres as the display shows it ('Q' format).
std::string AxisText(double mm);
double DisplayToMm(double value);
double MmToDisplay(double value);

// Key 375 becomes GO when the state is clear and STOP when it is set; the state flips each time.
int TranslateRunStop(int key, unsigned char& state);

// Key 375 as the run screens take it: GO while the servos stand, else STOP.
int TranslateRunStopByLamp(int key);

// A board refusal as an error box with its text number; the DRO screen's display is then cleared.
void ShowRefusal(int textId);

// The board position now (cached), without the tool offsets when asked.
void BoardPosition(double out[3]);
void PositionWithoutOffsets(double out[3]);

// The soft limits, when switched on, hold for every move the DRO screens start. The text of the
// refusal for a move to target (board coordinates, mm), 0 when the move may go.
int LimitRefusal(const double target[3]);
// How far a jog of axis in direction may go: the limit when one is set, else the board's full travel.
// False when the axis already stands at or beyond its limit in that direction.
bool JogTarget(int axis, int direction, double& target);
// The end of one jog step of axis in direction from where it stands, short of the limit when one is set.
// False when the axis already stands at or beyond its limit in that direction.
bool JogStepTarget(int axis, int direction, double step, double& target);

}  // namespace dro
