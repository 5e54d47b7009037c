#pragma once
// Events are made by kind: each kind's row (EventTypes.cpp) names the factory that builds the class
// suiting the current machine mode. A number no kind has gives no event.

#include "events/EventKind.h"

class CEvent;

using EventFactoryFunction = CEvent* (*)();

// A new valid event of the kind, or null for a kind without a factory.
CEvent* NewEventOfType(EventKind kind);
// The same for a type number as a program file stores it; null for a number that names no kind.
CEvent* NewEventOfType(int typeNumber);
// Puts a factory in place of the built-in one of the kind; null gives the built-in one back. Kinds
// that share one factory (8 and 28, 26 and 30) are replaced together.
void RegisterEventFactory(EventKind kind, EventFactoryFunction factory);
void RegisterEventFactory(int typeNumber, EventFactoryFunction factory);
