// Where lines and circles meet: two lines, a line at an angle, the corner of a fillet's tangent, a line
// and a circle, a line and the circles of a radius through two points, and two circles.

#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpFigure.h"
#include "screens/mathhelp/MathHelpVectors.h"
#include "framework/ScreenDirectory.h"

using namespace mathhelp;

// Returns how many points the circles share and fills first and second. On 0 both outputs stay as
// the caller had them; on 1 both hold the touching point.
int CircleCircleIntersect(const CGeoPoint& c1, double r1, const CGeoPoint& c2, double r2, CGeoPoint& first,
                          CGeoPoint& second) {
  const CGeoPoint v = Sub(c2, c1);
  const double d = Length(v);
  // No points for a common centre, even with equal radii, for a circle inside the other, or for
  // circles too far apart. The tolerance lets circles that touch still pass despite rounding.
  if (d == 0 || d < std::fabs(r1 - r2) - 0.00001 || d > r1 + r2 + 0.00001) return 0;
  // Distance from c1 along the centre line to the common chord. Radii 6 and 4.5 with centres (0,
  // 0) and (8, 1.5) give d = 8.1394, a = 5.0372 and half the chord h = 3.2598.
  const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  const double h2 = r1 * r1 - a * a;
  // For touching circles rounding can make h2 slightly negative, which must not reach the root.
  const double h = h2 < 1e-8 ? 0.0 : std::sqrt(h2);
  const CGeoPoint m = Add(c1, Scale(v, a / d));
  first = m;
  second = m;
  if (h2 < 1e-10) return 1;
  // Seen from c1 towards c2, first lies on the left and second on the right. In the example above
  // first is (4.3502, 4.1323).
  first = Add(m, Scale(Unit(Pt(-v.y, v.x)), h));
  second = Add(m, Scale(Unit(Pt(v.y, -v.x)), h));
  return 2;
}

namespace {

// The foot of the perpendicular from p onto the line, its parameter on the line and its distance.
struct Foot {
  CGeoPoint point;
  // A fraction of the line's length: 0 at its start and 1 at its end, outside that range when the
  // foot lies beyond an end.
  double t;
  double distance;
};

Foot FootOnLine(const CGeoSegment& line, const CGeoPoint& p) {
  const CGeoSegment perpendicular(p, Add(p, CMathHelpCalc::RotateVector(Sub(line.start, line.end), kPi / 2, -1)));
  const double t = MeetingParameter(line, perpendicular);
  const CGeoPoint f = line.PointAt(t);
  return {f, t, Distance(f, p)};
}

// Along the line away from its start, or along the line itself when the foot is its start.
CGeoPoint DirectionFromStart(const CGeoSegment& line, const CGeoPoint& foot) {
  // If the foot is the start, this vector has no length and no direction, so the line's own
  // direction is used.
  const CGeoPoint away = Sub(foot, line.start);
  return Length(away) > 0 ? Unit(away) : Unit(Sub(line.end, line.start));
}

}  // namespace

// ---- 10: two lines.

CMathHelpTwoLines::CMathHelpTwoLines() : CMathHelpCalc(2, 2, 1) {}

// The eight prompts are X and Y of four points; the first two points make one line and the last
// two the other.
void CMathHelpTwoLines::SetupFields() {
  SetTitle(229);
  for (int id : {326, 327, 328, 329, 330, 332, 331, 333}) AddPrompt(id);
  AddOutput(436);
  AddOutput(437);
  for (int slot = 0; slot < 4; ++slot) SetLabel(slot, slot);
}

void CMathHelpTwoLines::Compute() {
  const CGeoSegment s1(Pt(InputValue(0), InputValue(1)), Pt(InputValue(2), InputValue(3)));
  const CGeoSegment s2(Pt(InputValue(4), InputValue(5)), Pt(InputValue(6), InputValue(7)));
  // A line needs two different points, and parallel lines are turned away by the next test. In
  // both cases no row is added.
  if (Distance(s1.start, s1.end) == 0 || Distance(s2.start, s2.end) == 0) return;
  if (!LinesMeet(s1, s2)) return;
  // The parameter belongs to s1, so the point must be taken on s1. The lines count as endless: the
  // result may lie outside the points given.
  AddSolutionPoint(s1.PointAt(MeetingParameter(s1, s2)));
}

void CMathHelpTwoLines::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({0, 0, -2.85, -1.6, 2.85, 1.6, -2.85, 1.6, 2.85, -1.6});
  else
    CopyInputsToDiagram();
}

void CMathHelpTwoLines::Paint(COpenGLWindow& window) {
  const CGeoPoint p[4] = {InputPoint(0), InputPoint(2), InputPoint(4), InputPoint(6)};
  const CGeoPoint r = ResultPoint(0);
  CMathHelpFigure figure(window, {p[0], p[1], p[2], p[3], r});
  // The lines are drawn a little beyond their points only while the sample is shown.
  const double extension = ComputeState() == 0 ? 0.15 : 0.0;
  figure.Line(p[0], p[1], 2.5, extension);
  figure.Line(p[2], p[3], 2.5, extension);
  if (HasResult()) {
    // Thin lines lead on to the result, which may lie away from the drawn segments.
    figure.Line(p[1], r, 1.0);
    figure.Line(p[3], r, 1.0);
    figure.Result(r);
  }
  const double angles[4] = {315, 315, 45, 45};
  for (int i = 0; i < 4; ++i) figure.Labelled(p[i], angles[i], GetLabel(i));
}

// ---- 11: a line and a line through a point at an angle to it.

CMathHelpLineAtAngle::CMathHelpLineAtAngle() : CMathHelpCalc(2, 2, 1) {}

void CMathHelpLineAtAngle::SetupFields() {
  SetTitle(232);
  for (int id : {326, 327, 328, 329, 330, 332, 343}) AddPrompt(id);
  AddOutput(436);
  AddOutput(437);
  for (int slot = 2; slot <= 4; ++slot) SetLabel(slot, slot - 2);
  SetLabel(5, 5);
}

// Two lines through P3 form the angle with the given line, one on each side, and each adds its
// crossing as a row. For P1 (-4, 0), P2 (4, 0), P3 (0, 3.4641) and 60 degrees the crossings lie at
// X -2 and 2.
void CMathHelpLineAtAngle::Compute() {
  const CGeoPoint p1 = Pt(InputValue(0), InputValue(1));
  const CGeoPoint p2 = Pt(InputValue(2), InputValue(3));
  const CGeoPoint p3 = Pt(InputValue(4), InputValue(5));
  const double a = Radians(InputValue(6));
  if (Distance(p1, p2) == 0) return;
  // Within about 0.08 degrees of 0 or 180 the second line is as good as parallel and has no usable
  // crossing.
  if (std::cos(a) >= 0.999999 || std::cos(a) <= -0.999999) return;
  const CGeoSegment s1(p1, p2);
  const CGeoPoint v = Sub(p1, p2);
  for (double sense : {1.0, -1.0}) {
    const CGeoSegment s2(p3, Add(p3, RotateVector(v, sense * a, -1)));
    AddSolutionPoint(s1.PointAt(MeetingParameter(s1, s2)));
    // At 90 degrees both senses give the same line, so a second row would repeat the first.
    if (!(std::sin(a) > -0.999999 && std::sin(a) < 0.999999)) break;
  }
}

void CMathHelpLineAtAngle::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({-2.0, 0.0, -4.0, 0.0, 4.0, 0.0, 0.0, 3.4641, 60.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpLineAtAngle::Paint(COpenGLWindow& window) {
  const CGeoPoint p1 = InputPoint(0), p2 = InputPoint(2), p3 = InputPoint(4), r = ResultPoint(0);
  CMathHelpFigure figure(window, {p1, p2, p3, r});
  figure.Line(p1, p2, 2.0, 0.1);
  if (HasResult()) {
    figure.Line(p3, r, 2.0, 0.1);
    const double along = Degrees(std::atan2(p1.y - p2.y, p1.x - p2.x));
    // The angle is input 6, stored behind the result row, hence the row width in the index.
    figure.Arc(r, 0.25 * Distance(p3, r), along, DiagramValue(GetRowWidth() + 6));
    figure.Text(r, GetLabel(5));
    figure.Result(r);
  }
  figure.Labelled(p1, 300, GetLabel(2));
  figure.Labelled(p2, 300, GetLabel(3));
  figure.Labelled(p3, 60, GetLabel(4));
}

// ---- 12: the corner of a line and a tangent to a fillet that touches the line at P2.

CMathHelpFilletCorner::CMathHelpFilletCorner() : CMathHelpCalc(7, 2, 1) {}

void CMathHelpFilletCorner::SetupFields() {
  SetTitle(233);
  for (int id : {326, 327, 328, 329, 330, 332, 212}) AddPrompt(id);
  SetInputKind(6, 1);
  AddOutput(436);
  AddOutput(437);
  for (int slot = 2; slot <= 4; ++slot) SetLabel(slot, slot - 2);
  SetLabel(5, 4);
}

// Places the fillet's circle against the line at P2 on P3's side, draws both tangents from P3 to
// it and picks one by where it crosses the line. No row is added when P1 equals P2, P3 lies on the
// line, or P3 is not outside the circle.
void CMathHelpFilletCorner::Compute() {
  const CGeoPoint p1 = Pt(InputValue(0), InputValue(1));
  const CGeoPoint p2 = Pt(InputValue(2), InputValue(3));
  const CGeoPoint p3 = Pt(InputValue(4), InputValue(5));
  const double r = InputValue(6);
  const CGeoPoint u = Sub(p1, p2);
  const double l = Length(u);
  if (l == 0) return;
  const CGeoPoint n = RotateVector(u, kPi / 2, l);
  // Measures along the perpendicular at P2 how far P3 is from the line. Just the sign is used
  // later, as the side on which the centre goes.
  const double s = MeetingParameter(CGeoSegment(p2, Add(p2, n)), CGeoSegment(p3, Add(p3, u)));
  if (s == 0) return;
  const double sign = s > 0 ? 1.0 : -1.0;
  // n has the length l, so dividing by l puts the centre exactly r from P2. P1 (0, 0), P2 (6, 0),
  // P3 (2, 6) and r = 2 give the centre (6, 2).
  const CGeoPoint o = Add(p2, Scale(n, sign * r / l));
  const double w = Distance(p3, o);
  // From inside the circle there is no tangent, and the root below would get a negative argument.
  if (w <= r) return;
  // q is the radius pointing at P3. Turning it either way by the angle with cosine c and sine e
  // gives the two tangent points; in the example c = 0.3536 and e = 0.9354.
  const CGeoPoint q = Scale(Unit(Sub(p3, o)), r);
  const double c = r / w;
  const double e = std::sqrt(w * w - r * r) / w;
  const CGeoPoint t1 = Add(o, Pt(q.x * c - q.y * e, q.y * c + q.x * e));
  const CGeoPoint t2 = Add(o, Pt(q.x * c + q.y * e, q.y * c - q.x * e));
  const CGeoSegment line(p1, p2);
  const double u1 = MeetingParameter(line, CGeoSegment(p3, t1));
  const double u2 = MeetingParameter(line, CGeoSegment(p3, t2));
  double chosen = u1;
  CGeoPoint tangent = t1;
  // A corner at or beyond an end of P1-P2 is preferred, the first tangent before the second. If
  // both fall between the points, the smaller parameter wins. In the example u1 is about 0.78 and
  // u2 about 2.55, so the second is taken and the corner is (15.2915, 0).
  if (!(u1 >= 1 || u1 <= 0) && ((u2 >= 1 || u2 <= 0) || u1 >= u2)) {
    chosen = u2;
    tangent = t2;
  }
  // Only the corner is shown as output; the centre, tangent point and signed radius fill the rest
  // of the seven-value row for Paint.
  AddSolutionRow(line.PointAt(chosen), o, tangent, sign * r);
}

void CMathHelpFilletCorner::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({15.2915, 0.0, 6.0, 2.0, 6.8229, 3.8229, -2.0, 0.0, 0.0, 6.0, 0.0, 2.0, 6.0, 2.0});
  else
    CopyInputsToDiagram();
}

void CMathHelpFilletCorner::Paint(COpenGLWindow& window) {
  const CGeoPoint p1 = InputPoint(0), p2 = InputPoint(2), p3 = InputPoint(4);
  const CGeoPoint corner = ResultPoint(0), centre = DiagramPoint(2), tangent = DiagramPoint(4);
  // The stored radius carries the side as its sign, so drawing needs the absolute value.
  const double radius = std::fabs(DiagramValue(6));
  CMathHelpFigure figure(window, {p1, p2, p3, corner, centre});
  figure.Line(p1, p2);
  if (HasResult()) {
    figure.Line(p3, corner);
    const double from = Degrees(std::atan2(p2.y - centre.y, p2.x - centre.x));
    // The difference of two directions can exceed half a turn. The loops bring it back, so the
    // fillet is drawn the short way: from 170 to -170 becomes a sweep of 20, not -340.
    double sweep = Degrees(std::atan2(tangent.y - centre.y, tangent.x - centre.x)) - from;
    while (sweep > 180) sweep -= 360;
    while (sweep < -180) sweep += 360;
    figure.Arc(centre, radius, from, sweep, 2.5);
    figure.Line(centre, p2, 1.0);
    figure.Line(centre, tangent, 1.0);
    figure.Text(Midpoint(centre, tangent), GetLabel(5));
    figure.Result(corner);
  }
  figure.Labelled(p1, 315, GetLabel(2));
  figure.Labelled(p2, 315, GetLabel(3));
  figure.Labelled(p3, 135, GetLabel(4));
}

// ---- 13: a line and a circle.

CMathHelpLineCircle::CMathHelpLineCircle() : CMathHelpCalc(2, 2, 1) {}

void CMathHelpLineCircle::SetupFields() {
  SetTitle(234);
  for (int id : {326, 327, 328, 329, 330, 332, 339}) AddPrompt(id);
  SetInputKind(6, 1);
  AddOutput(436);
  AddOutput(437);
  for (int slot = 2; slot <= 4; ++slot) SetLabel(slot, slot - 2);
  SetLabel(5, 6);
}

// Compares the centre's distance d from the line with the radius: one point when they touch, two
// when the line cuts the circle, no row when it misses.
void CMathHelpLineCircle::Compute() {
  const CGeoSegment line(Pt(InputValue(0), InputValue(1)), Pt(InputValue(2), InputValue(3)));
  const CGeoPoint centre = Pt(InputValue(4), InputValue(5));
  const double r = InputValue(6);
  const double length = Distance(line.start, line.end);
  if (length == 0) return;
  const Foot foot = FootOnLine(line, centre);
  const double d = foot.distance;
  // A difference below 0.0001 counts as touching, so rounding does not split one point into two
  // close ones.
  if ((d - r) * (d - r) < 1e-8) {
    AddSolutionPoint(foot.point);
  } else if (d < 0.01) {
    // The centre is practically on the line, so the half chord is the radius itself, stepped off
    // as a fraction of the line's length.
    AddSolutionPoint(line.PointAt(foot.t - r / length));
    AddSolutionPoint(line.PointAt(foot.t + r / length));
  } else if (r > d) {
    // Half the chord: r = 5 and d = 3 give h = 4 to either side of the foot.
    const double h = std::sqrt(r * r - d * d);
    const CGeoPoint u = DirectionFromStart(line, foot.point);
    // The first row is the point on the side facing back to the line's start, and that is the one
    // Paint marks.
    AddSolutionPoint(Sub(foot.point, Scale(u, h)));
    AddSolutionPoint(Add(foot.point, Scale(u, h)));
  }
}

void CMathHelpLineCircle::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({-2.9311, 1.9128, -3.85, 3.5, 0.0, -3.15, 0.0, 0.0, 3.5});
  else
    CopyInputsToDiagram();
}

void CMathHelpLineCircle::Paint(COpenGLWindow& window) {
  const CGeoPoint p1 = InputPoint(0), p2 = InputPoint(2), centre = InputPoint(4), r = ResultPoint(0);
  // The radius is input 6 and follows the result row in the diagram values.
  const double radius = DiagramValue(GetRowWidth() + 6);
  CMathHelpFigure figure(window, {p1, p2, r, Pt(centre.x - radius, centre.y - radius),
                                  Pt(centre.x + radius, centre.y + radius)});
  figure.Circle(centre, radius);
  figure.Line(p1, p2);
  // Going radius / sqrt(2) along both axes ends exactly on the circle, at 45 degrees.
  figure.Line(centre, Add(centre, Scale(Pt(1, 1), radius / std::sqrt(2.0))), 1.0);
  figure.Text(Add(centre, Scale(Pt(1, 1), radius / 3)), GetLabel(5));
  if (HasResult()) figure.Result(r);
  figure.Labelled(p1, 315, GetLabel(2));
  figure.Labelled(p2, 315, GetLabel(3));
  figure.Labelled(centre, 225, GetLabel(4));
}

// ---- 14: a line and the circles of radius R through P3 and P4.

CMathHelpLineRadiusCircles::CMathHelpLineRadiusCircles() : CMathHelpCalc(4, 2, 1) {}

void CMathHelpLineRadiusCircles::SetupFields() {
  SetTitle(235);
  for (int id : {326, 327, 328, 329, 330, 332, 331, 333, 212}) AddPrompt(id);
  SetInputKind(8, 1);
  AddOutput(436);
  AddOutput(437);
  for (int slot = 1; slot <= 4; ++slot) SetLabel(slot, slot - 1);
  SetLabel(5, 4);
}

// Finds the centres of the circles through P3 and P4 first, then cuts the line with each circle.
// Up to two centres with up to two points each make at most four rows.
void CMathHelpLineRadiusCircles::Compute() {
  const CGeoSegment line(Pt(InputValue(0), InputValue(1)), Pt(InputValue(2), InputValue(3)));
  const CGeoPoint p3 = Pt(InputValue(4), InputValue(5));
  const CGeoPoint p4 = Pt(InputValue(6), InputValue(7));
  const double r = InputValue(8);
  if (Distance(line.start, line.end) == 0) return;
  const CGeoPoint m = Midpoint(p3, p4);
  const double c = Distance(m, p3);
  // The circle cannot span both points if its radius is below half their distance.
  if (r < c) return;
  // Distance from the midpoint to either centre: points 10 apart and r = 13 give c = 5 and k = 12.
  const double k = std::sqrt(r * r - c * c);
  CGeoPoint centres[2] = {m, m};
  int count = 1;
  // When P3 and P4 are the ends of a diameter both centres fall on the midpoint, and one pass is
  // enough.
  if (k > 0.00001) {
    const CGeoPoint offset = RotateVector(Sub(p3, p4), kPi / 2, k);
    centres[0] = Add(m, offset);
    centres[1] = Sub(m, offset);
    count = 2;
  }
  for (int i = 0; i < count; ++i) {
    const Foot foot = FootOnLine(line, centres[i]);
    const double d = foot.distance;
    // The same touching tolerance as for a line and a given circle.
    if ((d - r) * (d - r) < 1e-8) {
      AddSolutionPoints(foot.point, centres[i]);
    } else if (d < r) {
      const double h = std::sqrt(r * r - d * d);
      const CGeoPoint u = DirectionFromStart(line, foot.point);
      // The centre is stored with each point so that Paint can draw the circle that belongs to the
      // result.
      AddSolutionPoints(Sub(foot.point, Scale(u, h)), centres[i]);
      AddSolutionPoints(Add(foot.point, Scale(u, h)), centres[i]);
    }
  }
}

void CMathHelpLineRadiusCircles::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({-2.9311, 1.9128, 0.0, 0.0, -3.85, 3.5, 0.0, -3.15, -1.75, 3.031, 3.031, 1.75, 3.5});
  else
    CopyInputsToDiagram();
}

void CMathHelpLineRadiusCircles::Paint(COpenGLWindow& window) {
  const CGeoPoint p1 = InputPoint(0), p2 = InputPoint(2), p3 = InputPoint(4), p4 = InputPoint(6);
  // Value 2 of the row is the centre's X; the inputs begin after four results.
  const CGeoPoint r = ResultPoint(0), centre = DiagramPoint(2);
  const double radius = DiagramValue(GetRowWidth() + 8);
  CMathHelpFigure figure(window, {p1, p2, p3, p4, r});
  figure.Line(p1, p2);
  if (HasResult()) {
    figure.Circle(centre, radius);
    figure.Line(centre, Add(centre, Scale(Pt(1, 1), radius / std::sqrt(2.0))), 1.0);
    figure.Text(Add(centre, Scale(Pt(1, 1), radius / 3)), GetLabel(5));
    figure.Result(r);
  }
  figure.Labelled(p1, 315, GetLabel(1));
  figure.Labelled(p2, 315, GetLabel(2));
  figure.Labelled(p3, 45, GetLabel(3));
  figure.Labelled(p4, 45, GetLabel(4));
}

// ---- 15: two circles.

CMathHelpTwoCircles::CMathHelpTwoCircles() : CMathHelpCalc(2, 2, 1) {}

// Each circle takes three inputs, X, Y and radius, so the radii are inputs 2 and 5.
void CMathHelpTwoCircles::SetupFields() {
  SetTitle(236);
  for (int id : {326, 327, 339, 328, 329, 340}) AddPrompt(id);
  SetInputKind(2, 1);
  SetInputKind(5, 1);
  AddOutput(436);
  AddOutput(437);
  SetLabel(2, 0);
  SetLabel(3, 1);
  SetLabel(4, 6);
  SetLabel(5, 7);
}

void CMathHelpTwoCircles::Compute() {
  CGeoPoint first;
  CGeoPoint second;
  const int count = CircleCircleIntersect(Pt(InputValue(0), InputValue(1)), InputValue(2),
                                          Pt(InputValue(3), InputValue(4)), InputValue(5), first, second);
  // first and second are read only as far as the count says, since they are not filled when there
  // is no intersection.
  if (count >= 1) AddSolutionPoint(first);
  if (count == 2) AddSolutionPoint(second);
}

void CMathHelpTwoCircles::SetDiagramPoints() {
  if (ComputeState() == 0)
    SetSample({4.3502, 4.1323, 0.0, 0.0, 6.0, 8.0, 1.5, 4.5});
  else
    CopyInputsToDiagram();
}

void CMathHelpTwoCircles::Paint(COpenGLWindow& window) {
  const int in = GetRowWidth();
  const CGeoPoint c1 = InputPoint(0), c2 = InputPoint(3), r = ResultPoint(0);
  const double r1 = DiagramValue(in + 2), r2 = DiagramValue(in + 5);
  // The corners of the squares around both circles are passed, because the centres alone would not
  // cover the drawn circles.
  CMathHelpFigure figure(window, {Pt(c1.x - r1, c1.y - r1), Pt(c1.x + r1, c1.y + r1), Pt(c2.x - r2, c2.y - r2),
                                  Pt(c2.x + r2, c2.y + r2)});
  figure.Circle(c1, r1);
  figure.Circle(c2, r2);
  // The radius lines point to 120 and 60 degrees and end on their circles, leaving the space below
  // the centres to the point labels.
  const CGeoPoint at120 = Add(c1, RotateVector(Pt(r1, 0), Radians(120), r1));
  const CGeoPoint at60 = Add(c2, RotateVector(Pt(r2, 0), Radians(60), r2));
  figure.Line(c1, at120, 1.0);
  figure.Line(c2, at60, 1.0);
  figure.Text(Midpoint(c1, at120), GetLabel(4));
  figure.Text(Midpoint(c2, at60), GetLabel(5));
  if (HasResult()) figure.Result(r);
  figure.Labelled(c1, 315, GetLabel(2));
  figure.Labelled(c2, 315, GetLabel(3));
}

// These objects come before the registrations because their addresses are handed over there.
CMathHelpTwoLines Help_GroupA_Type10;
CMathHelpLineAtAngle Help_GroupA_Type11;
CMathHelpFilletCorner Help_GroupA_Type12;
CMathHelpLineCircle Help_GroupB_Type13;
CMathHelpLineRadiusCircles Help_GroupB_Type14;
CMathHelpTwoCircles Help_GroupC_Type15;
static const ScreenNameRegistration Type10Registration("Help_GroupA_Type10", &Help_GroupA_Type10);
static const ScreenNameRegistration Type11Registration("Help_GroupA_Type11", &Help_GroupA_Type11);
static const ScreenNameRegistration Type12Registration("Help_GroupA_Type12", &Help_GroupA_Type12);
static const ScreenNameRegistration Type13Registration("Help_GroupB_Type13", &Help_GroupB_Type13);
static const ScreenNameRegistration Type14Registration("Help_GroupB_Type14", &Help_GroupB_Type14);
static const ScreenNameRegistration Type15Registration("Help_GroupC_Type15", &Help_GroupC_Type15);
