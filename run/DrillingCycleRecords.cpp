#include "run/DrillingCycleRecords.h"

#include "board/SlaveInterface.h"
#include "geometry/GeoPosition.h"

void CRDDrillCycle::StoreValues(RecordImage& image) const {
  image.PutDouble(8, X);
  image.PutDouble(16, Y);
  image.PutDouble(24, Z);
  image.PutDouble(32, R);
  image.PutDouble(40, ZR);
  image.PutInt(48, L);
}

void CRDDrillCycle::LoadValues(const RecordImage& image) {
  X = image.GetDouble(8);
  Y = image.GetDouble(16);
  Z = image.GetDouble(24);
  R = image.GetDouble(32);
  ZR = image.GetDouble(40);
  L = image.GetInt(48);
}

void CRDDrillCycle::Compose(std::string& out, bool line) const {
  out += gcode;
  AppendRealWord(out, " X", X, line);
  AppendRealWord(out, " Y", Y, line);
  AppendRealWord(out, " Z", Z, line);
  AppendRealWord(out, " R", R, line);
  AppendRealWord(out, " ZR", ZR, line);
  AppendIntWord(out, " L", L);
  ComposeExtra(out, line);
  if (line) out += ";\n";
}

void CRDG82::StoreValues(RecordImage& image) const {
  CRDDrillCycle::StoreValues(image);
  image.PutInt(52, P);
}

void CRDG82::LoadValues(const RecordImage& image) {
  CRDDrillCycle::LoadValues(image);
  P = image.GetInt(52);
}

void CRDG82::ComposeExtra(std::string& out, bool) const { AppendIntWord(out, " P", P); }

void CRDG83::StoreValues(RecordImage& image) const {
  CRDDrillCycle::StoreValues(image);
  image.PutDouble(56, Q);
  image.PutDouble(64, I);
  image.PutDouble(72, J);
  image.PutDouble(80, K);
}

void CRDG83::LoadValues(const RecordImage& image) {
  CRDDrillCycle::LoadValues(image);
  Q = image.GetDouble(56);
  I = image.GetDouble(64);
  J = image.GetDouble(72);
  K = image.GetDouble(80);
}

void CRDG83::ComposeExtra(std::string& out, bool line) const {
  AppendRealWord(out, " Q", Q, line);
  AppendRealWord(out, " I", I, line);
  AppendRealWord(out, " J", J, line);
  AppendRealWord(out, " K", K, line);
}

int CRDDrillCycle::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, ZR);
  SlaveCycleRecord cycle;
  FillCycle(cycle);
  return RunCycle(board, cycle);
}

void CRDDrillCycle::FillCycle(SlaveCycleRecord& cycle) const {
  cycle.xe = X, cycle.ye = Y, cycle.ze = Z;
  cycle.r = R, cycle.zr = ZR;
  cycle.l = L;
}

void CRDG82::FillCycle(SlaveCycleRecord& cycle) const {
  CRDDrillCycle::FillCycle(cycle);
  cycle.p = P;
}

void CRDG83::FillCycle(SlaveCycleRecord& cycle) const {
  CRDDrillCycle::FillCycle(cycle);
  cycle.q = Q, cycle.i = I, cycle.j = J, cycle.k = K;
}

int CRDG81::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG81(cycle); }
int CRDG82::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG82(cycle); }
int CRDG83::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG83(cycle); }
int CRDG84::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG84(cycle); }
int CRDG85::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG85(cycle); }
