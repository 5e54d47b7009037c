// The lathe's hand-guided cuts: a taper, a radius or a fillet from where the tool stands, driven along
// by the handwheel.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/ShownNumber.h"
#include "screens/dro/DroCommon.h"
#include "screens/dro/DroScreens.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr int kTaperPrompt = 512, kRadiusPrompt = 212, kFilletPrompt = 764;
constexpr int kPaused = 676;
constexpr int kPopupPlacement = 1;
// The taper is a line 200 inches long that the handwheel drives along as far as the operator wants.
constexpr double kTaperLength = 5080.0;
// Either of these keys closes the number entry in OnTrigger.
constexpr int kTerminators[] = {KEY_ABS_SET, KEY_INC_SET};
constexpr int kOptionalStop = 1;

// Where a line from start toward end leaves the soft limits: end itself when it stays inside.
bool ClipToLimits(const double start[3], double end[3]) {
  // A start that is itself refused gives false and leaves end untouched; clipping needs one point
  // known to be inside.
  if (dro::LimitRefusal(start) != 0) return false;
  if (dro::LimitRefusal(end) == 0) return true;
  // Bisection along the line: t = inside has passed the limit test, t = outside has failed it, and
  // each round halves the gap. After 60 rounds the gap is 2^-60 of the line, far below anything
  // the axes can resolve.
  double inside = 0.0, outside = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double t = (inside + outside) / 2;
    const double probe[3] = {start[0] + t * (end[0] - start[0]), start[1] + t * (end[1] - start[1]), end[2]};
    if (dro::LimitRefusal(probe) == 0) inside = t;
    else outside = t;
  }
  // Uses inside and not the last midpoint, so the new end is a point that passed the test. The
  // third coordinate stays as given, since the probes were tested with it.
  for (int axis = 0; axis < 2; ++axis) end[axis] = start[axis] + inside * (end[axis] - start[axis]);
  return true;
}

}  // namespace

Dro_DoOne_TaperScreen Dro_DoOne_Taper;
Dro_DoOne_RadiusScreen Dro_DoOne_Radius;
Dro_DoOne_FilletScreen Dro_DoOne_Fillet;

static const ScreenNameRegistration TaperRegistration("Dro_DoOne_Taper", &Dro_DoOne_Taper);
static const ScreenNameRegistration RadiusRegistration("Dro_DoOne_Radius", &Dro_DoOne_Radius);
static const ScreenNameRegistration FilletRegistration("Dro_DoOne_Fillet", &Dro_DoOne_Fillet);

int DroLatheCutScreen::PromptId() const {
  return cut == Cut::Taper ? kTaperPrompt : cut == Cut::Radius ? kRadiusPrompt : kFilletPrompt;
}

void DroLatheCutScreen::InitProc() {
  value = 0;
  entryPending = 1;
  dro::ShowEntry(PromptId(), cut == Cut::Taper ? "45.0" : " . ");
  CMainWindow& main = GetMainWindow();
  main.SetEntrySoftkeys();
  main.BigDro.LayoutLarge(&main.InfoWindow);
  main.BigDro.ShowWidget();
  main.ShowWarningFlags(0);
}

// Motion is stopped before the modes are taken back, so the handwheel no longer drives the cut
// when the next screen opens.
void DroLatheCutScreen::Leave() {
  CSlave& board = GetSlave();
  board.ServoStop();
  board.DovkModeOff();
  board.ClearRunMode();
  board.ServoAbortLeaveSpindleOn();
  GetMainWindow().HideMessage();
}

int DroLatheCutScreen::OnTrigger(int key) {
  CMainWindow& main = GetMainWindow();
  if (key == KEY_STATUS_SHOWN_CHANGED) {
    main.ShowWarningFlags(0);
    main.ShowFeed(1);
  }
  // The branch runs once the entry is finished. A taper value is an angle and stays as typed; a
  // radius or fillet is a length and is converted to mm. The cut is queued here, and KEY_GO later
  // lets it run.
  if (entryPending && main.InputLine.EditValue(key, "0123456789.+-", kTerminators, 2, 9)) {
    value = dro::EntryNumber();
    if (cut != Cut::Taper) value = dro::DisplayToMm(value);
    main.InputLine.HidePrompt(0);
    if (cut == Cut::Taper) PrepareTaper(value);
    else PrepareArc(value);
    entryPending = 0;
  }
  switch (dro::TranslateRunStopByLamp(key)) {
    case KEY_GO:
      main.HideMessage();
      GetSlave().ServoGo();
      break;
    case KEY_STOP:
      GetSlave().ServoStop();
      main.ShowMessageById(kPaused, 1, 0);
      break;
    default: break;
  }
  return ScreenResult::Handled;
}

// Queues a quarter arc from the present position; the sign of r picks the side in X, while the
// second axis goes down by |r| either way. With r = 5 from (20, 0) both cuts end at (25, -5): the
// radius turns about (20, -5), the fillet about (25, 0). With r = -5 they end at (15, -5). A zero
// r queues nothing.
void DroLatheCutScreen::PrepareArc(double r) {
  if (r == 0.0) return;
  const std::string shown = std::string(GetLanguageText(PromptId())) + " = " + GetSysStat().FormatAxisValue(r, 'Q');
  GetMainWindow().Popup.ShowText(shown.c_str(), kPopupPlacement, 0);
  double at[3];
  dro::PositionWithoutOffsets(at);
  const double x = at[0], z = at[1], third = at[2];
  CSlave& board = GetSlave();
  board.DovkModeOff();
  board.ServoReset();
  board.ServoStop();
  double end[2], centre[2];
  bool clockwise = false;
  if (cut == Cut::Radius) {
    clockwise = r > 0;
    end[0] = x + r;
    end[1] = r < 0 ? z + r : z - r;
    centre[0] = x;
    centre[1] = end[1];
  } else {
    clockwise = r < 0;
    end[0] = x + r;
    end[1] = r < 0 ? z + r : z - r;
    centre[0] = x + r;
    centre[1] = z;
  }
  // A quarter arc lies inside the box of its two ends: the end decides whether it stays in the limits.
  double boardEnd[3] = {end[0] + board.GetXOffset(), end[1] + board.GetYOffset(), third + board.GetZOffset()};
  // The limits are tested in board coordinates, hence the added offsets, while the arc itself is
  // sent without them. A refusal returns before anything is queued.
  if (const int refusal = dro::LimitRefusal(boardEnd)) {
    dro::ShowRefusal(refusal);
    return;
  }
  if (clockwise) board.ArcCw(end[0], end[1], third, centre[0], centre[1], third);
  else board.ArcCcw(end[0], end[1], third, centre[0], centre[1], third);
  board.SendMCode(kOptionalStop);
  board.TrackingModeOn();
}

// The angle is measured from the negative direction of the second axis toward positive X: 0
// degrees moves along the second axis alone, 90 along X alone, and 45 gives about +3592.1 in X and
// -3592.1 in the second axis before clipping.
void DroLatheCutScreen::PrepareTaper(double degrees) {
  double at[3];
  dro::PositionWithoutOffsets(at);
  const std::string shown = std::string(GetLanguageText(kTaperPrompt)) + " = " + ShownNumber(degrees, 1);
  GetMainWindow().Popup.ShowText(shown.c_str(), kPopupPlacement, 0);
  const double a = degrees * std::numbers::pi / 180.0;
  double end[3] = {at[0] + std::sin(a) * kTaperLength, at[1] - std::cos(a) * kTaperLength, at[2]};
  CSlave& board = GetSlave();
  const double offsets[3] = {board.GetXOffset(), board.GetYOffset(), board.GetZOffset()};
  const double startOnBoard[3] = {at[0] + offsets[0], at[1] + offsets[1], at[2] + offsets[2]};
  double endOnBoard[3] = {end[0] + offsets[0], end[1] + offsets[1], end[2] + offsets[2]};
  // The line stops at the soft limits instead of leading the handwheel through them.
  if (!ClipToLimits(startOnBoard, endOnBoard)) {
    // ClipToLimits fails only for a refused start, so testing the start again yields the text to
    // show. The board has not been touched yet at this point.
    dro::ShowRefusal(dro::LimitRefusal(startOnBoard));
    return;
  }
  // Takes the clipped end back from board coordinates to those LinearMove gets. The third axis was
  // not clipped and needs no correction.
  for (int axis = 0; axis < 2; ++axis) end[axis] = endOnBoard[axis] - offsets[axis];
  board.DovkModeOff();
  board.ServoReset();
  board.ServoStop();
  board.LinearMove(end[0], end[1], end[2]);
  board.SendMCode(kOptionalStop);
  board.TrackingModeOn();
}
