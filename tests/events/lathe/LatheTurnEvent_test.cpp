// The lathe turn event: its record and block line, the tool-nose path with corners into the next
// element, and the refusals of a cut that cannot be made.

#include "events/lathe/LatheTurnEvent.h"
#include "tests/events/lathe/LatheFixture.h"

namespace {

// Checks turning cuts from creation through record, edit list and prompts to the tool-nose path in
// the G-code. Cut() builds a complete event and SetCorner() adds a radius or chamfer at its end.
// Path tests add two cuts, since a corner is made between one cut and the next and needs the
// second to start where the first ends. X goes in as a diameter and comes out as a radius, shifted
// by the nose radius unless the program is written as export code.
class TurnEvents : public LatheEventTest {
protected:
  static CLatheTurnEvent& Turn(EventPtr& event) { return As<CLatheTurnEvent>(event); }
  // A cut from (x0, z0) to (x1, z1), X as diameters, at 100 mm/min.
  static EventPtr Cut(double x0, double z0, double x1, double z1, int tool = 1, int offset = 1) {
    EventPtr event = Make(4);
    CLatheTurnEvent& turn = Turn(event);
    // START.Y and END.Y hold the Z positions of the lathe; the record names them ZBEG and ZEND.
    Put(turn.START.X, x0);
    Put(turn.START.Y, z0);
    Put(turn.END.X, x1);
    Put(turn.END.Y, z1);
    turn.FEEDRATE.SetDouble(100.0);
    // Kind 2 is feed per minute, recorded as FEED_PER_MIN; kind 1 is feed per revolution.
    turn.FEEDRATE.SetMode(2);
    turn.RPM.SetDouble(800.0);
    // Kind 2 is a spindle speed, recorded as RPM; kind 1 is a surface speed, recorded as
    // SURFACE_SPEED.
    turn.RPM.SetMode(2);
    turn.TOOL.SetInt(tool);
    // Offset 1 stands for G42 and 2 for G41, as the export test shows.
    turn.TOOL_OFFSET.SetInt(offset);
    return event;
  }
  static void SetCorner(EventPtr& event, double size, int kind) {
    // Radius and chamfer share one field; its mode says which of the two the size means.
    Turn(event).Corner().SetDouble(size);
    Turn(event).Corner().SetMode(kind);
  }
};

TEST_F(TurnEvents, TheFactoryBuildsTheTurnOnLathesOnly) {
  struct Case {
    int mode;
    bool turn, variantB;
  } cases[] = {{1, false, false}, {2, false, false}, {3, true, false}, {4, true, true}};
  for (const Case& c : cases) {
    MachineMode = c.mode;
    EventPtr event = Make(4);
    ASSERT_NE(event, nullptr) << c.mode;
    EXPECT_EQ(event->GetTypeCode(), 4);
    // The type code is 4 in all four modes, so only the class tells them apart. Mode 4 passes both
    // casts because its variant derives from the lathe turn.
    EXPECT_EQ(dynamic_cast<CLatheTurnEvent*>(event.get()) != nullptr, c.turn) << c.mode;
    EXPECT_EQ(dynamic_cast<CLatheTurnEventB*>(event.get()) != nullptr, c.variantB) << c.mode;
    if (c.turn) {
      EXPECT_EQ(event->GetNameTextId(), 223);
    }
  }
}

TEST_F(TurnEvents, ANewTurnWritesItsUnsetKindsInTheBlockLine) {
  EventPtr event = Make(4);
  // Unset kinds come out as SS, RV and CF: surface speed, feed per revolution and chamfer. An
  // event from Cut() has S and F instead, and CR once it is given a corner radius.
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks),
            "N1 G101 XB+0.00A ZB+0.00A XE+0.00A ZE+0.00A TC0 T01 SS0 RV0.0000 CF0.00;\n");
}

TEST_F(TurnEvents, RecordAndBlockLineCarryMarksUnitsAndCorner) {
  EventPtr event = Cut(25.4, 0, 1.5, -10);
  Put(Turn(event).END.X, 1.5, true);
  SetCorner(event, 0.5, CLatheTurnEvent::kCornerRadius);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_EQ(fields,
            "XBEG\t\t25.400000A\nZBEG\t\t0.000000A\nXEND\t\t1.500000I\nZEND\t\t-10.000000A\nCONRAD\t0.500000\n"
            "TOOL_OFFSET\t1\nTOOL\t\t1\nRPM\t\t800.000000\nFEED_PER_MIN\t100.000000\nAUXBEG\t\t0\nAUXEND\t\t0\n"
            "COMMENT\t\t\n");
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks),
            "N1 G101 XB+25.40A ZB+0.00A XE+1.50I ZE-10.00A TC1 T01 S800 F100.0 CR0.50;\n");
  // Only the unit of the output changes, not the event: 25.4 / 25.4 = 1.0000, 1.5 / 25.4 = 0.0591,
  // and the feed 100 / 25.4 is rounded to 3.9.
  GetSysStat().SetInch();
  EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks),
            "N1 G101 XB+1.0000A ZB+0.0000A XE+0.0591I ZE-0.3937A TC1 T01 S800 F3.9 CR0.0197;\n");
  // The fields were recorded in millimetres, so the unit goes back before they are loaded and
  // compared.
  GetSysStat().SetMetric();
  EventPtr back = Load(4, fields);
  EXPECT_EQ(FieldLines(Record(*back)), fields);
  EXPECT_TRUE(Turn(back).END.X.IsIncremental());
  EXPECT_EQ(Turn(back).Corner().GetPromptTextId(), 207);
}

TEST_F(TurnEvents, LoadingPrefersTheRadiusAndDropsSpindleKeysWithoutSpindleControl) {
  // With both corner keys present the radius of 1.0 wins and the chamfer of 2.0 is dropped.
  EventPtr both = Load(4, "XBEG\t\t10.0A\nCONRAD\t1.0\nCHAMFER\t2.0\nSURFACE_SPEED\t90\nFEED_PER_REV\t0.1\n");
  EXPECT_TRUE(Turn(both).IsCornerRadius());
  EXPECT_DOUBLE_EQ(Turn(both).Corner().GetDouble(), 1.0);
  EXPECT_EQ(Turn(both).RPM.GetUnitKind(), 1);
  EXPECT_EQ(Turn(both).FEEDRATE.GetUnitKind(), 1);
  EventPtr none = Load(4, "XBEG\t\t10.0A\n");
  // Without a corner key the field falls back to an empty chamfer.
  EXPECT_EQ(Turn(none).Corner().GetUnitKind(), CLatheTurnEvent::kChamfer);
  EXPECT_TRUE(Turn(none).Corner().IsEmpty());

  // Without spindle output the feed has the single kind 0. Its value is still read and saved as
  // FEED_PER_MIN, but RPM disappears from the record.
  UseSpindleOutput(false);
  EventPtr plain = Load(4, "RPM\t\t500\nFEED_PER_MIN\t120\n");
  EXPECT_DOUBLE_EQ(Turn(plain).FEEDRATE.GetDouble(), 120.0);
  EXPECT_EQ(Turn(plain).FEEDRATE.GetUnitKind(), 0);
  const std::string fields = FieldLines(Record(*plain));
  EXPECT_EQ(fields.find("RPM"), std::string::npos);
  EXPECT_NE(fields.find("FEED_PER_MIN\t120.000000\n"), std::string::npos) << fields;
  // The leading space makes this match the start of a word, so it rules out both the S and the SS
  // form.
  EXPECT_EQ(BlockLine(*plain, CProgramStream::eLatheBlocks).find(" S"), std::string::npos);
}

TEST_F(TurnEvents, EditListFollowsTheProgramsOptions) {
  EventPtr event = Make(4);
  CLatheTurnEvent& turn = Turn(event);
  std::vector<CEventField*> expected = {&turn.START.X, &turn.START.Y, &turn.END.X, &turn.END.Y, &turn.Corner(),
                                        &turn.TOOL_OFFSET, &turn.RPM, &turn.FEEDRATE, &turn.TOOL};
  EXPECT_EQ(Fields(turn), expected);
  Program().USE_AUX = 1;
  Program().USE_COMMENTS = 1;
  // USE_AUX brings in the two AUX fields and USE_COMMENTS the comment, all behind the standard
  // fields.
  expected.insert(expected.end(), {&turn.AUXBEG, &turn.AUXEND, &turn.COMMENT});
  EXPECT_EQ(Fields(turn), expected);
  UseSpindleOutput(false);
  // Index 6 is RPM, after four coordinates, the corner and the tool offset. The feed stays in the
  // list.
  expected.erase(expected.begin() + 6);
  EXPECT_EQ(Fields(turn), expected);
}

TEST_F(TurnEvents, PromptsFollowTheKinds) {
  EventPtr event = Make(4);
  CLatheTurnEvent& turn = Turn(event);
  EditFieldList list;
  // SetMode() changes the kind alone; the prompt follows when OnFieldEdited() runs. That call
  // returns true if a text changed, so a second one without a new edit gives false.
  turn.FEEDRATE.SetMode(1);
  turn.Corner().SetMode(CLatheTurnEvent::kCornerRadius);
  EXPECT_TRUE(turn.OnFieldEdited(list));
  EXPECT_EQ(turn.FEEDRATE.GetPromptTextId(), 767);
  EXPECT_EQ(turn.Corner().GetPromptTextId(), 207);
  EXPECT_FALSE(turn.OnFieldEdited(list));
  // A change of unit alone is enough to change the texts, although no field was edited.
  GetSysStat().SetInch();
  EXPECT_TRUE(turn.OnFieldEdited(list));
  EXPECT_EQ(turn.FEEDRATE.GetSecondTextId(), 761);
  EXPECT_EQ(turn.RPM.GetSecondTextId(), 759);
}

TEST_F(TurnEvents, FieldTablePutsTheCornerInItsRole) {
  EventPtr event = Make(4);
  CLatheTurnEvent& turn = Turn(event);
  EventFieldTable table;
  turn.GetFieldTable(table);
  EXPECT_EQ(table.slots[FieldSlot::eChamfer], &turn.Corner());
  EXPECT_EQ(table.slots[FieldSlot::eCorner], &CNullField::Instance());
  // The turn has no field for these roles, so they hold the shared null field instead of a null
  // pointer.
  for (FieldSlot role : {FieldSlot::eZFeed, FieldSlot::eClearance, FieldSlot::eStartZ, FieldSlot::eEndZ})
    EXPECT_EQ(table.slots[role], &CNullField::Instance()) << SlotNumber(role);
  EXPECT_EQ(table.slots[FieldSlot::eStartX], &turn.START.X);
  EXPECT_EQ(table.slots[FieldSlot::eEndY], &turn.END.Y);
  turn.Corner().SetMode(CLatheTurnEvent::kCornerRadius);
  // The same table is filled again on purpose: the chamfer slot still points to the corner and
  // must be overwritten with the null field.
  turn.GetFieldTable(table);
  EXPECT_EQ(table.slots[FieldSlot::eCorner], &turn.Corner());
  EXPECT_EQ(table.slots[FieldSlot::eChamfer], &CNullField::Instance());
}

// Facing the end of the part up to diameter 20, then turning along -Z: the part's outside corner at
// radius 10, Z 0. With the nose on the left of the path (G41) it stays 0.4 off the part and rounds the
// corner about it.
TEST_F(TurnEvents, AnOutsideCornerIsRoundedByTheToolNose) {
  Add(*Cut(0, 0, 20, 0, 1, 2));
  Add(*Cut(20, 0, 20, -10, 1, 2));
  const std::string gcode = WriteProgram();
  EXPECT_TRUE(messages.empty());
  const auto rapids = LinesStartingWith(gcode, "G0 ");
  // One rapid for two cuts: the second starts where the first ended and needs no approach of its
  // own.
  ASSERT_EQ(rapids.size(), 1u) << gcode;
  EXPECT_NEAR(Word(rapids[0], "X"), 0.0, 1e-6);
  EXPECT_NEAR(Word(rapids[0], "Y"), 0.4, 1e-6);
  const auto feeds = LinesStartingWith(gcode, "G1 ");
  const auto arcs = LinesStartingWith(gcode, "G2 ");
  ASSERT_EQ(feeds.size(), 2u) << gcode;
  ASSERT_EQ(arcs.size(), 1u) << gcode;
  // The face is cut with the nose centre at Y 0 + 0.4, up to the corner's radius of 20 / 2 = 10.
  EXPECT_NEAR(Word(feeds[0], "X"), 10.0, 1e-6);
  EXPECT_NEAR(Word(feeds[0], "Y"), 0.4, 1e-6);
  EXPECT_NEAR(Word(arcs[0], "X"), 10.4, 1e-6);
  EXPECT_NEAR(Word(arcs[0], "Y"), 0.0, 1e-6);
  EXPECT_NEAR(Word(arcs[0], "J"), -0.4, 1e-6);
  EXPECT_NEAR(Word(feeds[1], "X"), 10.4, 1e-6);
  EXPECT_NEAR(Word(feeds[1], "Y"), -10.0, 1e-6);
}

// The same corner programmed with a radius or chamfer. Outside the part the nose follows a radius R
// at R + r and gets its own arcs at both ends of a chamfer. On the part's side (G42) a radius below
// the nose radius cannot be followed: the corner is cut as a plain one, without a message.
TEST_F(TurnEvents, CornerSizesAgainstTheNose) {
  struct Case {
    double size;
    int kind;
    std::vector<std::string> moves;  // the codes of the cutting moves in order
    int offset;
    // Outside the part the radii add up: 0.2 + 0.4 = 0.6 and 2.0 + 0.4 = 2.4. The chamfer arcs
    // turn about its two ends with the nose radius of 0.4. In the last row 0.2 is below 0.4, so no
    // arc is left.
    double arcRadius;  // of the first arc, 0 for none
  } cases[] = {
      {0.2, CLatheTurnEvent::kCornerRadius, {"G1", "G2", "G1"}, 2, 0.6},
      {2.0, CLatheTurnEvent::kCornerRadius, {"G1", "G2", "G1"}, 2, 2.4},
      {2.0, CLatheTurnEvent::kChamfer, {"G1", "G2", "G1", "G2", "G1"}, 2, 0.4},
      {0.2, CLatheTurnEvent::kCornerRadius, {"G1", "G1"}, 1, 0.0},
  };
  for (const Case& c : cases) {
    Program().Reset("0");
    messages.clear();
    // The corner belongs to the first cut; the second one only supplies the direction to turn
    // into.
    EventPtr first = Cut(0, 0, 20, 0, 1, c.offset);
    SetCorner(first, c.size, c.kind);
    Add(*first);
    Add(*Cut(20, 0, 20, -10, 1, c.offset));
    const std::string gcode = WriteProgram();
    EXPECT_TRUE(messages.empty()) << c.size << " " << c.kind;
    std::vector<std::string> moves;
    std::string firstArc;
    for (const std::string& line : LinesStartingWith(gcode, "G")) {
      // Comparing the whole code up to the space keeps out rapids and longer codes that merely
      // begin with G1 or G2.
      const std::string code = line.substr(0, line.find(' '));
      if (code != "G1" && code != "G2" && code != "G3") continue;
      moves.push_back(code);
      if (code != "G1" && firstArc.empty()) firstArc = line;
    }
    EXPECT_EQ(moves, c.moves) << c.size << "\n" << gcode;
    // The row without an arc is done once its moves match; firstArc is empty there.
    if (c.arcRadius == 0.0) continue;
    ASSERT_FALSE(firstArc.empty());
    EXPECT_NEAR(std::hypot(Word(firstArc, "I"), Word(firstArc, "J")), c.arcRadius, 1e-6) << gcode;
  }
}

TEST_F(TurnEvents, CutsThatCannotBeMadeAreRefusedWithTheirMessage) {
  // Start and end are the same point, so there is no direction to cut in: message 9151 and no feed
  // move.
  EventPtr still = Cut(20, 0, 20, 0);
  Add(*still);
  EXPECT_EQ(LinesStartingWith(WriteProgram(), "G1 ").size(), 0u);
  EXPECT_EQ(MessageIds(), std::vector<int>({9151}));

  Program().Reset("0");
  messages.clear();
  EventPtr corner = Cut(20, 0, 20, -10);
  SetCorner(corner, 1.0, CLatheTurnEvent::kCornerRadius);
  Add(*corner);
  // The first cut ends at diameter 20 and this one starts at 30, so the radius of 1.0 has no
  // second side to run into.
  Add(*Cut(30, -10, 40, -10));  // starts elsewhere: no corner can be made
  const std::string gcode = WriteProgram();
  EXPECT_EQ(MessageIds(), std::vector<int>({9203}));
  // The message does not end the writing: the program still holds two rapids.
  EXPECT_EQ(LinesStartingWith(gcode, "G0 ").size(), 2u) << gcode;
}

TEST_F(TurnEvents, AnUnsuitableToolWarnsAndStillCuts) {
  // Tool 5 has the same nose as tool 1 and differs in its kind, so the warning comes from the kind
  // alone.
  SetTool(5, 0.8, 5);
  Add(*Cut(20, 0, 20, -10, 5));
  const std::string gcode = WriteProgram();
  EXPECT_EQ(MessageIds(), std::vector<int>({9135}));
  EXPECT_EQ(LinesStartingWith(gcode, "G1 ").size(), 1u) << gcode;
}

TEST_F(TurnEvents, ExportCodeNamesTheCompensationAndFollowsTheProgrammedLine) {
  Add(*Cut(20, 0, 20, -10, 1, 1));
  Add(*Cut(20, -10, 40, -10, 1, 2));
  // Export code leaves the nose offset to the control: it names G41 or G42 and gives the
  // programmed points.
  const std::string gcode = WriteProgram(true);
  EXPECT_EQ(Count(gcode, "G42\n"), 1) << gcode;
  EXPECT_EQ(Count(gcode, "G41\n"), 1) << gcode;
  const auto rapids = LinesStartingWith(gcode, "G0 ");
  ASSERT_FALSE(rapids.empty());
  // This is the plain radius 20 / 2, without the 0.4 of the nose that the other path tests see.
  EXPECT_NEAR(Word(rapids[0], "X"), 10.0, 1e-6);
}

}  // namespace
