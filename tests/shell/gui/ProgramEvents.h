#pragma once
// Conversational events put together as an operator fills them in, for programs the tests run end to end.

#include <gtest/gtest.h>

#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "tests/support/FieldEntry.h"

namespace qen::test {

// The fields the program does not name are taken as they stand, as the operator takes a shown value
// with ENTER.
inline void TakeTheRest(CEvent& event) {
  EditFieldList list;
  event.GetEditFieldsForEntry(list);
  for (int i = 0; i < list.Count(); ++i)
    if (list.fields[i] && !list.fields[i]->IsEntered()) list.fields[i]->SetState(CEventField::eEntered);
}

template <class Event>
Event* New(int type) {
  return dynamic_cast<Event*>(NewEventOfType(type));
}

inline void Append(CEvent* event) {
  ASSERT_NE(event, nullptr);
  TakeTheRest(*event);
  CurrentProgramDoc().events.Append(*event);
  CEvent::DeleteIfValid(event);
}

}  // namespace qen::test
