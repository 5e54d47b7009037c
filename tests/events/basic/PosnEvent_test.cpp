// The position event and the lathe cycle position: which class each machine mode builds, their edit
// lists, records, block lines and G-code.

#include <map>

#include "events/basic/PosnEvent.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace {

class PosnEvents : public BasicEventTest {
protected:
  // Turns an edit list into text by looking up each field's address, so a test compares the
  // identity and order of the fields in one string. Each label is followed by a space, hence the
  // space at the end of the expected strings, and a field not in the table shows up as "?".
  static std::string Names(CPosnFamily& event) {
    const std::map<CEventField*, const char*> names = {
        {&event.END.X, "X"},     {&event.END.Y, "Y"},         {&event.ZRAPID, "ZR"},
        {&event.RPM, "RPM"},     {&event.TOOL, "TOOL"},       {&event.CONTINUE, "CONT"},
        {&event.AUXBEG, "AB"},   {&event.AUXEND, "AE"},       {&event.FIXTURE, "FIX"},
        {&event.COMMENT, "COM"}};
    std::string text;
    for (CEventField* field : Fields(event)) {
      auto it = names.find(field);
      text += (it == names.end() ? "?" : it->second);
      text += ' ';
    }
    return text;
  }
};

TEST_F(PosnEvents, EachMachineModeBuildsItsClass) {
  struct Case {
    int mode;
    int type;
    int nameTextId;
  // Every position is named by the word POSITION (text 2 heads the reference position table).
  } cases[] = {{1, 1, 783}, {2, 1, 783}, {3, 1, 783}, {4, 1, 783}, {7, 1, 783}};
  for (const Case& c : cases) {
    MachineMode = c.mode;
    EventPtr event = Make(1);
    ASSERT_TRUE(event) << c.mode;
    EXPECT_TRUE(CEvent::IsValid(event.get()));
    EXPECT_EQ(event->GetTypeCode(), c.type);
    EXPECT_EQ(event->GetNameTextId(), c.nameTextId) << c.mode;
  }
  MachineMode = 7;
  // The temporary event lives until the end of the full expression, so the cast pointer may be
  // compared with null here but must not be kept.
  EXPECT_NE(dynamic_cast<CPosnEvent*>(Make(1).get()), nullptr);
  MachineMode = 3;
  EXPECT_NE(dynamic_cast<CLathePosnEvent*>(Make(1).get()), nullptr);
  EventPtr cycle = Make(29);
  EXPECT_EQ(cycle->GetTypeCode(), 29);
  EXPECT_TRUE(cycle->IsContourElement());
  EXPECT_EQ(cycle->GetSize(), Make(1)->GetSize()) << "one member layout for the family";
}

TEST_F(PosnEvents, EditListsFollowTheProgramOptions) {
  // The rows vary one set of switches per mode: aux adds AB and AE, comments adds COM and spindle
  // adds RPM. ZR appears only in mode 1 and CONT only in modes 3 and 4, and mode 3 shows no FIX
  // although the option is on.
  struct Case {
    int mode;
    bool aux, comments, fixture, spindle;
    const char* expected;
  } cases[] = {
      {1, false, false, false, false, "X Y ZR TOOL "},
      {1, true, true, true, true, "X Y ZR RPM TOOL AB AE FIX COM "},
      {2, false, false, false, true, "X Y RPM TOOL "},
      {2, true, true, true, false, "X Y TOOL AB AE FIX COM "},
      {3, true, true, true, true, "X Y CONT RPM TOOL AB AE COM "},
      {4, false, false, false, false, "X Y CONT TOOL "},
  };
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    UseSpindleOutput(c.spindle);
    Program().USE_AUX = c.aux;
    Program().USE_COMMENTS = c.comments;
    Program().USE_FIXTURE = c.fixture ? 1 : 0;
    EventPtr event = Make(1);
    EXPECT_EQ(Names(As<CPosnFamily>(event)), c.expected) << "mode " << c.mode;
  }
  MachineMode = 1;
  UseSpindleOutput(false);
  Program().USE_AUX = Program().USE_COMMENTS = 0;
  Program().USE_FIXTURE = 0;
  EventPtr event = Make(1);
  EditFieldList list;
  event->GetEditFields(list);
  // lastIndex is the index of the last field and not the count: X, Y, ZR and TOOL are four fields,
  // so it is 3.
  EXPECT_EQ(list.lastIndex, 3);
}

TEST_F(PosnEvents, MillRecordAndBlockLineInMillimetresAndInches) {
  // The tool's 12.7 is what the block line gives as D, so it follows the unit like the
  // coordinates: D12.70 in millimetres, D0.5000 in inches.
  SetTool(4, 12.7, 1);
  EventPtr event = Make(1);
  auto& posn = As<CPosnFamily>(event);
  posn.END.X.SetText("25.4");
  posn.END.Y.SetText("-12.7");
  posn.END.Y.SetMode(CEventField::eIncremental);
  posn.ZRAPID.SetText("2.54");
  posn.TOOL.SetInt(4);
  // The fraction shows the difference between the two outputs: the block line cuts the speed to
  // S1200, and the record keeps 1200.900000.
  posn.RPM.SetDouble(1200.9);
  // Carriage return and newline each become one space, which is why the recorded comment ends in
  // two spaces.
  posn.COMMENT.SetText("FIRST (HOLE)\r\n");
  Program().USE_AUX = 1;
  posn.AUXBEG.SetInt(13);
  posn.AUXEND.SetInt(2);
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G100 X+25.40A Y-12.70I ZR+2.54A D12.70 AB13 AE2 S1200 T04;\n");
  GetSysStat().SetInch();
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks),
            "N1 G100 X+1.0000A Y-0.5000I ZR+0.1000A D0.5000 AB13 AE2 S1200 T04;\n");
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks), "") << "no line and no number in the lathe format";
  // The record is taken while inches are still selected, yet it must show 25.400000: the stored
  // program does not depend on the display unit.
  const std::string record = Record(*event);
  EXPECT_NE(record.find("TYPE\t\t1\t"), std::string::npos);
  EXPECT_NE(record.find("XEND\t\t25.400000A\nYEND\t\t-12.700000I\nZEND\t\t0.000000A\nZRAPID\t\t2.540000A\n"
                        "TOOL\t\t4\nRPM\t\t1200.900000\nCONTINUE\t2\nAUXBEG\t\t13\nAUXEND\t\t2\n"
                        "COMMENT\t\tFIRST (HOLE)  \nFIXTURE\t\t0\n"),
            std::string::npos)
      << record;
}

TEST_F(PosnEvents, RecordsReadBackThroughTheKeywordTable) {
  EventPtr event = Make(1);
  auto& posn = As<CPosnFamily>(event);
  posn.END.X.SetText("10");
  posn.END.Y.SetText("-3.5");
  posn.END.Y.SetMode(CEventField::eIncremental);
  // The alternate 7 is in use without any entry in ZRAPID itself. The record writes it as an
  // ordinary value, so after loading it is an entered 7.
  posn.ZRAPID.SetUsesAltValue(true);
  posn.ZRAPID.SetAltValue(7.0);
  posn.TOOL.SetInt(2);
  posn.FIXTURE.SetInt(3);
  posn.COMMENT.SetText("KEEP ME");
  const std::string record = Record(*event);
  // Load is given only the field lines, so the record's heading before XEND is cut off.
  EventPtr back = Load(1, record.substr(record.find("XEND")));
  ASSERT_TRUE(back);
  auto& read = As<CPosnFamily>(back);
  EXPECT_DOUBLE_EQ(read.END.X.GetDouble(), 10.0);
  EXPECT_TRUE(read.END.Y.IsIncremental());
  EXPECT_DOUBLE_EQ(read.ZRAPID.GetValueInUse(), 7.0) << "the alternate value is written as the value";
  EXPECT_TRUE(read.ZRAPID.IsEntered());
  EXPECT_EQ(read.TOOL.GetInt(), 2);
  EXPECT_EQ(read.FIXTURE.GetInt(), 3);
  EXPECT_EQ(read.COMMENT.Text(), "KEEP ME");
  EXPECT_EQ(FieldLines(Record(*back)), FieldLines(record)) << "the same record again";
}

TEST_F(PosnEvents, LatheRecordHasNoFixtureAndReadsNoneBack) {
  UseMachineMode(3);
  EventPtr event = Make(1);
  auto& posn = As<CPosnFamily>(event);
  posn.END.X.SetText("40");
  posn.END.Y.SetText("-20");
  // Mode 1 turns the spindle field into a surface speed, and the record then names it
  // SURFACE_SPEED instead of RPM. Reading that key sets the unit kind back to 1.
  posn.RPM.SetMode(1);
  posn.RPM.SetDouble(100.0);
  posn.FIXTURE.SetInt(4);
  const std::string record = Record(*event);
  EXPECT_EQ(record.find("FIXTURE"), std::string::npos);
  EXPECT_NE(record.find("XEND\t\t40.000000A\nZEND\t\t-20.000000A\nTOOL\t\t1\nSURFACE_SPEED\t\t100.000000\n"),
            std::string::npos)
      << record;
  // The FIXTURE line is present on purpose: a lathe position must skip it and keep 0.
  EventPtr back = Load(1, "XEND\t\t40\nZEND\t\t-20\nSURFACE_SPEED\t\t100\nFIXTURE\t\t5\n");
  EXPECT_EQ(back->FIXTURE.GetInt(), 0);
  EXPECT_EQ(As<CPosnFamily>(back).RPM.GetUnitKind(), 1);
  GetSysStat().SetInch();
  // The inch line divides 40 and 20 by 25.4, giving 1.5748 and 0.7874, and the speed 100 becomes
  // 328, the change from metres to feet.
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks), "N1 G100 X+1.5748A Z-0.7874A CT0 T01 SS328;\n");
  EXPECT_EQ(BlockLine(*event, CProgramStream::eMillBlocks), "");
}

TEST_F(PosnEvents, MillGCodeIsOneRapidAtTheZRapid) {
  EventPtr event = Make(1);
  auto& posn = As<CPosnFamily>(event);
  posn.END.X.SetText("10");
  posn.END.Y.SetText("20");
  posn.ZRAPID.SetText("5");
  posn.RPM.SetDouble(1000);
  Add(*event);
  EXPECT_EQ(WriteProgram(), "T1 M06\nS1000\nG61\nG0 X10.000000 Y20.000000 Z5.000000\nG64\n");
  // The listing differs from the running program only by the leading G40.
  EXPECT_EQ(WriteProgram(true), "G40\nT1 M06\nS1000\nG61\nG0 X10.000000 Y20.000000 Z5.000000\nG64\n");
}

TEST_F(PosnEvents, TwoAxisMillSetsZByHandOutsideTrialRuns) {
  UseMachineMode(2);
  EventPtr event = Make(1);
  As<CPosnFamily>(event).END.X.SetText("1");
  Add(*event);
  EXPECT_NE(WriteProgram().find("M00 (Set Z)\n"), std::string::npos);
  EXPECT_EQ(WriteProgram().find("CHECK Z"), std::string::npos);
  // The same event is still in the program, so only the switch to a trial run can account for the
  // missing stop.
  TrialRun(true);
  EXPECT_EQ(WriteProgram().find("M00"), std::string::npos);
}

// A position still waiting to be taught has no point to move to, so the whole program stays empty
// and the one message is 9196.
TEST_F(PosnEvents, TeachPendingWritesNothingAndSays9196) {
  EventPtr event = Make(1);
  event->SetTeachPending(true);
  Add(*event);
  EXPECT_EQ(WriteProgram(), "");
  EXPECT_EQ(MessageIds(), std::vector<int>({9196}));
}

TEST_F(PosnEvents, LatheGCodeMovesToTheRadiusWithTheNoseOffsetAndStops) {
  UseMachineMode(3);
  // The 0.8 shifts the move by half its size: X is 40 / 2 + 0.4 = 20.4 and Y is -5 + 0.4 = -4.6.
  SetTool(1, 0.8, 1);
  EventPtr event = Make(1);
  auto& posn = As<CPosnFamily>(event);
  posn.END.X.SetText("40");
  posn.END.Y.SetText("-5");
  Add(*event);
  const std::string gcode = WriteProgram();
  EXPECT_NE(gcode.find("G0 X20.400000 Y-4.600000 Z0.000000\n"), std::string::npos) << gcode;
  EXPECT_NE(gcode.find("M05\nM00\nM01\n"), std::string::npos);
  EXPECT_TRUE(messages.empty());
  SetTool(1, 0.8, 0);
  WriteProgram();
  EXPECT_EQ(MessageIds(), std::vector<int>({9135})) << "a tool that is not set up is named, the move still written";
  // The tool is set up again before the listing is written. There X stays at the plain radius 20,
  // while Y keeps its shift to -4.6.
  SetTool(1, 0.8, 1);
  const std::string listing = WriteProgram(true);
  EXPECT_NE(listing.find("G0 X20.000000 Y-4.600000"), std::string::npos) << listing;
}

TEST_F(PosnEvents, CyclePositionGivesALineToItsPoint) {
  UseMachineMode(3);
  EventPtr event = Make(29);
  auto& posn = As<CPosnFamily>(event);
  posn.END.X.SetText("30");
  posn.END.Y.SetText("-4");
  posn.END.Y.SetMode(CEventField::eIncremental);
  // The running point is both input and output. X is an absolute diameter, so 30 gives 15, and Y
  // is an incremental -4 from -10, which gives -14 and is written back for the next element.
  double running[3] = {50.0, -10.0, 0.0};
  double value = 0.0;
  auto line = event->MakeCycleElement(value, running);
  ASSERT_TRUE(line);
  EXPECT_DOUBLE_EQ(line->GetEndPoint().x, 15.0);
  EXPECT_DOUBLE_EQ(line->GetEndPoint().y, -14.0);
  EXPECT_DOUBLE_EQ(running[1], -14.0);
  Add(*event);
  EXPECT_EQ(WriteProgram(), "") << "the cycle writes the profile";
  // Only the first 26 characters are compared, up to the C that begins the next word, so the rest
  // of the line is left open.
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks).substr(0, 26), "N1 G200 X+30.00A Z-4.00I C");
}

}  // namespace

namespace {

TEST_F(PosnEvents, CommentsStayOneLineAndReachGCodeWithoutParentheses) {
  EventPtr event = Make(1);
  // The tab and the newline are each replaced by a space as soon as the text is set, but the
  // parentheses stay in the stored comment.
  event->COMMENT.SetText("A\tB\nC (D)");
  EXPECT_EQ(event->COMMENT.Text(), "A B C (D)") << "a comment is one line of the program file";
  Program().USE_COMMENTS = 1;
  event->SetEventNumber(2);
  TString out;
  event->WriteGCodeHeader(out);
  // Parentheses delimit a comment in G-code, so a ")" inside the text would end it early. Each one
  // is written as a space, which gives the double space before D and the single one after it.
  EXPECT_NE(std::string(out.GetText()).find("($COMMENT A B C  D )\n"), std::string::npos) << out.GetText();
}

}  // namespace
