// The groove's G-code: the profile and its two tool-nose paths (finish: the nose radius; rough: the
// nose radius and the finish allowance), the tool checks, the roughing sweeps and the finish pass.

#include <cstdio>

#include "board/SysStat.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/lathe/FinishSpindle.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/GrooveTolerance.h"
#include "events/lathe/LatheLimits.h"
#include "framework/EventList.h"
#include "framework/TString.h"
#include "geometry/GeoElement.h"
#include "geometry/GeoPosition.h"

namespace {
constexpr int kToolShapeMessage = 9210;
constexpr int kToolTooWideMessage = 9211;
// These are compared with the type in the tool's record; WriteGCode derives the one type that fits
// the groove and refuses the others.
constexpr int kRadialOutwardTool = 10;
constexpr int kRadialInwardTool = 11;
constexpr int kFaceTool = 13;
// The offset side that keeps the tool-nose paths inside the groove: the side of the first wall
// towards the second.
int InsideSide(EventList& profile) {
  // With fewer than two elements there is no way across to measure, and side 1 is returned.
  if (profile.Count() < 2) return 1;
  profile.SeekTo(0);
  const CGeoElement* first = profile.Current<CGeoElement>();
  profile.SeekTo(profile.Count() - 1);
  const CGeoElement* last = profile.Current<CGeoElement>();
  if (first == nullptr || last == nullptr) return 1;
  const CGeoPoint& a = first->GetStartPoint();
  const CGeoPoint& b = first->GetEndPoint();
  const CGeoPoint& d = last->GetEndPoint();
  // The right-hand normal of the first wall against the way across the groove.
  const double right = (b.y - a.y) * (d.x - a.x) - (b.x - a.x) * (d.y - a.y);
  // The sign of the cross product tells on which side of the first element the profile ends. For a
  // first wall from (50, 0) to (40, 0) and an end at (50, -10) it is 0 - (-10)(-10) = -100, so the
  // side is -1.
  return right > 0 ? 1 : -1;
}
}  // namespace

void CGrooveEvent::WriteGCode(CModalState& modal, TString& stream) {
  // Taken before BeginRoughing writes anything, because a refusal cuts the stream back to this
  // length.
  const int entryLength = stream.GetLength();
  CGeoPosition before;
  modal.previous.GetPoint(before);
  const double base[3] = {before.x, before.y, before.z};
  EventList profile;
  EventList finishPath;
  EventList roughPath;
  const double roughFeed = FEED.GetValueInUse();
  const double finishFeed = FINFEED.GetValueInUse();
  const double f = FINCUT.GetValueInUse();
  const int tool = TOOL.GetInt();
  const CToolRecord& record = GetSysStat().GetToolTable().GetTool(tool);
  const double r = record.GetDiameter() / 2.0;
  const double w = record.GetWidth();
  const int type = record.GetType();
  GrooveProfileInfo a, b, c;

  // Everything the event wrote goes when it cannot be cut, the tool change too.
  const auto refuse = [&](int message) {
    ShowMessage(message);
    stream.SetLength(entryLength);
  };
  // Later steps use w - 2r as the distance between the two nose centres, which must not be
  // negative. With r 0.4, a width of 0.6 is refused.
  if (w < 2 * r || w < kShortestLatheLength) return refuse(kToolShapeMessage);
  const lathefinish::KeptFeed kept = lathefinish::BeginRoughing(modal, stream, tool, RPM, FEED);

  if (const int error = BuildProfile(base, profile)) return refuse(error);
  if (const int error = GetProfileInfo(base, profile, a)) return refuse(error);
  int wanted = kFaceTool;
  if (!IsFace()) wanted = a.towardAxis == a.positiveSide ? kRadialOutwardTool : kRadialInwardTool;
  const int side = InsideSide(profile);
  if (type != wanted) {
    ShowToolKindMessage(std::span<const int>(&wanted, 1));
    stream.SetLength(entryLength);
    return;
  }
  if (const int error = OffsetProfile(side, profile, finishPath, r)) return refuse(error);
  GetProfileInfo(base, finishPath, b);
  if (const int error = OffsetProfile(side, profile, roughPath, r + f)) return refuse(error);
  GetProfileInfo(base, roughPath, c);
  // The rough path is that of the nose centre, so the room at the bottom is its width plus r on
  // either side. A path width of 2.0 with r 0.4 gives 2.8, and a tool 3 wide is refused if the
  // excess is above kTolerance.
  if (c.bottomWidth + 2 * r + kTolerance < w) return refuse(kToolTooWideMessage);

  const int roughingStart = stream.GetLength();
  using SweepWriter = int (CGrooveEvent::*)(EventList&, CModalState&, TString&, bool, double, double, double,
                                             const GrooveProfileInfo&, const GrooveProfileInfo&);
  SweepWriter firstSweep = nullptr;
  SweepWriter secondSweep = nullptr;
  if (IsFace()) {
    firstSweep = a.ascending ? &CGrooveEvent::WriteFaceRoughSweepMinus : &CGrooveEvent::WriteFaceRoughSweepPlus;
    secondSweep = a.ascending ? &CGrooveEvent::WriteFaceRoughSweepPlus : &CGrooveEvent::WriteFaceRoughSweepMinus;
  } else {
    firstSweep = a.ascending ? &CGrooveEvent::WriteRoughSweepPlus : &CGrooveEvent::WriteRoughSweepMinus;
    secondSweep = a.ascending ? &CGrooveEvent::WriteRoughSweepMinus : &CGrooveEvent::WriteRoughSweepPlus;
  }
  // The first sweep includes the plunge in the middle. If it wrote only that one, its start was
  // already at the edge of the path, and the other half is left out.
  if ((this->*firstSweep)(roughPath, modal, stream, true, roughFeed, r, w, c, a) > 1)
    (this->*secondSweep)(roughPath, modal, stream, false, roughFeed, r, w, c, a);
  // Without an allowance the roughing is the complete groove. This return stands before the
  // finish-only cut, so the roughing then stays in the program.
  if (!(f > 0)) return;
  // Only the text of the sweeps is dropped; what BeginRoughing wrote lies before roughingStart and
  // remains.
  if (IsFinishOnly()) stream.SetLength(roughingStart);
  // The feed kept by BeginRoughing goes back into the modal state before the finish spindle and
  // feed are written; the finish feed itself is set only after them.
  modal.end.feedRate = kept.rate;
  modal.end.feedKind = kept.kind;
  lathefinish::WriteFinishSpindleAndFeed(modal, stream, RPM, FINRPM, FEED, FINFEED, IsFinishOnly());
  modal.end.feedRate.Set(finishFeed, true);
  WriteFinishPass(finishPath, modal, stream, finishFeed, r, w, b, a);
}
