// The arc classes' G-code and their transitions into the next contour element.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "board/SysStat.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/basic/ArcEvent.h"
#include "events/basic/ContourTransition.h"
#include "events/basic/EventRecord.h"
#include "events/basic/MillEvent.h"
#include "events/lathe/LatheGeometry.h"
#include "framework/TString.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoPoint.h"
#include "geometry/ToolPathMessages.h"

using namespace eventrecord;

namespace {
// The arc-arc messages serve both the mill and the lathe. Where the arc meets a line, each of the
// two shows its own join and fillet numbers.
constexpr int kCoincideMessage = 9038;
constexpr int kArcLineJoinMessage = 9165;
constexpr int kArcLineFilletMessage = 9166;
constexpr int kArcsJoinMessage = 9167;
constexpr int kArcsFilletMessage = 9168;
constexpr int kLatheArcLineFilletMessage = 9169;
constexpr int kChamferMessage = 9170;
constexpr int kLatheArcLineJoinMessage = 9171;
constexpr double kRepairable = 0.0254;
constexpr double kUnrepairable = 0.0635;
constexpr double kCoincide = 0.00001;

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Zero when both ends lie equally far from the centre. The distances are spatial, so a difference
// in the third coordinate counts as well.
double RadiusMismatch(const CGeoArcData& arc) {
  return std::fabs(Distance(arc.center, arc.end) - Distance(arc.center, arc.start));
}

// The next element of a transition: a line or an arc.
struct NextElement {
  // Selects which of the two members below holds the element; the other one stays unfilled and
  // must not be read.
  bool isArc = false;
  CGeoLineData line;
  CGeoArcData arc;
};

// Joins this arc and the next element on the side, trimming both; a connecting arc where they do
// not meet.
bool JoinOnSide(CGeoArcData& arc, NextElement& next, double t, OffsetSide side, CGeoArcData& link, bool& made) {
  // Cleared first so that a caller never writes a link left from an earlier attempt: the result
  // says whether the join succeeded, made whether link has to be written too.
  made = false;
  return next.isArc ? FilletArcsOnSide(arc, next.arc, t, side, link, made) != 0
                    : FilletArcLineOnSide(arc, next.line, t, side, link, made) != 0;
}

// Rounds the corner on the programmed contour, without the tool's side. Both elements are trimmed
// in place, so callers pass copies when they may still need the originals.
bool Fillet(CGeoArcData& arc, NextElement& next, double r, CGeoArcData& fillet, bool& made) {
  made = false;
  return next.isArc ? FilletArcs(arc, next.arc, r, fillet, made) != 0
                    : FilletArcLine(arc, next.line, r, fillet, made) != 0;
}
}  // namespace

// ---- Mill.

void CArcEvent::WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc,
                             bool exactStop) {
  // The mill code calls this with the class name in front, which bypasses virtual dispatch: an
  // override in a derived class is not used for those moves.
  if (WriteArcWords(modal, stream, feed, arc, exactStop)) SetZeroFeed(true);
}

void CArcEvent::WriteGCode(CModalState& modal, TString& stream) { WriteMillGCode(modal, stream, false); }

void CArcEvent::WriteExportGCode(CModalState& modal, TString& stream) { WriteMillGCode(modal, stream, true); }

// Checks the arc, brings the tool to its start, then lets a transition write it together with its
// join, or writes it alone. modal.continuation carries the outcome to the next event: 1 means the
// contour was joined and the next element needs no approach. The export form skips the tool radius
// check and the offset, so its approach and lone arc follow the programmed arc.
void CArcEvent::WriteMillGCode(CModalState& modal, TString& stream, bool exportForm) {
  const double r = ToolRadius(TOOL.GetInt());
  const OffsetSide side = ToolOffsetSide(TOOL_OFFSET.GetInt());
  if (!exportForm && RefusedWithoutToolRadius(*this, r, side)) return;
  CGeoArcData arc;
  MakeArcFromState(modal, arc);
  const double mismatch = RadiusMismatch(arc);
  if (mismatch >= kUnrepairable) {
    ShowMessage(kArcDoesNotFitMessage, 0);
    return;
  }
  if (mismatch > kRepairable) {
    // Close enough to be meant as one arc: the centre moves to where it is equidistant.
    CGeoArc repaired;
    ArcDataToElement(arc, repaired);
    arc.SetFromElement(repaired);
  }
  // A full circle given by equal begin and end points is refused here too, since only the distance
  // between the points is looked at.
  if (Distance(arc.start, arc.end) < kCoincide) {
    ShowMessage(kCoincideMessage, 0);
    return;
  }
  // The offset works on a copy. The transitions build their own arc from the states, so path
  // serves only the approach and the arc written alone.
  CGeoArcData path = arc;
  if (!exportForm && OffsetArcData(path, r, side) == 0) {
    ShowMessage(kOffsetFailedMessage);
    return;
  }
  // After a joined element the tool already stands where this arc begins, so only the spindle
  // speed is written. Otherwise the tool approaches, unless it stands at the offset start already;
  // a two-axis mill makes the approach even then.
  if (modal.continuation != 0) {
    WriteSpindleSpeed(modal, stream, true);
  } else if (SysStat::IsTwoAxisMill() || !ToolStandsAt(modal, path.start)) {
    WriteApproachMove(modal, stream, modal.end.zRapid.value, modal.end.zFeedRate.value, path.start[0], path.start[1],
                      path.start[2], 0);
  } else {
    WriteGoingOnWhereToolStands(modal, stream, modal.end.zRapid.value, modal.end.zFeedRate.value, path.start);
  }
  int error = 0;
  const bool transition = WriteTransitionToNext(modal, stream, error, true);
  if (error != 0) {
    // A join that failed has shown its own message.
    if (error != kContourNotJoined) ShowMessage(kOffsetFailedMessage, 2);
    if (StopsTheProgram(error)) GetSysStat().SetStopFlags(2);
    return;
  }
  // A transition has already written this arc, so writing path as well would cut it twice. The arc
  // written alone ends with an exact stop; those inside a joined contour do not.
  if (transition) {
    modal.continuation = 1;
  } else {
    modal.continuation = 0;
    CArcEvent::WriteArcMove(modal, stream, FEEDRATE.GetValueInUse(), path, true);
  }
  if (CONRAD.GetValueInUse() > 0 && !transition) ShowMessage(kCornerNotMadeMessage, 0);
}

bool CArcEvent::WriteTransitionToLine(CModalState& modal, CModalState& next, TString& stream, int& error) {
  return WriteMillTransition(modal, next, stream, error, false);
}

bool CArcEvent::WriteTransitionToArc(CModalState& modal, CModalState& next, TString& stream, int& error) {
  return WriteMillTransition(modal, next, stream, error, true);
}

// Returns true when this arc and its corner are in the stream; the next element itself is left to
// its own event. False with error 0 means that nothing was written and the caller writes the arc
// alone; false with an error makes the caller give up the arc.
bool CArcEvent::WriteMillTransition(CModalState& modal, CModalState& nextState, TString& stream, int& error,
                                    bool toArc) {
  error = 0;
  CGeoArcData arc;
  MakeArcFromState(modal, arc);
  if (!IsContinuousWith(modal, nextState, true)) return false;
  NextElement next;
  next.isArc = toArc;
  if (toArc) MakeArcFromState(nextState, next.arc);
  else MakeLineFromState(nextState, next.line);
  bool rounding = true;
  const bool coplanar = toArc ? AreArcsCoplanar(arc, next.arc) : AreLineArcCoplanar(next.line, arc);
  // Out of one plane, a program of events gets an error. A toolpath program with a tool offset
  // gets a message and no transition; without an offset the two are still joined, but the corner
  // is not rounded.
  if (!coplanar) {
    if (Program().IS_TOOLPATH == 0) {
      error = kNotInOnePlane;
      return false;
    }
    if (TOOL_OFFSET.GetInt() != 0) {
      ShowMessage(kNotInOnePlaneMessage);
      return false;
    }
    rounding = false;
  }
  const double r = CONRAD.GetValueInUse();
  const OffsetSide s = CompensationSide(modal.start.compensation.value);
  const double t = JoinRadius(ToolRadius(TOOL.GetInt()), s);
  const double F = FEEDRATE.GetValueInUse();
  const int joinMessage = toArc ? kArcsJoinMessage : kArcLineJoinMessage;
  CGeoArcData link;
  bool linkMade = false;
  // The untrimmed arc and next element joined on the side. A join that fails writes nothing and is
  // no transition: the arc then writes itself and the next element its own approach.
  auto joinPlain = [&]() {
    CGeoArcData a = arc;
    NextElement b = next;
    if (!JoinOnSide(a, b, t, s, link, linkMade)) {
      ShowMessage(joinMessage);
      JoinFailed(modal, error);
      return false;
    }
    CArcEvent::WriteArcMove(modal, stream, F, a, false);
    if (linkMade) CArcEvent::WriteArcMove(modal, stream, F, link, false);
    return true;
  };
  if (!(r > 0) || !rounding) return joinPlain();
  CGeoArcData a = arc;
  NextElement b = next;
  CGeoArcData fillet;
  bool made = false;
  if (!Fillet(a, b, r, fillet, made)) {
    ShowMessage(toArc ? kArcsFilletMessage : kArcLineFilletMessage);
    JoinFailed(modal, error);
    return false;
  }
  if (toArc && !made) {
    // The two arcs already meet smoothly.
    CGeoArcData joined = a;
    if (!JoinOnSide(joined, b, t, s, link, linkMade)) {
      ShowMessage(kArcsJoinMessage);
      JoinFailed(modal, error);
      return false;
    }
    CArcEvent::WriteArcMove(modal, stream, F, joined, false);
    return true;
  }
  // Looks one element past the next, because the offset corner may also have to be fitted to what
  // follows. That has to happen before the corner is written.
  CModalState after;
  EventKind kind = kNoEventKind;
  const bool goesOn = ContourGoesOn(*this, nextState, after, kind);
  CGeoArcData trimmed = a;
  CGeoArcData corner = fillet;
  if (FilletArcsOnSide(trimmed, corner, t, s, link, linkMade) != 0) {
    CArcEvent::WriteArcMove(modal, stream, F, trimmed, false);
    if (goesOn) IntersectOffsetElementWithArc(after, kind, t, s, corner);
    CArcEvent::WriteArcMove(modal, stream, F, corner, false);
    return true;
  }
  // A corner radius smaller than the join radius leaves no room for the offset corner, so the
  // corner is dropped and the elements are joined plainly: CONRAD 2 with t 5 goes on to joinPlain.
  // With CONRAD 8 and t 5 the radius is not the reason, and the join counts as failed.
  if (!(r < t)) {
    ShowMessage(kArcsJoinMessage);
    JoinFailed(modal, error);
    return false;
  }
  return joinPlain();
}

// The arc goes out whole and without an exact stop, with nothing trimmed. This is possible only
// without a tool offset and with the arc in the XY plane; otherwise the arc is written alone.
bool CArcEvent::WriteTransitionToHelix(CModalState& modal, CModalState& next, TString& stream, int& error) {
  error = 0;
  if (!IsContinuousWith(modal, next, true) || TOOL_OFFSET.GetInt() != 0) return false;
  CGeoArcData arc;
  MakeArcFromState(modal, arc);
  if (!arc.IsInXYPlane()) return false;
  CArcEvent::WriteArcMove(modal, stream, FEEDRATE.GetValueInUse(), arc, false);
  return true;
}

// ---- MachineMode 2.

void CArcEventB::WriteAndCheckZ(CModalState& modal, TString& stream, bool exportForm) {
  // The arc is written first, because WriteMillGCode sets modal.continuation and the stop depends
  // on the new value. With CONTINUE 2 the contour ends here whatever was joined: the continuation
  // is cleared and the stop follows. Otherwise the stop comes only where no join was made. A trial
  // run gets no M00 but the same continuation.
  TString scratch;
  WriteMillGCode(modal, scratch, exportForm);
  const bool continued = modal.continuation != 0;
  stream.Append(scratch.GetText());
  const bool trial = GetSysStat().IsTrialRun();
  if (CONTINUE.GetInt() == 2) {
    modal.continuation = 0;
    if (!trial) stream.Append("M00 (CHECK Z)\n");
  } else if (!continued && !trial) {
    stream.Append("M00 (CHECK Z)\n");
  }
}

void CArcEventB::WriteGCode(CModalState& modal, TString& stream) { WriteAndCheckZ(modal, stream, false); }

void CArcEventB::WriteExportGCode(CModalState& modal, TString& stream) { WriteAndCheckZ(modal, stream, true); }

// The moves from WriteMillGCode and the mill transitions do not come through here, as they name
// CArcEvent's version; only calls dispatched virtually do.
void CArcEventB::WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc,
                              bool exactStop) {
  CEvent::WriteArcMove(modal, stream, feed, arc, exactStop);
}

// ---- Lathe.

void CLatheArcEvent::WriteArcMove(CModalState& modal, TString& stream, double feed, const CGeoArcData& arc,
                                  bool exactStop) {
  CEvent::WriteArcMove(modal, stream, feed, arc, exactStop);
}

void CLatheArcEvent::WriteGCode(CModalState& modal, TString& stream) { WriteLatheGCode(modal, stream, false); }

void CLatheArcEvent::WriteExportGCode(CModalState& modal, TString& stream) { WriteLatheGCode(modal, stream, true); }

// The tool change and the spindle prefix go out before the geometry is checked, so an arc refused
// further down still leaves them in the stream. A tool type outside kArcTools brings a message but
// does not stop the output.
void CArcEvent::WriteLatheGCode(CModalState& modal, TString& stream, bool exportForm) {
  const int tool = modal.end.tool.value;
  const double r = ToolRadius(tool);
  WriteToolChange(modal, stream);
  WriteSpindleModePrefix(modal, stream);
  const int kind = GetSysStat().GetToolTable().GetTool(tool).GetType();
  constexpr int kArcTools[] = {1, 2, 3, 4, 9, 10};
  if (std::ranges::find(kArcTools, kind) == std::end(kArcTools)) ShowToolKindMessage(kArcTools);
  const OffsetSide side = ToolOffsetSide(TOOL_OFFSET.GetInt());
  // The arc about the centre the states took from RADIUS, the one drawn and joined to the next element.
  // (The geometry's centre-by-radius works in a frame that the lathe's radius-and-Z frame mirrors: it
  // would put the centre across the chord and cut the long way round.)
  CGeoArcData arc;
  latheframe::ArcFromState(modal, arc);
  // The lathe's plane lies in the first two coordinates. Clearing the third keeps it out of the
  // distances below.
  arc.start[2] = arc.end[2] = arc.center[2] = 0.0;
  // A radius shorter than half the chord has no centre: the states take the chord's midpoint.
  if (std::fabs(Distance(arc.center, arc.start) - RADIUS.GetValueInUse()) > kRepairable) {
    ShowMessage(kArcDoesNotFitMessage, 0);
    return;
  }
  if (Distance(arc.start, arc.end) < kCoincide) {
    ShowMessage(kCoincideMessage, 0);
    return;
  }
  CGeoArcData path = arc;
  // The export form keeps the programmed arc and writes the compensation code on a line of its
  // own, such as G41, instead of offsetting the path here.
  if (exportForm) {
    stream.Append("G").AppendInt(modal.start.compensation.value).Append("\n");
  } else if (OffsetArcData(path, r, side) == 0) {
    ShowMessage(kOffsetFailedMessage);
    return;
  }
  if (modal.continuation == 0) WriteRapidMove(modal, stream, path.start[0], path.start[1], 0.0);
  int error = 0;
  const bool transition = WriteTransitionToNext(modal, stream, error, true);
  if (error != 0) {
    ShowMessage(kOffsetFailedMessage, 2);
    return;
  }
  if (!transition) CEvent::WriteArcMove(modal, stream, FEEDRATE.GetValueInUse(), path, true);
  modal.continuation = transition ? 1 : 0;
  if (CORNER.GetValueInUse() > 0 && !transition) ShowMessage(kCornerNotMadeMessage, 0);
}

bool CLatheArcEvent::WriteTransitionToLine(CModalState& modal, CModalState& next, TString& stream, int& error) {
  return WriteLatheTransition(modal, next, stream, error, false);
}

bool CLatheArcEvent::WriteTransitionToArc(CModalState& modal, CModalState& next, TString& stream, int& error) {
  return WriteLatheTransition(modal, next, stream, error, true);
}

// The lathe joins no arc to a helix: with error 0 and false the arc is written alone.
bool CLatheArcEvent::WriteTransitionToHelix(CModalState&, CModalState&, TString&, int& error) {
  error = 0;
  return false;
}

// Every refusal here returns false with error 0 and before any move is written, so the caller can
// still write the arc alone. CORNER is a radius when its unit kind is 2 and a chamfer otherwise.
bool CArcEvent::WriteLatheTransition(CModalState& modal, CModalState& nextState, TString& stream, int& error,
                                     bool toArc) {
  error = 0;
  if (!IsContinuousWith(modal, nextState, true)) return false;
  CGeoArcData arc;
  latheframe::ArcFromState(modal, arc);
  NextElement next;
  next.isArc = toArc;
  if (toArc) latheframe::ArcFromState(nextState, next.arc);
  else latheframe::LineFromState(nextState, next.line);
  if (!toArc && !AreLineArcCoplanar(next.line, arc)) return false;
  const double c = CORNER.GetValueInUse();
  const bool radius = CORNER.GetUnitKind() == 2;
  const OffsetSide s = ToolOffsetSide(TOOL_OFFSET.GetInt());
  const double t = JoinRadius(ToolRadius(TOOL.GetInt()), s);
  const double F = FEEDRATE.GetValueInUse();
  CGeoArcData link;
  bool linkMade = false;
  // Joins copies of the programmed elements without a corner. It is also the way back when a
  // radius or chamfer turns out too small for the tool.
  auto noCorner = [&]() {
    CGeoArcData a = arc;
    NextElement b = next;
    if (!JoinOnSide(a, b, t, s, link, linkMade)) {
      ShowMessage(toArc ? kArcsJoinMessage : kLatheArcLineJoinMessage);
      return false;
    }
    CEvent::WriteArcMove(modal, stream, F, a, false);
    if (linkMade) CEvent::WriteArcMove(modal, stream, F, link, false);
    return true;
  };
  if (!(c > 0)) return noCorner();
  if (radius) {
    CGeoArcData a = arc;
    NextElement b = next;
    CGeoArcData fillet;
    bool made = false;
    // Unlike on the mill, a fillet that was not needed counts as a failure too.
    if (!Fillet(a, b, c, fillet, made) || !made) {
      ShowMessage(toArc ? kArcsFilletMessage : kLatheArcLineFilletMessage);
      return false;
    }
    CModalState after;
    EventKind kind = kNoEventKind;
    const bool goesOn = ContourGoesOn(*this, nextState, after, kind);
    CGeoArcData corner = fillet;
    if (FilletArcsOnSide(a, corner, t, s, link, linkMade) != 0) {
      CEvent::WriteArcMove(modal, stream, F, a, false);
      if (goesOn) IntersectOffsetElementWithArc(after, kind, t, s, corner);
      CEvent::WriteArcMove(modal, stream, F, corner, false);
      return true;
    }
    // Only a corner smaller than the join radius may be dropped: 0.4 with t 0.8 goes on to
    // noCorner, while 1.2 with t 0.8 shows the message and makes no transition.
    if (!(c < t)) {
      ShowMessage(kArcsFilletMessage);
      return false;
    }
    return noCorner();
  }
  CGeoArcData a = arc;
  NextElement b = next;
  CGeoLineData chamfer;
  bool made = false;
  const int chamfered = toArc ? ChamferArcs(a, b.arc, c, chamfer, made) : ChamferArcLine(a, b.line, c, chamfer, made);
  if (chamfered == 0) {
    ShowMessage(kChamferMessage);
    return false;
  }
  // The chamfer's programmed direction, kept before the joins below change the chamfer in place;
  // it is what the offset chamfer is compared with.
  const double along[2] = {chamfer.end[0] - chamfer.start[0], chamfer.end[1] - chamfer.start[1]};
  CGeoArcData firstLink;
  bool firstMade = false;
  CGeoArcData secondLink;
  bool secondMade = false;
  // The order matters: the first join fits the chamfer to this arc, the second fits that result to
  // the next element. If the first fails, the second is not tried.
  if (FilletArcLineOnSide(a, chamfer, t, s, firstLink, firstMade) == 0 ||
      (toArc ? FilletLineArcOnSide(chamfer, b.arc, t, s, secondLink, secondMade)
             : FilletLinesOnSide(chamfer, b.line, t, s, secondLink, secondMade)) == 0) {
    ShowMessage(kChamferMessage);
    return false;
  }
  // A programmed direction of (2, 0) and an offset chamfer running (-0.5, 0) give -1, so the
  // chamfer has turned round and is left out; (1, 0) gives 2 and it stays. Nothing has been
  // written yet, so noCorner can start afresh.
  const double dot = along[0] * (chamfer.end[0] - chamfer.start[0]) + along[1] * (chamfer.end[1] - chamfer.start[1]);
  // An offset chamfer that points back is too short for the tool: the corner is turned without it.
  if (dot < 0) return noCorner();
  // Written in cutting order, each move starting where the one before ended: the trimmed arc, its
  // link, the chamfer, and the link into the next element.
  CEvent::WriteArcMove(modal, stream, F, a, false);
  if (firstMade) CEvent::WriteArcMove(modal, stream, F, firstLink, false);
  WriteFeedMoveTo(modal, stream, F, chamfer.end, 0);
  if (secondMade) CEvent::WriteArcMove(modal, stream, F, secondLink, false);
  return true;
}
