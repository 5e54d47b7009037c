#pragma once
// The small vector with a valid flag, used where a result may be missing.

class CGeoPosition;

class CGeoVec3Base {
public:
  virtual ~CGeoVec3Base() = default;
  virtual bool IsValid() const { return valid != 0; }
  virtual void SetValid(bool value) { valid = value ? 1 : 0; }

  unsigned char valid = 1;
};

class CGeoVec3 : public CGeoVec3Base {
public:
  CGeoVec3() = default;
  CGeoVec3(double x, double y, double z) : x(x), y(y), z(z) {}
  explicit CGeoVec3(const CGeoPosition& position);

  double GetLength() const;
  double GetLengthSquared() const { return x * x + y * y + z * z; }
  CGeoVec3 GetUnit() const;

  double x = 0;
  double y = 0;
  double z = 0;
};

