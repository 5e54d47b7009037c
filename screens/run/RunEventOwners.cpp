/*
 * Builds a table with one entry for each program event, leading from an element to the contour
 * start or cycle it follows. Lookups read only this table, so it must be taken again after the
 * program changes.
 */
#include "screens/run/RunEventOwners.h"

#include "events/Event.h"
#include "events/EventKind.h"
#include "framework/EventList.h"

RunEventOwners RunOwners;

namespace {

bool IsElement(EventKind kind) { return IsOvuKind(kind) || IsCyclePieceKind(kind); }
bool OwnsElements(EventKind kind) { return IsContourStartKind(kind) || kind == EventKind::eCycle; }

}  // namespace

void RunEventOwners::Take(EventList& events) {
  owners.clear();
  const int cursor = events.Index();
  int owner = 0;
  for (int i = 0; i < events.Count(); ++i) {
    events.SeekTo(i);
    const CEvent* event = events.Current<CEvent>();
    const int number = i + 1;
    const bool element = event != nullptr && IsElement(event->Kind());
    if (event != nullptr && OwnsElements(event->Kind())) {
      owner = number;
    } else if (!element) {
      // Any other event ends the ownership: with a contour start at 3, elements at 4 and 5 and
      // another kind at 6, the entries are 3, 3, 3 and 6.
      owner = 0;
    }
    owners.push_back(element && owner != 0 ? owner : number);
  }
  if (cursor >= 0 && cursor < events.Count()) events.SeekTo(cursor);
}

int RunEventOwners::OwnerOf(int number) const {
  if (number < 1 || number > static_cast<int>(owners.size())) return number;
  return owners[static_cast<std::size_t>(number) - 1];
}
