/*
 * Checks the layer beneath the geometric rules: records made from codes, cells being reset,
 * records copied into a chain, and how often the solver runs an element's step. A caller makes a
 * record, fills its cells and adds it to a chain, which stores a copy, so the record and the chain
 * are freed separately. Elements are then fetched from the chain by number, starting at 1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/geometry/solver/OvuSolverFixture.h"

namespace {
TEST(OvuRecords, CodesMakeLinesAndArcs) {
  // Codes 100 to 103 stand for line, arc, tangent line and tangent arc, and 104 to 107 repeat that
  // order. The codes just outside, 99 and 108, give null.
  struct Case {
    int code;
    bool made;
    int type;
    bool tangent;
  } cases[] = {{99, false, 0, false}, {108, false, 0, false}, {100, true, OvuTypeLine, false},
               {104, true, OvuTypeLine, false}, {101, true, OvuTypeArc, false}, {105, true, OvuTypeArc, false},
               {102, true, OvuTypeLine, true},  {106, true, OvuTypeLine, true},  {103, true, OvuTypeArc, true},
               {107, true, OvuTypeArc, true}};
  for (const Case& c : cases) {
    COvuElement* e = NewContourElement(c.code);
    EXPECT_EQ(e != nullptr, c.made) << c.code;
    if (e == nullptr) continue;
    EXPECT_EQ(e->Type, c.type) << c.code;
    EXPECT_EQ((e->Flags & OvuTangent) != 0, c.tangent) << c.code;
    EXPECT_EQ(e->Tag, -1);
    EXPECT_EQ(Cells(e).lineang.Kind, OvuKindAngle);
    EXPECT_EQ(Cells(e).endX.Flags & OvuModeMask, OvuAbsolute);
    if (e->Type == OvuTypeArc) {
      EXPECT_EQ(Arc(e).centerX.Kind, OvuKindCenter);
    }
    FreeContourElement(e);
  }
}

TEST(OvuRecords, ResetKeepsGivenCells) {
  COvuCell given{};
  Give(given, 7, OvuIncremental);
  ResetCell(given);
  EXPECT_EQ(given.Value, 7);
  EXPECT_EQ(given.Flags & OvuModeMask, OvuIncremental);
  COvuCell computed{};
  // A computed cell loses its state, value and mode, but its guess and the bit that marks it valid
  // stay, so the hint is still there for another solve.
  computed.State = OvuComputed;
  computed.Value = 3;
  computed.Flags = static_cast<std::uint32_t>(OvuIncremental) | OvuGuessValid;
  computed.Guess = 9;
  ResetCell(computed);
  EXPECT_EQ(computed.State, OvuUnknown);
  EXPECT_EQ(computed.Value, 0);
  EXPECT_EQ(computed.Flags & OvuModeMask, OvuAbsolute);
  EXPECT_EQ(computed.Guess, 9);
  EXPECT_TRUE(computed.Flags & OvuGuessValid);
}

TEST_F(OvuChainTest, ChainHoldsIndependentCopies) {
  COvuElement* record = NewContourElement(OvuCodeLine);
  Give(Cells(record).endX, 5);
  COvuElement* first = AddContourElement(chain, record);
  COvuElement* second = AddContourElement(chain, record);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Adding writes the new copy's node into the caller's record, so after two adds the record
  // refers to the second copy.
  EXPECT_EQ(record->Node, second->Node);
  Cells(first).endX.Value = 9;
  EXPECT_EQ(Cells(second).endX.Value, 5);
  EXPECT_EQ(GetContourElement(1, chain), first);
  EXPECT_EQ(GetContourElement(2, chain), second);
  EXPECT_EQ(GetContourElement(0, chain), nullptr);
  EXPECT_EQ(GetContourElement(3, chain), nullptr);
  // A record whose size does not fit its kind is refused instead of copied past its end.
  record->Size = 4096;
  EXPECT_EQ(AddContourElement(chain, record), nullptr);
  record->Type = 9;
  EXPECT_EQ(AddContourElement(chain, record), nullptr);
  // Size and Type are wrong by now, so freeing a record must not depend on them.
  FreeContourElement(record);
  EXPECT_EQ(AddContourElement(nullptr, first), nullptr);
}

TEST(OvuChain, MissingChainIsEmpty) {
  SolveContourChain(nullptr);
  EXPECT_EQ(GetContourElement(1, nullptr), nullptr);
  FreeContourChain(nullptr);
}

// The step is a free function with no state of its own, so the count lives outside it and has to
// be reset before use.
int stepCalls = 0;
int CountingStep(COvuElement*) {
  ++stepCalls;
  // Returning 0 reports no progress, which lets the solver stop after one pass: three elements,
  // three calls.
  return 0;
}

TEST_F(OvuChainTest, NothingSolvableRunsOnePass) {
  for (int i = 0; i < 3; ++i) AddLine([](COvuLineCells&) {})->SolveStep = CountingStep;
  stepCalls = 0;
  Solve();
  EXPECT_EQ(stepCalls, 3);
  // Solved once; without a new element a second solve computes nothing.
  Solve();
  EXPECT_EQ(stepCalls, 3);
}

TEST_F(OvuChainTest, IncrementalCentreIsRelativeToTheEnd) {
  COvuElement* arc = AddArc(2, [](COvuArcElement& a) {
    Give(a.line.beginX, 0);
    Give(a.line.beginY, 0);
    Give(a.line.endX, 10);
    Give(a.line.endY, 0);
    // Counted from the end (10, 0), the centre is (5, 0), which is 5 from both ends. Counted from
    // the begin it would be (-5, 0), 5 from one end and 15 from the other, and no arc would fit.
    Give(a.centerX, -5, OvuIncremental);
    Give(a.centerY, 0, OvuIncremental);
  });
  Solve();
  EXPECT_EQ(arc->Solved, 1);
  EXPECT_NEAR(Arc(arc).radius.Value, 5, 1e-9);
  EXPECT_NEAR(Arc(arc).chordang.Value, 180, 1e-9);
}
}  // namespace
