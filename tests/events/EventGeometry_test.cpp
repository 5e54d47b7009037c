// What the part drawing, the curve file, the contour solver and the tool-path code see of an event
// that has no geometry of its own, and of the program state they are handed.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "events/Event.h"
#include "events/ModalState.h"
#include "framework/TString.h"
#include "geometry/GeoLine.h"
#include "geometry/solver/OvuChainDriver.h"
#include "geometry/solver/OvuSolverEvent.h"
#include "tests/events/EventModelFixture.h"
#include "drawing/EventDrawStyle.h"

namespace {

using testevents::MoveEvent;
using testevents::RangeEvent;

using EventGeometry = EventModelTest;

// A move whose start point is its own, so its start state carries a point.
class StartPointEvent : public CEventClass<StartPointEvent, MoveEvent> {
public:
  // The base version runs first so the point set afterwards is not overwritten by it. What remains
  // in the snapshot is the base's work plus the three BEGIN coordinates.
  void GetStartState(CModalSnapshot& snapshot) override {
    MoveEvent::GetStartState(snapshot);
    snapshot.pointX.SetFromField(BEGIN.X);
    snapshot.pointY.SetFromField(BEGIN.Y);
    snapshot.pointZ.SetFromField(BEGIN.Z);
  }

  CPointFields BEGIN;
};

TEST_F(EventGeometry, EventsWithoutGeometryDrawAndWriteNothing) {
  MoveEvent move;
  RangeEvent range;
  const EventDrawStyle style;
  // Four different non-zero values, so a write to one of them or a swap of two shows up in the
  // comparison after the table.
  double running[4] = {1, 2, 3, 4};
  double box[6] = {0, 0, 0, 0, 0, 0};
  CGeoLine line(CGeoPoint(0, 0, 0), CGeoPoint(5, 0, 0));
  double corner = 7;
  // The calls run while this array is being filled, in the order of the rows. By the time the loop
  // below reports the results, each operation has already had its chance to touch running and box,
  // so the checks at the end cover the whole table at once.
  struct Case {
    const char* operation;
    bool holds;
  } cases[] = {
      {"Draw gives 0", move.Draw(style, running, box) == 0},
      {"WriteCurveElement gives 0", move.WriteCurveElement(style, running, nullptr) == 0},
      {"not drawn from a contour element", move.As<HasContourElement>() == nullptr},
      {"no contour element", move.MakeContourElement(corner, running) == nullptr},
      {"no cycle element", move.MakeCycleElement(corner, running) == nullptr},
      {"not a contour element", !move.IsContourElement()},
      {"matches any element", move.MatchesElement(line)},
      {"corner is a radius", move.IsCornerRadius()},
      {"solved", move.IsSolved()},
      {"no solver record", move.MakeSolverElement() == nullptr},
      {"no expansion list", move.As<HasExpansion>() == nullptr},
      {"a move is no subprogram", !move.IsSubroutine()},
      {"a range event is one", range.IsSubroutine()},
      {"expanding succeeds", move.Expand()},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds) << c.operation;
  const double expected[4] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(running[i], expected[i]) << "running position " << i;
  for (double side : box) EXPECT_DOUBLE_EQ(side, 0.0);
}

TEST_F(EventGeometry, ProgramEventsAnswerTheContourSolver) {
  StartPointEvent start;
  start.BEGIN.X.SetDouble(10.0);
  start.BEGIN.Y.SetDouble(5.0);
  // Y is an increment of 5 and no event comes before this one, so it counts from 0 and resolves to
  // 0 + 5 = 5. The position then reports Y as absolute, although the field itself was incremental.
  start.BEGIN.Y.SetMode(CEventField::eIncremental);
  start.BEGIN.Z.SetDouble(-2.0);
  Program().events.Append(start);
  MoveEvent after;
  after.END.X.SetDouble(30.0);
  Program().events.Append(after);
  // Current answers for the event under the list's cursor, so the cursor has to be placed first.
  // The list holds its own copy of what was appended, and that copy is the one asked here.
  ASSERT_TRUE(Program().events.SeekTo(0));
  COvuSolverEvent* solverEvent = Program().events.Current<COvuSolverEvent>();
  ASSERT_NE(solverEvent, nullptr) << "every program event is a solver event";
  CGeoPosition position;
  ASSERT_TRUE(solverEvent->GetSolverStartPosition(position));
  EXPECT_DOUBLE_EQ(position.x, 10.0);
  EXPECT_DOUBLE_EQ(position.y, 5.0) << "resolved against a running position at 0";
  EXPECT_DOUBLE_EQ(position.z, -2.0);
  EXPECT_TRUE(position.yAbs);

  // The event after the start is no Ovu element: the chain stays empty and nothing changes.
  SolveOvuChain(Program().events, 0, 1, false);
  // The cursor is placed again rather than relied on after the solver has walked the list. X still
  // at 30 shows that the stored event kept its end point.
  ASSERT_TRUE(Program().events.SeekTo(1));
  const MoveEvent* stored = Program().events.Current<MoveEvent>();
  ASSERT_NE(stored, nullptr);
  EXPECT_DOUBLE_EQ(stored->END.X.GetDouble(), 30.0);
  EXPECT_TRUE(stored->IsSolved());
}

TEST_F(EventGeometry, ModalStateServesTheToolPathCode) {
  CModalState modal;
  StartPointEvent start;
  start.BEGIN.X.SetDouble(4.0);
  start.BEGIN.Y.SetDouble(-3.0);
  start.END.X.SetDouble(9.0);
  // Fills the start state from BEGIN and the end state from END, which gives start X 4 and end X
  // 9. The start point checks below and the Shift at the end of the test both read what this call
  // leaves behind.
  start.ComputeStates(modal);
  // The same object seen through the tool-path interface, so what is written through state can be
  // read back in modal and the other way round.
  ToolPathState& state = modal;
  EXPECT_DOUBLE_EQ(state.GetStartPoint().x, 4.0);
  EXPECT_DOUBLE_EQ(state.GetStartPoint().y, -3.0);

  TString out;
  start.WriteFeedMove(modal, out, 100.0, 12.0, 8.0, -1.0, 0);
  EXPECT_DOUBLE_EQ(state.GetCurrentPosition().x, 12.0) << "the tool stands where the last move went";
  EXPECT_DOUBLE_EQ(state.GetMachinePosition().y, 8.0);

  // The clone is taken while the tool stands at X 12. The rapid move then takes the original to X
  // 50 and leaves the clone at 12, and Assign brings the original back to 12.
  std::unique_ptr<ToolPathState> copy = state.Clone();
  start.WriteRapidMove(modal, out, 50.0, 50.0, 10.0);
  EXPECT_DOUBLE_EQ(copy->GetCurrentPosition().x, 12.0) << "a clone goes its own way";
  state.Assign(*copy);
  EXPECT_DOUBLE_EQ(state.GetCurrentPosition().x, 12.0);

  // The bool of the interface is kept as a number in the modal state: true becomes 1, false
  // becomes 0.
  state.SetContinuousContour(true);
  EXPECT_EQ(modal.continuation, 1);
  state.SetContinuousContour(false);
  EXPECT_EQ(modal.continuation, 0);
  // The new start X is 9, the event's END.X from ComputeStates, and not the 12 or 50 of the moves
  // written in between. Written moves change the tool position but not the end state that Shift
  // hands on.
  state.Shift();
  EXPECT_DOUBLE_EQ(state.GetStartPoint().x, 9.0) << "the event's end state becomes the start";
}

TEST_F(EventGeometry, EventMessagesCarryTheEventNumber) {
  MoveEvent move;
  // The number has to be on the event before the message is shown, because ShowMessage takes only
  // the message id and adds the event's number itself.
  move.SetEventNumber(7);
  move.ShowMessage(9220);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, 0);
  EXPECT_EQ(messages[0].id, 9220);
  EXPECT_EQ(messages[0].number, 7);
}

}  // namespace
