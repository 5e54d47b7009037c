// The sub-menus of the event menus and the lathe's cycle menu.

#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "events/basic/PosnEvent.h"
#include "framework/KeyCodes.h"
#include "framework/TKeyMask.h"
#include "framework/TMessagePump.h"
#include "geometry/GeoPosition.h"
#include "events/copy/Clipboard.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "screens/insert/InsertScreens.h"
#include "settings/CConfig.h"
#include "framework/ScreenDirectory.h"
#include "framework/ScreenTable.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

#include <cmath>
#include <vector>

SelectCycleEventScreen SelectCycleEvent;
static const ScreenNameRegistration SelectCycleEventRegistration("SelectCycleEvent", &SelectCycleEvent);

namespace {
constexpr int kLeft = 0;
constexpr int kPocketTitle = 185, kProfileTitle = 186, kSubTitle = 516, kCopyTitle = 100;
constexpr int kStepOverPrompt = 1003, kStepOverNote = 1004, kBlank = 61, kExitLabel = 11;
constexpr int kCyclePopup = 192;
constexpr int kElementAfterPositions = 7043, kNotAfterCycleStart = 7044, kNoPositions = 7045, kAddClosing = 7046;
constexpr int kCancelCycle = 1060;
constexpr int kChainTurnsBack = 9197;
constexpr int kViewKey = 332;

CProgramDoc& Doc() { return CurrentProgram(); }

void ShowEditorOnCurrent() {
  ProgEditor.LoadCurrentEvent();
  FillEventSheet();
}

// The points of the closing chain, from the profile's end through each position to the last one.
std::vector<CGeoPosition> ClosingChain(EventList& events, int firstPosition, int n) {
  // Starts with one point, the position before the first closing position, and adds one for each
  // position event. With firstPosition 6 and n 8 the chain holds four points, those before events
  // 6, 7, 8 and 9.
  std::vector<CGeoPosition> chain(1);
  PositionBeforeEvent(events, firstPosition, chain.back());
  for (int k = firstPosition; k <= n; ++k) PositionBeforeEvent(events, k + 1, chain.emplace_back());
  events.ClearErrors();
  return chain;
}

// The drawing roughs a cycle only when its closing chain runs one way along each axis.
bool RunsOneWay(const std::vector<CGeoPosition>& chain) {
  // Steps of no more than this in either direction count as standing still, so rounding does not
  // look like a turn.
  constexpr double kStill = 1e-6;
  bool up[3] = {}, down[3] = {};
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const double steps[3] = {chain[i].x - chain[i - 1].x, chain[i].y - chain[i - 1].y, chain[i].z - chain[i - 1].z};
    for (int axis = 0; axis < 3; ++axis) {
      up[axis] |= steps[axis] > kStill;
      down[axis] |= steps[axis] < -kStill;
    }
  }
  // An axis fails once it has moved both ways anywhere in the chain, not just in neighbouring
  // steps. X values 0, 5, 5, 8 pass, while 0, 5, 3 fail. A chain of a single point passes.
  for (int axis = 0; axis < 3; ++axis)
    if (up[axis] && down[axis]) return false;
  return true;
}
}  // namespace

void InsertSubMenuScreen::ShowTitle(int textId) {
  GetMainWindow().Sheet2.SetCellTextById(0, 1, textId, kLeft);
}

void ProgPocketScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  ShowTitle(kPocketTitle);
  main.LayoutProgPocket();
  main.InputLine.HidePrompt(2);
}

void ProgPocketScreen::Leave() { GetMainWindow().InputLine.HidePrompt(0); }

int ProgPocketScreen::OnTrigger(int key) {
  if (key == KEY_HELP) EditStepOver();
  return ScreenResult::Handled;
}

// Reads keys in its own loop until the entry ends. BACK and F8 leave the stored value alone and
// restore the menu; a finished entry is limited, saved and then restores it too. The mode, exit
// and escape keys leave at once without rebuilding the menu.
void ProgPocketScreen::EditStepOver() {
  CMainWindow& main = GetMainWindow();
  CConfig& config = GetConfig();
  main.InputLine.SetPromptById(kStepOverPrompt);
  main.InputLine.SetValueText(std::to_string(static_cast<int>(config.StepOverPercent)).c_str());
  main.InputLine.ShowPrompt(0);
  main.InfoWindow.ShowWidget();
  main.Sheet1.Hide();
  main.Sheet2.Hide();
  main.ShowMessageById(kStepOverNote, 1, 0);
  main.Softkeys.SetLabels({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kExitLabel});
  MessagePump.DispatchAllButKeys();
  // Bounded by the operator: each pass takes one key, and the ending keys leave.
  for (;;) {
    const int key = MessagePump.ReadKey();
    GetSysStat().NoteKey(key);
    if (key == 0) return;
    if (key == KEY_MODE || key == KEY_EXIT || key == KEY_ESC) {
      main.HideMessage();
      // The key was consumed by this loop, so it is posted again for the code that handles it
      // outside.
      PostPseudoKey(key);
      return;
    }
    if (key == KEY_BACK || key == KEY_F8) break;
    static constexpr int kEnd[] = {KEY_ABS_SET, KEY_INC_SET};
    // Only digits are accepted. The loop goes on until EditValue reports a finished entry, for
    // which the two set keys are handed in as ending keys.
    if (!main.InputLine.EditValue(key, "0123456789", kEnd, 2, 3)) continue;
    TString value;
    main.InputLine.GetValue(value);
    // A missing text counts as 0, and the result is then held within 1 to 70: 0 becomes 1, 45
    // stays, 95 becomes 70.
    int percent = value.GetText() ? std::atoi(value.GetText()) : 0;
    percent = percent < 1 ? 1 : percent > 70 ? 70 : percent;
    config.StepOverPercent = percent;
    config.WriteConfig("QENConfig.ini");
    break;
  }
  main.HideMessage();
  main.Sheet1.Show();
  main.Sheet2.Show();
  // Puts back the title, softkeys and input line that the entry replaced.
  InitProc();
}

void ProgProfileScreen::InitProc() {
  ShowTitle(kProfileTitle);
  GetMainWindow().LayoutProgProfile();
}

void ProgSubScreen::InitProc() {
  ShowTitle(kSubTitle);
  CMainWindow& main = GetMainWindow();
  main.LayoutProgSubCopy();
  // The layout is shared with the copy menu, where key 3 inserts from the clipboard; here that key
  // is switched off.
  main.Softkeys.DisableKey(3);
}

void ProgCopyScreen::InitProc() {
  ShowTitle(kCopyTitle);
  CMainWindow& main = GetMainWindow();
  main.LayoutProgSubCopy();
  // Inserting from the clipboard needs something in it.
  if (EventClipboard().Count() == 0) main.Softkeys.GreyKey(3);
}

void SelectCycleEventScreen::InitProc() {
  EventMenuScreen::InitProc();
  ValidKeys.AddKeys({KEY_F1 + 6, KEY_F8});
}

void SelectCycleEventScreen::Layout() {
  CMainWindow& main = GetMainWindow();
  main.TopStrip.ShowStandard();
  // The places match the cases in OnTrigger: 0, 1, 3, 6 and 7 are F1, F2, F4, F7 and F8. Moving a
  // label means moving its case too.
  main.Softkeys.SetLabels({959, 960, kBlank, 921, kBlank, kBlank, 922, 923});
  main.InputLine.HidePrompt(0);
  main.InfoWindow.ShowWidget();
  main.ShowMessageById(kCyclePopup, 1, 0);
  main.Sheet1.ShowWidget();
  main.Sheet2.ShowWidget();
  main.Frame.Show();
}

// Finds out first where the insertion point lies in the cycle, because that decides which keys are
// allowed. n is the event in front of it, and a firstPosition of 0 means that no closing position
// exists yet.
int SelectCycleEventScreen::OnTrigger(int key) {
  CMainWindow& main = GetMainWindow();
  CProgramDoc& doc = Doc();
  const int n = doc.currentEventNumber - 1;
  int cycle = n;
  int firstPosition = 0;
  int lastPosition = doc.events.Count();
  // With the answer 1, cycle is set to n again, so the tests n == cycle below treat the insertion
  // point as directly behind the cycle start.
  if (FindCyclePositionRange(doc.events, cycle, firstPosition, lastPosition) == 1) cycle = n;
  switch (key) {
    case KEY_F1:
    case KEY_F1 + 1:
      // Profile elements must come before the closing positions. With the first position at event
      // 6, an insertion point behind event 6 or later takes no more lines or arcs.
      if (firstPosition != 0 && n >= firstPosition) {
        main.ShowMessageUntilKey(kElementAfterPositions, 1);
        return ScreenResult::Handled;
      }
      (key == KEY_F1 ? Prog_Ovu_Mill : Prog_Ovu_Arc).Action(0, key);
      return ScreenResult::Handled;
    case KEY_F1 + 3:
      if (n == cycle) {
        main.ShowMessageUntilKey(kNotAfterCycleStart, 1);
        return ScreenResult::Handled;
      }
      Prog_CyclePosn.Action(0, key);
      return ScreenResult::Handled;
    case KEY_F1 + 6: return CloseCycle(n, cycle, firstPosition);
    case KEY_F8: return CancelCycle(n, cycle);
    case KEY_BACK: {
      const int old = doc.currentEventNumber;
      // The number is lowered first and set back to 1 if there was no earlier event. Both branches
      // set backToProg, which SwitchProgEditor reads after PassOn.
      doc.currentEventNumber = old - 1;
      ProgEditor.insertSequence = 0;
      if (old > 1) {
        ShowEditorOnCurrent();
        SwitchProgEditor.backToProg = 0;
      } else {
        doc.currentEventNumber = 1;
        SwitchProgEditor.backToProg = 1;
      }
      return ScreenResult::PassOn;
    }
    case kViewKey: return View();
    default: return ScreenResult::Handled;
  }
}

// Ends the cycle once it has at least one closing position. For an eCycle start it tests the
// direction of the closing chain and offers a position that closes a gap; other starts skip both.
// Handled means that the cycle stays open.
int SelectCycleEventScreen::CloseCycle(int n, int cycle, int firstPosition) {
  CMainWindow& main = GetMainWindow();
  CProgramDoc& doc = Doc();
  if (n == cycle) {
    main.ShowMessageUntilKey(kNotAfterCycleStart, 1);
    return ScreenResult::Handled;
  }
  if (firstPosition == 0) {
    main.ShowMessageUntilKey(kNoPositions, 1);
    return ScreenResult::Handled;
  }
  // Event numbers count from 1 and the list from 0, so cycle 4 is sought at 3.
  doc.events.SeekTo(cycle - 1);
  const CEvent* start = doc.events.Current<CEvent>();
  doc.events.ClearErrors();
  if (start != nullptr && start->Kind() == EventKind::eCycle) {
    CGeoPosition from, to;
    // from is the position right after the cycle start, to the one after the last closing
    // position. If they differ, the contour has a gap.
    PositionBeforeEvent(doc.events, cycle + 1, from);
    PositionBeforeEvent(doc.events, n + 1, to);
    std::vector<CGeoPosition> chain = ClosingChain(doc.events, firstPosition, n);
    // The closing point joins the chain before the test, so the chain is judged as it would be
    // after closing, and the operator is not asked about a position that would make it turn back.
    if (!SameXYZ(from, to)) chain.push_back(from);
    if (!RunsOneWay(chain)) {
      // Closed so, the cycle would be refused at the drawing and the run: say why now, close nothing.
      CErrorMessage(CErrorMessage::eWarning, kChainTurnsBack);
      return ScreenResult::Handled;
    }
    if (!SameXYZ(from, to)) {
      CSoftkeyPrompt question(kAddClosing);
      if (!question.GetAnswer()) return ScreenResult::Handled;
      std::unique_ptr<CEvent, void (*)(CEvent*)> position(CreateLatheG200Event(), &CEvent::DeleteIfValid);
      if (position) {
        // Changes from in place to millimetres for the new event's end point, so the comparisons
        // with to must already be done.
        PositionToMm(from);
        if (HasAbsoluteEnd* end = position->As<HasAbsoluteEnd>()) end->SetEndPoint(from);
        position->SetOk();
        InsertEventAt(doc.events, n + 1, *position);
        doc.events.ClearErrors();
        // Steps past the added position: with n = 8 it becomes event 9 and the insertion point 10.
        doc.currentEventNumber = n + 2;
        FillEventSheet();
      }
    }
  }
  SwitchSelectEvent.continueChain = 0;
  ProgEditor.chainClosed = 1;
  // Only an interrupted insert sequence has a following event to return to. If that event can't be
  // loaded, the answer is Refused, as when appending.
  if (ProgEditor.insertSequence) {
    ProgEditor.insertSequence = 0;
    if (ProgEditor.LoadCurrentEvent()) return ScreenResult::PassOn;
  }
  return ScreenResult::Refused;
}

// Removes the cycle start and everything up to the insertion point: with cycle 4 and n 8, events 4
// to 8 go and the current number becomes 4. The number moves only if the deletion succeeded, but
// the chain flags are reset in either case.
int SelectCycleEventScreen::CancelCycle(int n, int cycle) {
  CProgramDoc& doc = Doc();
  CSoftkeyPrompt question(kCancelCycle);
  if (!question.GetAnswer()) return ScreenResult::Handled;
  if (DeleteEventRange(doc.events, cycle, n)) {
    doc.currentEventNumber = cycle;
    FillEventSheet();
  }
  ProgEditor.chainClosed = 1;
  ProgEditor.insertSequence = 0;
  SwitchSelectEvent.continueChain = 0;
  // Nothing follows the removed cycle, so there is no event to show in the editor.
  if (doc.currentEventNumber > doc.events.Count()) return ScreenResult::Refused;
  ShowEditorOnCurrent();
  return ScreenResult::PassOn;
}
