#pragma once
// A value put into an event's field as the operator enters it: absolute, and marked entered.

#include "events/EventField.h"

namespace qen::test {

inline void Put(CEventField& field, double value) {
  field.SetDouble(value);
  field.SetInt(static_cast<int>(value));
  field.SetMode(CEventField::eAbsolute);
  field.SetState(CEventField::eEntered);
}

}  // namespace qen::test
