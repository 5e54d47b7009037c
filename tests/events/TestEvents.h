/*
 * Stands in for real events where a test needs a program to load, save, edit or turn into blocks.
 * RegisterTestEvents puts the move and range classes into the event factory under their type
 * numbers, and UnregisterTestEvents must follow because that registration outlives the test. On
 * loading, SerializeFields takes its values from the shared keyword table, so a record must have
 * been parsed before; on saving it writes the same keywords as lines. The contour line builds on
 * the move and adds the making of geometry.
 */
#pragma once
// Small event classes of the tests' own: a move to a point with tool, feed and clearance, a
// subprogram-like event with an event range and a contour line. They read and write their fields as
// the families do.

#include <memory>
#include <optional>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/KeywordTable.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/RecordReader.h"
#include "framework/TString.h"
#include "geometry/GeoLine.h"

namespace testevents {

constexpr int kMoveType = 1;
constexpr int kRangeType = 20;
constexpr int kMoveName = 901;
constexpr int kRangeName = 902;
// RegisterTestEvents leaves this type out, so a test makes its contour lines directly.
constexpr int kLineType = 15;
constexpr int kLineName = 903;

// An unknown name gives null, so names used here must stand in the keyword table.
inline CKeywordValue* Key(const char* name) { return CRecordReader::FindKeyword(name); }

inline void WriteCoordLine(CProgramStream& stream, const char* prefix, const CCoordField& field) {
  stream.Append(prefix).AppendDouble(field.GetDouble());
  if (field.IsIncremental()) stream.Append(" I");
  stream.AppendChar('\n');
}

class MoveEvent : public CEventClass<MoveEvent> {
public:
  // A new move is usable without loading: tool 1, feed 100 and clearance 5.
  MoveEvent() {
    TOOL.SetInt(1);
    FEED.SetDouble(100.0);
    ZRAPID.SetDouble(5.0);
  }

  void GetStartState(CModalSnapshot& snapshot) override {
    snapshot.eventNumber = GetEventNumber();
    snapshot.tool.SetFromField(TOOL);
    snapshot.feedRate.SetFromField(FEED);
    snapshot.fixture.SetFromField(FIXTURE);
    snapshot.zRapid.SetFromField(ZRAPID);
  }
  // Starts from the start state, so tool, feed, fixture and clearance are the same at both ends,
  // and adds the motion and the point reached.
  void GetEndState(CModalSnapshot& snapshot) override {
    GetStartState(snapshot);
    snapshot.motionKind = 3;
    snapshot.pointX.SetFromField(END.X);
    snapshot.pointY.SetFromField(END.Y);
    snapshot.pointZ.SetFromField(END.Z);
  }
  void TakeOverState(CModalSnapshot&) override {}
  // The tool change is written first, since blocks run in order and the move belongs to the new
  // tool.
  void WriteGCode(CModalState& modal, TString& stream) override {
    WriteToolOffsetChange(modal, stream, ZRAPID);
    WriteFeedMove(modal, stream, FEED.GetDouble(), END.X.GetValueInUse(), END.Y.GetValueInUse(),
                  END.Z.GetValueInUse(), 0);
  }
  EventKind Kind() const override { return KindOfNumber(kMoveType); }
  int GetNameTextId() const override { return kMoveName; }
  void GetEditFields(EditFieldList& list) override {
    list.Add(&END.X);
    list.Add(&END.Y);
    AddBaseEditFields(list);
  }
  void CopyFieldValues(const EditFieldList&) override {}
  // Fills only the slots of fields this event has; the others stay as the caller set them.
  void GetFieldTable(EventFieldTable& table) override {
    table.slots[FieldSlot::eTool] = &TOOL;
    table.slots[FieldSlot::eCenterX] = &END.X;
  }
  // Only X is scaled: with factor 2 an X of 10 becomes 20, while Y, Z and ZRAPID keep their
  // values.
  void ScaleLengths(double factor) override { END.X.SetDouble(END.X.GetDouble() * factor); }
  // Both branches name the same ten keywords, and a field added to one must be added to the other
  // or it is lost between save and load. The reading order is free, as values are found by name.
  void SerializeFields(CProgramStream& stream) override {
    if (stream.IsLoading()) {
      END.X.ReadCoord(Key("XEND"));
      END.Y.ReadCoord(Key("YEND"));
      END.Z.ReadCoord(Key("ZEND"));
      ZRAPID.ReadCoord(Key("ZRAPID"));
      TOOL.ReadIntDefaultOne(Key("TOOL"));
      FEED.ReadDoubleAndConsume(Key("FEEDRATE"));
      COMMENT.ReadText(Key("COMMENT"));
      AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
      AUXEND.ReadIntAndConsume(Key("AUXEND"));
      FIXTURE.ReadInt(Key("FIXTURE"));
      return;
    }
    WriteCoordLine(stream, "XEND\t\t", END.X);
    WriteCoordLine(stream, "YEND\t\t", END.Y);
    WriteCoordLine(stream, "ZEND\t\t", END.Z);
    WriteCoordLine(stream, "ZRAPID\t\t", ZRAPID);
    stream.Append("TOOL\t\t").AppendInt(TOOL.GetInt()).AppendChar('\n');
    stream.Append("FEEDRATE\t").AppendDouble(FEED.GetDouble()).AppendChar('\n');
    // An empty comment still gets its line; read back, it counts as not present.
    stream.Append("COMMENT\t\t").Append(COMMENT.Text()).AppendChar('\n');
    stream.Append("AUXBEG\t\t").AppendInt(AUXBEG.GetInt()).AppendChar('\n');
    stream.Append("AUXEND\t\t").AppendInt(AUXEND.GetInt()).AppendChar('\n');
    stream.Append("FIXTURE\t\t").AppendInt(FIXTURE.GetInt()).AppendChar('\n');
  }

  // Public so that tests can set them directly. COMMENT, AUXBEG, AUXEND and FIXTURE come from the
  // base class.
  CPointFields END;
  CCoordField ZRAPID;
  CUIntField TOOL;
  CFeedField FEED;
};

// Covers FIRSTEVENT to LASTEVENT of the program, as the subprogram events do.
class RangeEvent : public CEventClass<RangeEvent>, public HasExpansion {
public:
  // Only the event number is set, so a range changes no modal value in the snapshot.
  void GetStartState(CModalSnapshot& snapshot) override { snapshot.eventNumber = GetEventNumber(); }
  void GetEndState(CModalSnapshot& snapshot) override { GetStartState(snapshot); }
  void TakeOverState(CModalSnapshot&) override {}
  void WriteGCode(CModalState&, TString&) override {}
  EventKind Kind() const override { return KindOfNumber(kRangeType); }
  int GetNameTextId() const override { return kRangeName; }
  void GetEditFields(EditFieldList& list) override { AddBaseEditFields(list); }
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override {
    table.slots[FieldSlot::eFirstEvent] = &FIRSTEVENT;
    table.slots[FieldSlot::eLastEvent] = &LASTEVENT;
  }
  void ScaleLengths(double) override {}
  // Null tells callers that there are no expanded events to walk.
  EventList* GetExpansionList() override { return nullptr; }
  void ReleaseExpansionList() override {}
  // The range stays as it was set, even when events before it are added or removed.
  void ShiftEventRange(int, int, int) override {}
  void SerializeFields(CProgramStream& stream) override {
    if (stream.IsLoading()) {
      FIRSTEVENT.ReadInt(Key("FIRSTEVENT"));
      LASTEVENT.ReadInt(Key("LASTEVENT"));
      return;
    }
    stream.Append("FIRSTEVENT\t").AppendInt(FIRSTEVENT.GetInt()).AppendChar('\n');
    stream.Append("LASTEVENT\t").AppendInt(LASTEVENT.GetInt()).AppendChar('\n');
  }

  CUIntField FIRSTEVENT;
  CUIntField LASTEVENT;
};

// A contour line to END at the depth it is given; from begin when that is set, else from where
// the contour stands.
class ContourLineEvent : public CEventClass<ContourLineEvent, MoveEvent> {
public:
  EventKind Kind() const override { return KindOfNumber(kLineType); }
  int GetNameTextId() const override { return kLineName; }
  bool IsContourElement() const override { return true; }
  bool SetDepth(double z) override {
    depth = z;
    return true;
  }
  // Both ends lie at the set depth, whatever position[2] or begin's z say. With position (10, 5,
  // 0), END (20, 5) and depth -2 the line runs from (10, 5, -2) to (20, 5, -2). The start must be
  // taken before position is overwritten with the end, from which the next element goes on. The
  // caller owns the element.
  std::unique_ptr<CGeoElement> MakeContourElement(double& corner, double position[3]) override {
    const CGeoPoint from = begin ? CGeoPoint(begin->x, begin->y, depth) : CGeoPoint(position[0], position[1], depth);
    const CGeoPoint to(END.X.GetDouble(), END.Y.GetDouble(), depth);
    position[0] = to.x;
    position[1] = to.y;
    position[2] = to.z;
    corner = 0;
    return std::make_unique<CGeoLine>(from, to);
  }

  std::optional<CGeoPoint> begin;
  // Stays 0 until SetDepth is called, so set it before making the element.
  double depth = 0;
};

// Has the plain function form the factory registers. The event is made with new, and whoever asks
// for it takes it over.
template <class Event>
CEvent* Make() {
  CEvent* event = new Event;
  event->MarkValid();
  return event;
}

inline void RegisterTestEvents() {
  RegisterEventFactory(kMoveType, &Make<MoveEvent>);
  RegisterEventFactory(kRangeType, &Make<RangeEvent>);
}

// The control's own events again, for the tests after this one in the same process.
inline void UnregisterTestEvents() {
  // Must name the same types as RegisterTestEvents, or a test class would stay in the factory.
  RegisterEventFactory(kMoveType, nullptr);
  RegisterEventFactory(kRangeType, nullptr);
}

}  // namespace testevents
