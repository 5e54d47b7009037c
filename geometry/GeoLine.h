/*
 * Declares the line as two end points plus the event values that travel with it. Geometry calls
 * read only the points, while the flag word inherited from the base records what loading,
 * offsetting and end moves have done. Calls that take a parameter measure it along the line, and
 * many overrides are one-line answers because a straight element has no curvature to treat.
 */
#pragma once
// The straight contour element (kind 4).

#include "geometry/GeoElement.h"

// A contour element whose whole shape is start and end; copying it copies flags and event values
// too, whereas Assign drops the event values.
class CGeoLine : public CGeoElement {
public:
  CGeoLine();
  // Lines whose ends differ in z by more than GeoLevelTolerance are out of plane.
  CGeoLine(const CGeoPoint& start, const CGeoPoint& end);
  CGeoLine(const CGeoLine&) = default;
  CGeoLine& operator=(const CGeoLine&) = default;

  // Leaves the flag word alone, so flags set earlier survive a reset.
  void Reset();
  // The points and the flag word of other; the event values are reset.
  void Assign(const CGeoLine& other);
  // Copies the record without testing the level of the ends; ReadWords does that afterwards.
  void LoadValues(const ElementValueRecord& record);

  const CGeoPoint& GetStartPoint() const override { return start; }
  void SetStartPoint(const CGeoPoint& point) override { start = point; }
  const CGeoPoint& GetEndPoint() const override { return end; }
  void SetEndPoint(const CGeoPoint& point) override { end = point; }
  void GetMidPoint(CGeoPoint& point) const override;
  int GetType() const override { return GeoKindLine; }
  bool IsArc() const override { return false; }
  bool IsLine() const override { return true; }
  bool ReadWords(int count, const char* const* words, ElementWordState& state) override;
  std::unique_ptr<CGeoElement> Clone() const override;
  void Reverse() override;
  bool HasNormal() const override { return false; }
  void SetZ(double z) override;
  // Gives 0 until a diameter has been loaded, because Reset clears it.
  double GetToolRadius() const override { return toolDiameter / 2; }
  void SetToolNumber(int number) override { toolNumber = number; }
  void SetCompSide(int side) override { compSide = side; }
  int GetToolNumber() const override { return toolNumber; }
  bool IsZeroLengthXY() const override;
  bool Offset(const CGeoOffsetSpec& offset, CGeoFrame& frame, OffsetMode mode) override;
  bool MoveStart(const CGeoPoint& point, double t) override;
  bool MoveEnd(const CGeoPoint& point, double t) override;
  void ReverseDirection() override { Reverse(); }
  bool Draw(CGeoCanvas& canvas, const CGeoLabel* label) const override;
  void GetLabel(CGeoLabel& label) const override;
  int SegmentCount(double t0, double t1, int refine) const override;
  bool FillSegments(int count, CGeoSegment* segments, double t0, double t1, int refine) const override;
  void PointAtParameter(CGeoPoint& point, double t) const override;
  void TangentAt(CGeoVector& tangent, double t) const override;
  void GetBoxTransformed(const CGeoTransform& transform, CGeoBox& box) const override;
  void GetBox(CGeoBox& box) const override;
  // The ends already bound a straight line exactly, so a finer box would be the same.
  void GetBoxFine(CGeoBox& box) const override { GetBox(box); }
  // Measured in space, so a vertical line has a length here although IsZeroLengthXY reports true.
  double GetLength() const override { return start.DistanceTo(end); }
  void Translate(const CGeoVector& v) override;

  // The point at parameter 0; end is the point at parameter 1.
  CGeoPoint start;
  CGeoPoint end;
  double zRapid = 0;
  double cornerRadius = 0;
  int compSide = 4;  // 0 none, 1 or -1 the two sides, 4 not set
  double zFeed = 0;
  double feed = 0;
  double speed = 0;
  int toolNumber = 0;
  double toolDiameter = 0;
};
