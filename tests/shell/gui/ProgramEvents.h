#pragma once
// Conversational events put together as an operator fills them in, for programs the tests run end to end.

#include <gtest/gtest.h>

#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "events/basic/MillEvent.h"
#include "events/basic/PosnEvent.h"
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

// A mill position: to (x, y), Z clear at zRapid, with the tool; null when the event cannot be made.
inline CPosnEvent* NewMillPosition(double x, double y, double zRapid, int tool) {
  auto* posn = New<CPosnEvent>(1);
  if (posn == nullptr) return nullptr;
  Put(posn->END.X, x);
  Put(posn->END.Y, y);
  Put(posn->ZRAPID, zRapid);
  Put(posn->TOOL, tool);
  return posn;
}

// A straight mill cut at depth z from (x0, y0) to (x1, y1), Z clear at 5, fed at 600 across and 200
// down; null when the event cannot be made.
inline CMillEvent* NewMillLine(double x0, double y0, double x1, double y1, double z, int tool) {
  auto* line = New<CMillEvent>(4);
  if (line == nullptr) return nullptr;
  Put(line->START.X, x0);
  Put(line->START.Y, y0);
  Put(line->START.Z, z);
  Put(line->END.X, x1);
  Put(line->END.Y, y1);
  Put(line->END.Z, z);
  Put(line->ZRAPID, 5);
  Put(line->FEEDRATE, 600);
  Put(line->ZFEEDRATE, 200);
  Put(line->TOOL, tool);
  return line;
}

// The event complete, as the editor leaves an event whose values are all entered.
inline void AppendOk(CEvent* event) {
  ASSERT_NE(event, nullptr);
  TakeTheRest(*event);
  event->SetOk();
  CurrentProgramDoc().events.Append(*event);
  CEvent::DeleteIfValid(event);
}

inline void Append(CEvent* event) {
  ASSERT_NE(event, nullptr);
  TakeTheRest(*event);
  CurrentProgramDoc().events.Append(*event);
  CEvent::DeleteIfValid(event);
}

}  // namespace qen::test
