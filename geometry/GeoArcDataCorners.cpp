/*
 * Rounds, bevels and offsets contour pieces held as plain line and arc records, and tests whether
 * two records lie in one plane. Fillets and offsets of records load working elements, hand them to
 * the element versions and write the result back only on success. Chamfers work out the two new
 * corner points themselves, and ChamferElements goes the other way, from elements through records
 * and back. The first argument is the piece travelled first, so the corner lies at its end and at
 * the second's start. For fillets a result of 1 can come with made false, so callers need both.
 */
#include <cmath>
#include <type_traits>

#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoContour.h"
#include "geometry/GeoFilletBuilder.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoOffsetSpec.h"
#include "geometry/GeoTolerance.h"
#include "geometry/PointCopy.h"

namespace {

// Maps a line record to CGeoLine and every other record type to CGeoArc, so a new record type
// would silently be treated as an arc.
template <class Record>
using ElementOf = std::conditional_t<std::is_same_v<Record, CGeoLineData>, CGeoLine, CGeoArc>;

// These overloads give the two conversions one name each, which lets the fillet templates below
// serve all four line and arc pairings.
void ToElement(const CGeoLineData& record, CGeoLine& line) { LineDataToElement(record, line); }
void ToElement(const CGeoArcData& record, CGeoArc& arc) { ArcDataToElement(record, arc); }

void FromElement(CGeoLineData& record, const CGeoLine& line) { record.SetFromElement(line); }
void FromElement(CGeoArcData& record, const CGeoArc& arc) { record.SetFromElement(arc); }

// Fillet of two records: only the trimmed end of the first and the start of the second change.
template <class A, class B>
int FilletRecords(A& a, B& b, double radius, CGeoArcData& arc, bool& made) {
  ElementOf<A> first;
  ElementOf<B> second;
  ToElement(a, first);
  ToElement(b, second);
  const int result = MakeFillet(first, second, radius, arc, made);
  // A result of 1 with made false leaves both records as they were. Only the two corner points are
  // copied back, so the other fields of the records, such as an arc's center, stay untouched.
  if (result == 1 && made) {
    CopyPoint(a.end, first.GetEndPoint());
    CopyPoint(b.start, second.GetStartPoint());
  }
  return result;
}

template <class A, class B>
int FilletRecordsOnSide(A& a, B& b, double radius, OffsetSide side, CGeoArcData& arc, bool& made) {
  ElementOf<A> first;
  ElementOf<B> second;
  ToElement(a, first);
  ToElement(b, second);
  const int result = FilletElementsOnSide(first, second, radius, side, arc, made);
  // Unlike FilletRecords, this looks at the result alone and writes both elements back whole, even
  // when made is false.
  if (result == 1) {
    FromElement(a, first);
    FromElement(b, second);
  }
  return result;
}

// Separates "the operation worked" from "there is an arc to insert": success with an unusable arc
// returns 1, sets made to false and leaves the record unchanged.
int ReportArc(bool succeeded, const CGeoArc& arc, CGeoArcData& record, bool& made) {
  made = succeeded && arc.IsUsable();
  if (made) record.SetFromElement(arc);
  return succeeded ? 1 : 0;
}

// Builds the arc from start, end, center and direction alone; the chamfers measure and divide this
// copy, so later writes to the record don't disturb it.
CGeoArc ArcFormA(const CGeoArcData& record) {
  return CGeoArc(CGeoPoint(record.start), CGeoPoint(record.end), CGeoPoint(record.center),
                 record.direction);
}

double LengthOf(const CGeoLineData& line) {
  return CGeoPoint(line.start).DistanceTo(CGeoPoint(line.end));
}

// Radius times sweep in radians: radius 10 over a quarter turn gives about 15.7. The absolute
// value keeps a signed sweep from giving a negative length.
double LengthOf(const CGeoArc& arc) { return std::fabs(arc.GetRadius() * arc.GetSweepAngle()); }

// The point at distance length before the line's end, or after its start.
CGeoPoint AlongLine(const CGeoLineData& line, double length, bool fromEnd) {
  CGeoVector u;
  line.GetUnitDirection(u);
  const CGeoPoint base(fromEnd ? line.end : line.start);
  // For a line from (0,0,0) to (10,0,0) and length 2, fromEnd gives f = -2 and the point (8,0,0);
  // otherwise f = 2 gives (2,0,0).
  const double f = fromEnd ? -length : length;
  return CGeoPoint(base.x + f * u.x, base.y + f * u.y, base.z + f * u.z);
}

// The parameter is a fraction of the arc, so callers divide their distance by the arc length
// first.
CGeoPoint OnArc(const CGeoArc& arc, double t) {
  CGeoPoint point;
  arc.PointAtParameter(point, t);
  return point;
}

// Shared last step of the chamfers. The new line runs from p to q, which keeps it in the direction
// of travel between the two trimmed pieces.
int Chamfered(const CGeoPoint& p, const CGeoPoint& q, CGeoLineData& chamfer, bool& made) {
  chamfer.SetFromPoints(p, q);
  made = true;
  return 1;
}

}  // namespace

// Trims a and b in place. ReportArc takes fillet by reference and its body starts only after
// FilletAndTrim has returned, so it sees the finished arc whatever order the arguments are
// evaluated in.
int MakeFillet(CGeoElement& a, CGeoElement& b, double radius, CGeoArcData& arc, bool& made) {
  CGeoFilletBuilder builder;
  CGeoArc fillet;
  return ReportArc(builder.FilletAndTrim(a, b, radius, fillet), fillet, arc, made);
}

int FilletElements(CGeoElement& a, CGeoElement& b, double radius, CGeoArcData& arc, bool& made) {
  return MakeFillet(a, b, radius, arc, made);
}

int FilletElementsOnSide(CGeoElement& a, CGeoElement& b, double radius, OffsetSide side,
                         CGeoArcData& arc, bool& made) {
  CGeoArc connection;
  // The offset spec is given twice the radius, just as OffsetElement gives it twice the distance.
  const bool connected =
      ConnectElements(a, b, CGeoOffsetSpec(2 * radius, CGeoVector('Z')), side, connection);
  return ReportArc(connected, connection, arc, made);
}

int FilletElementsChecked(CGeoElement& a, CGeoElement& b, double radius, OffsetSide side,
                          CGeoArcData& arc, bool& made) {
  // Set here because the early return below never reaches ReportArc, which otherwise sets it.
  made = false;
  // The radius is a by-value parameter that both checks may reduce: a reduction for a carries over
  // to the check of b and to the fillet, but not to the caller.
  if (!FitFilletRadiusToArc(&a, radius, side) || !FitFilletRadiusToArc(&b, radius, side)) return 0;
  return FilletElementsOnSide(a, b, radius, side, arc, made);
}

int FilletLines(CGeoLineData& a, CGeoLineData& b, double radius, CGeoArcData& arc, bool& made) {
  return FilletRecords(a, b, radius, arc, made);
}

int FilletLineArc(CGeoLineData& a, CGeoArcData& b, double radius, CGeoArcData& arc, bool& made) {
  return FilletRecords(a, b, radius, arc, made);
}

int FilletArcLine(CGeoArcData& a, CGeoLineData& b, double radius, CGeoArcData& arc, bool& made) {
  return FilletRecords(a, b, radius, arc, made);
}

int FilletArcs(CGeoArcData& a, CGeoArcData& b, double radius, CGeoArcData& arc, bool& made) {
  return FilletRecords(a, b, radius, arc, made);
}

int FilletLinesOnSide(CGeoLineData& a, CGeoLineData& b, double radius, OffsetSide side, CGeoArcData& arc,
                      bool& made) {
  return FilletRecordsOnSide(a, b, radius, side, arc, made);
}

int FilletLineArcOnSide(CGeoLineData& a, CGeoArcData& b, double radius, OffsetSide side,
                        CGeoArcData& arc, bool& made) {
  return FilletRecordsOnSide(a, b, radius, side, arc, made);
}

int FilletArcLineOnSide(CGeoArcData& a, CGeoLineData& b, double radius, OffsetSide side,
                        CGeoArcData& arc, bool& made) {
  return FilletRecordsOnSide(a, b, radius, side, arc, made);
}

int FilletArcsOnSide(CGeoArcData& a, CGeoArcData& b, double radius, OffsetSide side, CGeoArcData& arc,
                     bool& made) {
  return FilletRecordsOnSide(a, b, radius, side, arc, made);
}

// Returns false when a fillet on the inner side of an arc would be too large for it, and may
// shrink the radius slightly to make it fit. Null and elements other than arcs put no limit on the
// radius.
bool FitFilletRadiusToArc(const CGeoElement* element, double& radius, OffsetSide side) {
  if (element == nullptr || !element->IsArc()) return true;
  const CGeoArc& arc = static_cast<const CGeoArc&>(*element);
  // The inner side is the left of a counterclockwise arc (direction 1) and the right of a
  // clockwise one (direction 0). On the outer side any radius passes.
  const bool inside = (side == OffsetSide::Left && arc.GetDirection() == 1) ||
                      (side == OffsetSide::Right && arc.GetDirection() == 0);
  if (!inside) return true;
  const double arcRadius = arc.GetRadius();
  if (radius < arcRadius - GetGeoTolerance()) return true;
  // Within one tolerance of the arc radius the fillet is made smaller instead of refused. With arc
  // radius 5 and tolerance 0.001, a radius of 5 becomes 4.999, while 5.002 is refused. The result
  // is below the arc radius in each accepted case.
  if (radius - arcRadius >= GetGeoTolerance()) return false;
  radius -= GetGeoTolerance();
  return true;
}

int OffsetElement(CGeoElement& element, double distance, OffsetSide side) {
  const CGeoOffsetSpec offset(2 * distance, CGeoVector('Z'));
  if (!OffsetOnce(element, offset, side)) return 0;
  // Outside tool-path mode the offset also lifts the element, so this moves it back along the
  // offset direction and leaves the sideways shift.
  if (!GetToolpathMode()) element.Translate(offset.GetDirection().Scaled(-distance));
  return 1;
}

int OffsetLineData(CGeoLineData& record, double distance, OffsetSide side) {
  CGeoLine line;
  LineDataToElement(record, line);
  if (!OffsetElement(line, distance, side)) return 0;
  record.SetFromElement(line);
  return 1;
}

int OffsetArcData(CGeoArcData& record, double distance, OffsetSide side) {
  CGeoArc arc;
  ArcDataToElement(record, arc);
  // A degenerate arc is refused before any offset is tried, and the record keeps its old values on
  // either failure.
  if (arc.IsDegenerate() || !OffsetElement(arc, distance, side)) return 0;
  record.SetFromElement(arc);
  return 1;
}

bool AreArcsCoplanar(CGeoArcData a, CGeoArcData b) {
  CGeoArc first;
  CGeoArc second;
  ArcDataToElement(a, first);
  ArcDataToElement(b, second);
  if (first.IsInXYPlane() && second.IsInXYPlane() &&
      std::fabs(first.GetCenterZ() - second.GetCenterZ()) < GetGeoTolerance())
    return true;
  // Pairs that fail the level test go on only if both arcs are out of plane; one such arc alone
  // gives false.
  if (!first.IsOutOfPlane() || !second.IsOutOfPlane()) return false;
  const CGeoVector between = second.GetCenterPoint() - first.GetCenterPoint();
  return between.IsZero() || between.IsPerpendicular(second.GetNormal());
}

bool AreLineArcCoplanar(CGeoLineData line, CGeoArcData arc) {
  CGeoArc element;
  ArcDataToElement(arc, element);
  const double tol = GetGeoTolerance();
  // Level case: both line ends and the arc's center share one height, so no normal is needed.
  if (element.IsInXYPlane() && std::fabs(line.start[2] - line.end[2]) < tol &&
      std::fabs(line.start[2] - element.GetCenterZ()) < tol)
    return true;
  if (!element.IsOutOfPlane()) return false;
  CGeoVector direction;
  line.GetDirection(direction);
  // A line lies in the arc's plane when it runs parallel to that plane and one of its points is in
  // it. This is the first half; the vector from the line's start to the center decides the second.
  // A start exactly on the center gives a zero vector and counts as in the plane.
  if (!direction.IsPerpendicular(element.GetNormal())) return false;
  const CGeoVector toCenter = element.GetCenterPoint() - CGeoPoint(line.start);
  return toCenter.IsZero() || toCenter.IsPerpendicular(element.GetNormal());
}

bool AreLinesCoplanar(CGeoLineData a, CGeoLineData b) {
  const double tol = GetGeoTolerance();
  if (std::fabs(a.start[2] - a.end[2]) < tol && std::fabs(b.start[2] - b.end[2]) < tol &&
      std::fabs(a.start[2] - b.start[2]) < tol)
    return true;
  const CGeoPoint as(a.start);
  const CGeoPoint ae(a.end);
  const CGeoPoint bs(b.start);
  const CGeoPoint be(b.end);
  const CGeoVector m(bs - as, be - as);
  const CGeoVector k(bs - ae, be - ae);
  return std::fabs(m.z) < tol && std::fabs(k.z) < tol && m.Cross(k).Equals(CGeoVector());
}

// The length is measured along each line from the corner, not along the bevel. Lines (0,0)-(10,0)
// and (10,0)-(10,10) with length 2 are cut at (8,0) and (10,2), giving a bevel about 2.83 long.
int ChamferLines(CGeoLineData& a, CGeoLineData& b, double length, CGeoLineData& chamfer,
                 bool& made) {
  made = false;
  // A length equal to a whole line is refused, since nothing of that line would remain. The
  // negated form also refuses NaN, for which each comparison is false.
  if (!(length < LengthOf(a)) || !(length < LengthOf(b))) return 0;
  const CGeoPoint p = AlongLine(a, length, true);
  const CGeoPoint q = AlongLine(b, length, false);
  CopyPoint(a.end, p);
  CopyPoint(b.start, q);
  return Chamfered(p, q, chamfer, made);
}

int ChamferLineArc(CGeoLineData& line, CGeoArcData& arc, double length, CGeoLineData& chamfer,
                   bool& made) {
  made = false;
  const CGeoArc element = ArcFormA(arc);
  const double arcLength = LengthOf(element);
  if (!(length < arcLength) || !(LengthOf(line) > length)) return 0;
  const CGeoPoint p = AlongLine(line, length, true);
  // The arc comes second, so the cut is measured from its start: length 5 on an arc 20 long gives
  // parameter 0.25.
  const CGeoPoint q = OnArc(element, length / arcLength);
  CopyPoint(line.end, p);
  CopyPoint(arc.start, q);
  return Chamfered(p, q, chamfer, made);
}

int ChamferArcLine(CGeoArcData& arc, CGeoLineData& line, double length, CGeoLineData& chamfer,
                   bool& made) {
  made = false;
  const CGeoArc element = ArcFormA(arc);
  const double arcLength = LengthOf(element);
  if (!(length < arcLength) || !(LengthOf(line) > length)) return 0;
  // Here the arc comes first and loses its tail: length 5 on an arc 20 long gives 1 - 0.25 = 0.75.
  const CGeoPoint p = OnArc(element, 1 - length / arcLength);
  const CGeoPoint q = AlongLine(line, length, false);
  CopyPoint(arc.end, p);
  CopyPoint(line.start, q);
  return Chamfered(p, q, chamfer, made);
}

int ChamferArcs(CGeoArcData& a, CGeoArcData& b, double length, CGeoLineData& chamfer,
                bool& made) {
  made = false;
  const CGeoArc first = ArcFormA(a);
  const CGeoArc second = ArcFormA(b);
  const double lengthA = LengthOf(first);
  const double lengthB = LengthOf(second);
  // Both lengths are checked before either record is written, so a refusal leaves both arcs whole.
  if (!(length < lengthA) || !(length < lengthB)) return 0;
  const CGeoPoint p = OnArc(first, 1 - length / lengthA);
  const CGeoPoint q = OnArc(second, length / lengthB);
  CopyPoint(a.end, p);
  CopyPoint(b.start, q);
  return Chamfered(p, q, chamfer, made);
}

int ChamferElements(CGeoElement& a, CGeoElement& b, double length, CGeoLineData& chamfer,
                    bool& made) {
  made = false;
  // Other element kinds are turned away first, because the code below treats whatever is not a
  // line as an arc.
  if ((!a.IsLine() && !a.IsArc()) || (!b.IsLine() && !b.IsArc())) return 0;
  CGeoLineData lineA;
  CGeoLineData lineB;
  CGeoArcData arcA;
  CGeoArcData arcB;
  lineA.SetFromElement(a);
  lineB.SetFromElement(b);
  a.GetArcData(arcA);
  b.GetArcData(arcB);
  int result = 0;
  if (a.IsLine() && b.IsLine()) result = ChamferLines(lineA, lineB, length, chamfer, made);
  if (a.IsLine() && b.IsArc()) result = ChamferLineArc(lineA, arcB, length, chamfer, made);
  if (a.IsArc() && b.IsLine()) result = ChamferArcLine(arcA, lineB, length, chamfer, made);
  if (a.IsArc() && b.IsArc()) result = ChamferArcs(arcA, arcB, length, chamfer, made);
  // Runs after a refusal too; the records then still hold the points read from the elements, so
  // the corner stays where it was.
  a.SetEndPoint(CGeoPoint(a.IsLine() ? lineA.end : arcA.end));
  b.SetStartPoint(CGeoPoint(b.IsLine() ? lineB.start : arcB.start));
  return result;
}
