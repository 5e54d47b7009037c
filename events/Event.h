#pragma once
// The base of every conversational program event: its base fields and the operations through which
// editors, program files, the preprocessor and the part drawing treat every event alike.

#include <cstdio>
#include <memory>

#include "events/EventField.h"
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

// Pointers to an event's fields by role, for editors that work on any event. Unused slots hold the
// null field.
struct EventFieldTable {
  static constexpr int kSlots = 51;
  // Roles seen across the families.
  enum Role {
    eTool = 0, eSpindleSpeed = 1, eFinishSpeed = 2, eFinishFeed = 4, eFeed = 5, eClearance = 6, ePecks = 8,
    ePointZ = 14, ePointX = 15, ePointY = 16, ePasses = 22, eFinishCut = 23, eToolOffset = 24, eArcDirection = 25,
    eAuxBegin = 26, eAuxEnd = 27, eFirstEvent = 28, eLastEvent = 29, eAngle = 30, eSecondX = 31, eSecondY = 32,
    eSpringPasses = 38, eSecondAngle = 39, eStarts = 40, eHoles = 41, eFixture = 42,
  };

  EventFieldTable();

  int word0 = 0;
  int typeCode = 346;
  int nameTextId = 0;
  CEventField* slots[kSlots];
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

  // A new copy owned by the caller, valid, with the same running id; null for a null event.
  static CEvent* Clone(const CEvent* event);
  std::unique_ptr<EventListItem> CloneItem() const override;
  // Subprogram events name the events they repeat by number: FIRSTEVENT and LASTEVENT, read and
  // written as their texts give them.
  bool RefersToPositions() const override;
  bool ReadPositionRange(long long& first, long long& last) override;
  void WritePositionRangeEnd(int end, long long number) override;

  virtual int GetSize() const = 0;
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
  virtual int DrawContourElement(const EventDrawStyle&, CGeoElement*, CGeoElement*, double[4], double[6]) {
    return 0;
  }
  virtual int Draw(const EventDrawStyle&, double[4], double[6]) { return 0; }
  virtual bool IsOk() const { return okFlag != 0; }
  virtual void SetOk() { okFlag = 1; }
  virtual void ClearOk() { okFlag = 0; }
  virtual bool StartIncremental(CModalSnapshot&) { return true; }
  virtual bool TakeOverStateAndAccept(CModalSnapshot&) { return true; }
  virtual void ShiftEventRange(int, int, int) {}
  virtual void ScaleLengths(double factor) = 0;
  virtual int WriteCurveContourElement(const EventDrawStyle&, CGeoElement*, CGeoElement*, double[4], std::FILE*) {
    return 0;
  }
  virtual int WriteCurveElement(const EventDrawStyle&, double[4], std::FILE*) { return 0; }
  virtual bool IsSubroutine() const { return false; }
  virtual EventList* GetExpansionList() { return nullptr; }
  virtual void ReleaseExpansionList() {}
  virtual bool IsSolved() const { return true; }
  virtual void SetSolved() {}
  virtual void ClearSolved() {}
  COvuElement* MakeSolverElement() override { return nullptr; }
  void TakeSolverElement(const COvuElement&) override {}
  // The start snapshot of the event's own modal states.
  bool GetSolverStartPosition(CGeoPosition& out) override;
  virtual bool WriteRecord(CProgramStream& stream);
  virtual void SerializeFields(CProgramStream& stream) = 0;
  // The block-format stream mode (1 mill, 2 lathe) in which the event writes its event line; in the
  // other block mode it writes nothing at all, not even its record number. 0: no event line.
  virtual int GetBlockMode() const { return 0; }

  virtual bool GetStartPoint(CGeoPosition&) { return false; }
  virtual bool SetStartPoint(const CGeoPosition&) { return false; }
  virtual bool ClearStartPoint() { return false; }
  virtual bool GetEndPoint(CGeoPosition&) { return false; }
  virtual bool SetEndPoint(const CGeoPosition&) { return false; }
  virtual bool GetCenterPoint(CGeoPosition&) { return false; }
  virtual bool SetCenterPoint(const CGeoPosition&) { return false; }
  virtual bool GetZRapid(double&) { return false; }
  virtual bool SetZRapid(double) { return false; }
  virtual bool GetFeedrate(double&) { return false; }
  virtual bool SetFeedrate(double) { return false; }
  virtual bool GetZFeedrate(double&) { return false; }
  virtual bool SetZFeedrate(double) { return false; }
  virtual bool GetRpm(double&) { return false; }
  virtual bool SetRpm(double) { return false; }
  virtual bool GetTool(int&) { return false; }
  virtual bool SetTool(int) { return false; }
  virtual bool GetConrad(double&) { return false; }
  virtual bool SetConrad(double) { return false; }
  virtual bool GetToolOffset(int&) { return false; }
  virtual bool SetToolOffset(int) { return false; }
  bool SetDepth(double) override { return false; }
  virtual bool IsContinue() const { return false; }
  virtual bool SetEndXY(double, double) { return false; }
  virtual bool SetStartXY(double, double) { return false; }
  virtual bool SetContinue(int) { return false; }
  virtual bool SetTeachMode(bool) { return false; }
  virtual bool IsInTeachMode() const { return false; }
  virtual bool IsConradEntered() const { return true; }
  virtual bool SetCenterXY(double, double) { return false; }

  // G-code pieces; a family replaces a piece where its machine needs another one.
  virtual void WriteGCodeHeader(TString& stream);
  virtual void WriteAuxBegin(TString& stream);
  virtual void WriteAuxEnd(TString& stream);
  virtual void WriteApproachMove(CModalState& modal, TString& stream, double zRapid, double feed, double x,
                                 double y, double z, int compensationCode);
  virtual bool WriteToolOffsetChange(CModalState& modal, TString& stream, CCoordField& zField);
  virtual void WriteRapidMove(CModalState& modal, TString& stream, double x, double y, double z);
  virtual void WriteRapidToField(CModalState& modal, TString& stream, double x, double y, const CEventField& zField);
  virtual void WriteFeedMoveTo(CModalState& modal, TString& stream, double feed, const double point[3], int flag);
  virtual void WriteFeedMove(CModalState& modal, TString& stream, double feed, double x, double y, double z,
                             int flag);
  virtual void WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc,
                            bool exactStop);
  virtual void WriteHelixMove(CModalState& modal, TString& stream, double feed, const CGeoHelixData& helix,
                              bool exactStop);
  virtual bool PeekNextState(CModalState& modalCopy, int& kind);
  virtual bool IsContinuousWith(const CModalState& a, const CModalState& b, bool checkCompensation);
  virtual bool WriteTransitionToLine(CModalState&, CModalState&, TString&, int& out);
  virtual bool WriteTransitionToArc(CModalState&, CModalState&, TString&, int& out);
  virtual bool WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& out);
  virtual void WriteZPasses(CModalState& modal, TString& stream, double topZ, int passCount, double feed, double x,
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
  // Shows the messages this event's tool-path calls gave back, in order; called when such a call returns.
  void ShowToolPathMessages();
  virtual bool RunEventDialog() { return false; }
  virtual void AfterWriteGCode() {}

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

private:
  CEvent* CopyObject() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

// The side of the compensation code an event's modal state holds: 40 none, 42 right, anything else
// left.
OffsetSide CompensationSide(int code);
