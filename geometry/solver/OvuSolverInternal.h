#pragma once
// What the solver's chain, line rules and arc rules share inside the module.

#include "geometry/solver/OvuPrimitives.h"
#include "geometry/solver/OvuSolver.h"

// Module-wide state of the solver (one solve at a time, under OvuSolverLock).
struct OvuModuleState {
  bool solvePending = true;
  bool lathe = false;
  double pi = 0;
  double degreesToRadians = 0;
  int errors = 0;
};
OvuModuleState& OvuState();
inline void CountError() { ++OvuState().errors; }

// The line and arc steps repeat their rules while they make progress; this many rounds always
// suffice for the few cells an element has.
constexpr int kMostRounds = 64;

inline COvuLineCells& LineCells(COvuElement* e) { return reinterpret_cast<COvuLineElement*>(e)->line; }
inline COvuArcElement& ArcRecord(COvuElement* e) { return *reinterpret_cast<COvuArcElement*>(e); }
inline bool IsOvuArc(const COvuElement* e) { return e != nullptr && e->Type == OvuTypeArc; }
inline bool IsOvuLine(const COvuElement* e) { return e != nullptr && e->Type == OvuTypeLine; }
inline bool IsTangent(const COvuElement* e) { return (e->Flags & OvuTangent) != 0; }
inline bool IsKnown(const COvuCell& c) { return c.State == OvuGiven || c.State == OvuComputed; }
inline bool IsGiven(const COvuCell& c) { return c.State == OvuGiven; }
inline bool IsAbsolute(const COvuCell& c) { return (c.Flags & OvuModeMask) == OvuAbsolute; }
inline bool IsIncremental(const COvuCell& c) { return (c.Flags & OvuModeMask) == OvuIncremental; }
inline int ArcDirection(COvuElement* e) { return static_cast<int>(ArcRecord(e).direction.Value); }

// Stores a value the solver worked out: computed, in the given mode.
void SetComputed(COvuCell& cell, double value, OvuMode mode = OvuAbsolute);
// Sets the cell unless the operator gave it.
void SetIfNotGiven(COvuCell& cell, double value);

COvuElement* GetPreviousElement(COvuElement* e);
COvuElement* GetNextElement(COvuElement* e);

// Unknown-mask bits.
enum OvuMaskBit : unsigned {
  MaskIncomplete = 1u << 0, MaskEndX = 1u << 1, MaskEndY = 1u << 2, MaskBeginX = 1u << 4, MaskBeginY = 1u << 5,
  MaskCenterX = 1u << 7, MaskCenterY = 1u << 8, MaskLength = 1u << 10, MaskAngle = 1u << 11, MaskEndAngle = 1u << 12,
  MaskBeginAngle = 1u << 16, MaskRadius = 1u << 17,
};
inline constexpr unsigned OvuAllBits = 0x3FFFF;

// Known masks; givenOnly counts only cells the operator gave.
unsigned LineKnownMask(COvuElement* e, bool givenOnly);
unsigned ArcKnownMask(COvuElement* e, bool givenOnly);

// An element's points resolved to absolute values.
struct OvuResolved {
  enum : unsigned { BeginX = 1, BeginY = 2, EndX = 8, EndY = 0x10, CenterX = 0x40, CenterY = 0x80 };
  int status = 1;  // 0 when begin and end resolve completely
  unsigned flags = 0;
  OvuVector begin;
  OvuVector end;
  OvuVector center;

  bool Has(unsigned bits) const { return (flags & bits) == bits; }
  bool BeginResolves() const { return Has(BeginX | BeginY); }
  bool EndResolves() const { return Has(EndX | EndY); }
  bool CenterResolves() const { return Has(CenterX | CenterY); }
};
OvuResolved ResolvePoints(COvuElement* e);

int LineSolveStep(COvuElement* e);
void LineResetStep(COvuElement* e);
int ArcSolveStep(COvuElement* e);
void ArcResetStep(COvuElement* e);
