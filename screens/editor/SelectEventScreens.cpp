/*
 * Runs the menus for adding the next event and the small routing screens around them. The menus
 * share one opening, one way back and one program view, and differ mainly in their layout and
 * extra keys. Control passes through return codes: the routing screens turn a flag or the machine
 * mode into Refused or PassOn, so a menu must set the flag before it answers. The program's
 * current event number is the insertion point, and ProgEditor.insertSequence tells inserting
 * between events from appending. The contour menu also closes or discards the chain in front of
 * that point.
 */
#include "screens/editor/SelectEventScreens.h"

#include <memory>
#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/TKeyMask.h"
#include "framework/TMessagePump.h"
#include "geometry/GeoPosition.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "settings/CConfig.h"
#include "framework/ScreenDirectory.h"
#include "framework/ScreenTable.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

SwitchSelectEventScreen SwitchSelectEvent;
SwitchProgEditorScreen SwitchProgEditor;
Switch2D3DSelectEventScreen Switch2D3DSelectEvent;
Switch2D3DSelectMoreScreen Switch2D3DSelectMore;
SelectEventScreen SelectEvent;
Select2DEventScreen Select2DEvent;
SelectEventMoreScreen SelectEventMore;
Select2DEventMoreScreen Select2DEventMore;
SelectOvuEventScreen SelectOvuEvent;

static const ScreenNameRegistration SwitchSelectEventRegistration("SwitchSelectEvent", &SwitchSelectEvent);
static const ScreenNameRegistration SwitchProgEditorRegistration("SwitchProgEditor", &SwitchProgEditor);
static const ScreenNameRegistration Switch2D3DSelectEventRegistration("Switch2D3DSelectEvent",
                                                                      &Switch2D3DSelectEvent);
static const ScreenNameRegistration Switch2D3DSelectMoreRegistration("Switch2D3DSelectMore", &Switch2D3DSelectMore);
static const ScreenNameRegistration SelectEventRegistration("SelectEvent", &SelectEvent);
static const ScreenNameRegistration Select2DEventRegistration("Select2DEvent", &Select2DEvent);
static const ScreenNameRegistration SelectEventMoreRegistration("SelectEventMore", &SelectEventMore);
static const ScreenNameRegistration Select2DEventMoreRegistration("Select2DEventMore", &Select2DEventMore);
static const ScreenNameRegistration SelectOvuEventRegistration("SelectOvuEvent", &SelectOvuEvent);

namespace {
constexpr int kCentred = 1;
constexpr int kEventLabel = 194;
constexpr COLORREF kNewEventRed = 255;
constexpr int kViewKey = 332;
constexpr int kChainOpen = 624, kClosePocket = 781, kCloseIsland = 1023, kDiscardChain = 481;
constexpr int kClosingLinePrompt = 589;

CProgramDoc& Doc() { return CurrentProgram(); }

// Loads the event at the current number into the editor and shows it beside the one in front.
void LoadIntoEditor() {
  ProgEditor.LoadCurrentEvent();
  FillEventSheet();
}
}  // namespace

void SwitchSelectEventScreen::InitProc() {
  MessagePump.DispatchAllButKeys();
  ProgEditor.stored = 0;
}

// The flag is read but not cleared here, so the contour menu remains the answer until other code
// resets it, as CloseChain and DiscardChain do.
int SwitchSelectEventScreen::OnTrigger(int) { return continueChain ? ScreenResult::Refused : ScreenResult::PassOn; }

int SwitchProgEditorScreen::OnTrigger(int) { return backToProg ? ScreenResult::Refused : ScreenResult::PassOn; }

void Switch2D3DScreen::InitProc() { MessagePump.DispatchAllButKeys(); }

int Switch2D3DScreen::OnTrigger(int) { return SysStat::IsMachineMode2() ? ScreenResult::Refused : ScreenResult::PassOn; }

// Opening shared by the menus. The sheets are laid out and formatted before they are filled, and
// the derived menu's Layout comes last.
void EventMenuScreen::InitProc() {
  MessagePump.DispatchAllButKeys();
  CMainWindow& main = GetMainWindow();
  LayoutEventSheets();
  FormatEventSheet(main.Sheet1);
  FormatEventSheet(main.Sheet2);
  CProgramDoc& doc = Doc();
  // Marks the number red at the end of the program, unless an insert sequence is running. With 5
  // events, numbers 5 and above turn red and 4 does not.
  if (doc.currentEventNumber >= doc.events.Count() && !ProgEditor.insertSequence) {
    main.Sheet2.SetCellTextColour(0, 0, kNewEventRed);
    main.Sheet2.SetCellTextColour(0, 1, kNewEventRed);
  }
  const std::string number = std::string(GetLanguageText(kEventLabel)) + " " + std::to_string(doc.currentEventNumber);
  main.Sheet2.SetCellText(0, 0, number.c_str(), kCentred);
  ProgEditor.modified = 1;
  FillEventSheet();
  main.ShowToolGroupType();
  Layout();
}

void EventMenuScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.Sheet2.Hide();
  main.HideMessage();
}

// The insert sequence ends whether or not there is an event to go back to. From 4 the number
// becomes 3 and that event is loaded; from 1 it is put back to 1 and Refused leads to the Prog
// screen.
int EventMenuScreen::Back() {
  CProgramDoc& doc = Doc();
  const int old = doc.currentEventNumber;
  doc.currentEventNumber = old - 1;
  ProgEditor.insertSequence = 0;
  if (old < 2) {
    doc.currentEventNumber = 1;
    return ScreenResult::Refused;
  }
  LoadIntoEditor();
  return ScreenResult::PassOn;
}

int EventMenuScreen::View() {
  CMainWindow& main = GetMainWindow();
  // Cleared before the view opens so that an older pick can't be taken for a new one, and cleared
  // again once read.
  main.GraphicsView.SelectedEvent = 0;
  main.GraphicsView.ShowProgram();
  const int picked = main.GraphicsView.SelectedEvent;
  main.GraphicsView.SelectedEvent = 0;
  // Without a valid pick the current number stays as it was and the menu remains.
  if (picked < 1 || picked > Doc().events.Count()) return ScreenResult::Handled;
  Doc().currentEventNumber = picked;
  ShowProgramEditLayout();
  return ScreenResult::PassOn;
}

int EventMenuScreen::OnTrigger(int key) {
  if (key == KEY_BACK) return Back();
  if (key == kViewKey) return View();
  return ScreenResult::Handled;
}

void SelectEventScreen::Layout() { GetMainWindow().LayoutSelectEvent(); }

void Select2DEventScreen::InitProc() {
  // A line or arc that continues gives the next event its end as an incremental start.
  ProgEditor.beginIncremental = 0;
  CProgramDoc& doc = Doc();
  const int n = doc.currentEventNumber;
  // Applies only when appending: with 5 events, number 6 qualifies and 5 does not. The test n > 1
  // ensures that there is an event n - 1 to look at.
  if (n > 1 && n > doc.events.Count() && !ProgEditor.insertSequence) {
    const CEvent* before = CurrentProgramEvent(n - 1);
    if (before != nullptr && (before->Kind() == EventKind::eMill || before->Kind() == EventKind::eArc) &&
        ContinuesContour(*before))
      ProgEditor.beginIncremental = 1;
  }
  // Passed on in both cases, so a setting from an earlier menu does not linger. It is done before
  // the shared opening fills the sheets.
  SetContourContinues(ProgEditor.beginIncremental != 0);
  EventMenuScreen::InitProc();
}

void Select2DEventScreen::Layout() { GetMainWindow().LayoutSelect2DEvent(); }

// Replaces the shared key handling, so BACK does not move the current event number from this menu.
int SelectEventMoreScreen::OnTrigger(int key) { return key == kViewKey ? View() : ScreenResult::Handled; }
void SelectEventMoreScreen::Layout() { GetMainWindow().LayoutSelectEventMore(); }

int Select2DEventMoreScreen::OnTrigger(int key) { return key == kViewKey ? View() : ScreenResult::Handled; }
void Select2DEventMoreScreen::Layout() { GetMainWindow().LayoutSelect2DEventMore(); }

void SelectOvuEventScreen::InitProc() {
  EventMenuScreen::InitProc();
  // F7 and F8 act only in this menu, where OnTrigger leads them to CloseChain and DiscardChain.
  ValidKeys.AddKeys({KEY_F1 + 6, KEY_F8});
}

void SelectOvuEventScreen::Layout() { GetMainWindow().LayoutSelectOvuEvent(); }

int SelectOvuEventScreen::OnTrigger(int key) {
  switch (key) {
    case KEY_F1 + 6: return CloseChain();
    case KEY_F8: return DiscardChain();
    // Unlike the shared Back, this answers PassOn in both cases and leaves the choice of target to
    // SwitchProgEditor. Both branches therefore set backToProg, so no old value can decide.
    case KEY_BACK: {
      CProgramDoc& doc = Doc();
      const int old = doc.currentEventNumber;
      ProgEditor.insertSequence = 0;
      if (old <= 1) {
        SwitchProgEditor.backToProg = 1;
      } else {
        doc.currentEventNumber = old - 1;
        LoadIntoEditor();
        SwitchProgEditor.backToProg = 0;
      }
      return ScreenResult::PassOn;
    }
    case kViewKey: return View();
    default: return ScreenResult::Handled;
  }
}

// Ends the contour in front of the insertion point. An unsolved contour or a declined question
// answers Handled and leaves the chain open. Only pockets and islands are tested for a gap and
// offered a closing line; other groups simply end.
int SelectOvuEventScreen::CloseChain() {
  CMainWindow& main = GetMainWindow();
  CProgramDoc& doc = Doc();
  if (!IsContourGroupSolved(doc.events, doc.currentEventNumber)) {
    main.ShowMessageById(kChainOpen, kCentred, 0);
    return ScreenResult::Handled;
  }
  // Both bounds start at the event in front of the insertion point, and GetCycleGroupRange changes
  // them to those of the whole group.
  int first = doc.currentEventNumber - 1;
  int last = first;
  GetCycleGroupRange(first, last);
  const CEvent* start = CurrentProgramEvent(first);
  const EventKind startKind = start ? start->Kind() : kNoEventKind;
  if (startKind == EventKind::eIrregPckt || startKind == EventKind::eIrregIsland) {
    CGeoPosition from, to;
    // The position before event k + 1 is where event k ends. For a group from 3 to 7, from is the
    // position before event 4, where the contour begins, and to is the one before event 8, where
    // it stops.
    PositionBeforeEvent(doc.events, first + 1, from);
    PositionBeforeEvent(doc.events, last + 1, to);
    if (!SameXYZ(from, to)) {
      CSoftkeyPrompt question(startKind == EventKind::eIrregPckt ? kClosePocket : kCloseIsland);
      if (!question.GetAnswer()) return ScreenResult::Handled;
      // The pointer owns the new line to the end of this block, also across the insertion, and
      // releases it through CEvent::DeleteIfValid.
      std::unique_ptr<CEvent, void (*)(CEvent*)> line(NewEventOfType(EventKind::eOvuMill), &CEvent::DeleteIfValid);
      if (line) {
        // Converts from in place, so the comparison with to has to come before it.
        PositionToMm(from);
        if (HasAbsoluteEnd* end = line->As<HasAbsoluteEnd>()) end->SetEndPoint(from);
        EditFieldList fields;
        line->GetEditFields(fields);
        // lastIndex is itself a valid index, hence <=, and entries of the list may be null.
        for (int i = 0; i <= fields.lastIndex; ++i)
          if (fields.fields[i] && fields.fields[i]->GetPromptTextId() == kClosingLinePrompt) fields.fields[i]->SetInt(0);
        InsertEventAt(doc.events, last + 1, *line);
        doc.events.ClearErrors();
        // The range now includes the added line. For a group from 3 to 7 the line is event 8, and
        // the insertion point moves to 9.
        ResolveCycleContour(doc.events, first, last + 1);
        doc.currentEventNumber = last + 2;
        FillEventSheet();
      }
    }
  }
  SwitchSelectEvent.continueChain = 0;
  ProgEditor.chainClosed = 1;
  // When appending there is no following event to edit, so Refused is the answer. After an insert
  // sequence the event now at the current number is loaded, and PassOn is given only if that
  // succeeds.
  if (!ProgEditor.insertSequence) return ScreenResult::Refused;
  ProgEditor.insertSequence = 0;
  return ProgEditor.LoadCurrentEvent() ? ScreenResult::PassOn : ScreenResult::Refused;
}

// A declined question changes nothing. Otherwise the whole group goes and both chain flags are
// cleared, so the next menu starts without a contour.
int SelectOvuEventScreen::DiscardChain() {
  CSoftkeyPrompt question(kDiscardChain);
  if (!question.GetAnswer()) return ScreenResult::Handled;
  ProgEditor.DeleteContourGroupOfCurrent();
  SwitchSelectEvent.continueChain = 0;
  ProgEditor.insertSequence = 0;
  // If the discarded group stood at the end, no event is left at the current number and there is
  // nothing to load.
  if (Doc().currentEventNumber > Doc().events.Count()) return ScreenResult::Refused;
  ProgEditor.LoadCurrentEvent();
  return ScreenResult::PassOn;
}
