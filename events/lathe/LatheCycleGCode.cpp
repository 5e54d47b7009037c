// The roughing cycle's G-code: the roughing tool's change and spindle words, the roughing passes
// between the offset profile and the closing chain, one pass along the profile that leaves the
// finish allowance, and the finish tool's pass along the profile. Coordinates are those of the
// geometry (x the radius, y the Z).

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "board/SysStat.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/lathe/FinishSpindle.h"
#include "events/lathe/LatheCycleEvent.h"
#include "events/lathe/LatheLimits.h"
#include "framework/TString.h"
#include "geometry/Clearance.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ContourAccess.h"

using namespace lathecycle;

namespace {
constexpr int kUndercutMessage = 9195;
constexpr int kChainStepsBackMessage = 9197;
constexpr int kChainOpenMessage = 9236;
constexpr int kFewerPassesMessage = 9201;
constexpr double kClear = kClearance;
// Coordinates closer than this count as equal when pass points are compared.
constexpr double kSame = 0.0005;
// Stands for an unlimited span, so the first segment after a reset is not held against an earlier
// cut.
constexpr double kFar = 1000000;

constexpr int kRoughingTools[] = {1, 2, 3, 4, 6, 9};
// A type outside the list only brings up a message in WriteGCode; the cycle is still written.
bool IsRoughingTool(int type) { return std::ranges::find(kRoughingTools, type) != std::end(kRoughingTools); }

// Positions along the pass and across the passes.
double AlongAxis(bool alongX, const CGeoPoint& p) { return alongX ? p.x : p.y; }
double AcrossAxis(bool alongX, const CGeoPoint& p) { return alongX ? p.y : p.x; }
// Inverse of AlongAxis and AcrossAxis: with alongX false, along -5 and across 20 give the point
// (20, -5).
CGeoPoint Compose(bool alongX, double along, double across) {
  return alongX ? CGeoPoint(along, across, 0) : CGeoPoint(across, along, 0);
}
// The pass point's z becomes the geometry point's y.
CGeoPoint PointOf(const PassPoint& p) { return CGeoPoint(p.x, p.z, 0); }
}  // namespace

// What the roughing passes work with.
struct CLatheCycleEvent::Roughing {
  // Borrowed, like profile, from the CycleWrite that holds this struct.
  PassPlan* plan = nullptr;
  EventList* profile = nullptr;
  // WriteRoughingPasses moves one side of overall out to its start line, so that later retracts
  // clear that line too.
  Box profileBox, chainBox, overall;
  double toolRadius = 0;
  double depth = 0;
  double feed = 0;
  // Where the tool stands. Each roughing move and retract updates it, and the profile passes are
  // handed its address.
  CGeoPoint position;
  DirectionFlags flags;
};

// Kinds 0 and 1 choose Z by zSide and differ in X; kind 2 and the default have fixed corners. It
// takes no tool position, so Roughing::position stays as it was.
void CLatheCycleEvent::RapidToBoxCorner(CEvent& event, CModalState& modal, TString& out, const Box& box, bool zSide,
                                        int kind) {
  switch (kind) {
    case 0: event.WriteRapidMove(modal, out, box.maxX, zSide ? box.minZ : box.maxZ, 0); break;
    case 1: event.WriteRapidMove(modal, out, box.minX, zSide ? box.minZ : box.maxZ, 0); break;
    case 2: event.WriteRapidMove(modal, out, box.maxX, box.maxZ, 0); break;
    default: event.WriteRapidMove(modal, out, box.maxX, box.minZ, 0); break;
  }
}

// Takes the tool out of the box by the shortest kind of exit, one axis at a time, and with final
// set goes on to a corner. Passes along Z are left in X, the others in Z: in a box with Z from -20
// to 0, alongZ and zSide false take (4, -5) to (4, 0). p follows each move.
void CLatheCycleEvent::RetractFromRegion(CEvent& event, CModalState& modal, TString& out, CGeoPoint& p,
                                         const Box& box, bool alongZ, const DirectionFlags& flags, bool final,
                                         int kind) {
  const auto rapid = [&](double x, double z) {
    event.WriteRapidMove(modal, out, x, z, 0);
    p = CGeoPoint(x, z, 0);
  };
  const double A = box.minX, B = box.maxX, C = box.minZ, D = box.maxZ;
  // Kinds 2 and 3 leave in Z even when the tool is beside the box; the other kinds move here only
  // from inside it or its edge.
  if (kind == 2) {
    if (p.y < D) rapid(p.x, D);
  } else if (kind == 3) {
    if (p.y > C) rapid(p.x, C);
  } else if (p.x >= A && p.x <= B && p.y >= C && p.y <= D) {
    if (!alongZ) rapid(p.x, flags.zSide ? C : D);
    else rapid(flags.xSide ? B : A, p.y);
  }
  if (!final) return;
  if (kind == 3) {
    if (p.y > C) rapid(p.x, C);
  } else if (kind == 2) {
    if (p.y < D) rapid(p.x, D);
  } else {
    // Z goes first, so that the closing X move runs at the box's edge and not through it.
    rapid(p.x, flags.zSide ? C : D);
  }
  rapid(flags.xSide ? B : A, p.y);
}

// Cuts in sweeps: each sweep takes at most one open segment from each table in order, and a sweep
// that cuts nothing ends the loop. A segment away from the last cut breaks off the sweep and
// starts a new one from outside. Returns false when no segment was cut, which turns the cycle into
// a finish only.
bool CLatheCycleEvent::WriteRoughingPasses(CModalState& modal, TString& out, Roughing& roughing) {
  std::vector<CyclePassTable>& passes = roughing.plan->passes;
  if (passes.empty()) return false;
  // How far beyond the ends of the last cut the next entry may lie and still count as under it.
  const double spanMargin = roughing.toolRadius + kClear;
  // One full depth and the clearance: the height above an approach to which rapids may go.
  const double clearDepth = std::fabs(roughing.depth) + kClear;
  const double halfFeed = roughing.feed / 2;
  bool alongX = passes.front().alongX;
  DirectionFlags flags = roughing.flags;
  // A reference, so the position is still right for the retracts and profile passes that follow.
  CGeoPoint& tool = roughing.position;
  const auto rapid = [&](const CGeoPoint& to) {
    WriteRapidMove(modal, out, to.x, to.y, 0);
    tool = to;
  };
  const auto feedTo = [&](double feed, const CGeoPoint& to) {
    WriteFeedMove(modal, out, feed, to.x, to.y, 0, 0);
    tool = to;
  };
  bool first = true;
  bool restart = false;
  bool cutAny = false;
  double outside = 0;      // across: the outside start coordinate
  double startOffset = 0;  // across: from the outside start to the first entry
  double spanLow = -kFar, spanHigh = kFar;
  // The direction back across the passes, towards the side already cleared.
  double back = 1;
  for (bool cutInSweep = true; cutInSweep;) {
    cutInSweep = false;
    for (std::size_t i = 0; i < passes.size(); ++i) {
      CyclePassTable& table = passes[i];
      if (i == 0) {
        alongX = table.alongX;
        flags = GetCycleDirectionFlags(table.kind, table.flagA, table.negativeX);
        // Must agree in sign with outside below: xBase pairs +1 with the side beyond maxX, zBase
        // pairs -1 with the side below minZ.
        back = alongX ? (flags.zBase ? -1 : 1) : (flags.xBase ? 1 : -1);
      }
      CyclePassTable::Segment segment;
      // A table with no open segment is skipped and does not keep the loop going.
      if (!table.FindNextSegment(segment, flags)) continue;
      const CGeoPoint entryPoint = PointOf(segment.entry);
      const CGeoPoint exitPoint = PointOf(segment.exit);
      const CGeoPoint approachPoint = PointOf(segment.approach);
      if (first) {
        if (!alongX) {
          outside = flags.xBase ? roughing.chainBox.maxX + kClear : roughing.chainBox.minX - kClear;
          (flags.xBase ? roughing.overall.maxX : roughing.overall.minX) = outside;
          // Kept for restarts, where it tells a first-level entry from a deeper one.
          startOffset = std::fabs(outside - entryPoint.x);
        } else {
          outside = flags.zBase ? roughing.chainBox.minZ - kClear : roughing.chainBox.maxZ + kClear;
          (flags.zBase ? roughing.overall.minZ : roughing.overall.maxZ) = outside;
          startOffset = outside - entryPoint.y;
        }
        // Moves in line with the approach while still outside, so that the way in is straight
        // across the passes.
        rapid(Compose(alongX, AlongAxis(alongX, approachPoint), outside));
        spanLow = -kFar;
        spanHigh = kFar;
      } else if (AlongAxis(alongX, entryPoint) < spanLow - spanMargin ||
                 AlongAxis(alongX, entryPoint) > spanHigh + spanMargin) {
        // Not under the last cut: start again from the first pass, from outside the stock.
        spanLow = -kFar;
        spanHigh = kFar;
        // The segment is not marked done, so a later sweep finds it again. cutInSweep has to be
        // set, or the loop would end here when nothing was cut before it in this sweep. Example:
        // after a cut from -10 to -2 with a margin of 1, an entry at -12 restarts.
        restart = true;
        cutInSweep = true;
        break;
      }
      if (!first) {
        // A restart goes straight out across the passes, then along outside, then in, instead of
        // cutting the corner through the stock.
        if (restart) rapid(Compose(alongX, AlongAxis(alongX, tool), outside));
        if (segment.entry.chain) {
          if (restart) rapid(Compose(alongX, AlongAxis(alongX, approachPoint), outside));
          rapid(approachPoint);
        } else {
          const CGeoPoint clearance =
              Compose(alongX, AlongAxis(alongX, approachPoint), AcrossAxis(alongX, approachPoint) + back * clearDepth);
          bool toClearance = true;
          if (restart) {
            rapid(Compose(alongX, AlongAxis(alongX, approachPoint), outside));
            // The tool is at outside now, so this measures how deep the approach lies. For passes
            // along Z with a startOffset of 3, an approach 3 deep is fed from outside as on the
            // first cut, while one 6 deep gets the rapid to the clearance point first.
            toClearance = std::fabs(AcrossAxis(alongX, tool) - AcrossAxis(alongX, approachPoint)) >= startOffset + kSame;
          }
          if (toClearance) {
            rapid(clearance);
            // When approach and entry differ along the pass, the tool first goes down at the
            // approach, the last kClear at half feed. Otherwise the half feed to the entry does it
            // from the clearance point.
            if (std::fabs(AlongAxis(alongX, clearance) - AlongAxis(alongX, entryPoint)) > kSame) {
              rapid(Compose(alongX, AlongAxis(alongX, approachPoint), AcrossAxis(alongX, approachPoint) + back * kClear));
              feedTo(halfFeed, approachPoint);
            }
          }
        }
      } else if (segment.entry.chain) {
        rapid(approachPoint);
      }
      restart = false;
      first = false;
      // An entry on the chain along the pass goes on to the exit at once.
      const bool throughChain = PointDistance(approachPoint, entryPoint) > kSame &&
                                std::fabs(AcrossAxis(alongX, approachPoint) - AcrossAxis(alongX, entryPoint)) < kSame &&
                                std::fabs(AcrossAxis(alongX, entryPoint) - AcrossAxis(alongX, exitPoint)) < kSame;
      // Approach, entry and exit then share one level, so the move runs at the full feed without a
      // stop.
      if (!throughChain) feedTo(halfFeed, entryPoint);
      feedTo(roughing.feed, exitPoint);
      // Back one depth across the passes and along to the entry, unless that runs into the profile.
      const CGeoPoint retreat =
          Compose(alongX, AlongAxis(alongX, approachPoint), AcrossAxis(alongX, exitPoint) + back * std::fabs(roughing.depth));
      // Example for passes along Z with back 1 and depth 2: from exit (20, -30) with the approach
      // at Z 2, the retreat is (22, 2). If that slanted line meets the profile, the tool returns
      // to the approach point instead.
      if (CrossesContour(CGeoLine(exitPoint, retreat), *roughing.profile)) rapid(approachPoint);
      else rapid(retreat);
      // The next sweep asks this table again, so the loop runs out of work only because cut
      // segments are marked.
      table.MarkDone(segment);
      // The ends are sorted, since a pass may run either way along its axis.
      spanLow = std::fmin(AlongAxis(alongX, entryPoint), AlongAxis(alongX, exitPoint));
      spanHigh = std::fmax(AlongAxis(alongX, entryPoint), AlongAxis(alongX, exitPoint));
      cutAny = true;
      cutInSweep = true;
    }
  }
  // Not final: the tool only leaves the box, which by now reaches to the outside start line.
  RetractFromRegion(*this, modal, out, tool, roughing.overall, !alongX, flags, false, passes.front().kind);
  // The later retracts use the flags of the last sweep, not those the plan was made with.
  roughing.flags = flags;
  return cutAny;
}

// What one write of the cycle works with, from the tools to the plan of the roughing passes.
struct CLatheCycleEvent::CycleWrite {
  CycleWrite(CModalState& modal, TString& stream) : modal(modal), stream(stream), entryLength(stream.GetLength()) {}

  CModalState& modal;
  TString& stream;
  // Stream length before the cycle wrote anything; a refusal and a finish-only cycle both cut back
  // to it.
  const int entryLength;
  int tool = 0, finishTool = 0;
  // The roughing and finish tools' radii, the finish allowance and the roughing feed.
  double toolRadius = 0, finishRadius = 0, allowance = 0, roughFeed = 0;
  bool alongZ = true;
  EventList* events = nullptr;
  Group group;
  EventList profile, chain, offsetProfile;
  Layout layout;
  int side = 0;
  bool flagA = false;
  DirectionFlags flags;
  CGeoVector shift, lead;
  // roughing points to this plan and to offsetProfile, so the object must stay in place once
  // PlanRoughing has run.
  PassPlan plan;
  Roughing roughing;
  // Highest roughing pass number; below 1 there are no roughing passes, only passes along the
  // profile.
  int highest = 0;
  // Set by WriteProfilePass and acted on at the end of WriteGCode.
  int error = 0;
};

// Runs the steps in a fixed order: roughing tool words, offset profile, plan, roughing passes,
// allowance pass, finish pass if there is an allowance, final retract. Each step fills fields of
// write that the next ones read. Errors found before cutting refuse at once; those of the profile
// passes are held until the end.
void CLatheCycleEvent::WriteGCode(CModalState& modal, TString& stream) {
  CycleWrite write(modal, stream);
  write.tool = TOOL.GetInt();
  write.finishTool = FINTOOL.GetInt();
  const CToolRecord& record = GetSysStat().GetToolTable().GetTool(write.tool);
  write.toolRadius = record.GetDiameter() / 2.0;
  write.finishRadius = GetSysStat().GetToolTable().GetTool(write.finishTool).GetDiameter() / 2.0;
  write.allowance = FINCUT.GetValueInUse();
  write.roughFeed = FEEDRATE.GetValueInUse();
  write.alongZ = PassesAlongZ();
  // Everything the event wrote goes when it cannot be cut, the tool change too.
  const auto refuse = [&](int message) {
    ShowMessage(message);
    stream.SetLength(write.entryLength);
  };

  // The feed returned here goes back into the modal state before the finish pass.
  const lathefinish::KeptFeed kept = lathefinish::BeginRoughing(modal, stream, write.tool, SPEED, FEEDRATE);
  if (!IsRoughingTool(record.GetType())) ShowToolKindMessage(kRoughingTools);
  // Written as a negated >= so that a depth that is not a number is refused as well. The sign is
  // ignored: 0.01 and -0.01 are refused, 0.02 passes.
  if (IsDepthMode() && !(std::fabs(PASS_DEPTH.GetValueInUse()) >= kShortestLatheLength))
    return refuse(kPocketTooSmallMessage);
  // Has to come before PlanRoughing, which reads the offset profile, the chain, the flags and the
  // layout.
  if (const int refusal = BuildOffsetProfile(write)) return refuse(refusal);
  if (const int refusal = PlanRoughing(write)) return refuse(refusal);

  // Taken after the tool words, so that dropping the roughing passes leaves the tool change in
  // place.
  const int roughingStart = stream.GetLength();
  if (write.highest >= 1) {
    if (write.plan.stored < write.highest && !IsDepthMode()) ShowMessage(kFewerPassesMessage);
    // Nothing was cut, so the cycle becomes finish only and the text since roughingStart is
    // dropped below.
    if (!WriteRoughingPasses(modal, stream, write.roughing)) SetFinishOnly(true);
  }
  if (IsFinishOnly()) stream.SetLength(roughingStart);

  Roughing& roughing = write.roughing;
  // Same offset as the roughing profile: a tool of diameter 3 and an allowance of 0.5 give 0.5 +
  // 1.5 = 2.
  WriteProfilePass(write, write.allowance + write.toolRadius, write.roughFeed, write.shift);
  const int kind = write.layout.kind;
  // Without an allowance the pass above already ran at the tool's radius alone and is the last
  // one.
  if (write.allowance > 0) {
    modal.end.feedRate = kept.rate;
    modal.end.feedKind = kept.kind;
    WriteFinishPass(write);
  }
  if (write.highest < 1) RapidToBoxCorner(*this, modal, stream, roughing.overall, roughing.flags.zSide, kind);
  else
    RetractFromRegion(*this, modal, stream, roughing.position, roughing.overall, write.alongZ, roughing.flags, true,
                      kind);
  if (write.error != 0) refuse(write.error);
}

// The group's profile offset by the allowance and the tool's radius, away from the material, joined to
// the closing chain; 0, or the message that refuses the cycle.
int CLatheCycleEvent::BuildOffsetProfile(CycleWrite& write) {
  // A group that gives no geometry cannot be roughed: nothing of it runs.
  EventList& events = EventsBeingWritten();
  write.events = &events;
  write.group = GetCycleGroup(events);
  const Group& group = write.group;
  if (group.lastElement == 0 || group.firstPosition == 0) return kPocketTooSmallMessage;
  // This profile and chain serve the layout and the checks; the profile that is cut against is
  // collected further down.
  if (!BuildContours(write.modal, events, group, 0.0, 0, write.profile, write.chain) ||
      !Measure(write.profile, write.chain, write.layout))
    return kPocketTooSmallMessage;

  int error = 0;
  // The three checks overwrite one another, so with several failures the open chain is reported
  // before the stepping chain, and that before the undercut.
  if (!IsRoughable(write.profile, IsDepthMode(), PASS_DEPTH.GetValueInUse(), PASSES.GetInt())) error = kUndercutMessage;
  if (!IsChainMonotonic(write.chain)) error = kChainStepsBackMessage;
  if (!IsChainClosed(write.profile, write.chain)) error = kChainOpenMessage;
  if (error != 0) return error;

  write.side = write.layout.start.side;
  {
    CyclePathRequest request;
    request.FirstEvent = group.first;
    request.LastEvent = group.lastElement;
    request.State = &write.modal;
    request.Offset = write.allowance + write.toolRadius;
    request.Side = write.side;
    // Collect takes the path as elements; WriteProfilePass sets Output in its place to get text.
    request.Collect = &write.offsetProfile;
    request.Events = &events;
    const bool written = WriteLatheCyclePath(request);
    // Comes before the failure test so that the messages show when the path could not be made too.
    ShowToolPathMessages();
    if (!written || write.offsetProfile.Count() == 0) return kPocketTooSmallMessage;
  }
  write.flagA = !write.layout.start.near;
  write.flags = GetCycleDirectionFlags(write.layout.kind, write.flagA, write.layout.negativeX);
  write.shift = GetZAllowanceShift(write.flags);
  write.lead = CGeoVector(0, 0, 0);
  if (const CGeoElement* meeting = LastElement(write.chain)) {
    CGeoVector d = meeting->GetEndPoint() - meeting->GetStartPoint();
    d.Normalize();
    // A quarter turn of the closing element's unit direction, the way depending on near: (1, 0)
    // gives (0, -1) when near, else (0, 1). It becomes the retract direction of the profile passes
    // and stays zero without a chain.
    write.lead = write.layout.start.near ? CGeoVector(d.y, -d.x, 0) : CGeoVector(-d.y, d.x, 0);
  }
  const double toolRadius = write.toolRadius;
  // The chain is treated from the side opposite to the profile's.
  if (!RemoveContourNotches(write.chain, write.side == -1 ? 1 : -1, toolRadius) ||
      !JoinChainToProfile(toolRadius, write.offsetProfile, write.chain))
    return kPocketTooSmallMessage;
  error = ShiftProfileForZAllowance(write.offsetProfile, write.shift);
  if (error != 0) return error;
  // Only the offset profile was shifted, so the chain's start follows it in Z and the two are
  // joined a second time.
  if (CGeoElement* firstChain = ElementAt(write.chain, 0)) {
    CGeoPoint start = firstChain->GetStartPoint();
    start.y += write.shift.y;
    firstChain->SetStartPoint(start);
  }
  if (!JoinChainToProfile(toolRadius, write.offsetProfile, write.chain)) return kPocketTooSmallMessage;
  return 0;
}

// The depth and number of the roughing passes and their tables; 0, or the message that refuses the cycle.
int CLatheCycleEvent::PlanRoughing(CycleWrite& write) {
  Roughing& roughing = write.roughing;
  if (!ContourBox(write.offsetProfile, roughing.profileBox) || !ContourBox(write.chain, roughing.chainBox))
    return kPocketTooSmallMessage;
  roughing.overall = Overall(roughing.profileBox, roughing.chainBox);
  const double extent = MaterialExtent(!write.alongZ, write.flags, roughing.profileBox, roughing.chainBox);
  double depth = 0;
  if (IsDepthMode()) {
    depth = PASS_DEPTH.GetValueInUse();
    write.highest = ComputePassCount(extent, depth);
  } else {
    depth = ComputePassDepth(extent, PASSES.GetInt());
    // The pass along the profile makes up the count: 5 passes are 4 roughing passes and that one,
    // and 1 pass means no roughing.
    write.highest = PASSES.GetInt() - 1;
  }
  write.plan = BuildPassTables(write.offsetProfile, write.chain, roughing.profileBox, roughing.chainBox, depth,
                               write.highest, !write.alongZ, write.flagA, write.layout.kind, IsDepthMode());
  CGeoPoint position;
  // The assumed tool position before any move: the end of the chain. With no roughing passes the
  // allowance pass starts out from it.
  if (const CGeoElement* meeting = LastElement(write.chain)) position = meeting->GetEndPoint();
  roughing.plan = &write.plan;
  roughing.profile = &write.offsetProfile;
  roughing.toolRadius = write.toolRadius;
  roughing.depth = depth;
  roughing.feed = write.roughFeed;
  roughing.position = position;
  roughing.flags = write.flags;
  return 0;
}

// One pass along the profile at the offset, leaving the allowance; a pass not written is remembered as
// the write's error.
void CLatheCycleEvent::WriteProfilePass(CycleWrite& write, double offset, double feed,
                                        const CGeoVector& elementShift) {
  const double clearance = write.toolRadius + kClear;
  CyclePathRequest request;
  request.FirstEvent = write.group.first;
  request.LastEvent = write.group.lastElement;
  request.State = &write.modal;
  request.Offset = offset;
  request.Side = write.side;
  request.Feed = feed;
  std::string out;
  request.Output = &out;
  request.Events = write.events;
  request.Approach = true;
  request.ToolPosition = &write.roughing.position;
  request.ClearanceValues[0] = request.ClearanceValues[1] = clearance;
  request.RetractLength = clearance;
  request.RetractDirection = write.lead;
  request.ElementShift = elementShift;
  const bool written = WriteLatheCyclePath(request);
  ShowToolPathMessages();
  // Appended even when the path failed; the error kept below makes WriteGCode take the text out
  // again.
  write.stream.Append(out.c_str());
  if (!written && write.error == 0) write.error = kPocketTooSmallMessage;
}

// The finish tool's change, speed and feed, and its pass along the profile.
void CLatheCycleEvent::WriteFinishPass(CycleWrite& write) {
  CModalState& modal = write.modal;
  TString& stream = write.stream;
  Roughing& roughing = write.roughing;
  const int kind = write.layout.kind;
  // A change of tool needs the full retract to the corner; with the same tool, leaving the box is
  // enough.
  RetractFromRegion(*this, modal, stream, roughing.position, roughing.overall, write.alongZ, roughing.flags,
                    write.finishTool != write.tool, kind);
  if (write.highest < 1) RapidToBoxCorner(*this, modal, stream, roughing.overall, roughing.flags.zSide, kind);
  // Drops all of the cycle's text so far, the roughing tool's change and the allowance pass
  // included. That is why the tool words below are written for a finish-only cycle even if both
  // tools are the same.
  if (IsFinishOnly()) stream.SetLength(write.entryLength);
  if (write.finishTool != write.tool || IsFinishOnly()) {
    // The modal state is set along with the text, so that later events see the finish tool as the
    // current one.
    modal.lastToolWritten = write.finishTool;
    modal.end.tool.Set(write.finishTool, true);
    stream.Append("T").AppendInt(write.finishTool).Append("\n M06").Append("\n");
  }
  lathefinish::WriteFinishSpindleAndFeed(modal, stream, SPEED, FINSPEED, FEEDRATE, FINFEEDRATE, IsFinishOnly());
  modal.end.feedRate.Set(FINFEEDRATE.GetValueInUse(), true);
  // The finish runs on the profile itself: the Z allowance's shift would cut into its shoulders.
  WriteProfilePass(write, write.finishRadius, FINFEEDRATE.GetValueInUse(), CGeoVector(0, 0, 0));
}
