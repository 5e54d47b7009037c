// The turn event's G-code: every move offset by the tool-nose radius, and the corner into the next
// line or arc cut as one continuous path.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "board/SysStat.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/lathe/LatheTurnEvent.h"
#include "events/lathe/LatheGeometry.h"
#include "framework/TString.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoLine.h"
#include "geometry/ToolPathMessages.h"

using namespace eventrecord;

namespace {
constexpr int kZeroLengthMessage = 9151;
constexpr int kLineRadiusMessage = 9177;
constexpr int kArcJoinMessage = 9178;
constexpr int kLineJoinMessage = 9180;
constexpr int kArcRadiusMessage = 9181;
constexpr int kArcChamferMessage = 9182;

constexpr int kTurningTools[] = {1, 2, 3, 4, 6, 9, 10, 11};
bool IsTurningToolKind(int kind) { return std::ranges::find(kTurningTools, kind) != std::end(kTurningTools); }

// The next element of a transition, in radius coordinates.
struct Follower {
  bool isArc = false;
  CGeoLineData line;
  CGeoArcData arc;
};

// The offset path of the element a state describes (eMill a line, eArc an arc) cut by the corner arc:
// the arc then ends where that path begins. Nothing changes unless they cross exactly once.
void EndCornerOnNextPath(const CModalState& state, EventKind kind, double r, OffsetSide side, CGeoArcData& corner) {
  std::unique_ptr<CGeoElement> path;
  if (kind == EventKind::eMill) {
    CGeoLineData line;
    latheframe::LineFromState(state, line);
    if (OffsetLineData(line, r, side) == 0) return;
    auto element = std::make_unique<CGeoLine>();
    LineDataToElement(line, *element);
    path = std::move(element);
  } else if (kind == EventKind::eArc) {
    CGeoArcData arc;
    latheframe::ArcFromState(state, arc);
    if (OffsetArcData(arc, r, side) == 0) return;
    auto element = std::make_unique<CGeoArc>();
    ArcDataToElement(arc, *element);
    path = std::move(element);
  } else {
    return;
  }
  CGeoArc cornerArc;
  ArcDataToElement(corner, cornerArc);
  int count = 0;
  double cornerParams[GeoIntersectionCapacity];
  double pathParams[GeoIntersectionCapacity];
  if (!cornerArc.Intersect(*path, count, cornerParams, pathParams) || count != 1) return;
  CGeoPoint point;
  cornerArc.PointAtParameter(point, cornerParams[0]);
  corner.end[0] = point.x;
  corner.end[1] = point.y;
  corner.end[2] = 0.0;
}

double Dot2(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1]; }
}  // namespace

void CLatheTurnEvent::WriteGCode(CModalState& modal, TString& stream) { WriteTurnGCode(modal, stream, false); }

void CLatheTurnEvent::WriteExportGCode(CModalState& modal, TString& stream) { WriteTurnGCode(modal, stream, true); }

void CLatheTurnEvent::WriteTurnGCode(CModalState& modal, TString& stream, bool exportForm) {
  WriteToolChange(modal, stream);
  WriteSpindleModePrefix(modal, stream);
  CGeoLineData line;
  latheframe::LineFromState(modal, line);
  const int tool = TOOL.GetInt();
  if (!IsTurningToolKind(GetSysStat().GetToolTable().GetTool(tool).GetType())) ShowToolKindMessage(kTurningTools);
  if (PointsCoincide(line.start, line.end)) {
    ShowMessage(kZeroLengthMessage);
    return;
  }
  CGeoLineData path = line;
  if (exportForm) {
    stream.Append("G").AppendInt(modal.start.compensation.value).Append("\n");
  } else if (OffsetLineData(path, ToolRadius(tool), ToolOffsetSide(TOOL_OFFSET.GetInt())) == 0) {
    ShowMessage(kOffsetFailedMessage);
    return;
  }
  if (modal.continuation == 0) WriteRapidMove(modal, stream, path.start[0], path.start[1], 0.0);
  int error = 0;
  const bool transition = WriteTransitionToNext(modal, stream, error, !exportForm);
  if (error != 0) {
    ShowMessage(kOffsetFailedMessage, 2);
    return;
  }
  if (!transition) {
    const double end[3] = {path.end[0], path.end[1], 0.0};
    WriteFeedMoveTo(modal, stream, modal.end.feedRate.value, end, 0);
  }
  modal.continuation = transition ? 1 : 0;
  if (SECOND.GetValueInUse() > 0 && !transition) ShowMessage(kCornerNotMadeMessage, 0);
}

bool CLatheTurnEvent::WriteTransitionToLine(CModalState& modal, CModalState& next, TString& stream, int& error) {
  return WriteTurnTransition(modal, next, stream, error, false);
}

bool CLatheTurnEvent::WriteTransitionToArc(CModalState& modal, CModalState& next, TString& stream, int& error) {
  return WriteTurnTransition(modal, next, stream, error, true);
}

bool CLatheTurnEvent::WriteTurnTransition(CModalState& modal, CModalState& nextState, TString& stream, int& error,
                                          bool toArc) {
  error = 0;
  if (!IsContinuousWith(modal, nextState, true)) return false;
  CGeoLineData l1;
  latheframe::LineFromState(modal, l1);
  Follower next;
  next.isArc = toArc;
  if (toArc) latheframe::ArcFromState(nextState, next.arc);
  else latheframe::LineFromState(nextState, next.line);
  const double R = SECOND.GetValueInUse();
  const OffsetSide s = ToolOffsetSide(TOOL_OFFSET.GetInt());
  const double r = JoinRadius(ToolRadius(TOOL.GetInt()), s);
  const double F = FEEDRATE.GetValueInUse();

  // The tool nose rounds the plain corner: the offset line up to the corner, then an arc around it.
  auto noCorner = [&]() {
    CGeoLineData a = l1;
    Follower b = next;
    CGeoArcData link;
    bool linkMade = false;
    const int joined = toArc ? FilletLineArcOnSide(a, b.arc, r, s, link, linkMade)
                             : FilletLinesOnSide(a, b.line, r, s, link, linkMade);
    if (joined == 0) {
      ShowMessage(toArc ? kArcJoinMessage : kLineJoinMessage);
      return false;
    }
    if (!toArc) {
      const double toEnd[3] = {a.end[0] - modal.lastWritten.x, a.end[1] - modal.lastWritten.y, 0.0};
      const double along[3] = {l1.end[0] - l1.start[0], l1.end[1] - l1.start[1], 0.0};
      if (Dot2(toEnd, along) < 0) {
        ShowMessage(kLineJoinMessage);
        return false;
      }
    }
    const double end[3] = {a.end[0], a.end[1], 0.0};
    WriteFeedMoveTo(modal, stream, F, end, 0);
    if (linkMade) WriteArcMove(modal, stream, F, link, false);
    return true;
  };

  if (!(R > 0)) return noCorner();
  if (IsCornerRadius()) {
    const int radiusMessage = toArc ? kArcRadiusMessage : kLineRadiusMessage;
    CGeoLineData a = l1;
    Follower b = next;
    CGeoArcData corner;
    bool made = false;
    const int filleted = toArc ? FilletLineArc(a, b.arc, R, corner, made) : FilletLines(a, b.line, R, corner, made);
    if (filleted == 0 || !made) {
      ShowMessage(radiusMessage);
      return false;
    }
    CGeoArcData link;
    bool linkMade = false;
    if (FilletLineArcOnSide(a, corner, r, s, link, linkMade) == 0) {
      // A corner smaller than the nose is left to the nose.
      if (R < r) return noCorner();
      ShowMessage(radiusMessage);
      return false;
    }
    const double end[3] = {a.end[0], a.end[1], 0.0};
    WriteFeedMoveTo(modal, stream, F, end, 0);
    CModalState after = nextState;
    EventKind kind = kNoEventKind;
    if (PeekNextState(after, kind) && IsContinuousWith(nextState, after, true))
      EndCornerOnNextPath(after, kind, r, s, corner);
    WriteArcMove(modal, stream, F, corner, false);
    return true;
  }

  CGeoLineData a = l1;
  Follower b = next;
  CGeoLineData chamfer;
  bool made = false;
  const int chamfered =
      toArc ? ChamferLineArc(a, b.arc, R, chamfer, made) : ChamferLines(a, b.line, R, chamfer, made);
  if (chamfered == 0 || !made) {
    ShowMessage(toArc ? kArcChamferMessage : kChamferFailedMessage);
    return false;
  }
  CGeoLineData chamferIn = chamfer;
  CGeoLineData chamferOut = chamfer;
  const double along[3] = {chamfer.end[0] - chamfer.start[0], chamfer.end[1] - chamfer.start[1], 0.0};
  CGeoArcData firstLink;
  bool firstMade = false;
  if (FilletLinesOnSide(a, chamferIn, r, s, firstLink, firstMade) == 0) {
    ShowMessage(kChamferFailedMessage);
    return false;
  }
  CGeoArcData secondLink;
  bool secondMade = false;
  const int joined = toArc ? FilletLineArcOnSide(chamferOut, b.arc, r, s, secondLink, secondMade)
                           : FilletLinesOnSide(chamferOut, b.line, r, s, secondLink, secondMade);
  if (joined == 0) {
    ShowMessage(toArc ? kArcJoinMessage : kChamferFailedMessage);
    return false;
  }
  const double offsetSpan[3] = {chamferOut.end[0] - chamferIn.start[0], chamferOut.end[1] - chamferIn.start[1], 0.0};
  // An offset chamfer that points back is too short for the nose: the corner is cut without it.
  if (Dot2(offsetSpan, along) < 0) return noCorner();
  const double lineEnd[3] = {a.end[0], a.end[1], 0.0};
  WriteFeedMoveTo(modal, stream, F, lineEnd, 0);
  if (firstMade) WriteArcMove(modal, stream, F, firstLink, false);
  const double chamferEnd[3] = {chamferOut.end[0], chamferOut.end[1], 0.0};
  WriteFeedMoveTo(modal, stream, F, chamferEnd, 0);
  if (secondMade) WriteArcMove(modal, stream, F, secondLink, false);
  return true;
}
