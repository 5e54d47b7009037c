#include "events/EventFactory.h"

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
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/ThreadEvents.h"
#include "events/copy/CopyEvents.h"
#include "events/subprogram/SubprogramEvents.h"
#include "events/pockets/BoltHoleEvent.h"
#include "events/pockets/BoreEvent.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/IrregIslandEvent.h"
#include "events/pockets/IrregPocketEvent.h"
#include "events/pockets/IrregProfileEvent.h"
#include "events/pockets/IslandEvents.h"
#include "events/pockets/RectEvents.h"

namespace {

using FactoryTable = std::array<EventFactoryFunction, TypeNumber(kLastEventKind) + 1>;

// The families built so far; a type without one is refused like an unknown type.
const FactoryTable& BuiltInFactories() {
  static const FactoryTable table = [] {
    FactoryTable built{};
    built[TypeNumber(EventKind::ePosn)] = &CreatePosnEvent;
    built[TypeNumber(EventKind::eDrill)] = &CreateDrillEvent;
    built[TypeNumber(EventKind::eBoltHole)] = &CreateBoltHoleEvent;
    built[TypeNumber(EventKind::eMill)] = &CreateMillEvent;
    built[TypeNumber(EventKind::eArc)] = &CreateArcEvent;
    built[TypeNumber(EventKind::eCirclePckt)] = &CreateCirclePocketEvent;
    built[TypeNumber(EventKind::eRectPckt)] = &CreateRectPocketEvent;
    built[TypeNumber(EventKind::eIrregPckt)] = &CreateIrregPocketEvent;
    built[TypeNumber(EventKind::eCircleIsland)] = &CreateCircleIslandEvent;
    built[TypeNumber(EventKind::eRectIsland)] = &CreateRectIslandEvent;
    built[TypeNumber(EventKind::eIrregIsland)] = &CreateIrregIslandEvent;
    built[TypeNumber(EventKind::eCircleProfile)] = &CreateCircleProfileEvent;
    built[TypeNumber(EventKind::eRectProfile)] = &CreateRectProfileEvent;
    built[TypeNumber(EventKind::eIrregProfile)] = &CreateIrregProfileEvent;
    built[TypeNumber(EventKind::eOvuMill)] = &CreateOvuMillEvent;
    built[TypeNumber(EventKind::eOvuArc)] = &CreateOvuArcEvent;
    built[TypeNumber(EventKind::eCopyRepeat)] = &CreateRepeatEvent;
    built[TypeNumber(EventKind::eCopyMirror)] = &CreateMirrorEvent;
    built[TypeNumber(EventKind::eCopyRotateZAxis)] = &CreateRotateEvent;
    built[TypeNumber(EventKind::eSubRepeat)] = &CreateSubRepeatEvent;
    built[TypeNumber(EventKind::eSubMirror)] = &CreateSubMirrorEvent;
    built[TypeNumber(EventKind::eSubRotateZAxis)] = &CreateSubRotateEvent;
    built[TypeNumber(EventKind::ePause)] = &CreatePauseEvent;
    built[TypeNumber(EventKind::eTap)] = &CreateTapEvent;
    built[TypeNumber(EventKind::eHelix)] = &CreateHelixEvent;
    built[TypeNumber(EventKind::eThreadMill)] = &CreateThreadEvent;
    built[TypeNumber(EventKind::eBore)] = &CreateBoreEvent;
    built[TypeNumber(EventKind::eCycle)] = &CreateIrregPocketEvent;
    built[TypeNumber(EventKind::eCyclePosn)] = &CreateLatheG200Event;
    built[TypeNumber(EventKind::eThread)] = &CreateThreadEvent;
    built[TypeNumber(EventKind::eCycleTurn)] = &CreateLatheG201Event;
    built[TypeNumber(EventKind::eCycleArc)] = &CreateCycleArcEvent;
    built[TypeNumber(EventKind::eGroove)] = &CreateGrooveEvent;
    built[TypeNumber(EventKind::eCopyInsertClipboard)] = &CreateClipboardInsertEvent;
    built[TypeNumber(EventKind::eEngrave)] = &CreateEngraveEvent;
    return built;
  }();
  return table;
}

// Factories put in place of the built-in ones (tests use their own event classes).
FactoryTable& Replacements() {
  static FactoryTable factories{};
  return factories;
}

// The other kind of a pair that shares one factory, or the kind itself.
EventKind SharedKind(EventKind kind) {
  switch (kind) {
    case EventKind::eIrregPckt: return EventKind::eCycle;
    case EventKind::eCycle: return EventKind::eIrregPckt;
    case EventKind::eThreadMill: return EventKind::eThread;
    case EventKind::eThread: return EventKind::eThreadMill;
    case EventKind::ePosn:
    case EventKind::eDrill:
    case EventKind::eBoltHole:
    case EventKind::eMill:
    case EventKind::eArc:
    case EventKind::eCirclePckt:
    case EventKind::eRectPckt:
    case EventKind::eCircleIsland:
    case EventKind::eRectIsland:
    case EventKind::eIrregIsland:
    case EventKind::eCircleProfile:
    case EventKind::eRectProfile:
    case EventKind::eIrregProfile:
    case EventKind::eOvuMill:
    case EventKind::eOvuArc:
    case EventKind::eCopyRepeat:
    case EventKind::eCopyMirror:
    case EventKind::eCopyRotateZAxis:
    case EventKind::eSubRepeat:
    case EventKind::eSubMirror:
    case EventKind::eSubRotateZAxis:
    case EventKind::ePause:
    case EventKind::eTap:
    case EventKind::eHelix:
    case EventKind::eBore:
    case EventKind::eCyclePosn:
    case EventKind::eCycleTurn:
    case EventKind::eCycleArc:
    case EventKind::eGroove:
    case EventKind::eCopyInsertClipboard:
    case EventKind::eEngrave: break;
  }
  return kind;
}

}  // namespace

CEvent* NewEventOfType(EventKind kind) {
  if (!IsKnownKind(kind)) return nullptr;
  EventFactoryFunction factory = Replacements()[TypeNumber(kind)];
  if (factory == nullptr) factory = BuiltInFactories()[TypeNumber(kind)];
  if (factory == nullptr) return nullptr;
  return factory();
}

CEvent* NewEventOfType(int typeNumber) { return NewEventOfType(KindOfNumber(typeNumber)); }

void RegisterEventFactory(EventKind kind, EventFactoryFunction factory) {
  if (!IsKnownKind(kind)) return;
  Replacements()[TypeNumber(kind)] = factory;
  Replacements()[TypeNumber(SharedKind(kind))] = factory;
}

void RegisterEventFactory(int typeNumber, EventFactoryFunction factory) {
  RegisterEventFactory(KindOfNumber(typeNumber), factory);
}
