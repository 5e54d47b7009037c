#pragma once
// Plain move records passed between events, G-code writers and the tool-path code, and their
// conversion to contour elements.

#include "geometry/OffsetSide.h"

class CGeoElement;
class CGeoLine;
class CGeoArc;
class CGeoPoint;
class CGeoVector;

class CGeoLineData {
public:
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};

  void Set(const double s[3], const double e[3]);
  void Set(double sx, double sy, double sz, double ex, double ey, double ez);
  void SetFromPoints(const CGeoPoint& p, const CGeoPoint& q);
  void SetFromElement(const CGeoElement& element);
  void SetStart(const double s[3]);
  void GetDirection(CGeoVector& out) const;
  void GetUnitDirection(CGeoVector& out) const;
  bool IsZeroLengthXY() const;
  bool IsLevel() const;
};

class CGeoArcData {
public:
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  double center[3] = {0, 0, 0};
  int direction = 1;  // 1 counter-clockwise, 0 clockwise

  void Set(const double s[3], const double e[3], const double c[3], int dir);
  void Set(double sx, double sy, double sz, double ex, double ey, double ez, double cx, double cy,
           double cz, int dir);
  // The centre of the arc of radius r from start to end: right of the chord for direction 1,
  // left for 0; a chord longer than the diameter (or of length 0) leaves it at the origin.
  void SetByRadius(double sx, double sy, double sz, double ex, double ey, double ez, double radius,
                   int dir);
  void SetFromElement(const CGeoArc& arc);
  void SetCenter(const double c[3]);
  bool IsInXYPlane() const;
  double GetRadius() const;
};

class CGeoHelixData {
public:
  double center[3] = {0, 0, 0};
  double zTravel = 0;
  double startAngle = 0;  // degrees
  double turns = 0;
  double radius = 0;
  int direction = 1;  // non-zero: the angle grows

  void Set(const double c[3], double travel, double angle, double turnCount, double r, int dir);
  void GetCenter(double out[3]) const;
  int GetDirection() const { return direction; }
  void GetStartPoint(double out[3]) const;
  void GetEndPoint(double out[3]) const;
};

void LineDataToElement(const CGeoLineData& record, CGeoLine& line);
void ArcDataToElement(const CGeoArcData& record, CGeoArc& arc);

// Fillets: each answers 1 on success and 0 otherwise; made tells whether a usable fillet arc
// exists (a fillet of radius 0 succeeds without one).
int MakeFillet(CGeoElement& a, CGeoElement& b, double radius, CGeoArcData& arc, bool& made);
int FilletElements(CGeoElement& a, CGeoElement& b, double radius, CGeoArcData& arc, bool& made);
int FilletElementsOnSide(CGeoElement& a, CGeoElement& b, double radius, OffsetSide side,
                         CGeoArcData& arc, bool& made);
int FilletElementsChecked(CGeoElement& a, CGeoElement& b, double radius, OffsetSide side,
                          CGeoArcData& arc, bool& made);
int FilletLines(CGeoLineData& a, CGeoLineData& b, double radius, CGeoArcData& arc, bool& made);
int FilletLineArc(CGeoLineData& a, CGeoArcData& b, double radius, CGeoArcData& arc, bool& made);
int FilletArcLine(CGeoArcData& a, CGeoLineData& b, double radius, CGeoArcData& arc, bool& made);
int FilletArcs(CGeoArcData& a, CGeoArcData& b, double radius, CGeoArcData& arc, bool& made);
int FilletLinesOnSide(CGeoLineData& a, CGeoLineData& b, double radius, OffsetSide side, CGeoArcData& arc,
                      bool& made);
int FilletLineArcOnSide(CGeoLineData& a, CGeoArcData& b, double radius, OffsetSide side,
                        CGeoArcData& arc, bool& made);
int FilletArcLineOnSide(CGeoArcData& a, CGeoLineData& b, double radius, OffsetSide side,
                        CGeoArcData& arc, bool& made);
int FilletArcsOnSide(CGeoArcData& a, CGeoArcData& b, double radius, OffsetSide side, CGeoArcData& arc,
                     bool& made);
// Lowers a fillet radius that just fits inside an arc; false when it does not fit at all.
bool FitFilletRadiusToArc(const CGeoElement* element, double& radius, OffsetSide side);

// Offsets of single elements and records by a distance to a side; 1 on success.
int OffsetElement(CGeoElement& element, double distance, OffsetSide side);
int OffsetLineData(CGeoLineData& record, double distance, OffsetSide side);
int OffsetArcData(CGeoArcData& record, double distance, OffsetSide side);

bool AreArcsCoplanar(CGeoArcData a, CGeoArcData b);
bool AreLineArcCoplanar(CGeoLineData line, CGeoArcData arc);
bool AreLinesCoplanar(CGeoLineData a, CGeoLineData b);

// Chamfers: the length is measured along each element; 1 with made set, or 0 with nothing changed.
int ChamferLines(CGeoLineData& a, CGeoLineData& b, double length, CGeoLineData& chamfer,
                 bool& made);
int ChamferLineArc(CGeoLineData& line, CGeoArcData& arc, double length, CGeoLineData& chamfer,
                   bool& made);
int ChamferArcLine(CGeoArcData& arc, CGeoLineData& line, double length, CGeoLineData& chamfer,
                   bool& made);
int ChamferArcs(CGeoArcData& a, CGeoArcData& b, double length, CGeoLineData& chamfer, bool& made);
int ChamferElements(CGeoElement& a, CGeoElement& b, double length, CGeoLineData& chamfer,
                    bool& made);
