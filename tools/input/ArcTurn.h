#pragma once
// How far a converted arc turns about its centre, in the one sense both the mill and the lathe arcs
// take it.

#include <numbers>

// The angle turned from the direction fromAngle to toAngle (radians) in the arc's sense, in (0, 2 pi]:
// two directions that are one make a whole turn.
inline double TurnBetween(double fromAngle, double toAngle, bool counterClockwise) {
  constexpr double kTurn = 2 * std::numbers::pi;
  double turn = counterClockwise ? toAngle - fromAngle : fromAngle - toAngle;
  while (turn <= 0) turn += kTurn;
  while (turn > kTurn) turn -= kTurn;
  return turn;
}
