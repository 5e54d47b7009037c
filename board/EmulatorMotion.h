#pragma once
// The emulator's interpolator: it turns the current move command into one increment per axis and
// tick. Lengths are millimetres; at 100 % feed override a move advances speed x 0.0002 per tick.

#include "board/EmulatorCommandQueue.h"
#include "board/SlaveSharedBlock.h"

#include <array>

using EmulatorVector = std::array<double, 3>;

// Per axis X, Y, Z: the position the block reports and the position the increments integrate into.
struct EmulatorAxes {
  EmulatorVector reported{};
  EmulatorVector integrated{};
};

struct EmulatorMotion {
  // The state after the emulator's start: no move, current command ended, plane angles 0.
  void Reset();
  // Servos off or re-synchronisation: the current command ends where it stands.
  void Stop();

  // Set up the current command once its speed is set; G11 takes its end as an offset from the start.
  void SetupLinearMove(SlaveSharedBlock& block);
  // A straight move of the three axes to end at a speed of its own, ending on arrival: the infeed,
  // the pass and the retract of a thread, whose commands carry other values in the move fields.
  void SetupStraightMove(SlaveSharedBlock& block, const EmulatorVector& end, double moveSpeed);
  // The speed along a thread pass from the current target to end that advances the pitch per spindle
  // turn along the thread's lead axis (the longer of X and Y, Y being a lathe's Z), within the feed limits;
  // rapid while the spindle stands.
  double ThreadSpeed(const EmulatorVector& end, double pitch, double rpm) const;
  void SetupArcMove(int arcDirection);
  void ComputeIncrements();

  void ApplyFeedOverride(BYTE feedrateOverride);
  // One tick of the current move; either may end the command. positionLock ends a move as soon as its
  // last increment is issued.
  void StepLinearMove(const SlaveSharedBlock& block, const EmulatorAxes& axes, bool positionLock);
  void StepArcMove(const SlaveSharedBlock& block, const EmulatorAxes& axes, bool positionLock);
  // Servos holding: the next move starts where the axes stand.
  void Hold(const EmulatorAxes& axes);

  static double PlaneAngle(double whole, double fraction);
  static EmulatorVector RotateAboutZ(const EmulatorVector& v, double angle);
  static EmulatorVector RotateAboutX(const EmulatorVector& v, double angle);
  // The angle of a point in the arc's plane, 0 to 2 pi, exact on and near the axes.
  static double AngleOf(double x, double y);
  // The angle an arc turns from one angle to the other in its direction (1 counter-clockwise), 0 to 2 pi.
  static double Sweep(double fromAngle, double toAngle, int arcDirection);

  EmulatorCommand command;
  bool ended = true;

  EmulatorVector start{};
  EmulatorVector target{};
  EmulatorVector delta{};
  EmulatorVector remaining{};
  EmulatorVector increments{};
  EmulatorVector baseIncrements{};
  double speed = 0;
  double latestMoveSpeed = 0;  // what VelocityOut reports
  unsigned rapidSpeed = 6350;
  unsigned lowestFeed = 10;
  bool moving = false;
  bool lengthless = false;  // a straight move of length 0 has no increments
  unsigned linearTolerance = 0;
  unsigned arcTolerance = 0;

  int direction = 0;  // 0 clockwise, 1 counter-clockwise
  EmulatorVector center{};
  double radius = 0;
  double inverseRadius = 0;
  double bearing = 0;
  double inclination = 0;
  EmulatorVector arcPoint{};
  EmulatorVector previousArcPoint{};
  double startAngle = 0;
  double endAngle = 0;
  double currentAngle = 0;
  double remainingSweep = 0;
  double angularStep = 0;
  double baseAngularStep = 0;

 private:
  void StartTowardTarget(SlaveSharedBlock& block);
  bool AtTarget(const EmulatorAxes& axes, unsigned tolerance) const;
  void FinishMove(const EmulatorVector& lastStep, BYTE hesitation, bool positionLock);
};

// Millimetres to board counts, truncated toward zero and held within the 32-bit range.
LONG EmulatorCounts(double millimetres);
