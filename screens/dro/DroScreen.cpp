/*
 * Runs the main position readout, where an axis letter opens a preset and the typed number becomes
 * that axis's new reading. BeginPreset marks one axis as pending, OnTrigger feeds the input line,
 * and ApplyPreset or PresetIncremental reads the number through ReadPresetValue and closes the
 * entry. The absolute preset updates both the readout and the board, so the two must be given
 * matching values. The lathe variant halves X, uses its own axis numbers and sends its spindle
 * setting again after a gear change. A last small screen answers some keys with a beep.
 */
#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TKeyMask.h"
#include "platform/WinUser.h"
#include "screens/dro/DroCommon.h"
#include "screens/dro/DroScreens.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

#include <cstdlib>

namespace {

// Bounds in the display unit, compared before any conversion to mm.
constexpr double kMetricPresetBound = 9999.998;
constexpr double kInchPresetBound = 999.9999;
constexpr int kToolNumberKey = 0x80;
constexpr int kToolIndexer = 2;

// The tool indexer cannot index with the door open: the tool number key is greyed meanwhile.
bool DoorGuard() {
  const CConfig& config = GetConfig();
  return config.HasModelOptionC() && GetSlave().IsDoorOpen() && config.IsLathe() &&
         GetSysStat().GetToolMode() == kToolIndexer;
}

void Redraw() { GetMainWindow().BigDro.Redraw(); }

}  // namespace

DroMillScreen Dro;
DroLatheScreen DroLathe;
Dro_BasicScreen Dro_Basic;

static const ScreenNameRegistration DroRegistration("Dro", &Dro);
static const ScreenNameRegistration DroLatheRegistration("DroLathe", &DroLathe);
static const ScreenNameRegistration DroBasicRegistration("Dro_Basic", &Dro_Basic);

void DroScreen::InitProc() {
  // The screens are global objects that outlive a visit, so a preset left open last time has to be
  // dropped here.
  pendingX = pendingY = pendingZ = 0;
  CMainWindow& main = GetMainWindow();
  main.InputLine.SetValueText("");
  main.BigDro.DisableDistanceToGo();
  main.LayoutDro();
  main.ShowToolGroupType();
  main.BigDro.UnhighlightAll();
  SysStat& status = GetSysStat();
  status.SetFeedOverride(100);
  CSlave& board = GetSlave();
  // The axes are stopped before the feed, the modes and the handwheels are changed.
  board.ServoStop();
  board.SetFeedRate(board.GetMaxFeed());
  board.ClearRunMode();
  board.SetDroMode();
  ApplySpindleSetting();
  board.EnableHandwheels(100);
  main.ShowFeed(1);
  main.ShowWarningFlags(0);
  ValidKeys.AddOverrideKeys();
  ValidKeys.AddAxisLetters();
  if (DoorGuard()) main.GreySoftkeys(kToolNumberKey);
}

void DroScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.BigDro.UnhighlightAll();
  main.HideDroPanel();
}

int DroScreen::OnTrigger(int key) {
  switch (key) {
    case 'X': BeginPresetX(); break;
    case 'Y':
      // On a lathe the letter is swallowed: no preset opens and the key counts as handled.
      if (!SysStat::IsLathe()) BeginPresetY();
      break;
    case 'Z': BeginPresetZ(); break;
    case KEY_ENTER:
    case KEY_ABS_SET:
      ApplyPreset();
      Redraw();
      break;
    case KEY_INC_SET:
      PresetIncremental();
      Redraw();
      break;
    case dro::kAbsInc:
      ToggleAbsInc();
      Redraw();
      break;
    case dro::kInchMm:
      ToggleInchMetric();
      GetMainWindow().ShowFeed(1);
      Redraw();
      break;
    case KEY_RESTORE_DEFAULT: InitProc(); break;
    case dro::kF9:
    case dro::kF10:
    case dro::kF11:
    case KEY_STATUS_SHOWN_CHANGED:
    case KEY_SPINDLE_DOWN:
    case KEY_SPINDLE_UP:
    case dro::kFeedUp:
    case dro::kFeedDown: StatusRefresh(); break;
    // Keys without a case of their own, such as the digits of a preset, go to the input line.
    default: GetMainWindow().InputLine.EditNumber(key); break;
  }
  return ScreenResult::Handled;
}

void DroScreen::StatusRefresh() {
  // Runs on each status change, so a new gear or a door opened or closed since the last one is
  // picked up here.
  CheckGearChange();
  CMainWindow& main = GetMainWindow();
  main.ShowFeed(1);
  main.ShowWarningFlags(0);
  if (DoorGuard()) main.GreySoftkeys(kToolNumberKey);
  else main.EnableSoftkeys(kToolNumberKey);
}

char DroScreen::PendingAxis() const {
  if (pendingX) return 'X';
  if (pendingY) return 'Y';
  if (pendingZ) return 'Z';
  return 0;
}

void DroScreen::BeginPreset(char axis) {
  // One preset at a time: a second letter is ignored, so the flag, the highlight and the prompt
  // keep naming the same axis.
  if (PendingAxis() != 0) return;
  ValidKeys.RemoveAxisLetters();
  (axis == 'X' ? pendingX : axis == 'Y' ? pendingY : pendingZ) = 1;
  CMainWindow& main = GetMainWindow();
  main.BigDro.HighlightAxis(axis);
  const char prompt[] = {axis, ' ', ':', 0};
  dro::ShowEntryText(prompt, "");
}

// Gives the typed value in mm; in inch display 2.5 becomes 63.5. An empty entry counts as 0, which
// zeroes the axis. On false the text is cleared but the preset stays open for another try, and mm
// is unchanged.
bool DroScreen::ReadPresetValue(double& mm) {
  const std::string text = dro::EntryText();
  if (text.empty()) {
    mm = 0.0;
    return true;
  }
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  const bool metric = GetSysStat().IsMetric();
  const double bound = metric ? kMetricPresetBound : kInchPresetBound;
  // Text that is no number at all reads as nothing typed, like an empty entry would not: refuse it.
  const bool number = end != text.c_str() && *end == 0;
  // Written as a negated range test so that NaN, which strtod can return for typed text, is
  // refused too: each comparison with NaN is false.
  if (!number || !(value >= -bound && value <= bound)) {
    GetMainWindow().InputLine.SetValueText("");
    return false;
  }
  if (!metric) value *= 25.4;
  mm = value;
  return true;
}

void DroScreen::EndEntry() {
  pendingX = pendingY = pendingZ = 0;
  dro::HideEntry();
}

void DroScreen::ApplyPreset() {
  const char axis = PendingAxis();
  double value = 0;
  if (axis == 0 || !ReadPresetValue(value)) return;
  CMainWindow& main = GetMainWindow();
  CSlave& board = GetSlave();
  if (axis == 'X' || axis == 'Y') {
    main.BigDro.SetAxisValue(axis, value, 0);
    board.PresetAxis(axis == 'X' ? 0 : 1, value);
  } else {
    double cached[3];
    // Read before PresetAxis changes it, because the shift of the references is measured from the
    // old position.
    dro::BoardPosition(cached);
    main.BigDro.SetAxisValue('Z', value, 0);
    const double sent = value + board.GetZOffset();
    board.PresetAxis(2, sent);
    // The references stay where they are on the machine: their Z moves with the reading.
    SysStat& status = GetSysStat();
    // With a typed value of 10, a Z offset of 2 and an old board position of 5, sent is 12 and
    // moved is 7. A tool reference at 20 becomes 27 and is still 15 above the axis.
    const double moved = sent - cached[2];
    if (status.IsToolRefSet()) status.SetToolRefZ(status.GetToolRefZ() + moved);
    if (status.IsReferenceSet()) status.SetReference(SysStat::RefZ, status.GetReference(SysStat::RefZ) + moved);
  }
  EndEntry();
  board.HandwheelsOn();
}

// Changes the readout alone: the board's position and the stored references stay as they are.
void DroScreen::PresetIncremental() {
  const char axis = PendingAxis();
  double value = 0;
  if (axis == 0 || !ReadPresetValue(value)) return;
  GetMainWindow().BigDro.PresetIncremental(axis, value);
  EndEntry();
}

// With a preset open the toggle applies to that axis alone and the typed text is dropped;
// otherwise it applies to the whole readout.
void DroScreen::ToggleAbsInc() {
  const char axis = PendingAxis();
  if (axis != 0) GetMainWindow().BigDro.ToggleAbsInc(axis);
  else GetSysStat().ToggleDroAbsInc();
  GetMainWindow().BigDro.UnhighlightAll();
  EndEntry();
  // Gives back the letters that BeginPreset took away.
  ValidKeys.AddAxisLetters();
}

void DroScreen::ToggleInchMetric() {
  // Ignored while a preset is open, since the text would change its meaning: a 1 typed as an inch
  // would be stored as 1 mm instead of 25.4.
  if (PendingAxis() == 0) GetSysStat().ToggleUnits();
}

void DroLatheScreen::ApplyPreset() {
  const char axis = PendingAxis();
  double value = 0;
  if (axis == 0 || !ReadPresetValue(value)) return;
  CMainWindow& main = GetMainWindow();
  CSlave& board = GetSlave();
  double xOffset = 0, zOffset = 0, unused = 0;
  main.BigDro.GetOffsets(xOffset, zOffset, unused);
  // X is typed as a diameter and kept as a radius: 50 with an X offset of 3 shows 25 on the
  // readout and sends 28 to the board.
  if (axis == 'X') {
    main.BigDro.SetAxisValue('X', value / 2, 0);
    board.PresetAxis(0, value / 2 + xOffset);
  } else if (axis == 'Z') {
    main.BigDro.SetAxisValue('Z', value, 0);
    // Z is the second axis on the lathe's board, hence index 1.
    board.PresetAxis(1, value + zOffset);
  }
  EndEntry();
  board.HandwheelsOn();
}

void DroLatheScreen::ApplySpindleSetting() {
  CSlave& board = GetSlave();
  // Type 2 is settled once: the value is sent as type 0, the speed the board then calculates is
  // read back without its fraction, and that speed is kept as a type 0 setting. Later calls skip
  // this branch and send the stored speed.
  if (spindleType == 2) {
    board.SetSpindleSpeedAndType(spindleValue, 0);
    spindleType = 0;
    spindleValue = static_cast<int>(board.GetCurrCalcPRM());
  }
  board.SetSpindleSpeedAndType(spindleValue, spindleType);
}

void DroLatheScreen::CheckGearChange() {
  const int gear = GetSlave().GetSpindleGear();
  // The setting is sent once per gear change and not on each status refresh.
  if (gear == lastGear) return;
  ApplySpindleSetting();
  lastGear = gear;
}

// Beeps for some keys and still passes them on; Y alone is refused.
int Dro_BasicScreen::OnTrigger(int key) {
  if (key >= '0' && key <= '9') {
    MessageBeep(MB_OK);
  } else if (key == 'X') {
    MessageBeep(static_cast<UINT>(-1));
  } else if (key == 'Y') {
    MessageBeep(static_cast<UINT>(-1));
    return ScreenResult::Refused;
  } else if (key >= 96 && key <= 105) {
    MessageBeep(MB_ICONEXCLAMATION);
  }
  return ScreenResult::PassOn;
}
