#pragma once
// The G-code the current program's events write for running, event by event as the run does, with the
// errors they raised cleared: what the screen tests compare with the part a person programmed.

#include <cstddef>
#include <string>

#include "events/Event.h"
#include "events/EventInterfaces.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "framework/EventList.h"
#include "framework/TString.h"

namespace qen::test {

inline std::string CurrentProgramGCode() {
  CModalState modal;
  EventList& events = CurrentProgramDoc().events;
  TString out;
  for (int i = 0; i < events.Count(); ++i) {
    if (!events.SeekTo(i)) break;
    CEvent* event = events.Current<CEvent>();
    event->SetEventNumber(i + 1);
    event->ComputeStates(modal);
    event->WriteGCode(modal, out);
    if (HasStartChoice* choice = event->As<HasStartChoice>()) choice->AfterWriteGCode();
    modal.Shift();
  }
  events.ClearErrors();
  return std::string(out.GetText() ? out.GetText() : "", static_cast<std::size_t>(out.GetLength()));
}

}  // namespace qen::test
