/*
 * Shows the backlash and takes the choice of an axis, then jogs an axis back and forth by a small
 * travel that can be changed while it moves. The screens steer the CTravelJog they are given: the
 * first sets its axis, the second its distance, and the jog's thread reads both before each move,
 * so a change needs no restart. The travel is held in millimetres and converted just for display
 * and typing. CTravelCheckScreen starts the thread in InitProc and ends it in Leave.
 */
#include "service/codes/TravelCheck.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TString.h"
#include "service/codes/AxisCalibrationCodes.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceKeys.h"
#include "service/codes/ServiceTexts.h"
#include "service/codes/ServiceValueEntry.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/SplashScreen.h"
#include "widgets/graphics/GuessView.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kScreenSwitched = 132, kStop = 339, kOverrideUp = 376, kOverrideDown = 377;
constexpr int kShowPanel = 294, kHidePanel = 296, kStillHeld = 258;
constexpr double kStartTravel = 0.0254;
constexpr double kLongestStep = 13.0;
constexpr int kFirstRepeatWait = 500, kRepeatWait = 50, kMaxRepeats = 20000;

}  // namespace

std::string TravelMillimetres(double mm) { return FormatServiceValue("%0.3f", mm); }
std::string TravelInches(double mm) { return FormatServiceValue("%0.4f", mm / 25.4); }

// The inch step of 0.00254 mm is 0.0001 inch. From 0.0254 mm, one step up gives 0.0264 in metric
// display and 0.02794 in inch display. At 13 mm a step up changes nothing, and stepping down from
// 0.001 in metric display stays at 0.001, so the travel does not reach zero this way.
double SteppedTravel(double mm, int sign, bool metric) {
  const double step = metric ? 0.001 : 0.00254;
  return sign > 0 ? std::min(mm + step, kLongestStep) : std::max(mm - step, step);
}

void CBacklashDisplayScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.Softkeys.SetLabels(ServiceCodePanel.defaultLabels);
  main.Frame.Show();
  main.InputLine.HidePrompt(0);
  GetSlave().HandwheelsOn();
  double backlash[3];
  ReadBacklash(backlash);
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.ShowText(TString(BacklashText(backlash, SysStat::IsLathe()).c_str()));
  std::string message = GetLanguageText(1195);
  message += " \n ";
  message += GetLanguageText(SysStat::IsLathe() ? 1193 : 1194);
  main.ShowMessage(message.c_str(), 1, 0);
}

void CBacklashDisplayScreen::Leave() {
  ServiceCodePanel.HideText();
  GetMainWindow().HideMessage();
}

// The axis is stored before the key is passed on, so the choice is in place for the jog that
// follows.
int CBacklashDisplayScreen::OnTrigger(int key) {
  switch (key) {
    case 'X':
      jog.axis = 'X', axisNumber = 14;
      return ScreenResult::PassOn;
    case 'Y':
      jog.axis = 'Y', axisNumber = 15;
      return ScreenResult::PassOn;
    case 'Z':
      // The lathe's Z axis is the board's second axis.
      if (SysStat::IsLathe()) jog.axis = 'Y', axisNumber = 15;
      else jog.axis = 'Z', axisNumber = 16;
      return ScreenResult::PassOn;
    case F8:
      return ScreenResult::Refused;
    default:
      return ScreenResult::Handled;
  }
}

CTravelCheckScreen::CTravelCheckScreen(CTravelJog& jog) : jog(jog) {}
// Defined here because the header only declares CPromptPanel, and unique_ptr needs the complete
// type to delete it.
CTravelCheckScreen::~CTravelCheckScreen() = default;

void CTravelCheckScreen::InitProc() {
  // A function set beforehand is kept; only a null pointer is replaced by the real key watch.
  if (keyReleaseWait == nullptr) keyReleaseWait = WaitForKeyRelease;
  // One text at a time: each look-up reuses the same buffer.
  std::string text = GetLanguageText(1201);
  text += "\n";
  text += GetLanguageText(1202);
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.ShowText(TString(text.c_str()));
  CMainWindow& main = GetMainWindow();
  main.TopStrip.ShowStandard();
  main.Softkeys.SetLabels({37, 653, 73, kBlank, kBlank, kBlank, kBlank, kExit});
  main.Softkeys.SetLabelById(2, 1190);
  main.InputLine.HidePrompt(0);
  main.InfoWindow.ShowWidget();
  main.Frame.Show();
  main.ShowMessageById(1196, 1, 0);
  entering = 0;
  // Set before Start, because the new thread reads the distance at once. Each visit begins again
  // at 0.0254 mm, which is 0.001 inch.
  jog.distance = kStartTravel;
  jog.Start(GetSlave(), GetSysStat().IsMetric());
  panel = std::make_unique<CPromptPanel>();
  panel->SetCaption("TRAVEL");
  panel->SetBackgroundColor(RGB(192, 192, 192));
  panel->SetPos(56, 270);
  panel->SetSize(120, 76);
  // Must be set before ShowTravel, which shows the window only when this flag is on.
  panelVisible = 1;
  ShowTravel();
}

void CTravelCheckScreen::ShowTravel() {
  if (!panel) return;
  const double mm = jog.distance;
  const struct {
    int x, y;
    // An owning string, because GetLanguageText reuses its buffer: the second unit text would
    // otherwise overwrite the first.
    std::string text;
  } lines[4] = {{5, 5, TravelMillimetres(mm)},
                {60, 5, GetLanguageText(146)},
                {5, 20, TravelInches(mm)},
                {60, 20, GetLanguageText(14)}};
  for (int i = 0; i < 4; ++i) {
    PromptPanelLine& line = panel->GetLine(i);
    line.X = lines[i].x;
    line.Y = lines[i].y;
    line.Text.AssignA(lines[i].text.c_str());
  }
  panel->Invalidate();
  // A refresh shows the panel only if it is wanted and not yet on screen, so it does not undo
  // kHidePanel.
  if (panelVisible && !IsWindowVisible(panel->GetHwnd())) panel->Show();
}

void CTravelCheckScreen::StartEntry() {
  CMainWindow& main = GetMainWindow();
  main.InputLine.ShowPrompt(0);
  main.ShowMessageById(1192, 1, 0);
  main.InputLine.SetPromptById(1191);
  double shown = jog.distance;
  // The conversion works in place, hence on a copy: the jog's thread goes on reading the distance
  // in millimetres.
  GetSysStat().MmToDisplay(&shown);
  main.InputLine.SetValueText(FormatServiceValue("%f", shown).c_str());
}

// Makes one step at once, another after 500 ms if the key is still held, and then one every 50 ms:
// a key held for a second gives about a dozen steps. The unit is read once, so the step size stays
// the same for the whole hold.
void CTravelCheckScreen::Step(int sign) {
  const bool metric = GetSysStat().IsMetric();
  const auto move = [&] {
    const double before = jog.distance;
    jog.distance = SteppedTravel(before, sign, metric);
    ShowTravel();
    return jog.distance != before;
  };
  if (!move()) return;
  int wait = kFirstRepeatWait;
  // The wait comes before the move, so a release during it adds no step. Reaching a limit ends the
  // repeat too, because move then reports no change.
  for (int n = 0; n < kMaxRepeats && keyReleaseWait(wait) == kStillHeld && move(); ++n) wait = kRepeatWait;
}

int CTravelCheckScreen::OnTrigger(int key) {
  // Handled ahead of the entry, so the panel can be shown or hidden while a distance is being
  // typed.
  if (key == kShowPanel || key == kHidePanel) {
    panelVisible = key == kShowPanel ? 1 : 0;
    if (panel) {
      if (panelVisible) panel->Show();
      else panel->Hide();
    }
  }
  CMainWindow& main = GetMainWindow();
  if (entering) {
    std::string value;
    if (!EditServiceValue(key, ".1234567890", 7, value)) return ScreenResult::Handled;
    double mm = ServiceValueNumber(value);
    // The value was typed in the display unit: in inches, 0.01 becomes 0.254 mm.
    GetSysStat().DisplayToMm(&mm);
    jog.distance = mm;
    main.InputLine.HidePrompt(0);
    ShowTravel();
    entering = 0;
    main.ShowMessageById(1196, 1, 0);
    return ScreenResult::Handled;
  }
  switch (key) {
    case F1:
    case F2:
      Step(key == F1 ? 1 : -1);
      break;
    case F3:
      entering = 1;
      StartEntry();
      break;
    case F8:
      return ScreenResult::PassOn;
    case kScreenSwitched:
      main.ShowMessageById(1196, 1, 0);
      break;
    case kGo:
      GetSlave().ServoGo();
      break;
    case kStop:
      GetSlave().ServoStop();
      break;
    case kOverrideUp:
      GetSysStat().IncreaseFeedOverride(10);
      break;
    case kOverrideDown:
      GetSysStat().DecreaseFeedOverride(10);
      break;
    case kInchMm:
      GetSysStat().ToggleUnits();
      break;
    default:
      break;
  }
  ShowTravel();
  return ScreenResult::Handled;
}

void CTravelCheckScreen::Leave() {
  // Every way out ends the jog: its thread is joined and the axis stopped with its queued moves dropped.
  jog.Stop();
  // Repeated here because jog.Stop returns without touching the board when no thread was started.
  GetSlave().ServoStop();
  GetSlave().ServoAbort();
  ServiceCodePanel.HideText();
  GetMainWindow().HideMessage();
  GetMainWindow().InputLine.HidePrompt(0);
  entering = 0;
  panel.reset();
}
