/*
 * Gives solver tests a fresh contour chain and short ways to fill its cells. Add makes a record,
 * lets the test fill it and puts a copy in the chain; Solve then works on the chain, and Known
 * tells whether a cell has a value.
 */
#pragma once
// Builds solver chains cell by cell for the tests.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "geometry/solver/OvuSolver.h"

// The old mode bits are cleared first, so giving a cell twice leaves the last mode and keeps its
// other flags.
inline void Give(COvuCell& cell, double value, OvuMode mode = OvuAbsolute) {
  cell.Value = value;
  cell.State = OvuGiven;
  cell.Flags = (cell.Flags & ~OvuModeMask) | mode;
}

// State is left alone, so a guess does not make a cell Known. The guess mode sits three bits above
// the value mode.
inline void GiveGuess(COvuCell& cell, double guess, OvuMode mode = OvuAbsolute) {
  cell.Guess = guess;
  cell.Flags = (cell.Flags & ~OvuGuessModeMask) | OvuGuessValid | (mode << 3);
}

inline COvuLineCells& Cells(COvuElement* e) { return reinterpret_cast<COvuLineElement*>(e)->line; }
inline COvuArcElement& Arc(COvuElement* e) { return *reinterpret_cast<COvuArcElement*>(e); }

class OvuChainTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetContourLatheMode(0);
    chain = NewContourChain();
    ASSERT_NE(chain, nullptr);
  }
  void TearDown() override { FreeContourChain(chain); }

  // Adds a record of the code, filled by fill before it is copied into the chain; answers the copy.
  COvuElement* Add(int code, const std::function<void(COvuElement*)>& fill) {
    COvuElement* record = NewContourElement(code);
    fill(record);
    COvuElement* copy = AddContourElement(chain, record);
    FreeContourElement(record);
    return copy;
  }
  COvuElement* AddLine(const std::function<void(COvuLineCells&)>& fill, bool tangent = false) {
    return Add(tangent ? OvuCodeTangentLine : OvuCodeLine, [&](COvuElement* e) { fill(Cells(e)); });
  }
  COvuElement* AddArc(int direction, const std::function<void(COvuArcElement&)>& fill, bool tangent = false) {
    return Add(tangent ? OvuCodeTangentArc : OvuCodeArc, [&](COvuElement* e) {
      // The direction is set before fill runs, so a test may still override it.
      Give(Arc(e).direction, direction);
      fill(Arc(e));
    });
  }
  void Solve() { SolveContourChain(chain); }

  COvuChainNode* chain = nullptr;
};

inline bool Known(const COvuCell& cell) { return cell.State == OvuGiven || cell.State == OvuComputed; }
