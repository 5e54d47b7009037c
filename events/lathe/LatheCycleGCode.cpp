// The roughing cycle's G-code: the roughing tool's change and spindle words, the roughing passes
// between the offset profile and the closing chain, one pass along the profile that leaves the
// finish allowance, and the finish tool's pass along the profile. Coordinates are those of the
// geometry (x the radius, y the Z).

#include <cmath>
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
constexpr double kSame = 0.0005;
constexpr double kFar = 1000000;

bool IsRoughingTool(int type) {
  return type == 1 || type == 2 || type == 3 || type == 4 || type == 6 || type == 9;
}

// Positions along the pass and across the passes.
double Along(bool alongX, const CGeoPoint& p) { return alongX ? p.x : p.y; }
double Across(bool alongX, const CGeoPoint& p) { return alongX ? p.y : p.x; }
CGeoPoint Compose(bool alongX, double along, double across) {
  return alongX ? CGeoPoint(along, across, 0) : CGeoPoint(across, along, 0);
}
CGeoPoint PointOf(const PassPoint& p) { return CGeoPoint(p.x, p.z, 0); }
}  // namespace

// What the roughing passes work with.
struct CLatheCycleEvent::Roughing {
  PassPlan* plan = nullptr;
  EventList* profile = nullptr;
  Box profileBox, chainBox, overall;
  double r = 0;
  double depth = 0;
  double feed = 0;
  CGeoPoint position;
  DirectionFlags flags;
};

void CLatheCycleEvent::RapidToBoxCorner(CEvent& event, CModalState& modal, TString& out, const Box& box, bool zSide,
                                        int kind) {
  switch (kind) {
    case 0: event.WriteRapidMove(modal, out, box.maxX, zSide ? box.minZ : box.maxZ, 0); break;
    case 1: event.WriteRapidMove(modal, out, box.minX, zSide ? box.minZ : box.maxZ, 0); break;
    case 2: event.WriteRapidMove(modal, out, box.maxX, box.maxZ, 0); break;
    default: event.WriteRapidMove(modal, out, box.maxX, box.minZ, 0); break;
  }
}

void CLatheCycleEvent::RetractFromRegion(CEvent& event, CModalState& modal, TString& out, CGeoPoint& p,
                                         const Box& box, bool alongZ, const DirectionFlags& flags, bool final,
                                         int kind) {
  const auto rapid = [&](double x, double z) {
    event.WriteRapidMove(modal, out, x, z, 0);
    p = CGeoPoint(x, z, 0);
  };
  const double A = box.minX, B = box.maxX, C = box.minZ, D = box.maxZ;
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
    rapid(p.x, flags.zSide ? C : D);
  }
  rapid(flags.xSide ? B : A, p.y);
}

bool CLatheCycleEvent::WriteRoughingPasses(CModalState& modal, TString& out, Roughing& g) {
  std::vector<CyclePassTable>& passes = g.plan->passes;
  if (passes.empty()) return false;
  const double c = g.r + kClear;
  const double e = std::fabs(g.depth) + kClear;
  const double halfFeed = g.feed / 2;
  bool alongX = passes.front().alongX;
  DirectionFlags flags = g.flags;
  CGeoPoint& tool = g.position;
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
        back = alongX ? (flags.zBase ? -1 : 1) : (flags.xBase ? 1 : -1);
      }
      CyclePassTable::Segment segment;
      if (!table.FindNextSegment(segment, flags)) continue;
      const CGeoPoint h = PointOf(segment.entry);
      const CGeoPoint l = PointOf(segment.exit);
      const CGeoPoint m = PointOf(segment.approach);
      if (first) {
        if (!alongX) {
          outside = flags.xBase ? g.chainBox.maxX + kClear : g.chainBox.minX - kClear;
          (flags.xBase ? g.overall.maxX : g.overall.minX) = outside;
          startOffset = std::fabs(outside - h.x);
        } else {
          outside = flags.zBase ? g.chainBox.minZ - kClear : g.chainBox.maxZ + kClear;
          (flags.zBase ? g.overall.minZ : g.overall.maxZ) = outside;
          startOffset = outside - h.y;
        }
        rapid(Compose(alongX, Along(alongX, m), outside));
        spanLow = -kFar;
        spanHigh = kFar;
      } else if (Along(alongX, h) < spanLow - c || Along(alongX, h) > spanHigh + c) {
        // Not under the last cut: start again from the first pass, from outside the stock.
        spanLow = -kFar;
        spanHigh = kFar;
        restart = true;
        cutInSweep = true;
        break;
      }
      if (!first) {
        if (restart) rapid(Compose(alongX, Along(alongX, tool), outside));
        if (segment.entry.chain) {
          if (restart) rapid(Compose(alongX, Along(alongX, m), outside));
          rapid(m);
        } else {
          const CGeoPoint clearance = Compose(alongX, Along(alongX, m), Across(alongX, m) + back * e);
          bool toClearance = true;
          if (restart) {
            rapid(Compose(alongX, Along(alongX, m), outside));
            toClearance = std::fabs(Across(alongX, tool) - Across(alongX, m)) >= startOffset + kSame;
          }
          if (toClearance) {
            rapid(clearance);
            if (std::fabs(Along(alongX, clearance) - Along(alongX, h)) > kSame) {
              rapid(Compose(alongX, Along(alongX, m), Across(alongX, m) + back * kClear));
              feedTo(halfFeed, m);
            }
          }
        }
      } else if (segment.entry.chain) {
        rapid(m);
      }
      restart = false;
      first = false;
      // An entry on the chain along the pass goes on to the exit at once.
      const bool throughChain =
          PointDistance(m, h) > kSame && std::fabs(Across(alongX, m) - Across(alongX, h)) < kSame &&
          std::fabs(Across(alongX, h) - Across(alongX, l)) < kSame;
      if (!throughChain) feedTo(halfFeed, h);
      feedTo(g.feed, l);
      // Back one depth across the passes and along to the entry, unless that runs into the profile.
      const CGeoPoint retreat = Compose(alongX, Along(alongX, m), Across(alongX, l) + back * std::fabs(g.depth));
      if (CrossesContour(CGeoLine(l, retreat), *g.profile)) rapid(m);
      else rapid(retreat);
      table.MarkDone(segment);
      spanLow = std::fmin(Along(alongX, h), Along(alongX, l));
      spanHigh = std::fmax(Along(alongX, h), Along(alongX, l));
      cutAny = true;
      cutInSweep = true;
    }
  }
  RetractFromRegion(*this, modal, out, tool, g.overall, !alongX, flags, false, passes.front().kind);
  g.flags = flags;
  return cutAny;
}

void CLatheCycleEvent::WriteGCode(CModalState& modal, TString& stream) {
  const int entryLength = stream.GetLength();
  const int tool = TOOL.GetInt();
  const int finishTool = FINTOOL.GetInt();
  const CToolRecord& record = GetSysStat().GetToolTable().GetTool(tool);
  const double r = record.GetDiameter() / 2.0;
  const double rf = GetSysStat().GetToolTable().GetTool(finishTool).GetDiameter() / 2.0;
  const double a = FINCUT.GetValueInUse();
  const double roughFeed = FEEDRATE.GetValueInUse();
  const bool alongZ = PassesAlongZ();
  // Everything the event wrote goes when it cannot be cut, the tool change too.
  const auto refuse = [&](int message) {
    ShowMessage(message);
    stream.SetLength(entryLength);
  };

  const lathefinish::KeptFeed kept = lathefinish::BeginRoughing(modal, stream, tool, SPEED, FEEDRATE);
  if (!IsRoughingTool(record.GetType())) ShowMessage(kToolKindMessage);
  if (IsDepthMode() && !(std::fabs(PASS_DEPTH.GetValueInUse()) >= kShortestLatheLength))
    return refuse(kPocketTooSmallMessage);

  // A group that gives no geometry cannot be roughed: nothing of it runs.
  EventList& events = EventsBeingWritten();
  const Group group = GetCycleGroup(events);
  EventList profile, chain;
  Layout layout;
  if (group.lastElement == 0 || group.firstPosition == 0) return refuse(kPocketTooSmallMessage);
  if (!BuildContours(modal, events, group, 0.0, 0, profile, chain) || !Measure(profile, chain, layout))
    return refuse(kPocketTooSmallMessage);

  int error = 0;
  if (!IsRoughable(profile, IsDepthMode(), PASS_DEPTH.GetValueInUse(), PASSES.GetInt())) error = kUndercutMessage;
  if (!IsChainMonotonic(chain)) error = kChainStepsBackMessage;
  if (!IsChainClosed(profile, chain)) error = kChainOpenMessage;
  if (error != 0) return refuse(error);

  // The profile offset by the allowance and the tool's radius, away from the material.
  const int side = layout.start.side;
  EventList offsetProfile;
  {
    CyclePathRequest request;
    request.FirstEvent = group.first;
    request.LastEvent = group.lastElement;
    request.State = &modal;
    request.Offset = a + r;
    request.Side = side;
    request.Collect = &offsetProfile;
    request.Events = &events;
    const bool written = WriteLatheCyclePath(request);
    ShowToolPathMessages();
    if (!written || offsetProfile.Count() == 0) return refuse(kPocketTooSmallMessage);
  }
  const bool flagA = !layout.start.near;
  const DirectionFlags flags = GetCycleDirectionFlags(layout.kind, flagA, layout.negativeX);
  const CGeoVector shift = GetZAllowanceShift(flags);
  CGeoVector lead(0, 0, 0);
  if (const CGeoElement* meeting = LastElement(chain)) {
    CGeoVector d = meeting->GetEndPoint() - meeting->GetStartPoint();
    d.Normalize();
    lead = layout.start.near ? CGeoVector(d.y, -d.x, 0) : CGeoVector(-d.y, d.x, 0);
  }
  if (!RemoveContourNotches(chain, side == -1 ? 1 : -1, r) || !JoinChainToProfile(r, offsetProfile, chain))
    return refuse(kPocketTooSmallMessage);
  error = ShiftProfileForZAllowance(offsetProfile, shift);
  if (error != 0) return refuse(error);
  if (CGeoElement* firstChain = ElementAt(chain, 0)) {
    CGeoPoint start = firstChain->GetStartPoint();
    start.y += shift.y;
    firstChain->SetStartPoint(start);
  }
  if (!JoinChainToProfile(r, offsetProfile, chain)) return refuse(kPocketTooSmallMessage);

  // The plan.
  Roughing roughing;
  if (!ContourBox(offsetProfile, roughing.profileBox) || !ContourBox(chain, roughing.chainBox))
    return refuse(kPocketTooSmallMessage);
  roughing.overall = Overall(roughing.profileBox, roughing.chainBox);
  const double extent = MaterialExtent(!alongZ, flags, roughing.profileBox, roughing.chainBox);
  int highest = 0;
  double depth = 0;
  if (IsDepthMode()) {
    depth = PASS_DEPTH.GetValueInUse();
    highest = ComputePassCount(extent, depth);
  } else {
    depth = ComputePassDepth(extent, PASSES.GetInt());
    highest = PASSES.GetInt() - 1;
  }
  PassPlan plan = BuildPassTables(offsetProfile, chain, roughing.profileBox, roughing.chainBox, depth, highest,
                                  !alongZ, flagA, layout.kind, IsDepthMode());
  CGeoPoint position;
  if (const CGeoElement* meeting = LastElement(chain)) position = meeting->GetEndPoint();
  roughing.plan = &plan;
  roughing.profile = &offsetProfile;
  roughing.r = r;
  roughing.depth = depth;
  roughing.feed = roughFeed;
  roughing.position = position;
  roughing.flags = flags;

  const int roughingStart = stream.GetLength();
  if (highest >= 1) {
    if (plan.stored < highest && !IsDepthMode()) ShowMessage(kFewerPassesMessage);
    if (!WriteRoughingPasses(modal, stream, roughing)) SetFinishOnly(true);
  }
  if (IsFinishOnly()) stream.SetLength(roughingStart);

  // Along the profile, leaving the allowance.
  const auto profilePass = [&](double offset, double feed, const CGeoVector& elementShift) {
    CyclePathRequest request;
    request.FirstEvent = group.first;
    request.LastEvent = group.lastElement;
    request.State = &modal;
    request.Offset = offset;
    request.Side = side;
    request.Feed = feed;
    std::string out;
    request.Output = &out;
    request.Events = &events;
    request.Approach = true;
    request.ToolPosition = &roughing.position;
    request.ClearanceValues[0] = request.ClearanceValues[1] = r + kClear;
    request.RetractLength = r + kClear;
    request.RetractDirection = lead;
    request.ElementShift = elementShift;
    const bool written = WriteLatheCyclePath(request);
    ShowToolPathMessages();
    stream.Append(out.c_str());
    if (!written && error == 0) error = kPocketTooSmallMessage;
  };
  profilePass(a + r, roughFeed, shift);
  const int kind = layout.kind;
  if (a > 0) {
    modal.end.feedRate = kept.rate;
    modal.end.feedKind = kept.kind;
    RetractFromRegion(*this, modal, stream, roughing.position, roughing.overall, alongZ, roughing.flags,
                      finishTool != tool, kind);
    if (highest < 1) RapidToBoxCorner(*this, modal, stream, roughing.overall, roughing.flags.zSide, kind);
    if (IsFinishOnly()) stream.SetLength(entryLength);
    if (finishTool != tool || IsFinishOnly()) {
      modal.lastToolWritten = finishTool;
      modal.end.tool.Set(finishTool, true);
      stream.Append("T").AppendInt(finishTool).Append("\n M06").Append("\n");
    }
    lathefinish::WriteFinishSpindleAndFeed(modal, stream, SPEED, FINSPEED, FEEDRATE, FINFEEDRATE, IsFinishOnly());
    modal.end.feedRate.Set(FINFEEDRATE.GetValueInUse(), true);
    // The finish runs on the profile itself: the Z allowance's shift would cut into its shoulders.
    profilePass(rf, FINFEEDRATE.GetValueInUse(), CGeoVector(0, 0, 0));
  }
  if (highest < 1) RapidToBoxCorner(*this, modal, stream, roughing.overall, roughing.flags.zSide, kind);
  else RetractFromRegion(*this, modal, stream, roughing.position, roughing.overall, alongZ, roughing.flags, true, kind);
  if (error != 0) refuse(error);
}
