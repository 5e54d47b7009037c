#pragma once
// A machine or program position: four axes, each absolute or an increment still to be resolved.

class CGeoPosition {
public:
  CGeoPosition() = default;
  CGeoPosition(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}

  void Assign(const CGeoPosition& other) { *this = other; }
  void GetXYZ(double& outX, double& outY, double& outZ) const;
  double GetX() const { return x; }
  void SetXYZ(double nx, double ny, double nz);
  // Mask bits 1 x, 2 y, 4 z, 8 w; every axis is marked absolute afterwards, selected or not.
  void SetAxes(int mask, double nx, double ny, double nz, double nw);
  void SetX(double value) { x = value; }
  void SetY(double value) { y = value; }
  void MakeAbsolute(const CGeoPosition& base);
  bool Differs(const CGeoPosition& b) const;
  bool Equals(const CGeoPosition& b) const;

  double x = 0;
  double y = 0;
  double z = 0;
  unsigned char xAbs = 1;
  unsigned char yAbs = 1;
  unsigned char zAbs = 1;
  double w = 0;
  unsigned char wAbs = 1;
};
