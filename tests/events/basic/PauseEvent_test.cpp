// The pause event: its classes, its lift and stop on a 3-axis mill, and its record with the comment.

#include "events/basic/PauseEvent.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace {

using PauseEvents = BasicEventTest;

// Only mode 1 stops the running program with M00. In the other modes the pause leaves the program
// empty, and WriteProgram(true) gives nothing but the leading G40.
TEST_F(PauseEvents, OnlyTheThreeAxisMillWritesRunningGCode) {
  struct Case {
    int mode;
    bool writes;
  } cases[] = {{1, true}, {2, false}, {3, false}, {4, false}};
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    // Each row adds its own pause, so the program is emptied first; otherwise the pauses of
    // earlier rows would be written again.
    Program().Reset("0");
    EventPtr pause = Make(23);
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->GetTypeCode(), 23);
    EXPECT_EQ(pause->GetNameTextId(), 193);
    Add(*pause);
    const std::string gcode = WriteProgram();
    EXPECT_EQ(gcode.find("M00\n") != std::string::npos, c.writes) << "mode " << c.mode << ": " << gcode;
    if (!c.writes) {
      EXPECT_EQ(gcode, "");
      EXPECT_EQ(WriteProgram(true), "G40\n");
    }
  }
}

TEST_F(PauseEvents, LiftsToTheReferenceZAndTheNextEventStartsThere) {
  GetSysStat().SetReference(SysStat::RefZ, 50.0);
  GetSysStat().SetReferenceSet(true);
  EventPtr pause = Make(23);
  Add(*pause);
  Add(*pause);
  const std::string gcode = WriteProgram();
  EXPECT_NE(gcode.find("G0 X0.000000 Y0.000000 Z50.000000\nG64\nM00\n"), std::string::npos) << gcode;
  // The first pause is run again on a fresh modal state, states first and G-code second, to look
  // at what it leaves behind: a rapid Z of 50, marked as set, for the next event.
  CModalState modal;
  Program().events.SeekTo(0);
  CEvent* first = Program().events.Current<CEvent>();
  first->SetEventNumber(1);
  first->ComputeStates(modal);
  TString out;
  first->WriteGCode(modal, out);
  EXPECT_DOUBLE_EQ(modal.end.zRapid.value, 50.0);
  EXPECT_EQ(modal.end.zRapid.set, 1);
}

TEST_F(PauseEvents, BlockLineAndRecordKeepTheComment) {
  Program().USE_AUX = 1;
  EventPtr pause = Make(23);
  pause->AUXBEG.SetInt(1);
  pause->AUXEND.SetInt(0);
  // The comment appears in the record but not in the block line, which is compared as a whole and
  // carries only AB and AE.
  pause->COMMENT.SetText("CHANGE CLAMPS");
  EXPECT_EQ(BlockLine(*pause, CProgramStream::eMillBlocks), "N1 G120 AB1 AE0\n");
  EXPECT_EQ(BlockLine(*pause, CProgramStream::eLatheBlocks), "");
  const std::string record = Record(*pause);
  EXPECT_EQ(FieldLines(record), "AUXBEG\t\t1\nAUXEND\t\t0\nCOMMENT\t\tCHANGE CLAMPS\n");
  EventPtr back = Load(23, FieldLines(record));
  EXPECT_EQ(back->COMMENT.Text(), "CHANGE CLAMPS") << "a saved pause keeps its comment";
  EXPECT_EQ(back->AUXBEG.GetInt(), 1);
}

TEST_F(PauseEvents, EditListShowsTheInformationLine) {
  Program().USE_COMMENTS = 1;
  EventPtr pause = Make(23);
  EditFieldList list;
  pause->GetEditFields(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.fields[0]->GetPromptTextId(), 644);
  EXPECT_TRUE(list.fields[0]->IsEntered());
  // The information line is a field that accepts no characters and already counts as entered, so
  // it is shown without asking for anything.
  EXPECT_EQ(list.fields[0]->GetMaxInputLength(), 0);
  UseMachineMode(4);
  EventPtr lathe = Make(23);
  EditFieldList none;
  lathe->GetEditFields(none);
  EXPECT_EQ(none.Count(), 0);
}

}  // namespace
