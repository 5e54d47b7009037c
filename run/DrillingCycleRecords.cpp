/*
 * Stores, prints, times and runs the drilling cycle records. One field table per set of values
 * drives storing, loading and composing, so the three agree on offsets and letters. For running
 * and timing, the virtual FillCycle copies the record into a SlaveCycleRecord; Execute hands that
 * to the board call the class picks in RunCycle, while GetTime walks its steps and adds up
 * minutes.
 */
#include "run/DrillingCycleRecords.h"

#include "board/SlaveInterface.h"
#include "geometry/GeoPosition.h"
#include "run/MotionRecords.h"
#include "run/RecordFields.h"

namespace {

using Cycle = FieldsOf<CRDDrillCycle>;
// The first number is the value's byte offset in the image. Changing one makes records already
// stored load wrongly.
constexpr RecordField<CRDDrillCycle> kCycleFields[] = {
    Cycle::Real(8, &CRDDrillCycle::X, " X"),   Cycle::Real(16, &CRDDrillCycle::Y, " Y"),
    Cycle::Real(24, &CRDDrillCycle::Z, " Z"),  Cycle::Real(32, &CRDDrillCycle::R, " R"),
    Cycle::Real(40, &CRDDrillCycle::ZR, " ZR"), Cycle::Int(48, &CRDDrillCycle::L, " L"),
};
static_assert(FieldsFitImage(kCycleFields, CRDDrillCycle::BaseImageLength));

// The dwell and the peck values follow the fields every cycle has.
using Dwell = FieldsOf<CRDG82>;
// P sits at 52, between L at 48 and the base length of 56, so G82 needs no longer image.
constexpr RecordField<CRDG82> kG82Fields[] = {Dwell::Int(52, &CRDG82::P, " P")};
static_assert(FieldsFitImage(kG82Fields, CRDG82::ImageLength));

using Peck = FieldsOf<CRDG83>;
// The pecks start at 56, where the base image ends; K at 80 fills the image up to 88.
constexpr RecordField<CRDG83> kG83Fields[] = {
    Peck::Real(56, &CRDG83::Q, " Q"),
    Peck::Real(64, &CRDG83::I, " I"),
    Peck::Real(72, &CRDG83::J, " J"),
    Peck::Real(80, &CRDG83::K, " K"),
};
static_assert(FieldsFitImage(kG83Fields, CRDG83::ImageLength));

// The minutes of one repeat of the cycle from the point at, which it leaves at the repeat's end.
double RepeatMinutes(const SlaveCycleRecord& cycle, DrillCycleKind kind, CGeoPosition& at) {
  double minutes = 0;
  ForEachDrillCycleStep(cycle, kind, [&](const DrillCycleStep& step) {
    switch (step.kind) {
      case DrillCycleStep::Kind::eRapid:
        // The time is taken before the pen moves, since it depends on where the move starts.
        minutes += RapidMoveMinutes(at, cycle.xe, cycle.ye, step.z);
        at.SetXYZ(cycle.xe, cycle.ye, step.z);
        break;
      case DrillCycleStep::Kind::eFeed:
        minutes += FeedMoveMinutes(at, cycle.xe, cycle.ye, step.z);
        at.SetXYZ(cycle.xe, cycle.ye, step.z);
        break;
      case DrillCycleStep::Kind::eDwell:
        // The dwell is in milliseconds: 1500 gives 0.025 minutes.
        minutes += step.value / 60000.0;
        break;
      // These steps add no time and leave the pen where it is.
      case DrillCycleStep::Kind::eOCode:
      case DrillCycleStep::Kind::eExactStop:
        break;
    }
    return true;
  });
  return minutes;
}

}  // namespace

void CRDDrillCycle::StoreValues(RecordImage& image) const { StoreFields(*this, kCycleFields, image); }

void CRDDrillCycle::LoadValues(const RecordImage& image) { LoadFields(*this, kCycleFields, image); }

// ComposeExtra puts a class's own words after L and before the closing semicolon, which only the
// line form gets.
void CRDDrillCycle::Compose(std::string& out, bool line) const {
  out += gcode;
  ComposeFields(*this, kCycleFields, out, line);
  ComposeExtra(out, line);
  if (line) out += ";\n";
}

// The base call stores the fields every cycle shares; without it the image would hold only P.
void CRDG82::StoreValues(RecordImage& image) const {
  CRDDrillCycle::StoreValues(image);
  StoreFields(*this, kG82Fields, image);
}

void CRDG82::LoadValues(const RecordImage& image) {
  CRDDrillCycle::LoadValues(image);
  LoadFields(*this, kG82Fields, image);
}

void CRDG82::ComposeExtra(std::string& out, bool line) const { ComposeFields(*this, kG82Fields, out, line); }

void CRDG83::StoreValues(RecordImage& image) const {
  CRDDrillCycle::StoreValues(image);
  StoreFields(*this, kG83Fields, image);
}

void CRDG83::LoadValues(const RecordImage& image) {
  CRDDrillCycle::LoadValues(image);
  LoadFields(*this, kG83Fields, image);
}

void CRDG83::ComposeExtra(std::string& out, bool line) const { ComposeFields(*this, kG83Fields, out, line); }

// The position becomes the return height, not the bottom Z, and is set before the board is called,
// so it changes whatever code RunCycle returns.
int CRDDrillCycle::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  position.SetXYZ(X, Y, ZR);
  SlaveCycleRecord cycle;
  FillCycle(cycle);
  return RunCycle(board, cycle);
}

void CRDDrillCycle::GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const {
  minutes = 0;
  // The board repeats the cycle L + 1 times, a damaged record's L below 0 not at all.
  if (L < 0) return;
  SlaveCycleRecord cycle;
  // Being virtual, this also brings in the dwell or peck values of the derived class.
  FillCycle(cycle);
  // The pen is in drawing coordinates; the pecks are depths below R, which the offset moves with it.
  cycle.xe += offset.x, cycle.ye += offset.y;
  // All three heights shift together, so the stroke lengths between them stay the same.
  cycle.ze += offset.z, cycle.r += offset.z, cycle.zr += offset.z;
  // The caller's position is const; this copy is the pen that RepeatMinutes moves along.
  CGeoPosition at = current;
  minutes += RepeatMinutes(cycle, kind, at);
  // Every repeat after the first starts where the one before ended, over the hole: they take one time.
  if (cycle.l > 0) minutes += cycle.l * RepeatMinutes(cycle, kind, at);
}

void CRDDrillCycle::FillCycle(SlaveCycleRecord& cycle) const {
  cycle.xe = X, cycle.ye = Y, cycle.ze = Z;
  cycle.r = R, cycle.zr = ZR;
  cycle.l = L;
}

// Overrides call the base first, then add their own values; a value left out here would reach
// neither the board nor the time estimate.
void CRDG82::FillCycle(SlaveCycleRecord& cycle) const {
  CRDDrillCycle::FillCycle(cycle);
  cycle.p = P;
}

void CRDG83::FillCycle(SlaveCycleRecord& cycle) const {
  CRDDrillCycle::FillCycle(cycle);
  cycle.q = Q, cycle.i = I, cycle.j = J, cycle.k = K;
}

// Each class differs only in the board call it picks; the board's return code goes back through
// Execute unchanged.
int CRDG81::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG81(cycle); }
int CRDG82::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG82(cycle); }
int CRDG83::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG83(cycle); }
int CRDG84::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG84(cycle); }
int CRDG85::RunCycle(CSlaveInterface& board, const SlaveCycleRecord& cycle) const { return board.CycleG85(cycle); }
