#include "geometry/toolpaths/ToolPathEvent.h"

#include <cstdio>
#include <utility>

#include "framework/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {

ToolPathMessageReporter& Reporter() {
  static ToolPathMessageReporter reporter = [](int number, int eventNumber, int kind) {
    std::fprintf(stderr, "tool path: message %d (kind %d) at event %d\n", number, kind,
                 eventNumber);
  };
  return reporter;
}

ToolPathTextLookup& TextLookup() {
  static ToolPathTextLookup lookup = [](int) { return std::string(); };
  return lookup;
}

}  // namespace

void SetToolPathMessageReporter(ToolPathMessageReporter reporter) {
  if (reporter) Reporter() = std::move(reporter);
}

void SetToolPathTextLookup(ToolPathTextLookup lookup) {
  if (lookup) TextLookup() = std::move(lookup);
}

void ToolPathEvent::WriteFeedMoveTo(ToolPathState& state, std::string& out, double feed,
                                    const CGeoPoint& point, int flag) {
  WriteFeedMove(state, out, feed, point.x, point.y, point.z, flag);
}

void ToolPathEvent::ShowMessage(int number, int kind) { Reporter()(number, eventNumber, kind); }

void ToolPathEvent::WriteEventComment(std::string& out, const ToolPathEvent& event) {
  const std::string number = std::to_string(event.GetEventNumber());
  out += "(Event " + number + ")\n";
  out += "N" + number + " (" + TextLookup()(event.GetNameTextId()) + ")\n";
}

void ToolPathEvent::EmitConnectingArc(ToolPathState& state, std::string* output, double feed,
                                      const CGeoArcData& arc, EventList* collect) {
  if (collect == nullptr) {
    if (output != nullptr) WriteArcMove(state, *output, feed, arc, 0);
    return;
  }
  CGeoArc element(CGeoPoint(arc.start), CGeoPoint(arc.end), CGeoPoint(arc.center), arc.direction);
  if (const CGeoElement* last = LastElement(*collect)) element.SetStartPoint(last->GetEndPoint());
  AppendElement(*collect, element);
}
