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

using FactoryTable = std::array<EventFactoryFunction, kLastEventType + 1>;

// The families built so far; a type without one is refused like an unknown type.
const FactoryTable& BuiltInFactories() {
  static const FactoryTable table = [] {
    FactoryTable built{};
    built[1] = &CreatePosnEvent;
    built[2] = &CreateDrillEvent;
    built[3] = &CreateBoltHoleEvent;
    built[4] = &CreateMillEvent;
    built[5] = &CreateArcEvent;
    built[6] = &CreateCirclePocketEvent;
    built[7] = &CreateRectPocketEvent;
    built[8] = &CreateIrregPocketEvent;
    built[9] = &CreateCircleIslandEvent;
    built[10] = &CreateRectIslandEvent;
    built[11] = &CreateIrregIslandEvent;
    built[12] = &CreateCircleProfileEvent;
    built[13] = &CreateRectProfileEvent;
    built[14] = &CreateIrregProfileEvent;
    built[15] = &CreateOvuMillEvent;
    built[16] = &CreateOvuArcEvent;
    built[17] = &CreateRepeatEvent;
    built[18] = &CreateMirrorEvent;
    built[19] = &CreateRotateEvent;
    built[20] = &CreateSubRepeatEvent;
    built[21] = &CreateSubMirrorEvent;
    built[22] = &CreateSubRotateEvent;
    built[23] = &CreatePauseEvent;
    built[24] = &CreateTapEvent;
    built[25] = &CreateHelixEvent;
    built[26] = &CreateThreadEvent;
    built[27] = &CreateBoreEvent;
    built[28] = &CreateIrregPocketEvent;
    built[29] = &CreateLatheG200Event;
    built[30] = &CreateThreadEvent;
    built[31] = &CreateLatheG201Event;
    built[32] = &CreateCycleArcEvent;
    built[33] = &CreateGrooveEvent;
    built[34] = &CreateClipboardInsertEvent;
    built[35] = &CreateEngraveEvent;
    return built;
  }();
  return table;
}

// Factories put in place of the built-in ones (tests use their own event classes).
FactoryTable& Replacements() {
  static FactoryTable factories{};
  return factories;
}

// The other code of a pair that shares one factory, or 0.
EventTypeCode SharedCode(EventTypeCode type) {
  switch (type) {
    case 8: return 28;
    case 28: return 8;
    case 26: return 30;
    case 30: return 26;
    default: return 0;
  }
}

}  // namespace

CEvent* NewEventOfType(EventTypeCode type) {
  if (type < kFirstEventType || type > kLastEventType) return nullptr;
  EventFactoryFunction factory = Replacements()[type];
  if (factory == nullptr) factory = BuiltInFactories()[type];
  if (factory == nullptr) return nullptr;
  return factory();
}

void RegisterEventFactory(EventTypeCode type, EventFactoryFunction factory) {
  if (type < kFirstEventType || type > kLastEventType) return;
  Replacements()[type] = factory;
  if (const EventTypeCode shared = SharedCode(type)) Replacements()[shared] = factory;
}
