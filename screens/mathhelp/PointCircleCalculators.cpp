// Single points and circles: centres through two points, a point rotated about another, a distance,
// the apex that sees a chord under an angle, and the circle through three points.

#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpFigure.h"
#include "screens/mathhelp/MathHelpVectors.h"
#include "framework/ScreenDirectory.h"

using namespace mathhelp;

namespace {

// The four coordinate prompts go in first, so the points are inputs 0 to 3, where First and Second
// read them. A prompt the caller adds afterwards becomes input 4.
void SetupTwoPointFields(CMathHelpCalc& calc, int title) {
  calc.SetTitle(title);
  for (int id : {326, 327, 328, 329}) calc.AddPrompt(id);
  calc.SetLabel(2, 0);
  calc.SetLabel(3, 1);
}

CGeoPoint First(const CMathHelpCalc& calc) { return Pt(calc.InputValue(0), calc.InputValue(1)); }
CGeoPoint Second(const CMathHelpCalc& calc) { return Pt(calc.InputValue(2), calc.InputValue(3)); }

// The circle about a centre through a point, the lines from the centre to the two points, and an arc
// for the angle between them.
void PaintAngleFigure(CMathHelpFigure& figure, const CGeoPoint& centre, const CGeoPoint& p1, const CGeoPoint& p2) {
  const double radius = Distance(centre, p1);
  figure.Circle(centre, radius, 1.0);
  figure.Line(centre, p1);
  figure.Line(centre, p2);
  const double from = Degrees(std::atan2(p1.y - centre.y, p1.x - centre.x));
  // The difference of two atan2 angles can be negative, so it is brought up to 0 or more: from 170
  // to -170 degrees gives -340, which becomes a sweep of 20.
  double sweep = Degrees(std::atan2(p2.y - centre.y, p2.x - centre.x)) - from;
  while (sweep < 0) sweep += 360;
  figure.Arc(centre, 0.25 * radius, from, sweep);
}

}  // namespace

// ---- 20: centres of the circles of radius R through two points.

CMathHelpCentresThroughPoints::CMathHelpCentresThroughPoints() : CMathHelpCalc(2, 2, 1) {}

void CMathHelpCentresThroughPoints::SetupFields() {
  SetupTwoPointFields(*this, 241);
  AddPrompt(339);
  SetInputKind(4, 1);
  AddOutput(436);
  AddOutput(437);
  SetLabel(4, 6);
}

// Both centres lie on the perpendicular bisector of P1 P2, at the distance v from its midpoint
// that Pythagoras gives from r and half the chord. For (-5, 12), (5, 12) and r 13, d is 10 and v
// is sqrt(169 - 25) = 12, so the centres are (0, 0) and (0, 24).
void CMathHelpCentresThroughPoints::Compute() {
  const CGeoPoint p1 = First(*this), p2 = Second(*this);
  const double r = InputValue(4);
  const double d = Distance(p1, p2);
  // Coinciding points would allow endlessly many circles, and a diameter shorter than the chord
  // cannot reach both points. Either way no row is added and the calculator has no solution.
  if (d <= 0 || 2 * r < d) return;
  const CGeoPoint m = Midpoint(p1, p2);
  const double v = std::sqrt(std::fmax(0.0, r * r - (d / 2) * (d / 2)));
  // When the chord is practically a diameter, the two centres fall together on the midpoint, so a
  // single row is given instead of two equal ones.
  if (v > 0.00001) {
    const CGeoPoint k = RotateVector(Sub(p1, p2), kPi / 2, v);
    AddSolutionPoint(Add(m, k));
    AddSolutionPoint(Sub(m, k));
  } else {
    AddSolutionPoint(m);
  }
}

void CMathHelpCentresThroughPoints::SetDiagramPoints() {
  // Before there is anything to compute, the figure shows a worked sample. Its values are laid out
  // as a result row followed by the inputs: centre (0, 0), then P1, P2 and the radius 13.
  if (ComputeState() == 0)
    SetSample({0.0, 0.0, -5.0, 12.0, 5.0, 12.0, 13.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpCentresThroughPoints::Paint(COpenGLWindow& window) {
  const CGeoPoint p1 = InputPoint(0), p2 = InputPoint(2), centre = ResultPoint(0);
  // Inputs follow the result row in the diagram values, so input 4, the radius, is found at row
  // width + 4. With two values in a row that is index 6.
  const double radius = DiagramValue(GetRowWidth() + 4);
  const bool result = HasResult();
  // The corners of the circle's box are handed over only with a result. Otherwise P1 and P2 are
  // repeated, so that a centre without meaning does not influence the figure.
  CMathHelpFigure figure(window, {p1, p2, result ? Pt(centre.x - radius, centre.y - radius) : p1,
                                  result ? Pt(centre.x + radius, centre.y + radius) : p2});
  if (result) {
    figure.Circle(centre, radius);
    const CGeoPoint at45 = Add(centre, RotateVector(Pt(1, 0), Radians(45), radius));
    figure.Line(centre, at45, 1.0);
    figure.Text(Midpoint(centre, at45), GetLabel(4));
    figure.Result(centre);
  }
  figure.Labelled(p1, 315, GetLabel(2));
  figure.Labelled(p2, 225, GetLabel(3));
}

// ---- 21: a point rotated about another.

CMathHelpRotatePoint::CMathHelpRotatePoint() : CMathHelpCalc(2, 2, 1) {}

void CMathHelpRotatePoint::SetupFields() {
  SetupTwoPointFields(*this, 242);
  AddPrompt(343);
  AddOutput(436);
  AddOutput(437);
}

// Turns P2 about P1 by the angle in both senses and gives a row for each. The length argument -1
// keeps the vector's own length, so the distance to the pivot is unchanged: (-5, 12) about (0, 0)
// by 45.2397 degrees gives (5, 12) and about (-12.04, 4.90).
void CMathHelpRotatePoint::Compute() {
  const CGeoPoint p1 = First(*this);
  const CGeoPoint v = Sub(Second(*this), p1);
  const double a = Radians(InputValue(4));
  AddSolutionPoint(Add(p1, RotateVector(v, a, -1)));
  AddSolutionPoint(Add(p1, RotateVector(v, -a, -1)));
}

void CMathHelpRotatePoint::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({5.0, 12.0, 0.0, 0.0, -5.0, 12.0, 45.2397});
  else
    CopyInputsToDiagram();
}

void CMathHelpRotatePoint::Paint(COpenGLWindow& window) {
  const CGeoPoint pivot = InputPoint(0), p2 = InputPoint(2), r = ResultPoint(0);
  const double radius = Distance(pivot, p2);
  // The turned point stays on the circle about the pivot through P2, so the box of that circle
  // holds the whole figure.
  CMathHelpFigure figure(window, {Pt(pivot.x - radius, pivot.y - radius), Pt(pivot.x + radius, pivot.y + radius)});
  PaintAngleFigure(figure, pivot, p2, r);
  figure.Result(r);
  figure.Labelled(pivot, 315, GetLabel(2));
  figure.Labelled(p2, 135, GetLabel(3));
}

// ---- 22: the distance of two points.

CMathHelpDistance::CMathHelpDistance() : CMathHelpCalc(1, 1, 0) {}

void CMathHelpDistance::SetupFields() {
  SetupTwoPointFields(*this, 243);
  AddOutput(430);
  SetLabel(4, 4);
}

void CMathHelpDistance::Compute() {
  const double distance = Distance(First(*this), Second(*this));
  // The result is a lone number and not a point, so it goes in as a raw row of one value. Equal
  // points give the valid result 0.
  AddRawRow(&distance);
}

void CMathHelpDistance::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({13.0, 0.0, 0.0, -5.0, 12.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpDistance::Paint(COpenGLWindow& window) {
  // The result row is one value wide here, so the points start at diagram values 1 and 3. In the
  // sample, value 0 is the distance: sqrt(25 + 144) = 13.
  const CGeoPoint p1 = DiagramPoint(1), p2 = DiagramPoint(3);
  const double radius = Distance(p1, p2);
  CMathHelpFigure figure(window, {Pt(p1.x - radius, p1.y - radius), Pt(p1.x + radius, p1.y + radius)});
  figure.Circle(p1, radius, 1.0);
  figure.Line(p1, p2);
  const CGeoPoint at45 = Add(p1, RotateVector(Pt(1, 0), Radians(45), radius));
  figure.Line(p1, at45, 1.0);
  figure.Text(Midpoint(p1, at45), GetLabel(4));
  figure.Labelled(p1, 315, GetLabel(2));
  figure.Labelled(p2, 135, GetLabel(3));
}

// ---- 23: the apex from which the chord P1 P2 is seen under the angle A.

CMathHelpChordApex::CMathHelpChordApex() : CMathHelpCalc(2, 2, 1) {}

void CMathHelpChordApex::SetupFields() {
  SetupTwoPointFields(*this, 244);
  AddPrompt(343);
  AddOutput(436);
  AddOutput(437);
}

// The apex is that of an isosceles triangle over the chord: half the chord divided by the tangent
// of half the angle is its height e on the perpendicular bisector. For (5, 12), (-5, 12) and
// 45.2397 degrees, u is 5 and t about 0.4167, so e is 12 and the apexes are (0, 0) and (0, 24).
void CMathHelpChordApex::Compute() {
  const CGeoPoint p1 = First(*this), p2 = Second(*this);
  const double angle = InputValue(4);
  // A chord is seen under an angle above 0 and up to a straight angle; any other has no apex.
  if (!(angle > 0) || angle > 180) return;
  const CGeoPoint m = Midpoint(p1, p2);
  const double u = Distance(m, p1);
  const double t = std::tan(Radians(angle) / 2);
  // Angles under about 0.0036 degrees would put the apex practically at infinity, so they give no
  // row. This also keeps the division below away from zero.
  if (t * t <= 1e-9) return;
  const double e = u / t;
  const CGeoPoint k = RotateVector(Sub(p1, p2), kPi / 2, e);
  AddSolutionPoint(Add(m, k));
  // At 180 degrees the height shrinks to practically nothing and both apexes fall on the midpoint,
  // so the second row is left out.
  if (e > 0.00001) AddSolutionPoint(Sub(m, k));
}

void CMathHelpChordApex::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({0.0, 0.0, 5.0, 12.0, -5.0, 12.0, 45.2397});
  else
    CopyInputsToDiagram();
}

void CMathHelpChordApex::Paint(COpenGLWindow& window) {
  const CGeoPoint p1 = InputPoint(0), p2 = InputPoint(2), apex = ResultPoint(0);
  const bool result = HasResult();
  const double radius = result ? Distance(apex, p1) : 0.0;
  CMathHelpFigure figure(window, {p1, p2, result ? Pt(apex.x - radius, apex.y - radius) : p1,
                                  result ? Pt(apex.x + radius, apex.y + radius) : p2});
  if (result) {
    // The apex is equally far from both ends of the chord, so the circle drawn through P2 passes
    // through P1 as well.
    PaintAngleFigure(figure, apex, p2, p1);
    figure.Result(apex);
  } else {
    figure.Line(p1, p2);
  }
  figure.Labelled(p1, 45, GetLabel(2));
  figure.Labelled(p2, 135, GetLabel(3));
}

// ---- 24: the circle through three points.

CMathHelpThreePointCircle::CMathHelpThreePointCircle() : CMathHelpCalc(3, 3, 1) {}

void CMathHelpThreePointCircle::SetupFields() {
  SetTitle(245);
  for (int id : {326, 327, 328, 329, 330, 332}) AddPrompt(id);
  AddOutput(436);
  AddOutput(437);
  AddOutput(212);
  for (int slot = 2; slot <= 4; ++slot) SetLabel(slot, slot - 2);
  SetLabel(5, 4);
}

// The centre is where the perpendicular bisectors of P1 P2 and P1 P3 cross, and its distance to P1
// is the radius. The points (25, 60), (-39, 52) and (-60, -25) give centre (0, 0) and radius 65,
// since 25² + 60² = 4225.
void CMathHelpThreePointCircle::Compute() {
  const CGeoPoint p1 = First(*this), p2 = Second(*this), p3 = Pt(InputValue(4), InputValue(5));
  const CGeoPoint m12 = Midpoint(p1, p2), m13 = Midpoint(p1, p3);
  // A bisector is described by two of its points: the midpoint, and the midpoint moved by the
  // chord turned through a right angle. Equal points would leave it without a direction, which is
  // why the distances are checked before use.
  const CGeoSegment b1(m12, Add(m12, RotateVector(Sub(p1, p2), kPi / 2, -1)));
  const CGeoSegment b2(m13, Add(m13, RotateVector(Sub(p1, p3), kPi / 2, -1)));
  // Three points on one line have parallel bisectors and no circle. The check has to come before
  // MeetingParameter, which returns a number without telling whether the lines met.
  if (Distance(p1, p2) == 0 || Distance(p1, p3) == 0 || !LinesMeet(b1, b2)) return;
  const CGeoPoint centre = b1.PointAt(MeetingParameter(b1, b2));
  AddSolutionPointValue(centre, Distance(centre, p1));
}

void CMathHelpThreePointCircle::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({0.0, 0.0, 65.0, 25.0, 60.0, -39.0, 52.0, -60.0, -25.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpThreePointCircle::Paint(COpenGLWindow& window) {
  const CGeoPoint p1 = InputPoint(0), p2 = InputPoint(2), p3 = InputPoint(4), centre = ResultPoint(0);
  // The radius is a computed value here, the third of the result row after the centre's X and Y,
  // not an input.
  const double radius = DiagramValue(2);
  const bool result = HasResult();
  CMathHelpFigure figure(window, {p1, p2, p3, result ? Pt(centre.x - radius, centre.y - radius) : p1,
                                  result ? Pt(centre.x + radius, centre.y + radius) : p1});
  if (result) {
    figure.Circle(centre, radius);
    const CGeoPoint at335 = Add(centre, RotateVector(Pt(1, 0), Radians(335), radius));
    figure.Line(centre, at335, 1.0);
    figure.Text(Midpoint(centre, at335), GetLabel(5));
    figure.Result(centre);
  }
  figure.Labelled(p1, 60, GetLabel(2));
  figure.Labelled(p2, 145, GetLabel(3));
  figure.Labelled(p3, 245, GetLabel(4));
}

CMathHelpCentresThroughPoints Help_GroupE_Type20;
CMathHelpRotatePoint Help_GroupE_Type21;
CMathHelpDistance Help_GroupE_Type22;
CMathHelpChordApex Help_GroupE_Type23;
CMathHelpThreePointCircle Help_GroupE_Type24;
// Statics of one source file are constructed in the order they are defined, so with the
// registrations below the screens, each address handed over belongs to a finished object.
static const ScreenNameRegistration Type20Registration("Help_GroupE_Type20", &Help_GroupE_Type20);
static const ScreenNameRegistration Type21Registration("Help_GroupE_Type21", &Help_GroupE_Type21);
static const ScreenNameRegistration Type22Registration("Help_GroupE_Type22", &Help_GroupE_Type22);
static const ScreenNameRegistration Type23Registration("Help_GroupE_Type23", &Help_GroupE_Type23);
static const ScreenNameRegistration Type24Registration("Help_GroupE_Type24", &Help_GroupE_Type24);
