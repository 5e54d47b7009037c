#pragma once
// What the tool-path code needs of an event and of the program state. The event classes implement
// ToolPathState (the modal state) and ToolPathEvent (move writers and contour queries); the
// tool-path operations are the non-virtual members below, so an event class that derives from
// ToolPathEvent offers them under its own name. G-code is appended to a plain std::string.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/GeoArcData.h"
#include "geometry/GeoElement.h"
#include "geometry/GeoPoint.h"

class EventList;
class CGeoArc;
class CGeoLine;

// The program state around an event as the move writers and contour walks use it.
class ToolPathState {
public:
  virtual ~ToolPathState() = default;
  virtual std::unique_ptr<ToolPathState> Clone() const = 0;
  virtual void Assign(const ToolPathState& other) = 0;
  // Start snapshot moves to previous, end to start.
  virtual void Shift() = 0;
  // Where the event before leaves the tool (the start snapshot's point).
  virtual CGeoPoint GetStartPoint() const = 0;
  // The running absolute position after the last move written.
  virtual CGeoPoint GetCurrentPosition() const = 0;
  virtual CGeoPoint GetMachinePosition() const = 0;
  // When set, the next event's moves continue the contour without a new approach.
  virtual void SetContinuousContour(bool on) = 0;
};

// A numbered message a tool-path call gives back: message `number` of `kind` about the event
// numbered `eventNumber` (the event walked when it failed, not always the one called).
struct ToolPathMessage {
  int number = 0;
  int kind = 0;
  int eventNumber = 0;
  bool operator==(const ToolPathMessage&) const = default;
};

struct RectPathRequest {
  ToolPathState* State = nullptr;  // copied for the pass; the pass writes against the copy
  std::string* Output = nullptr;
  double Corner1[2] = {0, 0};
  double Corner2[2] = {0, 0};
  double Z = 0;
  int RectSide = 0;
  double CutterOffset = 0;
  int RectTurn = 0;
  double CornerRadius = 0;
  double FinishAllowance = 0;
  double PassOffset = 0;
  double Feed = 0;
  bool CornerFlagOff = false;
  double* LastX = nullptr;
  double* LastY = nullptr;
  EventList* Collect = nullptr;
};

struct ContourPathRequest {
  int FirstEvent = 0;
  int LastEvent = 0;
  ToolPathState* State = nullptr;
  std::string* Output = nullptr;
  double Z = 0;
  double Offset = 0;
  int Side = 0;
  double ClearanceZ = 0;
  double PlungeFeed = 0;
  double CutFeed = 0;
  double StartPosition[3] = {0, 0, 0};
  EventList* Collect = nullptr;
  EventList* Events = nullptr;
  bool Approach = false;
  double* FirstPoint = nullptr;
  double* LastPoint = nullptr;
  bool FailOnLengthened = false;
  int* ErrorNumber = nullptr;
};

struct CyclePathRequest {
  int FirstEvent = 0;
  int LastEvent = 0;
  ToolPathState* State = nullptr;
  ToolPathState* FinalState = nullptr;  // given the walk's state copy on success
  std::string* Output = nullptr;
  double Offset = 0;
  int Side = 0;
  double Feed = 0;
  double RunningPosition[4] = {0, 0, 0, 0};
  EventList* Collect = nullptr;
  EventList* Events = nullptr;
  bool Approach = false;
  CGeoPoint* ToolPosition = nullptr;
  double ClearanceValues[2] = {0, 0};
  double RetractLength = 0;
  CGeoVector RetractDirection;
  bool Retract = false;
  CGeoVector ElementShift;
  bool FineTolerance = false;
};

struct CycleElementRequest {
  CGeoElement* Element = nullptr;
  ToolPathState* State = nullptr;
  std::string* Output = nullptr;
  bool First = false;
  bool Approach = false;
  double Feed = 0;
  EventList* Collect = nullptr;
  CGeoPoint* ToolPosition = nullptr;
  double ClearanceValues[2] = {0, 0};
  double RetractLength = 0;
  CGeoVector RetractDirection;
  double ApproachDrop = 0;
};

struct OffsetArcRequest {
  ToolPathState* State = nullptr;
  std::string* Output = nullptr;
  CGeoArcData Arc;
  double ArcOffset = 0;
  double Feed = 0;
  int ArcFlag = 0;  // set: the arc ends with an exact stop
};

class ToolPathEvent {
public:
  virtual ~ToolPathEvent() = default;

  // Move writers: each writes its G-code lines to out and moves the state's position.
  virtual void WriteRapidMove(ToolPathState& state, std::string& out, double x, double y,
                              double z) = 0;
  virtual void WriteFeedMove(ToolPathState& state, std::string& out, double feed, double x, double y,
                             double z, int flag) = 0;
  virtual void WriteArcMove(ToolPathState& state, std::string& out, double feed,
                            const CGeoArcData& arc, int exactStop) = 0;
  virtual void WriteApproachMove(ToolPathState& state, std::string& out, double clearanceZ,
                                 double plungeFeed, double x, double y, double z,
                                 int compensation) = 0;
  void WriteFeedMoveTo(ToolPathState& state, std::string& out, double feed, const CGeoPoint& point,
                       int flag);
  // The messages the tool-path calls on this event gave back since they were last taken, oldest
  // first; whoever made the call shows them once it has returned.
  std::vector<ToolPathMessage> TakeMessages() { return std::exchange(messages.list, {}); }
  const std::vector<ToolPathMessage>& GetMessages() const { return messages.list; }

  // What the contour walks ask of the events of a contour.
  virtual int GetTypeCode() const = 0;
  virtual int GetNameTextId() const = 0;
  virtual bool IsContourElement() const { return false; }
  virtual bool IsCornerRadius() const { return true; }
  virtual void ComputeStates(ToolPathState& state) { (void)state; }
  virtual bool SetDepth(double z) {
    (void)z;
    return true;
  }
  // A new element from the running position, which moves on to the element's end; the corner
  // radius (or chamfer) asked for at its end goes to corner. None for events without geometry.
  virtual std::unique_ptr<CGeoElement> MakeContourElement(double& corner, double position[3]) {
    (void)corner;
    (void)position;
    return nullptr;
  }
  virtual std::unique_ptr<CGeoElement> MakeCycleElement(double& value, double position[3]) {
    (void)value;
    (void)position;
    return nullptr;
  }
  virtual bool MatchesElement(const CGeoElement& element) const {
    (void)element;
    return true;
  }

  int GetEventNumber() const { return eventNumber; }
  void SetEventNumber(int number) { eventNumber = number; }

  // Contour offset, trimming and splitting; nothing of the event is used.
  // A closed contour is offset as the boundary of a region: the result keeps the distance from
  // the contour everywhere. False when that region falls apart into several contours (the contour
  // is then emptied; OffsetContourPieces gives them all) or cannot be built.
  static bool OffsetContour(double distance, int side, EventList& contour, bool dropShort);
  // The offset of a closed contour, one contour per piece of the region that is left; none when
  // the distance is larger than the contour allows. False when the contour is not closed or the
  // offset cannot be built.
  static bool OffsetContourPieces(double distance, int side, EventList& contour,
                                  std::vector<EventList>& pieces);
  // The concentric passes that clear the pocket inside the boundary (side as for OffsetContour):
  // the boundary offset by firstOffset and then by one step-over more per pass, each pass one
  // contour per island of material, until the material is cleared; no pass when the tool does not
  // fit. False when an offset cannot be built or the step-over is larger than the tool's diameter.
  static bool CollectPocketPasses(EventList& boundary, int side, double toolRadius,
                                  double firstOffset, double stepOver,
                                  std::vector<std::vector<EventList>>& passes);
  static bool TrimContourCorners(EventList& contour);
  static int RemoveContourLoops(EventList& contour);
  static void CopyContour(EventList& source, EventList* target);
  static bool CopyContourAndSplit(EventList& source, EventList* target, EventList& other);
  static bool ContourClearOf(EventList& contour, EventList& other);
  static void SetContourZ(double z, EventList& contour);
  static bool IsPointInRoundedBox(double x1, double y1, double x2, double y2, double cornerRadius,
                                  const CGeoPoint& point, double margin);
  static bool IsElementInRoundedBox(double x1, double y1, double x2, double y2,
                                    double cornerRadius, const CGeoElement& element, double margin);
  static bool ExcludeElementsOutside(double x1, double y1, double x2, double y2,
                                     double cornerRadius, EventList& contour, double margin);
  static bool IsContourInsideAndClear(double x1, double y1, double x2, double y2,
                                      double cornerRadius, double margin, EventList& contour,
                                      EventList& other);

  // Passes along contours.
  bool WriteContourElement(ToolPathState& state, std::string& out, double depth, double feed,
                           CGeoElement& element, EventList* collect, int side, bool link);
  bool WriteContourPass(ToolPathState& state, std::string& out, double depth, double feed,
                        EventList& contour);
  int WritePassEntry(ToolPathState& state, std::string& out, double rapidZ, double depth,
                     double feed, bool ramp, double rampLength, EventList& contour, bool& first);
  bool WriteLapFromRay(ToolPathState& state, std::string& out, double depth, double feed,
                       EventList& contour, CGeoPoint& point, bool turnRight, CGeoVector& direction,
                       bool useRay, bool link, int side, EventList* collect);
  bool WriteLapOfTwoContours(ToolPathState& state, std::string& out, double depth, double feed,
                             EventList& first, EventList& second, const CGeoPoint& point,
                             CGeoVector direction, EventList* collect);

  // Rectangles.
  static void OffsetRectangleSides(int side, int turn, double passOffset, double& finishAllowance,
                                   double& x1, double& y1, double& x2, double& y2);
  static void GetRectPathStart(double x1, double y1, double x2, double y2, int turn, int side,
                               double cutterOffset, double cornerRadius, double finishAllowance,
                               double passOffset, double& outX, double& outY);
  static void BuildLeadIn(CGeoArcData& arc, CGeoLineData& line);
  static void BuildRectCornerArc(double x1, double y1, double x2, double y2, int turn, int side,
                                 double radius, double px, double py, double z, CGeoArcData& arc);
  bool BuildRectPath(RectPathRequest request);
  bool WriteRectSide(ToolPathState& state, std::string* output, const CGeoLineData& sideLine,
                     const CGeoLineData& nextSideLine, int side, double cornerRadius,
                     double cutterOffset, bool inside, double feed, bool cornerFlagOff,
                     double* lastX, double* lastY, EventList* collect);
  bool WriteZigZagRamp(ToolPathState& state, std::string& output, double feed, double x0,
                       double y0, double zStart, double zEnd, double legLength, double towardX,
                       double towardY, double room);
  static bool BuildRectContour(double x1, double y1, double x2, double y2, double cornerRadius,
                               double minRadius, int direction, double z, EventList& contour);

  // Irregular contours.
  bool WriteContourPath(ContourPathRequest request);
  static int OffsetElementToNext(CGeoElement& element, const CGeoElement& next, double distance,
                                 OffsetSide side, CGeoArcData& arcOut, bool& arcMade);
  void WriteContourElement(CGeoElement& element, ToolPathState& state, std::string* output,
                           bool first, bool approach, double clearanceZ, double plungeFeed,
                           double cutFeed, EventList* collect);
  static bool FilletContourCorner(CGeoElement& previous, CGeoElement& current, double radius,
                                  CGeoArc& arcOut, bool& made);
  static bool ChamferContourCorner(CGeoElement& previous, CGeoElement& current, double length,
                                   CGeoLine& lineOut, bool& made);

  // Circles.
  static void RotatePointXY(double& x, double& y, double angleDegrees, double cx, double cy);
  bool WriteOffsetArc(OffsetArcRequest request);
  bool WriteArcInHalves(ToolPathState& state, std::string& output, int direction, double cx,
                        double cy, double z, double radius, double arcOffset, double feed,
                        int lastFlag, double startAngle, double sweep);
  bool WriteHalfCircle(ToolPathState& state, std::string& output, int direction, double startX,
                       double startY, double startZ, double endX, double endY, double endZ,
                       double arcOffset, double feed, int lastFlag);
  static bool BuildCircleContour(double cx, double cy, double z, double radius,
                                 bool counterClockwise, double extra, EventList* contour);

  // Lathe cycle profiles.
  bool BuildCycleContour(int first, int last, const ToolPathState& state, EventList& startContour,
                         EventList& contour, EventList& events);
  static bool OffsetCycleContour(EventList& contour, int side, double distance);
  bool WriteLatheCyclePath(CyclePathRequest request);
  void WriteCycleElement(CycleElementRequest request);

  // Scan and checks of contour event runs and collected contours.
  bool ScanContourEvents(int first, const ToolPathState& state, int& lastIndex, double& minX,
                         double& minY, double& maxX, double& maxY, int& counterClockwise,
                         bool& open, double lastElementStart[3], EventList& events);
  static bool CheckContourCrossings(EventList& contour);
  static bool GetContourDirection(int& counterClockwise, EventList& contour, double referenceY);

protected:
  // Gives back message `number` about this event, or about `about`, an event of the walk.
  void ReportMessage(int number, int kind = 0) { ReportMessage(*this, number, kind); }
  void ReportMessage(const ToolPathEvent& about, int number, int kind) {
    messages.list.push_back({number, kind, about.GetEventNumber()});
  }

  enum class ElementWrite { Written, Skipped, Failed };
  // One element of a pass at the depth; Skipped for degenerate elements, Failed when the link to
  // it could not be written.
  ElementWrite WriteElementAtDepth(ToolPathState& state, std::string& out, double depth,
                                   double feed, CGeoElement& element, EventList* collect,
                                   int side, bool link);
  // The comment block "(Event n)" and "N n (name)" of a walked event.
  static void WriteEventComment(std::string& out, const ToolPathEvent& event);
  void EmitConnectingArc(ToolPathState& state, std::string* output, double feed,
                         const CGeoArcData& arc, EventList* collect);

private:
  // The steps of WriteLatheCyclePath.
  friend class LatheCycleWalk;
  // The messages belong to the calls that gave them, not to the event: a copy starts without any.
  struct PendingMessages {
    PendingMessages() = default;
    PendingMessages(const PendingMessages&) {}
    PendingMessages& operator=(const PendingMessages&) { return *this; }
    std::vector<ToolPathMessage> list;
  };

  int eventNumber = 0;
  PendingMessages messages;
};

// Splits the elements of contour where they cross the elements of other; other stays unchanged.
bool SplitContoursAtIntersections(EventList& contour, EventList& other);

// The angle about (cx, cy) at which the 45-degree transition ray from (px, py) meets the circle of
// radius; found is false (and the answer 0) when it misses.
double IntersectRayCircle(double angle, double px, double py, double radius, double otherRadius,
                          double cx, double cy, bool turn, double& parameter, bool& found);
