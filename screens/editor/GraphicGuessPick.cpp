// The graphic guess: the operator moves a cross over the drawing to the end or the centre of an
// unsolved contour element, and the point becomes the guess of the element's X and Y fields.

#include <memory>

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/ShownNumber.h"
#include "geometry/GeoElement.h"
#include "geometry/GeoPosition.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "framework/ScreenTable.h"
#include "widgets/MainWindow.h"

namespace {
constexpr int kEndXPrompt = 201, kEndYPrompt = 202, kLatheEndZPrompt = 203;
constexpr int kCentreXPrompt = 204, kCentreYPrompt = 205, kLatheCentreZPrompt = 206;

bool IsXPrompt(int prompt) { return prompt == kEndXPrompt || prompt == kCentreXPrompt; }
bool IsYPrompt(int prompt) {
  return prompt == kEndYPrompt || prompt == kCentreYPrompt || prompt == kLatheEndZPrompt ||
         prompt == kLatheCentreZPrompt;
}
bool IsCentrePrompt(int prompt) {
  return prompt == kCentreXPrompt || prompt == kCentreYPrompt || prompt == kLatheCentreZPrompt;
}

// What the guess view is handed: the element as the solved group gives it, in millimetres.
struct GuessElement {
  CGeoPoint start, end, centre;
  bool clockwise = true;
};

GuessElement ElementOf(CEvent& event, int n) {
  CGeoPosition before;
  PositionBeforeEvent(CurrentProgram().events, n, before);
  PositionToMm(before);
  GuessElement element;
  element.start = element.end = element.centre = CGeoPoint(before.x, before.y, 0.0);
  if (SysStat::IsLathe()) element.start.x = element.end.x = element.centre.x = before.x / 2.0;
  double running[3] = {before.x, before.y, before.z};
  double corner = 0.0;
  const std::unique_ptr<CGeoElement> geometry = event.MakeContourElement(corner, running);
  if (!geometry) return element;
  element.start = geometry->GetStartPoint();
  element.end = geometry->GetEndPoint();
  element.centre = geometry->GetCenterPoint();
  element.clockwise = geometry->IsClockwise();
  return element;
}
}  // namespace

void ProgEditorScreen::PutGuess(CEventField& field, double value) {
  field.SetText("0.0");
  field.SetState(CEventField::eEmpty);
  field.SetAltText(ShownNumber(value, 4).c_str());
  field.SetAltMode(CEventField::eAbsolute);
}

int ProgEditorScreen::GraphicGuessPick() {
  if (edited == nullptr || currentField == nullptr) return ScreenResult::Refused;
  const int prompt = currentField->GetPromptTextId();
  if (!IsXPrompt(prompt) && !IsYPrompt(prompt)) return ScreenResult::Handled;
  const int n = CurrentProgram().currentEventNumber;
  ResolveGroup();
  CEvent* solved = CurrentProgramEvent(n);
  CurrentProgram().events.ClearErrors();
  const GuessElement element = ElementOf(solved != nullptr ? *solved : *edited, n);

  const int index = selectedRow - 1;
  CEventField* next = index + 1 <= fields.lastIndex ? fields.fields[index + 1] : nullptr;
  CEventField* inFront = index >= 1 ? fields.fields[index - 1] : nullptr;
  CMainWindow& main = GetMainWindow();
  CGuessView& view = main.GuessView;
  const CGeoPoint& reference = IsCentrePrompt(prompt) ? element.end : element.start;
  view.AnchorX = element.start.x;
  view.AnchorY = element.start.y;
  view.EndX = element.end.x;
  view.EndY = element.end.y;
  view.CentreX = element.centre.x;
  view.CentreY = element.centre.y;
  view.GuessX = reference.x;
  view.GuessY = reference.y;
  view.Clockwise = element.clockwise ? 1 : 0;
  const EventKind kind = edited->Kind();
  view.ArcMode = kind == EventKind::eOvuArc || kind == EventKind::eCycleArc ? 1 : 0;
  view.GuessCentre = IsCentrePrompt(prompt) ? 1 : 0;
  // The other coordinate of the point, when already entered, holds the cross on its line.
  view.LockX = IsYPrompt(prompt) && inFront != nullptr && inFront->IsEntered() ? 1 : 0;
  view.LockY = IsXPrompt(prompt) && next != nullptr && next->IsEntered() ? 1 : 0;
  view.ShowGuess();
  main.LayoutProgEditor();
  if (!view.Accepted) {
    ShowFieldPrompt();
    return ScreenResult::Handled;
  }

  double x = view.GuessX;
  double y = view.GuessY;
  // Lathe fields hold X as a diameter; the drawing shows the radius.
  if (SysStat::IsLathe()) x *= 2.0;
  if (!GetSysStat().IsMetric()) {
    x *= kInchPerMm;
    y *= kInchPerMm;
  }
  modified = 1;
  if (IsXPrompt(prompt)) {
    PutGuess(*currentField, x);
    if (next != nullptr && !next->IsEntered()) PutGuess(*next, y);
  } else {
    PutGuess(*currentField, y);
    if (inFront != nullptr && !inFront->IsEntered()) PutGuess(*inFront, x);
  }
  edited->OnFieldEdited(fields);
  int first = n;
  int last = n;
  GetCycleGroupRange(first, last);
  ResolveGroup();
  RefreshAfterGroupSolve(first);
  // The X and the Y of the point are both taken: the selection passes the Y.
  if (IsXPrompt(prompt) && selectedRow < fields.lastIndex + 1) {
    HighlightSelectedRow(false);
    ++selectedRow;
    TakeFieldAgain();
  }
  guessMode = 0;
  return NextField();
}
