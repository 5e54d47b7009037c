#pragma once
// Events are made by type number: each type has a factory that builds the class suiting the current
// machine mode. A type whose family is not built yet gives no event, like an unknown type.

class CEvent;

// 1..35, as stored under TYPE in program files.
using EventTypeCode = int;
using EventFactoryFunction = CEvent* (*)();

constexpr EventTypeCode kFirstEventType = 1;
constexpr EventTypeCode kLastEventType = 35;

// A new valid event of the type, or null for a type outside 1..35 or without a factory.
CEvent* NewEventOfType(EventTypeCode type);
// Puts a factory in place of the built-in one of the type; null gives the built-in one back. Types
// that share one factory (8 and 28, 26 and 30) are replaced together.
void RegisterEventFactory(EventTypeCode type, EventFactoryFunction factory);
