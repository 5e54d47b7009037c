// Teach mode: the table is moved with the handwheels and each softkey appends an event at the point
// where it stands to the current program.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "screens/dro/DroCommon.h"
#include "screens/dro/DroScreens.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <memory>
#include <string>

namespace {

constexpr int kBlank = 61, kPositionLabel = 180, kDrillLabel = 181, kOvuLabel = 784, kLineLabel = 1039,
              kLineEndLabel = 1040, kNextLineLabel = 1041, kLastLineLabel = 1042, kHoldText = 65;
constexpr int kLineTooShort = 9149;
// The shortest line taught, as a squared length in mm squared.
constexpr double kMetricMinimum = 0.0127, kInchMinimum = 0.0005;

// Appends a copy of the event, marked as taught, at the end of the current program.
void AppendTaught(CEvent& event) {
  // The mark is set before the append, because the list takes a copy and would otherwise keep an
  // unmarked one.
  event.SetTeachPending(true);
  EventList& events = CurrentProgramDoc().events;
  events.ClearErrors();
  events.Append(event);
  CurrentProgramDoc().modified = 1;
}

std::unique_ptr<CEvent> NewEvent(EventKind kind) { return std::unique_ptr<CEvent>(NewEventOfType(kind)); }
// Gives a borrowed pointer into the event, valid only while its owner lives; null both for a
// missing event and for one that is no TaughtLine.
TaughtLine* AsLine(const std::unique_ptr<CEvent>& event) { return event ? event->As<TaughtLine>() : nullptr; }

}  // namespace

Dro_TeachScreen Dro_Teach;
static const ScreenNameRegistration TeachRegistration("Dro_Teach", &Dro_Teach);

// The open-line flags are left alone here and in Leave, so a line begun before the screen was left
// is still open on return and RefreshSoftkeys shows its labels again.
void Dro_TeachScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.InputLine.HidePrompt(0);
  main.BigDro.LayoutLarge(&main.InfoWindow);
  main.BigDro.ShowWidget();
  main.RunStrip.ShowWidget();
  for (int field = 0; field < CRunStatusStrip::eFieldCount; ++field) {
    const bool shown = field == CRunStatusStrip::eLabel1 || field == CRunStatusStrip::eValue1 ||
                       field == CRunStatusStrip::eLargeText;
    if (shown) main.RunStrip.GetField(field).ShowWidget();
    else main.RunStrip.GetField(field).HideWidget();
  }
  RefreshSoftkeys();
}

void Dro_TeachScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.RunStrip.GetField(CRunStatusStrip::eLargeText).HideWidget();
  main.RunStrip.HideWidget();
}

// Builds the row from the open-line state and the machine type, labels[0] standing for F1. Call it
// after an append, since it also writes the number the next event will get: with 4 events in the
// program it shows 5.
void Dro_TeachScreen::RefreshSoftkeys() {
  int labels[8] = {kBlank, kPositionLabel, kDrillLabel, kLineLabel, kBlank, kBlank, kLineEndLabel, kBlank};
  if (SysStat::IsTwoAxisMill()) {
    // A two-axis mill gets no drill key; OnTrigger ignores F3 there to match the blank label.
    labels[1] = kOvuLabel;
    labels[2] = kBlank;
  }
  if (linePending) {
    labels[3] = kNextLineLabel;
    labels[4] = kLastLineLabel;
  }
  CMainWindow& main = GetMainWindow();
  main.Softkeys.SetLabels({labels[0], labels[1], labels[2], labels[3], labels[4], labels[5], labels[6], labels[7]});
  const std::string next = std::to_string(CurrentProgramDoc().events.Count() + 1);
  main.RunStrip.GetField(CRunStatusStrip::eValue1).SetTextA(next.c_str(), OPAQUE);
  main.RunStrip.GetField(CRunStatusStrip::eLargeText).SetTextA(GetLanguageText(kHoldText), OPAQUE);
}

// The append methods work on this stored point, so it has to be read before them in each key
// press; otherwise the event would get the place of an earlier press.
void Dro_TeachScreen::ReadCurrentPoint() {
  double at[3];
  dro::BoardPosition(at);
  current.SetXYZ(at[0], at[1], at[2]);
}

bool Dro_TeachScreen::LongEnough() const {
  const double dx = current.x - lineStart.x;
  const double dy = current.y - lineStart.y;
  const double dz = current.z - lineStart.z;
  // Squares are compared, so no root is needed: 0.3 mm in X and 0.4 mm in Y give 0.09 + 0.16 =
  // 0.25, well above the metric limit.
  const double squared = dx * dx + dy * dy + dz * dz;
  return squared >= (GetSysStat().IsMetric() ? kMetricMinimum : kInchMinimum);
}

// Expects a freshly read current point. It leaves linePending set; both callers clear it
// afterwards.
void Dro_TeachScreen::EndOpenLine() {
  if (!linePending) {
    lineStart = current;
    return;
  }
  std::unique_ptr<CEvent> line = NewEvent(EventKind::eMill);
  if (TaughtLine* taught = AsLine(line)) {
    taught->SetStartXY(current.x, current.y);
    AppendTaught(*line);
  }
  RefreshSoftkeys();
}

void Dro_TeachScreen::AppendPoint(EventKind kind) {
  ReadCurrentPoint();
  if (linePending) EndOpenLine();
  if (std::unique_ptr<CEvent> point = NewEvent(kind)) {
    // A position ends at the point, a hole is centred on it.
    if (HasEndPoint* end = point->As<HasEndPoint>()) end->SetEndXY(current.x, current.y);
    else if (HasCenterPoint* hole = point->As<HasCenterPoint>()) hole->SetCenterXY(current.x, current.y);
    AppendTaught(*point);
  }
  linePending = 0;
  RefreshSoftkeys();
}

bool Dro_TeachScreen::AppendSingleLine() {
  std::unique_ptr<CEvent> line = NewEvent(EventKind::eMill);
  TaughtLine* taught = AsLine(line);
  if (!taught) return false;
  if (!LongEnough()) {
    const CErrorMessage warning(CErrorMessage::eWarning, kLineTooShort);
    return false;
  }
  taught->SetStartXY(lineStart.x, lineStart.y);
  taught->SetEndXY(current.x, current.y);
  taught->SetConrad(0);
  AppendTaught(*line);
  RefreshSoftkeys();
  return true;
}

// Take F4 at (0,0), F4 at (10,0) and F5 at (10,5): the first press only stores the start, the
// second appends a segment from (0,0) to (10,0), the third appends one that ends at (10,5) and
// takes its start from the segment before. A refused piece changes neither lineStart nor
// chainContinuing, so the operator can move further and press again.
bool Dro_TeachScreen::AppendChainSegment(bool continuation) {
  std::unique_ptr<CEvent> line = NewEvent(EventKind::eMill);
  TaughtLine* taught = AsLine(line);
  if (!taught) return false;
  if (!LongEnough()) {
    const CErrorMessage warning(CErrorMessage::eWarning, kLineTooShort);
    return false;
  }
  line->SetTeachPending(true);
  // A continuing segment starts where the one before it ended.
  if (chainContinuing) taught->SetTeachMode(true);
  else taught->SetStartXY(lineStart.x, lineStart.y);
  taught->SetEndXY(current.x, current.y);
  taught->SetConrad(0);
  // Only the two-axis mill gets this flag: 1 when F4 leaves the chain open, 0 when F5 ends it.
  if (SysStat::IsTwoAxisMill()) taught->SetContinue(continuation ? 1 : 0);
  chainContinuing = 1;
  AppendTaught(*line);
  lineStart = current;
  RefreshSoftkeys();
  return true;
}

int Dro_TeachScreen::OnTrigger(int key) {
  switch (key) {
    case KEY_STATUS_SHOWN_CHANGED: GetMainWindow().ShowWarningFlags(0); break;
    case dro::kAbsInc: GetSysStat().ToggleDroAbsInc(); break;
    case dro::kInchMm: GetSysStat().ToggleUnits(); break;
    case dro::kF2: AppendPoint(EventKind::ePosn); break;
    case dro::kF3:
      if (!SysStat::IsTwoAxisMill()) AppendPoint(EventKind::eDrill);
      break;
    case dro::kF4:
      ReadCurrentPoint();
      if (!linePending) {
        // The first press appends nothing; it fixes the start from which the next F4 or F5 makes a
        // line.
        lineStart = current;
        linePending = 1;
        RefreshSoftkeys();
      } else {
        AppendChainSegment(true);
      }
      break;
    case dro::kF5:
      if (!linePending) break;
      ReadCurrentPoint();
      if (chainContinuing) {
        if (!AppendChainSegment(false)) break;
      } else {
        AppendSingleLine();
      }
      linePending = 0;
      chainContinuing = 0;
      RefreshSoftkeys();
      break;
    case dro::kF7:
      // Once a chain has a segment, its last end is already in the program, so F7 then only clears
      // the flags.
      if (linePending && !chainContinuing) {
        ReadCurrentPoint();
        EndOpenLine();
      }
      linePending = 0;
      chainContinuing = 0;
      break;
    default: break;
  }
  return ScreenResult::Handled;
}
