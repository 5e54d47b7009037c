/*
 * Finds a pocket that would cut into an island left standing by another event. Each event is
 * turned into a Cut holding its areas as circles or upright boxes in absolute millimetres, and
 * every pocket is then compared with the islands of the other events. Incremental fields need the
 * position before their event, which is why the areas are worked out first and compared
 * afterwards.
 */
#include "screens/setup/PocketIslandCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "events/Event.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/IslandEvents.h"
#include "events/pockets/RectEvents.h"
#include "framework/EventList.h"
#include "geometry/GeoPosition.h"
#include "screens/editor/ProgramEditorCore.h"

namespace {

// A round area (centre and radius) or a box (its corners), in millimetres.
struct Area {
  bool round = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double radius = 0;
};

// Overlaps of less than this are two areas that only touch.
constexpr double kTouch = 1e-3;

// An incremental field counts from the position before the event: 20 after a position of 100 gives
// 120, while an absolute 20 stays 20.
double Resolved(const CCoordField& field, double before) {
  return field.GetValueInUse() + (field.IsIncremental() ? before : 0.0);
}

Area Box(const CCoordField& x0, const CCoordField& y0, const CCoordField& x1, const CCoordField& y1,
         const CGeoPosition& before) {
  Area area;
  const double ax = Resolved(x0, before.x), ay = Resolved(y0, before.y);
  const double bx = Resolved(x1, before.x), by = Resolved(y1, before.y);
  // The corners may be given in either order. Overlap relies on x0 <= x1 and y0 <= y1.
  area.x0 = std::min(ax, bx);
  area.x1 = std::max(ax, bx);
  area.y0 = std::min(ay, by);
  area.y1 = std::max(ay, by);
  return area;
}

Area Circle(const CCircleFields& circle, const CGeoPosition& before) {
  Area area;
  area.round = true;
  area.x0 = area.x1 = Resolved(circle.XCENT, before.x);
  area.y0 = area.y1 = Resolved(circle.YCENT, before.y);
  area.radius = std::fabs(circle.RADIUS.GetValueInUse());
  return area;
}

bool Overlap(const Area& a, const Area& b) {
  if (a.round && b.round) return std::hypot(a.x0 - b.x0, a.y0 - b.y0) < a.radius + b.radius - kTouch;
  if (a.round || b.round) {
    const Area& circle = a.round ? a : b;
    const Area& box = a.round ? b : a;
    // The distance from the centre to the nearest point of the box, 0 on an axis where the centre
    // lies within it. For a centre at 0,0 and a box starting at 3,4 it is 5, so a circle of radius
    // 5 only touches the corner.
    const double dx = std::max({box.x0 - circle.x0, 0.0, circle.x0 - box.x1});
    const double dy = std::max({box.y0 - circle.y0, 0.0, circle.y0 - box.y1});
    return std::hypot(dx, dy) < circle.radius - kTouch;
  }
  // Boxes must overlap on both axes; sharing a range on just one leaves them side by side.
  return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kTouch && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kTouch;
}

CEvent* NumberedEvent(EventList& events, int number) {
  // Event numbers start at 1, list positions at 0.
  if (!events.SeekTo(number - 1)) return nullptr;
  return events.Current<CEvent>();
}

struct Cut {
  int event = 0;
  std::optional<Area> pocket;  // the area the event clears
  std::optional<Area> island;  // the island it leaves standing
};

// An event of any other kind comes back with neither area, and the caller drops it.
Cut CutOf(CEvent& event, int number, EventList& events) {
  CGeoPosition before;
  PositionBeforeEvent(events, number, before);
  PositionToMm(before);
  Cut cut;
  cut.event = number;
  if (auto* island = dynamic_cast<CCircleIslandEvent*>(&event)) {
    cut.pocket = Box(island->XBEG_PCKT, island->YBEG_PCKT, island->XEND_PCKT, island->YEND_PCKT, before);
    cut.island = Circle(*island, before);
  } else if (auto* rectIsland = dynamic_cast<CRectIslandEvent*>(&event)) {
    cut.pocket = Box(rectIsland->XBEG_PCKT, rectIsland->YBEG_PCKT, rectIsland->XEND_PCKT, rectIsland->YEND_PCKT, before);
    cut.island = Box(rectIsland->XBEG, rectIsland->YBEG, rectIsland->XEND, rectIsland->YEND, before);
  } else if (auto* circlePocket = dynamic_cast<CCirclePocketEvent*>(&event)) {
    cut.pocket = Circle(*circlePocket, before);
  } else if (auto* rectPocket = dynamic_cast<CRectPocketEvent*>(&event)) {
    cut.pocket = Box(rectPocket->XBEG, rectPocket->YBEG, rectPocket->XEND, rectPocket->YEND, before);
  }
  return cut;
}

}  // namespace

PocketOverIsland FindPocketOverIsland(EventList& events) {
  std::vector<Cut> cuts;
  for (int number = 1; number <= events.Count(); ++number) {
    CEvent* event = NumberedEvent(events, number);
    if (event == nullptr) continue;
    Cut cut = CutOf(*event, number, events);
    if (cut.pocket) cuts.push_back(cut);
  }
  events.ClearErrors();
  for (const Cut& pocket : cuts) {
    for (const Cut& island : cuts) {
      // An island lies within the pocket of its own event, so that pair would be reported every
      // time. Plain pockets have no island to hit.
      if (island.event == pocket.event || !island.island) continue;
      // The pockets are tried in program order, so the lowest numbered offending pocket is
      // reported, with the first island it reaches.
      if (Overlap(*pocket.pocket, *island.island)) return {pocket.event, island.event};
    }
  }
  return {};
}
