/*
 * Keeps the process-wide tool-path switch and reaches contour elements through the list's single
 * cursor, so most calls here depend on or move that cursor.
 */
#include "geometry/GeoContour.h"

#include <atomic>

#include "geometry/GeoElement.h"
#include "geometry/GeoTolerance.h"

namespace {
// Atomic, so one thread can set the mode while others read it.
std::atomic<bool> toolpathMode{false};
}

bool GetToolpathMode() { return toolpathMode.load(); }

void SetToolpathMode(bool on) { toolpathMode.store(on); }

CGeoElement* ContourElementAt(EventList& contour, int index) {
  if (!contour.SeekTo(index)) return nullptr;
  return contour.Current<CGeoElement>();
}

bool StoreFreshCopy(EventList& contour) {
  CGeoElement* element = contour.Current<CGeoElement>();
  // Without an element at the cursor the list has flagged the error already.
  if (element == nullptr) return false;
  return contour.ReplaceCurrent(*element);
}

void ClearContour(EventList& contour) { contour.RemoveAll(); }

// Leaves the cursor on the last element and drops error flags raised earlier. A single element is
// tested against itself, its end against its own start.
bool IsContourClosed(EventList& contour) {
  const int count = contour.Count();
  if (count == 0) return false;
  contour.ClearErrors();
  const CGeoElement* first = ContourElementAt(contour, 0);
  if (first == nullptr) return false;
  const CGeoPoint start = first->GetStartPoint();
  const CGeoElement* last = ContourElementAt(contour, count - 1);
  contour.ClearErrors();
  return last != nullptr && PointDistance(last->GetEndPoint(), start) < GetGeoMinLength();
}
