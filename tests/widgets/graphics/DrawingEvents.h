/*
 * Lets a test fill the current program with segments and then see in what order, style and place
 * the view drew them. AddSegment puts a SegmentEvent into the current program's list; when the
 * view calls Draw or DrawContourElement on it, Note adds a DrawCall to the log and DrawSegment
 * draws the line. The log is shared by the whole test process and grows with each drawing, so a
 * test that counts calls clears it first.
 */
#pragma once
// Event classes of the graphics tests' own: a segment from one point to another that draws itself as
// a line in its style's colour, either as a plain event or, for the contour types, through the
// contour element the view hands it. Each drawing call is noted in a log the tests read.

#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoPoint.h"
#include "drawing/EventDrawStyle.h"

#include <vector>

namespace graphicstest {

struct DrawCall {
  int number = 0;
  int type = 0;
  EventDrawStyle style;
  bool contour = false;
  CGeoPoint start, end;           // what was drawn
  // neighbourStart has a meaning only when this is true; otherwise it keeps its default.
  bool hasNeighbour = false;
  CGeoPoint neighbourStart;
};

// A static local of an inline function is one object for the whole program, however many test
// files include this header. Pointers into the log become invalid when it grows or is cleared.
inline std::vector<DrawCall>& DrawLog() {
  static std::vector<DrawCall> log;
  return log;
}

inline void DrawSegment(const EventDrawStyle& style, const CGeoPoint& a, const CGeoPoint& b, double box[6]) {
  DrawStyledLine(style, a, b, box);
}

class SegmentEvent : public CEventClass<SegmentEvent>, public HasContourElement {
public:
  SegmentEvent(int typeCode, CGeoPoint a, CGeoPoint b) : type(typeCode), from(a), to(b) {}

  bool IsContourElement() const override {
    return type == 15 || type == 16 || type == 29 || type == 31 || type == 32;
  }
  // Hands the view the segment's end point as the running position and corner as the radius to
  // round with. For a type outside the contour list it returns null and leaves both outputs
  // untouched.
  std::unique_ptr<CGeoElement> MakeContourElement(double& cornerRadius, double running[3]) override {
    if (!IsContourElement()) return nullptr;
    running[0] = to.x;
    running[1] = to.y;
    running[2] = to.z;
    cornerRadius = corner;
    return std::make_unique<CGeoLine>(from, to);
  }
  // The segment is logged and drawn whatever result holds, so a test can report a failed event
  // without losing its entry in the log.
  int Draw(const EventDrawStyle& style, double[4], double box[6]) override {
    Note(style, from, to, nullptr);
    DrawSegment(style, from, to, box);
    return result;
  }
  int DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* neighbour, double[4],
                         double box[6]) override {
    // The points come from the element, not from from and to, because the view may have trimmed it
    // for a fillet; the log then shows the trimmed line.
    Note(style, element->GetStartPoint(), element->GetEndPoint(), neighbour);
    DrawSegment(style, element->GetStartPoint(), element->GetEndPoint(), box);
    return result;
  }
  int WriteCurveContourElement(const EventDrawStyle&, CGeoElement*, CGeoElement*, double[4], std::FILE*) override {
    return 0;
  }
  bool SetStartPoint(const CGeoPosition&) override { return false; }
  bool SetZRapid(double) override { return false; }
  bool SetToolOffset(int) override { return false; }
  bool IsContinue() const override { return false; }
  bool IsSolved() const override { return solved; }

  void GetStartState(CModalSnapshot&) override {}
  void GetEndState(CModalSnapshot&) override {}
  void TakeOverState(CModalSnapshot&) override {}
  void WriteGCode(CModalState&, TString&) override {}
  EventKind Kind() const override { return KindOfNumber(type); }
  int GetNameTextId() const override { return 348; }
  void GetEditFields(EditFieldList&) override {}
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable&) override {}
  void ScaleLengths(double) override {}
  void SerializeFields(CProgramStream&) override {}

  int type;
  CGeoPoint from, to;
  double corner = 0;
  int result = 0;
  bool solved = true;

private:
  void Note(const EventDrawStyle& style, const CGeoPoint& a, const CGeoPoint& b, const CGeoElement* neighbour) {
    DrawCall call;
    call.number = GetEventNumber();
    call.type = type;
    call.style = style;
    call.contour = IsContourElement();
    call.start = a;
    call.end = b;
    call.hasNeighbour = neighbour != nullptr;
    if (neighbour) call.neighbourStart = neighbour->GetStartPoint();
    DrawLog().push_back(call);
  }
};

inline EventList& CurrentEvents() { return CurrentProgramDoc().events; }

inline void ClearProgram() {
  CurrentEvents().RemoveAll();
  DrawLog().clear();
}

// The segment passed here is a temporary, so later changes have to be made on the event in the
// list.
inline void AddSegment(int type, CGeoPoint a, CGeoPoint b) { CurrentEvents().Append(SegmentEvent(type, a, b)); }

// A program of n segments on a 10 x 10 grid of rows, alternating drill and position types.
inline void FillGridProgram(int n) {
  ClearProgram();
  for (int i = 0; i < n; ++i) {
    // A row holds 100 segments: i = 250 gives x = 50 and, by integer division, y = 2. Even i gets
    // type 1, odd i type 2.
    const double x = (i % 100) * 1.0;
    const double y = (i / 100) * 1.0;
    AddSegment(i % 2 ? 2 : 1, CGeoPoint(x, y, 0), CGeoPoint(x + 0.8, y + 0.5, -1.0));
  }
}

}  // namespace graphicstest
