/*
 * Lets the operator set the spindle's maximum speed, either by typing it or by running the spindle
 * and accepting its speed. InitProc remembers the board's saved maximum and lifts the limit; each
 * key then goes to WhileRunning or WhileStopped, depending on the spindle. Both keep the choice in
 * MaxRpm, which Leave writes back to the board, so MaxRpm must hold a valid maximum at all times.
 */
#include "screens/setup/MaxRpmScreen.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/Slave.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TString.h"
#include "platform/Message.h"
#include "settings/CConfig.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"

namespace {
constexpr int kRpmText = 350;
constexpr int kHowToMessage = 1155;
constexpr int kNegativeRefused = 4463;
constexpr int kSpindleUpKey = 341;
constexpr int kCentred = 1;
constexpr int kTerminators[] = {KEY_INC_SET, KEY_ABS_SET};

void ShowValue(unsigned value) {
  GetMainWindow().InputLine.SetValueText(std::to_string(value).c_str());
}
}  // namespace

void Setup_MaxRPMScreen::InitProc() {
  // The key posted to this thread's own queue moves on past the screen. Leave makes the same test,
  // because nothing was lifted or shown that it would have to undo.
  if (GetConfig().IsEdition4()) {
    PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, KEY_PASS_ON, 0);
    return;
  }
  CSlave& board = GetSlave();
  MaxRpm = ShownMaxRpm = static_cast<std::uint16_t>(board.GetMaxRpmSave());
  // Lifted while the screen shows, so the spindle can be run up to any speed.
  board.SetMaxRpm(kTopSpeed);
  CMainWindow& main = GetMainWindow();
  main.InputLine.SetPromptById(kRpmText);
  ShowValue(ShownMaxRpm);
  main.InputLine.ShowPrompt(0);
  main.SetEntrySoftkeys();
  board.SetSpindleSpeedAndType(1, 0);
  board.EnableHandwheels(100);
  main.ShowWarningFlags(1);
  main.ShowMessageById(kHowToMessage, kCentred, 0);
  ShowingSpeed = 0;
}

int Setup_MaxRPMScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

int Setup_MaxRPMScreen::OnTrigger(int key) {
  CSlave& board = GetSlave();
  const int speed = static_cast<int>(board.GetCurrCalcPRM());
  const int result = board.ReadSpindleOnFlag() ? WhileRunning(key, speed) : WhileStopped(key);
  if (key == KEY_STATUS_SHOWN_CHANGED) GetMainWindow().ShowWarningFlags(1);
  return result;
}

int Setup_MaxRPMScreen::WhileRunning(int key, int speed) {
  CSlave& board = GetSlave();
  ShowValue(static_cast<unsigned>(speed));
  // The prompt is shown once per run of the spindle; WhileStopped clears the flag so that the next
  // run shows it again.
  if (ShowingSpeed == 0) {
    GetMainWindow().InputLine.ShowPrompt(0);
    ShowingSpeed = 1;
  }
  if (key == KEY_ABS_SET || key == KEY_INC_SET) {
    MaxRpm = static_cast<std::uint16_t>(speed);
    board.SetMaxRpm(speed);
    return ScreenResult::PassOn;
  }
  if (key == KEY_SPINDLE_DOWN || key == kSpindleUpKey) {
    // The speed stays inside what the board can be given; it never wraps below 0.
    const int step = key == KEY_SPINDLE_DOWN ? -kSpeedStep : kSpeedStep;
    // From 30 a step down gives 0, not -20, and from 9980 a step up gives 9999. The result also
    // becomes MaxRpm, so leaving after a step keeps that speed as the maximum.
    const int next = std::clamp(speed + step, 0, static_cast<int>(kTopSpeed));
    board.SetSpindleSpeedAndType(next, 0);
    board.EnableHandwheels(100);
    MaxRpm = static_cast<std::uint16_t>(next);
  }
  return ScreenResult::Handled;
}

int Setup_MaxRPMScreen::WhileStopped(int key) {
  ShowingSpeed = 0;
  CMainWindow& main = GetMainWindow();
  if (!main.InputLine.EditValue(key, "0123456789.+-", kTerminators, 2, 4)) return ScreenResult::Handled;
  TString value;
  main.InputLine.GetValue(value);
  const char* text = value.GetText() ? value.GetText() : "";
  // Reading stops at a decimal point, so 1500.7 counts as 1500, and an empty entry counts as 0.
  const long typed = std::strtol(text, nullptr, 10);
  if (typed < 0) {
    main.ShowMessageById(kNegativeRefused, kCentred, 0);
    ShowValue(MaxRpm);
    return ScreenResult::Handled;
  }
  // The limit is applied before the cast, since a larger number would not fit 16 bits: 70000
  // becomes 9999 and not 4464.
  MaxRpm = static_cast<std::uint16_t>(std::min<long>(typed, kTopSpeed));
  GetSlave().SetMaxRpm(MaxRpm);
  return ScreenResult::PassOn;
}

void Setup_MaxRPMScreen::Leave() {
  if (GetConfig().IsEdition4()) return;
  CSlave& board = GetSlave();
  board.SetSpindleSpeedAndType(1, 0);
  ShownMaxRpm = MaxRpm;
  // Leaving without an entry puts back the maximum of entry.
  board.SetMaxRpm(MaxRpm);
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  main.InputLine.HidePrompt(0);
  GetFlashingMessages().Remove(-1);
  board.ServoAbortAndWait();
}

Setup_MaxRPMScreen Setup_MaxRPM;
static const ScreenNameRegistration MaxRpmRegistration("Setup_MaxRPM", &Setup_MaxRPM);
