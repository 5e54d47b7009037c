/*
 * Builds event objects by kind. A replacement registered for the kind wins over the factory in its
 * row, and a kind with neither gives null. The int overloads convert the number and share the same
 * path.
 */
#include "events/EventFactory.h"

#include <array>

#include "events/EventTypes.h"

namespace {

using FactoryTable = std::array<EventFactoryFunction, TypeNumber(kLastEventKind) + 1>;

// Factories put in place of the built-in ones (tests use their own event classes).
FactoryTable& Replacements() {
  // Created on first use and filled with nulls, which mean no replacement.
  static FactoryTable factories{};
  return factories;
}

}  // namespace

CEvent* NewEventOfType(EventKind kind) {
  const EventTypeRow* row = FindEventType(kind);
  if (row == nullptr) return nullptr;
  // Looked up after the row check, so an unknown kind does not index the table.
  EventFactoryFunction factory = Replacements()[static_cast<std::size_t>(TypeNumber(kind))];
  if (factory == nullptr) factory = row->factory;
  if (factory == nullptr) return nullptr;
  return factory();
}

CEvent* NewEventOfType(int typeNumber) { return NewEventOfType(KindOfNumber(typeNumber)); }

void RegisterEventFactory(EventKind kind, EventFactoryFunction factory) {
  const EventTypeRow* row = FindEventType(kind);
  if (row == nullptr) return;
  // Kinds built by one factory are replaced together.
  for (int n = TypeNumber(kFirstEventKind); n <= TypeNumber(kLastEventKind); ++n)
    if (FindEventType(KindOfNumber(n))->factory == row->factory)
      Replacements()[static_cast<std::size_t>(n)] = factory;
}

void RegisterEventFactory(int typeNumber, EventFactoryFunction factory) {
  RegisterEventFactory(KindOfNumber(typeNumber), factory);
}
