// Events seen by the tool-path code: its move writers write the event model's G-code, a contour pass
// walks program events, and its messages carry the event's number.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "events/Event.h"
#include "events/ModalState.h"
#include "framework/EventList.h"
#include "framework/TString.h"
#include "geometry/GeoArcData.h"
#include "geometry/toolpaths/ToolPathEvent.h"
#include "tests/events/EventModelFixture.h"

namespace {

using testevents::ContourLineEvent;
using testevents::MoveEvent;

// A program state of another kind than the modal state.
class ForeignState : public ToolPathState {
public:
  std::unique_ptr<ToolPathState> Clone() const override { return std::make_unique<ForeignState>(); }
  void Assign(const ToolPathState&) override {}
  void Shift() override {}
  CGeoPoint GetStartPoint() const override { return {}; }
  CGeoPoint GetCurrentPosition() const override { return {}; }
  CGeoPoint GetMachinePosition() const override { return {}; }
  void SetContinuousContour(bool) override {}
};

class EventToolPath : public EventModelTest {
protected:
  // Tool 3 and X 4 are taken into modal here, so the tests start from a state that already knows
  // the event instead of a blank one.
  EventToolPath() {
    event.TOOL.SetInt(3);
    event.END.X.SetDouble(4.0);
    event.ComputeStates(modal);
  }

  MoveEvent event;
  CModalState modal;
};

TEST_F(EventToolPath, MoveWritersWriteTheEventModelsGCode) {
  CGeoArcData arc;
  arc.Set(10, 0, 0, 0, 10, 0, 0, 0, 0.0004, 1);
  // Each row makes the same move twice, once through the tool-path interface with a std::string
  // and once through the event model with a TString. The model's output is the reference, so no
  // G-code is spelled out here and a change of format in the model needs no change in this table.
  struct Case {
    const char* name;
    std::function<void(ToolPathEvent&, ToolPathState&, std::string&)> viaToolPath;
    std::function<void(CEvent&, CModalState&, TString&)> viaModel;
  } cases[] = {
      {"rapid", [](ToolPathEvent& e, ToolPathState& s, std::string& o) { e.WriteRapidMove(s, o, 1, 2, 3); },
       [](CEvent& e, CModalState& m, TString& o) { e.WriteRapidMove(m, o, 1, 2, 3); }},
      {"feed", [](ToolPathEvent& e, ToolPathState& s, std::string& o) { e.WriteFeedMove(s, o, 250, 1, 2, -3, 0); },
       [](CEvent& e, CModalState& m, TString& o) { e.WriteFeedMove(m, o, 250, 1, 2, -3, 0); }},
      {"feed without a feed", [](ToolPathEvent& e, ToolPathState& s, std::string& o) { e.WriteFeedMove(s, o, 0, 5, 2, -3, 0); },
       [](CEvent& e, CModalState& m, TString& o) { e.WriteFeedMove(m, o, 0, 5, 2, -3, 0); }},
      {"feed to a point",
       [](ToolPathEvent& e, ToolPathState& s, std::string& o) { e.WriteFeedMoveTo(s, o, 80, CGeoPoint(7, 8, 9), 0); },
       [](CEvent& e, CModalState& m, TString& o) {
         // The event model takes the target as a plain array of three doubles where the tool-path
         // interface takes a point object.
         const double point[3] = {7, 8, 9};
         e.WriteFeedMoveTo(m, o, 80, point, 0);
       }},
      {"arc", [&arc](ToolPathEvent& e, ToolPathState& s, std::string& o) { e.WriteArcMove(s, o, 100, arc, 0); },
       [&arc](CEvent& e, CModalState& m, TString& o) { e.WriteArcMove(m, o, 100, arc, false); }},
      {"arc with exact stop", [&arc](ToolPathEvent& e, ToolPathState& s, std::string& o) { e.WriteArcMove(s, o, 100, arc, 1); },
       [&arc](CEvent& e, CModalState& m, TString& o) { e.WriteArcMove(m, o, 100, arc, true); }},
      {"approach with compensation",
       [](ToolPathEvent& e, ToolPathState& s, std::string& o) { e.WriteApproachMove(s, o, 5, 100, 1, 2, -1, 41); },
       [](CEvent& e, CModalState& m, TString& o) { e.WriteApproachMove(m, o, 5, 100, 1, 2, -1, 41); }},
      {"approach at the clearance",
       [](ToolPathEvent& e, ToolPathState& s, std::string& o) { e.WriteApproachMove(s, o, 5, 100, 1, 2, 5, 0); },
       [](CEvent& e, CModalState& m, TString& o) { e.WriteApproachMove(m, o, 5, 100, 1, 2, 5, 0); }},
  };
  // Both sides get fresh copies of the state and of the event in each round. The writers change
  // both, for example the tool position, so with shared copies a row would depend on the rows
  // before it and the two sides on each other.
  for (const Case& c : cases) {
    CModalState viaToolPath = modal;
    CModalState viaModel = modal;
    MoveEvent first = event;
    MoveEvent second = event;
    // Text already present shows that the writer appends and does not replace. Its five characters
    // are also the 5 in the size check below.
    std::string out = "kept\n";
    c.viaToolPath(first, viaToolPath, out);
    TString expected;
    c.viaModel(second, viaModel, expected);
    EXPECT_EQ(out, std::string("kept\n") + expected.GetText()) << c.name;
    EXPECT_GT(out.size(), 5u) << c.name << " writes something";
    const CGeoPoint a = viaToolPath.GetCurrentPosition();
    const CGeoPoint b = viaModel.GetCurrentPosition();
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << c.name << ": the tool stands at the same place";
    // Matters for the row with a feed of 0: the note about the missing feed is kept on the event,
    // not in the text, so comparing the output alone would not cover it.
    EXPECT_EQ(first.HasZeroFeed(), second.HasZeroFeed()) << c.name;
    EXPECT_EQ(viaToolPath.lastToolWritten, viaModel.lastToolWritten) << c.name;
  }
}

TEST_F(EventToolPath, AnotherKindOfStateWritesNothing) {
  ForeignState state;
  // Calls go through the base class reference, as the tool-path code makes them. The state type is
  // then known only at run time, and the writer has to find out for itself that it is not a modal
  // state.
  ToolPathEvent& writer = event;
  std::string out;
  writer.WriteRapidMove(state, out, 1, 2, 3);
  writer.WriteFeedMove(state, out, 100, 1, 2, 3, 0);
  writer.WriteApproachMove(state, out, 5, 100, 1, 2, 3, 41);
  writer.WriteArcMove(state, out, 100, CGeoArcData(), 1);
  EXPECT_TRUE(out.empty()) << out;
  // Taken for a modal state, it would be read and written out of bounds.
  writer.ComputeStates(state);
}

// Two contour line events of a program walked by the tool-path code with an outside offset of 1.
TEST_F(EventToolPath, ContourPassWalksProgramEvents) {
  // The contour runs from (0, 0) to (20, 0) and on to (20, 20), two sides with a left turn between
  // them. The list stores copies, so the local events are no longer connected to it after Append.
  EventList events;
  ContourLineEvent first;
  first.begin = CGeoPoint(0, 0, 0);
  first.END.X.SetDouble(20.0);
  events.Append(first);
  ContourLineEvent second;
  second.END.X.SetDouble(20.0);
  second.END.Y.SetDouble(20.0);
  events.Append(second);

  // Kept because the pass moves modal along. The expected code further down has to be written from
  // the state the pass started with.
  const CModalState before = modal;
  std::string out;
  ContourPathRequest request;
  request.FirstEvent = 0;
  request.LastEvent = 1;
  request.State = &modal;
  request.Output = &out;
  request.Z = -2;
  // An offset of 1 on side 1 lies to the right of the direction of travel. The first side, going
  // along +X, moves to Y -1, and the second, going along +Y, moves to X 21. The numbers expected
  // below follow from this.
  request.Offset = 1;
  request.Side = 1;
  request.ClearanceZ = 5;
  request.PlungeFeed = 100;
  request.CutFeed = 500;
  request.StartPosition[0] = 20;
  request.Events = &events;
  request.Approach = true;
  // The request holds only pointers to the state, the text, the list and this number, so these
  // have to live until the call is done.
  int error = 0;
  request.ErrorNumber = &error;
  ASSERT_TRUE(event.WriteContourPath(request)) << "error " << error;

  const std::string header = "(Event 1)\nN1 (LINE)\n";
  ASSERT_EQ(out.substr(0, header.size()), header) << out;
  CModalState expectedState = before;
  MoveEvent writer = event;
  TString approach;
  // The pass should come down at (0, -1), the contour's start moved by the offset, with the plunge
  // feed of 100, and then cut along Y -1 to X 20 with the cutting feed of 500.
  writer.WriteApproachMove(expectedState, approach, 5, 100, 0, -1, -2, 0);
  writer.WriteFeedMove(expectedState, approach, 500, 20, -1, -2, 0);
  // Compares just as many characters as the model wrote. How the outside corner from (20, -1) to
  // (21, 0) is written is left open by this test.
  EXPECT_EQ(out.substr(header.size(), approach.GetLength()), approach.GetText())
      << "approach and first side as the event model writes them:\n" << out;
  EXPECT_NE(out.find("(Event 2)\nN2 (LINE)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("G1 X21.000000 Y20.000000 Z-2.000000"), std::string::npos) << out;
  // The contour ends at (20, 20), which the offset takes to (21, 20) at the cutting depth of -2.
  const CGeoPoint end = modal.GetCurrentPosition();
  EXPECT_NEAR(end.x, 21, 1e-9);
  EXPECT_NEAR(end.y, 20, 1e-9);
  EXPECT_NEAR(end.z, -2, 1e-9);
  EXPECT_TRUE(messages.empty());
}

// A failed tool-path call shows nothing by itself; its messages reach the boxes when the event shows
// them, before any message of the event's own, and a copy of the event does not carry them along.
TEST_F(EventToolPath, ToolPathMessagesAreShownWhenTheEventShowsThem) {
  event.SetEventNumber(4);
  std::string out;
  // The half circle ends at another height on a line through its centre: no arc can be made.
  ASSERT_FALSE(event.WriteHalfCircle(modal, out, 1, 0, 0, 0, 10, 0, 2, 0.5, 200, 1));
  EXPECT_TRUE(messages.empty()) << "nothing is shown from inside the call";
  // The copy is taken while the original still holds the message of the failed call, otherwise the
  // empty list of the copy would prove nothing.
  const MoveEvent copy(event);
  EXPECT_TRUE(copy.GetMessages().empty()) << "the messages belong to the call, not to the event's copies";

  // Showing a message of its own first empties what the failed call left behind. So two messages
  // come out: 9154 with its own kind 2, then 9220, both with event number 4.
  event.ShowMessage(9220);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].id, 9154);
  EXPECT_EQ(messages[0].kind, 2);
  EXPECT_EQ(messages[0].number, 4);
  EXPECT_EQ(messages[1].id, 9220);
  EXPECT_EQ(messages[1].number, 4);

  // The second failure leaves one new message. The first Show call brings the count from 2 to 3,
  // and the second finds nothing left to show.
  ASSERT_FALSE(event.WriteHalfCircle(modal, out, 1, 0, 0, 0, 10, 0, 2, 0.5, 200, 1));
  event.ShowToolPathMessages();
  event.ShowToolPathMessages();
  EXPECT_EQ(messages.size(), 3u) << "each message is shown once";
}

}  // namespace
