/*
 * Gives the tool-path passes small shared writers: a feed move to a point, the comment block of an
 * event, and an arc that is either written or collected.
 */
#include "geometry/toolpaths/ToolPathEvent.h"

#include "framework/EventList.h"
#include "framework/LanguageText.h"
#include "geometry/GeoArc.h"
#include "geometry/toolpaths/ContourAccess.h"

void ToolPathEvent::WriteFeedMoveTo(ToolPathState& state, std::string& out, double feed,
                                    const CGeoPoint& point, int flag) {
  WriteFeedMove(state, out, feed, point.x, point.y, point.z, flag);
}

void ToolPathEvent::WriteEventComment(std::string& out, const ToolPathEvent& event) {
  const std::string number = std::to_string(event.GetEventNumber());
  out += "(Event " + number + ")\n";
  out += "N" + number + " (" + LanguageText(event.GetNameTextId()) + ")\n";
}

// A given collect takes precedence over output, and the state then stays put. The arc's start is
// pulled onto the end of the last collected element to keep the chain closed; in an empty list it
// keeps its own.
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
