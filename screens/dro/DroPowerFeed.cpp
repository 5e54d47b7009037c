// Power feed: the axes move by typed distances at a rate from a fixed table; and the return to zero.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/ShownNumber.h"
#include "framework/TKeyMask.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "screens/dro/DroCommon.h"
#include "screens/dro/DroScreens.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <string>

namespace {

// Inches per minute; StepRate multiplies by kInch before sending, so 10 goes out as 254 mm per
// minute.
constexpr double kPerMinute[Dro_PowerFeedScreen::kRateCount] = {1, 2, 3, 4, 6, 8, 10, 15, 20, 30, 40, 60, 80, 100};
// Inches per revolution, index for index beside kPerMinute, so one rateIndex serves both tables.
constexpr double kPerRevolution[Dro_PowerFeedScreen::kRateCount] = {0.001, 0.002, 0.003, 0.004, 0.006,
                                                                    0.008, 0.01,  0.015, 0.02,  0.03,
                                                                    0.04,  0.06,  0.08,  0.099};
constexpr double kInch = 25.4;
constexpr int kDistancePrompts[3] = {460, 461, 462};
constexpr int kSummaryText = 573, kUnitText = 37;
constexpr int kSummaryPlacement = 2;
constexpr int kOverrideStep = 10;
// Lathe F1 labels: per revolution metric and inch, per minute metric and inch.
constexpr int kPerRevMetric = 776, kPerRevInch = 774, kPerMinMetric = 777, kPerMinInch = 775;
constexpr int kBlank = 61, kExit = 11;
constexpr int kTwoAxisWarning = 916;
constexpr double kLatheReturnFeed = 6350.0;
constexpr int kEntryTerminators[] = {KEY_INC_SET};

void ShowEventInfo(int number, const char* name) { GetSlave().SetEventInfo(number, 0, name, 0, ""); }

// While the board moves, the rate keys step the feed override instead of the rate.
bool StepOverrideWhileBusy(int step) {
  // A step of 0 while the board is busy changes nothing but still returns true, so StepRate sends
  // no new rate in the middle of a move.
  if (!GetSlave().IsBusy()) return false;
  SysStat& status = GetSysStat();
  if (step > 0) status.IncreaseFeedOverride(kOverrideStep);
  if (step < 0) status.DecreaseFeedOverride(kOverrideStep);
  return true;
}

// The board's feed at the override, in the display unit, on the feed strip with its override bar.
void ShowFeedValue(double divisor, int decimals) {
  SysStat& status = GetSysStat();
  // The override is a percentage: 254 mm per minute at 50 shows as 127 in metric and as 5 in inch
  // display, with a divisor of 1.
  const double value = dro::MmToDisplay(status.GetFeedRate() * status.GetFeedOverride() * 0.01) / divisor;
  CMainWindow& main = GetMainWindow();
  main.FeedStrip.GetField(COverrideStrip::eValue).SetTextA(ShownNumber(value, decimals).c_str(), TRANSPARENT);
  main.FeedStrip.SetBar(status.GetFeedOverride());
}

}  // namespace

Dro_PowerFeedMillScreen Dro_PowerFeed;
Dro_PowerFeed_LatheScreen Dro_PowerFeed_Lathe;
Dro_ReturnAbs0Screen Dro_ReturnAbs0;

static const ScreenNameRegistration PowerFeedRegistration("Dro_PowerFeed", &Dro_PowerFeed);
static const ScreenNameRegistration PowerFeedLatheRegistration("Dro_PowerFeed_Lathe", &Dro_PowerFeed_Lathe);
static const ScreenNameRegistration ReturnRegistration("Dro_ReturnAbs0", &Dro_ReturnAbs0);

// An index below 0 gives the first rate and one past the end gives the last, so a caller cannot
// read outside the table.
double Dro_PowerFeedScreen::PerMinuteRate(int index) { return kPerMinute[std::clamp(index, 0, kRateCount - 1)]; }
double Dro_PowerFeedScreen::PerRevolutionRate(int index) {
  return kPerRevolution[std::clamp(index, 0, kRateCount - 1)];
}

void Dro_PowerFeedScreen::InitProc() {
  ValidKeys.AddEntryKeys();
  ValidKeys.AddAxisLetters();
  ValidKeys.AddNumberKeys();
  ValidKeys.AddOverrideKeys();
  CSlave& board = GetSlave();
  // Remembered so that Leave can give the two-axis mode back; the screen itself needs Z to be
  // driven by the board.
  wasTwoAxis = board.IsTwoAxisMode() ? 1 : 0;
  if (wasTwoAxis) board.ThreeAxisModeOn();
  std::fill(std::begin(distance), std::end(distance), 0.0);
  switchState = 0;
  pendingX = pendingY = pendingZ = 0;
  moveIssued = 0;
  // Starts out as stopped, so a KEY_STATUS_BIT that arrives before the first GO is ignored in
  // OnTrigger.
  stopped = 1;
  rateIndex = kStartRate;
  GetSysStat().SetFeedOverride(100);
  StepRate(0);
  ShowSummary();
  board.SetRunMode();
  GetMainWindow().ShowWarningFlags(0);
}

// Undoes what the screen set on the board. The feed type goes back to 0 because the lathe may have
// left it per revolution, and a later screen's feed would then be taken in the wrong unit.
// Two-axis mode returns after the motion has been stopped.
void Dro_PowerFeedScreen::Leave() {
  CSlave& board = GetSlave();
  board.ServoStop();
  board.SetModalFeedType(0);
  board.ServoAbortLeaveSpindleOn();
  if (wasTwoAxis) board.TwoAxisModeOn();
  CMainWindow& main = GetMainWindow();
  if (main.BigDro.IsDistanceToGo()) {
    main.BigDro.DisableDistanceToGo();
    main.BigDro.SetAllAbsolute();
    main.BigDro.Redraw();
  }
  main.HideMessage();
  main.FeedStrip.HideWidget();
  board.ClearRunMode();
}

// A key passes through three stages. The first switch handles rates, stop and units whether or not
// an entry is open. Then the key either starts an entry or a move, or goes to the open entry. The
// last switch redraws the feed strip, after the earlier stages have changed the values it shows.
int Dro_PowerFeedScreen::OnTrigger(int key) {
  key = dro::TranslateRunStop(key, switchState);
  CSlave& board = GetSlave();
  switch (key) {
    case dro::kF9:
    case dro::kFeedUp: StepRate(1); break;
    case dro::kF10:
    case dro::kF12:
    case dro::kFeedDown: StepRate(-1); break;
    case KEY_STATUS_BIT:
      // Acts once for each GO: the first status bit sets stopped, and later ones fall through
      // until KEY_GO clears it again.
      if (!stopped) {
        stopped = 1;
        ShowEventInfo(2, "G05");
        board.HandwheelsOn();
        board.ServoStop();
      }
      break;
    case KEY_STOP:
      stopped = 1;
      board.ServoStop();
      break;
    case dro::kAbsInc: ToggleDistanceToGo(); break;
    case dro::kInchMm:
      GetSysStat().ToggleUnits();
      ShowSummary();
      break;
    default: break;
  }
  if (!AnyEntryPending()) {
    const bool idle = !board.IsBusy();
    // A new distance can be opened only while the board is idle and no other entry is open. The
    // lathe has no Y entry and uses distance[0] and distance[2].
    if (key == 'X' && idle) BeginEntry(pendingX, kDistancePrompts[0], distance[0]);
    else if (key == 'Y' && idle && !SysStat::IsLathe()) BeginEntry(pendingY, kDistancePrompts[1], distance[1]);
    else if (key == 'Z' && idle) BeginEntry(pendingZ, kDistancePrompts[2], distance[2]);
    else if (key == dro::kPerRevolution && !GetConfig().IsEdition4()) TogglePerRev();
    else if (key == KEY_STATUS_RECORD_CHANGED) ShowSummary();
    else if (key == KEY_GO) {
      // Cleared before StartMove, because a refusal in IssueMove sets it back to 1.
      stopped = 0;
      StartMove();
      board.ServoGo();
    }
  } else if (GetMainWindow().InputLine.EditValue(key, "0123456789.+-", kEntryTerminators, 1, 9)) {
    // At most one flag is set while an entry is open, so the flags tell which axis the number
    // belongs to. It is stored in mm whatever the display unit.
    const int axis = pendingX ? 0 : pendingY ? 1 : 2;
    distance[axis] = dro::DisplayToMm(dro::EntryNumber());
    // A newly typed distance arms the next GO; without this StartMove would return at once and GO
    // would merely resume the old move.
    moveIssued = 0;
    pendingX = pendingY = pendingZ = 0;
    dro::HideEntry();
    CBigDroWindow& readout = GetMainWindow().BigDro;
    if (readout.IsDistanceToGo()) readout.SetTargetsRelative(distance[0], distance[1], distance[2]);
    ShowSummary();
  }
  switch (key) {
    case KEY_STATUS_SHOWN_CHANGED:
      GetMainWindow().ShowWarningFlags(0);
      ShowFeedStrip();
      break;
    case dro::kF9:
    case dro::kF10:
    case dro::kF11:
    case KEY_SPINDLE_DOWN:
    case KEY_SPINDLE_UP:
    case dro::kFeedUp:
    case dro::kFeedDown:
    case dro::kInchMm: ShowFeedStrip(); break;
    default: break;
  }
  return ScreenResult::Handled;
}

// The flag comes in by reference, one of pendingX, pendingY or pendingZ, so that OnTrigger later
// finds the axis from it. The old distance is offered as the default text.
void Dro_PowerFeedScreen::BeginEntry(unsigned char& flag, int prompt, double shown) {
  flag = 1;
  dro::ShowEntry(prompt, dro::AxisText(shown));
}

void Dro_PowerFeedScreen::ToggleDistanceToGo() {
  CBigDroWindow& readout = GetMainWindow().BigDro;
  if (readout.IsDistanceToGo()) {
    readout.DisableDistanceToGo();
  } else {
    readout.EnableDistanceToGo();
    if (distance[0] > 0 || distance[1] > 0 || distance[2] > 0) {
      readout.SetTargetsRelative(distance[0], distance[1], distance[2]);
      readout.SetTargets(distance[0], distance[1], distance[2]);
    }
  }
  readout.SetAllAbsolute();
  readout.Redraw();
}

// Tests the end point against the limits, then queues the relative move. With the board at 30 and
// dx = 10 the tested X is 40, while MoveIncremental still gets 10. The distances are cleared
// afterwards in either case, so the same travel is not repeated unless it is typed again.
void Dro_PowerFeedScreen::IssueMove(double dx, double dy, double dz) {
  moveIssued = 1;
  ShowEventInfo(1, "G01");
  double target[3];
  dro::BoardPosition(target);
  target[0] += dx;
  target[1] += dy;
  target[2] += dz;
  // Both checks report 0 for accepted and otherwise the text to show. MoveIncremental is called
  // only when the limits allow the target, so a refused target never reaches the board.
  int refusal = dro::LimitRefusal(target);
  if (refusal == 0) refusal = GetSlave().MoveIncremental(dx, dy, dz, 0);
  if (refusal != 0) {
    // Nothing is left queued that a later GO could start.
    stopped = 1;
    GetSlave().ServoStop();
    dro::ShowRefusal(refusal);
  }
  std::fill(std::begin(distance), std::end(distance), 0.0);
  ShowEventInfo(2, "G05");
  GetSlave().HandwheelsOn();
}

void Dro_PowerFeedScreen::StartMove() {
  // After a STOP the move is still marked as issued, so the next GO continues it through ServoGo
  // instead of adding the distance a second time.
  if (moveIssued) return;
  IssueMove(distance[0], distance[1], distance[2]);
}

void Dro_PowerFeedScreen::ShowFeedStrip() { GetMainWindow().ShowFeed(1); }

void Dro_PowerFeedScreen::ShowPowerFeed() { ShowFeedValue(1.0, GetSysStat().IsMetric() ? 0 : 1); }

void Dro_PowerFeedScreen::StepRate(int step) {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  // While the board is idle a step picks the neighbouring rate: from 10 up to 15 inches per
  // minute, sent as 381 mm per minute. At either end of the table the clamp holds the rate.
  if (!StepOverrideWhileBusy(step)) {
    rateIndex = std::clamp(rateIndex + step, 0, kRateCount - 1);
    if (step != 0) {
      // A new rate starts at 100 percent, so an override left from the last move does not scale
      // it.
      status.SetFeedOverride(100);
      board.SetFeedRate(kPerMinute[rateIndex] * kInch);
    } else {
      // Step 0 sends the start rate without looking at rateIndex; InitProc has just set rateIndex
      // to the same entry.
      board.SetFeedRate(kPerMinute[kStartRate] * kInch);
    }
  }
  ShowPowerFeed();
}

void Dro_PowerFeedScreen::ShowSummary() {
  CMainWindow& main = GetMainWindow();
  main.SetEntrySoftkeys();
  main.InputLine.HidePrompt(0);
  main.FeedStrip.ShowWidget();
  main.BigDro.ShowWidget();
  ShowFeedStrip();
  const std::string unit = std::string(" ") + GetLanguageText(kUnitText);
  const std::string text = GetLanguageText(kSummaryText) + dro::AxisText(distance[0]) + unit + "  Y =" +
                           dro::AxisText(distance[1]) + unit + "  Z =" + dro::AxisText(distance[2]) + unit;
  main.Popup.ShowText(text.c_str(), kSummaryPlacement, 0);
}

void Dro_PowerFeed_LatheScreen::ShowFeedStrip() {
  GetMainWindow().ShowSpindle();
  // The board holds feeds per revolution 4096 times over.
  ShowFeedValue(perRevolution ? 4096.0 : 1.0, perRevolution ? 3 : GetSysStat().IsMetric() ? 0 : 1);
}

void Dro_PowerFeed_LatheScreen::StartMove() {
  // The board's second axis is the lathe's Z, so distance[2] goes in second place: X 10 and Z -20
  // become IssueMove(5, -20, 0).
  if (moveIssued) return;
  // The X distance is a diameter; the board moves the radius.
  IssueMove(distance[0] / 2, distance[2], 0);
}

// Unlike the mill's version, step 0 sends the rate at the present rateIndex. TogglePerRev relies
// on this to keep its place in the table: index 6 is 10 inches per minute or 0.01 inch per
// revolution.
void Dro_PowerFeed_LatheScreen::StepRate(int step) {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  if (!StepOverrideWhileBusy(step)) {
    rateIndex = std::clamp(rateIndex + step, 0, kRateCount - 1);
    status.SetFeedOverride(100);
    // The type goes out before the rate, so that the board takes the number that follows in the
    // right unit.
    board.SetModalFeedType(perRevolution ? 1 : 0);
    board.SetFeedRate((perRevolution ? kPerRevolution[rateIndex] : kPerMinute[rateIndex]) * kInch);
  }
  ShowFeedStrip();
}

void Dro_PowerFeed_LatheScreen::ShowSummary() {
  CMainWindow& main = GetMainWindow();
  const bool metric = GetSysStat().IsMetric();
  int first = perRevolution ? (metric ? kPerRevMetric : kPerRevInch) : (metric ? kPerMinMetric : kPerMinInch);
  // The blank label matches OnTrigger, which ignores the per-revolution key on this edition.
  if (GetConfig().IsEdition4()) first = kBlank;
  main.Softkeys.SetLabels({first, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kExit});
  main.BigDro.ShowWidget();
  ShowFeedStrip();
  const std::string unit = std::string(" ") + GetLanguageText(kUnitText);
  const std::string text = GetLanguageText(kSummaryText) + dro::AxisText(distance[0]) + unit + "  Z =" +
                           dro::AxisText(distance[2]) + unit;
  main.Popup.ShowText(text.c_str(), kSummaryPlacement, 0);
}

void Dro_PowerFeed_LatheScreen::TogglePerRev() {
  perRevolution = perRevolution ? 0 : 1;
  // Sends type and rate anew for the changed setting before the summary shows them.
  StepRate(0);
  ShowSummary();
}

void Dro_ReturnAbs0Screen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.LayoutDroReturnAbs0();
  main.ShowWarningFlags(0);
  GetSlave().SetRunMode();
  // The first GO queues the return and later ones merely resume it; InitProc rearms this for each
  // visit.
  firstGo = 1;
  twoAxisWarningArmed = 1;
  switchState = 0;
}

void Dro_ReturnAbs0Screen::Leave() {
  CSlave& board = GetSlave();
  // Waits for the abort to finish, so the screen is not left with the axes still moving.
  if (board.IsBusy()) board.ServoAbortAndWait();
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  main.BigDro.HideWidget();
  board.ClearRunMode();
}

int Dro_ReturnAbs0Screen::OnTrigger(int key) {
  key = dro::TranslateRunStop(key, switchState);
  CSlave& board = GetSlave();
  switch (key) {
    case KEY_STATUS_SHOWN_CHANGED: GetMainWindow().ShowWarningFlags(0); break;
    case KEY_STATUS_BIT:
      // The pause comes before IsThru is read. Once the board reports the move as through, the key
      // is passed on instead of being handled here.
      Wait(100);
      if (board.IsThru()) return ScreenResult::PassOn;
      break;
    case KEY_GO:
      if (SysStat::IsLathe()) ReturnLathe();
      else ReturnMill();
      break;
    case KEY_STOP:
      board.ServoStop();
      // After a STOP the two-axis warning is due again before motion can resume, if its other
      // conditions still hold.
      twoAxisWarningArmed = 1;
      break;
    case dro::kAbsInc: GetSysStat().ToggleDroAbsInc(); break;
    case dro::kInchMm: GetSysStat().ToggleUnits(); break;
    default: break;
  }
  return ScreenResult::Handled;
}

void Dro_ReturnAbs0Screen::Wait(int milliseconds) {
  // Pause, when set, stands in for Sleep.
  if (Pause) Pause(milliseconds);
  else Sleep(static_cast<DWORD>(milliseconds));
}

bool Dro_ReturnAbs0Screen::Refuse(int textId) {
  // Both return methods call ServoGo before their checks, so a refusal has to take that back with
  // ServoStop.
  GetSlave().ServoStop();
  dro::ShowRefusal(textId);
  return false;
}

// On a two-axis mill without a reference the first GO shows the warning and a second GO moves. The
// target is X 0 and Y 0 in board coordinates, at the reference's Z.
void Dro_ReturnAbs0Screen::ReturnMill() {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  if (!status.IsReferenceSet() && SysStat::IsTwoAxisMill() && twoAxisWarningArmed) {
    GetMainWindow().ShowMessageById(kTwoAxisWarning, 1, 0);
    twoAxisWarningArmed = 0;
    return;
  }
  board.ServoGo();
  if (!firstGo) return;
  firstGo = 0;
  GetMainWindow().HideMessage();
  status.SetFeedOverride(100);
  double x = 0, y = 0, z = 0;
  const int missing = status.GetRefPosition(&x, &y, &z);
  if (missing != 0) {
    if (!SysStat::IsTwoAxisMill()) {
      Refuse(missing);
      return;
    }
    double at[3];
    dro::BoardPosition(at);
    // A two-axis mill can return without a reference position: the present Z becomes the target,
    // so Z stays where it is. Other mills are refused.
    z = at[2];
  }
  const double target[3] = {0, 0, z};
  if (const int refusal = dro::LimitRefusal(target)) {
    Refuse(refusal);
    return;
  }
  board.ExactStopOn();
  if (const int result = board.RapidMove(0, 0, z)) {
    Refuse(result);
    return;
  }
  // Cleared once the move is queued, so that the IsThru test in OnTrigger answers for this move
  // and not for an earlier one.
  board.ClearThru();
  Wait(100);
}

// Goes to the full reference position instead of X 0 and Y 0, and a missing reference is refused
// with no fallback. A GO after the first leaves right after ServoGo and so resumes a stopped
// return.
void Dro_ReturnAbs0Screen::ReturnLathe() {
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  board.ServoGo();
  if (!firstGo) return;
  firstGo = 0;
  GetMainWindow().HideMessage();
  status.SetFeedOverride(100);
  double x = 0, y = 0, z = 0;
  if (const int missing = status.GetRefPosition(&x, &y, &z)) {
    Refuse(missing);
    return;
  }
  const double target[3] = {x, y, z};
  if (const int refusal = dro::LimitRefusal(target)) {
    Refuse(refusal);
    return;
  }
  board.ExactStopOn();
  board.SetFeedRate(kLatheReturnFeed);
  if (const int result = board.RapidMove(x, y, z)) Refuse(result);
}
