#include "run/MotionRecords.h"

#include <cmath>
#include <numbers>

#include "geometry/GeoArc.h"
#include "geometry/GeoPoint.h"
#include "board/Slave.h"
#include "board/SlaveInterface.h"
#include "board/SysStat.h"
#include "geometry/GeoPosition.h"

namespace {

constexpr double RateEpsilon = 1e-6;

// Spindle turns per minute for a per-revolution feed; a stopped spindle counts as one.
double SpindleForFeedPerRev() { return EstimateSpindle < 1 ? 1.0 : EstimateSpindle; }

void StoreXYZ(RecordImage& image, double x, double y, double z) {
  image.PutDouble(8, x);
  image.PutDouble(16, y);
  image.PutDouble(24, z);
}

}  // namespace

void CRDPointMove::StoreValues(RecordImage& image) const { StoreXYZ(image, X, Y, Z); }

void CRDPointMove::LoadValues(const RecordImage& image) {
  X = image.GetDouble(8);
  Y = image.GetDouble(16);
  Z = image.GetDouble(24);
}

void CRDPointMove::Compose(std::string& out, bool line) const {
  out += GetEventType() == eG00 ? "G00" : "G01";
  AppendRealWord(out, " X", X, line);
  AppendRealWord(out, " Y", Y, line);
  AppendRealWord(out, " Z", Z, line);
  if (line) out += ";\n";
}

void CRDG00::GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const {
  minutes = 0;
  if (EstimateRapid < RateEpsilon) return;
  const double dx = std::fabs(X + offset.x - current.x);
  const double dy = std::fabs(Y + offset.y - current.y);
  const double dz = std::fabs(Z + offset.z - current.z);
  if (dx > 0.00001 || dy > 0.00001) minutes = std::sqrt(dx * dx + dy * dy) / EstimateRapid;
  if (dz > 0.00001) minutes += dz / EstimateRapid;
  minutes += 0.005;
}

void CRDG01::GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const {
  minutes = 0;
  const double feed = EstimateFeed;
  if (feed < RateEpsilon) return;
  const double ex = X + offset.x, ey = Y + offset.y, ez = Z + offset.z;
  const double dx = ex - current.x, dy = ey - current.y, dz = ez - current.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!EstimateFeedPerRev) {
    minutes = length / feed;
    return;
  }
  const double n = SpindleForFeedPerRev();
  if (!EstimateCss) {
    minutes = length / (n * feed);
  } else if (std::fabs(dx) >= RateEpsilon) {
    minutes = std::fabs(0.0031416 / ((dx / length) * n * feed) * (ex * ex - current.x * current.x));
  } else {
    minutes = std::fabs(dy * current.x * 0.006283 / (n * feed));
  }
}

void CRDArcMove::StoreValues(RecordImage& image) const {
  StoreXYZ(image, X, Y, Z);
  image.PutDouble(32, XC);
  image.PutDouble(40, YC);
  image.PutDouble(48, ZC);
}

void CRDArcMove::LoadValues(const RecordImage& image) {
  X = image.GetDouble(8);
  Y = image.GetDouble(16);
  Z = image.GetDouble(24);
  XC = image.GetDouble(32);
  YC = image.GetDouble(40);
  ZC = image.GetDouble(48);
}

void CRDArcMove::Compose(std::string& out, bool line) const {
  out += GetEventType() == eG02 ? "G02" : GetEventType() == eG03 ? "G03" : "G09";
  AppendRealWord(out, " X", X, line);
  AppendRealWord(out, " Y", Y, line);
  AppendRealWord(out, " Z", Z, line);
  AppendRealWord(out, " XC", XC, line);
  AppendRealWord(out, " YC", YC, line);
  AppendRealWord(out, " ZC", ZC, line);
  if (line) out += ";\n";
}

void CRDG09::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  minutes = EstimateRapid < RateEpsilon ? 0 : std::hypot(X - XC, Y - YC) / EstimateRapid;
}

void CRDG05::StoreValues(RecordImage& image) const {
  image.PutDouble(8, X);
  image.PutDouble(16, Y);
  image.PutDouble(24, P);
  image.PutDouble(32, J);
}

void CRDG05::LoadValues(const RecordImage& image) {
  X = image.GetDouble(8);
  Y = image.GetDouble(16);
  P = image.GetDouble(24);
  J = image.GetDouble(32);
}

void CRDG05::Compose(std::string& out, bool line) const {
  out += "G05";
  AppendRealWord(out, " X", X, line);
  AppendRealWord(out, " Y", Y, line);
  AppendRealWord(out, " P", P, line);
  AppendRealWord(out, line ? " J" : " YC", J, line);
  if (line) out += ";\n";
}

void CRDG06::StoreValues(RecordImage& image) const {
  StoreXYZ(image, X, Y, Z);
  image.PutDouble(32, XC);
  image.PutDouble(40, YC);
  image.PutDouble(48, ZC);
  image.PutDouble(56, REVS);
  image.PutInt(64, code);
}

void CRDG06::LoadValues(const RecordImage& image) {
  X = image.GetDouble(8);
  Y = image.GetDouble(16);
  Z = image.GetDouble(24);
  XC = image.GetDouble(32);
  YC = image.GetDouble(40);
  ZC = image.GetDouble(48);
  REVS = image.GetDouble(56);
  code = image.GetInt(64);
}

void CRDG06::Compose(std::string& out, bool line) const {
  if (line) {
    out += code == 6 ? "G06" : "G07";
  } else {
    AppendIntWord(out, "G", code);
  }
  AppendRealWord(out, " X", X, line);
  AppendRealWord(out, " Y", Y, line);
  AppendRealWord(out, " Z", Z, line);
  AppendRealWord(out, " XC", XC, line);
  AppendRealWord(out, " YC", YC, line);
  AppendRealWord(out, " ZC", ZC, line);
  if (line) {
    AppendRealWord(out, " REVS", REVS, line);
    out += ";\n";
  }
}

void CRDG06::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  minutes = 0;
  if (EstimateFeed < RateEpsilon) return;
  const double pi = std::numbers::pi;
  const double rise = (Z - ZC) / REVS;
  minutes = REVS * std::sqrt(4 * pi * pi * ((X - XC) * (X - XC) + (Y - YC) * (Y - YC)) + rise * rise) / EstimateFeed;
  // No turns at all would divide by zero; such a helix is no move.
  if (!std::isfinite(minutes)) minutes = 0;
}

void CRDG08::StoreValues(RecordImage& image) const {
  image.PutDouble(8, X);
  image.PutDouble(16, Y);
  image.PutDouble(24, P);
  image.PutDouble(32, XC);
  image.PutDouble(40, YC);
  image.PutInt(48, ST);
  image.PutInt(52, SI);
}

void CRDG08::LoadValues(const RecordImage& image) {
  X = image.GetDouble(8);
  Y = image.GetDouble(16);
  P = image.GetDouble(24);
  XC = image.GetDouble(32);
  YC = image.GetDouble(40);
  ST = image.GetInt(48);
  SI = image.GetInt(52);
}

void CRDG08::Compose(std::string& out, bool line) const {
  out += "G08";
  AppendRealWord(out, " X", X, line);
  AppendRealWord(out, " Y", Y, line);
  AppendRealWord(out, " P", P, line);
  AppendRealWord(out, " XC", XC, line);
  AppendRealWord(out, " YC", YC, line);
  AppendIntWord(out, " ST", ST);
  if (line) {
    out += ";\n";
  } else {
    AppendIntWord(out, " SI", SI);
  }
}

void CRDG16::StoreValues(RecordImage& image) const {
  image.PutDouble(8, D);
  image.PutDouble(16, E);
}

void CRDG16::LoadValues(const RecordImage& image) {
  D = image.GetDouble(8);
  E = image.GetDouble(16);
}

void CRDG16::Compose(std::string& out, bool line) const {
  out += "G16 D";
  AppendFormatted(out, "%f", D);
  if (line) {
    out += "\n";
  } else {
    AppendRealWord(out, " E", E, false);
  }
}

void CRDPlane::Compose(std::string& out, bool line) const {
  out += gcode;
  if (line) out += "\n";
}

void CRDG08::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  minutes = (EstimateSpindle == 0 || P < RateEpsilon) ? 0 : std::fabs(Y - YC) / (EstimateSpindle * P);
}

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
  if (r < 0.00001) return;
  const double sinStart = (s.y - c.y) / r;
  const double sinEnd = (e.y - c.y) / r;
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
  const double v = maxRpm <= 0 ? 9999 : maxRpm;
  minutes = 2 * (std::fabs(std::fabs(Y - J) - s * s * P / v + 0.2 * a) / (s * P) + 0.0000333 * k + 2 * s / v +
                 a * 0.0015748031496062992);
}

int CRDG00::Execute(CSlaveInterface& board, CGeoPosition& position) const {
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
  position.SetXYZ(X, Y, 0);
  return board.SendG16(X, Y, P, J);
}

int CRDG08::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, 0);
  return board.SendG08(X, Y, P, XC, YC, ST, SI);
}

int CRDG09::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, position.z);
  return board.SendG09(X, Y, XC, YC);
}

int CRDG16::Execute(CSlaveInterface& board, CGeoPosition&) const { return board.SetPlaneAngles(D, E); }

int CRDPlane::Execute(CSlaveInterface& board, CGeoPosition&) const { return board.SetPlaneAngles(bearing, inclination); }
