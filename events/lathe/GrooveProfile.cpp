/*
 * Turns a groove's entered fields into absolute values, then into two walls and a bottom trimmed
 * by four corners, and appends these as a contour running from the first top corner to the second.
 * A second step measures a contour for its side, direction and bottom, and a third writes an
 * offset copy of one contour into another. Points hold half of a diameter in their first
 * coordinate and Z in their second. Results are 0 for success or the number of a message.
 */
#include "events/lathe/GrooveProfile.h"

#include <cmath>
#include <memory>

#include "events/EventMessage.h"
#include "events/lathe/CyclePlanning.h"
#include "events/lathe/GrooveEvent.h"
#include "events/lathe/GrooveTolerance.h"
#include "events/lathe/LatheLimits.h"
#include "framework/EventList.h"
#include "geometry/GeoArc.h"
#include "geometry/ToolPathMessages.h"
#include "geometry/toolpaths/ContourAccess.h"

namespace {
constexpr int kUnreachableMessage = 9207;
constexpr int kNoDepthMessage = 9208;
constexpr int kOrderMessage = 9209;
constexpr int kAcrossAxisMessage = 9212;
constexpr int kGrooveChamferMessage = 9214;
constexpr int kFaceDepthMessage = 9234;
// Length of the two helper lines that the top corners are made against; they are never appended to
// the contour.
constexpr double kLeadLength = 250.0;

// With a reference of 50, an incremental -10 gives 40, while an absolute 40 stays 40.
double Resolved(const CEventField& field, double reference) {
  return field.GetValueInUse() + (field.IsIncremental() ? reference : 0.0);
}

// Zero has neither sign, so a groove that ends exactly on the axis does not count as crossing it.
bool OppositeSigns(double a, double b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }

// The walls may be square (equal positions) but the bottom must have width: 0, 1, 4, 5 passes and
// 0, 2, 2, 5 does not. When z1 equals z4 the second test can never hold, so such a groove is
// always out of order.
bool InOrder(const GrooveValues& v) {
  if (v.z1 < v.z4) return v.z1 <= v.z2 && v.z3 <= v.z4 && v.z2 < v.z3;
  return v.z2 <= v.z1 && v.z4 <= v.z3 && v.z3 < v.z2;
}

// A corner between two pieces: a fillet of the kind radius, otherwise a chamfer; the pieces are
// trimmed to it. The error of a corner that cannot be made replaces any earlier one.
void MakeCorner(CGeoElement& a, CGeoElement& b, double size, bool radius, GrooveCorner& corner, int& error) {
  // A size of zero or less leaves a sharp corner and is no error; the negated test also stops a
  // NaN.
  if (!(size > 0)) return;
  if (radius) {
    if (FilletElements(a, b, size, corner.fillet, corner.filletMade) == 0) error = kCornerRadiusTooLargeMessage;
  } else if (ChamferElements(a, b, size, corner.chamfer, corner.chamferMade) == 0) {
    error = kGrooveChamferMessage;
  }
}

void AppendCorner(EventList& contour, const GrooveCorner& corner) {
  if (corner.filletMade) {
    CGeoArc arc;
    ArcDataToElement(corner.fillet, arc);
    AppendElement(contour, arc);
  } else if (corner.chamferMade) {
    AppendElement(contour, CGeoLine(CGeoPoint(corner.chamfer.start), CGeoPoint(corner.chamfer.end)));
  }
}
}  // namespace

// The order matters, because each incremental value counts from the one resolved before it: Z1 at
// -10 with increments -1, -4 and -1 gives -10, -11, -15 and -16. A face groove swaps the two base
// values, since its levels lie along Z and its positions are diameters.
GrooveValues ResolveGrooveValues(CGrooveEvent& event, const double base[3]) {
  GrooveValues v;
  const bool face = event.IsFace();
  v.xBegin = Resolved(event.XBEG, face ? base[1] : base[0]);
  v.z1 = Resolved(event.Z1, face ? base[0] : base[1]);
  v.xEnd = Resolved(event.XEND, v.xBegin);
  v.z2 = Resolved(event.Z2, v.z1);
  v.z3 = Resolved(event.Z3, v.z2);
  v.z4 = Resolved(event.Z4, v.z3);
  return v;
}

GroovePieces BuildGroovePieces(CGrooveEvent& event, const double base[3], bool fullRadiusFlat) {
  GroovePieces pieces;
  const GrooveValues v = ResolveGrooveValues(event, base);
  pieces.values = v;
  const bool face = event.IsFace();
  CGeoPoint a, b, c, d;
  // Only the diameters are halved: a radial groove with xBegin 40 and z1 -10 starts at (20, -10).
  // A face groove halves the z values instead and puts the levels in the second coordinate.
  if (face) {
    a = CGeoPoint(v.z1 / 2, v.xBegin, 0);
    b = CGeoPoint(v.z2 / 2, v.xEnd, 0);
    c = CGeoPoint(v.z3 / 2, v.xEnd, 0);
    d = CGeoPoint(v.z4 / 2, v.xBegin, 0);
  } else {
    a = CGeoPoint(v.xBegin / 2, v.z1, 0);
    b = CGeoPoint(v.xEnd / 2, v.z2, 0);
    c = CGeoPoint(v.xEnd / 2, v.z3, 0);
    d = CGeoPoint(v.xBegin / 2, v.z4, 0);
  }
  pieces.wall1 = CGeoLine(a, b);
  pieces.bottom = CGeoLine(b, c);
  pieces.wall2 = CGeoLine(c, d);
  // The start level leads in and out, away from the groove along its axis.
  const double away = v.z1 > v.z4 ? kLeadLength : -kLeadLength;
  // With z1 at -10 and z4 at -16, the lead-in runs from 240 to -10 and the lead-out from -16 to
  // -266.
  const CGeoPoint along = face ? CGeoPoint(away, 0, 0) : CGeoPoint(0, away, 0);
  CGeoLine leadIn(CGeoPoint(a.x + along.x, a.y + along.y, 0), a);
  CGeoLine leadOut(d, CGeoPoint(d.x - along.x, d.y - along.y, 0));

  const double top = event.CORNER_TOP.GetValueInUse();
  const bool topRadius = event.CORNER_TOP.GetUnitKind() == CGrooveEvent::kCornerRadius;
  double bottom = event.CORNER_BOTTOM.GetValueInUse();
  const bool bottomRadius = event.CORNER_BOTTOM.GetUnitKind() == CGrooveEvent::kCornerRadius;
  // Two radii of half the width would use up the whole bottom. Taking off the shortest length
  // keeps a bottom element in the contour, which GetProfileInfo relies on when it takes the middle
  // one.
  if (fullRadiusFlat && bottomRadius && std::fabs(bottom - pieces.bottom.GetLength() / 2) <= kShortestLatheLength)
    bottom -= kShortestLatheLength;
  int& error = pieces.cornerError;
  // Each call trims both pieces it is given, so a wall reaches its second corner already shortened
  // by the first.
  MakeCorner(leadIn, pieces.wall1, top, topRadius, pieces.top1, error);
  MakeCorner(pieces.wall1, pieces.bottom, bottom, bottomRadius, pieces.bottom1, error);
  MakeCorner(pieces.bottom, pieces.wall2, bottom, bottomRadius, pieces.bottom2, error);
  MakeCorner(pieces.wall2, leadOut, top, topRadius, pieces.top2, error);
  return pieces;
}

// The pieces are appended before the checks, so the contour is filled even when a message is
// returned. An axis crossing is reported before a wrong order, and that before a corner error.
int CGrooveEvent::BuildProfile(const double base[3], EventList& contour) {
  const GroovePieces pieces = BuildGroovePieces(*this, base, true);
  AppendCorner(contour, pieces.top1);
  AppendElement(contour, pieces.wall1);
  AppendCorner(contour, pieces.bottom1);
  AppendElement(contour, pieces.bottom);
  AppendCorner(contour, pieces.bottom2);
  AppendElement(contour, pieces.wall2);
  AppendCorner(contour, pieces.top2);
  const GrooveValues& v = pieces.values;
  // The levels of a face groove are Z values, which may change sign freely.
  if (!IsFace() && OppositeSigns(v.xBegin, v.xEnd)) return kAcrossAxisMessage;
  if (!InOrder(v)) return kOrderMessage;
  return pieces.cornerError;
}

int CGrooveEvent::GetProfileInfo(const double base[3], EventList& contour, GrooveProfileInfo& info) {
  const GrooveValues v = ResolveGrooveValues(*this, base);
  if (contour.Count() == 0) return kNoDepthMessage;
  lathecycle::Box box;
  if (!lathecycle::ContourBox(contour, box)) {
    contour.ClearErrors();
    return kUnreachableMessage;
  }
  info.minX = box.minX;
  info.maxX = box.maxX;
  info.minY = box.minZ;
  info.maxY = box.maxZ;
  const bool face = IsFace();
  const double depth = face ? info.maxY - info.minY : info.maxX - info.minX;
  // The negated test also rejects a NaN depth.
  if (!(depth >= kTolerance)) return kNoDepthMessage;
  if (face) {
    info.positiveSide = 1;
    info.towardAxis = v.xBegin > v.xEnd ? 1 : 0;
  } else if (v.xBegin >= 0 && v.xEnd >= 0) {
    info.positiveSide = 1;
    info.towardAxis = v.xBegin > v.xEnd ? 1 : 0;
  } else if (!(v.xBegin > 0) && !(v.xEnd > 0)) {
    // Levels -40 to -30 give side 0 and toward the axis, as 40 to 30 give side 1 and toward the
    // axis.
    info.positiveSide = 0;
    info.towardAxis = v.xBegin < v.xEnd ? 1 : 0;
  } else {
    return kNoDepthMessage;
  }
  info.ascending = v.z1 <= v.z4 ? 1 : 0;
  if (RemoveContourLoops(contour) > 0) return kOrderMessage;
  if (face && v.xBegin <= v.xEnd) return kFaceDepthMessage;
  // Corners come in pairs around the bottom, so it is the middle element: index 1 of 3 without
  // corners, index 3 of 7 with all four.
  const CGeoElement* middle = ElementAt(contour, (contour.Count() - 1) / 2);
  if (middle == nullptr) {
    contour.ClearErrors();
    return kUnreachableMessage;
  }
  const double from = face ? middle->GetStartPoint().x : middle->GetStartPoint().y;
  const double to = face ? middle->GetEndPoint().x : middle->GetEndPoint().y;
  // A bottom from -11 to -15 has width 4 and middle -13.
  info.bottomWidth = std::fabs(to - from);
  info.bottomMiddle = from + (to - from) / 2;
  return 0;
}

// The source stays as it is, since only clones are offset. An empty source gives 0 and an empty
// target.
int CGrooveEvent::OffsetProfile(int side, EventList& source, EventList& target, double distance) {
  const OffsetSide offsetSide = OffsetSideOfSign(side);
  target.RemoveAll();
  const int n = source.Count();
  if (n == 0) return 0;
  // Empties the target, so a failure never leaves part of a contour behind.
  const auto fail = [&target]() {
    target.RemoveAll();
    return kOffsetFailedMessage;
  };
  const auto prepared = [&](int index) -> std::unique_ptr<CGeoElement> {
    const CGeoElement* element = ElementAt(source, index);
    if (element == nullptr) return nullptr;
    std::unique_ptr<CGeoElement> copy = element->Clone();
    copy->SetToolNumber(TOOL.GetInt());
    copy->SetCompSide(side);
    copy->ClearFlags();
    return copy;
  };
  CGeoPoint previousEnd;
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<CGeoElement> element = prepared(i);
    // This copy serves only as the neighbour for the offset; the next round prepares its own. A
    // last element without a successor is paired with a copy of itself.
    std::unique_ptr<CGeoElement> next = prepared(i + 1 < n ? i + 1 : i);
    if (!element || !next) return fail();
    CGeoArcData corner;
    bool cornerMade = false;
    if (OffsetElementToNext(*element, *next, distance, offsetSide, corner, cornerMade) != 1) return fail();
    // Joins the element to where the previous one or its corner arc really ended, which keeps the
    // offset contour closed.
    if (i > 0) element->SetStartPoint(previousEnd);
    AppendElement(target, *element);
    previousEnd = element->GetEndPoint();
    if (cornerMade) {
      CGeoArc arc;
      ArcDataToElement(corner, arc);
      AppendElement(target, arc);
      previousEnd = arc.GetEndPoint();
    }
    // The last element has no successor, so it is offset alone within the round before it: with
    // three elements, round 0 appends the first and round 1 the other two.
    if (i + 1 == n - 1) {
      std::unique_ptr<CGeoElement> last = prepared(i + 1);
      if (!last || OffsetElement(*last, distance, offsetSide) == 0) return fail();
      last->SetStartPoint(previousEnd);
      AppendElement(target, *last);
      break;
    }
  }
  return 0;
}
