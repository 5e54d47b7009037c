// The groove's passes. Along the groove axis u the plunges are spaced; along the depth v the tool
// plunges (radial groove: v the radius, u the Z; face groove the other way round). The programmed
// point is the nose centre on the smaller-u side; the other nose is w - 2r further along u.

#include <cmath>
#include <memory>

#include "events/ModalState.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/GrooveTolerance.h"
#include "events/lathe/LatheLimits.h"
#include "framework/EventList.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoLine.h"
#include "geometry/toolpaths/ContourAccess.h"
#include "settings/CConfig.h"

namespace {
constexpr double kProbeReach = 100.0;
constexpr double kOverlap = kClearance;

// The groove's two coordinates of a point, and back.
struct Axes {
  // For a radial groove the point (20, -5) has depth v = 20 and position u = -5; for a face groove
  // the same point has u = 20 and v = -5. Point takes v first and u second and undoes the split.
  bool face = false;
  double U(const CGeoPoint& p) const { return face ? p.x : p.y; }
  double V(const CGeoPoint& p) const { return face ? p.y : p.x; }
  CGeoPoint Point(double v, double u) const { return face ? CGeoPoint(u, v, 0) : CGeoPoint(v, u, 0); }
  double MinDepth(const GrooveProfileInfo& i) const { return face ? i.minY : i.minX; }
  double MaxDepth(const GrooveProfileInfo& i) const { return face ? i.maxY : i.maxX; }
};

double Clearance(double r) { return r + kClearance; }

// The step is less than the tool width, so neighbouring plunges overlap. With w 3, a nose radius
// of 0.4 gives 2.6 and one of 0.2 gives 2.746. WriteGCode has refused w < 2r, which keeps w - r at
// r or more; the sweep needs a step above zero to end.
double StepBetweenPlunges(double r, double w) {
  if (r > 0.254) return std::fabs(w - r);
  return w >= kClearance ? std::fabs(w - 0.254) : std::fabs(0.75 * w);
}

// The depth level the tool retracts to, clear of the whole profile.
double ClearanceLevel(bool face, bool finish, double r, const GrooveProfileInfo& flags, const GrooveProfileInfo& a) {
  // The direction flags come from the offset path, but the extents come from the profile itself,
  // so the level is measured from the finished contour and not from the path of the nose.
  const double clr = Clearance(r);
  if (face) {
    if (flags.towardAxis) return a.maxY + clr;
    return finish ? a.maxY - clr : a.minY - clr;
  }
  if (flags.positiveSide) return flags.towardAxis ? a.maxX + clr : a.minX - clr;
  return flags.towardAxis ? a.minX - clr : a.maxX + clr;
}

// A line across the path at u, reaching past it on both sides.
void AppendProbe(EventList& probes, const Axes& axes, double u, const GrooveProfileInfo& box) {
  // The probes serve as cutting lines for CopyContourAndSplit: where one crosses the path, the
  // path is divided, so a piece can begin exactly at a plunge.
  AppendElement(probes, CGeoLine(axes.Point(axes.MinDepth(box) - kProbeReach, u),
                                 axes.Point(axes.MaxDepth(box) + kProbeReach, u)));
}

CGeoPoint ShiftedAcross(const Axes& axes, const CGeoPoint& p, double du) { return axes.Point(axes.V(p), axes.U(p) + du); }
}  // namespace

// The element moved along the groove axis by du, as a feed or arc move.
static void WriteShiftedElement(CGrooveEvent& event, CModalState& modal, TString& stream, const Axes& axes,
                                const CGeoElement& element, double du, double feed) {
  const CGeoPoint end = ShiftedAcross(axes, element.GetEndPoint(), du);
  if (!element.IsArc()) {
    event.WriteFeedMove(modal, stream, feed, end.x, end.y, 0.0, 0);
    return;
  }
  // Start, end and centre are moved by the same amount, so the arc keeps its radius and its sense;
  // the rest of the data stays as GetArcData filled it.
  CGeoArcData arc;
  element.GetArcData(arc);
  const CGeoPoint start = ShiftedAcross(axes, element.GetStartPoint(), du);
  const CGeoPoint centre = ShiftedAcross(axes, element.GetCenterPoint(), du);
  arc.start[0] = start.x, arc.start[1] = start.y, arc.start[2] = 0;
  arc.end[0] = end.x, arc.end[1] = end.y, arc.end[2] = 0;
  arc.center[0] = centre.x, arc.center[1] = centre.y, arc.center[2] = 0;
  event.WriteArcMove(modal, stream, feed, arc, false);
}

// The four rough sweep methods differ only in these values, and WriteSweep does the work for them
// all.
struct CGrooveEvent::Sweep {
  bool face;
  double direction;    // -1 towards the smaller u, +1 towards the larger
  bool noseOffset;     // tracks with the nose on the larger-u side
  double shiftSign;    // times d and the ascending sign
};

int CGrooveEvent::WriteSweep(const Sweep& sweep, EventList& path, CModalState& modal, TString& stream, bool first,
                             double feed, double r, double w, const GrooveProfileInfo& c,
                             const GrooveProfileInfo& a) {
  const double V = ClearanceLevel(sweep.face, false, r, c, a);
  const double step = sweep.direction * StepBetweenPlunges(r, w);
  // Both directions begin from the same tool position, centred in the groove. With the middle at
  // -10, w 3 and r 0.4, the minus sweep tracks u = -11.1. The plus sweep tracks -8.9 with an
  // offset of -2.2, which also programs -11.1.
  const double centre = c.bottomMiddle + sweep.direction * (w / 2 - r);
  const double bound = sweep.direction < 0 ? (sweep.face ? c.minX : c.minY) : (sweep.face ? c.maxX : c.maxY);
  const double offset = sweep.noseOffset ? 2 * r - w : 0.0;
  const double s = c.ascending ? 1.0 : -1.0;
  // The second sweep starts one step out, since the first has already cut the shared middle
  // plunge.
  double u = first ? centre : centre + step;
  double previous = centre;
  int count = 0;
  for (bool last = false; !last;) {
    const bool reached = sweep.direction < 0 ? !(u > bound) : !(u < bound);
    // The last plunge is placed exactly on the bound, and one that would stop just short of it is
    // moved there too, which saves a sliver pass. From -11.1 in steps of -2.6 towards -15 the
    // plunges are -11.1, -13.7 and -15. The loop writes at least one plunge, even when the start
    // is already past the bound.
    if (reached || std::fabs(u - bound) <= kShortestLatheLength) {
      u = bound;
      last = true;
    }
    // The size of the shift is the true distance to the previous plunge, which is shorter than a
    // step at the bound. Its sign tells WritePlungePass which way to walk the path. Only the very
    // first plunge has no neighbour and gets 0; the second sweep's first plunge measures from the
    // centre.
    const double shift = first && count == 0 ? 0.0 : sweep.shiftSign * std::fabs(u - previous) * s;
    WritePlungePass(path, modal, stream, feed, V, u, offset, c, shift);
    ++count;
    previous = u;
    u += step;
  }
  return count;
}

int CGrooveEvent::WriteRoughSweepMinus(EventList& path, CModalState& modal, TString& stream, bool first,
                                       double feed, double r, double w, const GrooveProfileInfo& c,
                                       const GrooveProfileInfo& a) {
  return WriteSweep({false, -1.0, false, 1.0}, path, modal, stream, first, feed, r, w, c, a);
}

int CGrooveEvent::WriteRoughSweepPlus(EventList& path, CModalState& modal, TString& stream, bool first, double feed,
                                      double r, double w, const GrooveProfileInfo& c, const GrooveProfileInfo& a) {
  return WriteSweep({false, 1.0, true, -1.0}, path, modal, stream, first, feed, r, w, c, a);
}

int CGrooveEvent::WriteFaceRoughSweepPlus(EventList& path, CModalState& modal, TString& stream, bool first,
                                          double feed, double r, double w, const GrooveProfileInfo& c,
                                          const GrooveProfileInfo& a) {
  return WriteSweep({true, 1.0, true, 1.0}, path, modal, stream, first, feed, r, w, c, a);
}

int CGrooveEvent::WriteFaceRoughSweepMinus(EventList& path, CModalState& modal, TString& stream, bool first,
                                           double feed, double r, double w, const GrooveProfileInfo& c,
                                           const GrooveProfileInfo& a) {
  return WriteSweep({true, -1.0, false, -1.0}, path, modal, stream, first, feed, r, w, c, a);
}

// Goes down at u to the path, follows it over the pieces that change depth, and retracts. A
// negative shift walks the pieces in path order, a positive or zero one backwards. u is the
// tracked nose; noseOffset is added only to the points that are written, so the comparisons with
// the path are made without it.
void CGrooveEvent::WritePlungePass(EventList& path, CModalState& modal, TString& stream, double feed,
                                   double clearance, double u, double noseOffset, const GrooveProfileInfo& c,
                                   double shift) {
  const Axes axes{IsFace()};
  const bool ascending = c.ascending != 0;
  const CGeoPoint approach = axes.Point(clearance, u + noseOffset);
  WriteRapidMove(modal, stream, approach.x, approach.y, 0.0);
  EventList probes;
  AppendProbe(probes, axes, u, c);
  double before = u;
  if (shift != 0) {
    // Recovers the u of the previous plunge from the signed shift, for both groove kinds and both
    // directions. In an ascending radial groove the minus sweep at -13.7 after -11.1 passes 2.6,
    // and u + shift gives -11.1 again.
    before = IsFace() == ascending ? u - shift : u + shift;
    AppendProbe(probes, axes, before, c);
  }
  EventList work;
  CopyContourAndSplit(path, &work, probes);
  const int n = work.Count();
  const bool forward = shift < 0;
  // The piece as the pass runs along it: backward passes take the pieces reversed.
  const auto take = [&](int i) -> std::unique_ptr<CGeoElement> {
    const CGeoElement* element = ElementAt(work, i);
    if (element == nullptr) return nullptr;
    std::unique_ptr<CGeoElement> copy = element->Clone();
    if (!forward) copy->Reverse();
    return copy;
  };
  int index = -1;
  std::unique_ptr<CGeoElement> current;
  // Finds the first piece, in walking order, that begins at u. This depends on the split above. If
  // none is found, no feed move is written and the pass only goes to the clearance level and back.
  for (int k = 0; k < n && index < 0; ++k) {
    const int i = forward ? k : n - 1 - k;
    std::unique_ptr<CGeoElement> candidate = take(i);
    if (candidate && std::fabs(axes.U(candidate->GetStartPoint()) - u) <= kShortestLatheLength) {
      index = i;
      current = std::move(candidate);
    }
  }
  double lastU = u;
  if (current) {
    const CGeoPoint start = ShiftedAcross(axes, current->GetStartPoint(), noseOffset);
    WriteFeedMove(modal, stream, feed, start.x, start.y, 0.0, 0);
    lastU = axes.U(current->GetStartPoint());
    CGeoPoint reference = current->GetStartPoint();
    // Continues only while the reference lies on this side of the previous plunge.
    const auto withinBand = [&](double pu) {
      const double t = kShortestLatheLength;
      if (!IsFace()) {
        if (forward) return ascending ? pu > before - t : pu < before + t;
        return ascending ? pu < before + t : pu > before - t;
      }
      if (forward) return ascending ? pu < before - t : pu > before + t;
      return ascending ? pu > before - t : pu < before + t;
    };
    while (current) {
      // A piece without a change of depth is the groove's bottom, which the plunges themselves
      // clear, so the walk ends there.
      if (std::fabs(axes.V(current->GetEndPoint()) - axes.V(current->GetStartPoint())) <= kTolerance) break;
      if (!withinBand(axes.U(reference))) break;
      if (forward ? !(index + 1 < n - 1) : !(index > 0)) break;
      WriteShiftedElement(*this, modal, stream, axes, *current, noseOffset, feed);
      lastU = axes.U(current->GetEndPoint());
      index += forward ? 1 : -1;
      current = index >= 0 && index < n ? take(index) : nullptr;
      // The first piece was tested against the band by its start, each following one by its end,
      // so a piece reaching beyond the band is not begun.
      if (current) reference = current->GetEndPoint();
    }
  }
  // lastU is the end of the last piece written, so the tool leaves straight along the depth from
  // where it stands.
  const CGeoPoint out = axes.Point(clearance, lastU + noseOffset);
  WriteRapidMove(modal, stream, out.x, out.y, 0.0);
}

void CGrooveEvent::WriteFinishPass(EventList& path, CModalState& modal, TString& stream, double feed, double r,
                                   double w, const GrooveProfileInfo& b, const GrooveProfileInfo& a) {
  const Axes axes{IsFace()};
  const bool continuous = GetConfig().IsGrooveFinCutContinuous();
  const double V = ClearanceLevel(IsFace(), true, r, b, a);
  EventList probe;
  // The probe in the middle divides the bottom into two pieces, one for each half of the pass.
  AppendProbe(probe, axes, b.bottomMiddle, b);
  EventList work;
  if (!CopyContourAndSplit(path, &work, probe)) return;
  const int n = work.Count();
  // Piece h - 1 is taken to end at the middle and piece h to begin there, which holds when the
  // path has as many pieces before the split as after it.
  const int h = n / 2;
  const bool ascending = b.ascending != 0;
  // Ascending, the programmed nose runs down the first wall and the other nose up the second;
  // the first half's bottom ends with the leading nose at the middle, the second's 0.508 past it.
  const double o1 = ascending ? 0.0 : 2 * r - w;
  const double o2 = ascending ? 2 * r - w : 0.0;
  // With w 3 and r 0.4 the noses are 2.2 apart, so a bottom narrower than 4.4 plus kOverlap counts
  // as narrow. Both bottom pieces are then skipped, and m1 and m2 are 0 so that the retracts fit
  // the last piece written.
  const bool narrow = 2 * w - 4 * r + kOverlap > b.bottomWidth;
  // The extra shift moves the end of the bottom piece. Ascending, with the middle at -10, w 3 and
  // r 0.4, the first half ends programmed at -12.2, which puts the other nose at -10.
  const double m1 = narrow ? 0.0 : (ascending ? 2 * r - w : w - 2 * r);
  const double m2 = narrow ? 0.0 : (ascending ? w - 2 * r - kOverlap : 2 * r - w + kOverlap);
  double lastU = 0.0;
  for (int i = 0; i < h; ++i) {
    const CGeoElement* element = ElementAt(work, i);
    if (element == nullptr) return;
    if (i == 0) {
      const CGeoPoint in = axes.Point(V, axes.U(element->GetStartPoint()) + o1);
      WriteRapidMove(modal, stream, in.x, in.y, 0.0);
      const CGeoPoint start = ShiftedAcross(axes, element->GetStartPoint(), o1);
      WriteFeedMove(modal, stream, feed, start.x, start.y, 0.0, 0);
      lastU = axes.U(element->GetStartPoint());
    }
    // Skips before lastU is updated, so it still names the end of the piece before the bottom,
    // where the tool really is.
    if (i == h - 1 && narrow) continue;
    WriteShiftedElement(*this, modal, stream, axes, *element, i == h - 1 ? o1 + m1 : o1, feed);
    lastU = axes.U(element->GetEndPoint());
  }
  if (continuous) {
    bool started = false;
    for (int i = h; i < n; ++i) {
      if (i == h && narrow) continue;
      const CGeoElement* element = ElementAt(work, i);
      if (element == nullptr) return;
      if (!started) {
        // The change from one nose to the other happens here. On a wide bottom o1 + m1 equals o2,
        // so this point is where the first half ended. On a narrow one the move feeds across the
        // bottom to the start of the next piece.
        const CGeoPoint start = ShiftedAcross(axes, element->GetStartPoint(), o2);
        WriteFeedMove(modal, stream, feed, start.x, start.y, 0.0, 0);
        started = true;
      }
      WriteShiftedElement(*this, modal, stream, axes, *element, o2, feed);
      lastU = axes.U(element->GetEndPoint());
    }
    const CGeoPoint out = axes.Point(V, lastU + o2);
    WriteFeedMove(modal, stream, feed, out.x, out.y, 0.0, 0);
    return;
  }
  // The first half is left at the last written end, hence both its offset and m1.
  const CGeoPoint between = axes.Point(V, lastU + m1 + o1);
  WriteRapidMove(modal, stream, between.x, between.y, 0.0);
  // The second half is taken from the end of the path backwards, with each piece reversed, so the
  // tool again cuts from the top down the wall and then in along the bottom.
  for (int i = n - 1; i >= h; --i) {
    const CGeoElement* element = ElementAt(work, i);
    if (element == nullptr) return;
    std::unique_ptr<CGeoElement> reversed = element->Clone();
    reversed->Reverse();
    if (i == n - 1) {
      const CGeoPoint in = axes.Point(V, axes.U(reversed->GetStartPoint()) + o2);
      WriteRapidMove(modal, stream, in.x, in.y, 0.0);
      const CGeoPoint start = ShiftedAcross(axes, reversed->GetStartPoint(), o2);
      WriteFeedMove(modal, stream, feed, start.x, start.y, 0.0, 0);
      lastU = axes.U(reversed->GetStartPoint());
    }
    if (i == h && narrow) continue;
    // The bottom piece gets m2 on top of o2, which carries its end kOverlap beyond the middle, so
    // that the two halves leave no ridge where they meet.
    WriteShiftedElement(*this, modal, stream, axes, *reversed, i == h ? o2 + m2 : o2, feed);
    lastU = axes.U(reversed->GetEndPoint());
  }
  const CGeoPoint out = axes.Point(V, lastU + m2 + o2);
  WriteRapidMove(modal, stream, out.x, out.y, 0.0);
}
