#include "run/ModeRecords.h"

#include "board/SlaveInterface.h"
#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"
#include "run/RecordFields.h"

namespace {

const char* CodeText(unsigned short type) {
  switch (type) {
    case eG40: return "G40";
    case eG41: return "G41";
    case eG42: return "G42";
    case eG54: return "G54";
    case eG55: return "G55";
    case eG56: return "G56";
    case eG57: return "G57";
    case eG58: return "G58";
    case eG59: return "G59";
    case eG61: return "G61";
    case eG64: return "G64";
    case eG96: return "G96";
    case eG97: return "G97";
    case eG98: return "G98";
    case eG99: return "G99";
    case eM00: return "M00";
    case eM01: return "M01";
    case eM05: return "M05";
    case eM06: return "M06";
    case eM07: return "M07";
    case eM08: return "M08";
    case eM09: return "M09";
    case eM21: return "M21";
    case eM30: return "M30";
    case eM79: return "M79";
    case eM98: return "M98";
    default: return "";
  }
}

void ComposeCode(std::string& out, unsigned short type, bool line) {
  out += CodeText(type);
  if (line) out += ";\n";
}

using G04 = FieldsOf<CRDG04>;
constexpr RecordField<CRDG04> kG04Fields[] = {G04::Int(8, &CRDG04::P, " P")};
static_assert(FieldsFitImage(kG04Fields, CRDG04::ImageLength));

// The feed shows three digits in the line.
using Feed = FieldsOf<CRDF>;
constexpr RecordField<CRDF> kFFields[] = {Feed::Real(8, &CRDF::F, "F", 3)};
static_assert(FieldsFitImage(kFFields, CRDF::ImageLength));

using Speed = FieldsOf<CRDS>;
constexpr RecordField<CRDS> kSFields[] = {Speed::Int(8, &CRDS::S, "S")};
static_assert(FieldsFitImage(kSFields, CRDS::ImageLength));

using M00 = FieldsOf<CRDM00>;
constexpr RecordField<CRDM00> kM00Fields[] = {
    M00::StoredText(12, CRDM00::CommentSize, &CRDM00::GetText, &CRDM00::SetText),
};
static_assert(FieldsFitImage(kM00Fields, CRDM00::ImageLength));

using M06 = FieldsOf<CRDM06>;
constexpr RecordField<CRDM06> kM06Fields[] = {
    M06::StoredInt(8, &CRDM06::previousTool),
    M06::StoredInt(12, &CRDM06::tool),
    M06::StoredInt(16, &CRDM06::blockNumber),
};
static_assert(FieldsFitImage(kM06Fields, CRDM06::ImageLength));

using M79 = FieldsOf<CRDM79>;
constexpr RecordField<CRDM79> kM79Fields[] = {M79::StoredInt(8, &CRDM79::value)};
static_assert(FieldsFitImage(kM79Fields, CRDM79::ImageLength));

using M98 = FieldsOf<CRDM98>;
constexpr RecordField<CRDM98> kM98Fields[] = {
    M98::StoredInt(8, &CRDM98::label),
    M98::StoredInt(12, &CRDM98::count),
};
static_assert(FieldsFitImage(kM98Fields, CRDM98::ImageLength));

using Label = FieldsOf<CRDN>;
constexpr RecordField<CRDN> kNFields[] = {
    Label::Int(8, &CRDN::N, "N"),
    Label::StoredInt(12, &CRDN::labelType),
    Label::StoredInt(16, &CRDN::repeatCount),
    Label::StoredText(20, CRDN::TextSize, &CRDN::GetText, &CRDN::SetText),
    Label::StoredText(40, CRDN::TextSize, &CRDN::GetComment, &CRDN::SetComment),
};
static_assert(FieldsFitImage(kNFields, CRDN::ImageLength));

}  // namespace

CRDCode::CRDCode(RunEventType type) : CRunDataRecord(type, 8) {}

void CRDCode::Compose(std::string& out, bool line) const { ComposeCode(out, GetEventType(), line); }

void CRDG96::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  EstimateCss = true;
  minutes = 0;
}

void CRDG97::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  EstimateCss = false;
  minutes = 0;
}

void CRDG98::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  EstimateFeedPerRev = false;
  minutes = 0;
}

void CRDG99::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  EstimateFeedPerRev = true;
  minutes = 0;
}

void CRDG04::StoreValues(RecordImage& image) const { StoreFields(*this, kG04Fields, image); }

void CRDG04::LoadValues(const RecordImage& image) { LoadFields(*this, kG04Fields, image); }

void CRDG04::Compose(std::string& out, bool line) const {
  out += "G04";
  ComposeFields(*this, kG04Fields, out, line);
  if (line) out += ";\n";
}

void CRDG04::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const { minutes = P / 60000.0; }

void CRDF::StoreValues(RecordImage& image) const { StoreFields(*this, kFFields, image); }

void CRDF::LoadValues(const RecordImage& image) { LoadFields(*this, kFFields, image); }

void CRDF::Compose(std::string& out, bool line) const {
  ComposeFields(*this, kFFields, out, line);
  if (line) out += ";\n";
}

void CRDF::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  EstimateFeed = F;
  minutes = 0;
}

void CRDS::StoreValues(RecordImage& image) const { StoreFields(*this, kSFields, image); }

void CRDS::LoadValues(const RecordImage& image) { LoadFields(*this, kSFields, image); }

void CRDS::Compose(std::string& out, bool line) const {
  ComposeFields(*this, kSFields, out, line);
  if (line) out += ";\n";
}

void CRDS::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  EstimateSpindle = S;
  minutes = 0;
}

void CRDM00::StoreValues(RecordImage& image) const { StoreFields(*this, kM00Fields, image); }

void CRDM00::LoadValues(const RecordImage& image) { LoadFields(*this, kM00Fields, image); }

void CRDM00::Compose(std::string& out, bool line) const { ComposeCode(out, eM00, line); }

void CRDM06::StoreValues(RecordImage& image) const { StoreFields(*this, kM06Fields, image); }

void CRDM06::LoadValues(const RecordImage& image) { LoadFields(*this, kM06Fields, image); }

void CRDM06::Compose(std::string& out, bool line) const { ComposeCode(out, eM06, line); }

void CRDM79::StoreValues(RecordImage& image) const { StoreFields(*this, kM79Fields, image); }

void CRDM79::LoadValues(const RecordImage& image) { LoadFields(*this, kM79Fields, image); }

void CRDM79::Compose(std::string& out, bool line) const { ComposeCode(out, eM79, line); }

void CRDM98::StoreValues(RecordImage& image) const { StoreFields(*this, kM98Fields, image); }

void CRDM98::LoadValues(const RecordImage& image) { LoadFields(*this, kM98Fields, image); }

void CRDM98::Compose(std::string& out, bool line) const { ComposeCode(out, eM98, line); }

void CRDN::StoreValues(RecordImage& image) const { StoreFields(*this, kNFields, image); }

void CRDN::LoadValues(const RecordImage& image) { LoadFields(*this, kNFields, image); }

void CRDN::Compose(std::string& out, bool line) const {
  ComposeFields(*this, kNFields, out, line);
  if (line) out += ";\n";
}

namespace {

// Holds the run thread after this record until the run screen signals "ToolChangeNotPendingEvent"
// again. The event is opened for each hold: it belongs to the machine the run works for, and a later
// run (a restart, another machine root) may have made it anew.
void HoldRun(const char* logText) {
  const UniqueHandle event(OpenEvent(EVENT_MODIFY_STATE, FALSE, "ToolChangeNotPendingEvent"));
  if (event) ResetEvent(event.get());
  ErrorLog.LogText(logText);
}

}  // namespace

int CRDFixture::Execute(CSlaveInterface& board, CGeoPosition&) const {
  switch (GetEventType()) {
    case eG54: board.SelectFixtureG54(); break;
    case eG55: board.SelectFixtureG55(); break;
    case eG56: board.SelectFixtureG56(); break;
    case eG57: board.SelectFixtureG57(); break;
    case eG58: board.SelectFixtureG58(); break;
    default: board.SelectFixtureG59(); break;
  }
  return 0;
}

int CRDG61::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.ExactStopOn();
  return 0;
}

int CRDG64::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.ExactStopOff();
  return 0;
}

int CRDG96::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.SetModalSpeedType(1);
  return 0;
}

int CRDG97::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.SetModalSpeedType(0);
  return 0;
}

int CRDG98::Execute(CSlaveInterface& board, CGeoPosition&) const {
  if (SysStat::IsLathe()) board.SetModalFeedType(0);
  return 0;
}

int CRDG99::Execute(CSlaveInterface& board, CGeoPosition&) const {
  if (SysStat::IsLathe()) board.SetModalFeedType(1);
  return 0;
}

int CRDM01::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.SendMCode(1);
  return 0;
}

int CRDM05::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.SpindleOff();
  return 0;
}

int CRDM07::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.MisterOn();
  return 0;
}

int CRDM08::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.CoolantOn();
  return 0;
}

int CRDM09::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.CoolantOff();
  return 0;
}

int CRDM21::Execute(CSlaveInterface& board, CGeoPosition&) const {
  board.PulseIndexer();
  return 0;
}

int CRDG04::Execute(CSlaveInterface& board, CGeoPosition&) const { return board.Dwell(P); }

int CRDF::Execute(CSlaveInterface& board, CGeoPosition&) const { return F != 0 ? board.SetFeedRate(F) : 0; }

int CRDS::Execute(CSlaveInterface& board, CGeoPosition&) const { return board.SetModalRpm(S); }

int CRDM00::Execute(CSlaveInterface& board, CGeoPosition&) const {
  HoldRun("Signaled halt run thread in CRDM00");
  board.ProgramStop(comment.Get());
  return 0;
}

int CRDM06::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  if (GetSysStat().IsTrialRun()) return 0;
  HoldRun("Signaled halt run thread in CRDM06");
  double where[3] = {position.x, position.y, position.z};
  const int status = board.ToolChange(tool, where);
  position.SetXYZ(where[0], where[1], where[2]);
  return status;
}

int CRDM79::Execute(CSlaveInterface& board, CGeoPosition&) const {
  if (value < 19 || value > 23) return -1;
  board.SendOCode(value);
  return 0;
}

int CRDN::Execute(CSlaveInterface& board, CGeoPosition&) const {
  return board.SetEventInfo(N, labelType, name.Get(), repeatCount, comment.Get());
}
