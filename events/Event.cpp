/*
 * Holds what events of every kind have in common: identity, copying, field access, messages, modal
 * states and program records. Derived classes supply the kind, the fields and the start and end
 * states, which the methods here call in a fixed order. ComputeStates carries a running position
 * along in the modal state, and WriteRecord loads and saves through the same SerializeFields.
 * Copies are made through Clone, which marks them valid so that DeleteIfValid accepts them.
 */
#include "events/Event.h"

#include "board/SysStat.h"
#include "events/EventMessage.h"
#include "events/EventTypes.h"
#include "events/ModalState.h"
#include "events/NumberText.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/lathe/LatheToolKinds.h"
#include "framework/LanguageText.h"
#include "framework/TString.h"

namespace {
// Ids are unique within one run of the program; the counter is never reset.
int& EventIdCounter() {
  static int counter = 1;
  return counter;
}

constexpr int kCommentPrompt = 313;
constexpr int kTeachPendingMessage = 9150;
}  // namespace

EventFieldTable::EventFieldTable() {
  // Each slot starts at the shared null field, so code that looks up a role the event does not
  // fill still has a field to call.
  for (CEventField*& slot : slots) slot = &CNullField::Instance();
}

bool EditFieldList::Add(CEventField* field) {
  // lastIndex starts at -1. With 31 fields it is 30, and 30 + 1 reaches kMaxFields, so the next
  // field is refused.
  if (lastIndex + 1 >= kMaxFields) return false;
  fields[++lastIndex] = field;
  return true;
}

// The first event gets id 1. The defaulted copy constructor does not come through here, so a copy
// keeps its source's id and uses up none. FIXTURE is not marked entered until SetFixture gives it
// a number.
CEvent::CEvent() : COMMENT(kCommentPrompt, 0), runningId(EventIdCounter()++) {
  COMMENT.SetState(CEventField::eEntered);
  AUXBEG.SetState(CEventField::eEntered);
  AUXEND.SetState(CEventField::eEntered);
}

void CEvent::DeleteIfValid(CEvent* event) {
  if (!IsValid(event)) return;
  // A newly constructed event holds 0 here until MarkValid, which is how IsValid turns away events
  // that were not made for deletion.
  event->validity = 0;
  delete event;
}

void CEvent::SetFixture(int n) {
  FIXTURE.SetInt(n);
  FIXTURE.SetState(CEventField::eEntered);
}

CEvent* CEvent::Clone(const CEvent* event) {
  if (event == nullptr) return nullptr;
  CEvent* copy = event->CopyObject();
  if (copy == nullptr) return nullptr;
  // The copy constructor takes over the source's validity, which is 0 if the source was never
  // marked, so the copy is marked on its own.
  copy->MarkValid();
  copy->COMMENT.SetText(event->COMMENT.Text().c_str());
  return copy;
}

int CEvent::GetNameTextId() const {
  const EventTypeRow* row = FindEventType(Kind());
  return row != nullptr ? row->nameTextId : 0;
}

std::unique_ptr<EventListItem> CEvent::CloneItem() const { return std::unique_ptr<EventListItem>(Clone(this)); }

bool CEvent::RefersToPositions() const {
  return IsSubroutine() || IsSubprogramKind(Kind());
}

bool CEvent::ReadPositionRange(long long& first, long long& last) {
  EventFieldTable table;
  GetFieldTable(table);
  CEventField* firstField = table.slots[FieldSlot::eFirstEvent];
  CEventField* lastField = table.slots[FieldSlot::eLastEvent];
  char next = 0;
  // The first number is read before the last one is tried. After a false answer first may already
  // have changed, so neither value should be used.
  return firstField && lastField && ScanIntAndChar(firstField->GetText().c_str(), first, next, true) != 0 &&
         ScanIntAndChar(lastField->GetText().c_str(), last, next, true) != 0;
}

void CEvent::WritePositionRangeEnd(int end, long long number) {
  EventFieldTable table;
  GetFieldTable(table);
  if (CEventField* field = table.slots[end == 0 ? FieldSlot::eFirstEvent : FieldSlot::eLastEvent])
    field->SetText(FormatInt(number).c_str());
}

void CEvent::ShowMessage(int number, int kind) {
  ShowToolPathMessages();
  ShowEventMessage(kind, number, GetEventNumber());
}

void CEvent::ShowToolKindMessage(std::span<const int> types, int kind) {
  std::string kinds;
  // For types 2 and 5 this gives "2 name, 5 name", each name in the user's language.
  for (const int type : types)
    kinds += (kinds.empty() ? "" : ", ") + std::to_string(type) + " " + LanguageText(LatheToolTypeText(type));
  const std::string detail = FillText(types.empty() ? kAnyToolTakenText : kKindsTakenText,
                                      {LanguageText(GetNameTextId()), kinds});
  ShowToolPathMessages();
  ShowEventMessage(kind, kToolKindMessage, GetEventNumber(), detail);
}

void CEvent::ShowToolPathMessages() {
  for (const ToolPathMessage& message : TakeMessages()) ShowEventMessage(message.kind, message.number, message.eventNumber);
}

void CEvent::ComputeStates(ToolPathState& state) {
  // Other states give a null cast and are left unchanged.
  auto* modalState = dynamic_cast<CModalState*>(&state);
  if (modalState == nullptr) return;
  CModalState& modal = *modalState;
  // The start state is worked out in modal.end and Shift then moves the snapshots on;
  // GetSolverStartPosition finds it in modal.start. The start must be absolute first, because the
  // end is resolved against it through runningPosition.
  GetStartState(modal.end);
  CGeoPosition point;
  modal.end.GetPoint(point);
  point.MakeAbsolute(modal.runningPosition);
  modal.end.SetPoint(point);
  modal.runningPosition = point;
  const double zRapid = point.w;
  modal.Shift();
  GetEndState(modal.end);
  modal.end.GetPoint(point);
  point.MakeAbsolute(modal.runningPosition);
  // The end keeps the rapid height of the start, whatever GetEndState put there, and is marked
  // absolute to match.
  point.w = zRapid;
  point.wAbs = 1;
  modal.end.SetPoint(point);
  modal.runningPosition = point;
}

bool CEvent::GetSolverStartPosition(CGeoPosition& out) {
  CModalState modal;
  ComputeStates(modal);
  modal.start.GetPoint(out);
  return true;
}

void CEvent::WriteExportGCode(CModalState& modal, TString& stream) {
  // G40 cancels cutter compensation, so the exported event does not inherit it from earlier code.
  stream.Append("G40\n");
  WriteGCode(modal, stream);
}

bool CEvent::WriteRecord(CProgramStream& stream) {
  // Loading reads the fields alone; the EVENT, TYPE and OK lines are not read here. False is the
  // answer on all paths, so it does not tell success from failure.
  if (stream.IsLoading()) {
    SerializeFields(stream);
    return false;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) {
    // Program-file record lines never go into a block-format stream.
    if (stream.GetMode() != GetBlockMode()) return false;
    if (Kind() != EventKind::eIrregProfile) stream.BeginRecord();
  } else if (!IsTeachPending()) {
    stream.Append("EVENT\t\t").AppendInt(runningId).AppendChar('\n');
    stream.Append("TYPE\t\t").AppendInt(GetTypeCode()).AppendChar('\t').Append(LanguageText(GetNameTextId())).AppendChar('\n');
    stream.Append("OK\t\t").AppendInt(okFlag != 0 ? 1 : 0).AppendChar('\n');
  }
  // A position still to be taught has no values to save, so a message takes the place of the
  // fields.
  if (IsTeachPending()) {
    ShowEventMessage(0, kTeachPendingMessage, GetEventNumber());
    return false;
  }
  SerializeFields(stream);
  return false;
}

void CEvent::AddBaseEditFields(EditFieldList& list) {
  const CProgramDoc& program = CurrentProgramDoc();
  if (program.USE_AUX != 0) {
    list.Add(&AUXBEG);
    list.Add(&AUXEND);
  }
  if (program.USE_COMMENTS != 0) list.Add(&COMMENT);
  if (program.USE_FIXTURE != 0) list.Add(&FIXTURE);
}

bool ContinuesContour(const CEvent& event) {
  const HasContourElement* element = event.As<HasContourElement>();
  return element != nullptr && element->IsContinue();
}

OffsetSide CompensationSide(int code) {
  // Only 40 means no compensation; a code of 0 gives Left.
  if (code == 40) return OffsetSide::None;
  return code == 42 ? OffsetSide::Right : OffsetSide::Left;
}
