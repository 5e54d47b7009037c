// The tool paths of the circle pocket and the circle profile.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/SysStat.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/PocketLevels.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArcData.h"
#include "geometry/ToolPathMessages.h"

using namespace eventrecord;

namespace {

constexpr double kLeadAngle = std::numbers::pi * 0.02777777777777778;  // 5 degrees
// The pocket treats a smaller radius as no tool diameter at all.
constexpr double kNoToolRadius = 1e-5;
// A ring count far beyond any pocket a machine holds: the spiral loop never runs away.
constexpr int kMaximumRings = 1000000;

struct Point2 {
  double x, y;
};

// A negative radius gives the point on the opposite side of the centre; WriteRingStep relies on
// this.
Point2 At(const double centre[2], double radius, double angle) {
  return {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle)};
}

CGeoArcData Arc(Point2 from, Point2 to, Point2 about, double z, bool counterClockwise) {
  CGeoArcData arc;
  arc.Set(from.x, from.y, z, to.x, to.y, z, about.x, about.y, z, counterClockwise ? 1 : 0);
  return arc;
}

// The lead arcs between the roughing circle and the finishing circle: P on the finishing circle at
// the lead angle, Q where the roughing ends; found when the 45-degree ray from P meets the roughing
// circle, and K the centre of the lead-in.
struct Lead {
  double angle = 0;  // the lead angle, 0 when the ray missed
  Point2 p{0, 0};
  Point2 q{0, 0};
  Point2 k{0, 0};
  double startAngle = 0;  // where the roughing starts and ends
  bool found = false;
};

// Places P 5 degrees before angle 0 in the direction of travel, at -5 for counterclockwise and +5
// for clockwise, so that the finishing lap can overlap its own start.
Lead MakeLead(const double centre[2], double finishRadius, double roughRadius, bool counterClockwise,
              bool kTowardCentre) {
  Lead lead;
  lead.angle = counterClockwise ? -kLeadAngle : kLeadAngle;
  lead.p = At(centre, finishRadius, lead.angle);
  double t = 0;
  lead.startAngle = IntersectRayCircle(lead.angle, lead.p.x, lead.p.y, roughRadius, finishRadius, centre[0],
                                       centre[1], !counterClockwise, t, lead.found);
  // Without a crossing, P and Q both go to angle 0 on one radius. With radii 10 and 9 the lead
  // becomes a half circle of radius 0.5 about 9.5, and the finishing lap is exactly one turn.
  if (!lead.found) {
    lead.angle = 0;
    lead.p = {centre[0] + finishRadius, centre[1]};
    lead.startAngle = 0;
  }
  const double sign = kTowardCentre ? -1.0 : 1.0;
  // K lies on the line through the circle's centre and P, which makes the lead arc tangent to the
  // finishing circle at P. It sits towards the centre when roughing runs inside the finishing
  // circle, and beyond P otherwise.
  lead.k = {lead.p.x + sign * t * std::cos(lead.angle), lead.p.y + sign * t * std::sin(lead.angle)};
  lead.q = At(centre, roughRadius, lead.startAngle);
  return lead;
}

// The lead-in from Q to P, and its mirror image about the centre line as the lead-out from P to Q.
CGeoArcData LeadIn(const Lead& lead, double z, bool counterClockwise) {
  if (lead.found) return Arc(lead.q, lead.p, lead.k, z, counterClockwise);
  return Arc(lead.q, lead.p, {(lead.q.x + lead.p.x) / 2, lead.q.y}, z, counterClockwise);
}

CGeoArcData LeadOut(const Lead& lead, double centreY, double z, bool counterClockwise) {
  if (!lead.found) return Arc(lead.p, lead.q, {(lead.q.x + lead.p.x) / 2, lead.q.y}, z, counterClockwise);
  // Mirroring turns the arc's sense round and so does running it from P to Q; the two cancel, so
  // the direction flag is the same as for the lead-in.
  const auto mirror = [centreY](Point2 a) { return Point2{a.x, 2 * centreY - a.y}; };
  return Arc(mirror(lead.p), mirror(lead.q), mirror(lead.k), z, counterClockwise);
}

// What both circle paths read of the state and the event.
struct CircleRun {
  double toolRadius, zRapid, zFeed, centre[2], floor, allowance;
  bool ccw;
  int levels;
};

CircleRun ReadRun(const CModalState& modal, const CPocketFamily& event) {
  // The values are matched to CircleRun by position, so both lists must keep the same order.
  // Centre and floor come from the start state, heights and feed from the end state. Direction 1
  // is clockwise and other values count as counterclockwise; fewer than 1 pass counts as 1, which
  // keeps the later division by levels valid.
  return {ToolRadius(modal.end.tool.value),
          modal.end.zRapid.value,
          modal.end.zFeedRate.value,
          {modal.start.pointX.value, modal.start.pointY.value},
          modal.start.pointZ.value,
          event.FINCUT.GetValueInUse(),
          event.ARCDIR.GetInt() != 1,
          std::max(event.PASSES.GetInt(), 1)};
}

}  // namespace

void CCirclePocketEvent::WriteRingStep(CModalState& modal, std::string& out, const double centre[2], double a,
                                       double b, double z, double angle, bool finish) {
  const bool counterClockwise = ARCDIR.GetInt() != 1;
  const double feed = finish ? FINFEEDRATE.GetValueInUse() : FEEDRATE.GetValueInUse();
  // The first half circle is centred c off the middle so that it joins -a to b. With a = 2 and b =
  // 4, c is 1 and the arc has radius 3; the second half then runs from 4 to -4 about the true
  // centre. The next step must therefore start with a equal to this b.
  const double c = (b - a) / 2;
  WriteArcMove(modal, out, feed,
               Arc(At(centre, -a, angle), At(centre, b, angle), At(centre, c, angle), z, counterClockwise), 0);
  WriteArcMove(modal, out, feed,
               Arc(At(centre, b, angle), At(centre, -b, angle), {centre[0], centre[1]}, z, counterClockwise), 0);
}

void CCirclePocketEvent::WritePath(CModalState& modal, std::string& out) {
  SysStat& status = GetSysStat();
  const CircleRun run = ReadRun(modal, *this);
  const double r = run.toolRadius;
  // A tool without a diameter would cut the wall by the real tool's radius.
  if (r < kNoToolRadius) {
    ShowMessage(kNoToolDiameterMessage);
    return;
  }
  const double zRapid = run.zRapid, zFeed = run.zFeed, floor = run.floor, allowance = run.allowance;
  const double* const centre = run.centre;
  const bool ccw = run.ccw;
  const int levels = run.levels;
  // Both radii are paths of the tool centre: the finishing path is one tool radius inside the
  // wall, and roughing stays inside it by the allowance.
  const double finishRadius = RADIUS.GetValueInUse() - r;
  const double roughRadius = finishRadius - allowance;
  const double step = PocketStepOver(r);
  // Written as negations so that a NaN is refused too. A step of 0 would leave the remainder below
  // undefined and the rings without progress.
  if (!(roughRadius > 0) || !(step > 0)) {
    ShowMessage(kPocketTooSmallMessage);
    return;
  }
  // The floor allowance is taken off before dividing. From 2 to -10 in 4 levels with 0.4 left,
  // each level is 2.9 and the last roughing level ends at -9.6.
  const double levelStep = (zRapid - floor - FloorFinishDepth()) / levels;

  // The first rings absorb the remainder, so that whole steps then land on the roughing radius.
  // With radius 10 and step 3 the remainder is 1, r0 is 4 and r1 is 2, giving rings at 2, 4, 7 and
  // 10. A remainder under 0.01 is replaced by a full step to avoid a sliver.
  double r0 = std::fmod(roughRadius, step);
  if (r0 < 0.01) r0 = step;
  r0 += step;
  if (r0 >= roughRadius) r0 = roughRadius;
  const double r1 = r0 >= step ? r0 / 2 : r0;

  // The text length and the modal state are saved together; a finish-only run has to put both
  // back, or the state would count moves that are no longer in the text.
  const std::size_t savePoint = out.size();
  const CModalState saved = modal;
  WriteApproachMove(modal, out, zRapid, zFeed, centre[0], centre[1], zRapid, 0);

  const int lastLevel = levels + (AddsFloorLevel() ? 1 : 0);
  const int startPass = StartPass(lastLevel);
  const Lead lead = allowance > 0 ? MakeLead(centre, finishRadius, roughRadius, ccw, true) : Lead{};
  // The spiral is turned to the lead's start angle, so that its last half circle ends exactly at
  // Q, where the lead-in begins.
  const double angle0 = allowance > 0 ? lead.startAngle : -std::numbers::pi / 2;

  bool rampFailed = false;
  double fromZ = zRapid;
  for (int i = 1; i <= lastLevel; ++i) {
    if (i < startPass) continue;
    if (status.IsStopRequested()) break;
    if (i > startPass) WriteRapidMove(modal, out, centre[0], centre[1], fromZ);
    double z = zRapid - i * levelStep;
    if (i > 1 && i == startPass) {
      // When starting at a later pass, z + levelStep is the depth of the level before, already
      // cut, so the tool can go down to just above it in rapid. This must be worked out before z
      // is replaced by the floor.
      fromZ = z + levelStep + kAboveLevel;
      WriteRapidMove(modal, out, centre[0], centre[1], fromZ);
    }
    const bool finishLevel = AddsFloorLevel() && i == lastLevel;
    if (finishLevel) {
      z = floor;
      ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    }
    if (RampsIn()) {
      if (!WriteZigZagRamp(modal, out, ZFEEDRATE.GetValueInUse(), centre[0], centre[1], fromZ, z, r, centre[0],
                           centre[1], finishRadius))
        rampFailed = true;
    } else {
      WriteFeedMove(modal, out, ZFEEDRATE.GetValueInUse(), centre[0], centre[1], z, 0);
    }
    WriteRingStep(modal, out, centre, 0, r1, z, angle0, finishLevel);
    // Skipped when the first step already reached the roughing radius, as in a pocket smaller than
    // one step.
    if (r1 < roughRadius) WriteRingStep(modal, out, centre, r1, r0, z, angle0, finishLevel);
    double ring = r0 + step;
    // The 0.001 lets the last ring through when the added steps overshoot the radius by rounding.
    for (int rings = 0; ring <= roughRadius + 0.001 && rings < kMaximumRings && !status.IsStopRequested(); ++rings) {
      WriteRingStep(modal, out, centre, ring - step, ring, z, angle0, finishLevel);
      ring += step;
    }
    const double feed = finishLevel ? FINFEEDRATE.GetValueInUse() : FEEDRATE.GetValueInUse();
    // The last ring step ends at -roughRadius; this half circle completes the full turn along the
    // wall and brings the tool round to Q.
    WriteArcMove(modal, out, feed,
                 Arc(At(centre, -roughRadius, angle0), At(centre, roughRadius, angle0), {centre[0], centre[1]}, z,
                     ccw),
                 0);
    fromZ = z + kAboveLevel;
  }

  if (allowance > 0) {
    const double finishFeed = FINFEEDRATE.GetValueInUse();
    ChangeSpeed(modal, out, FINRPM.GetValueInUse());
    if (IsFinishOnly()) {
      // Finish only: the roughing is dropped from the text and the state goes back with it. That
      // also undoes the speed change just made, so it is made again before the approach.
      out.resize(savePoint);
      modal = saved;
      ChangeSpeed(modal, out, FINRPM.GetValueInUse());
      ApproachFinish(modal, out, zRapid, zFeed, lead.q.x, lead.q.y, floor);
    }
    WriteOffsetArc({&modal, &out, LeadIn(lead, floor, ccw), r, finishFeed, 0});
    ShowToolPathMessages();
    // The lap starts at the lead angle and overlaps by twice that angle: 370 degrees
    // counterclockwise from -5 ends at +5, where the mirrored lead-out begins.
    WriteArcInHalves(modal, out, ccw ? 1 : 0, centre[0], centre[1], floor, finishRadius, r, finishFeed, 0, lead.angle,
                     2 * std::numbers::pi + 2 * std::fabs(lead.angle));
    ShowToolPathMessages();
    WriteOffsetArc({&modal, &out, LeadOut(lead, centre[1], floor, ccw), r, finishFeed, 0});
    ShowToolPathMessages();
  }
  if (rampFailed) ShowMessage(kNoRoomToRampMessage);
}

void CCircleProfileEvent::WritePath(CModalState& modal, std::string& out) {
  const CircleRun run = ReadRun(modal, *this);
  const double r = run.toolRadius, zRapid = run.zRapid, zFeed = run.zFeed, floor = run.floor;
  const double allowance = run.allowance;
  const double* const centre = run.centre;
  const bool ccw = run.ccw;
  const int levels = run.levels;
  const double feed = modal.end.feedRate.value;
  const double finishFeed = modal.end.finishFeedRate.value;
  const double radius = RADIUS.GetValueInUse();
  const int side = RightSign(ToolOffsetSide(TOOL_OFFSET.GetInt()));
  // Travelling clockwise, the circle's inside is on the right; counterclockwise, it is on the
  // left.
  const bool inside = (!ccw && side == 1) || (ccw && side == -1);

  // The first condition that applies decides the message, and all of them are checked before
  // anything is written.
  int refusal = 0;
  if (zRapid < floor) refusal = kRapidBelowDepthMessage;
  else if (radius == 0) refusal = kNothingToCutMessage;
  else if (side != 0 && r == 0) refusal = kNoToolDiameterMessage;
  else if (r < allowance) refusal = kAllowanceTooLargeMessage;
  else if (inside && radius - allowance < r) refusal = kPocketTooSmallMessage;
  if (refusal != 0) {
    ShowMessage(refusal);
    return;
  }

  double roughRadius = radius;
  double finishRadius = radius;
  if (side != 0) {
    // With radius 10, tool radius 4 and allowance 0.5, roughing and finishing run at 5.5 and 6
    // inside, or at 14.5 and 14 outside.
    roughRadius = inside ? radius - allowance - r : radius + allowance + r;
    finishRadius = inside ? radius - r : radius + r;
  }
  Lead lead;
  if (side != 0 && allowance != 0) {
    lead = MakeLead(centre, finishRadius, roughRadius, ccw, roughRadius <= finishRadius);
  } else {
    // Only Q is needed without a finishing lap; the start angle stays 0, so each level begins at
    // the right-hand end of the circle.
    lead.q = At(centre, roughRadius, 0);
  }

  const std::size_t savePoint = out.size();
  const CModalState saved = modal;
  WriteApproachMove(modal, out, zRapid, zFeed, lead.q.x, lead.q.y, zRapid, 0);

  const double levelStep = (zRapid - floor) / levels;
  const int startPass = StartPass(levels);
  double z = floor;
  for (int i = 1; i <= levels; ++i) {
    if (i < startPass) continue;
    z = zRapid - i * levelStep;
    if (i > 1 && i == startPass) WriteRapidMove(modal, out, lead.q.x, lead.q.y, z + levelStep + kAboveLevel);
    // Each level is a full turn that ends where it began, so the next one can feed straight down
    // at Q without a rapid in between.
    WriteFeedMove(modal, out, zFeed, lead.q.x, lead.q.y, z, 0);
    WriteArcInHalves(modal, out, ccw ? 1 : 0, centre[0], centre[1], z, roughRadius, r, feed, 0, lead.startAngle,
                     2 * std::numbers::pi);
    ShowToolPathMessages();
  }

  if (side == 0 || allowance == 0) return;
  if (IsFinishOnly()) {
    out.resize(savePoint);
    modal = saved;
    // After the loop z holds the last level, which is the full depth, and the finishing lap is cut
    // there.
    ApproachFinish(modal, out, zRapid, zFeed, lead.q.x, lead.q.y, z);
  }
  ChangeSpeed(modal, out, FINRPM.GetValueInUse());
  // Outside the contour the lead arcs turn against the finishing circle.
  const bool leadCcw = roughRadius <= finishRadius ? ccw : !ccw;
  WriteOffsetArc({&modal, &out, LeadIn(lead, z, leadCcw), r, finishFeed, 0});
  ShowToolPathMessages();
  WriteArcInHalves(modal, out, ccw ? 1 : 0, centre[0], centre[1], z, finishRadius, r, finishFeed, 0, lead.angle,
                   2 * std::numbers::pi + 2 * std::fabs(lead.angle));
  ShowToolPathMessages();
  WriteOffsetArc({&modal, &out, LeadOut(lead, centre[1], z, leadCcw), r, finishFeed, 0});
  ShowToolPathMessages();
}
