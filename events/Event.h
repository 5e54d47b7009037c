#pragma once
// The base of every conversational program event: its base fields and the operations through which
// editors, program files, the preprocessor and the part drawing treat every event alike.

#include <cstdio>
#include <span>
#include <memory>
#include <type_traits>

#include "events/EventField.h"
#include "events/EventInterfaces.h"
#include "events/EventKind.h"
#include "events/FieldSlot.h"
#include "framework/EventList.h"
#include "geometry/solver/OvuSolverEvent.h"
#include "geometry/toolpaths/ToolPathEvent.h"

class CGeoArcData;
class CGeoElement;
class CGeoHelixData;
class CGeoLineData;
class CGeoPosition;
class CModalSnapshot;
class CModalState;
class CProgramStream;
class TString;
struct EventDrawStyle;

// Pointers to an event's fields by role (FieldSlot), for editors that work on any event. Unused slots
// hold the null field.
struct EventFieldTable {
  EventFieldTable();

  int word0 = 0;
  int typeCode = 346;
  int nameTextId = 0;
  FieldSlots slots;
};

// An event's editable fields in screen order.
struct EditFieldList {
  static constexpr int kMaxFields = 31;

  // False when the list is full.
  bool Add(CEventField* field);
  int Count() const { return lastIndex + 1; }

  CEventField* fields[kMaxFields] = {};
  int lastIndex = -1;
};

// The contour solver reaches the Ovu events of a program through COvuSolverEvent; the tool-path code
// reaches every event through ToolPathEvent, whose move writers end in the event's own G-code pieces.
class CEvent : public COvuSolverEvent, public ToolPathEvent {
public:
  static constexpr unsigned kValidWord = 0xaa55aaffu;

  CEvent();
  CEvent(const CEvent&) = default;
  CEvent& operator=(const CEvent&) = delete;
  ~CEvent() override = default;

  void MarkValid() { validity = kValidWord; }
  static bool IsValid(const CEvent* event) { return event != nullptr && event->validity == kValidWord; }
  // Deletes only a live, factory-made event; anything else is left alone.
  static void DeleteIfValid(CEvent* event);
  int GetFixture() const { return FIXTURE.GetInt(); }
  void SetFixture(int n);
  bool IsTeachPending() const { return teachPending != 0; }
  void SetTeachPending(bool flag) { teachPending = flag ? 1 : 0; }
  int GetRunningId() const { return runningId; }
  bool HasZeroFeed() const { return zeroFeed != 0; }
  void SetZeroFeed(bool flag) { zeroFeed = flag ? 1 : 0; }
  int GetFirstPass() const { return firstPass; }
  void SetFirstPass(int pass) { firstPass = pass; }
  // The start-pass choice of the pocket, profile and island events: one G-code write cuts only the
  // finishing lap.
  bool IsFinishOnly() const { return finishOnly != 0; }
  void SetFinishOnly(bool flag) { finishOnly = flag ? 1 : 0; }
  // The NC listing's level: its bits pick the canned-cycle forms of the listing G-code.
  int GetListingLevel() const { return listingLevel; }
  void SetListingLevel(int level) { listingLevel = level; }

  // The family interface I (events/EventInterfaces.h) when this event implements it, else null.
  template <class I>
  I* As() {
    return dynamic_cast<I*>(this);
  }
  template <class I>
  const I* As() const {
    return dynamic_cast<const I*>(this);
  }

  // A new copy owned by the caller, valid, with the same running id; null for a null event.
  static CEvent* Clone(const CEvent* event);
  std::unique_ptr<EventListItem> CloneItem() const override;
  // Subprogram events name the events they repeat by number: FIRSTEVENT and LASTEVENT, read and
  // written as their texts give them.
  bool RefersToPositions() const override;
  bool ReadPositionRange(long long& first, long long& last) override;
  void WritePositionRangeEnd(int end, long long number) override;

  virtual int GetSize() const = 0;
  // What the event is; GetTypeCode gives its number as program files store it.
  virtual EventKind Kind() const = 0;
  int GetTypeCode() const final { return TypeNumber(Kind()); }
  // The name of the kind's row; a class named otherwise on some machines gives its own.
  int GetNameTextId() const override;
  // Another kind of state than the modal state is left alone.
  void ComputeStates(ToolPathState& state) override;
  virtual void GetStartState(CModalSnapshot& snapshot) = 0;
  virtual void GetEndState(CModalSnapshot& snapshot) = 0;
  virtual void TakeOverState(CModalSnapshot& snapshot) = 0;
  virtual void WriteGCode(CModalState& modal, TString& stream) = 0;
  virtual void WriteExportGCode(CModalState& modal, TString& stream);
  virtual bool OnFieldEdited(EditFieldList&) { return false; }
  virtual void GetEditFields(EditFieldList& list) = 0;
  virtual void GetEditFieldsReduced(EditFieldList& list) { GetEditFields(list); }
  virtual void GetEditFieldsForEntry(EditFieldList& list) { GetEditFields(list); }
  virtual void CopyFieldValues(const EditFieldList& fields) = 0;
  virtual void GetFieldTable(EventFieldTable& table) = 0;
  virtual bool Expand() { return true; }
  virtual int Draw(const EventDrawStyle&, double[4], double[6]) { return 0; }
  bool IsOk() const { return okFlag != 0; }
  void SetOk() { okFlag = 1; }
  void ClearOk() { okFlag = 0; }
  virtual bool StartIncremental(CModalSnapshot&) { return true; }
  virtual void ScaleLengths(double factor) = 0;
  virtual int WriteCurveElement(const EventDrawStyle&, double[4], std::FILE*) { return 0; }
  // The subprogram events repeat a range of events (HasExpansion). Each concrete class answers from its
  // type (CEventClass): every event a load appends is asked, and a failed cast across the family costs more
  // than reading its line.
  virtual bool IsSubroutine() const { return As<HasExpansion>() != nullptr; }
  // False for an Ovu element the contour solver has not completed.
  virtual bool IsSolved() const { return true; }
  COvuElement* MakeSolverElement() override { return nullptr; }
  void TakeSolverElement(const COvuElement&) override {}
  // The start snapshot of the event's own modal states.
  bool GetSolverStartPosition(CGeoPosition& out) override;
  bool WriteRecord(CProgramStream& stream);
  virtual void SerializeFields(CProgramStream& stream) = 0;
  // The block-format stream mode (1 mill, 2 lathe) in which the event writes its event line; in the
  // other block mode it writes nothing at all, not even its record number. 0: no event line.
  virtual int GetBlockMode() const { return 0; }

  bool SetDepth(double) override { return false; }

  // G-code pieces; a family replaces a virtual piece where its machine needs another one.
  virtual void WriteGCodeHeader(TString& stream);
  void WriteAuxBegin(TString& stream);
  void WriteAuxEnd(TString& stream);
  void WriteApproachMove(CModalState& modal, TString& stream, double zRapid, double feed, double x,
                         double y, double z, int compensationCode);
  // The approach to a cut's start, but where the tool stands there and only the fixture changes, that
  // change (WriteGoingOnWhereToolStands).
  void WriteApproachToCut(CModalState& modal, TString& stream, double zRapid, double feed, const double start[3]);
  // Where a cut begins at the tool: in another fixture its change, and where the offsets take the start
  // away from the tool the way there; else the tool and speed.
  void WriteGoingOnWhereToolStands(CModalState& modal, TString& stream, double zRapid, double feed,
                                   const double start[3]);
  // The tool change, or with the same tool the climb to the rapid height (zField; in the new fixture's
  // numbers once it returns), then the fixture change; true when the fixture changes.
  bool WriteToolOffsetChange(CModalState& modal, TString& stream, CCoordField& zField);
  void WriteRapidMove(CModalState& modal, TString& stream, double x, double y, double z);
  void WriteRapidToField(CModalState& modal, TString& stream, double x, double y, const CEventField& zField);
  void WriteFeedMoveTo(CModalState& modal, TString& stream, double feed, const double point[3], int flag);
  void WriteFeedMove(CModalState& modal, TString& stream, double feed, double x, double y, double z,
                     int flag);
  virtual void WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc,
                            bool exactStop);
  void WriteHelixMove(CModalState& modal, TString& stream, double feed, const CGeoHelixData& helix,
                      bool exactStop);
  bool PeekNextState(CModalState& modalCopy, EventKind& kind);
  bool IsContinuousWith(const CModalState& a, const CModalState& b, bool checkCompensation);
  // Whether the written moves left the tool at the point, within the coincidence tolerance: a start
  // worked out again (the offset end of a compensated cut) differs in its last bits, and an approach
  // there would climb out of the cut and plunge back in.
  static bool ToolStandsAt(const CModalState& modal, const double point[3]);
  // Two places closer than the coincidence tolerance.
  static bool PointsCoincide(const double a[3], const double b[3]);
  virtual bool WriteTransitionToLine(CModalState&, CModalState&, TString&, int& out);
  virtual bool WriteTransitionToArc(CModalState&, CModalState&, TString&, int& out);
  virtual bool WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& out);
  void WriteZPasses(CModalState& modal, TString& stream, double topZ, int passCount, double feed, double x,
                    double y, double finalZ, double dwell, int mode);
  // The tool-path code's move writers: the same G-code pieces as above, against the modal state; another
  // kind of state writes nothing.
  void WriteRapidMove(ToolPathState& state, std::string& out, double x, double y, double z) override;
  void WriteFeedMove(ToolPathState& state, std::string& out, double feed, double x, double y, double z,
                     int flag) override;
  void WriteArcMove(ToolPathState& state, std::string& out, double feed, const CGeoArcData& arc,
                    int exactStop) override;
  void WriteApproachMove(ToolPathState& state, std::string& out, double clearanceZ, double plungeFeed, double x,
                         double y, double z, int compensation) override;
  using ToolPathEvent::WriteFeedMoveTo;
  // Shows message `number` with this event's number, after the messages its tool-path calls gave back.
  void ShowMessage(int number, int kind = 0);
  // Message 9135 naming this event and the lathe tool types it takes; none given: any tool set up.
  void ShowToolKindMessage(std::span<const int> types, int kind = 0);
  // Shows the messages this event's tool-path calls gave back, in order; called when such a call returns.
  void ShowToolPathMessages();

  bool WriteTransitionToNext(CModalState& modal, TString& stream, int& out, bool suppress);

  // Contour groups: the run of contour-element events that follows a contour start. start is the
  // contour start's 1-based number (the index of its first element). Gives the group's last index,
  // its extents, its direction (1 counterclockwise), whether its end misses its start and the last
  // element's start point; last and open keep the caller's presets when the walk reaches the list's
  // end. False when an event cannot be fetched.
  bool GetContourEventsBox(int start, const CModalState& modal, int& last, double& minX, double& minY, double& maxX,
                           double& maxY, int& direction, bool& open, double point[3], EventList& events);
  // The direction of a contour from its chords (arcs split at their middles), measured against a
  // reference height: 1 counterclockwise (also for a sum of 0), 0 clockwise. The contour is unchanged.
  static bool MakeChordContour(int& direction, EventList& contour, double referenceY);
  // True when the two contours do not cross, false when they do.
  static bool TestContoursCross(EventList& contour, EventList& other);
  // The list a program write walks: a repeat's expansion while one is expanded, else the current
  // program's events.
  static EventList& EventsBeingWritten();

  CCommentField COMMENT;
  CAuxCodeField AUXBEG;
  CAuxCodeField AUXEND;
  CFixtureField FIXTURE;

protected:
  // The base fields that the current program asks for, after the event's own ones.
  void AddBaseEditFields(EditFieldList& list);

private:
  // The copy a concrete class makes of itself.
  virtual CEvent* CopyObject() const = 0;

  unsigned validity = 0;
  int runningId;
  unsigned char okFlag = 0;
  unsigned char teachPending = 0;
  unsigned char zeroFeed = 0;
  int firstPass = 1;
  unsigned char finishOnly = 0;
  int listingLevel = 0;
};

// Concrete events derive through this, so that their size and copy come from the class itself.
template <class Derived, class Base = CEvent>
class CEventClass : public Base {
public:
  using Base::Base;
  int GetSize() const override { return static_cast<int>(sizeof(Derived)); }
  bool IsSubroutine() const override { return std::is_base_of_v<HasExpansion, Derived>; }

private:
  CEvent* CopyObject() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

// True for a line or arc after which the contour goes on without lifting the tool.
bool ContinuesContour(const CEvent& event);

// The side of the compensation code an event's modal state holds: 40 none, 42 right, anything else
// left.
OffsetSide CompensationSide(int code);
