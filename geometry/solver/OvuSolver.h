#pragma once
// The contour solver: completes partly specified chains of Ovu lines and arcs. A procedural module
// on purpose: plain records made with the C allocator, operations held as function pointers in the
// records, and module-wide state. One solve runs at a time (OvuSolverLock serialises callers).

#include <cstdint>
#include <mutex>

enum OvuCellKind : std::uint8_t {
  OvuKindCoordinate = 1,
  OvuKindAngle = 3,  // degrees
  OvuKindLength = 4,
  OvuKindDirection = 10,  // of an arc: 1 clockwise, 2 counter-clockwise
  OvuKindCenter = 26,
};

enum OvuCellState : std::uint8_t { OvuUnknown = 0, OvuGiven = 1, OvuComputed = 2 };

// Direction hints of an end coordinate: on the positive or the negative side of the begin point.
enum OvuHint : std::uint8_t { OvuNoHint = 0, OvuHintPositive = 5, OvuHintNegative = 6 };

enum OvuCellFlag : std::uint32_t {
  OvuModeMask = 0x03,  // mode of Value
  OvuGuessValid = 0x04,
  OvuGuessModeMask = 0x18,  // mode of Guess
};

enum OvuMode : std::uint32_t { OvuAbsolute = 1, OvuIncremental = 2 };

struct COvuCell {
  std::uint8_t Kind;
  std::uint8_t State;
  std::uint8_t Hint;
  std::uint32_t Flags;
  double Value;  // 1 or 2 for a direction cell
  double Guess;
};

struct COvuChainNode;
struct COvuElement;

using OvuSolveStepFn = int (*)(COvuElement*);
using OvuResetStepFn = void (*)(COvuElement*);

enum OvuElementType : std::uint8_t { OvuTypeModal = 0, OvuTypeLine = 1, OvuTypeArc = 3 };

enum OvuElementFlag : std::uint32_t { OvuTangent = 0x01 };

struct COvuElement {
  std::int32_t Tag;
  std::int32_t Size;
  std::uint8_t Type;
  std::uint8_t Solved;
  std::uint32_t Flags;
  COvuChainNode* Node;
  OvuSolveStepFn SolveStep;
  OvuResetStepFn ResetStep;
  std::uint32_t KnownMask;
};

// The cells shared by lines and arcs. On an arc, lineang holds begang (the chord's direction) and
// len holds chordlen, so that the line rules can treat the chord as a line.
struct COvuLineCells {
  COvuCell beginX, beginY, beginZ;
  COvuCell endX, endY, endZ;
  COvuCell endang;   // corner angle to the next element; 180 is straight on
  COvuCell lineang;  // degrees counter-clockwise from +X, [0, 360)
  COvuCell len;
};

struct COvuLineElement {
  COvuElement head;
  COvuLineCells line;
};

struct COvuArcElement {
  COvuElement head;
  COvuLineCells line;
  COvuCell centerX, centerY, centerZ;
  COvuCell radius;
  COvuCell chordang;  // degrees swept about the centre from begin to end
  COvuCell direction;
};

enum OvuNodeFlag : std::uint32_t { OvuNodeValid = 0x01, OvuNodeHoldsElement = 0x02 };

struct COvuChainNode {
  std::uint32_t Flags;
  COvuChainNode* Next;
  COvuChainNode* Prev;
  std::int32_t Size;
  COvuElement* Element;
};

// Element codes of NewContourElement.
enum OvuElementCode {
  OvuCodeLine = 100, OvuCodeArc = 101, OvuCodeTangentLine = 102, OvuCodeTangentArc = 103,
};

void SetContourLatheMode(std::uint8_t lathe);
// A new record with every cell unknown, or none for another code or when memory runs out.
COvuElement* NewContourElement(int code);
void FreeContourElement(COvuElement* element);
COvuChainNode* NewContourChain();
// Appends a copy of the record; the caller keeps and releases its own.
COvuElement* AddContourElement(COvuChainNode* chain, COvuElement* element);
void SolveContourChain(COvuChainNode* chain);
COvuElement* GetContourElement(int position, COvuChainNode* chain);
void FreeContourChain(COvuChainNode* chain);

// A cell given by the operator is kept; any other returns to unknown, absolute and zero.
void ResetCell(COvuCell& cell);

// Held by every caller for the whole of a solve, module state included.
std::unique_lock<std::recursive_mutex> OvuSolverLock();
