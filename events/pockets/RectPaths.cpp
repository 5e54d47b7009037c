// The tool paths of the rectangle pocket and the rectangle profile.

#include <algorithm>
#include <cmath>

#include "board/SysStat.h"
#include "events/EventMessage.h"
#include "events/pockets/PocketLevels.h"
#include "framework/EventList.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/RectEvents.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoElement.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ContourAccess.h"
#include "settings/CConfig.h"

using namespace eventrecord;

namespace {

// The least width, height and tool radius that count as present.
constexpr double kSmallest = 0.001;
constexpr int kNarrowMessage = 9045;
constexpr int kInsideMessage = 9047;
constexpr int kNoRectangleMessage = 9054;
// More laps than any pocket a machine holds: the lap loop never runs away.
constexpr double kMaximumLaps = 100000;

// What both rectangle paths read of the state and the event.
struct RectRun {
  double x1, y1, x2, y2, floor, zRapid, toolRadius, cornerRadius, allowance;
  double feed, zFeed, finishFeed;
  int turn;  // 0 clockwise, 1 counter-clockwise
  int passes;
};

// The BuildRectPath request of one lap; the lap moves the state's copy, so the state's last written
// position is put where the lap ended, for the arcs that follow it.
struct Lap {
  RectPathRequest request;
  double lastX = 0, lastY = 0;
};

}  // namespace

namespace {

// Copies everything once, because the state changes as moves are written. The first corner and the
// floor come from the event's start; the Z rapid, tool and feeds come from the end state. The
// caller resolves the second corner beforehand.
RectRun ReadRectRun(const CModalState& modal, CPocketFamily& event, const CRectFields& rect, double x2, double y2) {
  RectRun run{};
  run.x1 = modal.start.pointX.value;
  run.y1 = modal.start.pointY.value;
  run.x2 = x2;
  run.y2 = y2;
  run.floor = modal.start.pointZ.value;
  run.zRapid = modal.end.zRapid.value;
  run.toolRadius = ToolRadius(modal.end.tool.value);
  run.cornerRadius = rect.CONRAD.GetValueInUse();
  run.allowance = event.FINCUT.GetValueInUse();
  run.feed = modal.end.feedRate.value;
  run.zFeed = modal.end.zFeedRate.value;
  run.finishFeed = modal.end.finishFeedRate.value;
  run.turn = event.ARCDIR.GetInt() == 1 ? 0 : 1;
  // At least one pass, since the level step is divided by this count.
  run.passes = std::max(event.PASSES.GetInt(), 1);
  return run;
}

double DistanceXY(const double a[3], const CGeoPoint& b) { return std::hypot(a[0] - b.x, a[1] - b.y); }

// One lap of a rectangle path: its level, corner radius, allowance, offset in from the wall and feed.
struct RectLap {
  double z = 0, cornerRadius = 0, allowance = 0, offset = 0, feed = 0;
  bool rough = false;
};

// One lap of either rectangle event on the side given, written or collected; it reports where it ended,
// and a written lap leaves the state's last written position there for the arcs that follow it.
void WriteRectLap(CEvent& event, CModalState& modal, std::string& out, const RectRun& rect, int side,
                  const RectLap& lap, double& lastX, double& lastY, EventList* collect) {
  RectPathRequest request;
  request.State = &modal;
  // A collected lap gets no output, so it can be examined without adding to the program or moving
  // the last written position.
  request.Output = collect == nullptr ? &out : nullptr;
  request.Corner1[0] = rect.x1;
  request.Corner1[1] = rect.y1;
  request.Corner2[0] = rect.x2;
  request.Corner2[1] = rect.y2;
  request.Z = lap.z;
  request.RectSide = side;
  request.CutterOffset = rect.toolRadius;
  request.RectTurn = rect.turn;
  request.CornerRadius = lap.cornerRadius;
  request.FinishAllowance = lap.allowance;
  request.PassOffset = lap.offset;
  request.Feed = lap.feed;
  request.CornerFlagOff = lap.rough;
  request.LastX = &lastX;
  request.LastY = &lastY;
  request.Collect = collect;
  event.BuildRectPath(request);
  event.ShowToolPathMessages();
  if (collect == nullptr) modal.lastWritten.SetXYZ(lastX, lastY, lap.z);
}

// The end of the first element of a finish lap collected into a list; false for an empty lap.
bool FirstElementEnd(EventList& lap, CGeoPoint& end) {
  const CGeoElement* first = ElementAt(lap, 0);
  // An empty lap leaves the caller's point untouched, so the result must be tested before the
  // point is used.
  if (first == nullptr) return false;
  end = first->GetEndPoint();
  return true;
}

}  // namespace

// ---- The pocket.

// The rectangle pocket's write, step by step: the lap plan, the levels from the top down, then the finish
// lap on the floor. It keeps where the tool stands between the steps.
class RectPocketWriter {
public:
  RectPocketWriter(CRectPocketEvent& event, CModalState& modal, std::string& out, const RectRun& rect)
      : event(event), modal(modal), out(out), rect(rect) {}

  void Write();

private:
  int CheckGeometry() const;
  void PlanLaps();
  void PlanLevels();
  void WriteLevel(int index, int number, double feed);
  // The entry at a lap start: a restart comes down to above the level before, then the ramp or plunge.
  void EnterLevel(int index, int number, bool lifted);
  void WriteFinishLap();
  // The corner radius shrinks as a lap moves in from the wall: with radius 10, offset 4 gives 6,
  // and offset 12 gives a sharp corner.
  double CornerAt(double offset) const { return offset > rect.cornerRadius ? 0.0 : rect.cornerRadius - offset; }
  void LapStart(double cornerRadius, double allowance, double offset, double& x, double& y) const {
    CEvent::GetRectPathStart(rect.x1, rect.y1, rect.x2, rect.y2, rect.turn, turnSign, rect.toolRadius, cornerRadius,
                             allowance, offset, x, y);
  }
  void WriteLap(const RectLap& lap, double& lastX, double& lastY, EventList* collect);

  CRectPocketEvent& event;
  CModalState& modal;
  std::string& out;
  // Held by value and declared ahead of the members below, whose initialisers read it; members are
  // initialised in order of declaration, so moving it down would make them read unset values.
  const RectRun rect;
  const int turnSign = rect.turn == 0 ? 1 : -1;
  const double width = std::fabs(rect.x2 - rect.x1), height = std::fabs(rect.y2 - rect.y1);
  const double shorterSide = std::min(width, height);
  // Half the greatest distance between laps, and also how far the innermost lap stays from the
  // middle line: 50 percent with tool radius 5 gives 2.5, so laps lie at most about 5 apart.
  const double step = GetConfig().StepOverPercent * 0.01 * rect.toolRadius;
  // The lap plan: the laps inside the outer one, the distance between laps and the innermost lap's offset.
  int innerLaps = 0;
  double lapDistance = 0, innermostOffset = 0;
  // The level plan.
  int passes = 0, startPass = 1;
  double levelStep = 0;
  // Where the tool stands: the current lap's start, the last lap's end, the level being cut and the one before.
  double lapX = 0, lapY = 0, lapEndX = 0, lapEndY = 0;
  double levelZ = 0, previousZ = 0;
  bool roughLap = true, entryOk = true;
  // The output and state right after the approach, for a finish-only write.
  std::size_t savePoint = 0;
  CModalState saved;
};

void CRectPocketEvent::WritePath(CModalState& modal, std::string& out) {
  double x2 = 0, y2 = 0;
  SecondCorner(modal, x2, y2);
  RectPocketWriter(*this, modal, out, ReadRectRun(modal, *this, *this, x2, y2)).Write();
}

void RectPocketWriter::Write() {
  // Tested before anything is written, so a refused rectangle adds no moves, not even the
  // approach.
  if (const int refusal = CheckGeometry()) {
    event.ShowMessage(refusal);
    return;
  }
  PlanLaps();
  PlanLevels();
  // Each level begins on its innermost lap, so the approach goes there. When only the outer lap
  // fits, the offset is 0 and this is the outer lap's start.
  LapStart(CornerAt(innermostOffset), rect.allowance, innermostOffset, lapX, lapY);
  event.WriteApproachMove(modal, out, rect.zRapid, rect.zFeed, lapX, lapY, rect.zRapid, 0);
  // Output length and state are saved as a pair; a finish-only write must put back both, or the
  // state would describe moves no longer in the output.
  savePoint = out.size();
  saved = modal;

  // The first level is one step below the rapid height. From 2 down to -10 in 4 passes the step is
  // 3 and the levels are -1, -4, -7 and -10.
  levelZ = rect.zRapid - levelStep;
  previousZ = rect.zRapid;
  lapEndX = lapX;
  lapEndY = lapY;
  bool finishSpeed = false;
  for (int i = 0; i < passes; ++i) {
    const int number = i + 1;
    // Passes before the chosen one write nothing, but the depth below still moves on, so the
    // chosen pass is cut at its own level.
    if (number >= startPass) WriteLevel(i, number, finishSpeed ? rect.finishFeed : rect.feed);
    previousZ = levelZ;
    levelZ -= levelStep;
    // Taken once, after the last but one pass: an added floor level makes the count at least 2.
    // The depth is set to the floor itself rather than stepped, and this last level runs with the
    // finish feed and speed.
    if (event.AddsFloorLevel() && i == passes - 2) {
      levelZ = rect.floor;
      finishSpeed = true;
      CRectPocketEvent::ChangeSpeed(modal, out, event.FINRPM.GetValueInUse());
    }
  }
  if (rect.allowance > 0) WriteFinishLap();
  // Shown once after all levels, however many of the ramps failed.
  if (!entryOk) event.ShowMessage(kNoRoomToRampMessage);
}

int RectPocketWriter::CheckGeometry() const {
  // The first test that fails decides the message, so the order of the tests matters to the
  // operator.
  if (rect.cornerRadius > shorterSide) return kCornerRadiusTooLargeMessage;
  if (width < kSmallest || height < kSmallest) return kNoRectangleMessage;
  if (rect.allowance > rect.toolRadius) return kAllowanceTooLargeMessage;
  // The tool radius and the allowance are needed at both walls: radius 5 with allowance 0.5 needs
  // a shorter side of at least 11.
  if (shorterSide < 2 * rect.allowance + 2 * rect.toolRadius) return kNarrowMessage;
  if (rect.toolRadius < kSmallest) return kNoToolDiameterMessage;
  // A step-over of nothing would never reach the wall.
  if (!(step > 0)) return kNarrowMessage;
  return 0;
}

// Spreads the laps evenly between the outer lap and one step from the middle. A 100 by 60 pocket
// with tool radius 5, allowance 0.5 and step 2.5 has room 49, half 24.5, and 22 to cover. 22 / 5
// is 4.4, rounded up to 5 inner laps, 4.4 apart, the innermost at offset 22.
void RectPocketWriter::PlanLaps() {
  const double room = std::min(width - 2 * rect.toolRadius - 2 * rect.allowance,
                               height - 2 * rect.toolRadius - 2 * rect.allowance);
  const double half = room / 2;
  const double lapRatio = (half - step) / (2 * step);
  // Rounds up so that laps never lie noticeably further apart than two steps. The small tolerance
  // keeps a rounding remainder from adding a lap.
  double laps = std::fmod(half - step, 2 * step) > 0.0001 ? std::ceil(lapRatio) : std::floor(lapRatio);
  laps = std::min(laps, kMaximumLaps);
  // When half the room is no more than one step, the ratio is zero or negative, and the outer lap
  // alone clears the pocket.
  innerLaps = laps < 1 ? 0 : static_cast<int>(laps);
  lapDistance = innerLaps < 1 ? 0 : (half - step) / innerLaps;
  innermostOffset = lapDistance * innerLaps;
}

void RectPocketWriter::PlanLevels() {
  passes = rect.passes;
  levelStep = (rect.zRapid - rect.floor) / passes;
  // With a floor finish the steps stop short of the floor by its depth: from 2 to -10 with 0.4
  // left, 4 passes step 2.9 and end at -9.6.
  if (event.HasFloorFinish()) levelStep = (rect.zRapid - rect.floor - event.FloorFinishDepth()) / passes;
  // Counted after the division, so the added level does not make the others thinner, and before
  // the start pass is asked for, so it can be chosen too.
  if (event.AddsFloorLevel()) ++passes;
  startPass = event.StartPass(passes);
}

// Cuts one level from the innermost lap outwards. Only the first lap comes down from above; the
// following ones are reached by a feed move at depth. The outer lap follows the loop, and its
// start stays in lapX and lapY, where the finish lap picks it up.
void RectPocketWriter::WriteLevel(int index, int number, double feed) {
  double offset = innermostOffset;
  for (int j = 0; j < innerLaps; ++j, offset -= lapDistance) {
    LapStart(CornerAt(offset), rect.allowance, offset, lapX, lapY);
    if (j == 0) EnterLevel(index, number, true);
    else event.WriteFeedMove(modal, out, feed, lapX, lapY, levelZ, 0);
    WriteLap({levelZ, CornerAt(offset), rect.allowance, offset, feed, true}, lapEndX, lapEndY, nullptr);
  }
  LapStart(rect.cornerRadius, rect.allowance, 0, lapX, lapY);
  if (innerLaps >= 1) event.WriteFeedMove(modal, out, feed, lapX, lapY, levelZ, 0);
  else EnterLevel(index, number, false);
  // Without an allowance the outer lap is the last one along the wall, so it goes without the
  // rough flag that the inner laps carry.
  if (rect.allowance == 0) roughLap = false;
  WriteLap({levelZ, rect.cornerRadius, rect.allowance, 0, feed, roughLap}, lapEndX, lapEndY, nullptr);
  // Lifts just clear of the level and crosses to the innermost start for the next one. After the
  // last level the tool stays down, ready for the finish lap.
  if (number < passes) {
    event.WriteRapidMove(modal, out, lapX, lapY, levelZ + kAboveLevel);
    double innermostX = 0, innermostY = 0;
    LapStart(CornerAt(innermostOffset), rect.allowance, innermostOffset, innermostX, innermostY);
    event.WriteRapidMove(modal, out, innermostX, innermostY, levelZ + kAboveLevel);
  }
}

void RectPocketWriter::EnterLevel(int index, int number, bool lifted) {
  // A restart has no level before it in the output, so the tool comes down in rapid to just above
  // where that level would be. With step 3 and a restart at -7, that is just above -4.
  if (number == startPass && number >= 2) {
    event.WriteRapidMove(modal, out, lapX, lapY, levelZ + levelStep + kAboveLevel);
    previousZ = levelZ + levelStep;
  }
  if (event.RampsIn()) {
    // With inner laps, a ramp below the first level starts at the height of the lift that ended
    // the level before.
    const double from = lifted && index > 0 ? previousZ + kAboveLevel : previousZ;
    const double centreX = (rect.x1 + rect.x2) / 2, centreY = (rect.y1 + rect.y2) / 2;
    // A failed ramp is only noted; the remaining levels are still written and the message follows
    // at the end.
    if (!event.WriteZigZagRamp(modal, out, rect.zFeed, lapX, lapY, from, levelZ, rect.toolRadius, centreX, centreY,
                               shorterSide / 2))
      entryOk = false;
  } else {
    event.WriteFeedMove(modal, out, rect.zFeed, lapX, lapY, levelZ, 0);
  }
}

void RectPocketWriter::WriteLap(const RectLap& lap, double& lastX, double& lastY, EventList* collect) {
  WriteRectLap(event, modal, out, rect, turnSign, lap, lastX, lastY, collect);
}

// The finish lap on the floor, entered on the corner arc when it clears the lap's first element, else on
// a semicircle across the allowance from the last roughing lap's start; left the same way.
void RectPocketWriter::WriteFinishLap() {
  const double floor = rect.floor, finishFeed = rect.finishFeed;
  const RectLap finishLap{floor, rect.cornerRadius, 0, 0, finishFeed, true};
  CRectPocketEvent::ChangeSpeed(modal, out, event.FINRPM.GetValueInUse());
  // Kept before the next call replaces lapX and lapY with the finish lap's start; the semicircles
  // need both points.
  const double roughStartX = lapX, roughStartY = lapY;
  LapStart(rect.cornerRadius, 0, 0, lapX, lapY);
  CGeoArcData lead;
  // Built from the end of the last roughing lap, which is why the levels must be written first,
  // even when only the finish is wanted.
  CEvent::BuildRectCornerArc(rect.x1, rect.y1, rect.x2, rect.y2, rect.turn, turnSign, rect.allowance, lapEndX,
                             lapEndY, floor, lead);
  EventList collected;
  double ignoredX = 0, ignoredY = 0;
  // A trial lap, collected and not written, only to learn where its first element ends.
  WriteLap(finishLap, ignoredX, ignoredY, &collected);
  CGeoPoint firstEnd;
  const bool hasLap = FirstElementEnd(collected, firstEnd);
  // The arc is used only if that end lies further from the arc's end than the arc radius plus a
  // margin.
  const bool useLead = hasLap && DistanceXY(lead.end, firstEnd) > lead.GetRadius() + kAboveLevel;
  collected.RemoveAll();
  // Drops all roughing after the approach, together with the state it left. The speed change above
  // is cut off with it, so it is written again, and the tool is then brought to where the last
  // roughing lap ended.
  if (event.IsFinishOnly()) {
    out.resize(savePoint);
    modal = saved;
    CRectPocketEvent::ChangeSpeed(modal, out, event.FINRPM.GetValueInUse());
    event.ApproachFinish(modal, out, rect.zRapid, rect.zFeed, lapEndX, lapEndY, floor);
  }
  // The semicircles join the roughing lap's start to the finish lap's start, across the allowance.
  double acrossX = lapX, acrossY = lapY;
  // Whether the corners lie on a rising or a falling diagonal, together with the turn, decides
  // which coordinate the across point shares with the roughing start.
  const bool sameSign =
      (rect.x2 - rect.x1 > 0 && rect.y2 - rect.y1 > 0) || (rect.x2 - rect.x1 < 0 && rect.y2 - rect.y1 < 0);
  // One coordinate comes from the roughing start and the other stays from the finish start, so the
  // semicircle's diameter lies along an axis. With roughing start (5.5, 30) and finish start x 5,
  // copying Y gives (5, 30) and the centre (5.25, 30).
  const bool copyY = sameSign ? rect.turn == 1 : rect.turn == 0;
  (copyY ? acrossY : acrossX) = copyY ? roughStartY : roughStartX;
  const double middleX = (roughStartX + acrossX) / 2, middleY = (roughStartY + acrossY) / 2;
  if (useLead) {
    event.WriteOffsetArc({&modal, &out, lead, rect.toolRadius, finishFeed, 0});
    event.ShowToolPathMessages();
  } else if (hasLap) {
    event.WriteFeedMove(modal, out, finishFeed, roughStartX, roughStartY, floor, 0);
    CGeoArcData in;
    in.Set(roughStartX, roughStartY, floor, acrossX, acrossY, floor, middleX, middleY, floor, rect.turn);
    event.WriteArcMove(modal, out, finishFeed, in, 0);
  } else {
    // With no lap elements to judge by, the tool goes straight to the start.
    event.WriteFeedMove(modal, out, finishFeed, lapX, lapY, floor, 0);
  }
  double endX = 0, endY = 0;
  WriteLap({floor, rect.cornerRadius, 0, 0, finishFeed, false}, endX, endY, nullptr);
  if (useLead) {
    // The same arc serves for leaving: the tool feeds to the end of the line derived from it and
    // then runs the arc again.
    CGeoLineData line;
    CEvent::BuildLeadIn(lead, line);
    event.WriteFeedMove(modal, out, finishFeed, line.end[0], line.end[1], floor, 0);
    event.WriteOffsetArc({&modal, &out, lead, rect.toolRadius, finishFeed, 0});
    event.ShowToolPathMessages();
  } else if (hasLap) {
    event.WriteFeedMove(modal, out, finishFeed, acrossX, acrossY, floor, 0);
    CGeoArcData back;
    // Ends swapped with the same centre and turn, so this is the other half of the entry's circle
    // and brings the tool back to the roughing start.
    back.Set(acrossX, acrossY, floor, roughStartX, roughStartY, floor, middleX, middleY, floor, rect.turn);
    event.WriteArcMove(modal, out, finishFeed, back, 0);
  }
}

// ---- The profile.

int CRectProfileEvent::CheckGeometry(double x1, double y1, double x2, double y2, double cornerRadius,
                                     double allowance, double toolRadius, bool inside) {
  const double width = std::fabs(x2 - x1), height = std::fabs(y2 - y1), shorterSide = std::min(width, height);
  if (cornerRadius > shorterSide) return kCornerRadiusTooLargeMessage;
  if (width < kSmallest || height < kSmallest) return kNoRectangleMessage;
  if (allowance > toolRadius) return kAllowanceTooLargeMessage;
  // Only a lap inside the rectangle has to fit between opposite walls.
  if (inside && shorterSide < 2 * allowance + 2 * toolRadius) return kInsideMessage;
  if (toolRadius < kSmallest) return kNoToolDiameterMessage;
  return 0;
}

bool CRectProfileEvent::ContinuesFromPrevious(const CModalState& modal, int side) {
  // An allowance, rounded corners or more than one pass each rule out a direct join.
  if (FINCUT.GetValueInUse() > 0 || CONRAD.GetValueInUse() > 0 || PASSES.GetInt() > 1) return false;
  const CModalSnapshot& previous = modal.previous;
  const int kind = previous.motionKind;
  if (kind != 3 && kind != 4 && kind != 5) return false;
  // The side sign maps to a code argument: 0 to 0, 1 to 1 and -1 to 2.
  if (previous.compensation.value != CompensationCode(side == 0 ? 0 : side == 1 ? 1 : 2)) return false;
  if (previous.tool.value != modal.end.tool.value) return false;
  CGeoPosition before, start;
  previous.GetPointResolved(before, modal.runningPosition);
  modal.start.GetPointResolved(start, modal.runningPosition);
  // An exact comparison: the previous end must equal the first corner at floor depth, and the
  // slightest difference means a normal approach.
  return before.x == start.x && before.y == start.y && before.z == start.z;
}

bool CRectProfileEvent::ContinuesIntoNext(CModalState& modal) {
  if (FINCUT.GetValueInUse() > 0 || CONRAD.GetValueInUse() > 0 || PASSES.GetInt() > 1) return false;
  // A copy, so looking ahead at the next event does not disturb the state being written.
  CModalState next(modal);
  EventKind kind = kNoEventKind;
  if (!PeekNextState(next, kind)) return false;
  if (kind != EventKind::eMill && kind != EventKind::eArc) return false;
  return IsContinuousWith(modal, next, true);
}

void CRectProfileEvent::WritePath(CModalState& modal, std::string& out) { WriteLaps(modal, out, true); }

// Writes the passes at the wall or at the allowance, then the finish lap. Without honourChoice all
// passes and the finish are written, whatever start pass or finish-only choice the event holds.
void CRectProfileEvent::WriteLaps(CModalState& modal, std::string& out, bool honourChoice) {
  double x2 = 0, y2 = 0;
  SecondCorner(modal, x2, y2);
  const RectRun run = ReadRectRun(modal, *this, *this, x2, y2);
  const int dir = run.turn;
  const int side = RightSign(ToolOffsetSide(TOOL_OFFSET.GetInt()));
  // A clockwise lap with side 1 and a counter-clockwise lap with side -1 run inside; side 0 puts
  // the tool centre on the rectangle.
  const bool inside = (dir == 0 && side == 1) || (dir == 1 && side == -1);
  const double toolRadius = run.toolRadius, cornerRadius = run.cornerRadius;
  // On the line there is no wall to leave stock on.
  const double lapAllowance = side != 0 ? run.allowance : 0.0;
  const double floor = run.floor;
  if (const int refusal =
          CheckGeometry(run.x1, run.y1, run.x2, run.y2, cornerRadius, run.allowance, toolRadius, inside)) {
    ShowMessage(refusal);
    return;
  }
  const auto startOf = [&](double allowance, double& x, double& y) {
    GetRectPathStart(run.x1, run.y1, run.x2, run.y2, dir, side, toolRadius, cornerRadius, allowance, 0, x, y);
  };
  const auto lap = [&](double z, double allowance, double feed, double& lastX, double& lastY, EventList* collect) {
    WriteRectLap(*this, modal, out, run, side, {z, cornerRadius, allowance, 0, feed, false}, lastX, lastY, collect);
  };

  double startX = 0, startY = 0;
  startOf(lapAllowance, startX, startY);
  if (!ContinuesFromPrevious(modal, side))
    WriteApproachMove(modal, out, run.zRapid, run.zFeed, startX, startY, run.zRapid, 0);
  const std::size_t savePoint = out.size();
  const CModalState saved = modal;

  const double levelStep = (run.zRapid - floor) / run.passes;
  const int startPass = honourChoice ? StartPass(run.passes) : 1;
  double depth = run.zRapid - levelStep;
  double lastX = startX, lastY = startY;
  // The depth is lowered in the loop header, so skipped passes still count towards the depth of
  // the chosen one.
  for (int i = 1; i <= run.passes; ++i, depth -= levelStep) {
    if (i < startPass) continue;
    if (i == startPass && i > 1) WriteRapidMove(modal, out, startX, startY, depth + levelStep + kAboveLevel);
    // Each pass feeds down at the lap start; no lift is written between passes.
    WriteFeedMove(modal, out, run.zFeed, startX, startY, depth, 0);
    lap(depth, lapAllowance, run.feed, lastX, lastY, nullptr);
  }

  if (run.allowance > 0 && side != 0) {
    const double finishFeed = run.finishFeed;
    ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    startOf(0, startX, startY);
    CGeoArcData lead;
    BuildRectCornerArc(run.x1, run.y1, run.x2, run.y2, dir, side, run.allowance, lastX, lastY, floor, lead);
    EventList finishLap;
    double ignoredX = 0, ignoredY = 0;
    lap(floor, 0, finishFeed, ignoredX, ignoredY, &finishLap);
    CGeoPoint firstEnd;
    const bool useLead =
        FirstElementEnd(finishLap, firstEnd) && lead.GetRadius() + kAboveLevel < DistanceXY(lead.end, firstEnd);
    finishLap.RemoveAll();
    // The roughing is generated even here, since the lead arc and this approach need the end of
    // its last lap. Output and state are then cut back together, and the speed change that went
    // with them is repeated.
    if (honourChoice && IsFinishOnly()) {
      out.resize(savePoint);
      modal = saved;
      ChangeSpeed(modal, out, FINRPM.GetValueInUse());
      ApproachFinish(modal, out, run.zRapid, run.zFeed, lastX, lastY, floor);
    }
    if (useLead) {
      WriteOffsetArc({&modal, &out, lead, toolRadius, finishFeed, 0});
      ShowToolPathMessages();
    } else {
      // Without room for the arc, the lap is entered, and later left, by a straight feed to its
      // start.
      WriteFeedMove(modal, out, finishFeed, startX, startY, floor, 0);
    }
    double endX = 0, endY = 0;
    lap(floor, 0, finishFeed, endX, endY, nullptr);
    if (useLead) {
      CGeoLineData line;
      BuildLeadIn(lead, line);
      WriteFeedMove(modal, out, finishFeed, line.end[0], line.end[1], floor, 0);
      WriteOffsetArc({&modal, &out, lead, toolRadius, finishFeed, 0});
      ShowToolPathMessages();
    } else {
      WriteFeedMove(modal, out, finishFeed, startX, startY, floor, 0);
    }
  }
  // Needs a single sharp-cornered pass without allowance, so it does not combine with the finish
  // lap above.
  if (ContinuesIntoNext(modal)) modal.SetContinuousContour(true);
}
