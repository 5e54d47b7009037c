#pragma once
// One canned drilling cycle per record; the board expands the cycle into moves. Z is the bottom of
// the hole, R the plane where drilling starts, ZR the return height, L the repeat count.

#include "board/DrillCycleSteps.h"
#include "run/RunDataRecord.h"

class CRDDrillCycle : public CRunDataRecord {
 public:
  // The image of the fields every cycle has; G83's peck values make its image longer.
  static constexpr unsigned short BaseImageLength = 56;
  double X = 0, Y = 0, Z = 0, R = 0, ZR = 0;
  int L = 0;
  // Every repeat's moves, dwell and pecks, as the board makes them.
  void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const override;
  // Draws the moves of the cycle as the board makes them; the repeat count is not drawn.
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;
  // The tool ends at the return height above the hole.
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;

 protected:
  CRDDrillCycle(RunEventType type, DrillCycleKind kind, unsigned short imageLength, const char* gcode, double x,
                double y, double z, double r, double zr, int l)
      : CRunDataRecord(type, imageLength), X(x), Y(y), Z(z), R(r), ZR(zr), L(l), kind(kind), gcode(gcode) {}
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
  // The words a class adds after L.
  virtual void ComposeExtra(std::string&, bool) const {}
  virtual void FillCycle(SlaveCycleRecord& cycle) const;
  // The rapid approach over the hole and down to R, with the marker at R.
  void DrawApproach(CGeoPosition& current, const CGeoPosition& offset) const;
  // The feed stroke from height from to the bottom, the rapid back to ZR with its marker, the pen at ZR.
  void DrawFinalStroke(double from, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                       const CGeoPosition& offset) const;
  virtual int RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const = 0;

 private:
  DrillCycleKind kind;
  const char* gcode;
};

class CRDG81 final : public CRDDrillCycle {
 public:
  static constexpr unsigned short ImageLength = BaseImageLength;
  CRDG81(double x = 0, double y = 0, double z = 0, double r = 0, double zr = 0, int l = 0)
      : CRDDrillCycle(eG81, DrillCycleKind::eG81, ImageLength, "G81", x, y, z, r, zr, l) {}

 protected:
  int RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const override;
};

class CRDG82 final : public CRDDrillCycle {
 public:
  static constexpr unsigned short ImageLength = BaseImageLength;
  int P = 0;
  CRDG82(double x = 0, double y = 0, double z = 0, double r = 0, double zr = 0, int l = 0, int p = 0)
      : CRDDrillCycle(eG82, DrillCycleKind::eG82, ImageLength, "G82", x, y, z, r, zr, l), P(p) {}

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void ComposeExtra(std::string& out, bool line) const override;
  void FillCycle(SlaveCycleRecord& cycle) const override;
  int RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const override;
};

class CRDG83 final : public CRDDrillCycle {
 public:
  static constexpr unsigned short ImageLength = 88;
  double Q = 0, I = 0, J = 0, K = 0;
  CRDG83(double x = 0, double y = 0, double z = 0, double r = 0, double zr = 0, int l = 0, double q = 0,
         double i = 0, double j = 0, double k = 0)
      : CRDDrillCycle(eG83, DrillCycleKind::eG83, ImageLength, "G83", x, y, z, r, zr, l), Q(q), I(i), J(j), K(k) {}

  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void ComposeExtra(std::string& out, bool line) const override;
  void FillCycle(SlaveCycleRecord& cycle) const override;
  int RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const override;
};

class CRDG84 final : public CRDDrillCycle {
 public:
  static constexpr unsigned short ImageLength = BaseImageLength;
  CRDG84(double x = 0, double y = 0, double z = 0, double r = 0, double zr = 0, int l = 0)
      : CRDDrillCycle(eG84, DrillCycleKind::eG84, ImageLength, "G84", x, y, z, r, zr, l) {}

 protected:
  int RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const override;
};

class CRDG85 final : public CRDDrillCycle {
 public:
  static constexpr unsigned short ImageLength = BaseImageLength;
  CRDG85(double x = 0, double y = 0, double z = 0, double r = 0, double zr = 0, int l = 0)
      : CRDDrillCycle(eG85, DrillCycleKind::eG85, ImageLength, "G85", x, y, z, r, zr, l) {}

 protected:
  int RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const override;
};
