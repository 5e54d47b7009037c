// The thread mill event: k roughing helices stepping out from the approach radius to the finish
// allowance, each started and ended at the same approach and retract points, then the finish helix.

#include <cmath>
#include <numbers>

#include "board/SysStat.h"
#include "events/EventGCode.h"
#include "events/ModalState.h"
#include "events/basic/EventRecord.h"
#include "events/lathe/ThreadEvents.h"
#include "framework/TString.h"
#include "geometry/Clearance.h"
#include "geometry/GeoArcData.h"
#include "geometry/GeoPosition.h"

using namespace eventrecord;

namespace {
constexpr int kMinorNotBelowMajorMessage = 9140;
constexpr int kFinishCutMessage = 9141;
constexpr int kNoMinorMessage = 9138;
// The tool's edge starts this far clear of the thread.

}  // namespace

CThreadMillEvent::CThreadMillEvent() {
  XCENT.SetPromptTextId(204);
  YCENT.SetPromptTextId(205);
  ZBEG.SetPromptTextId(200);
  ZRAPID.SetPromptTextId(199);
  ZEND.SetPromptTextId(203);
  ARCDIR.SetPromptTextId(208);
  ARCDIR.SetSecondTextId(314);
  PITCH.SetPromptTextId(646);
  MAJOR_DIAMETER.SetPromptTextId(691);
  MINOR_DIAMETER.SetPromptTextId(692);
  SIDE.SetPromptTextId(690);
  SIDE.SetSecondTextId(698);
  ANGLE.SetPromptTextId(512);
  PASSES.SetPromptTextId(411);
  FINCUT.SetPromptTextId(412);
  RPM.SetPromptTextId(350);
  FINRPM.SetPromptTextId(413);
  ZFEEDRATE.SetPromptTextId(210);
  FEEDRATE.SetPromptTextId(211);
  FINFEEDRATE.SetPromptTextId(475);
  TOOL.SetPromptTextId(116);
  SetBasePrompts(*this, true);
}

CThreadMillEventB::CThreadMillEventB() {
  for (CEventField* field : {static_cast<CEventField*>(&ZBEG), static_cast<CEventField*>(&ZRAPID),
                             static_cast<CEventField*>(&ZEND), static_cast<CEventField*>(&ARCDIR),
                             static_cast<CEventField*>(&PASSES), static_cast<CEventField*>(&FINCUT),
                             static_cast<CEventField*>(&FINRPM), static_cast<CEventField*>(&ZFEEDRATE),
                             static_cast<CEventField*>(&FINFEEDRATE)})
    field->SetPromptTextId(0);
  ARCDIR.SetSecondTextId(0);
}

namespace {
bool FinishWanted(const CLengthField& fincut) { return fincut.IsEmpty() || fincut.GetValueInUse() > 0; }
}  // namespace

void CThreadMillEvent::GetEditFields(EditFieldList& list) {
  for (CEventField* field :
       {static_cast<CEventField*>(&XCENT), static_cast<CEventField*>(&YCENT), static_cast<CEventField*>(&ZRAPID),
        static_cast<CEventField*>(&ZBEG), static_cast<CEventField*>(&ZEND), static_cast<CEventField*>(&ARCDIR),
        static_cast<CEventField*>(&PITCH), static_cast<CEventField*>(&MAJOR_DIAMETER),
        static_cast<CEventField*>(&MINOR_DIAMETER), static_cast<CEventField*>(&SIDE), static_cast<CEventField*>(&ANGLE),
        static_cast<CEventField*>(&PASSES), static_cast<CEventField*>(&FINCUT)})
    list.Add(field);
  const bool finish = FinishWanted(FINCUT);
  if (GetSysStat().HasSpindleOutput()) {
    list.Add(&RPM);
    if (finish) list.Add(&FINRPM);
  }
  list.Add(&ZFEEDRATE);
  list.Add(&FEEDRATE);
  if (finish) list.Add(&FINFEEDRATE);
  list.Add(&TOOL);
  AddAuxFixtureComment(list, *this);
}

void CThreadMillEventB::GetEditFields(EditFieldList& list) {
  for (CEventField* field :
       {static_cast<CEventField*>(&XCENT), static_cast<CEventField*>(&YCENT), static_cast<CEventField*>(&PITCH),
        static_cast<CEventField*>(&MAJOR_DIAMETER), static_cast<CEventField*>(&MINOR_DIAMETER),
        static_cast<CEventField*>(&SIDE), static_cast<CEventField*>(&ANGLE), static_cast<CEventField*>(&RPM),
        static_cast<CEventField*>(&FEEDRATE), static_cast<CEventField*>(&TOOL)})
    list.Add(field);
  AddAux(list, *this);
  AddComment(list, *this);
  AddFixture(list, *this);
}

bool CThreadMillEvent::OnFieldEdited(EditFieldList& list) {
  if (FINCUT.IsEmpty() || FINCUT.GetValueInUse() == FINCUT_SEEN.GetDouble()) return false;
  list = EditFieldList();
  GetEditFields(list);
  FINCUT_SEEN.SetDouble(FINCUT.GetValueInUse());
  return true;
}

void CThreadMillEventB::GetFieldTable(EventFieldTable& table) {
  CThreadEventBase::GetFieldTable(table);
  for (FieldSlot role : {FieldSlot::eFeed, FieldSlot::eZFeed, FieldSlot::eStartZ, FieldSlot::eEndZ,
                         FieldSlot::eCenterZ, FieldSlot::ePasses})
    table.slots[role] = &CNullField::Instance();
}

void CThreadMillEvent::ScaleLengths(double factor) {
  ScaleFields({&XCENT, &YCENT, &ZBEG, &ZRAPID, &ZEND, &PITCH, &MAJOR_DIAMETER, &MINOR_DIAMETER, &FINCUT}, factor);
}

bool CThreadMillEvent::GetCenterPoint(CGeoPosition& out) {
  out.SetXYZ(XCENT.GetValueInUse(), YCENT.GetValueInUse(), ZBEG.GetValueInUse());
  return true;
}

bool CThreadMillEvent::SetCenterXY(double x, double y) {
  SetEntered(XCENT, x);
  SetEntered(YCENT, y);
  return true;
}

void CThreadMillEvent::WriteGCode(CModalState& modal, TString& stream) {
  const double r = GetSysStat().GetToolTable().GetTool(modal.end.tool.value).GetDiameter() / 2.0;
  const double feed = modal.end.feedRate.value;
  const double zFeed = modal.end.zFeedRate.value;
  const double finishFeed = modal.end.finishFeedRate.value;
  const double zRapid = modal.end.zRapid.value;
  // Incremental values count from where the previous event ended.
  CGeoPosition p;
  modal.previous.GetPoint(p);
  double c[3] = {XCENT.GetValueInUse(), YCENT.GetValueInUse(), ZBEG.GetValueInUse()};
  if (XCENT.IsIncremental()) c[0] += p.x;
  if (YCENT.IsIncremental()) c[1] += p.y;
  if (ZBEG.IsIncremental()) c[2] += p.z;
  const double endZ = ZEND.GetValueInUse() + (ZEND.IsIncremental() ? p.z : 0.0);
  const double travel = endZ - c[2];
  const double startAngle = ANGLE.GetValueInUse();
  const double pitch = std::fabs(PITCH.GetValueInUse());
  const double turns = pitch != 0.0 ? std::fabs(travel / pitch) : 0.0;
  const int direction = ARCDIR.GetInt() == 1 ? 0 : 1;
  const double D = std::fabs(MAJOR_DIAMETER.GetValueInUse());
  const double d = std::fabs(MINOR_DIAMETER.GetValueInUse());
  const double f = FINCUT.GetValueInUse();
  const double h = D / 2.0 - d / 2.0;
  if (d >= D) return ShowMessage(kMinorNotBelowMajorMessage);
  if (std::fabs(f) >= h || std::fabs(f) > r) return ShowMessage(kFinishCutMessage);
  if (d == 0.0) return ShowMessage(kNoMinorMessage);
  const int k = PASSES.GetInt() < 1 ? 1 : PASSES.GetInt();
  const double step = (h + kClearance - f) / k;
  const bool inside = SIDE.GetInt() == 1;
  const double sigma = inside ? 1.0 : -1.0;
  const double u = inside ? D / 2.0 - f - r : d / 2.0 + f + r;
  CGeoHelixData helix;
  helix.Set(c, travel, startAngle, turns, u, direction);
  const double clearRadius = u - k * sigma * step;
  const double a0 = startAngle * std::numbers::pi / 180.0;
  const double approach[3] = {c[0] + clearRadius * std::cos(a0), c[1] + clearRadius * std::sin(a0), c[2]};
  double retract[3] = {0, 0, 0};
  double start[3];
  for (int a = 0; a < k; ++a) {
    helix.radius = u - (k - 1 - a) * sigma * step;
    helix.GetStartPoint(start);
    if (a > 0 || modal.continuation == 0)
      WriteApproachMove(modal, stream, zRapid, zFeed, approach[0], approach[1], approach[2], 0);
    WriteFeedMoveTo(modal, stream, feed, start, 0);
    modal.continuation = 0;
    WriteHelixMove(modal, stream, feed, helix, true);
    if (a == 0) {
      double end[3];
      helix.GetEndPoint(end);
      const double endAngle = std::atan2(end[1] - c[1], end[0] - c[0]);
      retract[0] = c[0] + clearRadius * std::cos(endAngle);
      retract[1] = c[1] + clearRadius * std::sin(endAngle);
      retract[2] = end[2];
    }
    WriteFeedMoveTo(modal, stream, feed, retract, 0);
  }
  if (!(f > 0)) return;
  helix.radius = inside ? u + f : u - f;
  WriteApproachMove(modal, stream, zRapid, zFeed, approach[0], approach[1], approach[2], 0);
  modal.end.spindleSpeed.Set(FINRPM.GetValueInUse(), true);
  WriteSpindleSpeed(modal, stream, true);
  helix.GetStartPoint(start);
  WriteFeedMoveTo(modal, stream, finishFeed, start, 0);
  WriteHelixMove(modal, stream, finishFeed, helix, true);
  WriteFeedMoveTo(modal, stream, finishFeed, retract, 0);
}
