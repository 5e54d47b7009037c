/*
 * Steps once through an event list, building each contour element one event ahead and handing
 * event, element and neighbour to a visitor. The element built for the following event becomes the
 * current one of the next round, so running advances with the list and side trips must put it
 * back. Reading ahead also moves the list's position, so the event is fetched again before it is
 * used.
 */
#include "events/ContourWalk.h"

#include <algorithm>
#include <memory>

#include "board/StatusFacts.h"
#include "events/Event.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoElement.h"

namespace {

CEvent* Fetch(EventList& list, int n) {
  if (!list.SeekTo(n - 1)) return nullptr;
  return list.Current<CEvent>();
}

}  // namespace

bool WalkContourEvents(EventList& list, const std::function<int(const ContourWalkStep&)>& visit, int& failures) {
  failures = 0;
  double running[4] = {0, 0, 0, 0};
  double corner = 0;
  std::unique_ptr<CGeoElement> current;
  std::unique_ptr<CGeoElement> chainLast;
  std::unique_ptr<CGeoElement> chainFirst;
  bool inRegion = false;
  const int count = list.Count();
  for (int i = 1; i <= count; ++i) {
    if (GetStatusFacts().IsStopRequested()) break;
    CEvent* event = Fetch(list, i);
    if (event == nullptr) return false;
    const EventKind kind = event->Kind();
    if (kind == EventKind::eIrregPckt || kind == EventKind::eIrregIsland || kind == EventKind::eCycle) inRegion = true;
    if (kind == EventKind::eIrregProfile) inRegion = false;
    if (!current) current = event->MakeContourElement(corner, running);
    if (IsOvuKind(kind)) {
      if (current && !chainFirst) {
        // The look-ahead builds elements that the main walk builds again later, so running is
        // saved here and restored afterwards.
        double saved[4];
        std::copy(running, running + 4, saved);
        const double savedCorner = corner;
        double lookCorner = 0;
        for (int j = i + 1; j <= count; ++j) {
          CEvent* ahead = Fetch(list, j);
          if (ahead == nullptr || !IsOvuKind(ahead->Kind())) break;
          std::unique_ptr<CGeoElement> element = ahead->MakeContourElement(lookCorner, running);
          if (!element) break;
          chainLast = std::move(element);
        }
        list.ClearErrors();
        std::copy(saved, saved + 4, running);
        corner = savedCorner;
        event = Fetch(list, i);
        if (event == nullptr) return false;
        // If Ovu events 3 to 6 each give an element, chainLast comes from 6 and is tested against
        // that of 3. The corner is rounded on a clone, so current stays as built.
        if (chainLast && chainLast->IsConnectedTo(current.get())) {
          chainFirst = current->Clone();
          CGeoArcData fillet;
          bool made = false;
          FilletElements(*chainLast, *chainFirst, lookCorner, fillet, made);
        }
      }
    } else {
      chainLast.reset();
      chainFirst.reset();
    }
    std::unique_ptr<CGeoElement> next;
    CGeoElement* neighbour = nullptr;
    if (current) {
      if (i < count) {
        if (CEvent* following = Fetch(list, i + 1)) {
          next = following->MakeContourElement(corner, running);
          // A contour event is not joined to a non-contour one. Dropping next leaves current
          // empty, and the next round builds it anew.
          if (following->IsContourElement() != event->IsContourElement()) next.reset();
        }
        list.ClearErrors();
        event = Fetch(list, i);
        if (event == nullptr) return false;
      }
      // A connected successor wins; the start of a closed chain is tried only without one, as at
      // its last event.
      if (next && current->IsConnectedTo(next.get())) neighbour = next.get();
      else if (IsOvuKind(kind) && chainFirst && current->IsConnectedTo(chainFirst.get())) neighbour = chainFirst.get();
    }
    const ContourWalkStep step{*event, i, kind, inRegion, current.get(), neighbour, running};
    if (visit(step) != 0) ++failures;
    current = std::move(next);
  }
  list.ClearErrors();
  return true;
}
