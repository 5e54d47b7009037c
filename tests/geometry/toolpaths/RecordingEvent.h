#pragma once
// Test doubles for the tool-path code: a program state that follows the moves, an event that
// records every move it is asked to write (and writes a plain G-code line for it), and contour
// events that give fixed lines and arcs.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ToolPathEvent.h"

class RecordingState : public ToolPathState {
public:
  std::unique_ptr<ToolPathState> Clone() const override {
    return std::make_unique<RecordingState>(*this);
  }
  void Assign(const ToolPathState& other) override {
    *this = static_cast<const RecordingState&>(other);
  }
  void Shift() override { ++shifts; }
  CGeoPoint GetStartPoint() const override { return start; }
  CGeoPoint GetCurrentPosition() const override { return current; }
  CGeoPoint GetMachinePosition() const override { return current; }
  void SetContinuousContour(bool on) override { continuous = on; }

  CGeoPoint start;
  CGeoPoint current;
  bool continuous = false;
  int shifts = 0;
};

struct RecordedMove {
  char kind;  // 'R' rapid, 'F' feed, 'A' arc, 'P' approach
  CGeoPoint to;
  double feed = 0;
  CGeoArcData arc;
};

class RecordingEvent : public EventListItem, public ToolPathEvent {
public:
  std::unique_ptr<EventListItem> CloneItem() const override {
    return std::make_unique<RecordingEvent>(*this);
  }
  void WriteRapidMove(ToolPathState& state, std::string& out, double x, double y,
                      double z) override {
    Record(state, out, {'R', CGeoPoint(x, y, z), 0, {}}, "G0");
  }
  void WriteFeedMove(ToolPathState& state, std::string& out, double feed, double x, double y,
                     double z, int) override {
    Record(state, out, {'F', CGeoPoint(x, y, z), feed, {}}, "G1");
  }
  void WriteArcMove(ToolPathState& state, std::string& out, double feed, const CGeoArcData& arc,
                    int) override {
    Record(state, out, {'A', CGeoPoint(arc.end), feed, arc}, arc.direction == 0 ? "G2" : "G3");
  }
  void WriteApproachMove(ToolPathState& state, std::string& out, double clearanceZ,
                         double plungeFeed, double x, double y, double z, int) override {
    Record(state, out, {'P', CGeoPoint(x, y, clearanceZ), 0, {}}, "G0");
    if (z != clearanceZ) Record(state, out, {'F', CGeoPoint(x, y, z), plungeFeed, {}}, "G1");
  }
  int GetTypeCode() const override { return 9; }
  int GetNameTextId() const override { return 0; }

  // The numbers of the messages the calls gave back so far.
  std::vector<int> MessageNumbers() const {
    std::vector<int> numbers;
    for (const ToolPathMessage& message : GetMessages()) numbers.push_back(message.number);
    return numbers;
  }

  std::vector<RecordedMove> moves;

private:
  void Record(ToolPathState& state, std::string& out, RecordedMove move, const char* code) {
    static_cast<RecordingState&>(state).current = move.to;
    char line[128];
    std::snprintf(line, sizeof line, "%s X%.4f Y%.4f Z%.4f\n", code, move.to.x, move.to.y,
                  move.to.z);
    out += line;
    moves.push_back(move);
  }
};

// A contour event of the program: a line or an arc to an absolute end point, with an optional
// corner radius (or chamfer) at its end.
class ContourEvent : public EventListItem, public ToolPathEvent {
public:
  static ContourEvent Line(double x, double y, double corner = 0) {
    ContourEvent e;
    e.end = CGeoPoint(x, y, 0);
    e.corner = corner;
    return e;
  }
  static ContourEvent Arc(double x, double y, double cx, double cy, int direction,
                          double corner = 0) {
    ContourEvent e = Line(x, y, corner);
    e.isArc = true;
    e.center = CGeoPoint(cx, cy, 0);
    e.direction = direction;
    return e;
  }

  // The element starts at its own begin point instead of the running position.
  ContourEvent From(double x, double y) const {
    ContourEvent e = *this;
    e.hasBegin = true;
    e.begin = CGeoPoint(x, y, 0);
    return e;
  }

  std::unique_ptr<EventListItem> CloneItem() const override {
    return std::make_unique<ContourEvent>(*this);
  }
  void WriteRapidMove(ToolPathState&, std::string&, double, double, double) override {}
  void WriteFeedMove(ToolPathState&, std::string&, double, double, double, double, int) override {}
  void WriteArcMove(ToolPathState&, std::string&, double, const CGeoArcData&, int) override {}
  void WriteApproachMove(ToolPathState&, std::string&, double, double, double, double, double,
                         int) override {}
  int GetTypeCode() const override { return typeCode; }
  int GetNameTextId() const override { return 500 + typeCode; }
  bool IsContourElement() const override { return contour; }
  bool IsCornerRadius() const override { return cornerIsRadius; }
  bool MatchesElement(const CGeoElement&) const override { return matches; }
  bool SetDepth(double z) override {
    depth = z;
    return true;
  }
  std::unique_ptr<CGeoElement> MakeContourElement(double& cornerOut, double position[3]) override {
    if (!contour) return nullptr;
    const CGeoPoint from = hasBegin ? CGeoPoint(begin.x, begin.y, depth)
                                    : CGeoPoint(position[0], position[1], depth);
    const CGeoPoint to(end.x, end.y, depth);
    position[0] = to.x;
    position[1] = to.y;
    position[2] = to.z;
    cornerOut = corner;
    if (isArc)
      return std::make_unique<CGeoArc>(from, to, CGeoPoint(center.x, center.y, depth), direction);
    return std::make_unique<CGeoLine>(from, to);
  }
  std::unique_ptr<CGeoElement> MakeCycleElement(double& value, double position[3]) override {
    return MakeContourElement(value, position);
  }

  CGeoPoint end;
  CGeoPoint center;
  bool hasBegin = false;
  CGeoPoint begin;
  bool isArc = false;
  int direction = 1;
  double corner = 0;
  bool cornerIsRadius = true;
  bool contour = true;
  bool matches = true;  // false: the event refuses the arc the walk makes of it
  int typeCode = 15;
  double depth = 0;
};

// The same element with a chamfer in place of its corner radius.
inline ContourEvent Chamfer(ContourEvent e) {
  e.cornerIsRadius = false;
  return e;
}

// A program of contour events after a leading non-contour event (index 0).
inline void AddContour(EventList& events, const std::vector<ContourEvent>& contour) {
  if (events.Count() == 0) {
    ContourEvent owner;
    owner.contour = false;
    owner.typeCode = 9;
    events.Append(owner);
  }
  for (const ContourEvent& e : contour) events.Append(e);
}

// A closed contour of lines through the given corners (x, y pairs).
inline void AddPolygon(EventList& contour, const std::vector<CGeoPoint>& corners) {
  for (size_t k = 0; k < corners.size(); ++k)
    contour.Append(CGeoLine(corners[k], corners[(k + 1) % corners.size()]));
}

// Points along every move recorded, every step millimetres, starting from `from`.
inline std::vector<CGeoPoint> SampleMoves(const std::vector<RecordedMove>& moves, CGeoPoint from,
                                          double step) {
  std::vector<CGeoPoint> points;
  for (const RecordedMove& move : moves) {
    if (move.kind == 'A') {
      CGeoArc arc(CGeoPoint(move.arc.start), CGeoPoint(move.arc.end), CGeoPoint(move.arc.center),
                  move.arc.direction);
      const int n = std::max(2, static_cast<int>(arc.GetLength() / step) + 1);
      for (int k = 0; k <= n; ++k) {
        CGeoPoint p;
        arc.PointAtParameter(p, static_cast<double>(k) / n);
        points.push_back(p);
      }
    } else {
      const double length = from.DistanceTo(move.to);
      const int n = std::max(1, static_cast<int>(length / step) + 1);
      for (int k = 0; k <= n; ++k) {
        CGeoPoint p;
        p.SetInterpolated(static_cast<double>(k) / n, from, move.to);
        points.push_back(p);
      }
    }
    from = move.to;
  }
  return points;
}
