#pragma once
// The irregular pocket (type 8): clears the inside of the closed contour that follows it down to a
// depth, pass by pass: a zig-zag hatch of parallel cuts inside the roughing boundary, joined along
// the boundary, then one lap around it; a floor pass and a wall finish pass when asked for.

#include <vector>

#include "events/pockets/ContourStartEvent.h"
#include "geometry/GeoPoint.h"

class CIrregPocketEvent : public CEventClass<CIrregPocketEvent, CContourStartEvent> {
public:
  CIrregPocketEvent() = default;
  EventKind Kind() const override { return EventKind::eIrregPckt; }
  void GetEditFields(EditFieldList& list) override;
  void ScaleLengths(double factor) override;
  bool RunEventDialog() override { return CPocketFamily::RunEventDialog(); }
  void AfterWriteGCode() override { CPocketFamily::AfterWriteGCode(); }

  // The hatch's memory during one generation: the boundary element the last link step took and the
  // element the lap starts at (-1: none).
  struct HatchMemory {
    int linkElement = -1;
    int lapStart = -1;
  };
  // Where scan lines (horizontal: constant Y) cross the boundary, one table per line that crosses it,
  // from `from` to `to` by the step-over; the boundary's elements are split at the crossings. More
  // than two crossings on a line set `complex`; false when a line crosses an odd number of times.
  static bool BuildScanTables(EventList& boundary, std::vector<CScanCrossingTable>& tables, double from, double to,
                              double step, bool horizontal, bool& complex);
  // One pass of cuts along the tables at the depth: 0, 9130 (a ramp did not fit), or -1.
  int WriteHatchPass(CModalState& modal, std::string& out, double depth, double toolRadius, int counterClockwise,
                     double zRapid, double zFeed, double feed, EventList& boundary,
                     const std::vector<CScanCrossingTable>& tables, CGeoPoint& current, bool ramp, int passIndex,
                     double passStep, HatchMemory& memory);
  // One lap around the contour from the point of it nearest to the tool; lapIndex 0 searches the start.
  bool WriteLap(CModalState& modal, std::string& out, double depth, double feed, EventList& contour,
                CGeoPoint& current, int lapIndex, CGeoPoint& lapStart, HatchMemory& memory);

protected:
  void WritePath(CModalState& modal, std::string& out) override;

private:
  // The next boundary element from the current point towards the next scan line; null when none
  // continues from the point.
  std::unique_ptr<CGeoElement> LinkStep(const CGeoPoint& current, double next, double lowest, EventList& boundary,
                                        bool& done, bool reverse, bool horizontal, HatchMemory& memory);
  void WriteElement(CModalState& modal, std::string& out, const CGeoElement& element, double depth, double feed);
};

// MachineMode 2: Z by hand.
class CIrregPocketEventB : public CEventClass<CIrregPocketEventB, CIrregPocketEvent> {
public:
  CIrregPocketEventB();
  void WriteGCode(CModalState& modal, TString& stream) override;
  void ScaleLengths(double factor) override;
};

// Types 8 and 28: the irregular pocket on a mill, the canned cycle on a lathe.
CEvent* CreateIrregPocketEvent();
