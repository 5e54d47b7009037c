// Numbers into other numbers: polar to X and Y, degrees-minutes-seconds, the point on the parallel
// through a third point equally far from a chord's ends, the right triangle, a ratio and surface speed.
// Their rows are stored as computed: nothing is doubled on lathes.

#include "board/SysStat.h"
#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpFigure.h"
#include "screens/mathhelp/MathHelpVectors.h"
#include "framework/ScreenDirectory.h"

using namespace mathhelp;

namespace {

// Both ends are excluded: an angle of 0 counts as not given, and at 0 or 90 degrees the triangle
// would have no size or a formula would divide by about 0.
bool IsValidAngle(double degrees) { return degrees > 0 && degrees < 90; }

// How many of the first three inputs are greater than 0.
int PositiveCount(const CMathHelpCalc& calc) {
  // Zero and negative inputs count as not given.
  int count = 0;
  for (int i = 0; i < 3; ++i) count += calc.InputValue(i) > 0 ? 1 : 0;
  return count;
}

}  // namespace

// ---- 25: polar length and angle to X and Y.

CMathHelpPolar::CMathHelpPolar() : CMathHelpCalc(2, 2, 1) {}

// The prompts follow the order in which Compute reads the inputs: length as 0, angle as 1.
void CMathHelpPolar::SetupFields() {
  SetTitle(246);
  AddPrompt(339);
  SetInputKind(0, 1);
  AddPrompt(343);
  AddOutput(436);
  AddOutput(437);
  SetLabel(2, "X,Y");
  SetLabel(3, 6);
  SetLabel(4, 5);
}

// Length 5 at 36.87 degrees gives X 4.0 and Y 3.0, the same numbers as the sample diagram.
void CMathHelpPolar::Compute() {
  const double length = InputValue(0);
  const double angle = Radians(InputValue(1));
  const double row[2] = {length * std::cos(angle), length * std::sin(angle)};
  // AddRawRow gets no length, so the array must hold as many values as this calculator has in a
  // row.
  AddRawRow(row);
}

// Diagram values hold the result row first and the inputs after it, here X, Y, length, angle.
// Paint relies on this when it reads the length at 2 and the angle at 3.
void CMathHelpPolar::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({4.0, 3.0, 5.0, 36.87});
  else
    CopyInputsToDiagram();
}

void CMathHelpPolar::Paint(COpenGLWindow& window) {
  const CGeoPoint origin = Pt(0, 0);
  const double length = DiagramValue(2);
  const double angle = DiagramValue(3);
  // The point itself, never halved: this calculator's rows are stored as computed.
  const CGeoPoint p = Pt(length * std::cos(Radians(angle)), length * std::sin(Radians(angle)));
  CMathHelpFigure figure(window, {origin, Pt(length, 0), p});
  figure.Line(origin, Pt(length, 0));
  figure.Line(origin, p);
  // The absolute value keeps the arc's radius positive when a negative length is entered.
  figure.Arc(origin, 0.2 * std::fabs(length), 0.0, angle);
  figure.Text(Scale(p, 0.5), GetLabel(3));
  figure.Text(Pt(0.25 * length, 0.05 * length), GetLabel(4));
  figure.Result(p);
}

// ---- 26: degrees, minutes and seconds to decimal degrees.

CMathHelpDegrees::CMathHelpDegrees() : CMathHelpCalc(1, 1, 0) {}

void CMathHelpDegrees::SetupFields() {
  SetTitle(247);
  AddPrompt(552);
  AddPrompt(553);
  AddPrompt(554);
  SetInputKind(0, 2);
  SetInputKind(1, 3);
  SetInputKind(2, 4);
  AddOutput(552);
}

// Degrees and minutes lose their fractions, while seconds keep theirs. The factors are 1/60 and
// 1/3600, so 12, 30 and 36 give 12 + 0.5 + 0.01 = 12.51.
void CMathHelpDegrees::Compute() {
  const double value = std::floor(InputValue(0)) + std::floor(InputValue(1)) * 0.016666666666666666 +
                       InputValue(2) * 0.0002777777777777778;
  // A row of one value, so its address serves as the array.
  AddRawRow(&value);
}

// There is no figure for this conversion, so no diagram values are needed.
void CMathHelpDegrees::SetDiagramPoints() {}
void CMathHelpDegrees::Paint(COpenGLWindow&) {}

// ---- 27: the point on the parallel through P3 that is equally far from the chord's ends.

// Its X is stored as computed, so the diagram never halves it.
CMathHelpParallelPoint::CMathHelpParallelPoint() : CMathHelpCalc(3, 3, 1, 0) {}

void CMathHelpParallelPoint::SetupFields() {
  SetTitle(248);
  for (int id : {326, 327, 328, 329, 330, 332}) AddPrompt(id);
  AddOutput(436);
  AddOutput(437);
  AddOutput(694);
  for (int slot = 2; slot <= 4; ++slot) SetLabel(slot, slot - 2);
  SetLabel(5, 318);
  SetLabel(6, 694);
}

void CMathHelpParallelPoint::Compute() {
  const CGeoPoint p1 = Pt(InputValue(0), InputValue(1));
  const CGeoPoint p2 = Pt(InputValue(2), InputValue(3));
  const CGeoPoint p3 = Pt(InputValue(4), InputValue(5));
  // Equal chord ends give neither a direction nor a bisector.
  if (Distance(p1, p2) == 0) return;
  const CGeoSegment parallel(p3, Add(p3, Sub(p1, p2)));
  const CGeoPoint m = Midpoint(p1, p2);
  // A quarter turn of the chord gives the bisector's direction. It is square to the parallel, so
  // the two lines meet whenever the chord has a length.
  const CGeoSegment bisector(m, Add(m, RotateVector(Sub(p1, p2), 1.5707963, -1)));
  const CGeoPoint g = parallel.PointAt(MeetingParameter(parallel, bisector));
  const double row[3] = {g.x, g.y, Distance(g, p3)};
  AddRawRow(row);
}

// Three results come first in the sample, then P1, P2 and P3, matching the row that Compute adds.
void CMathHelpParallelPoint::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({2.6, -0.2, 1.7889, 0.0, 0.0, 4.0, 2.0, 1.0, -1.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpParallelPoint::Paint(COpenGLWindow& window) {
  const CGeoPoint p1 = InputPoint(0), p2 = InputPoint(2), p3 = InputPoint(4);
  const CGeoPoint g = ResultPoint(0);
  // The result is equally far from P1 and P2, so a circle of this radius passes through both.
  const double radius = Distance(g, p1);
  const bool result = HasResult();
  // Without a result the two extra points fall on P1 and do not widen the figure.
  CMathHelpFigure figure(window, {p1, p2, p3, result ? Pt(g.x - radius, g.y) : p1,
                                  result ? Pt(g.x + radius, g.y + radius) : p1});
  if (result) {
    // The arc starts in the direction of P1 and sweeps half a turn.
    const double from = Degrees(std::atan2(p1.y - g.y, p1.x - g.x));
    figure.Arc(g, radius, from, 180.0, 1.25);
    figure.Line(g, p3, 1.0);
    figure.Text(Midpoint(g, p3), GetLabel(6));
    figure.Result(g, GetLabel(5).c_str());
  }
  figure.Labelled(p1, 315, GetLabel(2));
  figure.Labelled(p2, 225, GetLabel(3));
  figure.Labelled(p3, 315, GetLabel(4));
}

// ---- 28: the right triangle.

CMathHelpRightTriangle::CMathHelpRightTriangle() : CMathHelpCalc(5, 5, 0) {}

// Prompts and outputs use the same five texts in the same order, because each quantity can be
// either given or calculated: legs a and b, hypotenuse c, then the two angles.
void CMathHelpRightTriangle::SetupFields() {
  SetTitle(822);
  for (int id : {160, 161, 162, 166, 420}) AddPrompt(id);
  for (int i = 0; i < 5; ++i) SetInputKind(i, 1);
  for (int id : {160, 161, 162, 166, 420}) AddOutput(id);
}

// A side scores 2 and a valid angle 1, and 3 points are enough. Two sides or a side and an angle
// pass; two angles reach 2, since they fix the shape but not the size. Once the compute state is
// not 0 the inputs no longer matter.
bool CMathHelpRightTriangle::NeedsMoreInput() {
  if (ComputeState() != 0) return true;
  int known = 0;
  for (int i = 0; i < 3; ++i) known += InputValue(i) > 0 ? 2 : 0;
  known += IsValidAngle(InputValue(3)) ? 1 : 0;
  known += IsValidAngle(InputValue(4)) ? 1 : 0;
  return known < 3;
}

// Takes the first usable pair in a fixed order: both legs, a leg with the hypotenuse, a leg with
// an angle, the hypotenuse with an angle. Further inputs are replaced by calculated values, so the
// row is consistent in itself. Alpha lies between a and c, opposite b.
void CMathHelpRightTriangle::Compute() {
  double a = InputValue(0), b = InputValue(1), c = InputValue(2);
  double alpha = InputValue(3), beta = InputValue(4);
  if (a > 0) {
    if (b > 0) {
      // Legs 15 and 8 give c = 17, alpha = 28.0725 and beta = 61.9275.
      c = std::sqrt(a * a + b * b);
      alpha = Degrees(std::atan(b / a));
      beta = Degrees(std::atan(a / b));
    } else if (c > a) {
      // Reached only with c longer than a, which keeps the root's argument positive. A shorter c
      // is passed over and replaced if an angle is given.
      b = std::sqrt(c * c - a * a);
      alpha = Degrees(std::acos(a / c));
      beta = Degrees(std::asin(a / c));
    } else if (IsValidAngle(alpha)) {
      // With a = 10 and alpha = 30 this gives b = 5.7735, c = 11.547 and beta = 60.
      b = a * std::tan(Radians(alpha));
      c = a / std::cos(Radians(alpha));
      beta = 90 - alpha;
    } else if (IsValidAngle(beta)) {
      b = a / std::tan(Radians(beta));
      c = a / std::sin(Radians(beta));
      alpha = 90 - beta;
    } else {
      // One leg alone does not fix the triangle, so no row is added.
      return;
    }
  } else if (b > 0) {
    if (c > b) {
      a = std::sqrt(c * c - b * b);
      alpha = Degrees(std::asin(b / c));
      beta = Degrees(std::acos(b / c));
    } else if (IsValidAngle(alpha)) {
      a = b / std::tan(Radians(alpha));
      c = b / std::sin(Radians(alpha));
      beta = 90 - alpha;
    } else if (IsValidAngle(beta)) {
      a = b * std::tan(Radians(beta));
      c = b / std::cos(Radians(beta));
      alpha = 90 - beta;
    } else {
      return;
    }
  } else if (c > 0) {
    // Both legs are missing here, so the hypotenuse needs an angle: c = 17 and alpha = 28.0725
    // give a = 15 and b = 8.
    if (IsValidAngle(alpha)) {
      a = c * std::cos(Radians(alpha));
      b = c * std::sin(Radians(alpha));
      beta = 90 - alpha;
    } else if (IsValidAngle(beta)) {
      a = c * std::sin(Radians(beta));
      b = c * std::cos(Radians(beta));
      alpha = 90 - beta;
    } else {
      return;
    }
  } else {
    return;
  }
  const double row[5] = {a, b, c, alpha, beta};
  AddRawRow(row);
}

void CMathHelpRightTriangle::SetDiagramPoints() {
  if (ComputeState() == 0) SetSample({15.0, 8.0, 17.0, 28.0725, 61.9275});
}

void CMathHelpRightTriangle::Paint(COpenGLWindow& window) {
  // The row starts with a and b, so the legs are diagram values 0 and 1.
  double a = DiagramValue(0), b = DiagramValue(1);
  // Without a solution the sample proportions stand in.
  if (!HasResult() || !(a > 0) || !(b > 0)) {
    a = 15.0;
    b = 8.0;
  }
  const CGeoPoint o = Pt(0, 0), right = Pt(a, 0), top = Pt(a, b);
  CMathHelpFigure figure(window, {o, right, top});
  figure.Line(o, right);
  figure.Line(right, top);
  figure.Line(top, o);
  // The right-angle mark takes its size from the longer leg: 0.9 for legs 15 and 8.
  const double mark = 0.06 * std::fmax(a, b);
  figure.Line(Pt(a - mark, 0), Pt(a - mark, mark), 1.0);
  figure.Line(Pt(a - mark, mark), Pt(a, mark), 1.0);
  // Worked out from the legs as drawn, so the arcs also fit when the sample proportions are used.
  const double alpha = Degrees(std::atan2(b, a));
  figure.Arc(o, 0.25 * a, 0.0, alpha);
  // From the top corner the hypotenuse points to 180 + alpha and the leg b to 270. With alpha =
  // 28.07 the arc starts at 208.07 and sweeps 61.93.
  figure.Arc(top, 0.25 * b, 270.0 - (90.0 - alpha), 90.0 - alpha);
  figure.Text(Pt(a / 2, -0.08 * b), "A");
  figure.Text(Pt(a * 1.03, b / 2), "B");
  figure.Text(Pt(a / 2 - 0.05 * a, b / 2 + 0.08 * b), "C");
  figure.Text(Pt(0.3 * a, 0.03 * b), "G");
  figure.Text(Pt(a * 0.93, b * 0.7), "H");
}

// ---- 30: a ratio, q1 = q2 x q3.

CMathHelpRatio::CMathHelpRatio() : CMathHelpCalc(3, 3, 0) {}

void CMathHelpRatio::SetupFields() {
  SetTitle(621);
  for (int id : {596, 350, 598}) AddPrompt(id);
  for (int i = 0; i < 3; ++i) SetInputKind(i, 1);
  for (int id : {596, 350, 598}) AddOutput(id);
}

// Two of the three values must be positive. A compute state other than 0 answers true whatever the
// inputs are.
bool CMathHelpRatio::NeedsMoreInput() { return ComputeState() != 0 || PositiveCount(*this) < 2; }

// The given pair decides which value is calculated: q1 = 6 and q2 = 2 give q3 = 3. If all three
// are given, q3 is the one replaced.
void CMathHelpRatio::Compute() {
  double q1 = InputValue(0), q2 = InputValue(1), q3 = InputValue(2);
  if (q1 > 0 && q2 > 0)
    q3 = q1 / q2;
  else if (q3 > 0 && q2 > 0)
    q1 = q2 * q3;
  else if (q1 > 0 && q3 > 0)
    q2 = q1 / q3;
  else
    return;
  const double row[3] = {q1, q2, q3};
  AddRawRow(row);
}

void CMathHelpRatio::SetDiagramPoints() {}
void CMathHelpRatio::Paint(COpenGLWindow&) {}

// ---- 31: surface speed S of a diameter D turning at n.

CMathHelpSurfaceSpeed::CMathHelpSurfaceSpeed() : CMathHelpCalc(3, 3, 0) {}

void CMathHelpSurfaceSpeed::SetupFields() {
  SetTitle(622);
  for (int id : {350, 117, 594}) AddPrompt(id);
  for (int i = 0; i < 3; ++i) SetInputKind(i, 1);
  for (int id : {350, 117, 594}) AddOutput(id);
}

bool CMathHelpSurfaceSpeed::NeedsMoreInput() { return ComputeState() != 0 || PositiveCount(*this) < 2; }

void CMathHelpSurfaceSpeed::Compute() {
  // Dividing n x d by k is pi x d x n / 1000 in metric or / 12 in inch, which turns millimetres
  // into metres or inches into feet.
  const double k = (GetSysStat().IsMetric() ? 1000.0 : 12.0) / 3.141592653589793;
  // In metric, n = 1000 and d = 50 give s = 50000 / 318.31 = 157.08. With all three given, s is
  // calculated again from n and d.
  double n = InputValue(0), d = InputValue(1), s = InputValue(2);
  if (n > 0 && d > 0)
    s = n * d / k;
  else if (n > 0 && s > 0)
    d = s * k / n;
  else if (d > 0 && s > 0)
    n = s * k / d;
  else
    return;
  const double row[3] = {n, d, s};
  AddRawRow(row);
}

void CMathHelpSurfaceSpeed::SetDiagramPoints() {}
void CMathHelpSurfaceSpeed::Paint(COpenGLWindow&) {}

// The calculators are defined before their registrations, which take their addresses.
CMathHelpPolar Help_GroupF_Type25;
CMathHelpDegrees Help_GroupF_Type26;
CMathHelpParallelPoint Help_GroupF_Type27;
CMathHelpRightTriangle Help_GroupG_Trig_Triangle;
CMathHelpRatio Help_GroupF_Type30;
CMathHelpSurfaceSpeed Help_GroupF_Type31;
static const ScreenNameRegistration Type25Registration("Help_GroupF_Type25", &Help_GroupF_Type25);
static const ScreenNameRegistration Type26Registration("Help_GroupF_Type26", &Help_GroupF_Type26);
static const ScreenNameRegistration Type27Registration("Help_GroupF_Type27", &Help_GroupF_Type27);
static const ScreenNameRegistration TriangleRegistration("Help_GroupG_Trig_Triangle", &Help_GroupG_Trig_Triangle);
static const ScreenNameRegistration Type30Registration("Help_GroupF_Type30", &Help_GroupF_Type30);
static const ScreenNameRegistration Type31Registration("Help_GroupF_Type31", &Help_GroupF_Type31);
