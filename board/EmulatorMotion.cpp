/*
 * Turns a board command into small steps per axis. A setup method takes the last target as the
 * start, sets the new target and works out the base step; each StepLinearMove or StepArcMove call
 * then uses up some of the remaining path and leaves the axes' next movement in increments. The
 * setups raise moving but leave ended as it was: moving drops when the last step is handed out,
 * while ended can wait until the reported axes reach the target.
 */
#include "board/EmulatorMotion.h"

#include <cmath>
#include <limits>

#include "geometry/Turns.h"

namespace {

using turns::kTwoPi;

constexpr double kLinearLimit = 1248460800.0;
constexpr double kUnitsPerTurnFraction = 0.006135923046875;  // radians per 1/1024 turn
constexpr double kAdvancePerTick = 0.0002;
constexpr double kFixedTimeScale = 9.5367431640625e-07;  // 2^-20
constexpr double kPerOverrideStep = 0.0058823529411764705;  // 1/170
// Ends nearer than half a count are one point to the board: the arc between them is a whole turn.
constexpr double kSamePointMillimetres = 0.5 / 6400;

double Length(const EmulatorVector& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

EmulatorVector Minus(const EmulatorVector& a, const EmulatorVector& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// Rotation leaves rounding noise: a y of -1e-17 instead of 0 would put AngleOf near a whole turn
// rather than at 0, and the sweep with it.
EmulatorVector SnapTinyToZero(EmulatorVector v) {
  for (double& c : v) {
    if (std::fabs(c) < 0.00001) c = 0;
  }
  return v;
}

}  // namespace

// Converts at 6400 counts a millimetre, cutting toward zero: 1.5 mm gives 9600. The comparisons
// are negated so that NaN enters the first branch and gives 0; values out of range stop at the
// limits of LONG, where the cast would be undefined.
LONG EmulatorCounts(double millimetres) {
  const double counts = millimetres * 6400;
  if (!(counts > std::numeric_limits<LONG>::min())) return std::isnan(counts) ? 0 : std::numeric_limits<LONG>::min();
  if (!(counts < std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(counts);
}

void EmulatorMotion::Reset() { *this = EmulatorMotion(); }

// The target stays at the abandoned end, so the next setup starts from there unless Hold has first
// taken the reported position.
void EmulatorMotion::Stop() {
  increments = {};
  ended = true;
}

void EmulatorMotion::SetupLinearMove(SlaveSharedBlock& block) {
  increments = {};
  start = target;
  const EmulatorVector end = {command.endX, command.endY, command.endZ};
  unsigned mask = command.axisMask & 7;
  // A mask naming no axis moves all three.
  if (mask == 0) mask = 7;
  for (int axis = 0; axis < 3; ++axis) {
    if (mask & (1u << axis)) target[axis] = std::fmax(-kLinearLimit, std::fmin(kLinearLimit, end[axis]));
  }
  if (command.number == 11) {
    for (int axis = 0; axis < 3; ++axis) target[axis] += start[axis];
  }
  StartTowardTarget(block);
}

void EmulatorMotion::SetupStraightMove(SlaveSharedBlock& block, const EmulatorVector& end, double moveSpeed) {
  // Ends on arrival whatever the command's hesitation byte holds (a thread pass carries its side there).
  command.hesitation = 1;
  speed = moveSpeed;
  latestMoveSpeed = moveSpeed;
  increments = {};
  start = target;
  for (int axis = 0; axis < 3; ++axis) target[axis] = std::fmax(-kLinearLimit, std::fmin(kLinearLimit, end[axis]));
  StartTowardTarget(block);
}

// Pitch times rpm is the speed along the longer of X and Y, scaled up for the slant: pitch 2 at
// 500 rpm over (0, 40, 30) gives 1000 * 50 / 40 = 1250, before the limits. The path is measured
// from target, so call this before SetupStraightMove replaces it.
double EmulatorMotion::ThreadSpeed(const EmulatorVector& end, double pitch, double rpm) const {
  // With the spindle standing there is no turn to follow: the pass is shown at rapid rather than
  // crawling at the lowest feed for minutes.
  if (!(rpm > 0) || !(std::fabs(pitch) > 0)) return rapidSpeed;
  const EmulatorVector path = Minus(end, target);
  const double lead = std::fmax(std::fabs(path[0]), std::fabs(path[1]));
  double along = std::fabs(pitch) * rpm;
  if (lead > 0) along *= Length(path) / lead;
  return std::fmax(lowestFeed, std::fmin(static_cast<double>(rapidSpeed), along));
}

void EmulatorMotion::StartTowardTarget(SlaveSharedBlock& block) {
  block.CMDXEND = EmulatorCounts(target[0]);
  block.CMDYEND = EmulatorCounts(target[1]);
  block.CMDZEND = EmulatorCounts(target[2]);
  delta = Minus(target, start);
  remaining = delta;
  ComputeIncrements();
  moving = true;
}

void EmulatorMotion::ComputeIncrements() {
  const double length = Length(delta);
  // Avoids dividing by a zero length; StepLinearMove then finishes the move on its first running
  // step.
  lengthless = command.hesitation != 2 && !(length > 0);
  for (int axis = 0; axis < 3; ++axis) {
    if (command.hesitation == 2) {
      // Here speed is a share of the whole path, whatever its length: 1024 covers 1/1024 of it a
      // step.
      baseIncrements[axis] = delta[axis] * speed * kFixedTimeScale;
    } else {
      baseIncrements[axis] = lengthless ? 0 : delta[axis] * speed / length * kAdvancePerTick;
    }
  }
  increments = baseIncrements;
}

void EmulatorMotion::SetupArcMove(int arcDirection) {
  direction = arcDirection;
  moving = true;
  start = target;
  arcPoint = start;
  previousArcPoint = start;
  target = {command.endX, command.endY, command.endZ};
  delta = Minus(target, start);
  remaining = delta;
  if (std::fabs(command.endX - command.centerX) + std::fabs(command.endY - command.centerY) +
          std::fabs(command.endZ - command.centerZ) < 0.0001) {
    // An arc that ends on its centre runs on as a straight G1 at the arc's speed.
    ComputeIncrements();
    command.number = 1;
    return;
  }
  lengthless = false;
  center = {command.centerX, command.centerY, command.centerZ};
  bearing = PlaneAngle(command.bearingInt, command.bearingFraction);
  inclination = PlaneAngle(command.inclinationInt, command.inclinationFraction);
  // The two distances can differ slightly, so their mean is used; the last step makes up the
  // difference.
  radius = (Length(Minus(target, center)) + Length(Minus(start, center))) / 2;
  inverseRadius = 1 / radius;
  const auto inPlane = [this](const EmulatorVector& point) {
    return RotateAboutX(RotateAboutZ(Minus(point, center), bearing), inclination);
  };
  const EmulatorVector startInPlane = inPlane(start);
  const EmulatorVector endInPlane = inPlane(target);
  startAngle = AngleOf(startInPlane[0], startInPlane[1]);
  currentAngle = startAngle;
  endAngle = AngleOf(endInPlane[0], endInPlane[1]);
  const bool endsWhereItStarts =
      std::hypot(endInPlane[0] - startInPlane[0], endInPlane[1] - startInPlane[1]) < kSamePointMillimetres;
  // Equal angles give a sweep of 0, so a full circle has to be recognised by its end points.
  remainingSweep = endsWhereItStarts ? kTwoPi : Sweep(startAngle, endAngle, direction);
  // Radians a step: radius 10 at speed 1000 gives 0.02, so a quarter turn takes 78 whole steps and
  // a shorter last one.
  baseAngularStep = inverseRadius * speed * kAdvancePerTick;
}

// Scales from the base step, so repeated calls do not compound. 170 is full speed, 85 half, and 0
// holds the move in place.
void EmulatorMotion::ApplyFeedOverride(BYTE feedrateOverride) {
  for (int axis = 0; axis < 3; ++axis) {
    increments[axis] = feedrateOverride * baseIncrements[axis] * kPerOverrideStep;
  }
}

// Hands out the last step once; later calls find moving false and leave the step at zero. With
// hesitation 0 and no position lock, ended is left for AtTarget to raise.
void EmulatorMotion::FinishMove(const EmulatorVector& lastStep, BYTE hesitation, bool positionLock) {
  increments = {};
  if (!moving) return;
  increments = lastStep;
  moving = false;
  if (hesitation != 0 || positionLock) ended = true;
}

bool EmulatorMotion::AtTarget(const EmulatorAxes& axes, unsigned tolerance) const {
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(axes.reported[axis] - target[axis]) > tolerance) return false;
  }
  return true;
}

void EmulatorMotion::StepLinearMove(const SlaveSharedBlock& block, const EmulatorAxes& axes, bool positionLock) {
  if (block.StopContinue == 0 || block.ServosOn == 0) return;
  // A zero step would pass the test below forever, so a move without length skips it.
  bool wholeStep = !lengthless;
  for (int axis = 0; axis < 3 && wholeStep; ++axis) {
    wholeStep = std::fabs(remaining[axis]) >= std::fabs(increments[axis]);
  }
  if (wholeStep) {
    for (int axis = 0; axis < 3; ++axis) remaining[axis] -= increments[axis];
  } else {
    // Once one axis has less than a step left, all three take their remainder together and land
    // exactly on the target.
    const EmulatorVector lastStep = remaining;
    if (moving) remaining = {};
    FinishMove(lastStep, command.hesitation, positionLock);
  }
  if (AtTarget(axes, linearTolerance)) ended = true;
}

void EmulatorMotion::StepArcMove(const SlaveSharedBlock& block, const EmulatorAxes& axes, bool positionLock) {
  if (block.StopContinue == 0 || block.ServosOn == 0) return;
  angularStep = block.FeedrateOverride * baseAngularStep / 170;
  if (remainingSweep >= angularStep) {
    remainingSweep -= angularStep;
    currentAngle += direction == 1 ? angularStep : -angularStep;
    if (currentAngle < 0) currentAngle += kTwoPi;
    if (currentAngle >= kTwoPi) currentAngle -= kTwoPi;
    EmulatorVector p = {radius * std::cos(currentAngle), radius * std::sin(currentAngle), 0};
    p = RotateAboutZ(RotateAboutX(p, -inclination), -bearing);
    previousArcPoint = arcPoint;
    arcPoint = {center[0] + p[0], center[1] + p[1], center[2] + p[2]};
    increments = Minus(arcPoint, previousArcPoint);
  } else {
    angularStep = 0;
    if (moving) remainingSweep = 0;
    // Aims at the target itself rather than a point on the circle, which absorbs the leftover
    // angle and any radius error.
    FinishMove(Minus(target, arcPoint), command.hesitation, positionLock);
  }
  if (AtTarget(axes, arcTolerance)) ended = true;
}

// Setups start from target, so this makes the next move begin where the axes really are.
void EmulatorMotion::Hold(const EmulatorAxes& axes) { target = axes.reported; }

// A whole of 256 is a quarter turn; fraction counts 2^-32 parts of one unit.
double EmulatorMotion::PlaneAngle(double whole, double fraction) {
  return (whole + fraction / std::pow(2.0, 32)) * kUnitsPerTurnFraction;
}

EmulatorVector EmulatorMotion::RotateAboutZ(const EmulatorVector& v, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return SnapTinyToZero({v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2]});
}

EmulatorVector EmulatorMotion::RotateAboutX(const EmulatorVector& v, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return SnapTinyToZero({v[0], v[1] * c + v[2] * s, v[2] * c - v[1] * s});
}

double EmulatorMotion::AngleOf(double x, double y) {
  const double angle = std::atan2(y, x);
  if (angle >= 0) return angle;
  // Just below 0 the sum rounds to a whole turn, which is 0 again.
  const double turned = angle + kTwoPi;
  return turned < kTwoPi ? turned : 0;
}

// Direction 1 runs counterclockwise in the arc's plane: from 350 to 10 degrees it sweeps 20, the
// other way 340.
double EmulatorMotion::Sweep(double fromAngle, double toAngle, int arcDirection) {
  const double sweep = arcDirection == 1 ? toAngle - fromAngle : fromAngle - toAngle;
  return sweep < 0 ? sweep + kTwoPi : sweep;
}
