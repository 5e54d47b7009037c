// The lathe threading cycle: roughing passes that end radially at the thread's end and start on the
// flank line (compound infeed), then the final pass and the spring passes at full depth, each pass
// once per start, with G8 cutting and G9 retracting.

#include <cmath>
#include <cstdio>
#include <numbers>

#include "board/SysStat.h"
#include "events/EventGCode.h"
#include "events/EventMessage.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/lathe/LatheLimits.h"
#include "events/lathe/ThreadEvents.h"
#include "framework/TString.h"
#include "geometry/Clearance.h"

using namespace eventrecord;

namespace {
constexpr int kEndAboveBeginMessage = 9204;
// Used twice below: a pass depth too short to use refuses the event, while fewer than two whole
// depths only shows the message.
constexpr int kFewPassDepthsMessage = 9213;
constexpr int kFlankAngleMessage = 9233;
constexpr int kOutsideThreadTool = 7;
constexpr int kInsideThreadTool = 8;
// A pass depth below this would make passes without end.
constexpr double kRemainderWorthAPass = 0.00254;

struct V2 {
  double x = 0, z = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.z + b.z}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.z - b.z}; }
V2 operator*(double k, V2 a) { return {k * a.x, k * a.z}; }
double CrossXZ(V2 a, V2 b) { return a.x * b.z - a.z * b.x; }
V2 Unit(V2 a) {
  const double length = std::hypot(a.x, a.z);
  return length > 0 ? V2{a.x / length, a.z / length} : a;
}
// Where the line through p along u meets the line through q along w; p when they are parallel.
V2 Meet(V2 p, V2 u, V2 q, V2 w) {
  const double det = CrossXZ(u, w);
  if (std::fabs(det) < 1e-12) return p;
  return p + (CrossXZ(q - p, w) / det) * u;
}

void AppendNumber(TString& stream, double mm) {
  char text[64];
  // Lengths are held in millimetres until here; without metric units they are multiplied by
  // 1/25.4, so 12.7 is written as 0.500000.
  std::snprintf(text, sizeof text, "%f", GetSysStat().IsMetric() ? mm : mm * 0.03937007874015748);
  stream.Append(text);
}
}  // namespace

void CLatheThreadEvent::WriteThreadPass(CModalState& modal, TString& stream, const double end[2],
                                        const double start[2], int code) {
  stream.Append("G8 X");
  AppendNumber(stream, end[0]);
  stream.Append(" Y");
  AppendNumber(stream, end[1]);
  stream.Append(" Z");
  AppendNumber(stream, PITCH.GetValueInUse());
  stream.Append(" I");
  AppendNumber(stream, start[0]);
  stream.Append(" J");
  AppendNumber(stream, start[1]);
  stream.Append(" L").AppendInt(code).Append(" D").AppendInt(SIDE.GetInt()).Append("\n");
  modal.lastWritten.SetXYZ(end[0], end[1], 0.0);
}

void CLatheThreadEvent::WriteThreadRetract(CModalState& modal, TString& stream, const double point[2]) {
  stream.Append("G9 X");
  AppendNumber(stream, point[0]);
  stream.Append(" Y");
  AppendNumber(stream, point[1]);
  stream.Append("\n");
  modal.lastWritten.SetXYZ(point[0], point[1], 0.0);
}

void CLatheThreadEvent::WriteGCode(CModalState& modal, TString& stream) {
  // The tool change and spindle lines go out before the geometry is checked, so refuse cuts the
  // stream back to this length.
  const int entryLength = stream.GetLength();
  const int side = SIDE.GetInt();
  const double angle = ANGLE.GetValueInUse();
  // Mirroring turns 29.5 into 330.5 degrees for side 2: the sine changes sign along with sigma, so
  // the flank keeps its lean in Z.
  const double theta = (side == 1 ? angle : 360.0 - angle) * std::numbers::pi / 180.0;
  const int tool = modal.end.tool.value;
  const int kind = GetSysStat().GetToolTable().GetTool(tool).GetType();
  const int wanted[] = {side == 1 ? kInsideThreadTool : kOutsideThreadTool};
  if ((side == 1 || side == 2) && kind != wanted[0]) ShowToolKindMessage(wanted);
  WriteToolChange(modal, stream);
  stream.Append("G97\n");
  WriteSpindleModePrefix(modal, stream);
  auto refuse = [&](int message) {
    ShowMessage(message);
    stream.SetLength(entryLength);
  };
  // Incremental values count from where the previous event ended; the end from the begin.
  const double beforeX = modal.previous.pointX.value;
  const double beforeZ = modal.previous.pointY.value;
  const double beginX = XCENT.GetValueInUse() + (XCENT.IsIncremental() ? beforeX : 0.0);
  const double beginZ = YCENT.GetValueInUse() + (YCENT.IsIncremental() ? beforeZ : 0.0);
  const double minor = MINOR_DIAMETER_L.GetValueInUse() + (MINOR_DIAMETER_L.IsIncremental() ? beforeX : 0.0);
  const double endX = XEND.GetValueInUse() + (XEND.IsIncremental() ? beginX : 0.0);
  const double endZ = END_Z.GetValueInUse() + (END_Z.IsIncremental() ? beginZ : 0.0);
  if (endZ > beginZ) return refuse(kEndAboveBeginMessage);
  const double pitch = PITCH.GetValueInUse();
  // Thread height measured on the radius: begin 20 and minor 17.5 give 1.25 in minor mode, while a
  // pitch of 2 gives 1.22686 for side 2 and 1.08254 otherwise.
  const double h = IsMinorMode() ? std::fabs(beginX - minor) * 0.5 : pitch * (side == 2 ? 0.61343 : 0.54127);
  // Near these angles cos(theta) goes to zero and the flank length below would grow without bound.
  if (std::fabs(angle - 90.0) < 0.1 || std::fabs(angle - 270.0) < 0.1) return refuse(kFlankAngleMessage);
  const int passes = PASSES.GetInt();
  const double flank = h / std::cos(theta);
  // Roughing leaves this much flank for the final pass: a flank of 1.2 gives 0.03 over 20 passes,
  // but the 0.05 cap over 6.
  double allowance = passes > 0 ? std::fmin(flank * 0.5 / passes, 0.05) : 0.05;
  if (IsDepthMode()) allowance = 0.0;
  const double clearance = side == 1 ? kClearance : 1.27;
  // Makes n point away from the material: with d = (0, -20) and a positive begin X, n is (1, 0)
  // for side 2 and (-1, 0) for side 1.
  const double sigma = (side == 2 && beginX > 0) || (side == 1 && beginX < 0) ? -1.0 : 1.0;

  const V2 s{beginX / 2.0, beginZ};
  const V2 e{endX / 2.0, endZ};
  const V2 d = e - s;
  const V2 n = Unit(sigma * V2{d.z, -d.x});
  const V2 f = Unit(sigma * V2{d.z * std::cos(theta) - d.x * std::sin(theta),
                               -(d.z * std::sin(theta) + d.x * std::cos(theta))});
  V2 p, q, t, finalStart, finalEnd, v;
  // Side 1 takes the given diameters as full depth, other sides as the surface. Either way p and t
  // lie on the surface, q is the deepest roughing end and v the clear point off the thread's end.
  if (side == 1) {
    p = s + h * n;
    q = e + (allowance * std::cos(theta)) * n;
    t = e + h * n;
    finalStart = s + h * n - flank * f;
    finalEnd = e;
    v = e + (clearance + h) * n;
  } else {
    p = s;
    q = e + (allowance * std::cos(theta) - h) * n;
    t = e;
    finalStart = s - flank * f;
    finalEnd = e - h * n;
    v = e + clearance * n;
  }
  const V2 r = v - d;

  int k = passes;
  double stepFraction = 0.0;
  double remainderFraction = 0.0;
  if (IsDepthMode()) {
    const double J = std::fabs(PASS_DEPTH.GetValueInUse());
    if (J < kShortestLatheLength) return refuse(kFewPassDepthsMessage);
    const double a = std::hypot(t.x - q.x, t.z - q.z);
    // An infeed of 1 at a pass depth of 0.3 gives 3 whole depths and a rest of 0.1: k is 4, and
    // roughing goes to 0.1, 0.4 and 0.7 before the final pass.
    const double whole = std::floor(a / J);
    stepFraction = a > 0 ? J / a : 1.0;
    const double rest = a - whole * J;
    k = static_cast<int>(whole);
    if (rest > kRemainderWorthAPass) {
      k += 1;
      remainderFraction = rest / a;
    }
    if (whole < 2) ShowMessage(kFewPassDepthsMessage);
  }
  double u = 0.0;
  // By count, u runs as sqrt(g / (k - 1)): five passes rough to 0.5, 0.707, 0.866 and 1 of the way
  // to q, in shrinking steps. A single pass skips this, as k - 1 would divide by zero.
  if (k > 1) {
    if (IsDepthMode()) u = remainderFraction > 0 ? remainderFraction : stepFraction;
    else u = 1.0 / std::sqrt(k - 1.0);
  }

  WriteRapidMove(modal, stream, r.x, r.z, 0.0);
  const int starts = NUMSTARTS.GetInt();
  const double retract[2] = {v.x, v.z};
  for (int g = 1; g <= k - 1; ++g) {
    stream.Append("(PASS #").AppendInt(g).Append(")\n");
    // The end moves from the surface at t (u = 0) to q (u = 1); the start is where the thread's
    // direction through it meets the flank line.
    const V2 passEnd = q + (1.0 - u) * (t - q);
    const V2 passStart = Meet(passEnd, d, p, f);
    const V2 approach = Meet(passStart, n, r, v - r);
    const double end[2] = {passEnd.x, passEnd.z};
    const double start[2] = {passStart.x, passStart.z};
    // Each depth is cut on all starts before the next one; the code packs both numbers, so start 2
    // of 3 is 196610.
    for (int i = 1; i <= starts; ++i) {
      WriteRapidMove(modal, stream, approach.x, approach.z, 0.0);
      WriteThreadPass(modal, stream, end, start, starts * 65536 + i);
      WriteThreadRetract(modal, stream, retract);
    }
    if (IsDepthMode()) u += stepFraction;
    else u += (std::sqrt(g + 1.0) - std::sqrt(static_cast<double>(g))) / std::sqrt(k - 1.0);
  }
  const double end[2] = {finalEnd.x, finalEnd.z};
  const double start[2] = {finalStart.x, finalStart.z};
  // Pass 0 is the final pass, so it is written even without spring passes, which repeat it with no
  // further infeed.
  for (int j = 0; j <= SPRING_PASSES.GetInt(); ++j) {
    if (j == 0) stream.Append("(PASS #").AppendInt(k).Append(")\n");
    else stream.Append("(SPRING PASS #").AppendInt(j).Append(")\n");
    for (int i = 1; i <= starts; ++i) {
      WriteRapidMove(modal, stream, r.x, r.z, 0.0);
      WriteThreadPass(modal, stream, end, start, starts * 65536 + i);
      WriteThreadRetract(modal, stream, retract);
    }
  }
  WriteRapidMove(modal, stream, r.x, r.z, 0.0);
}
