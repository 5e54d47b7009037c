#pragma once
// Element and event access for the contour walks: every access clears the list's error flags
// first, so one refused step does not block the rest of a walk.

#include "framework/EventList.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoElement.h"
#include "geometry/toolpaths/ToolPathEvent.h"

inline CGeoElement* ElementAt(EventList& contour, int index) {
  contour.ClearErrors();
  return ContourElementAt(contour, index);
}

inline ToolPathEvent* EventAt(EventList& events, int index) {
  events.ClearErrors();
  if (!events.SeekTo(index)) return nullptr;
  return events.Current<ToolPathEvent>();
}

inline bool AppendElement(EventList& contour, const CGeoElement& element) {
  contour.ClearErrors();
  return contour.Append(element);
}

inline CGeoElement* LastElement(EventList& contour) {
  return contour.Count() > 0 ? ElementAt(contour, contour.Count() - 1) : nullptr;
}

inline CGeoPoint PointOf(const CGeoElement& element, double t) {
  CGeoPoint point;
  element.PointAtParameter(point, t);
  return point;
}

inline CGeoPoint AtHeight(const CGeoPoint& point, double z) { return CGeoPoint(point.x, point.y, z); }
