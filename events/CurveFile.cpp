/*
 * Turns geometry into binary records through chains of small writes that stop at the first
 * failure. WriteShiftedArc goes through WriteArc, and WriteArc and WriteLine go through
 * WriteElement, where the layout decides between one record as given and two in the lathe frame.
 * Points and holes bypass that choice. The caller writes the header first and the end marker last;
 * a false answer can leave part of a record in the file.
 */
#include "events/CurveFile.h"

#include <cstdint>

#include "geometry/GeoArc.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoElement.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoPoint.h"

namespace {

constexpr std::int32_t kLineRecord = 1;
constexpr std::int32_t kArcRecord = 2;
constexpr std::int32_t kPointRecord = 3;
constexpr std::int32_t kHoleRecord = 4;
// Stands where a record's type would, so it must differ from the record types above.
constexpr std::int32_t kEndMarker = 100;

bool PutInt(std::FILE* file, std::int32_t value) { return std::fwrite(&value, sizeof value, 1, file) == 1; }
bool PutDouble(std::FILE* file, double value) { return std::fwrite(&value, sizeof value, 1, file) == 1; }

// A point takes 32 bytes: two 4-byte integers, then three doubles. A line record is therefore 4 +
// 32 + 32 + 12 = 80 bytes.
bool WriteCurvePoint(std::FILE* file, const CGeoPoint& point) {
  return PutInt(file, point.status) && PutInt(file, 0) && PutDouble(file, point.x) && PutDouble(file, point.y) &&
         PutDouble(file, point.z);
}

// Splits the colour into three integers, lowest byte first: 65535 is written as 255, 255, 0.
bool PutColour(std::FILE* file, int colour) {
  return PutInt(file, colour & 0xFF) && PutInt(file, (colour >> 8) & 0xFF) && PutInt(file, (colour >> 16) & 0xFF);
}

// X and Y exchanged, the new Y doubled (a diameter drawn as a radius), then Y negated for the mirror.
CGeoPoint LatheFrame(const CGeoPoint& p, bool mirrored, bool doubled) {
  // The point (10, -5) becomes (-5, 20) when doubled, and (-5, -20) when mirrored as well. Only
  // coordinates are passed on, not the status of p.
  CGeoPoint q(p.y, doubled ? 2.0 * p.x : p.x, p.z);
  if (mirrored) q.y = -q.y;
  return q;
}

bool PutLine(std::FILE* file, const CGeoPoint& a, const CGeoPoint& b, int colour) {
  return PutInt(file, kLineRecord) && WriteCurvePoint(file, a) && WriteCurvePoint(file, b) && PutColour(file, colour);
}

bool PutArc(std::FILE* file, int direction, const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c, int colour) {
  return PutInt(file, kArcRecord) && PutInt(file, direction) && WriteCurvePoint(file, a) && WriteCurvePoint(file, b) &&
         WriteCurvePoint(file, c) && PutColour(file, colour);
}

}  // namespace

bool CurveFile::WriteHeader(std::FILE* file, bool metric) { return file != nullptr && PutInt(file, metric ? 1 : 0); }

bool CurveFile::WriteEnd(std::FILE* file) { return file != nullptr && PutInt(file, kEndMarker); }

bool CurveFile::WriteElement(const CGeoElement* element, int colour, std::FILE* file) const {
  if (file == nullptr || element == nullptr) return false;
  const CGeoPoint& a = element->GetStartPoint();
  const CGeoPoint& b = element->GetEndPoint();
  if (element->IsLine()) {
    if (millLayout != 0) return PutLine(file, a, b, colour);
    CGeoPoint first = LatheFrame(a, false, true);
    CGeoPoint second = LatheFrame(b, false, true);
    if (!PutLine(file, first, second, colour)) return false;
    first.y = -first.y;
    second.y = -second.y;
    return PutLine(file, first, second, colour);
  }
  // Whatever is not a line is cast to an arc without a check, so callers must pass no other kind
  // of element.
  const auto* arc = static_cast<const CGeoArc*>(element);
  const CGeoPoint& c = arc->GetCenterPoint();
  const int direction = arc->GetDirection();
  if (millLayout != 0) return PutArc(file, direction, a, b, c, colour);
  // Exchanging X and Y is a reflection and reverses the turning sense, so the first copy gets the
  // opposite direction. The mirrored copy is reflected twice and keeps the original one.
  const int inverted = direction == 0 ? 1 : 0;
  if (!PutArc(file, inverted, LatheFrame(a, false, false), LatheFrame(b, false, false), LatheFrame(c, false, false),
              colour))
    return false;
  return PutArc(file, direction, LatheFrame(a, true, false), LatheFrame(b, true, false), LatheFrame(c, true, false),
                colour);
}

bool CurveFile::WriteLine(const CGeoPoint& start, const CGeoPoint& end, int colour, std::FILE* file) const {
  const CGeoLine line(start, end);
  return WriteElement(&line, colour, file);
}

bool CurveFile::WriteArc(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& centre, bool clockwise,
                         int colour, std::FILE* file) const {
  if (centre.DistanceTo(start) == 0.0 || centre.DistanceTo(end) == 0.0) return false;
  const CGeoVector normal(0.0, 0.0, clockwise ? -1.0 : 1.0);
  const int direction = clockwise ? 0 : 1;
  // On a half or full circle the three points lie on one line and fix no plane. The normal is then
  // given outright, and its sign carries the turning sense.
  const CGeoArc arc = ArePointsCollinear(start, end, centre) ? CGeoArc(start, end, centre, normal, 1)
                                                               : CGeoArc(start, end, centre, direction);
  return WriteElement(&arc, colour, file);
}

bool CurveFile::WriteHole(const CGeoPoint& centre, double radius, int colour, std::FILE* file) {
  return file != nullptr && PutInt(file, kHoleRecord) && WriteCurvePoint(file, centre) && PutDouble(file, radius) &&
         PutColour(file, colour);
}

bool CurveFile::WritePoint(const CGeoPoint& point, int colour, std::FILE* file) {
  return file != nullptr && PutInt(file, kPointRecord) && WriteCurvePoint(file, point) && PutColour(file, colour);
}

bool CurveFile::WriteShiftedArc(const CGeoArcData& arc, const double offset[3], int colour, std::FILE* file) const {
  // All three points move by the same offset, so radius and sweep stay as they were. Direction 0
  // means clockwise, as in WriteArc.
  auto shifted = [offset](const double p[3]) { return CGeoPoint(p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]); };
  return WriteArc(shifted(arc.start), shifted(arc.end), shifted(arc.center), arc.direction == 0, colour, file);
}
