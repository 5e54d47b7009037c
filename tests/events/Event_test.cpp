/*
 * Exercises the event base class together with the modal state, the event factory and the program
 * document, using small test events. Events made by the factory or by cloning are heap objects
 * that the event class itself recognises and frees, unlike the ones on the stack. State flows from
 * event to event: ComputeStates fills the modal state and Shift hands the end over as the next
 * start. Some tests change global registrations, services or the selected program and set them
 * back as their last step.
 */
#include "events/Event.h"

#include <gtest/gtest.h>

#include <memory>

#include "events/EventFactory.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "tests/events/EventModelFixture.h"

namespace {

using testevents::MoveEvent;
using testevents::RangeEvent;

using Events = EventModelTest;

// Frees through DeleteIfValid instead of a plain delete, so the event class keeps control of how
// its heap objects go away. A null event is fine, as unique_ptr does not call its deleter for
// null.
std::unique_ptr<CEvent, void (*)(CEvent*)> Owned(CEvent* event) {
  return {event, [](CEvent* e) { CEvent::DeleteIfValid(e); }};
}

TEST_F(Events, RunningIdsAreConsecutiveAndTravelWithClones) {
  auto first = Owned(NewEventOfType(testevents::kMoveType));
  auto second = Owned(NewEventOfType(testevents::kMoveType));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->GetRunningId(), first->GetRunningId() + 1);
  first->COMMENT.SetText("KEEP (THIS)");
  static_cast<MoveEvent*>(first.get())->END.X.SetDouble(12.0);
  auto copy = Owned(CEvent::Clone(first.get()));
  ASSERT_TRUE(CEvent::IsValid(copy.get()));
  // A running id does not name a single object: the original and its clone share it.
  EXPECT_EQ(copy->GetRunningId(), first->GetRunningId());
  EXPECT_EQ(copy->COMMENT.Text(), "KEEP (THIS)");
  EXPECT_DOUBLE_EQ(static_cast<MoveEvent*>(copy.get())->END.X.GetDouble(), 12.0);
  EXPECT_EQ(CEvent::Clone(nullptr), nullptr);
}

TEST_F(Events, DeleteIfValidLeavesInvalidObjectsAlone) {
  // A fully built object still counts as invalid here, because validity stands for having been
  // made on the heap by the event class and not for being usable.
  MoveEvent onStack;
  EXPECT_FALSE(CEvent::IsValid(&onStack));
  CEvent::DeleteIfValid(&onStack);  // would crash if it tried to free it
  CEvent::DeleteIfValid(nullptr);
  CEvent* made = NewEventOfType(testevents::kMoveType);
  EXPECT_TRUE(CEvent::IsValid(made));
  CEvent::DeleteIfValid(made);
}

TEST_F(Events, BaseFieldsStartAsTheSystemDefines) {
  MoveEvent event;
  EXPECT_TRUE(event.COMMENT.IsEntered());
  EXPECT_EQ(event.COMMENT.GetPromptTextId(), 313);
  EXPECT_TRUE(event.AUXBEG.IsEntered());
  EXPECT_EQ(event.AUXBEG.GetInt(), 0);
  EXPECT_TRUE(event.FIXTURE.IsEmpty());
  event.SetFixture(3);
  EXPECT_EQ(event.GetFixture(), 3);
  EXPECT_TRUE(event.FIXTURE.IsEntered());
  EXPECT_EQ(event.GetFirstPass(), 1);
}

TEST_F(Events, EditListAddsBaseFieldsThatTheProgramAsksFor) {
  MoveEvent event;
  // Two fields come from the event itself. With the three options on, USE_AUX adds two fields and
  // the others one each, which makes 2 + 2 + 1 + 1 = 6, in the order checked below.
  EditFieldList plain;
  event.GetEditFields(plain);
  EXPECT_EQ(plain.Count(), 2);
  Program().USE_AUX = 1;
  Program().USE_COMMENTS = 1;
  Program().USE_FIXTURE = 1;
  EditFieldList all;
  event.GetEditFields(all);
  ASSERT_EQ(all.Count(), 6);
  EXPECT_EQ(all.fields[2], &event.AUXBEG);
  EXPECT_EQ(all.fields[3], &event.AUXEND);
  EXPECT_EQ(all.fields[4], &event.COMMENT);
  EXPECT_EQ(all.fields[5], &event.FIXTURE);
}

TEST_F(Events, FieldTableSlotsDefaultToTheNullField) {
  MoveEvent event;
  EventFieldTable table;
  event.GetFieldTable(table);
  EXPECT_EQ(table.word0, 0);
  EXPECT_EQ(table.slots[FieldSlot::eTool], &event.TOOL);
  // A slot the event does not fill points to a null field object rather than to nullptr, so it can
  // be asked whether it is real without a check first.
  EXPECT_FALSE(table.slots[FieldSlot::eFixture]->IsRealField());
}

TEST_F(Events, TeachPendingEventWritesNoRecordAndSaysSo) {
  MoveEvent event;
  event.SetEventNumber(4);
  // The flag alone holds back the record: the call returns false, the stream stays empty and the
  // user is told which event is meant.
  event.SetTeachPending(true);
  CProgramStream stream(0);
  EXPECT_FALSE(event.WriteRecord(stream));
  EXPECT_EQ(stream.GetText(), "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].id, 9150);
  EXPECT_EQ(messages[0].number, 4);
}

TEST_F(Events, RecordHeaderLines) {
  MoveEvent event;
  event.SetOk();
  CProgramStream stream(0);
  event.WriteRecord(stream);
  // The running id is taken from the event because it depends on how many were made before. Only
  // the beginning of the record is compared, so lines that follow the header do not matter here.
  const std::string expected = "EVENT\t\t" + std::to_string(event.GetRunningId()) + "\nTYPE\t\t1\tMOVE\nOK\t\t1\n";
  EXPECT_EQ(stream.GetText().substr(0, expected.size()), expected);
}

TEST_F(Events, ExportCodeBeginsWithCompensationOff) {
  MoveEvent event;
  CModalState modal;
  TString code;
  event.WriteExportGCode(modal, code);
  EXPECT_EQ(std::string(code.GetText()).substr(0, 4), "G40\n");
}

TEST_F(Events, CompensationSideOfEachCode) {
  struct Case {
    // Code 0 gives Left here, the same as 41, while ToolOffsetSide gives None for 0. The two
    // functions read different numberings, so a value meant for one must not be passed to the
    // other.
    int code;
    OffsetSide side;
  } cases[] = {{40, OffsetSide::None}, {41, OffsetSide::Left}, {42, OffsetSide::Right}, {0, OffsetSide::Left}};
  for (const Case& c : cases) EXPECT_EQ(CompensationSide(c.code), c.side) << c.code;
  EXPECT_EQ(ToolOffsetSide(0), OffsetSide::None);
  EXPECT_EQ(ToolOffsetSide(1), OffsetSide::Right);
  EXPECT_EQ(ToolOffsetSide(2), OffsetSide::Left);
}

TEST_F(Events, ComputeStatesResolvesIncrementalPointsAgainstTheRunningPosition) {
  CModalState modal;
  MoveEvent first, second;
  first.END.X.SetDouble(10.0);
  first.END.Y.SetDouble(20.0);
  second.END.X.SetDouble(5.0);
  second.END.X.SetMode(CEventField::eIncremental);
  second.END.Y.SetDouble(1.0);
  first.ComputeStates(modal);
  // Hands the first event's end on before the second is computed. The second X is then 10 + 5 =
  // 15, while its absolute Y of 1 replaces the 20.
  modal.Shift();
  second.ComputeStates(modal);
  CGeoPosition at;
  modal.GetCurrentPosition(at);
  EXPECT_DOUBLE_EQ(at.x, 15.0);
  EXPECT_DOUBLE_EQ(at.y, 1.0);
  EXPECT_DOUBLE_EQ(modal.end.pointX.value, 15.0);
  // The end state holds the resolved value, so it is marked absolute even though the field was
  // entered as an increment.
  EXPECT_TRUE(modal.end.pointX.absolute);
  EXPECT_DOUBLE_EQ(modal.previous.pointX.value, 10.0) << "previous holds the end of the event before";
}

TEST_F(Events, ModalStateOfANewDocumentAndTheSetFlags) {
  CModalState& modal = Program().modal;
  for (const CModalSnapshot* snapshot : {&modal.start, &modal.end}) {
    EXPECT_EQ(snapshot->tool.value, 1);
    EXPECT_EQ(snapshot->compensation.value, 40);
    EXPECT_EQ(snapshot->pecks.value, 1);
  }
  modal.end.tool.Set(3, true);
  // Shift copies the end to the start along with its set flag, then clears the flag in the end but
  // not the value. A set flag in the end thus tells what changed since the last Shift.
  modal.Shift();
  EXPECT_EQ(modal.end.tool.set, 0);
  EXPECT_EQ(modal.start.tool.set, 1);
  EXPECT_EQ(modal.end.tool.value, 3) << "end keeps its values";
  CModalDouble item;
  // A new item holds 0.0 and true, so this call changes nothing. The next one differs in the flag
  // alone, and that is enough to count as set.
  item.Set(0.0, true);
  EXPECT_EQ(item.set, 0) << "the same value and flag leave the set flag";
  item.Set(0.0, false);
  EXPECT_EQ(item.set, 1);
  CModalState copy(modal);
  EXPECT_EQ(copy.start.tool.value, 3);
}

TEST_F(Events, FactoryGivesEventsForKnownTypesOnly) {
  EXPECT_EQ(NewEventOfType(0), nullptr);
  EXPECT_EQ(NewEventOfType(36), nullptr);
  EXPECT_EQ(NewEventOfType(-5), nullptr);
  auto made = Owned(NewEventOfType(testevents::kRangeType));
  ASSERT_TRUE(made);
  EXPECT_TRUE(CEvent::IsValid(made.get()));
  EXPECT_EQ(made->GetTypeCode(), testevents::kRangeType);
}

// Built on the range event but answering the cycle kind, so its type code is 28, not that of the
// range event.
struct LatheCycle : CEventClass<LatheCycle, RangeEvent> {
  EventKind Kind() const override { return EventKind::eCycle; }
};

TEST_F(Events, SharedFactoriesAnswerTheirClassCode) {
  // Types 8 and 28 share one factory, so registering under 8 replaces both. An event asked for as
  // 8 therefore answers 28, the code of its class.
  RegisterEventFactory(8, &testevents::Make<LatheCycle>);
  auto asked8 = Owned(NewEventOfType(8));
  auto asked28 = Owned(NewEventOfType(28));
  ASSERT_TRUE(asked8 && asked28);
  EXPECT_EQ(asked8->GetTypeCode(), 28);
  EXPECT_EQ(asked28->GetSize(), static_cast<int>(sizeof(LatheCycle)));
  // Null takes the replacement away again and brings back the factory used before.
  RegisterEventFactory(8, nullptr);
}

TEST_F(Events, ProgramSlotsOutsideTheRangeGiveSlotZero) {
  EXPECT_EQ(&GetProgramDoc(5), &GetProgramDoc(0));
  EXPECT_EQ(&GetProgramDoc(-1), &GetProgramDoc(0));
  EXPECT_NE(&GetProgramDoc(4), &GetProgramDoc(0));
  // The selected number is kept as given, even without a document for it. Falling back to slot 0
  // happens when the document is looked up.
  GetSysStat().SelectProgram(7);
  EXPECT_EQ(GetSysStat().GetProgramSlot(), 7);
  EXPECT_EQ(&CurrentProgramDoc(), &GetProgramDoc(0));
  GetSysStat().SelectProgram(0);
}

TEST_F(Events, FullPathOfAConversationalProgram) {
  // With or without a backslash at the end of the folder, the path gets exactly one before the
  // name.
  for (const char* folder : {"C:\\PROGS", "C:\\PROGS\\"}) {
    GetProgramDocServices().browseFolder = [folder] { return std::string(folder); };
    Program().Reset("PART1");
    std::string path;
    Program().GetFullPath(path);
    EXPECT_EQ(path, "C:\\PROGS\\PART1.QEN") << folder;
  }
  // From here the path is made of the program's own folder and extension, and the browse folder
  // and .QEN no longer count. The name PART1 stays from the last Reset.
  Program().gcodeProgram = 1;
  Program().gcodeFolder = "D:\\GCODE\\";
  Program().extension = ".NC";
  std::string path;
  Program().GetFullPath(path);
  EXPECT_EQ(path, "D:\\GCODE\\PART1.NC");
  GetProgramDocServices().browseFolder = nullptr;
}

TEST_F(Events, ResetEmptiesTheProgramAndItsOptions) {
  MoveEvent event;
  Program().events.Append(event);
  Program().SCALE = 2.0;
  Program().USE_AUX = 1;
  // The mode also shows in a global variable, so Reset has to clear it there and not just in the
  // document.
  Program().SetToolpathMode(true);
  EXPECT_EQ(ToolpathMode, 1);
  Program().Reset("NEW");
  EXPECT_EQ(Program().events.Count(), 0);
  EXPECT_DOUBLE_EQ(Program().SCALE, 1.0);
  EXPECT_EQ(Program().USE_AUX, 0);
  // The exception among these options: it starts at 1, not at 0.
  EXPECT_EQ(Program().IS_SPINDLEOFF, 1);
  EXPECT_EQ(ToolpathMode, 0);
  EXPECT_EQ(Program().name, "NEW");
}

TEST_F(Events, FixtureOperationsWalkEveryEvent) {
  MoveEvent event;
  // A fixture of 0 counts as unset. The same event can be appended four times because the list
  // stores a copy each time.
  for (int fixture : {0, 2, 0, 3}) {
    event.FIXTURE.SetInt(fixture);
    Program().events.Append(event);
  }
  // Turns 0, 2, 0, 3 into 5, 2, 5, 3 and returns the number of events changed.
  EXPECT_EQ(Program().SetFixtureWhereUnset(5), 2);
  // The new fixture comes first and the old one second: the 5s become 6.
  Program().ReplaceFixture(6, 5);
  std::vector<int> fixtures;
  for (int i = 0; i < Program().events.Count(); ++i) {
    Program().events.SeekTo(i);
    fixtures.push_back(Program().events.Current<CEvent>()->GetFixture());
  }
  EXPECT_EQ(fixtures, (std::vector<int>{6, 2, 6, 3}));
  Program().SetFixtureAll(1);
  Program().events.SeekTo(1);
  EXPECT_EQ(Program().events.Current<CEvent>()->GetFixture(), 1);
}

TEST_F(Events, InsertingBeforeASubprogramRangeMovesIt) {
  // Event numbers count from 1. Inserting before event 3 stretches the range 2-4 to 2-5, as the
  // new event falls inside it. It moves 3-4 as a whole to 4-5, because the insertion is at its
  // first event, and leaves 1-2, which ends before it, alone.
  struct Case {
    int first, last, insertAt, newFirst, newLast;
  } cases[] = {
      {2, 4, 3, 2, 5},
      {3, 4, 3, 4, 5},
      {1, 2, 3, 1, 2},
  };
  for (const Case& c : cases) {
    EventList list;
    MoveEvent move;
    for (int i = 0; i < 4; ++i) list.Append(move);
    RangeEvent range;
    range.FIRSTEVENT.SetInt(c.first);
    range.LASTEVENT.SetInt(c.last);
    list.Append(range);
    list.SeekTo(1);
    // Only adjusts the numbers and inserts nothing. It is called while the list still has its old
    // order, with the insertion following as a separate step.
    EXPECT_TRUE(RenumberSubEventRanges(list, c.insertAt));
    EXPECT_EQ(list.Index(), 1) << "the cursor stays where it was";
    // The insert position is an event number from 1 and the cursor an index from 0, hence the
    // minus one.
    ASSERT_TRUE(list.SeekTo(c.insertAt - 1));
    ASSERT_TRUE(list.InsertBeforeCurrent(move));
    // The range event stood at index 4 behind four moves, and the insertion before it pushed it to
    // 5.
    list.SeekTo(5);
    auto* moved = list.Current<RangeEvent>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->FIRSTEVENT.GetInt(), c.newFirst) << c.first << "-" << c.last;
    EXPECT_EQ(moved->LASTEVENT.GetInt(), c.newLast) << c.first << "-" << c.last;
  }
  EventList empty;
  // A negative position is refused, while a list without events to renumber still counts as
  // success.
  EXPECT_FALSE(RenumberSubEventRanges(empty, -1));
  EXPECT_TRUE(RenumberSubEventRanges(empty, 3));
}

}  // namespace
