/*
 * Holds an arc as start, end and centre points together with a normal, radius and sweep that are
 * stored rather than worked out on reading. The parameter t runs from 0 at the start to 1 at the
 * end, and the point, tangent, trim and segment methods share it. Among the setters, SetStartPoint
 * and SetEndPoint refresh the sweep; the others store their value and derive nothing.
 */
#pragma once
// The circular-arc contour element (kind 5).

#include "geometry/GeoElement.h"
#include "geometry/GeoLocalFrame.h"

// Forms A and B take the same arguments; the form picks the construction.
enum class ArcForm {
  Direction,    // form A: the direction decides the normal in an XY plane (arcs read from words, records)
  PointNormal,  // form B: the normal comes from the three points (fillets, corner arcs)
};

class CGeoArc : public CGeoElement {
public:
  CGeoArc();
  // Moves a centre that isn't equally far from both ends, so GetCenterPoint may differ from the
  // argument.
  CGeoArc(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& center, int direction,
          ArcForm form = ArcForm::Direction);
  // For a known plane: the normal is taken as given, and the stored direction is derived from it
  // or from the sweep.
  CGeoArc(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& center, const CGeoVector& normal,
          int direction);
  CGeoArc(const CGeoArc&) = default;
  CGeoArc& operator=(const CGeoArc&) = default;

  // Replaces the whole object, including the inherited flags and the tool and feed values.
  static void CopyFrom(CGeoArc& target, const CGeoArc& source) { target = source; }

  void Reset();
  void ResetValues();
  void LoadValues(const ElementValueRecord& record);

  const CGeoPoint& GetStartPoint() const override { return start; }
  void SetStartPoint(const CGeoPoint& point) override;
  const CGeoPoint& GetEndPoint() const override { return end; }
  void SetEndPoint(const CGeoPoint& point) override;
  void GetMidPoint(CGeoPoint& point) const override;
  const CGeoPoint& GetCenterPoint() const override { return center; }
  int GetType() const override { return GeoKindArc; }
  bool IsArc() const override { return true; }
  bool IsLine() const override { return false; }
  bool ReadWords(int count, const char* const* words, ElementWordState& state) override;
  std::unique_ptr<CGeoElement> Clone() const override;
  void Reverse() override;
  bool HasNormal() const override { return true; }
  const CGeoVector& GetNormal() const override { return normal; }
  void SetZ(double z) override;
  double GetToolRadius() const override { return toolDiameter / 2; }
  void SetToolNumber(int number) override { toolNumber = number; }
  void SetCompSide(int side) override { compSide = side; }
  int GetToolNumber() const override { return toolNumber; }
  // Changes the arc in place. A false answer may come after the points have moved, when an inside
  // offset has passed the centre.
  bool Offset(const CGeoOffsetSpec& offset, CGeoFrame& frame, OffsetMode mode) override;
  bool MoveStart(const CGeoPoint& point, double t) override;
  bool MoveEnd(const CGeoPoint& point, double t) override;
  // Stores the code alone. To turn the arc round, use ReverseDirection, which rebuilds normal and
  // sweep.
  void SetDirection(int d) override { direction = d; }
  // Direction 2, not set, counts as not clockwise.
  bool IsClockwise() const override { return direction == 0; }
  void ReverseDirection() override;
  bool Draw(CGeoCanvas& canvas, const CGeoLabel* label) const override;
  void GetLabel(CGeoLabel& label) const override;
  int SegmentCount(double t0, double t1, int refine) const override;
  bool FillSegments(int count, CGeoSegment* segments, double t0, double t1, int refine) const override;
  void PointAtParameter(CGeoPoint& point, double t) const override;
  void TangentAt(CGeoVector& tangent, double t) const override;
  void GetBoxTransformed(const CGeoTransform& transform, CGeoBox& box) const override;
  void GetBox(CGeoBox& box) const override;
  void GetBoxFine(CGeoBox& box) const override;
  double GetLength() const override;
  void Translate(const CGeoVector& v) override;

  virtual void MarkDegenerate() { flags |= GeoDegenerate; }
  virtual void ClearDegenerate() { flags &= ~GeoDegenerate; }
  virtual bool IsUsable() const { return (flags & GeoDegenerate) == 0; }
  virtual double GetStartZ() const { return start.z; }
  virtual double GetCenterZ() const { return center.z; }
  virtual int GetDirection() const { return direction; }
  virtual double GetFeed() const { return feed; }
  // Measured afresh from the start point, so it follows SetStartPoint at once, while GetRadius
  // returns the stored value.
  virtual double GetRadiusFromPoints() const { return start.DistanceTo(center); }
  virtual double GetSweepAngle() const { return sweep; }
  virtual void SetNormal(double x, double y, double z) { normal.Set(x, y, z); }
  virtual double GetRadius() const { return radius; }
  // Cuts at the smallest parameter of the list, and TrimEndToParameter at the largest. Both refuse
  // an empty list, an arc not marked valid or an end already fixed.
  virtual bool TrimStartToParameter(int count, const double* parameters);
  virtual bool TrimEndToParameter(int count, const double* parameters);
  virtual void GetPlaneFrame(CGeoLocalFrame& frame) const;
  virtual void PointAtAngle(CGeoPoint& point, const CGeoLocalFrame& frame, double angle) const;

  bool IsInXYPlane() const;
  void ComputeSweep(int dir);
  void UpdateSweep(int dir);
  void RecomputeRadius();
  double GetNormalizedSweep() const;
  // Tangent, side and up vectors across the offset axis at t = 0 (frame start) or t = 1 (frame end).
  void OffsetFrameAt(const CGeoVector& axis, double t, CGeoFrame& frame) const;

  CGeoPoint start;
  CGeoPoint end;
  CGeoPoint center;
  // Sets the sense in which the points run from the start, since the sweep enters PointAtParameter
  // by its size.
  CGeoVector normal;
  // Mean of the distances from both ends to the centre after RecomputeRadius; after Offset, the
  // distance from the start.
  double radius = 0;
  // Radians, signed. Length, points and sample counts use its absolute value.
  double sweep = 0;
  double zRapid = 0;
  double cornerRadius = 0;
  int direction = 2;  // 1 counter-clockwise, 0 clockwise, 2 not set
  int compSide = 4;
  double zFeed = 0;
  double feed = 0;
  double speed = 0;
  double toolDiameter = 0;
  int toolNumber = 0;

private:
  void RepairCenter();
  void SampleBox(int samples, const CGeoTransform* transform, CGeoBox& box) const;
};
