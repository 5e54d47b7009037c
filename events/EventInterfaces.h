#pragma once
// What only some event families answer, one small interface each. A family derives from the
// interfaces it implements, so its bases say what it answers; a caller that holds any event asks
// for an interface with CEvent::As<Interface>() and gets null from the events without it.

#include <cstdio>

class CGeoElement;
class CGeoPosition;
class CModalSnapshot;
class EventList;
struct EventDrawStyle;

// The start point the math help hands over to the edited event and the DRO teach enters: read as
// entered; set in the machine's plane (X-Y, on the lathe X-Z). False from GetStartPoint when the
// start cannot be handed over now.
class HasStartPoint {
public:
  virtual bool GetStartPoint(CGeoPosition& out) = 0;
  virtual bool SetStartXY(double x, double y) = 0;

protected:
  ~HasStartPoint() = default;
};

// The end point, as the start point above.
class HasEndPoint {
public:
  virtual bool GetEndPoint(CGeoPosition& out) = 0;
  virtual bool SetEndXY(double x, double y) = 0;

protected:
  ~HasEndPoint() = default;
};

// The centre of an arc, a circle or a hole, as the start point above.
class HasCenterPoint {
public:
  virtual bool GetCenterPoint(CGeoPosition& out) = 0;
  virtual bool SetCenterXY(double x, double y) = 0;

protected:
  ~HasCenterPoint() = default;
};

// The end of a path event that the editor places at a resolved position, every axis absolute: the
// line that closes a contour, the position that closes a lathe cycle's profile.
class HasAbsoluteEnd {
public:
  virtual bool SetEndPoint(const CGeoPosition& point) = 0;

protected:
  ~HasAbsoluteEnd() = default;
};

// The line and arc events that contours are made of. The contour walks draw them and write them to
// the curve file from the element the walk made of them; the older record format writes them with
// the points the walk resolved.
class HasContourElement {
public:
  // 0 when drawn (or written); the running position moves on to the element's end.
  virtual int DrawContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                 double running[4], double box[6]) = 0;
  virtual int WriteCurveContourElement(const EventDrawStyle& style, CGeoElement* element, CGeoElement* next,
                                       double running[4], std::FILE* file) = 0;
  virtual bool SetStartPoint(const CGeoPosition& point) = 0;
  virtual bool SetZRapid(double z) = 0;
  virtual bool SetToolOffset(int offset) = 0;
  // The next line or arc continues the contour without lifting the tool.
  virtual bool IsContinue() const = 0;

protected:
  ~HasContourElement() = default;
};

// The mill line as the DRO teach enters it, with the settings the editor and the copies set.
class TaughtLine : public HasStartPoint, public HasEndPoint {
public:
  virtual bool SetConrad(double radius) = 0;
  virtual bool SetContinue(int on) = 0;
  // A taught line starts where the line before it ended: its start is incremental and 0.
  virtual bool SetTeachMode(bool on) = 0;
  virtual bool IsInTeachMode() const = 0;
  virtual bool IsConradEntered() const = 0;
  // A line taught after the edited one follows its new end: it takes over the end state and is
  // accepted as entered.
  virtual bool TakeOverStateAndAccept(CModalSnapshot& snapshot) = 0;

protected:
  ~TaughtLine() = default;
};

// The subprogram events: they repeat a range of the program's events through an expansion list of
// copies, and their range follows events inserted or removed before it.
class HasExpansion {
public:
  // Null until the event was expanded.
  virtual EventList* GetExpansionList() = 0;
  virtual void ReleaseExpansionList() = 0;
  // Events were inserted (or, for negative deltas, removed) after number n: the range's first and
  // last event numbers move by their deltas where they lie after n.
  virtual void ShiftEventRange(int n, int firstDelta, int lastDelta) = 0;

protected:
  ~HasExpansion() = default;
};

// The Ovu line and arc events that the contour solver completes: it sets and clears their solved
// flag (CEvent::IsSolved reads it).
class HasSolvedFlag {
public:
  virtual void SetSolved() = 0;
  virtual void ClearSolved() = 0;

protected:
  ~HasSolvedFlag() = default;
};

// The lathe cycle's turn and arc, whose start follows from the element before: the editor clears
// the entered start to make it so.
class HasChainedStart {
public:
  virtual bool ClearStartPoint() = 0;

protected:
  ~HasChainedStart() = default;
};

// The events a run can start part way into: before the run, a dialog asks for the pass to start
// with (or for the finishing cut only); the choice holds for one G-code write.
class HasStartChoice {
public:
  // The dialog's answer (events/pockets/StartPassDialog.h).
  virtual bool RunEventDialog() = 0;
  // Called after each G-code write of the event: the next write starts from the beginning again.
  virtual void AfterWriteGCode() = 0;

protected:
  ~HasStartChoice() = default;
};
