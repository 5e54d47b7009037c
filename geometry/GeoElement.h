#pragma once
// The contour element base: lines (GeoLine.h) and arcs (GeoArc.h) derive from it. Elements are
// values: contours hold copies of them, and copies keep the id of their source.

#include <memory>

#include "framework/EventList.h"
#include "geometry/GeoBox.h"
#include "geometry/GeoElementWords.h"
#include "geometry/GeoPoint.h"
#include "geometry/OffsetSide.h"
#include "geometry/GeoSegment.h"

class CGeoArc;
class CGeoArcData;
class CGeoCanvas;
class CGeoLabel;
class CGeoOffsetSpec;

enum GeoElementKind { GeoKindLine = 4, GeoKindArc = 5 };

enum GeoElementFlag {
  GeoStartFixed = 0x01,
  GeoEndFixed = 0x02,
  GeoValid = 0x04,
  GeoDegenerate = 0x08,
  GeoMarked = 0x10,
  GeoClockwise = 0x20,
  GeoOutOfPlane = 0x40,
  GeoOffsetCollapsed = 0x80,
};

class CGeoObject : public EventListItem {
public:
  explicit CGeoObject(int type) : type(type) {}

  int type;
};

// Callers pass parameter lists of this many entries to Intersect.
inline constexpr int GeoIntersectionCapacity = 32;

class CGeoElement : public CGeoObject {
public:
  std::unique_ptr<EventListItem> CloneItem() const override { return Clone(); }

  // Non-virtual operations.
  void ClearFlags() { flags = 0; }
  bool IsOffsetCollapsed() const { return (flags & GeoOffsetCollapsed) != 0; }
  bool IsLevel() const;
  bool IsConnectedTo(const CGeoElement* next) const;
  bool FilletWith(CGeoElement* next, double radius, CGeoArc& arc);
  // Defined with the transfer records: false unless IsArc; an arc fills the record.
  bool GetArcData(CGeoArcData& record) const;

  virtual const CGeoPoint& GetStartPoint() const = 0;
  virtual void SetStartPoint(const CGeoPoint& point) = 0;
  virtual const CGeoPoint& GetEndPoint() const = 0;
  virtual void SetEndPoint(const CGeoPoint& point) = 0;
  virtual void GetMidPoint(CGeoPoint& point) const = 0;
  virtual const CGeoPoint& GetCenterPoint() const { return GetStartPoint(); }
  virtual int GetType() const = 0;
  virtual bool IsArc() const = 0;
  virtual bool IsLine() const = 0;
  virtual int GetId() const { return id; }
  virtual bool ReadWords(int count, const char* const* words, ElementWordState& state);
  virtual std::unique_ptr<CGeoElement> Clone() const = 0;
  virtual void Reverse() = 0;
  virtual bool HasNormal() const = 0;
  virtual const CGeoVector& GetNormal() const;
  virtual void SetZ(double z) = 0;
  virtual double GetToolRadius() const = 0;
  virtual void SetToolNumber(int number) = 0;
  virtual void SetCompSide(int side) = 0;
  virtual int GetToolNumber() const = 0;
  virtual bool IsOutOfPlane() const { return (flags & GeoOutOfPlane) != 0; }
  virtual bool IsZeroLengthXY() const { return false; }
  // count receives the number of crossings; the lists take GeoIntersectionCapacity entries.
  virtual bool Intersect(const CGeoElement& other, int& count, double* thisParams, double* otherParams) const;
  virtual bool Offset(const CGeoOffsetSpec& offset, CGeoFrame& frame, OffsetMode mode) = 0;
  virtual bool OffsetSimple(const CGeoOffsetSpec& offset, OffsetMode mode);
  // The offset to the other side; no side leaves the element as it is.
  virtual bool OffsetSimpleOpposite(const CGeoOffsetSpec& offset, OffsetSide side);
  virtual bool MoveStart(const CGeoPoint& point, double t) = 0;
  virtual bool MoveEnd(const CGeoPoint& point, double t) = 0;
  virtual bool IsFlagsClear() const { return flags == 0; }
  virtual bool IsComplete() const;
  virtual void SetValid() { flags |= GeoValid; }
  virtual bool IsValid() const { return (flags & GeoValid) != 0; }
  virtual void SetAllFixed() { flags |= GeoStartFixed | GeoEndFixed | GeoValid; }
  virtual bool IsStartFixed() const;
  virtual void SetStartFixed() { flags |= GeoStartFixed; }
  virtual bool IsEndFixed() const;
  virtual void SetEndFixed() { flags |= GeoEndFixed; }
  virtual bool IsMarked() const { return (flags & GeoMarked) != 0; }
  virtual void SetMarked() { flags |= GeoMarked; }
  virtual void SetDirection(int direction);
  virtual bool IsClockwise() const { return (flags & GeoClockwise) != 0; }
  virtual bool IsDegenerate() const { return (flags & GeoDegenerate) != 0; }
  virtual void SetDegenerate() { flags |= GeoDegenerate; }
  virtual void ReverseDirection() = 0;
  virtual bool Draw(CGeoCanvas& canvas, const CGeoLabel* label) const = 0;
  virtual void GetLabel(CGeoLabel& label) const = 0;
  virtual int SegmentCount(double t0, double t1, int refine) const = 0;
  // segments holds at least count entries.
  virtual bool FillSegments(int count, CGeoSegment* segments, double t0, double t1, int refine) const = 0;
  virtual void PointAtParameter(CGeoPoint& point, double t) const = 0;
  virtual void TangentAt(CGeoVector& tangent, double t) const = 0;
  virtual void GetBoxTransformed(const CGeoTransform& transform, CGeoBox& box) const = 0;
  virtual void GetBox(CGeoBox& box) const = 0;
  virtual void GetBoxFine(CGeoBox& box) const = 0;
  virtual double GetLength() const = 0;
  virtual void Translate(const CGeoVector& v) = 0;

  int id;
  int flags = 0;

protected:
  // A new element takes the next id of the engine's counter.
  explicit CGeoElement(int type);
  CGeoElement(const CGeoElement&) = default;
  CGeoElement& operator=(const CGeoElement&) = default;

  // The points a text label of the element is drawn at and the chord points drawn.
  void DrawPoints(CGeoCanvas& canvas, const CGeoPoint* points, int count, const CGeoLabel* label) const;
};

// Extents of a set of points, per axis the smallest and the largest coordinate.
void BoxOfPoints(const CGeoPoint* points, int count, CGeoBox& box);

// The id the next new element gets, minus one (the engine's running counter).
int LastGeoElementId();
