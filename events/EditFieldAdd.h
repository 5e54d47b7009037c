#pragma once
// Puts several fields on an event's edit list in the order given.

#include <initializer_list>

#include "events/Event.h"

inline void AddAll(EditFieldList& list, std::initializer_list<CEventField*> fields) {
  for (CEventField* field : fields) list.Add(field);
}
