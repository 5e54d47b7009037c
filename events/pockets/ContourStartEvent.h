#pragma once
// The start of an irregular contour: the event that holds the machining values (depths, passes,
// feeds, speeds, tool, allowances) of the contour group that follows it, the run of contour-element
// events that hold its geometry. The irregular pocket and the lathe's canned cycle derive from it.
// Also the crossing table of one scan line of a pocket's hatch.

#include <string>
#include <vector>

#include "events/pockets/PocketFamily.h"

class CGeoPoint;

// Where one scan line crosses a contour, in order along the line; consecutive entries pair up into
// the segments of the line inside the contour. The table grows with the crossings.
class CScanCrossingTable {
public:
  struct Entry {
    double x = 0, y = 0;
    unsigned char cut = 0;  // the segment that starts here has been cut
  };

  // 1: horizontal scan lines, entries by X ascending; 0: vertical ones, by Y descending.
  void SetOrderByX(unsigned char flag) { orderByX = flag; }
  unsigned char IsOrderByX() const { return orderByX; }
  // False when the point is already there (within 0.001 both ways).
  bool AddPoint(double x, double y);
  // index -1 appends.
  bool InsertPoint(int index, double x, double y);
  bool GetFirstFreeSegment(CGeoPoint& start, CGeoPoint& end) const;
  void MarkFirstFreeSegment(unsigned char value);
  int Count() const { return static_cast<int>(entries.size()); }
  const Entry& At(int index) const { return entries[static_cast<std::size_t>(index)]; }

private:
  std::vector<Entry> entries;
  unsigned char orderByX = 1;
};

// What a contour start knows of its group.
struct ContourFacts {
  int lastIndex = -1;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  int counterClockwise = 0;
  bool open = false;
  double lastStart[3] = {0, 0, 0};
};

// What the contour starts share, the irregular profile and island included.
namespace contourstart {
// The contour's own elements give the direction: ARCDIR is never asked for.
void HideArcDirection(CPocketFamily& event);
// The start point and the Z rapid moved on from the running position.
void MoveRunning(const CEventField& x, const CEventField& y, const CEventField& z, const CEventField& zRapid,
                 double running[4]);
// The start point as one 5-pixel point in the contour colour, with the fixture offset.
void DrawStartPoint(const EventDrawStyle& style, int fixture, const double running[4], bool halveX, double box[6]);
void ReadStartPoint(const CEventField& x, const CEventField& y, const CEventField& z, CGeoPosition& out);
// The record keys from XBEG to COMMENT of the starts that clear an area.
std::vector<RecordKey> LeadingKeys(CClearingFamily& event, CCoordField& x, CCoordField& y);
// The program state at the start, computed afresh from the program's first event through the start
// itself (so that incremental values resolve as in a run); the start's 0-based index in the list.
int ComputeStatesThrough(CEvent& start, EventList& events, CModalState& fresh);
// The facts of the group that follows the start in the list being written.
bool GetFacts(CEvent& start, const CModalState& modal, ContourFacts& facts);
// The group's path at the height, offset to the side, from the program state at the start; the
// caller adds where it goes (a list or the output) and how it is entered.
ContourPathRequest PathRequest(CEvent& start, CModalState& state, const ContourFacts& facts, double z,
                               double offset, int side);
}  // namespace contourstart

class CContourStartEvent : public CClearingFamily, public HasStartPoint {
public:
  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  int Draw(const EventDrawStyle& style, double running[4], double box[6]) override;
  int WriteCurveElement(const EventDrawStyle& style, double running[4], std::FILE* file) override;
  void SerializeFields(CProgramStream& stream) override;
  bool GetStartPoint(CGeoPosition& out) override;
  // The math help's point becomes the contour's start, as if typed absolute.
  bool SetStartXY(double x, double y) override;
  bool RunEventDialog() override { return false; }
  void AfterWriteGCode() override {}

  // With ZEND the contour's start point.
  CCoordField XBEG{197, 0};
  CCoordField YBEG{198, 0};

  // The facts of the group after this event in the list being written; false when it cannot be walked.
  bool GetContourFacts(const CModalState& modal, ContourFacts& facts, EventList& events);

protected:
  CContourStartEvent();
  std::vector<RecordKey> RecordKeys() override;

private:
  // " G140 ..." and the group's elements behind it, each as its own record.
  void WriteBlockGroup(CProgramStream& stream);
};
