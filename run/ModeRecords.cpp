#include "run/ModeRecords.h"

#include <mutex>

#include "board/SlaveInterface.h"
#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"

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

void CRDG04::StoreValues(RecordImage& image) const { image.PutInt(8, P); }
void CRDG04::LoadValues(const RecordImage& image) { P = image.GetInt(8); }

void CRDG04::Compose(std::string& out, bool line) const {
  AppendIntWord(out, "G04 P", P);
  if (line) out += ";\n";
}

void CRDG04::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const { minutes = P / 60000.0; }

void CRDF::StoreValues(RecordImage& image) const { image.PutDouble(8, F); }
void CRDF::LoadValues(const RecordImage& image) { F = image.GetDouble(8); }

void CRDF::Compose(std::string& out, bool line) const {
  out += "F";
  AppendFormatted(out, line ? "%.3f" : "%f", F);
  if (line) out += ";\n";
}

void CRDF::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  EstimateFeed = F;
  minutes = 0;
}

void CRDS::StoreValues(RecordImage& image) const { image.PutInt(8, S); }
void CRDS::LoadValues(const RecordImage& image) { S = image.GetInt(8); }

void CRDS::Compose(std::string& out, bool line) const {
  AppendIntWord(out, "S", S);
  if (line) out += ";\n";
}

void CRDS::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  EstimateSpindle = S;
  minutes = 0;
}

void CRDM00::StoreValues(RecordImage& image) const { image.PutText(12, CommentSize, comment.Get()); }

void CRDM00::LoadValues(const RecordImage& image) {
  char text[CommentSize + 1];
  image.GetText(12, CommentSize, text);
  comment.Set(text);
}

void CRDM00::Compose(std::string& out, bool line) const { ComposeCode(out, eM00, line); }

void CRDM06::StoreValues(RecordImage& image) const {
  image.PutInt(8, previousTool);
  image.PutInt(12, tool);
  image.PutInt(16, blockNumber);
}

void CRDM06::LoadValues(const RecordImage& image) {
  previousTool = image.GetInt(8);
  tool = image.GetInt(12);
  blockNumber = image.GetInt(16);
}

void CRDM06::Compose(std::string& out, bool line) const { ComposeCode(out, eM06, line); }

void CRDM79::StoreValues(RecordImage& image) const { image.PutInt(8, value); }
void CRDM79::LoadValues(const RecordImage& image) { value = image.GetInt(8); }
void CRDM79::Compose(std::string& out, bool line) const { ComposeCode(out, eM79, line); }

void CRDM98::StoreValues(RecordImage& image) const {
  image.PutInt(8, label);
  image.PutInt(12, count);
}

void CRDM98::LoadValues(const RecordImage& image) {
  label = image.GetInt(8);
  count = image.GetInt(12);
}

void CRDM98::Compose(std::string& out, bool line) const { ComposeCode(out, eM98, line); }

void CRDN::StoreValues(RecordImage& image) const {
  image.PutInt(8, N);
  image.PutInt(12, labelType);
  image.PutInt(16, repeatCount);
  image.PutText(20, TextSize, name.Get());
  image.PutText(40, TextSize, comment.Get());
}

void CRDN::LoadValues(const RecordImage& image) {
  N = image.GetInt(8);
  labelType = image.GetInt(12);
  repeatCount = image.GetInt(16);
  char text[TextSize + 1];
  image.GetText(20, TextSize, text);
  name.Set(text);
  image.GetText(40, TextSize, text);
  comment.Set(text);
}

void CRDN::Compose(std::string& out, bool line) const {
  AppendIntWord(out, "N", N);
  if (line) out += ";\n";
}

namespace {

// "ToolChangeNotPendingEvent", opened by the first program stop or tool change that executes and
// kept open for both; a failed open is tried again next time.
HANDLE ToolChangeEvent() {
  static std::mutex guard;
  static HANDLE event = nullptr;
  std::lock_guard<std::mutex> hold(guard);
  if (!event) event = OpenEvent(EVENT_MODIFY_STATE, FALSE, "ToolChangeNotPendingEvent");
  return event;
}

// Holds the run thread after this record until the run screen signals the event again.
void HoldRun(const char* logText) {
  if (const HANDLE event = ToolChangeEvent()) ResetEvent(event);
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
  ToolChangeEvent();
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
