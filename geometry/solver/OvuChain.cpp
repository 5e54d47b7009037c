/*
 * Keeps a contour as a doubly linked chain behind a head node without an element, and drives the
 * solve over it. Elements are copied in, reset together, then stepped pass after pass until the
 * number of solved ones settles; the chain owns the copies until it is freed. The last functions
 * give the rules their view of an element: masks of known cells, and cells turned into positions.
 * The module state with the pending flag and the error count is shared by all chains, so solving
 * runs under one lock.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geometry/solver/OvuSolverInternal.h"

namespace {
// Chains longer than this are taken as broken: every walk stops there.
constexpr int kMostNodes = 1000000;

// Recursive because SolveOvuChain holds the lock while it calls AddContourElement and
// SolveContourChain, which take it again; a plain mutex would deadlock there.
std::recursive_mutex& SolverMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

COvuCell NewCell(std::uint8_t kind) {
  COvuCell cell;
  std::memset(&cell, 0, sizeof cell);
  cell.Kind = kind;
  // The mode of the value sits in the low bits and the mode of the guess three bits higher; both
  // start as absolute.
  cell.Flags = OvuAbsolute | (OvuAbsolute << 3);
  return cell;
}

void InitLineCells(COvuLineCells& line) {
  line.beginX = line.beginY = line.beginZ = NewCell(OvuKindCoordinate);
  line.endX = line.endY = line.endZ = NewCell(OvuKindCoordinate);
  line.endang = line.lineang = NewCell(OvuKindAngle);
  line.len = NewCell(OvuKindLength);
}

template <class Record>
Record* AllocateRecord(std::uint8_t type, OvuSolveStepFn step, OvuResetStepFn reset) {
  // No constructor runs on this memory, so records must stay plain data, and they are released
  // with std::free. The size stored below is what AddContourElement checks before it copies.
  auto* record = static_cast<Record*>(std::calloc(1, sizeof(Record)));
  if (record == nullptr) return nullptr;
  record->head.Tag = -1;
  record->head.Size = static_cast<std::int32_t>(sizeof(Record));
  record->head.Type = type;
  record->head.SolveStep = step;
  record->head.ResetStep = reset;
  InitLineCells(record->line);
  return record;
}

COvuElement* NewRecordOfType(int type) {
  if (type == OvuTypeLine) {
    auto* line = AllocateRecord<COvuLineElement>(OvuTypeLine, LineSolveStep, LineResetStep);
    // The head's address stands for the whole record and is later passed to std::free, so head has
    // to remain the first member.
    return line != nullptr ? &line->head : nullptr;
  }
  if (type == OvuTypeArc) {
    auto* arc = AllocateRecord<COvuArcElement>(OvuTypeArc, ArcSolveStep, ArcResetStep);
    if (arc == nullptr) return nullptr;
    arc->centerX = arc->centerY = arc->centerZ = NewCell(OvuKindCenter);
    arc->radius = NewCell(OvuKindLength);
    arc->chordang = NewCell(OvuKindAngle);
    arc->direction = NewCell(OvuKindDirection);
    return &arc->head;
  }
  return nullptr;
}

int RecordSize(int type) {
  if (type == OvuTypeLine) return sizeof(COvuLineElement);
  if (type == OvuTypeArc) return sizeof(COvuArcElement);
  return 0;
}

bool IsValidNode(const COvuChainNode* node) { return node != nullptr && (node->Flags & OvuNodeValid) != 0; }

COvuChainNode* HeadOf(COvuChainNode* node) {
  for (int i = 0; node != nullptr && node->Prev != nullptr && i < kMostNodes; ++i) node = node->Prev;
  return node;
}

void FreeNode(COvuChainNode* node) {
  std::free(node->Element);
  if (IsValidNode(node->Prev)) node->Prev->Next = node->Next;
  if (IsValidNode(node->Next)) node->Next->Prev = node->Prev;
  std::memset(node, 0, sizeof *node);
  std::free(node);
}
}  // namespace

OvuModuleState& OvuState() {
  static OvuModuleState state;
  return state;
}

std::unique_lock<std::recursive_mutex> OvuSolverLock() { return std::unique_lock<std::recursive_mutex>(SolverMutex()); }

void SetContourLatheMode(std::uint8_t lathe) {
  auto lock = OvuSolverLock();
  OvuModuleState& state = OvuState();
  state.lathe = lathe != 0;
  state.pi = 4 * std::atan(1.0);
  state.degreesToRadians = state.pi * (1.0 / 180);
}

void ResetCell(COvuCell& cell) {
  // Given cells are the input and survive a reset. Of the flags only the mode goes back to
  // absolute, so the guess bits stay for EndHints.
  if (cell.State == OvuGiven) return;
  cell.State = OvuUnknown;
  cell.Flags = (cell.Flags & ~OvuModeMask) | OvuAbsolute;
  cell.Value = 0;
}

// Overwrites a given cell too, so callers that must keep given values test IsGiven first or go
// through SetIfNotGiven.
void SetComputed(COvuCell& cell, double value, OvuMode mode) {
  cell.Value = value;
  cell.State = OvuComputed;
  cell.Flags = (cell.Flags & ~OvuModeMask) | mode;
}

void SetIfNotGiven(COvuCell& cell, double value) {
  if (!IsGiven(cell)) SetComputed(cell, value);
}

// The caller owns the new record and releases it with FreeContourElement, even after adding it,
// because the chain keeps a copy. An unlisted code or a failed allocation gives null.
COvuElement* NewContourElement(int code) {
  switch (code) {
    case 100: case 104: return NewRecordOfType(OvuTypeLine);
    case 101: case 105: return NewRecordOfType(OvuTypeArc);
    case 102: case 106: {
      COvuElement* e = NewRecordOfType(OvuTypeLine);
      if (e != nullptr) e->Flags |= OvuTangent;
      return e;
    }
    case 103: case 107: {
      COvuElement* e = NewRecordOfType(OvuTypeArc);
      if (e != nullptr) e->Flags |= OvuTangent;
      return e;
    }
    default: return nullptr;
  }
}

void FreeContourElement(COvuElement* element) { std::free(element); }

COvuChainNode* NewContourChain() {
  auto* head = static_cast<COvuChainNode*>(std::calloc(1, sizeof(COvuChainNode)));
  if (head != nullptr) head->Flags = OvuNodeValid;
  return head;
}

COvuElement* AddContourElement(COvuChainNode* chain, COvuElement* element) {
  if (chain == nullptr || element == nullptr || !IsValidNode(chain)) return nullptr;
  if (element->Type > 4) return nullptr;
  // Only whole records of a known kind are copied: a size of another kind would copy past one.
  int size = RecordSize(element->Type);
  if (size == 0 || element->Size != size) return nullptr;
  auto lock = OvuSolverLock();
  COvuElement* copy = NewRecordOfType(element->Type);
  if (copy == nullptr) return nullptr;
  // Both allocations come before a link is changed, so a failure leaves the chain as it was.
  auto* node = static_cast<COvuChainNode*>(std::calloc(1, sizeof(COvuChainNode)));
  if (node == nullptr) {
    std::free(copy);
    return nullptr;
  }
  std::memcpy(static_cast<void*>(copy), element, size);
  COvuChainNode* last = HeadOf(chain);
  for (int i = 0; last->Next != nullptr && i < kMostNodes; ++i) last = last->Next;
  node->Flags = OvuNodeValid | OvuNodeHoldsElement;
  node->Prev = last;
  node->Size = size;
  node->Element = copy;
  last->Next = node;
  // The caller's record learns its node as well, so neighbour lookups work from it while the chain
  // lives.
  element->Node = node;
  copy->Node = node;
  OvuState().solvePending = true;
  return copy;
}

namespace {
int CountChainNodes(COvuChainNode* chain) {
  COvuChainNode* node = HeadOf(chain);
  int count = 0;
  for (; node != nullptr && count < kMostNodes; node = node->Next) ++count;
  return count;
}

// Position 0 is the head and 1 the first element; a position past the end gives null.
COvuChainNode* GetChainNode(COvuChainNode* chain, int position) {
  COvuChainNode* node = HeadOf(chain);
  for (int i = 0; node != nullptr && i < position && i < kMostNodes; ++i) node = node->Next;
  return node;
}

// Does nothing unless an element was added since the last solve. The flag belongs to the module,
// not to one chain.
void SolveContour(COvuChainNode* chain) {
  int nodes = CountChainNodes(chain);
  OvuModuleState& state = OvuState();
  if (!state.solvePending) return;
  state.solvePending = false;
  COvuChainNode* head = HeadOf(chain);
  if (head == nullptr) return;
  // All elements are reset before the first pass, because a step also reads the cells of its
  // neighbours.
  for (COvuChainNode* node = head->Next; node != nullptr; node = node->Next) {
    if (node->Element != nullptr) node->Element->ResetStep(node->Element);
  }
  int previous = 0;
  for (int pass = 1;; ++pass) {
    int solved = 0;
    for (COvuChainNode* node = head->Next; node != nullptr; node = node->Next) {
      if (node->Element != nullptr) solved += node->Element->SolveStep(node->Element);
    }
    // Passes go on while the number of solved elements changes: counts of 1, 3, 3 end after the
    // third pass, and a first pass that solves nothing ends at once. The other limit stops counts
    // that keep swinging; two elements and the head make 3 nodes, so it breaks after pass 61.
    if (solved == previous || pass > 20 * nodes) break;
    previous = solved;
  }
}
}  // namespace

void SolveContourChain(COvuChainNode* chain) {
  auto lock = OvuSolverLock();
  SolveContour(chain);
}

COvuElement* GetContourElement(int position, COvuChainNode* chain) {
  if (chain == nullptr || position < 1) return nullptr;
  COvuChainNode* node = GetChainNode(chain, position);
  return node != nullptr ? node->Element : nullptr;
}

// The first element gives null too, since its predecessor is the head; ResolvePoints and
// LineResetStep recognise the first element by this.
COvuElement* GetPreviousElement(COvuElement* e) {
  if (e == nullptr || e->Node == nullptr || e->Node->Prev == nullptr) return nullptr;
  return e->Node->Prev->Element;
}

COvuElement* GetNextElement(COvuElement* e) {
  if (e == nullptr || e->Node == nullptr || e->Node->Next == nullptr) return nullptr;
  return e->Node->Next->Element;
}

void FreeContourChain(COvuChainNode* chain) {
  COvuChainNode* head = HeadOf(chain);
  if (head == nullptr) return;
  COvuChainNode* last = head;
  for (int i = 0; last->Next != nullptr && i < kMostNodes; ++i) last = last->Next;
  // Nodes go from the tail back, and the predecessor is read first because FreeNode wipes the
  // node.
  for (int i = 0; last != nullptr && i <= kMostNodes; ++i) {
    COvuChainNode* previous = last->Prev;
    FreeNode(last);
    last = previous;
  }
}

// Sets a bit for each known cell and stores the mask in the element. LineSolveStep flips it, so in
// the rules a set bit means missing.
unsigned LineKnownMask(COvuElement* e, bool givenOnly) {
  COvuLineCells& c = LineCells(e);
  auto known = [givenOnly](const COvuCell& cell) { return givenOnly ? IsGiven(cell) : IsKnown(cell); };
  unsigned mask = (1u << 3) | (1u << 6);
  // Set once all four coordinates are known, so after the flip the bit stays on while one is
  // missing and keeps the rounds in LineSolveStep going.
  if (known(c.beginX) && known(c.beginY) && known(c.endX) && known(c.endY)) mask |= MaskIncomplete;
  if (known(c.endX)) mask |= MaskEndX;
  if (known(c.endY)) mask |= MaskEndY;
  if (known(c.beginX)) mask |= MaskBeginX;
  if (known(c.beginY)) mask |= MaskBeginY;
  if (known(c.len)) mask |= MaskLength;
  if (known(c.lineang)) mask |= MaskAngle;
  if (known(c.endang)) mask |= MaskEndAngle;
  e->KnownMask = mask;
  return mask;
}

// Unlike in a line, MaskAngle stands here for chordang, while lineang is reported as
// MaskBeginAngle.
unsigned ArcKnownMask(COvuElement* e, bool givenOnly) {
  COvuArcElement& a = ArcRecord(e);
  const COvuLineCells& c = a.line;
  auto known = [givenOnly](const COvuCell& cell) { return givenOnly ? IsGiven(cell) : IsKnown(cell); };
  unsigned mask = (1u << 3) | (1u << 6) | (1u << 9);
  if (known(c.beginX) && known(c.beginY) && known(c.endX) && known(c.endY) && known(a.centerX) &&
      known(a.centerY) && known(a.radius) && known(c.len)) {
    mask |= MaskIncomplete;
  }
  if (known(c.endX)) mask |= MaskEndX;
  if (known(c.endY)) mask |= MaskEndY;
  if (known(c.beginX)) mask |= MaskBeginX;
  if (known(c.beginY)) mask |= MaskBeginY;
  if (known(a.centerX)) mask |= MaskCenterX;
  if (known(a.centerY)) mask |= MaskCenterY;
  if (known(c.len)) mask |= MaskLength | (1u << 13);
  if (known(a.chordang)) mask |= MaskAngle | (1u << 14);
  if (known(c.endang)) mask |= MaskEndAngle;
  if (known(c.lineang)) mask |= MaskBeginAngle;
  if (known(a.radius)) mask |= MaskRadius;
  e->KnownMask = mask;
  return mask;
}

// Each coordinate resolves by itself, so callers must test the flags: Valid is set for all three
// points whether or not they resolved.
OvuResolved ResolvePoints(COvuElement* e) {
  OvuResolved r;
  COvuLineCells& c = LineCells(e);
  bool first = GetPreviousElement(e) == nullptr;
  auto resolveBegin = [&](const COvuCell& cell, double& out) {
    if (!IsKnown(cell)) return false;
    // An incremental begin has nothing to count from, except in the first element, where a given
    // one is taken as a position.
    if (IsAbsolute(cell) || (first && IsGiven(cell))) {
      out = cell.Value;
      return true;
    }
    return false;
  };
  auto resolveRelative = [](const COvuCell& cell, bool baseResolves, double base, double& out) {
    if (!IsKnown(cell)) return false;
    if (IsAbsolute(cell)) {
      out = cell.Value;
      return true;
    }
    if (!baseResolves) return false;
    out = base + cell.Value;
    return true;
  };
  r.begin.Valid = r.end.Valid = r.center.Valid = true;
  if (resolveBegin(c.beginX, r.begin.X)) r.flags |= OvuResolved::BeginX;
  if (resolveBegin(c.beginY, r.begin.Y)) r.flags |= OvuResolved::BeginY;
  if (resolveRelative(c.endX, r.Has(OvuResolved::BeginX), r.begin.X, r.end.X)) r.flags |= OvuResolved::EndX;
  if (resolveRelative(c.endY, r.Has(OvuResolved::BeginY), r.begin.Y, r.end.Y)) r.flags |= OvuResolved::EndY;
  if (IsOvuArc(e)) {
    COvuArcElement& a = ArcRecord(e);
    // The centre counts from the end, not from the begin: with begin X 10, end X incremental 5 and
    // centre X incremental -5, the end is 15 and the centre 10.
    if (resolveRelative(a.centerX, r.Has(OvuResolved::EndX), r.end.X, r.center.X)) r.flags |= OvuResolved::CenterX;
    if (resolveRelative(a.centerY, r.Has(OvuResolved::EndY), r.end.Y, r.center.Y)) r.flags |= OvuResolved::CenterY;
  }
  r.status = r.BeginResolves() && r.EndResolves() ? 0 : 1;
  return r;
}
