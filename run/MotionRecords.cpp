/*
 * Gives the motion and plane records their stored image, their text, their time estimate and their
 * board command. For records that carry values, one field table drives storing, loading and text,
 * so byte layout and words stay in step. GetTime reads the shared Estimate rates, which must be
 * set beforehand, and leaves the pen where it is, so the caller has to advance it between records.
 * Execute passes program coordinates without offset to the board and returns the board's result.
 */
#include "run/MotionRecords.h"

#include <cmath>
#include <numbers>

#include "geometry/GeoArc.h"
#include "geometry/GeoPoint.h"
#include "board/Slave.h"
#include "board/SlaveInterface.h"
#include "board/SysStat.h"
#include "geometry/GeoPosition.h"
#include "run/RecordFields.h"

namespace {

// A rate or pitch below this counts as zero, so the estimates give 0 minutes instead of dividing
// by it.
constexpr double RateEpsilon = 1e-6;

// Spindle turns per minute for a per-revolution feed; a stopped spindle counts as one.
double SpindleForFeedPerRev() { return EstimateSpindle < 1 ? 1.0 : EstimateSpindle; }

using PointMove = FieldsOf<CRDPointMove>;
// Values begin at byte 8, which is also the whole image length of a plane record. Three doubles
// from there end at 32, so another field needs a larger ImageLength too.
constexpr RecordField<CRDPointMove> kPointMoveFields[] = {
    PointMove::Real(8, &CRDPointMove::X, " X"),
    PointMove::Real(16, &CRDPointMove::Y, " Y"),
    PointMove::Real(24, &CRDPointMove::Z, " Z"),
};
static_assert(FieldsFitImage(kPointMoveFields, CRDPointMove::ImageLength));

using ArcMove = FieldsOf<CRDArcMove>;
constexpr RecordField<CRDArcMove> kArcMoveFields[] = {
    ArcMove::Real(8, &CRDArcMove::X, " X"),    ArcMove::Real(16, &CRDArcMove::Y, " Y"),
    ArcMove::Real(24, &CRDArcMove::Z, " Z"),   ArcMove::Real(32, &CRDArcMove::XC, " XC"),
    ArcMove::Real(40, &CRDArcMove::YC, " YC"), ArcMove::Real(48, &CRDArcMove::ZC, " ZC"),
};
static_assert(FieldsFitImage(kArcMoveFields, CRDArcMove::ImageLength));

using G05 = FieldsOf<CRDG05>;
// RealWords takes the word for the line first and the one for the display second: the same J reads
// as J in the line and as YC in the display.
constexpr RecordField<CRDG05> kG05Fields[] = {
    G05::Real(8, &CRDG05::X, " X"),
    G05::Real(16, &CRDG05::Y, " Y"),
    G05::Real(24, &CRDG05::P, " P"),
    G05::RealWords(32, &CRDG05::J, " J", " YC"),
};
static_assert(FieldsFitImage(kG05Fields, CRDG05::ImageLength));

// The turn count is only in the line; the code word leads both texts.
using G06 = FieldsOf<CRDG06>;
constexpr RecordField<CRDG06> kG06Fields[] = {
    G06::Real(8, &CRDG06::X, " X"),
    G06::Real(16, &CRDG06::Y, " Y"),
    G06::Real(24, &CRDG06::Z, " Z"),
    G06::Real(32, &CRDG06::XC, " XC"),
    G06::Real(40, &CRDG06::YC, " YC"),
    G06::Real(48, &CRDG06::ZC, " ZC"),
    G06::RealWords(56, &CRDG06::REVS, " REVS", nullptr),
    G06::StoredInt(64, &CRDG06::code),
};
static_assert(FieldsFitImage(kG06Fields, CRDG06::ImageLength));

using G08 = FieldsOf<CRDG08>;
constexpr RecordField<CRDG08> kG08Fields[] = {
    G08::Real(8, &CRDG08::X, " X"),
    G08::Real(16, &CRDG08::Y, " Y"),
    G08::Real(24, &CRDG08::P, " P"),
    G08::Real(32, &CRDG08::XC, " XC"),
    G08::Real(40, &CRDG08::YC, " YC"),
    G08::Int(48, &CRDG08::ST, " ST"),
    G08::IntWords(52, &CRDG08::SI, nullptr, " SI"),
};
static_assert(FieldsFitImage(kG08Fields, CRDG08::ImageLength));

// The bearing shows six digits in the line too; the inclination only in the display.
using G16 = FieldsOf<CRDG16>;
constexpr RecordField<CRDG16> kG16Fields[] = {
    G16::Real(8, &CRDG16::D, " D", 6),
    G16::RealWords(16, &CRDG16::E, nullptr, " E"),
};
static_assert(FieldsFitImage(kG16Fields, CRDG16::ImageLength));

}  // namespace

void CRDPointMove::StoreValues(RecordImage& image) const { StoreFields(*this, kPointMoveFields, image); }

void CRDPointMove::LoadValues(const RecordImage& image) { LoadFields(*this, kPointMoveFields, image); }

void CRDPointMove::Compose(std::string& out, bool line) const {
  out += GetEventType() == eG00 ? "G00" : "G01";
  ComposeFields(*this, kPointMoveFields, out, line);
  if (line) out += ";\n";
}

// Travel in the plane and along Z is timed separately and added: 30 by 40 mm in the plane and 10
// mm in Z at a rate of 1000 take 0.05 + 0.01 = 0.06 minutes.
double RapidMoveMinutes(const CGeoPosition& from, double x, double y, double z) {
  if (EstimateRapid < RateEpsilon) return 0;
  const double dx = std::fabs(x - from.x);
  const double dy = std::fabs(y - from.y);
  const double dz = std::fabs(z - from.z);
  double minutes = 0;
  if (dx > 0.00001 || dy > 0.00001) minutes = std::sqrt(dx * dx + dy * dy) / EstimateRapid;
  if (dz > 0.00001) minutes += dz / EstimateRapid;
  return minutes;
}

double FeedMoveMinutes(const CGeoPosition& from, double x, double y, double z) {
  const double feed = EstimateFeed;
  if (feed < RateEpsilon) return 0;
  const double dx = x - from.x, dy = y - from.y, dz = z - from.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!EstimateFeedPerRev) return length / feed;
  const double n = SpindleForFeedPerRev();
  if (!EstimateCss) return length / (n * feed);
  // With EstimateCss set the spindle slows as the radius X grows, so the time is integrated along
  // the move. Straight from X10 to X20 with n 100 and feed 0.1 it is 0.0031416 / 10 * (400 - 100),
  // about 0.094 minutes. Without a change in X this would divide by zero, so such a move uses the
  // constant-radius formula below.
  if (std::fabs(dx) >= RateEpsilon)
    return std::fabs(0.0031416 / ((dx / length) * n * feed) * (x * x - from.x * from.x));
  return std::fabs(dy * from.x * 0.006283 / (n * feed));
}

void CRDG00::GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const {
  // The pen position already includes the offset and the record does not, so the offset is added
  // to the end point alone.
  minutes = RapidMoveMinutes(current, X + offset.x, Y + offset.y, Z + offset.z);
}

void CRDG01::GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const {
  minutes = FeedMoveMinutes(current, X + offset.x, Y + offset.y, Z + offset.z);
}

void CRDArcMove::StoreValues(RecordImage& image) const { StoreFields(*this, kArcMoveFields, image); }

void CRDArcMove::LoadValues(const RecordImage& image) { LoadFields(*this, kArcMoveFields, image); }

void CRDArcMove::Compose(std::string& out, bool line) const {
  out += GetEventType() == eG02 ? "G02" : GetEventType() == eG03 ? "G03" : "G09";
  ComposeFields(*this, kArcMoveFields, out, line);
  if (line) out += ";\n";
}

void CRDG09::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  // Both points come from the record, so the offset cancels out and the pen position is not
  // needed.
  minutes = EstimateRapid < RateEpsilon ? 0 : std::hypot(X - XC, Y - YC) / EstimateRapid;
}

void CRDG05::StoreValues(RecordImage& image) const { StoreFields(*this, kG05Fields, image); }

void CRDG05::LoadValues(const RecordImage& image) { LoadFields(*this, kG05Fields, image); }

void CRDG05::Compose(std::string& out, bool line) const {
  out += "G05";
  ComposeFields(*this, kG05Fields, out, line);
  if (line) out += ";\n";
}

void CRDG06::StoreValues(RecordImage& image) const { StoreFields(*this, kG06Fields, image); }

void CRDG06::LoadValues(const RecordImage& image) { LoadFields(*this, kG06Fields, image); }

void CRDG06::Compose(std::string& out, bool line) const {
  if (line) {
    out += code == 6 ? "G06" : "G07";
  } else {
    AppendIntWord(out, "G", code);
  }
  ComposeFields(*this, kG06Fields, out, line);
  if (line) out += ";\n";
}

void CRDG06::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  minutes = 0;
  if (EstimateFeed < RateEpsilon) return;
  const double pi = std::numbers::pi;
  // A turn unrolls into a right triangle of circumference and rise: radius 10, 2 turns and 10 mm
  // of height give 2 * sqrt(62.83 * 62.83 + 5 * 5), about 126 mm, or 1.26 minutes at feed 100.
  const double rise = (Z - ZC) / REVS;
  minutes = REVS * std::sqrt(4 * pi * pi * ((X - XC) * (X - XC) + (Y - YC) * (Y - YC)) + rise * rise) / EstimateFeed;
  // No turns at all would divide by zero; such a helix is no move.
  if (!std::isfinite(minutes)) minutes = 0;
}

void CRDG08::StoreValues(RecordImage& image) const { StoreFields(*this, kG08Fields, image); }

void CRDG08::LoadValues(const RecordImage& image) { LoadFields(*this, kG08Fields, image); }

void CRDG08::Compose(std::string& out, bool line) const {
  out += "G08";
  ComposeFields(*this, kG08Fields, out, line);
  if (line) out += ";\n";
}

void CRDG16::StoreValues(RecordImage& image) const { StoreFields(*this, kG16Fields, image); }

void CRDG16::LoadValues(const RecordImage& image) { LoadFields(*this, kG16Fields, image); }

void CRDG16::Compose(std::string& out, bool line) const {
  out += "G16";
  ComposeFields(*this, kG16Fields, out, line);
  // Plane records end their line without the semicolon that the moves write.
  if (line) out += "\n";
}

void CRDPlane::Compose(std::string& out, bool line) const {
  out += gcode;
  if (line) out += "\n";
}

void CRDG08::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  // Length over pitch is the number of turns: 30 mm at pitch 1.5 is 20 turns, or 0.033 minutes at
  // 600 turns per minute.
  minutes = (EstimateSpindle == 0 || P < RateEpsilon) ? 0 : std::fabs(Y - YC) / (EstimateSpindle * P);
}

// Brings the end and the centre into the pen's coordinates, builds the arc and times radius by
// sweep at the feed in force. The two arc constructors take opposite direction flags: clockwise is
// 1 with an explicit normal and 0 without one.
void CRDArcMove::GetArcTime(const CGeoPosition& current, const CGeoPosition& offset, bool clockwise,
                            double& minutes) const {
  minutes = 0;
  const double feed = EstimateFeed;
  if (feed < RateEpsilon) return;
  const CGeoPoint s(current.x, current.y, current.z);
  const CGeoPoint e(X + offset.x, Y + offset.y, Z + offset.z);
  const CGeoPoint c(XC + offset.x, YC + offset.y, ZC + offset.z);
  // Half and full circles have no plane of their own: the arc's sense picks the normal.
  const CGeoArc arc = ArePointsCollinear(s, e, c)
                          ? CGeoArc(s, e, c, CGeoVector(0, 0, clockwise ? -1 : 1), clockwise ? 1 : 0)
                          : CGeoArc(s, e, c, clockwise ? 0 : 1);
  const double r = arc.GetRadiusFromPoints();
  const double w = std::fabs(arc.GetSweepAngle());
  if (!EstimateFeedPerRev) {
    minutes = r * w / feed;
    return;
  }
  const double n = SpindleForFeedPerRev();
  if (!EstimateCss) {
    minutes = r * w / (n * feed);
    return;
  }
  // The sines below divide by the radius; an arc of almost no radius keeps the 0 minutes set at
  // the start.
  if (r < 0.00001) return;
  const double sinStart = (s.y - c.y) / r;
  const double sinEnd = (e.y - c.y) / r;
  // With EstimateCss set, X is integrated along the arc, and the sign flips for clockwise because
  // the angle then runs backwards. A counter-clockwise quarter from (10, 0) to (0, 10) about the
  // origin has rise 1, so r * (rise * r + w * c.x) is 100; n 100 and feed 0.1 make that 0.063
  // minutes.
  const double rise = clockwise ? sinStart - sinEnd : sinEnd - sinStart;
  minutes = std::fabs(r * (rise * r + w * c.x)) * 0.006283 / (n * feed);
}

void CRDG02::GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const {
  GetArcTime(current, offset, true, minutes);
}

void CRDG03::GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const {
  GetArcTime(current, offset, false, minutes);
}

void CRDG05::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  const double s = EstimateSpindle;
  minutes = 0;
  if (s == 0 || P < RateEpsilon) return;
  const double k = GetSysStat().GetProductModel().edition == 3 ? 90 : 30;
  const double a = 0.000021 * k * P * s;
  const int maxRpm = GetSlave().GetMaxRpmSave();
  // Without a positive maximum from the board 9999 stands in, which also keeps v from being a zero
  // divisor.
  const double v = maxRpm <= 0 ? 9999 : maxRpm;
  minutes = 2 * (std::fabs(std::fabs(Y - J) - s * s * P / v + 0.2 * a) / (s * P) + 0.0000333 * k + 2 * s / v +
                 a * 0.0015748031496062992);
}

int CRDG00::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  // The position changes before the board is called, so it holds the new end point whatever the
  // call returns.
  position.SetXYZ(X, Y, Z);
  return board.RapidMove(X, Y, Z);
}

int CRDG01::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, Z);
  return board.LinearMove(X, Y, Z);
}

int CRDG02::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, Z);
  return board.ArcCw(X, Y, Z, XC, YC, ZC);
}

int CRDG03::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, Z);
  return board.ArcCcw(X, Y, Z, XC, YC, ZC);
}

int CRDG06::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, Z);
  SlaveHelixRecord helix;
  helix.x = X, helix.y = Y, helix.z = Z;
  helix.xc = XC, helix.yc = YC, helix.zc = ZC;
  helix.revs = REVS;
  helix.code = code;
  return board.Helix(helix);
}

int CRDG05::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  // The record has no Z, so the position's Z becomes 0, whereas the drawing keeps the pen's
  // height. This record goes out through SendG16; CRDG16 itself uses SetPlaneAngles.
  position.SetXYZ(X, Y, 0);
  return board.SendG16(X, Y, P, J);
}

int CRDG08::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, 0);
  return board.SendG08(X, Y, P, XC, YC, ST, SI);
}

int CRDG09::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  // Z is not sent to the board, so the position keeps its height.
  position.SetXYZ(X, Y, position.z);
  return board.SendG09(X, Y, XC, YC);
}

int CRDG16::Execute(CSlaveInterface& board, CGeoPosition&) const { return board.SetPlaneAngles(D, E); }

// The angles are constants from the constructor, such as 270 and 90 for G19, so they need no place
// in the image.
int CRDPlane::Execute(CSlaveInterface& board, CGeoPosition&) const { return board.SetPlaneAngles(bearing, inclination); }
