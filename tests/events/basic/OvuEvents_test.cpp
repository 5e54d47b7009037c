// The Ovu line and arc events: what they hand the contour solver and take back, their records and
// block lines, and the classes the factories build on mills and lathes.

#include <cmath>
#include <sstream>

#include "events/basic/OvuArcEvent.h"
#include "events/basic/OvuMillEvent.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoPoint.h"
#include "geometry/solver/OvuSolver.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace {

// Every test gets a fresh fixture, so the constructor's registrations for types 15, 16, 31 and 32
// are in place before the test body calls Make. The helpers fill fields the way an entry would and
// take record text apart.
class OvuEvents : public BasicEventTest {
protected:
  OvuEvents() {
    for (int type : {15, 16, 31, 32}) RegisterEventFactory(type, nullptr);
  }
  // Sets value, state and mode together, so whatever mode the field had before is overwritten. A
  // test that needs another mode has to pass it here or call SetMode afterwards.
  static void Enter(CEventField& field, double value, int mode = CEventField::eAbsolute) {
    field.SetDouble(value);
    field.SetState(CEventField::eEntered);
    field.SetMode(mode);
  }
  // getline drops the newline, and a newline at the very end of the text gives no empty last
  // entry, so the result holds one string per record line.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Cuts at the first tab, so "XEND_SRC\t\t2" gives "XEND_SRC". A line without a tab comes back
  // whole, because find then returns npos.
  static std::string KeyOf(const std::string& line) { return line.substr(0, line.find('\t')); }
  // MakeSolverElement returns a raw pointer that the caller has to release with
  // FreeContourElement, not with delete. Holding it in a RecordPtr releases it even when an ASSERT
  // leaves the test early.
  struct RecordDeleter {
    void operator()(COvuElement* record) const { FreeContourElement(record); }
  };
  using RecordPtr = std::unique_ptr<COvuElement, RecordDeleter>;
};

TEST_F(OvuEvents, FactoriesBuildTheMachinesClasses) {
  // Each row gives the machine mode, the type asked for and the type code the event then reports.
  // In modes 3 and 4 a request for 15 or 16 yields 31 or 32, while a direct request for 31 or 32
  // keeps its code even in mode 1.
  struct Case {
    int mode, type, code;
    bool built;
  } cases[] = {
      {1, 15, 15, true}, {2, 15, 15, true}, {1, 16, 16, true}, {2, 16, 16, true}, {3, 16, 32, true},
      {4, 16, 32, true}, {1, 32, 32, true}, {3, 32, 32, true}, {3, 15, 31, true}, {4, 15, 31, true},
      {1, 31, 31, true},
  };
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    EventPtr event = Make(c.type);
    ASSERT_EQ(event != nullptr, c.built) << "mode " << c.mode << " type " << c.type;
    // A row with built set to false would pass the assertion with a null event, so this keeps the
    // checks below from dereferencing it.
    if (!event) continue;
    EXPECT_EQ(event->GetTypeCode(), c.code) << "mode " << c.mode << " type " << c.type;
    EXPECT_TRUE(event->IsContourElement());
    EXPECT_EQ(event->IsSolved(), c.code >= 31) << "a new mill element is unsolved, a lathe one counts as solved";
  }
  UseMachineMode(2);
  EventPtr line = Make(15);
  EXPECT_EQ(dynamic_cast<CMillEventB*>(line.get()), nullptr) << "built on the 3-axis line in every mill mode";
}

TEST_F(OvuEvents, HandsTheFieldsToTheSolver) {
  EventPtr event = Make(16);
  auto& arc = As<COvuArcEvent>(event);
  // The end X carries two modes at once: its own value 10 is incremental and its guess 12.5 is
  // absolute. The checks below show that the record keeps the two apart.
  Enter(arc.END.X, 10.0, CEventField::eIncremental);
  arc.END.X.SetAltValue(12.5);
  arc.END.X.SetUsesAltValue(true);
  arc.END.X.SetAltMode(CEventField::eAbsolute);
  // An empty end Y with a valid guess hands the guess over as its value, still open.
  arc.END.Y.SetAltValue(7.0);
  arc.END.Y.SetUsesAltValue(true);
  // The 33 is there to be ignored: the record must still show an incremental end Z of 0 in the
  // given state.
  Enter(arc.END.Z, 33.0);
  Enter(arc.RADIUS, 4.0);
  Enter(arc.CHORD_LENGTH, 6.0);
  arc.ARCDIR.SetInt(2);
  // Only TANGENT 1 sets the tangent flag. The value 2 is an answer as well, but it must leave the
  // bit clear.
  for (int tangent : {2, 1}) {
    arc.TANGENT.SetInt(tangent);
    RecordPtr record(arc.MakeSolverElement());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Type, OvuTypeArc);
    EXPECT_EQ(record->Flags & OvuTangent, tangent == 1 ? 1u : 0u) << "TANGENT " << tangent;
    // The solver record arrives as a pointer to the common part, and the arc cells are reached by
    // casting it. That is valid only for a record whose Type is OvuTypeArc.
    const auto& cells = *reinterpret_cast<COvuArcElement*>(record.get());
    EXPECT_DOUBLE_EQ(cells.line.endX.Value, 10.0);
    EXPECT_EQ(cells.line.endX.State, OvuGiven);
    EXPECT_EQ(cells.line.endX.Flags & OvuModeMask, static_cast<unsigned>(OvuIncremental));
    EXPECT_DOUBLE_EQ(cells.line.endX.Guess, 12.5);
    EXPECT_NE(cells.line.endX.Flags & OvuGuessValid, 0u);
    // The guess mode uses the same codes as the value mode but sits three bits higher, so it is
    // shifted down before it is compared with the enum.
    EXPECT_EQ((cells.line.endX.Flags & OvuGuessModeMask) >> 3, static_cast<unsigned>(OvuAbsolute));
    EXPECT_DOUBLE_EQ(cells.line.endY.Value, 7.0);
    EXPECT_EQ(cells.line.endY.State, OvuUnknown);
    EXPECT_DOUBLE_EQ(cells.line.endZ.Value, 0.0) << "every element lies in the plane of the one before";
    EXPECT_EQ(cells.line.endZ.Flags & OvuModeMask, static_cast<unsigned>(OvuIncremental));
    EXPECT_EQ(cells.line.endZ.State, OvuGiven);
    EXPECT_DOUBLE_EQ(cells.radius.Value, 4.0);
    EXPECT_DOUBLE_EQ(cells.line.len.Value, 6.0) << "the chord length";
    EXPECT_DOUBLE_EQ(cells.direction.Value, 2.0);
  }
}

// Plays the solver's part by hand: it takes the record an event makes, overwrites cells as a
// solution would and gives it back. On a lathe the field holds a diameter and the solver a radius,
// so 40 goes over as 20 and a solved 20 returns as 40. On a mill 40 goes over as 40 and 20 returns
// as 20.
TEST_F(OvuEvents, TakesTheSolvedRecordBackAndHalvesLatheDiameters) {
  struct Case {
    int type, mode;
    double xScale;  // solver X per field X
  } cases[] = {{16, 1, 1.0}, {32, 3, 0.5}, {15, 1, 1.0}, {31, 3, 0.5}};
  for (const Case& c : cases) {
    UseMachineMode(c.mode);
    EventPtr event = Make(c.type);
    ASSERT_NE(event, nullptr);
    // The arc events derive from CArcEvent and the line events do not, so a null result here
    // selects the CMillEvent members for types 15 and 31.
    CArcEvent* arc = dynamic_cast<CArcEvent*>(event.get());
    CEventField& endX = arc != nullptr ? arc->END.X : As<CMillEvent>(event).END.X;
    CEventField& endZ = arc != nullptr ? arc->END.Z : As<CMillEvent>(event).END.Z;
    Enter(endX, 40.0);
    // The guess gets the same number as the value, so on a lathe the record shows 20 beside 40 and
    // the different treatment of the two is visible.
    static_cast<CDoubleField&>(endX).SetAltValue(40.0);
    RecordPtr record(event->MakeSolverElement());
    ASSERT_NE(record, nullptr);
    // Arc records are read through the line layout here too, which relies on both record kinds
    // keeping their line part at the same place.
    auto& line = reinterpret_cast<COvuLineElement*>(record.get())->line;
    EXPECT_DOUBLE_EQ(line.endX.Value, 40.0 * c.xScale) << "type " << c.type;
    EXPECT_DOUBLE_EQ(line.endX.Guess, 40.0) << "guesses go over unchanged";
    line.endX.Value = 20.0;
    line.endX.State = OvuComputed;
    // A Z that differs from 0 is put in on purpose, to show that the event does not take it over
    // from the record.
    line.endZ.Value = 5.0;
    line.len.Value = 9.5;
    line.len.State = OvuComputed;
    // This flag is what turns an unsolved mill element into a solved one. The lathe types already
    // report solved before the record comes back.
    record->Solved = 1;
    event->TakeSolverElement(*record);
    EXPECT_DOUBLE_EQ(endX.GetDouble(), 20.0 / c.xScale) << "type " << c.type;
    EXPECT_TRUE(endX.IsComputed());
    EXPECT_DOUBLE_EQ(endZ.GetDouble(), 0.0) << "Z comes back as incremental 0";
    EXPECT_TRUE(endZ.IsIncremental());
    EXPECT_TRUE(event->IsSolved());
    // The shared length cell holds the chord length for an arc, so the 9.5 written above must
    // arrive in CHORD_LENGTH, marked as computed.
    if (c.type == 16) {
      EXPECT_DOUBLE_EQ(As<COvuArcEvent>(event).CHORD_LENGTH.GetDouble(), 9.5);
      EXPECT_TRUE(As<COvuArcEvent>(event).CHORD_LENGTH.IsComputed());
    }
  }
}

TEST_F(OvuEvents, RecordsHoldTheSolverStateAndReadBack) {
  // The key lists are compared as whole vectors, so they fix the order of the record lines as well
  // as their presence. A key that is added, dropped or moved in the writer fails here.
  struct Case {
    int type;
    std::vector<std::string> keys;
  } cases[] = {
      {15,
       {"TANGENT", "XEND", "YEND", "CONRAD", "ANGLE_END", "LENGTH", "LINE_ANGLE", "TANGENT_SRC", "XEND_SRC",
        "YEND_SRC", "CONRAD_SRC", "ANGLE_END_SRC", "LENGTH_SRC", "LINE_ANGLE_SRC", "XEND_GUESS", "XEND_GUESS_VALID",
        "XEND_GUESS_ABS", "YEND_GUESS", "YEND_GUESS_VALID", "YEND_GUESS_ABS"}},
      {16,
       {"TANGENT", "ARCDIR", "XEND", "YEND", "XCENT", "YCENT", "CONRAD", "RADIUS", "CHORD_LENGTH", "CHORD_ANGLE",
        "TANGENT_SRC", "ARCDIR_SRC", "XEND_SRC", "YEND_SRC", "XCENT_SRC", "YCENT_SRC", "CONRAD_SRC", "RADIUS_SRC",
        "CHORD_LENGTH_SRC", "CHORD_ANGLE_SRC", "XCENT_GUESS", "XCENT_GUESS_VALID", "XCENT_GUESS_ABS", "YCENT_GUESS",
        "YCENT_GUESS_VALID", "YCENT_GUESS_ABS", "XEND_GUESS", "XEND_GUESS_VALID", "XEND_GUESS_ABS", "YEND_GUESS",
        "YEND_GUESS_VALID", "YEND_GUESS_ABS"}},
  };
  for (const Case& c : cases) {
    EventPtr event = Make(c.type);
    CPointFields& end = c.type == 15 ? As<COvuMillEvent>(event).END : As<COvuArcEvent>(event).END;
    Enter(end.X, 25.0);
    // Enter leaves the field in the entered state, so the computed state has to be set after it.
    // It is written as XEND_SRC 2.
    end.X.SetState(CEventField::eComputed);
    end.Y.SetAltValue(-3.5);
    end.Y.SetUsesAltValue(true);
    // The guess is incremental although the field's own mode is absolute. YEND therefore ends in
    // A, while the guess's mode is stored separately as YEND_GUESS_ABS 0.
    end.Y.SetAltMode(CEventField::eIncremental);
    const std::string fields = FieldLines(Record(*event));
    std::vector<std::string> keys;
    for (const std::string& line : Lines(fields)) keys.push_back(KeyOf(line));
    EXPECT_EQ(keys, c.keys) << "type " << c.type;
    EXPECT_NE(fields.find("XEND_SRC\t\t2\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("YEND\t\t-3.500000A\n"), std::string::npos) << "an empty end with a guess writes the guess";
    EXPECT_NE(fields.find("YEND_GUESS\t\t-3.500000\n"), std::string::npos);

    EventPtr back = Load(c.type, fields);
    ASSERT_NE(back, nullptr);
    const CPointFields& loaded = c.type == 15 ? As<COvuMillEvent>(back).END : As<COvuArcEvent>(back).END;
    EXPECT_TRUE(loaded.X.IsComputed()) << "XEND_SRC 2";
    EXPECT_TRUE(loaded.Y.UsesAltValue());
    EXPECT_TRUE(loaded.Y.IsAltIncremental()) << "YEND_GUESS_ABS 0";
    EXPECT_FALSE(back->IsSolved()) << "the solved flag is not stored";
    // Writing the loaded event again must give the same text, which also covers the keys that are
    // not checked one by one above.
    EXPECT_EQ(FieldLines(Record(*back)), fields) << "type " << c.type;
  }
}

// The fields hold millimetres whatever unit is selected, and only the written line is converted.
// With inches chosen, 25.4 becomes 1.0000 and a CONRAD of 1.0 becomes 1 / 25.4 = 0.0394, with four
// decimals instead of two.
TEST_F(OvuEvents, BlockLinesCarryThePointsButNoToolOrFeed) {
  struct Case {
    int type, arcDir;
    bool metric;
    const char* expected;
  } cases[] = {
      {15, 0, true, " G201 XB+0.00A YB+0.00A ZR+0.00A ZB+0.00A XE+25.40A YE+0.00A ZE+0.00A CR1.00;\n"},
      {15, 0, false,
       " G201 XB+0.0000A YB+0.0000A ZR+0.0000A ZB+0.0000A XE+1.0000A YE+0.0000A ZE+0.0000A CR0.0394;\n"},
      {16, 1, true,
       " G202 XB+0.00A YB+0.00A ZR+0.00A ZB+0.00A XE+25.40A YE+0.00A ZE+0.00A XC+0.00A YC+0.00A ZC+0.00A CR1.00;\n"},
      {16, 2, true,
       " G203 XB+0.00A YB+0.00A ZR+0.00A ZB+0.00A XE+25.40A YE+0.00A ZE+0.00A XC+0.00A YC+0.00A ZC+0.00A CR1.00;\n"},
  };
  for (const Case& c : cases) {
    if (c.metric) GetSysStat().SetMetric();
    else GetSysStat().SetInch();
    EventPtr event = Make(c.type);
    if (c.type == 15) {
      Enter(As<COvuMillEvent>(event).END.X, 25.4);
      Enter(As<COvuMillEvent>(event).CONRAD, 1.0);
    } else {
      Enter(As<COvuArcEvent>(event).END.X, 25.4);
      Enter(As<COvuArcEvent>(event).CONRAD, 1.0);
      // The direction selects the block word: ARCDIR 1 is written as G202 and ARCDIR 2 as G203.
      As<COvuArcEvent>(event).ARCDIR.SetInt(c.arcDir);
    }
    const std::string line = BlockLine(*event, CProgramStream::eMillBlocks);
    // The expected text runs up to the semicolon and newline, so nothing can follow CR unnoticed,
    // while whatever stands before the G word is left open.
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    EXPECT_EQ(line.find(" T"), std::string::npos) << line;
    EXPECT_EQ(BlockLine(*event, CProgramStream::eLatheBlocks), "") << "a mill element has no lathe line";
  }
  // The unit is shared state outside the events, so it is left metric whichever row ran last.
  GetSysStat().SetMetric();
}

TEST_F(OvuEvents, CycleArcRecordBlockLineAndRadiusMatch) {
  UseMachineMode(3);
  EventPtr event = Make(32);
  auto& arc = As<CLatheOvuArcEvent>(event);
  Enter(arc.END.X, 40.0);
  // On the lathe the second coordinate is kept in END.Y but written as Z, so this value appears as
  // ZE-20.00A. X is written as entered, as the full 40 and not halved as it is for the solver.
  Enter(arc.END.Y, -20.0);
  Enter(arc.RADIUS, 10.0);
  Enter(arc.CORNER, 0.5);
  // This has to come after Enter, which has just set the mode to absolute. Mode 1 makes the corner
  // a chamfer: the record then uses the key CHAMFER and the block line CF.
  arc.CORNER.SetMode(1);
  arc.ARCDIR.SetInt(1);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_NE(fields.find("CHAMFER\t0.500000\n"), std::string::npos) << fields;
  EXPECT_EQ(fields.find("TANGENT"), std::string::npos) << "the lathe record keeps only the values";
  const std::string line = BlockLine(*event, CProgramStream::eLatheBlocks);
  EXPECT_EQ(line.find(" G202 XB+0.00I ZB+0.00I XE+40.00A ZE-20.00A R+10.00"), line.find(" G202")) << line;
  EXPECT_NE(line.find(" CF0.50"), std::string::npos) << line;

  EventPtr back = Load(32, fields);
  auto& loaded = As<CLatheOvuArcEvent>(back);
  EXPECT_EQ(loaded.CORNER.GetUnitKind(), 1);
  EXPECT_EQ(loaded.CORNER.GetPromptTextId(), 219);
  // The key alone decides the corner's kind on reading: CONRAD gives kind 2 with prompt 207, where
  // CHAMFER gave kind 1 with prompt 219.
  EventPtr rounded = Load(32, "CONRAD\t1.5\n");
  EXPECT_EQ(As<CLatheOvuArcEvent>(rounded).CORNER.GetUnitKind(), 2);
  EXPECT_EQ(As<CLatheOvuArcEvent>(rounded).CORNER.GetPromptTextId(), 207);

  // The entered radius is 10, so a difference of 0.06 still matches and 0.07 does not. The
  // element's end points, such as (10.06, 0) and (0, 10.06), are far from the entered end of 40
  // and -20, so the match does not depend on them.
  for (const auto& [radius, matches] : {std::pair{10.06, true}, std::pair{10.07, false}}) {
    CGeoArc element(CGeoPoint(radius, 0, 0), CGeoPoint(0, radius, 0), CGeoPoint(0, 0, 0), 1);
    EXPECT_EQ(arc.MatchesElement(element), matches) << radius;
  }
  // Starts from an absolute 12 so that the clearing shows in both the value and the mode, which
  // become 0 and incremental.
  Enter(arc.BEGIN.X, 12.0);
  ASSERT_TRUE(arc.ClearStartPoint());
  EXPECT_DOUBLE_EQ(arc.BEGIN.X.GetDouble(), 0.0);
  EXPECT_TRUE(arc.BEGIN.X.IsIncremental());
  EXPECT_TRUE(arc.BEGIN.X.IsEntered()) << "the entry state stays";
}

TEST_F(OvuEvents, CycleTurnRecordBlockLineAndStart) {
  UseMachineMode(3);
  EventPtr event = Make(31);
  auto& turn = As<CLatheG201Event>(event);
  Enter(turn.END.X, 30.0);
  Enter(turn.END.Y, -15.0);
  // The turn's corner is reached through Corner(), and as with the arc, mode 1 has to be set after
  // Enter to make it a chamfer.
  Enter(turn.Corner(), 0.4);
  turn.Corner().SetMode(1);
  const std::string fields = FieldLines(Record(*event));
  EXPECT_NE(fields.find("CHAMFER\t0.400000\n"), std::string::npos) << fields;
  EXPECT_EQ(fields.find("TOOL"), std::string::npos) << "the machining values are the cycle's";
  const std::string line = BlockLine(*event, CProgramStream::eLatheBlocks);
  EXPECT_EQ(line.find(" G201 XB+0.00I ZB+0.00I XE+30.00A ZE-15.00A TC"), line.find(" G201")) << line;
  EXPECT_NE(line.find(" CF0.40"), std::string::npos) << line;
  EventPtr back = Load(31, fields);
  EXPECT_EQ(FieldLines(Record(*back)), fields);
  // Here the start is held in START, where the lathe arc calls it BEGIN, but clearing it follows
  // the same rule: value 0, mode incremental, entry state kept.
  Enter(turn.START.X, 12.0);
  ASSERT_TRUE(turn.ClearStartPoint());
  EXPECT_DOUBLE_EQ(turn.START.X.GetDouble(), 0.0);
  EXPECT_TRUE(turn.START.X.IsIncremental());
  EXPECT_TRUE(turn.START.X.IsEntered());
}

TEST_F(OvuEvents, ElementsPassOnTheCuttingStateBeforeThem) {
  CModalSnapshot before;
  before.tool.Set(3, true);
  before.feedRate.Set(250.0, true);
  before.spindleSpeed.Set(1200.0, true);
  for (int type : {15, 16}) {
    EventPtr event = Make(type);
    // Each type works on its own copy, so a change made by the line could not hide or cause one in
    // the arc.
    CModalSnapshot snapshot = before;
    event->GetStartState(snapshot);
    EXPECT_EQ(snapshot.tool.value, 3) << "type " << type;
    EXPECT_DOUBLE_EQ(snapshot.feedRate.value, 250.0) << "type " << type;
    EXPECT_DOUBLE_EQ(snapshot.spindleSpeed.value, 1200.0) << "type " << type;
  }
}

TEST_F(OvuEvents, LineTangentScalingAndLists) {
  EventPtr event = Make(15);
  auto& line = As<COvuMillEvent>(event);
  // The answer "not tangent" is stored as 2 and counts as an entry. A plain mill line has no such
  // question and refuses the call by returning false.
  ASSERT_TRUE(line.SetTangent(false));
  EXPECT_EQ(line.TANGENT.GetInt(), 2);
  EXPECT_TRUE(line.TANGENT.IsEntered());
  CMillEvent plain;
  EXPECT_FALSE(plain.SetTangent(false));

  Enter(line.LENGTH, 5.0);
  Enter(line.LINE_ANGLE, 30.0);
  Enter(line.CONRAD, 1.0);
  // Lengths are multiplied and angles are not: 5 becomes 10 and the corner radius 1 becomes 2, but
  // 30 degrees stays 30.
  line.ScaleLengths(2.0);
  EXPECT_DOUBLE_EQ(line.LENGTH.GetDouble(), 10.0);
  EXPECT_DOUBLE_EQ(line.CONRAD.GetDouble(), 2.0);
  EXPECT_DOUBLE_EQ(line.LINE_ANGLE.GetDouble(), 30.0);

  EventPtr arcEvent = Make(16);
  auto& arc = As<COvuArcEvent>(arcEvent);
  Enter(arc.CHORD_LENGTH, 4.0);
  Enter(arc.RADIUS, 7.0);
  Enter(arc.CHORD_ANGLE, 45.0);
  // For the arc the chord length grows from 4 to 8, while the arc's own RADIUS keeps its 7.
  arc.ScaleLengths(2.0);
  EXPECT_DOUBLE_EQ(arc.CHORD_LENGTH.GetDouble(), 8.0);
  EXPECT_DOUBLE_EQ(arc.RADIUS.GetDouble(), 7.0);
  EXPECT_DOUBLE_EQ(arc.CHORD_ANGLE.GetDouble(), 45.0);

  EditFieldList entry;
  line.GetEditFieldsForEntry(entry);
  // Comparing the addresses checks that the list offers this event's own fields in exactly this
  // order. END.Z is not among them.
  EXPECT_EQ(std::vector<CEventField*>(entry.fields, entry.fields + entry.Count()),
            (std::vector<CEventField*>{&line.TANGENT, &line.END.X, &line.END.Y, &line.CONRAD, &line.ANGLE_END,
                                       &line.LENGTH, &line.LINE_ANGLE}));
  CGeoPosition start;
  line.START.X.SetDouble(3.0);
  // The point is filled in even though the call returns false, so a caller has to go by the return
  // value and not by the coordinates.
  EXPECT_FALSE(line.GetStartPoint(start)) << "the start belongs to the chain";
  EXPECT_DOUBLE_EQ(start.x, 3.0);
  TString gcode;
  CModalState modal;
  line.WriteGCode(modal, gcode);
  EXPECT_EQ(gcode.GetLength(), 0);
}

}  // namespace
