#pragma once
// Records that move the tool or set the working plane. Coordinates are absolute program
// coordinates in millimetres; on lathes X is radial and Y carries the axial coordinate.

#include "run/RunDataRecord.h"

// The estimate's minutes of a straight move from a point to (x, y, z), both in drawing coordinates: a
// rapid at the rapid rate, in the plane and along Z one after the other as the board makes it; a feed
// at the feed in force, per minute or per revolution.
double RapidMoveMinutes(const CGeoPosition& from, double x, double y, double z);
double FeedMoveMinutes(const CGeoPosition& from, double x, double y, double z);

// G00 and G01: a straight move to X, Y, Z.
class CRDPointMove : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 32;
  double X = 0, Y = 0, Z = 0;
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;

 protected:
  CRDPointMove(RunEventType type, double x, double y, double z) : CRunDataRecord(type, ImageLength), X(x), Y(y), Z(z) {}
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

class CRDG00 final : public CRDPointMove {
 public:
  CRDG00(double x = 0, double y = 0, double z = 0) : CRDPointMove(eG00, x, y, z) {}
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;
};

class CRDG01 final : public CRDPointMove {
 public:
  CRDG01(double x = 0, double y = 0, double z = 0) : CRDPointMove(eG01, x, y, z) {}
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;
};

// G02, G03 and G09: an end point and a second point (the absolute centre of an arc, the start of a
// thread retract).
class CRDArcMove : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 56;
  double X = 0, Y = 0, Z = 0, XC = 0, YC = 0, ZC = 0;
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;

 protected:
  CRDArcMove(RunEventType type, double x, double y, double z, double xc, double yc, double zc)
      : CRunDataRecord(type, ImageLength), X(x), Y(y), Z(z), XC(xc), YC(yc), ZC(zc) {}
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
  // Arc time shared by both directions.
  void GetArcTime(const CGeoPosition& current, const CGeoPosition& offset, bool clockwise, double& minutes) const;
};

class CRDG02 final : public CRDArcMove {
 public:
  CRDG02(double x = 0, double y = 0, double z = 0, double xc = 0, double yc = 0, double zc = 0)
      : CRDArcMove(eG02, x, y, z, xc, yc, zc) {}
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;
};

class CRDG03 final : public CRDArcMove {
 public:
  CRDG03(double x = 0, double y = 0, double z = 0, double xc = 0, double yc = 0, double zc = 0)
      : CRDArcMove(eG03, x, y, z, xc, yc, zc) {}
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;
};

class CRDG09 final : public CRDArcMove {
 public:
  CRDG09(double x = 0, double y = 0, double z = 0, double xc = 0, double yc = 0, double zc = 0)
      : CRDArcMove(eG09, x, y, z, xc, yc, zc) {}
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;
};

// Synchronised lathe move: P is the pitch per revolution, J the Y where the synchronised part starts.
class CRDG05 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 40;
  double X = 0, Y = 0, P = 0, J = 0;
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;
  CRDG05(double x = 0, double y = 0, double p = 0, double j = 0) : CRunDataRecord(eG05, ImageLength), X(x), Y(y), P(p), J(j) {}
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

// Helix about (XC, YC) from height ZC, REVS turns; code 6 clockwise, 7 counter-clockwise.
class CRDG06 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 72;
  double X = 0, Y = 0, Z = 0, XC = 0, YC = 0, ZC = 0, REVS = 0;
  int code = 6;
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;
  CRDG06(double x = 0, double y = 0, double z = 0, double xc = 0, double yc = 0, double zc = 0, double revs = 0,
         int gcode = 6)
      : CRunDataRecord(eG06, ImageLength), X(x), Y(y), Z(z), XC(xc), YC(yc), ZC(zc), REVS(revs), code(gcode) {}
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

// Thread pass: P the pitch, (XC, YC) where the pass starts, ST the start word, SI 1 for inside.
class CRDG08 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 56;
  double X = 0, Y = 0, P = 0, XC = 0, YC = 0;
  int ST = 0, SI = 0;
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;
  CRDG08(double x = 0, double y = 0, double p = 0, double xc = 0, double yc = 0, int st = 0, int si = 0)
      : CRunDataRecord(eG08, ImageLength), X(x), Y(y), P(p), XC(xc), YC(yc), ST(st), SI(si) {}
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

// Working plane by bearing D and inclination E, in degrees.
class CRDG16 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 24;
  double D = 0, E = 0;
  CRDG16(double d = 0, double e = 0) : CRunDataRecord(eG16, ImageLength), D(d), E(e) {}
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

// G17, G18, G19: a fixed plane.
class CRDPlane : public CRunDataRecord {
 public:
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;

 protected:
  CRDPlane(RunEventType type, double bearing, double inclination, const char* gcode)
      : CRunDataRecord(type, 8), bearing(bearing), inclination(inclination), gcode(gcode) {}
  void Compose(std::string& out, bool line) const override;

 private:
  double bearing;
  double inclination;
  const char* gcode;
};

class CRDG17 final : public CRDPlane {
 public:
  CRDG17() : CRDPlane(eG17, 0, 0, "G17") {}
};

class CRDG18 final : public CRDPlane {
 public:
  CRDG18() : CRDPlane(eG18, 0, -90, "G18") {}
};

// The board turns an arc in the plane its two angles bring onto XY. A bearing of 270 brings Y onto X and Z
// onto Y, so G2 turns clockwise seen from +X, as G19 means; 90 turned the arc the other way round.
class CRDG19 final : public CRDPlane {
 public:
  CRDG19() : CRDPlane(eG19, 270, 90, "G19") {}
};
