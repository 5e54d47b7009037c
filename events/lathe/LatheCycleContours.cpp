// The cycle group as geometry: the profile of its turns and arcs, offset or not, the closing chain of
// its positions, their kind and start side, and the Z allowance's shift of the offset profile.

#include <cmath>

#include "events/ModalState.h"
#include "events/lathe/LatheCycleEvent.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {
constexpr int kZAllowanceMessage = 9217;
// A start that moved no further than this gets no joining line.
constexpr double kMoved = 0.0001;
}  // namespace

// The event number counts from 1, so used as an index it already points at the event behind the
// cycle. It also means no index in the group can be 0, which leaves 0 free to stand for none. The
// first event of another kind ends the group.
CLatheCycleEvent::Group CLatheCycleEvent::GetCycleGroup(EventList& events) const {
  Group group;
  group.first = GetEventNumber();
  for (int i = group.first; i < events.Count(); ++i) {
    ToolPathEvent* event = EventAt(events, i);
    if (event == nullptr) break;
    const EventKind kind = KindOfNumber(event->GetTypeCode());
    if (kind == EventKind::eCyclePosn) {
      if (group.firstPosition == 0) group.firstPosition = i;
      group.lastPosition = i;
    } else if (kind == EventKind::eCycleTurn || kind == EventKind::eCycleArc) {
      group.lastElement = i;
    } else {
      break;
    }
  }
  return group;
}

bool CLatheCycleEvent::BuildContours(CModalState& modal, EventList& events, const Group& group, double offset,
                                     int side, EventList& profile, EventList& chain) {
  if (group.lastElement == 0) return false;
  // Receives the state at the end of the profile, from which the closing chain is then built.
  CModalState walked;
  CyclePathRequest request;
  request.FirstEvent = group.first;
  request.LastEvent = group.lastElement;
  request.State = &modal;
  request.FinalState = &walked;
  request.Offset = offset;
  request.Side = side;
  request.Collect = &profile;
  request.Events = &events;
  const bool written = WriteLatheCyclePath(request);
  // Comes before the test of the result, so messages also appear when the path could not be
  // written.
  ShowToolPathMessages();
  if (!written || profile.Count() == 0) return false;
  if (group.firstPosition == 0) return false;
  return BuildCycleContour(group.firstPosition, group.lastPosition, walked, profile, chain, events) &&
         chain.Count() > 0;
}

bool CLatheCycleEvent::Measure(EventList& profile, EventList& chain, Layout& layout) {
  using namespace lathecycle;
  if (!ContourBox(profile, layout.profileBox) || !ContourBox(chain, layout.chainBox)) return false;
  layout.overall = Overall(layout.profileBox, layout.chainBox);
  // A box that only touches the axis from below still counts as negative. The kind needs this
  // flag, and the start side needs both.
  layout.negativeX = layout.overall.minX <= 0 && layout.overall.maxX <= 0;
  layout.kind = ClassifyCycle(profile, chain, layout.negativeX);
  layout.start = GetStartSide(layout.kind, layout.negativeX, layout.overall, profile);
  return true;
}

CGeoVector CLatheCycleEvent::GetZAllowanceShift(const lathecycle::DirectionFlags& flags) const {
  if (!HasZAllowance()) return CGeoVector(0, 0, 0);
  // With ZFINCUT 0.2 and FINCUT 0.5 the difference is -0.3, so the profile moves by -0.3 or +0.3
  // along Z, depending on the direction flags.
  const double difference = ZFINCUT.GetValueInUse() - FINCUT.GetValueInUse();
  const bool first = PassesAlongZ() ? !flags.zSide : !flags.zBase;
  return CGeoVector(0, first ? difference : -difference, 0);
}

int CLatheCycleEvent::ShiftProfileForZAllowance(EventList& profile, const CGeoVector& shift) const {
  if (!HasZAllowance()) return 0;
  // Only the magnitudes are compared, and equal allowances pass. This stands before the
  // translation, so a refused profile is left unmoved.
  if (std::fabs(FINCUT.GetValueInUse()) < std::fabs(ZFINCUT.GetValueInUse())) return kZAllowanceMessage;
  const CGeoElement* first = ElementAt(profile, 0);
  if (first == nullptr) return 0;
  // Must be read before the loop moves the elements.
  const CGeoPoint oldStart = first->GetStartPoint();
  for (int i = 0; i < profile.Count(); ++i)
    if (CGeoElement* element = ElementAt(profile, i)) element->Translate(shift);
  first = ElementAt(profile, 0);
  const CGeoPoint newStart = first->GetStartPoint();
  // The added line keeps the path beginning at the unshifted start and moves every other element
  // up one index.
  if (PointDistance(oldStart, newStart) > kMoved) lathecycle::InsertElement(profile, 0, CGeoLine(oldStart, newStart));
  return 0;
}
