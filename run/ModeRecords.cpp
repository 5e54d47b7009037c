/*
 * Gives the run records that are not path moves their stored form, their text, their board action
 * and their effect on the time estimate. Records without values get everything from one code
 * table, searched by type. Records with values each have a field table, and storing and loading
 * read that same table, so both sides agree on where a value stands. Execute works on the board,
 * while GetTime works without one and leaves feed, spindle speed and modes in shared Estimate
 * variables. Those keep their value until another record changes them, so an estimate must visit
 * the records in program order.
 */
#include "run/ModeRecords.h"

#include "board/SlaveInterface.h"
#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "geometry/GeoPosition.h"
#include "platform/Sync.h"
#include "run/RecordFields.h"

namespace {

// One row for each code record: its text, what it asks of the board (none: nothing reaches the board)
// and the mode it sets for the time estimate (none: the estimate's modes stay). The records with values
// that show only their code (M00, M06, M79, M98) take their text from here.
struct CodeRow {
  // The key of the search; a type should have one row, because the first match wins.
  RunEventType type;
  const char* text;
  void (*run)(CSlaveInterface& board);
  // Kept apart from run because an estimate has no board to ask: on a mill G99 sends nothing to
  // the board but still sets EstimateFeedPerRev.
  void (*estimate)();
};

// The order of the rows does not matter to the search. The lambdas must capture nothing, or they
// would not convert to the plain function pointers of CodeRow.
const CodeRow kCodeRows[] = {
    {eG40, "G40", nullptr, nullptr},
    {eG41, "G41", nullptr, nullptr},
    {eG42, "G42", nullptr, nullptr},
    {eG54, "G54", [](CSlaveInterface& board) { board.SelectFixtureG54(); }, nullptr},
    {eG55, "G55", [](CSlaveInterface& board) { board.SelectFixtureG55(); }, nullptr},
    {eG56, "G56", [](CSlaveInterface& board) { board.SelectFixtureG56(); }, nullptr},
    {eG57, "G57", [](CSlaveInterface& board) { board.SelectFixtureG57(); }, nullptr},
    {eG58, "G58", [](CSlaveInterface& board) { board.SelectFixtureG58(); }, nullptr},
    {eG59, "G59", [](CSlaveInterface& board) { board.SelectFixtureG59(); }, nullptr},
    {eG61, "G61", [](CSlaveInterface& board) { board.ExactStopOn(); }, nullptr},
    {eG64, "G64", [](CSlaveInterface& board) { board.ExactStopOff(); }, nullptr},
    {eG96, "G96", [](CSlaveInterface& board) { board.SetModalSpeedType(1); }, [] { EstimateCss = true; }},
    {eG97, "G97", [](CSlaveInterface& board) { board.SetModalSpeedType(0); }, [] { EstimateCss = false; }},
    // Feed per revolution is a lathe's: a mill's board keeps feed per minute.
    {eG98, "G98", [](CSlaveInterface& board) { if (SysStat::IsLathe()) board.SetModalFeedType(0); },
     [] { EstimateFeedPerRev = false; }},
    {eG99, "G99", [](CSlaveInterface& board) { if (SysStat::IsLathe()) board.SetModalFeedType(1); },
     [] { EstimateFeedPerRev = true; }},
    {eM00, "M00", nullptr, nullptr},
    {eM01, "M01", [](CSlaveInterface& board) { board.SendMCode(1); }, nullptr},
    {eM05, "M05", [](CSlaveInterface& board) { board.SpindleOff(); }, nullptr},
    {eM06, "M06", nullptr, nullptr},
    {eM07, "M07", [](CSlaveInterface& board) { board.MisterOn(); }, nullptr},
    {eM08, "M08", [](CSlaveInterface& board) { board.CoolantOn(); }, nullptr},
    {eM09, "M09", [](CSlaveInterface& board) { board.CoolantOff(); }, nullptr},
    {eM21, "M21", [](CSlaveInterface& board) { board.PulseIndexer(); }, nullptr},
    {eM30, "M30", nullptr, nullptr},
    {eM79, "M79", nullptr, nullptr},
    {eM98, "M98", nullptr, nullptr},
};

// Returns null for a type without a row, so callers test the result before using it.
const CodeRow* FindCodeRow(unsigned short type) {
  for (const CodeRow& row : kCodeRows) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// An unknown type gives an empty text rather than null, which could not be appended to a
// std::string.
const char* CodeText(unsigned short type) {
  const CodeRow* row = FindCodeRow(type);
  return row ? row->text : "";
}

// Shared by the plain codes and by records whose values stay out of the text: an M06 for tool 5
// gives "M06;\n" as a line and "M06" for display, without the tool.
void ComposeCode(std::string& out, unsigned short type, bool line) {
  out += CodeText(type);
  if (line) out += ";\n";
}

using G04 = FieldsOf<CRDG04>;
// Values start at byte 8, the full length of a record without values. The int P fills bytes 8 to
// 11, which makes the image length of 12.
constexpr RecordField<CRDG04> kG04Fields[] = {G04::Int(8, &CRDG04::P, " P")};
// Checked at compile time, so a field table and its ImageLength have to be changed together.
static_assert(FieldsFitImage(kG04Fields, CRDG04::ImageLength));

// The feed shows three digits in the line.
using Feed = FieldsOf<CRDF>;
constexpr RecordField<CRDF> kFFields[] = {Feed::Real(8, &CRDF::F, "F", 3)};
static_assert(FieldsFitImage(kFFields, CRDF::ImageLength));

using Speed = FieldsOf<CRDS>;
constexpr RecordField<CRDS> kSFields[] = {Speed::Int(8, &CRDS::S, "S")};
static_assert(FieldsFitImage(kSFields, CRDS::ImageLength));

using M00 = FieldsOf<CRDM00>;
// The comment starts at byte 12 and its 50 bytes end before byte 62, inside the image of 64. No
// field here covers bytes 8 to 11.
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
// Only N is given a letter for the text; the other fields are just stored. The three ints take
// bytes 8 to 19 and the two texts of 20 bytes follow at 20 and 40, filling the 60 bytes exactly.
constexpr RecordField<CRDN> kNFields[] = {
    Label::Int(8, &CRDN::N, "N"),
    Label::StoredInt(12, &CRDN::labelType),
    Label::StoredInt(16, &CRDN::repeatCount),
    Label::StoredText(20, CRDN::TextSize, &CRDN::GetText, &CRDN::SetText),
    Label::StoredText(40, CRDN::TextSize, &CRDN::GetComment, &CRDN::SetComment),
};
static_assert(FieldsFitImage(kNFields, CRDN::ImageLength));

}  // namespace

// The length 8 leaves no room for values, so a record derived from this class must not need any
// stored.
CRDCode::CRDCode(RunEventType type) : CRunDataRecord(type, 8) {}

void CRDCode::Compose(std::string& out, bool line) const { ComposeCode(out, GetEventType(), line); }

int CRDCode::Execute(CSlaveInterface& board, CGeoPosition&) const {
  // The marks G40 to G42 have a row but no run function, so they pass here without a board call
  // and still return 0.
  const CodeRow* row = FindCodeRow(GetEventType());
  if (row && row->run) row->run(board);
  return 0;
}

void CRDCode::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  const CodeRow* row = FindCodeRow(GetEventType());
  // The mode change is a side effect of asking for the time; the code itself counts as zero
  // minutes.
  if (row && row->estimate) row->estimate();
  minutes = 0;
}

void CRDG04::StoreValues(RecordImage& image) const { StoreFields(*this, kG04Fields, image); }

void CRDG04::LoadValues(const RecordImage& image) { LoadFields(*this, kG04Fields, image); }

void CRDG04::Compose(std::string& out, bool line) const {
  // G04 has no row in the code table, so its code is written here and the field adds " P" and the
  // value.
  out += "G04";
  ComposeFields(*this, kG04Fields, out, line);
  if (line) out += ";\n";
}

// P is in milliseconds: 1500 gives 0.025 minutes. The divisor is a double so that short dwells are
// not cut to zero by integer division.
void CRDG04::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const { minutes = P / 60000.0; }

void CRDF::StoreValues(RecordImage& image) const { StoreFields(*this, kFFields, image); }

void CRDF::LoadValues(const RecordImage& image) { LoadFields(*this, kFFields, image); }

void CRDF::Compose(std::string& out, bool line) const {
  ComposeFields(*this, kFFields, out, line);
  if (line) out += ";\n";
}

void CRDF::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const {
  // Whether this feed counts per minute or per revolution is kept separately, in
  // EstimateFeedPerRev.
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
  // The right to modify is all that ResetEvent needs. If no event of this name exists the handle
  // is null, nothing is reset and only the log entry is made.
  const UniqueHandle event(OpenEvent(EVENT_MODIFY_STATE, FALSE, "ToolChangeNotPendingEvent"));
  // Resetting does not wait, so the caller still goes on to send its own command to the board.
  if (event) ResetEvent(event.get());
  ErrorLog.LogText(logText);
}

}  // namespace

int CRDG04::Execute(CSlaveInterface& board, CGeoPosition&) const { return board.Dwell(P); }

// A feed of zero is not sent: the call returns 0 and the board is not touched.
int CRDF::Execute(CSlaveInterface& board, CGeoPosition&) const { return F != 0 ? board.SetFeedRate(F) : 0; }

int CRDS::Execute(CSlaveInterface& board, CGeoPosition&) const { return board.SetModalRpm(S); }

int CRDM00::Execute(CSlaveInterface& board, CGeoPosition&) const {
  // The event is reset before the board hears of the stop. In the other order, a signal given in
  // answer to the stop could be wiped out by the reset, and the run would stay held.
  HoldRun("Signaled halt run thread in CRDM00");
  board.ProgramStop(comment.Get());
  return 0;
}

int CRDM06::Execute(CSlaveInterface& board, CGeoPosition& position) const {
  // In a trial run the tool change leaves before the hold, so the event, the board and the
  // position all stay as they are.
  if (GetSysStat().IsTrialRun()) return 0;
  HoldRun("Signaled halt run thread in CRDM06");
  // ToolChange works on a plain array, so the position is copied out before the call and back
  // after it.
  double where[3] = {position.x, position.y, position.z};
  const int status = board.ToolChange(tool, where);
  // Done before the status is returned, so the position takes what the call left in the array even
  // when the status reports a failure.
  position.SetXYZ(where[0], where[1], where[2]);
  return status;
}

int CRDM79::Execute(CSlaveInterface& board, CGeoPosition&) const {
  // The range is tested on execution, since the constructor takes any value: 19 and 23 are sent,
  // 24 returns -1 and sends nothing.
  if (value < 19 || value > 23) return -1;
  board.SendOCode(value);
  return 0;
}

int CRDN::Execute(CSlaveInterface& board, CGeoPosition&) const {
  // The board gets the stored values that the text line leaves out as well, and its status is
  // passed back.
  return board.SetEventInfo(N, labelType, name.Get(), repeatCount, comment.Get());
}
