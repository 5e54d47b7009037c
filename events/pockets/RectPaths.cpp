// The tool paths of the rectangle pocket and the rectangle profile.

#include <algorithm>
#include <cmath>

#include "board/SysStat.h"
#include "framework/EventList.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/RectEvents.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoElement.h"
#include "geometry/toolpaths/ContourAccess.h"
#include "settings/CConfig.h"

using namespace eventrecord;

namespace {

constexpr double kAboveLevel = kClearance;
constexpr double kSmallest = 0.001;
constexpr int kCornerMessage = 9041;
constexpr int kAllowanceMessage = 9043;
constexpr int kNoToolMessage = 9044;
constexpr int kNarrowMessage = 9045;
constexpr int kInsideMessage = 9047;
constexpr int kNoRectangleMessage = 9054;
constexpr int kRampFailedMessage = 9130;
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
  run.passes = std::max(event.PASSES.GetInt(), 1);
  return run;
}

double Distance(const double a[3], const CGeoPoint& b) { return std::hypot(a[0] - b.x, a[1] - b.y); }

// The end of the first element of a finish lap collected into a list; false for an empty lap.
bool FirstElementEnd(EventList& lap, CGeoPoint& end) {
  const CGeoElement* first = ElementAt(lap, 0);
  if (first == nullptr) return false;
  end = first->GetEndPoint();
  return true;
}

}  // namespace

// ---- The pocket.

void CRectPocketEvent::WritePath(CModalState& modal, std::string& out) {
  double x2 = 0, y2 = 0;
  SecondCorner(modal, x2, y2);
  const RectRun run = ReadRectRun(modal, *this, *this, x2, y2);
  const double xs = run.x1, ys = run.y1, xe = run.x2, ye = run.y2, r = run.toolRadius, c = run.cornerRadius;
  const double f = run.allowance;
  const int d = run.turn, s = d == 0 ? 1 : -1;
  const double w = std::fabs(xe - xs), h = std::fabs(ye - ys), m = std::min(w, h);
  const double step = GetConfig().StepOverPercent * 0.01 * r;

  int refusal = 0;
  if (c > m) refusal = kCornerMessage;
  else if (w < kSmallest || h < kSmallest) refusal = kNoRectangleMessage;
  else if (f > r) refusal = kAllowanceMessage;
  else if (m < 2 * f + 2 * r) refusal = kNarrowMessage;
  else if (r < kSmallest) refusal = kNoToolMessage;
  // A step-over of nothing would never reach the wall.
  else if (!(step > 0)) refusal = kNarrowMessage;
  if (refusal != 0) {
    ShowMessage(refusal);
    return;
  }

  const double half = (std::min(w - 2 * r - 2 * f, h - 2 * r - 2 * f)) / 2;
  const double q = (half - step) / (2 * step);
  double laps = std::fmod(half - step, 2 * step) > 0.0001 ? std::ceil(q) : std::floor(q);
  laps = std::min(laps, kMaximumLaps);
  const int n = laps < 1 ? 0 : static_cast<int>(laps);
  const double lapStep = n < 1 ? 0 : (half - step) / n;
  const double innermost = lapStep * n;
  const auto cornerAt = [c](double offset) { return offset > c ? 0.0 : c - offset; };
  const auto startOf = [&](double corner, double allowance, double offset, double& x, double& y) {
    GetRectPathStart(xs, ys, xe, ye, d, s, r, corner, allowance, offset, x, y);
  };
  const auto lap = [&](double z, double corner, double allowance, double offset, double feed, bool rough,
                       double& lastX, double& lastY, EventList* collect) {
    RectPathRequest request;
    request.State = &modal;
    request.Output = collect == nullptr ? &out : nullptr;
    request.Corner1[0] = xs;
    request.Corner1[1] = ys;
    request.Corner2[0] = xe;
    request.Corner2[1] = ye;
    request.Z = z;
    request.RectSide = s;
    request.CutterOffset = r;
    request.RectTurn = d;
    request.CornerRadius = corner;
    request.FinishAllowance = allowance;
    request.PassOffset = offset;
    request.Feed = feed;
    request.CornerFlagOff = rough;
    request.LastX = &lastX;
    request.LastY = &lastY;
    request.Collect = collect;
    BuildRectPath(request);
    ShowToolPathMessages();
    if (collect == nullptr) modal.lastWritten.SetXYZ(lastX, lastY, z);
  };

  int passes = run.passes;
  double levelStep = (run.zRapid - run.floor) / passes;
  if (HasFloorFinish()) levelStep = (run.zRapid - run.floor - FloorFinishDepth()) / passes;
  if (AddsFloorLevel()) ++passes;
  const int startPass = StartPass(passes);
  const bool ramp = RampsIn();
  const double cx = (xs + xe) / 2, cy = (ys + ye) / 2;

  double x = 0, y = 0;
  startOf(cornerAt(innermost), f, innermost, x, y);
  WriteApproachMove(modal, out, run.zRapid, run.zFeed, x, y, run.zRapid, 0);
  const std::size_t savePoint = out.size();
  const CModalState saved = modal;

  double zc = run.zRapid - levelStep, zp = run.zRapid;
  double xl = x, yl = y;
  bool finishSpeed = false, roughLap = true, entryOk = true;
  for (int i = 0; i < passes; ++i) {
    const int number = i + 1;
    if (number >= startPass) {
      const double feed = finishSpeed ? run.finishFeed : run.feed;
      // The entry at a lap start: a restart comes down to above the level before, then the ramp or plunge.
      const auto enter = [&](bool lifted) {
        if (number == startPass && number >= 2) {
          WriteRapidMove(modal, out, x, y, zc + levelStep + kAboveLevel);
          zp = zc + levelStep;
        }
        if (ramp) {
          const double from = lifted && i > 0 ? zp + kAboveLevel : zp;
          if (!WriteZigZagRamp(modal, out, run.zFeed, x, y, from, zc, r, cx, cy, m / 2)) entryOk = false;
        } else {
          WriteFeedMove(modal, out, run.zFeed, x, y, zc, 0);
        }
      };
      double offset = innermost;
      for (int j = 0; j < n; ++j, offset -= lapStep) {
        startOf(cornerAt(offset), f, offset, x, y);
        if (j == 0) enter(true);
        else WriteFeedMove(modal, out, feed, x, y, zc, 0);
        lap(zc, cornerAt(offset), f, offset, feed, true, xl, yl, nullptr);
      }
      startOf(c, f, 0, x, y);
      if (n >= 1) WriteFeedMove(modal, out, feed, x, y, zc, 0);
      else enter(false);
      if (f == 0) roughLap = false;
      lap(zc, c, f, 0, feed, roughLap, xl, yl, nullptr);
      if (number < passes) {
        WriteRapidMove(modal, out, x, y, zc + kAboveLevel);
        double ix = 0, iy = 0;
        startOf(cornerAt(innermost), f, innermost, ix, iy);
        WriteRapidMove(modal, out, ix, iy, zc + kAboveLevel);
      }
    }
    zp = zc;
    zc -= levelStep;
    if (AddsFloorLevel() && i == passes - 2) {
      zc = run.floor;
      finishSpeed = true;
      ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    }
  }

  if (f > 0) {
    const double zb = run.floor, ff = run.finishFeed;
    ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    const double xq = x, yq = y;
    startOf(c, 0, 0, x, y);
    CGeoArcData lead;
    BuildRectCornerArc(xs, ys, xe, ye, d, s, f, xl, yl, zb, lead);
    EventList finishLap;
    double ignoredX = 0, ignoredY = 0;
    lap(zb, c, 0, 0, ff, true, ignoredX, ignoredY, &finishLap);
    CGeoPoint firstEnd;
    const bool hasLap = FirstElementEnd(finishLap, firstEnd);
    const bool useLead = hasLap && Distance(lead.end, firstEnd) > lead.GetRadius() + kAboveLevel;
    finishLap.RemoveAll();
    if (IsFinishOnly()) {
      out.resize(savePoint);
      modal = saved;
      ChangeSpeed(modal, out, FINRPM.GetValueInUse());
      ApproachFinish(modal, out, run.zRapid, run.zFeed, xl, yl, zb);
    }
    // The semicircles join the roughing lap's start to the finish lap's start, across the allowance.
    double ax = x, ay = y;
    const bool sameSign = (xe - xs > 0 && ye - ys > 0) || (xe - xs < 0 && ye - ys < 0);
    const bool copyY = sameSign ? d == 1 : d == 0;
    (copyY ? ay : ax) = copyY ? yq : xq;
    if (useLead) {
      WriteOffsetArc({&modal, &out, lead, r, ff, 0});
      ShowToolPathMessages();
    } else if (hasLap) {
      WriteFeedMove(modal, out, ff, xq, yq, zb, 0);
      CGeoArcData in;
      in.Set(xq, yq, zb, ax, ay, zb, (xq + ax) / 2, (yq + ay) / 2, zb, d);
      WriteArcMove(modal, out, ff, in, 0);
    } else {
      WriteFeedMove(modal, out, ff, x, y, zb, 0);
    }
    double endX = 0, endY = 0;
    lap(zb, c, 0, 0, ff, false, endX, endY, nullptr);
    if (useLead) {
      CGeoLineData line;
      BuildLeadIn(lead, line);
      WriteFeedMove(modal, out, ff, line.end[0], line.end[1], zb, 0);
      WriteOffsetArc({&modal, &out, lead, r, ff, 0});
      ShowToolPathMessages();
    } else if (hasLap) {
      WriteFeedMove(modal, out, ff, ax, ay, zb, 0);
      CGeoArcData back;
      back.Set(ax, ay, zb, xq, yq, zb, (xq + ax) / 2, (yq + ay) / 2, zb, d);
      WriteArcMove(modal, out, ff, back, 0);
    }
  }
  if (!entryOk) ShowMessage(kRampFailedMessage);
}

// ---- The profile.

int CRectProfileEvent::CheckGeometry(double x1, double y1, double x2, double y2, double cornerRadius,
                                     double allowance, double toolRadius, bool inside) {
  const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1), m = std::min(w, h);
  if (cornerRadius > m) return kCornerMessage;
  if (w < kSmallest || h < kSmallest) return kNoRectangleMessage;
  if (allowance > toolRadius) return kAllowanceMessage;
  if (inside && m < 2 * allowance + 2 * toolRadius) return kInsideMessage;
  if (toolRadius < kSmallest) return kNoToolMessage;
  return 0;
}

bool CRectProfileEvent::ContinuesFromPrevious(const CModalState& modal, int side) {
  if (FINCUT.GetValueInUse() > 0 || CONRAD.GetValueInUse() > 0 || PASSES.GetInt() > 1) return false;
  const CModalSnapshot& previous = modal.previous;
  const int kind = previous.motionKind;
  if (kind != 3 && kind != 4 && kind != 5) return false;
  if (previous.compensation.value != CompensationCode(side == 0 ? 0 : side == 1 ? 1 : 2)) return false;
  if (previous.tool.value != modal.end.tool.value) return false;
  CGeoPosition before, start;
  previous.GetPointResolved(before, modal.runningPosition);
  modal.start.GetPointResolved(start, modal.runningPosition);
  return before.x == start.x && before.y == start.y && before.z == start.z;
}

bool CRectProfileEvent::ContinuesIntoNext(CModalState& modal) {
  if (FINCUT.GetValueInUse() > 0 || CONRAD.GetValueInUse() > 0 || PASSES.GetInt() > 1) return false;
  CModalState next(modal);
  int kind = 0;
  if (!PeekNextState(next, kind)) return false;
  if (kind != 4 && kind != 5) return false;
  return IsContinuousWith(modal, next, true);
}

void CRectProfileEvent::WritePath(CModalState& modal, std::string& out) { WriteLaps(modal, out, true); }

void CRectProfileEvent::WriteLaps(CModalState& modal, std::string& out, bool honourChoice) {
  double x2 = 0, y2 = 0;
  SecondCorner(modal, x2, y2);
  const RectRun run = ReadRectRun(modal, *this, *this, x2, y2);
  const int dir = run.turn;
  const int side = RightSign(ToolOffsetSide(TOOL_OFFSET.GetInt()));
  const bool inside = (dir == 0 && side == 1) || (dir == 1 && side == -1);
  const double r = run.toolRadius, c = run.cornerRadius, a = side != 0 ? run.allowance : 0.0;
  const double z1 = run.floor;
  if (const int refusal = CheckGeometry(run.x1, run.y1, run.x2, run.y2, c, run.allowance, r, inside)) {
    ShowMessage(refusal);
    return;
  }
  const auto startOf = [&](double allowance, double& x, double& y) {
    GetRectPathStart(run.x1, run.y1, run.x2, run.y2, dir, side, r, c, allowance, 0, x, y);
  };
  const auto lap = [&](double z, double allowance, double feed, double& lastX, double& lastY, EventList* collect) {
    RectPathRequest request;
    request.State = &modal;
    request.Output = collect == nullptr ? &out : nullptr;
    request.Corner1[0] = run.x1;
    request.Corner1[1] = run.y1;
    request.Corner2[0] = run.x2;
    request.Corner2[1] = run.y2;
    request.Z = z;
    request.RectSide = side;
    request.CutterOffset = r;
    request.RectTurn = dir;
    request.CornerRadius = c;
    request.FinishAllowance = allowance;
    request.Feed = feed;
    request.LastX = &lastX;
    request.LastY = &lastY;
    request.Collect = collect;
    BuildRectPath(request);
    ShowToolPathMessages();
    if (collect == nullptr) modal.lastWritten.SetXYZ(lastX, lastY, z);
  };

  double px = 0, py = 0;
  startOf(a, px, py);
  if (!ContinuesFromPrevious(modal, side)) WriteApproachMove(modal, out, run.zRapid, run.zFeed, px, py, run.zRapid, 0);
  const std::size_t savePoint = out.size();
  const CModalState saved = modal;

  const double levelStep = (run.zRapid - z1) / run.passes;
  const int startPass = honourChoice ? StartPass(run.passes) : 1;
  double depth = run.zRapid - levelStep;
  double lastX = px, lastY = py;
  for (int i = 1; i <= run.passes; ++i, depth -= levelStep) {
    if (i < startPass) continue;
    if (i == startPass && i > 1) WriteRapidMove(modal, out, px, py, depth + levelStep + kAboveLevel);
    WriteFeedMove(modal, out, run.zFeed, px, py, depth, 0);
    lap(depth, a, run.feed, lastX, lastY, nullptr);
  }

  if (run.allowance > 0 && side != 0) {
    const double ff = run.finishFeed;
    ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    startOf(0, px, py);
    CGeoArcData lead;
    BuildRectCornerArc(run.x1, run.y1, run.x2, run.y2, dir, side, run.allowance, lastX, lastY, z1, lead);
    EventList finishLap;
    double ignoredX = 0, ignoredY = 0;
    lap(z1, 0, ff, ignoredX, ignoredY, &finishLap);
    CGeoPoint firstEnd;
    const bool useLead =
        FirstElementEnd(finishLap, firstEnd) && lead.GetRadius() + kAboveLevel < Distance(lead.end, firstEnd);
    finishLap.RemoveAll();
    if (honourChoice && IsFinishOnly()) {
      out.resize(savePoint);
      modal = saved;
      ChangeSpeed(modal, out, FINRPM.GetValueInUse());
      ApproachFinish(modal, out, run.zRapid, run.zFeed, lastX, lastY, z1);
    }
    if (useLead) {
      WriteOffsetArc({&modal, &out, lead, r, ff, 0});
      ShowToolPathMessages();
    } else {
      WriteFeedMove(modal, out, ff, px, py, z1, 0);
    }
    double endX = 0, endY = 0;
    lap(z1, 0, ff, endX, endY, nullptr);
    if (useLead) {
      CGeoLineData line;
      BuildLeadIn(lead, line);
      WriteFeedMove(modal, out, ff, line.end[0], line.end[1], z1, 0);
      WriteOffsetArc({&modal, &out, lead, r, ff, 0});
      ShowToolPathMessages();
    } else {
      WriteFeedMove(modal, out, ff, px, py, z1, 0);
    }
  }
  if (ContinuesIntoNext(modal)) modal.SetContinuousContour(true);
}
