/*
 * Answers what is known of an event kind from one compile-time table. FindEventType turns the
 * kind's number into a row index, and the group questions declared in EventKind.h all go through
 * InGroup, which tests the bits of that row. The order of the rows is therefore part of the lookup
 * and is checked when compiling. The table is constant, so nothing has to be set up before the
 * first call.
 */
#include "events/EventTypes.h"

#include <array>

#include "events/basic/ArcEvent.h"
#include "events/basic/DrillEvent.h"
#include "events/basic/EngraveEvent.h"
#include "events/basic/HelixEvent.h"
#include "events/basic/MillEvent.h"
#include "events/basic/OvuArcEvent.h"
#include "events/basic/OvuMillEvent.h"
#include "events/basic/PauseEvent.h"
#include "events/basic/PosnEvent.h"
#include "events/basic/TapEvent.h"
#include "events/copy/CopyEvents.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/ThreadEvents.h"
#include "events/pockets/BoltHoleEvent.h"
#include "events/pockets/BoreEvent.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/IrregIslandEvent.h"
#include "events/pockets/IrregPocketEvent.h"
#include "events/pockets/IrregProfileEvent.h"
#include "events/pockets/IslandEvents.h"
#include "events/pockets/RectEvents.h"
#include "events/subprogram/SubprogramEvents.h"

namespace {

using namespace EventGroup;
using enum EventKind;

// In type-number order: row n - 1 is kind n.
constexpr std::array<EventTypeRow, TypeNumber(kLastEventKind)> kEventTypes = {{
    {ePosn, "position", 783, &CreatePosnEvent, kNone},
    {eDrill, "drill", 181, &CreateDrillEvent, kNone},
    {eBoltHole, "bolt hole", 577, &CreateBoltHoleEvent, kNone},
    {eMill, "mill line", 183, &CreateMillEvent, kNone},
    {eArc, "arc", 184, &CreateArcEvent, kNone},
    {eCirclePckt, "circle pocket", 476, &CreateCirclePocketEvent, kNone},
    {eRectPckt, "rectangle pocket", 477, &CreateRectPocketEvent, kNone},
    {eIrregPckt, "irregular pocket", 478, &CreateIrregPocketEvent, kContourStart},
    {eCircleIsland, "circle island", 1005, &CreateCircleIslandEvent, kIsland},
    {eRectIsland, "rectangle island", 1019, &CreateRectIslandEvent, kIsland},
    {eIrregIsland, "irregular island", 1021, &CreateIrregIslandEvent, kIsland | kContourStart},
    {eCircleProfile, "circle profile", 485, &CreateCircleProfileEvent, kNone},
    {eRectProfile, "rectangle profile", 486, &CreateRectProfileEvent, kNone},
    {eIrregProfile, "irregular profile", 484, &CreateIrregProfileEvent, kContourStart},
    {eOvuMill, "Ovu mill", 482, &CreateOvuMillEvent, kOvuElement},
    {eOvuArc, "Ovu arc", 483, &CreateOvuArcEvent, kOvuElement},
    {eCopyRepeat, "copy repeat", 490, &CreateRepeatEvent, kCopyCommand},
    {eCopyMirror, "copy mirror", 503, &CreateMirrorEvent, kCopyCommand},
    {eCopyRotateZAxis, "copy rotate", 511, &CreateRotateEvent, kCopyCommand},
    {eSubRepeat, "subprogram repeat", 513, &CreateSubRepeatEvent, kSubprogram},
    {eSubMirror, "subprogram mirror", 514, &CreateSubMirrorEvent, kSubprogram},
    {eSubRotateZAxis, "subprogram rotate", 515, &CreateSubRotateEvent, kSubprogram},
    {ePause, "pause", 193, &CreatePauseEvent, kNone},
    {eTap, "tap", 191, &CreateTapEvent, kNone},
    {eHelix, "helix", 188, &CreateHelixEvent, kNone},
    {eThreadMill, "thread mill", 697, &CreateThreadEvent, kNone},
    {eBore, "bore", 224, &CreateBoreEvent, kNone},
    {eCycle, "lathe cycle", 537, &CreateIrregPocketEvent, kNone},
    {eCyclePosn, "cycle position", 920, &CreateLatheG200Event, kCyclePiece},
    {eThread, "lathe thread", 635, &CreateThreadEvent, kNone},
    {eCycleTurn, "cycle turn", 957, &CreateLatheG201Event, kCyclePiece},
    {eCycleArc, "cycle arc", 958, &CreateCycleArcEvent, kCyclePiece},
    {eGroove, "groove", 793, &CreateGrooveEvent, kNone},
    {eCopyInsertClipboard, "insert from clipboard", 1043, &CreateClipboardInsertEvent, kCopyCommand},
    {eEngrave, "engrave", 1283, &CreateEngraveEvent, kNone},
}};

// Compares each row's kind with its place: index 0 must hold kind 1, index 23 kind 24 (eTap). The
// array's size comes from kLastEventKind, so a forgotten row leaves a zero-filled one at the end,
// whose kind 0 fails here too.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < kEventTypes.size(); ++i)
    if (TypeNumber(kEventTypes[i].kind) != static_cast<int>(i) + 1) return false;
  return true;
}
// FindEventType indexes without comparing kinds, so two swapped rows would otherwise give one kind
// the name and factory of another.
static_assert(RowsInOrder(), "a kind's row stands at its type number");

// A number outside the kinds has no row and so belongs to no group; kNoEventKind answers false to
// every group question.
bool InGroup(EventKind kind, unsigned group) {
  const EventTypeRow* row = FindEventType(kind);
  return row != nullptr && (row->groups & group) != 0;
}

}  // namespace

const EventTypeRow* FindEventType(EventKind kind) {
  // Must come before the indexing: kind 0 would give index -1, and a number read from a file may
  // lie past the last row.
  if (!IsKnownKind(kind)) return nullptr;
  return &kEventTypes[static_cast<std::size_t>(TypeNumber(kind) - 1)];
}

bool IsSubprogramKind(EventKind kind) { return InGroup(kind, kSubprogram); }
// The copy kinds are 17 to 19 and 34, so a test on a range of numbers would not do.
bool IsCopyCommandKind(EventKind kind) { return InGroup(kind, kCopyCommand); }
bool IsOvuKind(EventKind kind) { return InGroup(kind, kOvuElement); }
// The group belongs to the kind, not to the factory: eCycle shares CreateIrregPocketEvent with
// eIrregPckt but starts no contour group here.
bool IsContourStartKind(EventKind kind) { return InGroup(kind, kContourStart); }
// eIrregIsland carries two bits and answers true here and in IsContourStartKind.
bool IsIslandKind(EventKind kind) { return InGroup(kind, kIsland); }
// True for 29, 31 and 32; the lathe thread, 30, lies between them, and eCycle itself is not a
// piece.
bool IsCyclePieceKind(EventKind kind) { return InGroup(kind, kCyclePiece); }
