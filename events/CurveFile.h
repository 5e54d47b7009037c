#pragma once
// Records of the curve file that the DXF option turns into a drawing: fixed-layout binary records of
// points, holes, lines and arcs with a colour, between a units word and an end marker. Lathe layout
// writes lines and arcs twice, turned into the drawing's frame and mirrored.

#include <cstdio>

class CGeoArcData;
class CGeoElement;
class CGeoPoint;

class CurveFile {
public:
  explicit CurveFile(bool millLayout) : millLayout(millLayout ? 1 : 0) {}

  // Each answers false when the file is null or a write falls short.
  static bool WriteHeader(std::FILE* file, bool metric);
  static bool WriteEnd(std::FILE* file);
  bool WriteElement(const CGeoElement* element, int colour, std::FILE* file) const;
  bool WriteLine(const CGeoPoint& start, const CGeoPoint& end, int colour, std::FILE* file) const;
  // False, with nothing written, when the centre lies on the start or the end.
  bool WriteArc(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& centre, bool clockwise, int colour,
                std::FILE* file) const;
  // A corner or fillet arc moved by the fixture offset.
  bool WriteShiftedArc(const CGeoArcData& arc, const double offset[3], int colour, std::FILE* file) const;
  static bool WriteHole(const CGeoPoint& centre, double radius, int colour, std::FILE* file);
  static bool WritePoint(const CGeoPoint& point, int colour, std::FILE* file);

private:
  unsigned char millLayout;
};
