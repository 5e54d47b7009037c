/*
 * Checks the G-code text that events write, piece by piece: moves, arcs, depth passes, auxiliary
 * functions, tool and fixture changes, headers and repeat groups. The writers append to one text
 * and share a modal state, which remembers the last position and tool written, so what a call
 * produces depends on the calls before it. Most tests therefore set up the state, call a writer,
 * compare the exact text, then empty it before the next call. Positions in the modal state are in
 * millimetres, and conversion to inches happens only in the text.
 */
#include "events/EventGCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Slave.h"
#include "events/Event.h"
#include "events/ModalState.h"
#include "framework/TString.h"
#include "geometry/GeoArcData.h"
#include "tests/events/EventModelFixture.h"

namespace {

using testevents::MoveEvent;

// No board runs behind these tests: take the posted command off the mailbox as the board would.
void TakeBoardCommand() { GetSlave().GetSharedBlock()->Proceed = 0; }

// Holds the event, modal state and text that the writers work on. Clearing the code leaves the
// modal state as it was, so later calls in a test continue from the earlier position and tool.
class GCodePieces : public EventModelTest {
protected:
  std::string Code() const { return code.GetText(); }
  void ClearCode() {
    code.Free();
  }

  MoveEvent event;
  CModalState modal;
  TString code;
};

// The same millimetre arguments are written in both units, 25.4 becoming X1.000000 in inches. The
// closing G64 is left out when the starting speed kind is 1.
TEST_F(GCodePieces, RapidMoveInBothUnits) {
  GetSysStat().SetInch();
  event.WriteRapidMove(modal, code, 25.4, 0, -12.7);
  EXPECT_EQ(Code(), "G61\nG0 X1.000000 Y0.000000 Z-0.500000\nG64\n");
  EXPECT_DOUBLE_EQ(modal.lastWritten.x, 25.4) << "the position is kept in millimetres";
  ClearCode();
  GetSysStat().SetMetric();
  event.WriteRapidMove(modal, code, 25.4, 0, -12.7);
  EXPECT_EQ(Code(), "G61\nG0 X25.400000 Y0.000000 Z-12.700000\nG64\n");
  ClearCode();
  modal.start.speedKind.Set(1, true);
  event.WriteRapidMove(modal, code, 1, 2, 3);
  EXPECT_EQ(Code(), "G61\nG0 X1.000000 Y2.000000 Z3.000000\n") << "no G64 under surface speed";
}

TEST_F(GCodePieces, FeedMoveAndTheZeroFeedFlag) {
  event.WriteFeedMove(modal, code, 250, 1, 2, -3, 0);
  EXPECT_EQ(Code(), "F250.000000\nG1 X1.000000 Y2.000000 Z-3.000000\nG64\n");
  EXPECT_FALSE(event.HasZeroFeed());
  // The first move left the tool at X1 Y2. On mode 2 a zero feed is therefore not flagged for X1,
  // where only Z changes, but is for X5; on mode 1 it is flagged.
  struct Case {
    int mode;
    double x;
    bool zero;
  } cases[] = {{2, 1, false}, {2, 5, true}, {1, 1, true}};
  for (const Case& c : cases) {
    MachineMode = c.mode;
    event.SetZeroFeed(false);
    event.WriteFeedMove(modal, code, 0, c.x, 2, -9, 0);
    EXPECT_EQ(event.HasZeroFeed(), c.zero) << "mode " << c.mode << " x " << c.x;
  }
}

// The feed kind is 1 in both calls, but the G99 word appears only once the product model has
// spindle control.
TEST_F(GCodePieces, FeedKindWordsNeedSpindleControl) {
  modal.end.feedKind.Set(1, true);
  event.WriteFeedMove(modal, code, 1, 0, 0, 0, 0);
  EXPECT_EQ(Code().substr(0, 1), "F");
  ProductModel model = GetSysStat().GetProductModel();
  model.spindleControl = true;
  GetSysStat().SetProductModel(model);
  ClearCode();
  event.WriteFeedMove(modal, code, 1, 0, 0, 0, 0);
  EXPECT_EQ(Code().substr(0, 4), "G99\n");
}

// A rise of 0.0004 between the arc's ends and its centre still counts as flat and gives G17, while
// 0.001 already calls for a tilted plane through G16. The last value of Set chooses the direction,
// 1 for G3 and 0 for G2.
TEST_F(GCodePieces, ArcPlaneAndCentreOffsets) {
  CGeoArcData arc;
  arc.Set(10, 0, 0, 0, 10, 0, 0, 0, 0.0004, 1);
  modal.lastWritten.SetXYZ(10, 0, 0);
  event.WriteArcMove(modal, code, 100, arc, false);
  EXPECT_EQ(Code(), "F100.000000\nG17\nG3 X0.000000 Y10.000000 Z0.000000 I-10.000000 J0.000000 K0.000400\nG64\n");
  // The second arc depends on this position: its J is 0 - 10 = -10, although its own start is
  // given as 10, 0, 0.
  EXPECT_DOUBLE_EQ(modal.lastWritten.y, 10.0);
  ClearCode();
  CGeoArcData tilted;
  tilted.Set(10, 0, 0, 0, 10, 0, 0, 0, 0.001, 0);
  event.WriteArcMove(modal, code, 100, tilted, true);
  const std::string text = Code();
  EXPECT_EQ(text.find("G17"), std::string::npos);
  EXPECT_NE(text.find("G16 D"), std::string::npos);
  // I, J and K run from where the tool is, the end of the first arc.
  EXPECT_NE(text.find(" E 90.0\nG2 X0.000000 Y10.000000 Z0.000000 I0.000000 J-10.000000 K0.001000\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - 4), "G61\n");
}

TEST_F(GCodePieces, HelixLines) {
  CGeoHelixData helix;
  const double center[3] = {0, 0, 0};
  helix.Set(center, -2, 0, 2, 5, 0);
  event.WriteHelixMove(modal, code, 50, helix, true);
  EXPECT_EQ(Code(),
            "G61\nF50.000000\nG17\nG6 X5.000000 Y0.000000 Z-2.000000 I-5.000000 J0.000000 K0.000000 D2.000000\n");
  EXPECT_DOUBLE_EQ(modal.lastWritten.z, -2.0);
}

// Collects the Z target of each feed move in order. The blank in "G1 " keeps words such as G17
// from matching, and every G1 line must carry a Z word for the depth to be read from the right
// line.
std::vector<double> FeedDepths(const std::string& text) {
  std::vector<double> depths;
  for (size_t at = text.find("G1 "); at != std::string::npos; at = text.find("G1 ", at + 1))
    depths.push_back(std::stod(text.substr(text.find(" Z", at) + 2)));
  return depths;
}

TEST_F(GCodePieces, ZPassSeries) {
  // Three passes to -6 are split in two ways: mode 0 takes shrinking steps of 3, 2 and 1, modes 2
  // and 3 equal steps of 2. Mode 3 makes the same cuts as mode 2 with two fewer rapids.
  struct Case {
    int mode;
    std::vector<double> depths;
    size_t rapids;
  } cases[] = {{0, {-3, -5, -6}, 5}, {2, {-2, -4, -6}, 5}, {3, {-2, -4, -6}, 3}};
  for (const Case& c : cases) {
    ClearCode();
    event.WriteZPasses(modal, code, 0, 3, 100, 1, 1, -6, 0, c.mode);
    const std::string text = Code();
    const std::vector<double> depths = FeedDepths(text);
    ASSERT_EQ(depths.size(), c.depths.size()) << c.mode;
    for (size_t i = 0; i < depths.size(); ++i) EXPECT_NEAR(depths[i], c.depths[i], 1e-6) << "mode " << c.mode;
    size_t rapids = 0;
    for (size_t at = text.find("G0 "); at != std::string::npos; at = text.find("G0 ", at + 1)) ++rapids;
    EXPECT_EQ(rapids, c.rapids) << "mode " << c.mode;
  }
  ClearCode();
  event.WriteZPasses(modal, code, 0, 1, 100, 0, 0, -1, 500, 0);
  EXPECT_NE(Code().find("G4 P500\n"), std::string::npos) << "the dwell in whole milliseconds";
  EXPECT_EQ(FeedDepths(Code()).size(), 1u);
}

TEST_F(GCodePieces, AuxFunctions) {
  // Each digit of the code adds its own word. At the start 1, 2 and 3 give M08, M07 and M21; at
  // the end 1 and 2 share a single M09 and 4 gives M05. A start code of 4 still ends the line,
  // while 0 writes nothing.
  struct Case {
    int begin;
    const char* beginCode;
    int end;
    const char* endCode;
  } cases[] = {
      {12, "M08 M07\n", 12, "M09\n"},
      {2, " M07\n", 124, "M09 M05\n"},
      {4, "\n", 3, " M21\n"},
      {0, "", 0, ""},
      {123, "M08 M07 M21\n", 21, " M09\n"},
  };
  for (const Case& c : cases) {
    event.AUXBEG.SetInt(c.begin);
    event.AUXEND.SetInt(c.end);
    ClearCode();
    event.WriteAuxBegin(code);
    EXPECT_EQ(Code(), c.beginCode) << c.begin;
    ClearCode();
    event.WriteAuxEnd(code);
    EXPECT_EQ(Code(), c.endCode) << c.end;
  }
}

// A change needs both the program's fixture switch and a fixture different from the previous one.
// Fixture 3 is written as G56, counting from G54 for the first.
TEST_F(GCodePieces, FixtureChangeOnlyWhenFixturesAreUsed) {
  modal.previous.fixture.Set(1, true);
  modal.end.fixture.Set(3, true);
  EXPECT_FALSE(WriteFixtureChange(modal, code));
  Program().USE_FIXTURE = 1;
  EXPECT_TRUE(WriteFixtureChange(modal, code));
  EXPECT_EQ(Code(), "G56\n");
  modal.previous.fixture.Set(3, true);
  EXPECT_FALSE(WriteFixtureChange(modal, code));
}

TEST_F(GCodePieces, ToolChanges) {
  modal.end.tool.Set(4, true);
  // Writing the change also records tool 4 as current, which is why the same call produces nothing
  // the second time.
  WriteToolChange(modal, code);
  EXPECT_EQ(Code(), "T4\n M06\n");
  ClearCode();
  WriteToolChange(modal, code);
  EXPECT_EQ(Code(), "") << "the same tool is not changed again";
  ClearCode();
  modal.start.tool.Set(5, true);
  modal.end.spindleSpeed.Set(1200.7, true);
  // The speed loses its fraction, 1200.7 becoming S1200. The return value tells whether a tool was
  // written: with the tool unset the speed still appears, but the result is false.
  EXPECT_TRUE(WriteToolAndSpeed(modal, code));
  EXPECT_EQ(Code(), "T5 M06\nS1200\n");
  ClearCode();
  modal.start.tool.set = 0;
  EXPECT_FALSE(WriteToolAndSpeed(modal, code));
  EXPECT_EQ(Code(), "S1200\n");
}

TEST_F(GCodePieces, ToolOffsetChangeGoesToTheReferenceOrRetracts) {
  GetSysStat().ReferenceValue(1) = 100;
  GetSysStat().ReferenceValue(2) = 50;
  GetSysStat().SetReferenceSet(true);
  modal.end.tool.Set(2, true);
  CCoordField z;
  event.WriteToolOffsetChange(modal, code, z);
  EXPECT_EQ(Code(), "T2 M06\n");
  EXPECT_DOUBLE_EQ(modal.lastWritten.x, 100.0);
  ClearCode();
  modal.previous.zRapid.Set(8, true);
  modal.end.zRapid.Set(5, true);
  // Tool 2 is already in place, so this call moves to the reference X100 Y50 instead. It goes at
  // Z8, the previous rapid height and the higher of the two, and hands that height back through z.
  event.WriteToolOffsetChange(modal, code, z);
  EXPECT_EQ(Code(), "G61\nG0 X100.000000 Y50.000000 Z8.000000\nG64\n");
  EXPECT_DOUBLE_EQ(z.GetDouble(), 8.0);
}

TEST_F(GCodePieces, SpindleModePrefix) {
  ProductModel model = GetSysStat().GetProductModel();
  model.spindleControl = true;
  GetSysStat().SetProductModel(model);
  modal.previous.spindleSpeed.Set(1000, true);
  modal.end.spindleSpeed.Set(1000, true);
  // With the same speed and kind on both sides there is nothing to write.
  EXPECT_FALSE(WriteSpindleModePrefix(modal, code));
  modal.end.speedKind.Set(1, true);
  // A surface speed of 100 metres per minute is about 328.08 feet, hence S328 in inches.
  modal.end.spindleSpeed.Set(100, true);
  GetSysStat().SetInch();
  EXPECT_TRUE(WriteSpindleModePrefix(modal, code));
  EXPECT_EQ(Code(), "G96\nS328\n");
}

TEST_F(GCodePieces, HeaderKeepsCommentsFromEndingEarly) {
  event.SetEventNumber(3);
  // Written as it stands, the closing bracket would end the G-code comment and leave G0 X0 as a
  // live move. Brackets are therefore replaced by blanks in the output only.
  event.COMMENT.SetText("DRILL) G0 X0 (");
  event.WriteGCodeHeader(code);
  EXPECT_EQ(Code(), "(Event 3)\nN3 (MOVE)\n");
  ClearCode();
  Program().USE_COMMENTS = 1;
  event.WriteGCodeHeader(code);
  EXPECT_EQ(Code(), "(Event 3)\n($COMMENT DRILL  G0 X0  )\nN3 (MOVE)\n");
  EXPECT_EQ(event.COMMENT.Text(), "DRILL) G0 X0 (") << "the event keeps its text";
}

// On mode 2 the program stops after the rapid with M00 so that Z can be set by hand, then feeds.
// Compensation is cancelled with G40 before G41 is switched on.
TEST_F(GCodePieces, ApproachOnTwoAxisMillAsksToSetZ) {
  MachineMode = 2;
  event.WriteApproachMove(modal, code, 5, 100, 1, 2, -1, 41);
  const std::string text = Code();
  EXPECT_EQ(text.substr(0, 4), "G40\n");
  EXPECT_NE(text.find("G41\nG61\nG0 X1.000000 Y2.000000 Z5.000000\nG64\nM00 (Set Z)\nF100.000000\nG1"), std::string::npos)
      << text;
  ClearCode();
  GetSysStat().TrialRunOn();
  TakeBoardCommand();
  // In a trial run the stop is left out, and since the target Z equals the clearance of 5 there is
  // no feed move either.
  event.WriteApproachMove(modal, code, 5, 100, 1, 2, 5, 0);
  GetSysStat().TrialRunOff();
  TakeBoardCommand();
  EXPECT_EQ(Code().find("M00"), std::string::npos);
  EXPECT_EQ(Code().find("G1 "), std::string::npos) << "no feed when already at the clearance";
}

TEST_F(GCodePieces, RepeatGroupNumbersItsPasses) {
  EventList group;
  // Six copies make three passes of two events; a new pass begins where number 7 comes round
  // again.
  for (int number : {7, 8, 7, 8, 7, 8}) {
    MoveEvent copy;
    copy.SetEventNumber(number);
    group.Append(copy);
  }
  WriteRepeatGroup(modal, code, &group, false);
  const std::string text = Code();
  const size_t first = text.find("($REPEAT 1 )\n");
  const size_t second = text.find("($REPEAT 2 )\n");
  const size_t third = text.find("($REPEAT 3 )\n");
  ASSERT_EQ(first, 0u);
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(text.find("(Event 8)"), second);
  // The marker is 13 characters long, so the text right after it must be the first event of the
  // second pass. A closing marker numbered 0 ends the group.
  EXPECT_EQ(text.substr(second + 13, 10), "(Event 7)\n");
  EXPECT_EQ(text.substr(text.size() - 13), "($REPEAT 0 )\n");
  EXPECT_EQ(Program().GetExpansionList(), nullptr);
  EXPECT_FALSE(GetSysStat().TestStopFlags(3));
}

TEST_F(GCodePieces, RepeatGroupStopsOnRequest) {
  EventList group;
  group.Append(MoveEvent());
  // The stop is requested beforehand, so only the opening marker is written, with no event and no
  // closing marker, and the request stays set.
  GetSysStat().RequestStop();
  WriteRepeatGroup(modal, code, &group, false);
  EXPECT_EQ(Code(), "($REPEAT 1 )\n");
  EXPECT_TRUE(GetSysStat().TestStopFlags(1));
  ClearCode();
  WriteRepeatGroup(modal, code, nullptr, false);
  EXPECT_EQ(Code(), "");
}

TEST_F(GCodePieces, PeekAndContinuity) {
  MoveEvent next;
  next.END.X.SetDouble(3);
  Program().events.Append(event);
  Program().events.Append(next);
  CModalState copy(modal);
  // Peeking from event 1 finds the second event and its end X of 3. From event 2 there is no next
  // one, which is reported as false without raising an error flag on the list.
  copy.start.eventNumber = 1;
  EventKind kind = kNoEventKind;
  ASSERT_TRUE(event.PeekNextState(copy, kind));
  EXPECT_EQ(TypeNumber(kind), testevents::kMoveType);
  EXPECT_DOUBLE_EQ(copy.end.pointX.value, 3.0);
  copy.start.eventNumber = 2;
  EXPECT_FALSE(event.PeekNextState(copy, kind));
  EXPECT_EQ(Program().events.ErrorFlags(), 0);

  CModalState a, b;
  a.end.pointX.Set(1.0, true);
  // A gap of 0.01 still joins the two states, 0.02 does not. The last argument decides whether a
  // difference in compensation also breaks continuity.
  b.start.pointX.Set(1.01, true);
  EXPECT_TRUE(event.IsContinuousWith(a, b, true));
  b.start.compensation.Set(41, true);
  EXPECT_FALSE(event.IsContinuousWith(a, b, true));
  EXPECT_TRUE(event.IsContinuousWith(a, b, false));
  b.start.pointX.Set(1.02, true);
  EXPECT_FALSE(event.IsContinuousWith(a, b, false));
}

}  // namespace
