#pragma once
// The machine interface through which the run-data records execute a program. The board object
// implements it; lengths are millimetres in program coordinates.

// A canned drilling cycle: the hole, its bottom, the R plane and the return height; it runs l + 1
// times. G82 adds the dwell p; G83 the pecks q or i, j, k.
struct SlaveCycleRecord {
  double xe = 0, ye = 0, ze = 0, r = 0, zr = 0;
  int l = 0;
  int p = 0;
  double q = 0, i = 0, j = 0, k = 0;
};

// A helix from its start height zc around (xc, yc) to (x, y, z); code 6 clockwise, 7 counter-clockwise.
struct SlaveHelixRecord {
  double x = 0, y = 0, z = 0;
  double xc = 0, yc = 0, zc = 0;
  double revs = 0;
  int code = 7;
};

class CSlaveInterface {
 public:
  virtual int ExactStopOn() = 0;
  virtual int ExactStopOff() = 0;
  virtual int SetEventInfo(int eventNumber, int eventType, const char* name, int value, const char* comment) = 0;
  virtual int SetFeedRate(double rate) = 0;
  virtual int SetSpindleSpeed(int rpm) = 0;
  virtual int SetModalRpm(int rpm) = 0;
  virtual int SetModalSpeedType(int type) = 0;
  virtual int SetModalFeedType(int type) = 0;
  virtual int ToolChange(int tool, double position[3]) = 0;
  virtual int RapidMove(double x, double y, double z) = 0;
  virtual int LinearMove(double x, double y, double z) = 0;
  virtual int ArcCw(double x, double y, double z, double xc, double yc, double zc) = 0;
  virtual int ArcCcw(double x, double y, double z, double xc, double yc, double zc) = 0;
  virtual int SendG08(double x, double y, double pitch, double xc, double yc, int start, int inside) = 0;
  virtual int SendG09(double x, double y, double xc, double yc) = 0;
  virtual int Dwell(int p) = 0;
  virtual int SendG16(double x, double y, double pitch, double yc) = 0;
  virtual int Helix(SlaveHelixRecord helix) = 0;
  virtual int SetPlaneAngles(double bearing, double inclination) = 0;
  virtual int SendMCode(int number) = 0;
  virtual int ProgramStop(const char* text) = 0;
  virtual int SendOCode(int number) = 0;
  virtual int ServoGo() = 0;
  virtual int SetCoolantModeMister() = 0;
  virtual int SetCoolantModeOff() = 0;
  virtual int CycleG81(SlaveCycleRecord cycle) = 0;
  virtual int CycleG82(SlaveCycleRecord cycle) = 0;
  virtual int CycleG83(SlaveCycleRecord cycle) = 0;
  virtual int CycleG84(SlaveCycleRecord cycle) = 0;
  virtual int CycleG85(SlaveCycleRecord cycle) = 0;
  virtual int SelectFixture(int fixture) = 0;
  virtual int CancelFixture() = 0;
  virtual int SelectFixtureG54() = 0;
  virtual int SelectFixtureG55() = 0;
  virtual int SelectFixtureG56() = 0;
  virtual int SelectFixtureG57() = 0;
  virtual int SelectFixtureG58() = 0;
  virtual int SelectFixtureG59() = 0;
  virtual int MisterOn() = 0;
  virtual int CoolantOn() = 0;
  virtual int CoolantOff() = 0;
  virtual int SpindleOff() = 0;
  virtual int SpareOperation1() = 0;
  virtual int SpareOperation2() = 0;
  virtual int PulseIndexer() = 0;
  virtual const char* GetFirmwareID() = 0;
  virtual int MoveToToolChangePosition() = 0;

 protected:
  ~CSlaveInterface() = default;
};
