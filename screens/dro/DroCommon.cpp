/*
 * Shared ground of the DRO screens: reading the input line, changing between display unit and
 * millimetres, turning the run/stop switch into GO or STOP and holding moves within the soft
 * limits. LimitRefusal and JogTarget both ask LimitsOf, which reads the references anew at each
 * call, so a changed limit counts from the next move. JogStepTarget builds on JogTarget and only
 * shortens the step to the end it reports.
 */
#include "screens/dro/DroCommon.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/TString.h"
#include "screens/dro/DroScreens.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dro {

namespace {

// Stands in as the far end where no limit is set, and as the upper end of the mill's Z.
constexpr double kFullTravel = 20000.0;
// Texts of a move refused at a soft limit, per axis X, Y, Z.
constexpr int kLimitTexts[3] = {9731, 9732, 9733};

// When set is false, low and high are mere zeros and must not be compared with a position.
struct Range {
  double low;
  double high;
  bool set;
};

// The two references of an axis may come in either order: 50 and -10 give -10 to 50.
Range Between(double a, double b) { return {std::min(a, b), std::max(a, b), true}; }

// The soft limits of an axis in board coordinates; on a lathe axis 0 is the radius and axis 1 is Z.
Range LimitsOf(int axis) {
  const SysStat& status = GetSysStat();
  if (!status.AreLimitsOn()) return {0, 0, false};
  if (SysStat::IsLathe()) {
    // Halving turns the X references into radii: 100 and -20 give -10 to 50.
    if (axis == 0)
      return {std::min(status.GetReference(SysStat::LimitX1), status.GetReference(SysStat::LimitX2)) / 2,
              std::max(status.GetReference(SysStat::LimitX1), status.GetReference(SysStat::LimitX2)) / 2, true};
    // The lathe's Z limits are kept under the Y references.
    if (axis == 1) return Between(status.GetReference(SysStat::LimitY1), status.GetReference(SysStat::LimitY2));
    return {0, 0, false};
  }
  if (axis == 0) return Between(status.GetReference(SysStat::LimitX1), status.GetReference(SysStat::LimitX2));
  if (axis == 1) return Between(status.GetReference(SysStat::LimitY1), status.GetReference(SysStat::LimitY2));
  if (SysStat::IsTwoAxisMill()) return {0, 0, false};
  return {status.GetReference(SysStat::LimitZ), kFullTravel, true};
}

}  // namespace

void ShowEntry(int promptTextId, const std::string& defaultText) {
  ShowEntryText(GetLanguageText(promptTextId), defaultText);
}

void ShowEntryText(const std::string& prompt, const std::string& defaultText) {
  CInputLine& line = GetMainWindow().InputLine;
  line.SetPrompt(prompt.c_str());
  line.SetValueText(defaultText.c_str());
  line.ShowPrompt(0);
}

void HideEntry() { GetMainWindow().InputLine.HidePrompt(0); }

std::string EntryText() {
  TString value;
  GetMainWindow().InputLine.GetValue(value);
  std::string text = value.GetText() ? value.GetText() : "";
  // A line holding just a blank, as some entry screens leave it, therefore reads as empty.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

double EntryNumber() {
  const std::string text = EntryText();
  return text.empty() ? 0.0 : std::atof(text.c_str());
}

std::string AxisText(double mm) { return GetSysStat().FormatAxisValue(mm, 'Q'); }

double DisplayToMm(double value) {
  CMainWindow::DisplayToMm(value);
  return value;
}

double MmToDisplay(double value) {
  CMainWindow::MmToDisplay(value);
  return value;
}

int TranslateRunStop(int key, unsigned char& state) {
  if (key != KEY_RUN_STOP_SWITCH) return key;
  const int translated = state ? KEY_STOP : KEY_GO;
  state = state ? 0 : 1;
  return translated;
}

int TranslateRunStopByLamp(int key) {
  if (key != KEY_RUN_STOP_SWITCH) return key;
  return GetSlave().IsStopped() ? KEY_GO : KEY_STOP;
}

void ShowRefusal(int textId) {
  const CErrorMessage box(CErrorMessage::eErrorAndEscape, textId);
  Dro.Leave();
}

void BoardPosition(double out[3]) {
  double zTool = 0;
  GetSlave().GetCachedPosition(out[0], out[1], out[2], zTool);
}

void PositionWithoutOffsets(double out[3]) {
  CSlave& board = GetSlave();
  BoardPosition(out);
  out[0] -= board.GetXOffset();
  out[1] -= board.GetYOffset();
  out[2] -= board.GetZOffset();
}

int LimitRefusal(const double target[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    const Range range = LimitsOf(axis);
    if (!range.set) continue;
    // The tiny margin keeps rounding from refusing a target that lies exactly on the limit.
    if (target[axis] < range.low - 1e-9 || target[axis] > range.high + 1e-9) {
      return kLimitTexts[SysStat::IsLathe() && axis == 1 ? 2 : axis];
    }
  }
  return 0;
}

bool JogTarget(int axis, int direction, double& target) {
  target = direction * kFullTravel;
  const Range range = LimitsOf(axis);
  if (!range.set) return true;
  double at[3];
  BoardPosition(at);
  target = direction > 0 ? range.high : range.low;
  // Moving back in from outside is allowed: with limits 0 to 100 and the axis at 105, direction -1
  // gives target 0 and true.
  return direction > 0 ? at[axis] < range.high : at[axis] > range.low;
}

bool JogStepTarget(int axis, int direction, double step, double& target) {
  double limit = 0;
  if (!JogTarget(axis, direction, limit)) return false;
  double at[3];
  BoardPosition(at);
  target = at[axis] + direction * step;
  // From 95 with a step of 10 and a limit of 100, the target becomes 100, not 105.
  if (direction > 0 ? target > limit : target < limit) target = limit;
  return true;
}

}  // namespace dro
