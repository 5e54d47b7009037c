/*
 * Creates the global screens that start, insert and delete program events, and registers screens
 * under their variable names. An insert screen builds an event of its kind, hands it to ProgEditor
 * and leaves in SwitchSelectEvent.continueChain whether the next pick carries on a chain. The
 * insert command settles that flag from the neighbouring events, stores the pending event and goes
 * back to the menus; the delete command removes an event or its group and reloads the editor. They
 * share ProgEditor's flags and the current event number, which counts from 1 and exceeds the event
 * count while a new event is not stored.
 */
#include "events/copy/Clipboard.h"
#include "screens/insert/InsertScreens.h"

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "settings/CConfig.h"
#include "framework/ScreenDirectory.h"
#include "framework/ScreenTable.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

using Needs = InsertEventScreen::Needs;

// The screens must stay above the registrations that take their addresses: objects of one source
// file are constructed from top to bottom.
InsertEventScreen Prog_Posn(EventKind::ePosn, 0);
InsertEventScreen Prog_Drill(EventKind::eDrill, 0, false, Needs::NotTwoAxisMill);
InsertEventScreen Prog_BoltHole(EventKind::eBoltHole, 0);
InsertEventScreen Prog_Mill(EventKind::eMill, 0);
InsertEventScreen Prog_Arc(EventKind::eArc, 0);
InsertEventScreen Prog_Pocket_CirclePckt(EventKind::eCirclePckt, 0);
InsertEventScreen Prog_Pocket_RectPckt(EventKind::eRectPckt, 0);
InsertEventScreen Prog_Pocket_IrregPckt(EventKind::eIrregPckt, 1, true);
// Type 8 gives the canned cycle in the lathe modes.
InsertEventScreen Prog_LatheCycle(EventKind::eIrregPckt, 1, true);
InsertEventScreen Prog_Pocket_CircleIsland(EventKind::eCircleIsland, 0);
InsertEventScreen Prog_Pocket_RectIsland(EventKind::eRectIsland, 0);
InsertEventScreen Prog_Pocket_IrregIsland(EventKind::eIrregIsland, 1, true);
InsertEventScreen Prog_Profile_CircleProfile(EventKind::eCircleProfile, 0);
InsertEventScreen Prog_Profile_RectProfile(EventKind::eRectProfile, 0);
InsertEventScreen Prog_Profile_IrregProfile(EventKind::eIrregProfile, 1, true);
// Continues a chain without being a contour start, so Action leaves chainClosed as it is.
InsertEventScreen Prog_Ovu_Mill(EventKind::eOvuMill, 1);
InsertEventScreen Prog_Ovu_Arc(EventKind::eOvuArc, 1);
InsertEventScreen Prog_Copy_Repeat(EventKind::eCopyRepeat, 0);
InsertEventScreen Prog_Copy_Mirror(EventKind::eCopyMirror, 0);
InsertEventScreen Prog_Copy_RotateZAxis(EventKind::eCopyRotateZAxis, 0);
InsertEventScreen Prog_Sub_Repeat(EventKind::eSubRepeat, 0);
InsertEventScreen Prog_Sub_Mirror(EventKind::eSubMirror, 0);
InsertEventScreen Prog_Sub_RotateZAxis(EventKind::eSubRotateZAxis, 0);
InsertEventScreen Prog_Pause(EventKind::ePause, 0);
InsertEventScreen Prog_Tap(EventKind::eTap, 0, false, Needs::SpindleOutput);
InsertEventScreen Prog_Helix(EventKind::eHelix, 0);
InsertEventScreen Prog_ThreadMill(EventKind::eThreadMill, 0);
InsertEventScreen Prog_Bore(EventKind::eBore, 0);
InsertEventScreen Prog_CyclePosn(EventKind::eCyclePosn, 1);
InsertEventScreen Prog_Groove(EventKind::eGroove, 0);
InsertEventScreen Prog_Copy_InsertClipboard(EventKind::eCopyInsertClipboard, 0, false, Needs::ClipboardHere);
InsertEventScreen Prog_Engrave(EventKind::eEngrave, 0);
ProgPocketScreen Prog_Pocket;
ProgProfileScreen Prog_Profile;
ProgSubScreen Prog_Sub;
ProgCopyScreen Prog_Copy;
ProgInsertEventScreen Prog_InsertEvent;
ProgDeleteEventScreen Prog_DeleteEvent;
InertScreen Prog_Look_AdjustView, Prog_Look_Cycle, Prog_Look_List;

// The registered key is the variable's own spelling, so renaming a screen variable also changes
// the name it is looked up by.
#define QEN_REGISTER_INSERT_SCREEN(name) static const ScreenNameRegistration name##Registration(#name, &name);
QEN_REGISTER_INSERT_SCREEN(Prog_Posn)
QEN_REGISTER_INSERT_SCREEN(Prog_Drill)
QEN_REGISTER_INSERT_SCREEN(Prog_BoltHole)
QEN_REGISTER_INSERT_SCREEN(Prog_Mill)
QEN_REGISTER_INSERT_SCREEN(Prog_Arc)
QEN_REGISTER_INSERT_SCREEN(Prog_Pocket_CirclePckt)
QEN_REGISTER_INSERT_SCREEN(Prog_Pocket_RectPckt)
QEN_REGISTER_INSERT_SCREEN(Prog_Pocket_IrregPckt)
QEN_REGISTER_INSERT_SCREEN(Prog_Pocket_CircleIsland)
QEN_REGISTER_INSERT_SCREEN(Prog_Pocket_RectIsland)
QEN_REGISTER_INSERT_SCREEN(Prog_Pocket_IrregIsland)
QEN_REGISTER_INSERT_SCREEN(Prog_Profile_CircleProfile)
QEN_REGISTER_INSERT_SCREEN(Prog_Profile_RectProfile)
QEN_REGISTER_INSERT_SCREEN(Prog_Profile_IrregProfile)
QEN_REGISTER_INSERT_SCREEN(Prog_Ovu_Mill)
QEN_REGISTER_INSERT_SCREEN(Prog_Ovu_Arc)
QEN_REGISTER_INSERT_SCREEN(Prog_Copy_Repeat)
QEN_REGISTER_INSERT_SCREEN(Prog_Copy_Mirror)
QEN_REGISTER_INSERT_SCREEN(Prog_Copy_RotateZAxis)
QEN_REGISTER_INSERT_SCREEN(Prog_Sub_Repeat)
QEN_REGISTER_INSERT_SCREEN(Prog_Sub_Mirror)
QEN_REGISTER_INSERT_SCREEN(Prog_Sub_RotateZAxis)
QEN_REGISTER_INSERT_SCREEN(Prog_Pause)
QEN_REGISTER_INSERT_SCREEN(Prog_Tap)
QEN_REGISTER_INSERT_SCREEN(Prog_Helix)
QEN_REGISTER_INSERT_SCREEN(Prog_ThreadMill)
QEN_REGISTER_INSERT_SCREEN(Prog_Bore)
QEN_REGISTER_INSERT_SCREEN(Prog_Copy_InsertClipboard)
QEN_REGISTER_INSERT_SCREEN(Prog_Engrave)
QEN_REGISTER_INSERT_SCREEN(Prog_Pocket)
QEN_REGISTER_INSERT_SCREEN(Prog_Profile)
QEN_REGISTER_INSERT_SCREEN(Prog_Sub)
QEN_REGISTER_INSERT_SCREEN(Prog_Copy)
QEN_REGISTER_INSERT_SCREEN(Prog_InsertEvent)
QEN_REGISTER_INSERT_SCREEN(Prog_DeleteEvent)
QEN_REGISTER_INSERT_SCREEN(Prog_Look_AdjustView)
QEN_REGISTER_INSERT_SCREEN(Prog_Look_Cycle)
QEN_REGISTER_INSERT_SCREEN(Prog_Look_List)
#undef QEN_REGISTER_INSERT_SCREEN

namespace {
constexpr int kCentred = 1;
// Shown when DeleteEventRange returns false.
constexpr int kNoSubprogramRoom = 4211;
constexpr int kAskContourInsert = 625, kAskCycleInsert = 1076, kDiscardChain = 481, kDeleteCycle = 1059;

CProgramDoc& Doc() { return CurrentProgram(); }

// The editor on the event at the current number, or back to the menus past the program's end.
void ReloadEditorOrMenus() {
  CProgramDoc& doc = Doc();
  // The sheet is refilled first because the callers have just changed the event list.
  FillEventSheet();
  // The number is checked before loading. With 5 events and the last one deleted, the count is 4
  // and the number still 5, so the menus come back.
  if (doc.currentEventNumber <= doc.events.Count() && ProgEditor.LoadCurrentEvent()) {
    ProgEditor.FillEditSheet();
    ProgEditor.SelectFirstField();
  } else {
    ProgEditor.storeOnLeave = 0;
    PostPseudoKey(ScreenResult::Refused);
  }
}
}  // namespace

// Tested at the start of Action, before an event is built, so a refusal leaves the editor and the
// chain flag untouched.
bool InsertEventScreen::Allowed() const {
  switch (needs) {
    case Needs::NotTwoAxisMill: return !SysStat::IsMachineMode2();
    case Needs::SpindleOutput: return GetSysStat().HasSpindleOutput();
    // The clipboard insert needs its event type and a place where the clipboard may go.
    case Needs::ClipboardHere: {
      // Whether the type can be built is found by building one. The result is noted before the
      // probe is deleted, and the place is checked only if the build worked.
      CEvent* probe = NewEventOfType(kind);
      const bool built = probe != nullptr;
      CEvent::DeleteIfValid(probe);
      return built && CanInsertClipboardHere();
    }
    case Needs::Nothing: break;
  }
  return true;
}

int InsertEventScreen::Action(int, int) {
  if (!Allowed()) return ScreenResult::Refused;
  CEvent* event = NewEventOfType(kind);
  // Leaves before SetEvent, so the editor keeps the event it had.
  if (event == nullptr) {
    GetMainWindow().ShowMessageById(kEventTypeNotAvailable, kCentred, 0);
    return ScreenResult::Refused;
  }
  ProgEditor.SetEvent(event);
  ProgEditor.BeginEventEntry();
  // Read at the next pick, so it has to be set before PassOn lets the graph move on.
  SwitchSelectEvent.continueChain = static_cast<unsigned char>(continues);
  if (opensContour) ProgEditor.chainClosed = 0;
  return ScreenResult::PassOn;
}

// Decides whether the event picked next belongs to the chain around the current number, stores the
// pending event, then resets the editor's flags for an insert.
int ProgInsertEventScreen::Action(int, int) {
  CProgramDoc& doc = Doc();
  const int n = doc.currentEventNumber;
  CEvent* pending = ProgEditor.GetEvent();
  unsigned char next = 0;
  const bool lathe = GetConfig().IsLathe();
  // On lathes the role is looked up by event number, on other machines from the pending event
  // itself. Role 2, and on lathes also 3, counts as an element inside a group.
  const int rolePending = lathe ? GetCycleRoleInCurrent(n) : GetContourRole(pending);
  const int roleBefore = lathe ? GetCycleRoleInCurrent(n - 1) : GetContourRoleInCurrent(n - 1);
  const bool element = lathe ? rolePending == 2 || rolePending == 3 : rolePending == 2;
  // Nothing stands in front of the first event, so there is no chain to continue; the role read
  // for number 0 is not used.
  if (n <= 1) {
    next = 0;
  } else if (element) {
    // In front of an element the new event joins the chain if the event before it has a role too.
    next = roleBefore > 0;
  } else if (roleBefore == 0) {
    next = 0;
  } else if (ProgEditor.insertSequence) {
    // A running insert sequence has already settled the matter, so the user is not asked again.
    next = 1;
  } else {
    // Only the boundary is ambiguous: if event 4 has a role and event 5 is no element, an event
    // inserted at 5 could extend the chain or stand alone.
    CSoftkeyPrompt question(lathe ? kAskCycleInsert : kAskContourInsert);
    next = question.GetAnswer();
  }
  SwitchSelectEvent.continueChain = next;
  // What was entered into the current event is kept before the new one goes in front of it.
  ProgEditor.StoreEvent();
  // The flags are set after StoreEvent, so they describe the coming insert and not the event just
  // stored.
  ProgEditor.modified = 0;
  ProgEditor.storeOnLeave = 1;
  ProgEditor.insertSequence = 1;
  ProgEditor.stored = 0;
  PostPseudoKey(ScreenResult::Refused);
  return ScreenResult::Handled;
}

// Tries the cases in order: cancel an unstored insert, delete a contour from its start, delete a
// stored cycle with its followers, and otherwise a single event through DeleteOne.
int ProgDeleteEventScreen::Action(int, int) {
  CProgramDoc& doc = Doc();
  const int n = doc.currentEventNumber;
  const int count = doc.events.Count();
  CEvent* pending = ProgEditor.GetEvent();
  const int role = GetContourRole(pending);
  if (ProgEditor.insertSequence && !ProgEditor.stored && role != 2) {
    // An insert not stored yet is cancelled; the program keeps every event.
    ProgEditor.insertSequence = 0;
    // Loads the event at the current number again in place of the unstored one.
    ProgEditor.LoadCurrentEvent();
    ProgEditor.FillEditSheet();
    ProgEditor.SelectFirstField();
    return ScreenResult::Handled;
  }
  // The range is the event alone until GetCycleGroupRange supplies a group; DeleteOne then sees a
  // span of 1 and resolves no contour.
  int first = n;
  int last = n;
  if (role == 1) {
    // A contour start past the end is not in the program yet, so it is dropped without a question.
    if (n > count) {
      ProgEditor.storeOnLeave = 0;
      SwitchSelectEvent.continueChain = 0;
      PostPseudoKey(ScreenResult::Refused);
      return ScreenResult::Handled;
    }
    CSoftkeyPrompt question(kDiscardChain);
    if (!question.GetAnswer()) return ScreenResult::Handled;
    ProgEditor.DeleteContourGroupOfCurrent();
    SwitchSelectEvent.continueChain = 0;
    ProgEditor.storeOnLeave = 0;
    // If the group was the last thing in the program, no event is left at the current number to
    // edit.
    if (doc.currentEventNumber > doc.events.Count()) PostPseudoKey(ScreenResult::Refused);
    return ScreenResult::Handled;
  }
  // A stored element whose group cannot be found is left alone. One not stored yet skips the
  // search.
  if (role == 2 && n <= count && !GetCycleGroupRange(first, last)) return ScreenResult::Handled;
  if (pending != nullptr && pending->Kind() == EventKind::eCycle && n <= count) {
    CSoftkeyPrompt question(kDeleteCycle);
    if (!question.GetAnswer()) return ScreenResult::Handled;
    int cycle = n;
    int firstPosition = 0;
    int lastPosition = count;
    const int found = FindCyclePositionRange(doc.events, cycle, firstPosition, lastPosition);
    if (found != 0) {
      SwitchSelectEvent.continueChain = 0;
      ProgEditor.chainClosed = 1;
    }
    // With the cycle at 3, elements at 4 and 5 and another event at 6, the loop stops at 5 and
    // events 3 to 5 are deleted.
    if (found == 2) {
      // No positions: the cycle goes with its elements.
      lastPosition = cycle;
      while (lastPosition < count && GetCycleRoleInCurrent(lastPosition + 1) == 2) ++lastPosition;
    }
    if (!DeleteEventRange(doc.events, cycle, lastPosition)) {
      GetMainWindow().ShowMessageById(kNoSubprogramRoom, kCentred, 0);
      return ScreenResult::Handled;
    }
    // The event that followed the deleted range has moved up to the cycle's number, so that one is
    // edited next.
    doc.currentEventNumber = cycle;
    ReloadEditorOrMenus();
    return ScreenResult::Handled;
  }
  // A stored cycle has returned above, so this one is new and DeleteOne drops it.
  if (pending != nullptr && pending->Kind() == EventKind::eCycle) SwitchSelectEvent.continueChain = 0;
  DeleteOne(n, first, last);
  return ScreenResult::Handled;
}

// Deletes event n; first and last give the range of its group before the deletion.
void ProgDeleteEventScreen::DeleteOne(int n, int first, int last) {
  CProgramDoc& doc = Doc();
  const int count = doc.events.Count();
  if (n > count) {
    // The new event was never stored: it is dropped.
    ProgEditor.storeOnLeave = 0;
    PostPseudoKey(ScreenResult::Refused);
    return;
  }
  if (!DeleteEventRange(doc.events, n, n)) {
    GetMainWindow().ShowMessageById(kNoSubprogramRoom, kCentred, 0);
    return;
  }
  ProgEditor.insertSequence = 0;
  // The count was taken before the deletion. Of 5 events, deleting 3 leaves one to show at 3 (3 <=
  // 4), while deleting 5 leads to the menus.
  if (n <= count - 1) {
    // A group at 4 to 7 is resolved again as 4 to 6. A group of two has just its start left, so
    // there is nothing to resolve.
    if (GetContourRole(ProgEditor.GetEvent()) == 2 && last - first + 1 > 2)
      ResolveCycleContour(doc.events, first, last - 1);
    ReloadEditorOrMenus();
    return;
  }
  FillEventSheet();
  ProgEditor.storeOnLeave = 0;
  PostPseudoKey(ScreenResult::Refused);
}
