#include "events/EventFactory.h"

#include <array>


namespace {

std::array<EventFactoryFunction, kLastEventType + 1>& Factories() {
  static std::array<EventFactoryFunction, kLastEventType + 1> factories{};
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
  const EventFactoryFunction factory = Factories()[type];
  if (factory == nullptr) return nullptr;
  return factory();
}

void RegisterEventFactory(EventTypeCode type, EventFactoryFunction factory) {
  if (type < kFirstEventType || type > kLastEventType) return;
  Factories()[type] = factory;
  if (const EventTypeCode shared = SharedCode(type)) Factories()[shared] = factory;
}
