/*
 * Runs the step between an event list and the contour solver: events in an index range become
 * records, the records are solved as one chain, and the results go back into the events.
 * StartEvent supplies the position where the first element begins, OvuEvent makes a record and
 * later takes the solved one back, and OtherEvent does neither and so ends the chain. Events are
 * appended as temporaries, so the tests read results from the list's own items through At. The
 * taken counter tells an event that was handed an unsolved result from one that was never reached.
 */
#include "geometry/solver/OvuChainDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "geometry/GeoPosition.h"
#include "geometry/solver/OvuSolverEvent.h"
#include "tests/geometry/solver/OvuSolverFixture.h"

namespace {
// A contour start: it leaves the tool at its position.
class StartEvent : public COvuSolverEvent {
public:
  explicit StartEvent(const CGeoPosition& position) : position(position) {}
  std::unique_ptr<EventListItem> CloneItem() const override { return std::make_unique<StartEvent>(*this); }
  bool GetSolverStartPosition(CGeoPosition& out) override {
    out = position;
    return true;
  }
  CGeoPosition position;
};

// An Ovu event keeping its values as the cells of a record.
class OvuEvent : public COvuSolverEvent {
public:
  // Filling a real record first lets the cells start with the kinds and modes that
  // NewContourElement sets for this code.
  OvuEvent(int code, const std::function<void(COvuElement*)>& fill) : code(code) {
    COvuElement* record = NewContourElement(code);
    fill(record);
    // The record's own Size limits the copy. The cells member has room for an arc, and copying
    // that much from a line record would read past its end.
    std::memcpy(static_cast<void*>(&cells), record, record->Size);
    FreeContourElement(record);
  }
  std::unique_ptr<EventListItem> CloneItem() const override { return std::make_unique<OvuEvent>(*this); }
  // The record is built anew, so its header belongs to it, and just the cells and the solved state
  // are carried over. The event keeps no pointer to it, so freeing it falls to the caller.
  COvuElement* MakeSolverElement() override {
    COvuElement* record = NewContourElement(code);
    CopyCells(reinterpret_cast<char*>(record), reinterpret_cast<const char*>(&cells), record->Size);
    record->Solved = solved;
    return record;
  }
  void TakeSolverElement(const COvuElement& record) override {
    solved = record.Solved;
    CopyCells(reinterpret_cast<char*>(&cells), reinterpret_cast<const char*>(&record), record.Size);
    ++taken;
  }
  COvuLineCells& Line() { return cells.line; }

  int code;
  COvuArcElement cells{};
  std::uint8_t solved = 0;
  int taken = 0;

private:
  // The size counts the whole record, so the header is subtracted. Leaving the header out keeps
  // the target's own type, size and node.
  static void CopyCells(char* to, const char* from, int size) {
    std::memcpy(to + sizeof(COvuElement), from + sizeof(COvuElement), size - sizeof(COvuElement));
  }
};

// Any other event ends a contour.
class OtherEvent : public COvuSolverEvent {
public:
  std::unique_ptr<EventListItem> CloneItem() const override { return std::make_unique<OtherEvent>(*this); }
};

class OvuDriverTest : public ::testing::Test {
protected:
  void AddStart(double x, double y, bool xAbsolute = true) {
    CGeoPosition position(x, y, 0, 0);
    position.xAbs = xAbsolute ? 1 : 0;
    events.Append(StartEvent(position));
  }
  void AddPolarLine(double angle, double length) {
    events.Append(OvuEvent(OvuCodeTangentLine, [&](COvuElement* e) {
      Give(Cells(e).lineang, angle);
      Give(Cells(e).len, length);
    }));
  }
  // The start event has index 0, so the first element of a contour is at 1.
  OvuEvent* At(int index) {
    events.ClearErrors();
    events.SeekTo(index);
    return events.Current<OvuEvent>();
  }

  EventList events;
};

TEST_F(OvuDriverTest, SolvesTheEventsOfOneContour) {
  AddStart(1, 2);
  AddPolarLine(0, 10);
  AddPolarLine(90, 5);
  AddPolarLine(180, 3);  // after the contour's last index
  // The last index is included: the lines at 1 and 2 are solved and the one at 3 is left alone.
  // From (1, 2), 10 along +X ends at (11, 2), and 5 up ends at (11, 7).
  SolveOvuChain(events, 0, 2, false);
  OvuEvent* first = At(1);
  OvuEvent* second = At(2);
  EXPECT_EQ(first->solved, 1);
  // The start position enters the first element as a given value, not a computed one.
  EXPECT_EQ(first->Line().beginX.State, OvuGiven);
  EXPECT_NEAR(first->Line().endX.Value, 11, 1e-9);
  EXPECT_EQ(second->solved, 1);
  EXPECT_NEAR(second->Line().endY.Value, 7, 1e-9);
  EXPECT_EQ(At(3)->taken, 0);
}

TEST_F(OvuDriverTest, StartPositionOfTheFirstElement) {
  struct Case {
    const char* name;
    bool lathe;
    bool xAbsolute;
    // A lathe start X of 50 is a diameter and becomes the radius 25. The length of 10 is not
    // halved, so that line ends at 35.
    double beginX;
    OvuMode mode;
  } cases[] = {
      {"mill", false, true, 50, OvuAbsolute},
      {"lathe diameter to radius", true, true, 25, OvuAbsolute},
      {"incremental start", false, false, 50, OvuIncremental},
  };
  for (const Case& c : cases) {
    events.RemoveAll();
    AddStart(50, 0, c.xAbsolute);
    AddPolarLine(0, 10);
    SolveOvuChain(events, 0, 1, c.lathe);
    OvuEvent* line = At(1);
    EXPECT_EQ(line->Line().beginX.Value, c.beginX) << c.name;
    EXPECT_EQ(line->Line().beginX.Flags & OvuModeMask, c.mode) << c.name;
    EXPECT_EQ(line->solved, 1) << c.name;
    EXPECT_NEAR(line->Line().endX.Value, c.beginX + 10, 1e-9) << c.name;
  }
}

TEST_F(OvuDriverTest, ChainEndsAtTheFirstOtherEvent) {
  AddStart(0, 0);
  events.Append(OtherEvent());
  AddPolarLine(0, 10);
  SolveOvuChain(events, 0, 2, false);
  EXPECT_EQ(At(2)->taken, 0);

  COvuChainNode* chain = NewContourChain();
  CollectOvuChain(events, 0, 2, chain, false);
  // Elements count from 1, so a null first element means an empty chain, even though a line
  // follows the other event.
  EXPECT_EQ(GetContourElement(1, chain), nullptr);
  EXPECT_EQ(StoreOvuChainResults(chain, 0, 2, events), 0);  // no record for the other event
  FreeContourChain(chain);
}

TEST_F(OvuDriverTest, NothingToSolve) {
  AddStart(0, 0);
  AddPolarLine(0, 10);
  // A last index equal to the start index leaves no elements to solve.
  SolveOvuChain(events, 0, 0, false);
  EXPECT_EQ(At(1)->taken, 0);
  // Both indices lie past the two events in the list, and the call must leave them untouched.
  SolveOvuChain(events, 7, 9, false);
  EXPECT_EQ(At(1)->taken, 0);
}

TEST_F(OvuDriverTest, UnsolvedElementsAreHandedBackToo) {
  AddStart(0, 0);
  AddPolarLine(0, 10);
  events.Append(OvuEvent(OvuCodeLine, [](COvuElement*) {}));
  SolveOvuChain(events, 0, 2, false);
  OvuEvent* open = At(2);
  EXPECT_EQ(open->taken, 1);
  EXPECT_EQ(open->solved, 0);
  // The open line still learns its begin from the end of the line before it, and the cell is
  // marked computed, not given.
  EXPECT_EQ(open->Line().beginX.State, OvuComputed);
  EXPECT_NEAR(open->Line().beginX.Value, 10, 1e-9);
}
}  // namespace
