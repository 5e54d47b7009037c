#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/ShownNumber.h"
#include "framework/TKeyMask.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "screens/dro/DroCommon.h"
#include "screens/dro/DroScreens.h"
#include "screens/dro/JogHold.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kJogModeMessage = 952;
constexpr int kFeedPrompt = 148;
constexpr const char* kFeedDigits = "0123456789.";
// A step at the lowest feed ends within this many waits of 10 ms.
constexpr int kStepWaits = 100;

// Without the display the control can no longer see the key go up: the axis stops before the end.
void StopJogWithoutDisplay() {
  CSlave& board = GetSlave();
  board.InstantStop();
  board.ServoStop();
}

int EntryWidth() { return GetSysStat().IsMetric() ? 4 : 3; }

// What a tap of an axis key moves: 0.1 mm, or 0.005 inch in inch display.
double JogStepInDisplayUnits() { return GetSysStat().IsMetric() ? 0.1 : 0.005; }

}  // namespace

Dro_JogScreen Dro_Jog;
static const ScreenNameRegistration DroJogRegistration("Dro_Jog", &Dro_Jog);

void Dro_JogScreen::InitProc() {
  ValidKeys.AddAxisLetters();
  CMainWindow& main = GetMainWindow();
  main.LayoutDroJog();
  main.InputLine.HidePrompt(0);
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  status.SetFeedOverride(100);
  direction = 1;
  entryPending = 0;
  feed = board.GetMaxFeed();
  status.SetFeedOverride(100);
  board.SetFeedRate(feed);
  Redraw();
  Redraw();
  GetFlashingMessages().Add(kJogModeMessage, true);
  main.ShowWarningFlags(0);
  board.EnableHandwheels(100);
}

void Dro_JogScreen::Leave() {
  GetMainWindow().HideDroAndOverrides();
  GetFlashingMessages().Remove(kJogModeMessage);
}

void Dro_JogScreen::Redraw() { GetMainWindow().ShowFeed(direction); }

void Dro_JogScreen::ApplyTypedFeed() {
  const std::string text = dro::EntryText();
  if (text.empty()) return;
  const double typed = std::atof(text.c_str());
  if (typed == dro::MmToDisplay(feed)) return;
  feed = std::clamp(dro::DisplayToMm(typed), static_cast<double>(SysStat::GetMinFeed()),
                    static_cast<double>(GetSysStat().GetMaxFeed()));
  GetSlave().SetFeedRate(feed);
  Redraw();
}

void Dro_JogScreen::EndEntry() {
  GetMainWindow().InputLine.HidePrompt(0);
  entryPending = 0;
}

int Dro_JogScreen::OnTrigger(int key) {
  CInputLine& line = GetMainWindow().InputLine;
  if (!entryPending && key >= '0' && key <= '9') {
    entryPending = 1;
    dro::ShowEntry(kFeedPrompt, ShownNumber(dro::MmToDisplay(feed), 1).c_str());
    line.EditValueDefault(key, kFeedDigits, EntryWidth());
  } else if (entryPending) {
    const bool finished = line.EditValueDefault(key, kFeedDigits, EntryWidth());
    ApplyTypedFeed();
    if (finished) EndEntry();
  }
  SysStat& status = GetSysStat();
  switch (key) {
    case 'X':
    case 'Y':
    case 'Z':
      if (entryPending) {
        ApplyTypedFeed();
        EndEntry();
      }
      Jog(static_cast<char>(key), key);
      break;
    case dro::kKeypadPlus:
    case dro::kPlus:
      direction = 1;
      Redraw();
      break;
    case dro::kKeypadMinus:
    case dro::kMinus:
      direction = -1;
      Redraw();
      break;
    case KEY_SIGN:
      direction = -direction;
      Redraw();
      break;
    case dro::kF9:
    case dro::kF10:
    case dro::kFeedUp:
      status.IncreaseFeedOverride(10);
      Redraw();
      break;
    case dro::kF11:
    case dro::kFeedDown:
      status.DecreaseFeedOverride(10);
      Redraw();
      break;
    case KEY_SPINDLE_UP:
    case KEY_SPINDLE_DOWN: Redraw(); break;
    case dro::kInchMm:
      EndEntry();
      status.ToggleUnits();
      Redraw();
      break;
    case dro::kAbsInc: status.ToggleDroAbsInc(); break;
    case KEY_STATUS_SHOWN_CHANGED:
      Redraw();
      GetMainWindow().ShowWarningFlags(0);
      break;
    default: break;
  }
  return ScreenResult::Handled;
}

void Dro_JogScreen::Jog(char axis, int key) {
  // The lathe's board has Z as its second axis.
  const int index = axis == 'X' ? 0 : axis == 'Y' ? 1 : (SysStat::IsLathe() ? 1 : 2);
  if (axis == 'Y' && SysStat::IsLathe()) return;
  CSlave& board = GetSlave();
  const bool twoAxisZ = SysStat::IsTwoAxisMill() && axis == 'Z';
  if (twoAxisZ) board.ThreeAxisModeOn();
  // A tap moves one step and no more; a key held past the tap jogs on until it is let go.
  double stepEnd = 0;
  const bool mayMove = dro::JogStepTarget(index, direction, dro::DisplayToMm(JogStepInDisplayUnits()), stepEnd);
  if (mayMove) {
    board.JogTo(index, stepEnd);
  } else {
    MessageBeep(MB_ICONEXCLAMATION);
  }
  // A key of the PC keyboard reads as down once its message is taken; the panel's link posts its keys.
  const bool typed = (GetKeyState(key) & 0x8000) != 0;
  const JogKeyFrom from = typed ? JogKeyFrom::Keyboard : JogKeyFrom::Panel;
  double target = 0;
  if (WaitForJogTapOrHold(key, from) == JogHoldEnd::Held && dro::JogTarget(index, direction, target)) {
    SetDisplayLostHandler(StopJogWithoutDisplay);
    board.JogTo(index, target);
    WaitWhileJogKeyHeld(key, from);
    board.JogInstantStop();
    SetDisplayLostHandler(nullptr);
  }
  if (!twoAxisZ) return;
  // Z is given back to its handwheel once the step stands.
  for (int wait = 0; wait < kStepWaits && board.IsBusy(); ++wait) board.GetClock().Sleep(10);
  board.TwoAxisModeOn();
}
