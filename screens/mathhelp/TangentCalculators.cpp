// Tangents: the outer and crossed tangent lines of two circles, the tangents from a point to a circle,
// and the circles of a given radius that touch two circles.

#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpFigure.h"
#include "screens/mathhelp/MathHelpVectors.h"
#include "framework/ScreenDirectory.h"

using namespace mathhelp;

namespace {

// Circle one is inputs 0-2, circle two inputs 3-5 (centre X, Y, radius).
struct TwoCircles {
  CGeoPoint c1;
  double r1;
  CGeoPoint c2;
  double r2;
};

// The braces fill the fields by position, so the order of the fields in TwoCircles and the order
// of the inputs here must change together.
TwoCircles ReadTwoCircles(const CMathHelpCalc& calc) {
  return {Pt(calc.InputValue(0), calc.InputValue(1)), calc.InputValue(2), Pt(calc.InputValue(3), calc.InputValue(4)),
          calc.InputValue(5)};
}

// The order of the prompt ids decides the input numbers: each circle's radius comes right after
// its centre, as inputs 2 and 5, and those two get the input kind used for radii.
void SetupTwoCircleFields(CMathHelpCalc& calc, int title) {
  calc.SetTitle(title);
  for (int id : {326, 327, 339, 328, 329, 340}) calc.AddPrompt(id);
  calc.SetInputKind(2, 1);
  calc.SetInputKind(5, 1);
}

// Both circles, the line between the two tangent points of the row, and the radius lines.
void PaintTangentLine(CMathHelpFigure& figure, const CMathHelpCalc& calc, const CGeoPoint& c1, double r1,
                      const CGeoPoint& c2, double r2, const CGeoPoint& t1, const CGeoPoint& t2, bool result) {
  figure.Circle(c1, r1);
  figure.Circle(c2, r2);
  // The radius lines point at 120 and 60 degrees whatever the tangents do, so they and their
  // labels can be drawn without a result. For centre (1, 1) and radius 10 the first ends at about
  // (-4, 9.66).
  const CGeoPoint at120 = Add(c1, CMathHelpCalc::RotateVector(Pt(1, 0), Radians(120), r1));
  const CGeoPoint at60 = Add(c2, CMathHelpCalc::RotateVector(Pt(1, 0), Radians(60), r2));
  figure.Line(c1, at120, 1.0);
  figure.Line(c2, at60, 1.0);
  figure.Text(Midpoint(c1, at120), calc.GetLabel(5));
  figure.Text(Midpoint(c2, at60), calc.GetLabel(6));
  if (result) {
    figure.Line(t1, t2);
    figure.Result(t1, "1");
    figure.Result(t2, "2");
  }
  figure.Labelled(c1, 315, calc.GetLabel(2));
  figure.Labelled(c2, 315, calc.GetLabel(3));
}

CGeoPoint BoxLow(const CGeoPoint& c, double r) { return Pt(c.x - r, c.y - r); }
CGeoPoint BoxHigh(const CGeoPoint& c, double r) { return Pt(c.x + r, c.y + r); }

// The outer and the crossed tangents: two circles in, the two tangent points of a line out.
void SetupTangentLineFields(CMathHelpCalc& calc, int title) {
  SetupTwoCircleFields(calc, title);
  // The four outputs are X and Y of the tangent point on circle one, then on circle two, the order
  // in which the Compute methods add them.
  for (int id : {326, 327, 328, 329}) calc.AddOutput(id);
  calc.SetLabel(2, 0);
  calc.SetLabel(3, 1);
  calc.SetLabel(4, 2);
  calc.SetLabel(5, 6);
  calc.SetLabel(6, 7);
}

void PaintTangentLineFigure(const CMathHelpCalc& calc, COpenGLWindow& window, const CGeoPoint& c1, double r1,
                            const CGeoPoint& c2, double r2, const CGeoPoint& t1, const CGeoPoint& t2, bool result) {
  // Tangent points lie on the circles, so the boxes of the two circles already enclose everything
  // that is drawn.
  CMathHelpFigure figure(window, {BoxLow(c1, r1), BoxHigh(c1, r1), BoxLow(c2, r2), BoxHigh(c2, r2)});
  PaintTangentLine(figure, calc, c1, r1, c2, r2, t1, t2, result);
}

}  // namespace

// ---- 16: outer tangents.

CMathHelpOuterTangents::CMathHelpOuterTangents() : CMathHelpCalc(4, 4, 2) {}

void CMathHelpOuterTangents::SetupFields() { SetupTangentLineFields(*this, 237); }

// Finds the unit normal e that both radii to the tangent points share, once for each side of the
// centre line. For centres (1, 1) and (20, 2.5) with radii 10 and 7, d is about 19.06, v is 3 and
// phi about 99.06 degrees; one side gives the points (1.7919, 10.9686) and (20.5544, 9.478).
void CMathHelpOuterTangents::Compute() {
  const TwoCircles c = ReadTwoCircles(*this);
  const double d = Distance(c.c1, c.c2);
  const double v = std::fabs(c.r1 - c.r2);
  // Concentric circles, or one lying inside the other without touching, have no outer tangent. The
  // check also keeps the square root below from going negative.
  if (d <= 0 || v > d) return;
  // This vector points from the smaller circle's centre to the larger one's. The normal leans
  // toward the smaller circle, at an angle whose cosine is v / d from the opposite direction,
  // hence the subtraction from pi in phi. Equal radii give v = 0 and phi = 90 degrees: tangents
  // parallel to the centre line.
  const CGeoPoint a = c.r1 >= c.r2 ? Sub(c.c1, c.c2) : Sub(c.c2, c.c1);
  const double phi = 3.141592653589793 - std::atan2(std::sqrt(d * d - v * v), v);
  for (double sense : {1.0, -1.0}) {
    // Both points use the same e, not its opposite for one of them. That keeps the two circles on
    // the same side of the line, which makes it an outer tangent.
    const CGeoPoint e = Unit(RotateVector(a, sense * phi, -1));
    AddSolutionPoints(Add(c.c1, Scale(e, c.r1)), Add(c.c2, Scale(e, c.r2)));
  }
}

void CMathHelpOuterTangents::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({1.7919, 10.9686, 20.5544, 9.478, 1.0, 1.0, 10.0, 20.0, 2.5, 7.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpOuterTangents::Paint(COpenGLWindow& window) {
  // Diagram values hold the four results first, so in + 2 and in + 5 are inputs 2 and 5, the two
  // radii.
  const int in = GetRowWidth();
  PaintTangentLineFigure(*this, window, InputPoint(0), DiagramValue(in + 2), InputPoint(3), DiagramValue(in + 5),
                         ResultPoint(0), ResultPoint(1), HasResult());
}

// ---- 17: tangents from a point to a circle.

CMathHelpPointTangents::CMathHelpPointTangents() : CMathHelpCalc(2, 2, 1) {}

void CMathHelpPointTangents::SetupFields() {
  SetTitle(238);
  for (int id : {326, 327, 328, 329, 339}) AddPrompt(id);
  SetInputKind(4, 1);
  AddOutput(436);
  AddOutput(437);
  SetLabel(2, 0);
  SetLabel(3, 1);
  SetLabel(4, 2);
  SetLabel(5, 6);
}

// Point, centre and tangent point form a right triangle with the right angle at the tangent point.
// Its legs are r and the tangent length l, and a is the angle at the point between the line to the
// centre and the tangent. For P (10, 1), centre (1, 2) and r 5, l is sqrt(82 - 25), about 7.55, a
// is about 33.5 degrees, and one solution is (4.2043, 5.8383).
void CMathHelpPointTangents::Compute() {
  const CGeoPoint p = Pt(InputValue(0), InputValue(1));
  const CGeoPoint c = Pt(InputValue(2), InputValue(3));
  const double r = InputValue(4);
  const double e = Distance(p, c);
  // A point inside the circle has no tangent; one exactly on it is also left without a row, as the
  // tangent length would be 0.
  if (e <= r) return;
  const double l = std::sqrt(e * e - r * r);
  const double a = std::atan2(r, l);
  AddSolutionPoint(Add(p, RotateVector(Sub(c, p), a, l)));
  AddSolutionPoint(Add(p, RotateVector(Sub(c, p), -a, l)));
}

void CMathHelpPointTangents::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({4.2043, 5.8383, 10.0, 1.0, 1.0, 2.0, 5.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpPointTangents::Paint(COpenGLWindow& window) {
  const int in = GetRowWidth();
  const CGeoPoint p = InputPoint(0), c = InputPoint(2), r = ResultPoint(0);
  const double radius = DiagramValue(in + 4);
  CMathHelpFigure figure(window, {p, BoxLow(c, radius), BoxHigh(c, radius)});
  figure.Circle(c, radius);
  const CGeoPoint at120 = Add(c, RotateVector(Pt(1, 0), Radians(120), radius));
  figure.Line(c, at120, 1.0);
  figure.Text(Midpoint(c, at120), GetLabel(5));
  if (HasResult()) {
    figure.Line(p, r);
    figure.Result(r);
  }
  figure.Labelled(p, 315, GetLabel(2));
  figure.Labelled(c, 315, GetLabel(3));
}

// ---- 18: crossed tangents.

CMathHelpCrossedTangents::CMathHelpCrossedTangents() : CMathHelpCalc(4, 4, 2) {}

void CMathHelpCrossedTangents::SetupFields() { SetupTangentLineFields(*this, 239); }

void CMathHelpCrossedTangents::Compute() {
  const TwoCircles c = ReadTwoCircles(*this);
  const double d = Distance(c.c1, c.c2);
  const double s = c.r1 + c.r2;
  // Crossed tangents pass between the circles, so circles that overlap or just touch give no rows.
  if (d <= s) return;
  const double a = std::atan2(std::sqrt(d * d - s * s), s);
  for (double sense : {1.0, -1.0}) {
    // The two centre vectors are opposite and are turned by the same signed angle, so the radii
    // point in opposite directions. The tangent points therefore lie on opposite sides of the
    // centre line, and the tangent crosses it.
    AddSolutionPoints(Add(c.c1, RotateVector(Sub(c.c2, c.c1), sense * a, c.r1)),
                      Add(c.c2, RotateVector(Sub(c.c1, c.c2), sense * a, c.r2)));
  }
}

void CMathHelpCrossedTangents::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({1.7919, 10.9686, 20.5544, 9.478, 1.0, 1.0, 10.0, 21.1088, 16.456, 7.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpCrossedTangents::Paint(COpenGLWindow& window) {
  const int in = GetRowWidth();
  PaintTangentLineFigure(*this, window, InputPoint(0), DiagramValue(in + 2), InputPoint(3), DiagramValue(in + 5),
                         ResultPoint(0), ResultPoint(1), HasResult());
}

// ---- 19: circles of radius R3 touching both circles.

CMathHelpTouchingCircles::CMathHelpTouchingCircles() : CMathHelpCalc(7, 6, 3) {}

void CMathHelpTouchingCircles::SetupFields() {
  SetupTwoCircleFields(*this, 240);
  AddPrompt(341);
  SetInputKind(6, 1);
  for (int id : {326, 327, 328, 329, 330, 332}) AddOutput(id);
  SetLabel(2, 0);
  SetLabel(3, 1);
  SetLabel(4, 6);
  SetLabel(5, 7);
  SetLabel(6, 8);
}

// A circle of radius r3 touches another when their centres are r3 + r apart (from outside) or |r3
// - r| apart (one within the other). Each case fixes both distances, and the crossings of the two
// circles with those radii are the possible centres, up to eight in all. With radii 4 and 6 and r3
// = 10, case 1 looks for a centre 14 from the first and 16 from the second.
void CMathHelpTouchingCircles::Compute() {
  const TwoCircles c = ReadTwoCircles(*this);
  const double r3 = InputValue(6);
  // The cases are: inside contact with the first only, outside with both, inside with both, inside
  // with the second only. The absolute value serves whichever of the two circles is the larger.
  const double distances[4][2] = {{std::fabs(r3 - c.r1), r3 + c.r2},
                                  {r3 + c.r1, r3 + c.r2},
                                  {std::fabs(r3 - c.r1), std::fabs(r3 - c.r2)},
                                  {r3 + c.r1, std::fabs(r3 - c.r2)}};
  for (int kase = 0; kase < 4; ++kase) {
    CGeoPoint candidates[2];
    const int count = CircleCircleIntersect(c.c1, distances[kase][0], c.c2, distances[kase][1], candidates[0],
                                            candidates[1]);
    for (int i = 0; i < count; ++i) {
      const CGeoPoint& z = candidates[i];
      CGeoPoint onFirst, onSecond, unused;
      // The touching point is where the given circle meets the found one. They share just that
      // point, so the second output is ignored, and a candidate for which no such point comes back
      // is dropped.
      if (CircleCircleIntersect(c.c1, c.r1, z, r3, onFirst, unused) < 1) continue;
      if (CircleCircleIntersect(c.c2, c.r2, z, r3, onSecond, unused) < 1) continue;
      // The found centre stands between the touching points in the row, so Paint takes it from
      // ResultPoint(1). The case number follows as a seventh value, beyond the six outputs.
      AddSolutionRow(onSecond, z, onFirst, kase);
    }
  }
}

void CMathHelpTouchingCircles::SetDiagramPoints() {
  // The seventh value, 1.0, is the case number of the sample row; the inputs start after it with
  // centre (1, 1) and radius 4.
  if (ComputeState() == 0)
    SetSample({6.0534, 12.7989, -3.8576, 14.1303, -0.3879, 4.7515, 1.0, 1.0, 1.0, 4.0, 12.0, 12.0, 6.0, 10.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpTouchingCircles::Paint(COpenGLWindow& window) {
  const int in = GetRowWidth();
  const CGeoPoint c1 = InputPoint(0), c2 = InputPoint(3), z = ResultPoint(1);
  const double r1 = DiagramValue(in + 2), r2 = DiagramValue(in + 5), r3 = DiagramValue(in + 6);
  const bool result = HasResult();
  CMathHelpFigure figure(window, {BoxLow(c1, r1), BoxHigh(c1, r1), BoxLow(c2, r2), BoxHigh(c2, r2),
                                  result ? BoxLow(z, r3) : c1, result ? BoxHigh(z, r3) : c1});
  const struct {
    CGeoPoint centre;
    double radius;
    int label;
  } circles[] = {{c1, r1, 4}, {c2, r2, 5}, {z, r3, 6}};
  // Without a result the third entry has no meaningful centre, so the loop stops after the two
  // given circles.
  for (int i = 0; i < (result ? 3 : 2); ++i) {
    figure.Circle(circles[i].centre, circles[i].radius, 1.5);
    const CGeoPoint at30 = Add(circles[i].centre, RotateVector(Pt(1, 0), Radians(30), circles[i].radius));
    figure.Line(circles[i].centre, at30, 1.0);
    figure.Text(Midpoint(circles[i].centre, at30), GetLabel(circles[i].label));
  }
  if (result) {
    figure.Result(ResultPoint(0), "1");
    figure.Result(ResultPoint(1), "2");
    figure.Result(ResultPoint(2), "3");
  }
  figure.Labelled(c1, 315, GetLabel(2));
  figure.Labelled(c2, 315, GetLabel(3));
}

CMathHelpOuterTangents Help_GroupD_Type16;
CMathHelpPointTangents Help_GroupD_Type17;
CMathHelpCrossedTangents Help_GroupD_Type18;
CMathHelpTouchingCircles Help_GroupD_Type19;
static const ScreenNameRegistration Type16Registration("Help_GroupD_Type16", &Help_GroupD_Type16);
static const ScreenNameRegistration Type17Registration("Help_GroupD_Type17", &Help_GroupD_Type17);
static const ScreenNameRegistration Type18Registration("Help_GroupD_Type18", &Help_GroupD_Type18);
static const ScreenNameRegistration Type19Registration("Help_GroupD_Type19", &Help_GroupD_Type19);
