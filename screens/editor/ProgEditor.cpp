/*
 * Keeps one event of the program open as a copy, shows its fields on the edit sheet and writes the
 * copy back on the way to another event. LoadCurrentEvent clones the event at the document's
 * current number and fills the field list; FillEditSheet and SelectFirstField draw from that list,
 * and NextEvent and PrevEvent store the copy before they change the number. selectedRow is the
 * field's index plus one, and currentField has to be taken again when the row or the list changes.
 * Contour elements go into the program early, because ResolveGroup solves the group on the
 * program's own events.
 */
#include "events/copy/Clipboard.h"
#include "screens/editor/ProgEditor.h"

#include <cstdlib>
#include <string>

#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/TKeyMask.h"
#include "framework/TMessagePump.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgramEditorCore.h"
#include "screens/editor/SelectEventScreens.h"
#include "settings/CConfig.h"
#include "framework/ScreenDirectory.h"
#include "framework/ScreenTable.h"
#include "widgets/MainWindow.h"

ProgEditorScreen ProgEditor;
static const ScreenNameRegistration ProgEditorRegistration("ProgEditor", &ProgEditor);

namespace {
constexpr int kLeft = 0, kCentred = 1;
constexpr int kEventLabel = 194, kTeachPending = 65, kPosnName = 180, kContinuing = 222;
constexpr int kIncomplete = 506, kOpenChain = 982, kGuessLabel = 605, kSubRepeatLabel = 1044;
constexpr int kCommentPrompt = 313, kEngravePrompt = 1285;
// A COLORREF holds blue, green and red from the high byte down, so 255 is pure red and 0x8C0000 a
// dark blue.
constexpr COLORREF kNewEventRed = 255, kHighlight = 0x8C0000, kWhite = 0xFFFFFF;
// The softkeys are counted from 0, so F8 has index 7.
constexpr int kF8Index = 7;

CProgramDoc& Doc() { return CurrentProgram(); }
EventList& Events() { return CurrentProgram().events; }

}  // namespace

// Events are numbered from 1 and the list is indexed from 0, so the event in front of n sits at n
// - 2: for n = 5 that is index 3, the fourth event. The seek moves the list's position, so a
// caller must seek to its own event afterwards. On false, out is left as it was.
bool StateBeforeEvent(int n, CModalSnapshot& out) {
  CProgramDoc& doc = Doc();
  if (n < 2) {
    out.Reset();
    if (doc.USE_FIXTURE != 0) out.fixture.Reset(doc.USE_FIXTURE);
    return true;
  }
  doc.events.ClearErrors();
  if (!doc.events.SeekTo(n - 2)) {
    doc.events.ClearErrors();
    return false;
  }
  CEvent* before = doc.events.Current<CEvent>();
  if (before == nullptr) return false;
  before->GetEndState(out);
  return true;
}

// Setting the same pointer again does not delete the event. The field list and currentField are
// emptied either way, so the caller has to fetch the fields again before showing or selecting one.
void ProgEditorScreen::SetEvent(CEvent* event) {
  if (edited != event) CEvent::DeleteIfValid(edited);
  edited = event;
  fields = EditFieldList();
  currentField = nullptr;
}

void ProgEditorScreen::BeginEventEntry() {
  if (!StateBeforeEvent(Doc().currentEventNumber, entrySnapshot)) return;
  if (edited == nullptr) return;
  // beginIncremental stays set here, because FillEditSheet still reads it for the heading and
  // clears it there.
  if (beginIncremental) edited->StartIncremental(entrySnapshot);
  edited->TakeOverState(entrySnapshot);
  fields = EditFieldList();
  edited->GetEditFieldsForEntry(fields);
  PostPseudoKey(ScreenResult::PassOn);
}

bool ProgEditorScreen::LoadCurrentEvent() {
  EventList& events = Events();
  events.ClearErrors();
  // Cleared first and set again only at the end, so a load that fails never counts as an event
  // already in the program.
  stored = 0;
  const int n = Doc().currentEventNumber;
  if (n < 1 || n > events.Count()) return false;
  if (!StateBeforeEvent(n, entrySnapshot)) return false;
  fields = EditFieldList();
  // StateBeforeEvent has moved the list to the event in front, so this seek must come after it.
  if (!events.SeekTo(n - 1)) {
    events.ClearErrors();
    return false;
  }
  CEvent* clone = CEvent::Clone(events.Current<CEvent>());
  if (clone == nullptr) return false;
  // SetEvent empties the field list, so the fields are fetched from the clone after this call and
  // not before.
  SetEvent(clone);
  edited->TakeOverState(entrySnapshot);
  edited->GetEditFieldsForEntry(fields);
  modified = 0;
  stored = 1;
  return true;
}

bool ProgEditorScreen::StoreEvent() {
  if (edited == nullptr) return false;
  // An unchanged copy counts as stored. Code that needs the write to happen, such as ResolveGroup,
  // sets modified first.
  if (!modified) return true;
  CProgramDoc& doc = Doc();
  EventList& events = doc.events;
  if (edited->IsOk() && IsCopyCommandKind(edited->Kind())) {
    // A copy event leaves its copies in the program, not itself.
    if (!edited->Expand()) return false;
    if (stored) PostPseudoKey(KEY_F1 + 6);
    return true;
  }
  doc.modified = 1;
  events.ClearErrors();
  const int current = doc.currentEventNumber;
  // The number picks the way back: with 7 events, number 8 is appended, while number 5 is inserted
  // during an insert sequence if not yet stored and otherwise replaces the fifth event.
  if (current > events.Count()) {
    events.Append(*edited);
  } else if (insertSequence && !stored) {
    // Once inserted, the event is marked as stored, so the next store replaces it instead of
    // inserting it a second time.
    if (InsertEventAt(events, current, *edited)) stored = 1;
  } else if (current >= 1 && events.SeekTo(current - 1)) {
    events.ReplaceCurrent(*edited);
  }
  // Running into the end of the list is no failure; any other error flag makes the store fail, and
  // its flag is left standing.
  const bool ok = (events.ErrorFlags() & ~EventList::eEndReached) == 0;
  if (events.ErrorFlags() == EventList::eEndReached) events.ClearErrors();
  return ok;
}

void ProgEditorScreen::FillEditSheet() {
  CSpreadSheet& sheet = GetMainWindow().Sheet2;
  const int current = Doc().currentEventNumber;
  // Row 0 is the heading and is rewritten below. The field rows are emptied first, since the event
  // shown before may have had more fields.
  for (int row = 1; row < sheet.GetRowCount(); ++row)
    for (int column = 0; column < 3; ++column) sheet.SetCellText(row, column, "", kLeft);
  sheet.HideScrollBar();
  const COLORREF rowColour = current >= Events().Count() && !insertSequence ? kNewEventRed : 0;
  sheet.SetCellTextColour(0, 0, rowColour);
  sheet.SetCellTextColour(0, 1, rowColour);
  ShowEventStatusCell(edited, sheet);
  const std::string number = std::string(GetLanguageText(kEventLabel)) + " " + std::to_string(current);
  sheet.SetCellText(0, 0, number.c_str(), kCentred);
  if (edited == nullptr) return;
  const EventKind kind = edited->Kind();
  std::string name;
  if (beginIncremental && (kind == EventKind::eMill || kind == EventKind::eArc)) {
    name = TextsJoined(kContinuing, "", edited->GetNameTextId());
    // The continuing name is shown once; the next fill of the sheet gives the plain name again.
    beginIncremental = 0;
  } else if (edited->IsTeachPending()) {
    name = TextsJoined(kTeachPending, " ", kind == EventKind::ePosn ? kPosnName : edited->GetNameTextId());
  } else {
    name = GetLanguageText(edited->GetNameTextId());
  }
  sheet.SetCellText(0, 1, name.c_str(), kLeft);
  // With an event on the sheet, Leave stores it, unless a later step such as ESC or walking off
  // the program's end clears the flag again.
  storeOnLeave = 1;
  // lastIndex is the index of the last field, so the bar appears from 15 fields on: 14 > 13.
  if (fields.lastIndex > kVisibleRows - 1) {
    sheet.SetScrollRegion(1, 0, fields.lastIndex + 1, 2);
    sheet.ShowScrollBar();
  }
  for (int i = 0; i <= fields.lastIndex && i + 1 < sheet.GetRowCount(); ++i) {
    if (fields.fields[i] == nullptr) break;
    sheet.SetCellTextById(i + 1, 0, fields.fields[i]->GetPromptTextId(), kLeft);
    ShowRowValue(i + 1);
  }
}

// Both cells are blanked before anything else, so a row without a field, or a field with nothing
// to display, does not keep its old value or mark.
void ProgEditorScreen::ShowRowValue(int row) {
  CSpreadSheet& sheet = GetMainWindow().Sheet2;
  CEventField* field = row >= 1 && row - 1 <= fields.lastIndex ? fields.fields[row - 1] : nullptr;
  sheet.SetCellText(row, 1, "", kLeft);
  sheet.SetCellText(row, 2, "", kCentred);
  std::string value;
  int mark = 0;
  if (field == nullptr || !FieldDisplay(*field, false, value, mark)) return;
  sheet.SetCellText(row, 1, value.c_str(), kLeft);
  if (mark) sheet.SetCellTextById(row, 2, mark, kCentred);
}

void ProgEditorScreen::SelectFirstField() {
  CSpreadSheet& sheet = GetMainWindow().Sheet2;
  // The old row loses its highlight while selectedRow still names it; after the reset below it
  // could no longer be found.
  sheet.UnhighlightCell(selectedRow, 1);
  sheet.UnhighlightCell(selectedRow, 2);
  if (firstVisible != 1 && sheet.IsScrolled()) sheet.ScrollHome();
  selectedRow = 1;
  currentField = fields.lastIndex >= 0 ? fields.fields[0] : nullptr;
  firstVisible = 1;
  lastVisible = kVisibleRows;
  sheet.SetHighlightColours(kHighlight, kWhite);
  sheet.HighlightCell(1, 1);
  sheet.HighlightCell(1, 2);
  ShowFieldPrompt();
  ShowFieldHelp();
}

bool ProgEditorScreen::ShowsHeldChoice(CEventField& field) const {
  return dynamic_cast<CChoiceField*>(&field) != nullptr && GetContourRole(edited) != 2;
}

void ProgEditorScreen::ShowFieldPrompt() {
  CMainWindow& main = GetMainWindow();
  if (currentField == nullptr) return;
  CEventField& field = *currentField;
  main.InputLine.SetPromptById(field.GetPromptTextId());
  std::string value = " ";
  if (field.IsEntered() || field.IsMarked()) {
    value = field.GetText();
    if (field.IsAbsolute()) value += std::string("   ") + GetLanguageText(216);
    if (field.IsIncremental()) value += std::string("   ") + GetLanguageText(217);
  } else if (ShowsHeldChoice(field)) {
    value = field.GetText();
  }
  main.InputLine.SetValueText(value.c_str());
  const int prompt = field.GetPromptTextId();
  const bool engraveText = prompt == kEngravePrompt;
  if (prompt == kCommentPrompt || field.GetSecondTextId() < 0 || (engraveText && field.IsEntered()))
    main.InputLine.ShowPrompt(2);
  else
    main.InputLine.ShowPrompt(0);
  // These cases mirror what OnTrigger does with F8: a guess on a contour coordinate, the clipboard
  // insert on a lathe subprogram repeat, and otherwise nothing, so the key is disabled.
  if (GetContourRole(edited) == 2 && field.IsCoordinate()) {
    main.Softkeys.SetLabelById(kF8Index, kGuessLabel);
    main.Softkeys.EnableKey(kF8Index);
  } else if (IsLatheSubRepeatEvent(edited)) {
    main.Softkeys.EnableKey(kF8Index);
  } else {
    main.Softkeys.DisableKey(kF8Index);
  }
  // A text to engrave has no keys of its own on the panel: the character picker opens at once.
  if (engraveText && !field.IsEntered()) EditEngraveTextOfSelectedField();
}

float ProgEditorScreen::EngraveHeightInFront() const {
  // Row r shows field r - 1, so the field in front of the selected one has index selectedRow - 2:
  // from row 5 that is index 3. In the first row there is none, and the height is 0.
  const int inFront = selectedRow - 2;
  if (inFront < 0 || inFront > fields.lastIndex || fields.fields[inFront] == nullptr) return 0;
  return static_cast<float>(std::strtod(fields.fields[inFront]->GetText().c_str(), nullptr));
}

void ProgEditorScreen::EditEngraveTextOfSelectedField() {
  GetMainWindow().AlphaEditor.EditEngraveText(EngraveHeightInFront());
  // DataEntry knows this key as a terminator, so the picked text is taken as if the operator had
  // ended the entry.
  PostPseudoKey(KEY_ABS_SET);
}

void ProgEditorScreen::ShowFieldHelp() {
  // Negative ids stand for questions asked on HELP and 0 for no text, so only a positive id is
  // shown as a message.
  if (currentField == nullptr || currentField->GetSecondTextId() <= 0) return;
  MessagePump.DispatchAllButKeys();
  GetMainWindow().ShowMessageById(currentField->GetSecondTextId(), kCentred, 0);
}

// Moves the window of 14 rows just far enough to show the row. With rows 1 to 14 visible, row 15
// scrolls by -22, one rowHeight, and leaves rows 2 to 15; a row above the window becomes its
// first.
void ProgEditorScreen::ScrollToRow(int row) {
  CSpreadSheet& sheet = GetMainWindow().Sheet2;
  if (row < firstVisible) {
    if (sheet.IsScrolled()) sheet.ScrollBy((firstVisible - row) * rowHeight);
    firstVisible = row;
    lastVisible = row + kVisibleRows - 1;
  } else if (row > lastVisible) {
    if (sheet.IsScrolled()) sheet.ScrollBy(-(row - lastVisible) * rowHeight);
    firstVisible = row - kVisibleRows + 1;
    lastVisible = row;
  }
}

int ProgEditorScreen::NextField() {
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  HighlightSelectedRow(false);
  // On the last row a complete event or a contour element leads on to the next event. Any other
  // event keeps the selection where it is until its fields are filled.
  if (selectedRow >= fields.lastIndex + 1) {
    if (edited != nullptr && (GetContourRole(edited) == 2 || edited->IsOk())) return NextEvent();
  } else {
    ++selectedRow;
    ScrollToRow(selectedRow);
  }
  TakeFieldAgain();
  HighlightSelectedRow(true);
  ShowFieldPrompt();
  ShowFieldHelp();
  return ScreenResult::Handled;
}

void ProgEditorScreen::PrevField() {
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  if (selectedRow <= 1) return;
  HighlightSelectedRow(false);
  --selectedRow;
  ScrollToRow(selectedRow);
  TakeFieldAgain();
  HighlightSelectedRow(true);
  ShowFieldPrompt();
  ShowFieldHelp();
}

void ProgEditorScreen::LastField() {
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  HighlightSelectedRow(false);
  // An event without fields has lastIndex + 1 below 1 and still gets row 1, for which
  // TakeFieldAgain finds no field.
  selectedRow = fields.lastIndex + 1 < 1 ? 1 : fields.lastIndex + 1;
  ScrollToRow(selectedRow);
  TakeFieldAgain();
  HighlightSelectedRow(true);
  ShowFieldPrompt();
  ShowFieldHelp();
}

void ProgEditorScreen::HighlightSelectedRow(bool on) {
  CSpreadSheet& sheet = GetMainWindow().Sheet2;
  for (int column = 1; column <= 2; ++column) {
    if (on)
      sheet.HighlightCell(selectedRow, column);
    else
      sheet.UnhighlightCell(selectedRow, column);
  }
}

void ProgEditorScreen::TakeFieldAgain() {
  currentField = selectedRow >= 1 && selectedRow - 1 <= fields.lastIndex ? fields.fields[selectedRow - 1] : nullptr;
}

void ProgEditorScreen::LoadAndShow() {
  LoadCurrentEvent();
  FillEditSheet();
  SelectFirstField();
  FillEventSheet();
}

int ProgEditorScreen::NextEvent() {
  const unsigned char wasInserting = insertSequence;
  if (!StoreEvent()) return ScreenResult::Handled;
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  CProgramDoc& doc = Doc();
  const int a = doc.currentEventNumber;
  const int role = GetContourRoleInCurrent(a);
  // The store has already run, so an incomplete event stays in the program while the operator is
  // held on it. Contour elements pass because the solver may still complete them, and events
  // waiting for a taught point pass as well.
  if (edited != nullptr && !edited->IsOk() && GetContourRole(edited) != 2 && !edited->IsTeachPending()) {
    main.ShowMessageById(kIncomplete, kCentred, 0);
    return ScreenResult::Handled;
  }
  const int count = doc.events.Count();
  if (role == 0) {
    insertSequence = 0;
  } else if (!IsContourGroupSolved(doc.events, a + 1)) {
    // An unsolved contour followed by some other event cannot simply be continued, so the operator
    // is held here. At the program's end or during an insert, the chain goes on through the select
    // screen.
    if (a < count && GetContourRoleInCurrent(a + 1) != 2 && !wasInserting) {
      main.ShowMessageById(kOpenChain, kCentred, 0);
      return ScreenResult::Handled;
    }
    SwitchSelectEvent.continueChain = 1;
    chainClosed = 0;
  }
  if (a == count && GetCycleRoleInCurrent(a) != 0 && !chainClosed) SwitchSelectEvent.continueChain = 1;
  doc.currentEventNumber = a + 1;
  MessagePump.DispatchAllButKeys();
  if (a + 1 > count) {
    // The event is stored and the number now lies past the end. A further store in Leave would
    // take the append branch and add the event twice.
    storeOnLeave = 0;
    return ScreenResult::Refused;
  }
  LoadAndShow();
  if (wasInserting && role != 0 && GetContourRoleInCurrent(a + 1) != 2) PostPseudoKey(KEY_F1 + 5);
  return ScreenResult::Handled;
}

int ProgEditorScreen::PrevEvent() {
  if (!StoreEvent()) return ScreenResult::Handled;
  GetMainWindow().HideMessage();
  CProgramDoc& doc = Doc();
  if (doc.currentEventNumber < 2) {
    // The copy was stored at the top, so Leave need not store it again.
    storeOnLeave = 0;
    return ScreenResult::PassOn;
  }
  --doc.currentEventNumber;
  LoadAndShow();
  return ScreenResult::Handled;
}

void ProgEditorScreen::UpdateOk() {
  if (edited == nullptr) return;
  const bool element = GetContourRole(edited) == 2;
  // The first field must be entered, and outside a contour all the others too. A contour element
  // is not held to this, since its open fields are left to the solver.
  bool complete = fields.lastIndex >= 0 && fields.fields[0] != nullptr && fields.fields[0]->IsEntered();
  if (complete && !element) {
    for (int i = 1; i <= fields.lastIndex; ++i) {
      if (fields.fields[i] != nullptr && !fields.fields[i]->IsEntered()) complete = false;
    }
  }
  if (!complete && !element) {
    edited->ClearOk();
    return;
  }
  TaughtLine* taught = edited->As<TaughtLine>();
  if (taught && taught->IsInTeachMode()) {
    // The teach entry says itself when the taught point is in.
    if (edited->IsOk()) {
      edited->SetTeachPending(false);
      taught->SetTeachMode(false);
    }
    return;
  }
  edited->SetOk();
  if (!edited->IsTeachPending()) return;
  edited->SetTeachPending(false);
  edited->GetEndState(entrySnapshot);
  if (edited->Kind() != EventKind::eMill) return;
  // Mill lines taught after this one follow its new end.
  EventList& events = Events();
  // This walks the program's own events and hands each line the end state of the one before it. If
  // event 4 has just been taught, 5 and 6 are still pending and 7 is not, then 5 and 6 are moved
  // on and the walk ends at 7.
  for (int n = Doc().currentEventNumber + 1; n <= events.Count(); ++n) {
    if (!events.SeekTo(n - 1)) break;
    CEvent* next = events.Current<CEvent>();
    if (next == nullptr || next->Kind() != EventKind::eMill || !next->IsTeachPending()) break;
    TaughtLine* line = next->As<TaughtLine>();
    if (line) line->TakeOverStateAndAccept(entrySnapshot);
    // A line whose Conrad is not entered takes the new state but stays pending.
    if (!line || line->IsConradEntered()) {
      next->SetTeachPending(false);
      if (line) line->SetTeachMode(false);
      next->SetOk();
    }
    next->GetEndState(entrySnapshot);
  }
  events.ClearErrors();
}

void ProgEditorScreen::ResolveGroup() {
  int first = Doc().currentEventNumber;
  int last = first;
  GetCycleGroupRange(first, last);
  if (first >= last) return;
  // The solver works on the program's events, so the copy is forced back first. Afterwards the
  // copy is out of date until LoadCurrentEvent clones the event again, as RefreshAfterGroupSolve
  // does.
  modified = 1;
  StoreEvent();
  ResolveCycleContour(Events(), first, last);
  if (Events().ErrorFlags() == EventList::eEndReached) Events().ClearErrors();
}

void ProgEditorScreen::DeleteContourGroupOfCurrent() {
  CProgramDoc& doc = Doc();
  int first = doc.currentEventNumber;
  // Off the contour start, the search begins one event back, so that it also works from the number
  // just behind the group. With a group 5 to 8 and number 9, it starts at 8.
  if (GetContourRoleInCurrent(first) != 1) first = first - 1;
  int last = first;
  if (GetCycleGroupRange(first, last) && DeleteEventRange(doc.events, first, last)) {
    doc.currentEventNumber = first;
    FillEventSheet();
    if (first <= doc.events.Count()) {
      LoadCurrentEvent();
      FillEditSheet();
      SelectFirstField();
    }
  }
  chainClosed = 1;
}

void ProgEditorScreen::InitProc() {
  MessagePump.DispatchAllButKeys();
  CMainWindow& main = GetMainWindow();
  // A lathe names its tool arrangement where a mill names its axes.
  main.ShowToolGroupType();
  main.LayoutProgEditor();
  if (edited == nullptr) return;
  FillEditSheet();
  SelectFirstField();
  if (GetContourRole(edited) == 2) {
    modified = 1;
    StoreEvent();
    // The element is in the program now; during an insert sequence a later store must replace it,
    // not insert it again.
    stored = 1;
    if (FollowsContourStart(Events(), Events().Count() + 1)) NextField();
  }
  if (IsLatheSubRepeatEvent(edited)) {
    main.Softkeys.SetLabelById(kF8Index, kSubRepeatLabel);
    // SelectFirstField has enabled F8 through ShowFieldPrompt, so the greying for an empty
    // clipboard has to come after it.
    if (EventClipboard().Count() == 0) main.Softkeys.GreyKey(kF8Index);
  }
  ValidKeys.AddSoftkeys();
  guessMode = 0;
}

void ProgEditorScreen::Leave() {
  // Must come before SetEvent(nullptr), which deletes the copy.
  if (storeOnLeave) StoreEvent();
  CMainWindow& main = GetMainWindow();
  main.Sheet1.Hide();
  main.Sheet2.Hide();
  main.HideMessage();
  SetEvent(nullptr);
}
