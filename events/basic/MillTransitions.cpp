// How a mill line hands over to the next contour element, and its Z moves.

#include <cmath>

#include "board/SysStat.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/basic/ContourTransition.h"
#include "events/basic/EventRecord.h"
#include "events/basic/MillEvent.h"
#include "framework/TString.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoBox.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoOffsetSpec.h"
#include "geometry/ToolPathMessages.h"

using namespace eventrecord;

namespace {
constexpr int kLineArcCornerMessage = 9175;
constexpr int kZMoveOffMessage = 1086;
constexpr int kLoneZMoveMessage = 9092;
constexpr int kTwoZMovesMessage = 9176;
// Drift allowed in X and in Y, each by itself, before a Z move counts as having left its place:
// 0.00005 passes, 0.0002 does not.
constexpr double kZMoveTolerance = 0.0001;

bool IsToolpathProgram() { return Program().IS_TOOLPATH != 0; }

// What a transition writes after its corner; the step it failed at decides the result.
enum class Plane { Same, NoCorner, Refused };
}  // namespace

// Rebuilds the element from the state, offsets it to the tool's side and intersects it with the
// arc. Only corner.end is changed, and only on success. The transitions ignore the result, since
// after false the corner still has the end it came with and can be written as it is.
bool IntersectOffsetElementWithArc(const CModalState& state, EventKind kind, double t, OffsetSide side,
                                   CGeoArcData& corner) {
  if (!corner.IsInXYPlane()) return false;
  CGeoArc arc;
  ArcDataToElement(corner, arc);
  // The offset spec gets twice t along +Z. In ToolpathMode 0 the follower is moved by -t along the
  // same axis further down, so with t = 5 the spec holds 10 and the shift is -5; the two belong
  // together.
  const CGeoOffsetSpec lift(2.0 * t, CGeoVector(0.0, 0.0, 1.0));
  CGeoFrame frame;
  std::unique_ptr<CGeoElement> follower;
  if (kind == EventKind::eMill) {
    CGeoLineData line;
    MakeLineFromState(state, line);
    // A line that climbs or falls is turned down, as the arc lies in the XY plane.
    if (!line.IsLevel()) return false;
    auto element = std::make_unique<CGeoLine>();
    LineDataToElement(line, *element);
    if (!element->Offset(lift, frame, ModeOf(side))) return false;
    follower = std::move(element);
  } else if (kind == EventKind::eArc) {
    CGeoArcData next;
    MakeArcFromState(state, next);
    if (!next.IsInXYPlane()) return false;
    auto element = std::make_unique<CGeoArc>();
    ArcDataToElement(next, *element);
    if (!element->Offset(lift, frame, ModeOf(side))) return false;
    follower = std::move(element);
  } else {
    return false;
  }
  if (ToolpathMode == 0) {
    const CGeoVector& up = lift.GetDirection();
    follower->Translate(CGeoVector(-t * up.x, -t * up.y, -t * up.z));
  }
  int count = 0;
  double arcParams[GeoIntersectionCapacity];
  double otherParams[GeoIntersectionCapacity];
  // Two crossings would leave open which one is meant, and none gives no point at all, so exactly
  // one is required.
  if (!arc.Intersect(*follower, count, arcParams, otherParams) || count != 1) return false;
  CGeoPoint point;
  arc.PointAtParameter(point, arcParams[0]);
  corner.end[0] = point.x;
  corner.end[1] = point.y;
  corner.end[2] = point.z;
  return true;
}

namespace {

// The plane check of both line transitions.
Plane CheckPlane(CEvent& event, bool inOnePlane, int toolOffset, int& error) {
  // Lines in different planes are judged by program type. A tool-path program without offset goes
  // on without a corner; with an offset it shows the message and refuses but leaves error at 0, so
  // the calling line is still cut alone. Any other program sets the error, which ends the event's
  // output.
  if (inOnePlane) return Plane::Same;
  if (IsToolpathProgram()) {
    if (toolOffset == 0) return Plane::NoCorner;
    event.ShowMessage(kNotInOnePlaneMessage);
    return Plane::Refused;
  }
  error = kNotInOnePlane;
  return Plane::Refused;
}

}  // namespace

// Writes this line up to its joint with the next one, including the corner or connecting arc.
// False with error 0 tells the caller that no join was made and that it has to bring the tool to
// the line's end itself.
bool CMillEvent::WriteTransitionToLine(CModalState& modal, CModalState& next, TString& stream, int& error) {
  error = 0;
  CGeoLineData l1;
  MakeLineFromState(modal, l1);
  const bool zMove = l1.IsZeroLengthXY();
  // Kept before anything is written, because lastWritten moves on with each output; the check at
  // the end needs the old position.
  const double machineX = modal.lastWritten.x;
  const double machineY = modal.lastWritten.y;
  if (!IsContinuousWith(modal, next, true)) return false;
  CGeoLineData l2;
  MakeLineFromState(next, l2);
  const double R = CONRAD.GetValueInUse();
  const double toolRadius = ToolRadius(TOOL.GetInt());
  const int offset = TOOL_OFFSET.GetInt();
  Plane plane = Plane::Same;
  // The planes matter only for a corner or an offset. Two plain lines without either may meet in
  // any direction.
  if (R != 0 || offset != 0) plane = CheckPlane(*this, AreLinesCoplanar(l1, l2), offset, error);
  if (plane == Plane::Refused) return false;
  // The side comes from the modal state, whereas the plane check uses TOOL_OFFSET;
  // WriteZMoveIntoContour changes both together for that reason.
  const OffsetSide s = CompensationSide(modal.start.compensation.value);
  const double t = JoinRadius(toolRadius, s);
  const double F = FEEDRATE.GetValueInUse();
  auto feedAlong = [&](const double to[3]) { return FeedAlongLine(*this, modal, stream, F, l1, to, error); };
  CGeoArcData link;
  bool linkMade = false;
  if (R > 0 && plane == Plane::Same) {
    // The fillet trims its arguments, so it gets copies. The untrimmed l1 and l2 are needed again
    // for the feed along the line and for the fallback that rounds the corner with the tool.
    CGeoLineData a = l1;
    CGeoLineData b = l2;
    CGeoArcData corner;
    bool made = false;
    if (FilletLines(a, b, R, corner, made) == 0) {
      ShowMessage(kSideCornerFailedMessage);
      JoinFailed(modal, error);
      return false;
    }
    // Looked up before a move is written: if the contour goes on, the corner arc's end is fitted
    // to the offset path of the element held in this state, otherwise the arc keeps its computed
    // end.
    CModalState after;
    EventKind kind = kNoEventKind;
    const bool goesOn = ContourGoesOn(*this, next, after, kind);
    if (PointsCoincide(a.start, a.end)) {
      if (OffsetArcData(corner, t, s) != 0) {
        if (goesOn) IntersectOffsetElementWithArc(after, kind, t, s, corner);
        WriteArcMove(modal, stream, F, corner, false);
      }
    } else if (FilletLineArcOnSide(a, corner, t, s, link, linkMade) != 0) {
      // The line goes first, because the arc starts from where the tool then stands. A failed feed
      // has set error, so the method must return without writing the arc.
      if (!feedAlong(a.end)) return false;
      if (goesOn) IntersectOffsetElementWithArc(after, kind, t, s, corner);
      WriteArcMove(modal, stream, F, corner, false);
    } else if (R < t) {
      // The tool cannot follow the corner radius: round the corner with the tool instead.
      CGeoLineData u1 = l1;
      CGeoLineData u2 = l2;
      // Reached, for example, with a corner radius of 2 and a join radius of 5. The untrimmed
      // lines are joined on the side, and the connecting arc, if one is made, takes the place of
      // the programmed corner.
      if (FilletLinesOnSide(u1, u2, t, s, link, linkMade) == 0) {
        ShowMessage(kSideJoinFailedMessage);
        JoinFailed(modal, error);
        return false;
      }
      if (!feedAlong(u1.end)) return false;
      if (linkMade) WriteArcMove(modal, stream, F, link, false);
    } else {
      // R is at least t here, so the tool's size does not explain the failure and the fallback
      // above is not tried.
      ShowMessage(kSideArcJoinFailedMessage);
      JoinFailed(modal, error);
      return false;
    }
  } else {
    CGeoLineData a = l1;
    CGeoLineData b = l2;
    // Without a corner the lines are joined directly on the side. linkMade tells whether an arc
    // has to connect the two ends; if not, the feed to a.end is the whole transition.
    if (FilletLinesOnSide(a, b, t, s, link, linkMade) == 0) {
      ShowMessage(kSideJoinFailedMessage);
      JoinFailed(modal, error);
      return false;
    }
    if (!feedAlong(a.end)) return false;
    if (linkMade) WriteArcMove(modal, stream, F, link, false);
  }
  // A Z move must end at the XY where it began. If the join has carried the tool sideways, the
  // transition counts as not made, although its moves are already in the stream.
  if (zMove && (std::fabs(modal.lastWritten.x - machineX) > kZMoveTolerance ||
                std::fabs(modal.lastWritten.y - machineY) > kZMoveTolerance)) {
    ShowMessage(kZMoveOffMessage);
    return false;
  }
  return true;
}

// Follows the same plan as the transition to a line, with the same meaning of the result and of
// error, but the plane check is made even when neither corner nor offset is set.
bool CMillEvent::WriteTransitionToArc(CModalState& modal, CModalState& next, TString& stream, int& error) {
  error = 0;
  CGeoLineData l1;
  MakeLineFromState(modal, l1);
  const bool zMove = l1.IsZeroLengthXY();
  const double machineX = modal.lastWritten.x;
  const double machineY = modal.lastWritten.y;
  if (!IsContinuousWith(modal, next, true)) return false;
  CGeoArcData a2;
  MakeArcFromState(next, a2);
  const double R = CONRAD.GetValueInUse();
  const double toolRadius = ToolRadius(TOOL.GetInt());
  const int offset = TOOL_OFFSET.GetInt();
  // A vertical line does not lie in the plane of an XY arc, so the general test would turn down a
  // plunge into such an arc. Tool-path programs let this one case through.
  const bool coplanar = AreLineArcCoplanar(l1, a2) || (IsToolpathProgram() && zMove && a2.IsInXYPlane());
  const Plane plane = CheckPlane(*this, coplanar, offset, error);
  if (plane == Plane::Refused) return false;
  const OffsetSide s = CompensationSide(modal.start.compensation.value);
  const double t = JoinRadius(toolRadius, s);
  const double F = FEEDRATE.GetValueInUse();
  CGeoArcData link;
  bool linkMade = false;
  // Joins the untrimmed line and arc on the side: feed to the joint, then the connecting arc.
  auto feedAlong = [&](const double to[3]) { return FeedAlongLine(*this, modal, stream, F, l1, to, error); };
  auto joinPlain = [&]() {
    // Copies again, because the join trims both elements and this function may run after a corner
    // attempt has already failed on other copies.
    CGeoLineData a = l1;
    CGeoArcData b = a2;
    if (FilletLineArcOnSide(a, b, t, s, link, linkMade) == 0) {
      ShowMessage(kSideArcJoinFailedMessage);
      JoinFailed(modal, error);
      return false;
    }
    // Each false from here ends the whole transition: either the feed has set error or JoinFailed
    // has dealt with the failure.
    if (!feedAlong(a.end)) return false;
    if (linkMade) WriteArcMove(modal, stream, F, link, false);
    return true;
  };
  if (R > 0 && plane == Plane::Same) {
    CGeoLineData a = l1;
    CGeoArcData b = a2;
    CGeoArcData corner;
    bool made = false;
    if (FilletLineArc(a, b, R, corner, made) == 0) {
      ShowMessage(kLineArcCornerMessage);
      JoinFailed(modal, error);
      return false;
    }
    // A fillet can succeed without making an arc; the line and the arc are then joined as if no
    // radius had been given.
    if (made) {
      CModalState after;
      EventKind kind = kNoEventKind;
      const bool goesOn = ContourGoesOn(*this, next, after, kind);
      if (FilletLineArcOnSide(a, corner, t, s, link, linkMade) != 0) {
        if (!feedAlong(a.end)) return false;
        // Must come after the offset join, which has moved the corner to the tool's path, and
        // before the arc is written, as it may change the arc's end.
        if (goesOn) IntersectOffsetElementWithArc(after, kind, t, s, corner);
        WriteArcMove(modal, stream, F, corner, false);
      } else if (R < t) {
        // A radius of 2 with a join radius of 5 ends here: the programmed corner is dropped and
        // the untrimmed elements are joined.
        if (!joinPlain()) return false;
      } else {
        ShowMessage(kSideArcJoinFailedMessage);
        JoinFailed(modal, error);
        return false;
      }
    } else if (!joinPlain()) {
      return false;
    }
  } else if (!joinPlain()) {
    return false;
  }
  // The same test as for a line: starting at X 10, a Z move may end at 10.00005, while 10.0002
  // shows the message and undoes the success.
  if (zMove && (std::fabs(modal.lastWritten.x - machineX) > kZMoveTolerance ||
                std::fabs(modal.lastWritten.y - machineY) > kZMoveTolerance)) {
    ShowMessage(kZMoveOffMessage);
    return false;
  }
  return true;
}

bool CMillEvent::WriteTransitionToHelix(CModalState& modal, CModalState& next, TString& stream, int& error) {
  error = 0;
  // Joins an uncompensated line alone. The tool then runs on the programmed path, so the helix can
  // start exactly at the line's end without any connecting arc.
  if (!IsContinuousWith(modal, next, true) || TOOL_OFFSET.GetInt() != 0) return false;
  CGeoLineData l1;
  MakeLineFromState(modal, l1);
  if (!l1.IsLevel()) return false;
  WriteFeedMoveTo(modal, stream, FEEDRATE.GetValueInUse(), l1.end, 0);
  return true;
}

// ---- Z moves.

bool CMillEvent::NextContinuesZMove(CModalState& modal, EventKind& kind) {
  // Peeking advances the state it is given, so it works on a copy and the caller's modal state
  // stays at this event.
  CModalState next(modal);
  kind = kNoEventKind;
  if (!PeekNextState(next, kind)) return false;
  // In a tool-path program the check is dropped for a plunge that starts a contour, and with it
  // the plane test for a following arc. Once a contour is running, or in any other program, it
  // applies in full.
  const bool check = IsToolpathProgram() ? modal.continuation != 0 : true;
  if (!IsContinuousWith(modal, next, check)) return false;
  if (kind == EventKind::eMill) return true;
  if (kind != EventKind::eArc) return false;
  CGeoLineData line;
  MakeLineFromState(modal, line);
  CGeoArcData arc;
  MakeArcFromState(next, arc);
  // Line and arc may lie in different planes if both are uncompensated (code 40), as no offset has
  // to be joined then.
  return !check || AreLineArcCoplanar(line, arc) ||
         (modal.end.compensation.value == 40 && next.start.compensation.value == 40);
}

void CMillEvent::WriteZMove(CModalState& modal, TString& stream, CGeoLineData& line, double r, OffsetSide side) {
  // NextContinuesZMove fills kind, which the calls below pass on, so it must run first. Whether a
  // contour is running and whether the next element continues it then pick one of four forms:
  // into, alone, through or out of the contour.
  EventKind kind = kNoEventKind;
  // An uncompensated plunge before the line that brings compensation on stays at its own XY.
  const bool continues = NextContinuesZMove(modal, kind) && !NextStartsCompensation(modal, side);
  if (modal.continuation == 0) {
    if (continues) WriteZMoveIntoContour(modal, stream, line, r, side, kind);
    else WriteZMoveAlone(modal, stream, line, side);
  } else {
    if (continues) WriteZMoveThroughContour(modal, stream, line, side, kind);
    else WriteZMoveOutOfContour(modal, stream, line);
  }
}

bool CMillEvent::NextStartsCompensation(CModalState& modal, OffsetSide side) {
  // Only an uncompensated Z move of a tool-path program can be held back this way; the next
  // event's start code decides.
  if (!IsToolpathProgram() || side != OffsetSide::None) return false;
  CModalState next(modal);
  EventKind kind = kNoEventKind;
  if (!PeekNextState(next, kind)) return false;
  return IsCompensationCode(next.start.compensation.value);
}

void CMillEvent::WriteZMoveAlone(CModalState& modal, TString& stream, const CGeoLineData& line, OffsetSide side) {
  // An offset needs a direction in XY, which a lone Z move does not have and no neighbour
  // supplies, so nothing is written.
  if (side != OffsetSide::None) {
    ShowMessage(kLoneZMoveMessage);
    return;
  }
  const double zFeed = ZFEEDRATE.GetValueInUse();
  WriteApproachToCut(modal, stream, modal.end.zRapid.value, zFeed, line.start);
  // The cut itself runs at FEEDRATE, while the approach before it and the way back up use
  // ZFEEDRATE. From Z 1 to -5 with the rapid height at 10, the tool goes to 1, cuts to -5 and
  // returns to 10.
  WriteFeedMoveTo(modal, stream, FEEDRATE.GetValueInUse(), line.end, 0);
  // A tool-path program leaves the tool where its path ends; the next move of the path takes it on.
  if (!IsToolpathProgram()) WriteFeedMove(modal, stream, zFeed, line.end[0], line.end[1], modal.end.zRapid.value, 0);
  modal.continuation = 0;
}

// The approach has to reach the XY of the offset contour before the plunge, so the join with the
// next element is computed once in advance for its start point alone. The transition then works
// out the same join again and writes the moves.
bool CMillEvent::WriteZMoveIntoContour(CModalState& modal, TString& stream, CGeoLineData& line, double r,
                                       OffsetSide side, EventKind kind) {
  CModalState next(modal);
  EventKind peeked = kNoEventKind;
  PeekNextState(next, peeked);
  // The transitions read TOOL_OFFSET from the field, so it is changed for the time of this call.
  // Every return after this point has to put the old value back.
  const int savedOffset = TOOL_OFFSET.GetInt();
  if (IsToolpathProgram()) {
    const int code = next.start.compensation.value;
    // The Z move takes the side of the element it leads into: code 40 is no side, 41 is left with
    // offset 2, anything else is right with offset 1.
    side = code == 40 ? OffsetSide::None : code == 41 ? OffsetSide::Left : OffsetSide::Right;
    for (CModalSnapshot* snapshot : {&modal.previous, &modal.start, &modal.end, &next.start, &next.end})
      snapshot->compensation.Set(code, true);
    TOOL_OFFSET.SetInt(code == 40 ? 0 : code == 41 ? 2 : 1);
  }
  // Depends on side and must therefore follow the takeover above.
  r = JoinRadius(r, side);
  const double zFeed = ZFEEDRATE.GetValueInUse();
  CGeoLineData joined = line;
  CGeoArcData link;
  bool linkMade = false;
  int error = 0;
  bool transition = false;
  if (kind == EventKind::eMill) {
    CGeoLineData nextLine;
    MakeLineFromState(next, nextLine);
    // Two Z moves in a row give no XY direction for the offset. This is found before any output,
    // so nothing is left half written.
    if (nextLine.IsZeroLengthXY() && side != OffsetSide::None) {
      ShowMessage(kTwoZMovesMessage);
      TOOL_OFFSET.SetInt(savedOffset);
      return false;
    }
    // A join that fails still gets its approach to the programmed start, never a cut from elsewhere.
    if (FilletLinesOnSide(joined, nextLine, r, side, link, linkMade) == 0) {
      ShowMessage(kSideJoinFailedMessage);
      joined = line;
    }
    WriteApproachToCut(modal, stream, modal.end.zRapid.value, zFeed, joined.start);
    transition = WriteTransitionToLine(modal, next, stream, error);
  } else {
    CGeoArcData nextArc;
    MakeArcFromState(next, nextArc);
    if (FilletLineArcOnSide(joined, nextArc, r, side, link, linkMade) == 0) {
      ShowMessage(kSideArcJoinFailedMessage);
      joined = line;
    }
    // The tool must stand above the joint before the transition runs, as that writes feed moves
    // and no approach of its own.
    WriteApproachToCut(modal, stream, modal.end.zRapid.value, zFeed, joined.start);
    transition = WriteTransitionToArc(modal, next, stream, error);
  }
  modal.continuation = transition ? 1 : 0;
  // Without a join the plunge is still cut, down to its programmed end.
  if (!transition) WriteFeedMoveTo(modal, stream, FEEDRATE.GetValueInUse(), line.end, 0);
  TOOL_OFFSET.SetInt(savedOffset);
  return transition;
}

// The tool is already down in the contour, so there is no approach, and the transition starts from
// where the last element left it.
void CMillEvent::WriteZMoveThroughContour(CModalState& modal, TString& stream, const CGeoLineData& line,
                                          OffsetSide side, EventKind kind) {
  CModalState next(modal);
  EventKind peeked = kNoEventKind;
  PeekNextState(next, peeked);
  if (kind == EventKind::eMill) {
    CGeoLineData nextLine;
    MakeLineFromState(next, nextLine);
    if (nextLine.IsZeroLengthXY() && side != OffsetSide::None) {
      ShowMessage(kTwoZMovesMessage);
      return;
    }
  }
  // The element before brought the tool here at its own speed; this cut runs at the event's.
  WriteSpindleSpeed(modal, stream, true);
  int error = 0;
  const bool transition = kind == EventKind::eMill ? WriteTransitionToLine(modal, next, stream, error)
                                                   : WriteTransitionToArc(modal, next, stream, error);
  modal.continuation = transition ? 1 : 0;
  // Keeps the XY where the tool stands, which may lie beside the programmed point. With the line
  // at X 10 and the offset path at X 15, the tool goes straight down at 15; feeding to 10 would
  // cut sideways into the contour.
  if (!transition) WriteFeedMove(modal, stream, FEEDRATE.GetValueInUse(), modal.lastWritten.x, modal.lastWritten.y,
                                 line.end[2], 0);
}

void CMillEvent::WriteZMoveOutOfContour(CModalState& modal, TString& stream, const CGeoLineData& line) {
  // Both values are copied first because each written move changes lastWritten, and the cut and
  // the retract must use the same XY.
  const double x = modal.lastWritten.x;
  const double y = modal.lastWritten.y;
  // The element before brought the tool here at its own speed; this cut runs at the event's.
  WriteSpindleSpeed(modal, stream, true);
  WriteFeedMove(modal, stream, FEEDRATE.GetValueInUse(), x, y, line.end[2], 0);
  // Outside tool-path programs the tool is lifted to the rapid height at the Z feed. A tool-path
  // program leaves it at depth, where its next move takes over.
  if (!IsToolpathProgram()) WriteFeedMove(modal, stream, ZFEEDRATE.GetValueInUse(), x, y, modal.end.zRapid.value, 0);
  // The contour ends here, so the next event has to find its own way to its start.
  modal.continuation = 0;
}
