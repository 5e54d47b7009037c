/*
 * Gives the event classes shared helpers for the modal chain, edit lists, field tables, record
 * text and lengths. Options such as aux functions, comments and fixtures are read from the current
 * program at each call, so results follow the program in use, whereas loading goes through
 * LoadingProgram, which prefers the document being loaded. Cutting values travel as a
 * CuttingFields of pointers: PutCuttingState copies them into a snapshot, TakeCuttingState brings
 * them back into fields not entered, and a null pointer skips that field.
 */
#include "events/basic/EventRecord.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/RecordReader.h"
#include "geometry/GeoPosition.h"

namespace eventrecord {

CProgramDoc& Program() { return CurrentProgramDoc(); }
bool UsesAux() { return Program().USE_AUX != 0; }
bool UsesComments() { return Program().USE_COMMENTS != 0; }
bool UsesFixture() { return Program().USE_FIXTURE != 0; }
bool IsMetric() { return GetSysStat().IsMetric(); }

double Length(double mm) { return IsMetric() ? mm : mm * kInchPerMm; }

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // This pass only measures, and it uses up args, so the second pass needs its own copy. The
  // buffer has one place more than needed for the terminating zero; an empty or failed result
  // gives an empty string.
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (needed > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    out.assign(buffer.data(), static_cast<std::size_t>(needed));
  }
  va_end(again);
  return out;
}

const char* Mark(const CEventField& field) {
  if (field.IsAbsolute()) return "A";
  return field.IsIncremental() ? "I" : " ";
}

// Unlike the lathe tail, this ends in a blank and gives a single blank without aux functions, so
// the words around it stay apart.
std::string MillAuxGroup(const CEvent& event) {
  if (!UsesAux()) return " ";
  return Format(" AB%d AE%d ", event.AUXBEG.GetInt(), event.AUXEND.GetInt());
}

std::string LatheAuxTail(const CEvent& event) {
  if (!UsesAux()) return std::string();
  return Format(" AB%d AE%d", event.AUXBEG.GetInt(), event.AUXEND.GetInt());
}

double ToolDiameter(int tool) { return GetSysStat().GetToolTable().GetTool(tool).GetDiameter(); }
double ToolRadius(int tool) { return ToolDiameter(tool) / 2.0; }
double JoinRadius(double toolRadius, OffsetSide side) {
  // The radius drops to 0 only when both conditions hold: no side and a tool-path program. With a
  // side set, a radius of 3 stays 3 in either kind of program.
  return side == OffsetSide::None && Program().IS_TOOLPATH != 0 ? 0.0 : toolRadius;
}

std::string LatheSpeedWord(const CEventField& speed) {
  const double value = speed.GetValueInUse();
  auto& field = const_cast<CEventField&>(speed);
  // The reference cast throws std::bad_cast for a field that is not a CDoubleField, so callers
  // must pass one.
  const int kind = dynamic_cast<CDoubleField&>(field).GetUnitKind();
  if (kind == 2) return Format(" S%0.0f", value);
  return Format(" SS%0.0f", IsMetric() ? value : value * kFeetPerMetre);
}

void WriteCoord(CProgramStream& stream, const char* literal, const CEventField& field) {
  stream.Append(literal).AppendDouble(field.GetValueInUse()).Append(Mark(field)).AppendChar('\n');
}

void WriteDouble(CProgramStream& stream, const char* literal, double value) {
  stream.Append(literal).AppendDouble(value).AppendChar('\n');
}

void WriteInt(CProgramStream& stream, const char* literal, int value) {
  stream.Append(literal).AppendInt(value).AppendChar('\n');
}

void WriteText(CProgramStream& stream, const char* literal, const std::string& text) {
  stream.Append(literal).Append(text).AppendChar('\n');
}

void WriteBlockLine(CProgramStream& stream, const std::string& line, const char* end) {
  stream.Append(line).Append(end);
}

CProgramDoc& LoadingProgram() {
  CProgramDoc* loading = ProgramDocBeingLoaded();
  return loading != nullptr ? *loading : CurrentProgramDoc();
}

CKeywordValue* Key(const char* name) {
  CRecordReader* reader = LoadingProgram().GetRecordReader();
  return reader != nullptr ? reader->FieldKeyword(name) : nullptr;
}

bool IsLoading() { return ProgramDocBeingLoaded() != nullptr; }

void FixtureOffset(int fixture, double offset[3]) {
  offset[0] = offset[1] = offset[2] = 0.0;
  // The offsets are already 0 here, so a program without fixtures, or a number outside 1 to 6,
  // yields no shift and the caller can add the result without a test.
  if (!UsesFixture() || fixture < 1 || fixture > 6) return;
  GetSysStat().GetFixtureOffset(&offset[0], &offset[1], &offset[2], fixture);
}

}  // namespace eventrecord

#include "events/ModalState.h"
#include "settings/ProductModel.h"

namespace eventrecord {

int AuxBeginSecondText() { return ModelPromptTextIds.first; }
int AuxEndSecondText() { return ModelPromptTextIds.second; }

void SetBasePrompts(CEvent& event, bool offersFixture) {
  event.AUXBEG.SetPromptTextId(334);
  event.AUXBEG.SetSecondTextId(AuxBeginSecondText());
  event.AUXEND.SetPromptTextId(336);
  event.AUXEND.SetSecondTextId(AuxEndSecondText());
  if (offersFixture) {
    event.FIXTURE.SetPromptTextId(985);
    event.FIXTURE.SetSecondTextId(0);
  }
}

void AddSpeed(EditFieldList& list, CEventField& speed) {
  if (GetSysStat().HasSpindleOutput()) list.Add(&speed);
}

void AddAux(EditFieldList& list, CEvent& event) {
  if (!UsesAux()) return;
  list.Add(&event.AUXBEG);
  list.Add(&event.AUXEND);
}

void AddComment(EditFieldList& list, CEvent& event) {
  if (UsesComments()) list.Add(&event.COMMENT);
}

void AddFixture(EditFieldList& list, CEvent& event) {
  if (UsesFixture()) list.Add(&event.FIXTURE);
}

void AddAuxFixtureComment(EditFieldList& list, CEvent& event) {
  AddAux(list, event);
  AddFixture(list, event);
  AddComment(list, event);
}

bool InSingleOperationProgram() { return GetSysStat().GetProgramSlot() == 2; }

void SetMotionKind(CModalSnapshot& snapshot, int kind) {
  snapshot.motionKind = kind;
  snapshot.item0.Set(kind, true);
}

void PutPoint(CModalSnapshot& snapshot, const CPointFields& point) {
  snapshot.pointX.SetFromField(point.X);
  snapshot.pointY.SetFromField(point.Y);
  snapshot.pointZ.SetFromField(point.Z);
}

void PutPoint(CModalSnapshot& snapshot, const double point[3]) {
  snapshot.pointX.Set(point[0], true);
  snapshot.pointY.Set(point[1], true);
  snapshot.pointZ.Set(point[2], true);
}

// Any value other than 1 and 2 gives 40, the code for no compensation.
int CompensationCode(int toolOffset) {
  if (toolOffset == 1) return 42;
  return toolOffset == 2 ? 41 : 40;
}

}  // namespace eventrecord

namespace eventrecord {

void CopyAttributes(std::initializer_list<CEventField*> fields, const EditFieldList& list) {
  int i = 0;
  for (CEventField* field : fields) {
    if (i >= list.Count()) return;
    // Matching is by position. A null entry leaves its field unchanged but still uses up its
    // place, and a short list leaves the remaining fields alone: for fields A, B, C and a list of
    // x, null, only A is assigned.
    if (list.fields[i] != nullptr) *field = *list.fields[i];
    ++i;
  }
}

void HidePrompts(std::initializer_list<CEventField*> fields) {
  for (CEventField* field : fields) {
    field->SetPromptTextId(0);
    field->SetSecondTextId(0);
  }
}

void ScaleFields(std::initializer_list<CEventField*> fields, double factor) {
  for (CEventField* field : fields) {
    auto* value = dynamic_cast<CDoubleField*>(field);
    if (value == nullptr) continue;
    // Works on GetDouble, not on the value in use, and scales the alternate value by the same
    // factor so the two stay in step: 2 and 4 with factor 10 become 20 and 40.
    value->SetDouble(value->GetDouble() * factor);
    value->SetAltValue(value->GetAltValue() * factor);
  }
}

double Resolve(const CEventField& field, double& running) {
  double value = field.GetValueInUse();
  // With running at 10, an incremental 5 gives 15 and moves running to 15; otherwise 5 gives 5 and
  // running becomes 5. Since each call changes running, a coordinate must be resolved once per
  // pass, in program order.
  if (field.IsIncremental()) value += running;
  running = value;
  return value;
}

void SetEntered(CEventField& field, double value, bool absolute) {
  field.SetDouble(value);
  // The entered state keeps TakeCuttingState from replacing the value later. The mode changes only
  // on request, so an incremental coordinate otherwise stays incremental.
  field.SetState(CEventField::eEntered);
  if (absolute) field.SetMode(CEventField::eAbsolute);
}

void SetEnteredInt(CEventField& field, int value) {
  field.SetInt(value);
  field.SetState(CEventField::eEntered);
}

void SetCuttingPrompts(const CuttingFields& fields) {
  const std::pair<CEventField*, int> prompts[] = {
      {fields.tool, 116}, {fields.speed, 350}, {fields.feed, 211}, {fields.zFeed, 210}};
  for (const auto& [field, prompt] : prompts)
    if (field != nullptr) field->SetPromptTextId(prompt);
}

// A null pointer leaves the snapshot's item as it was, so an event without that field does not
// disturb the value already there.
void PutCuttingState(CModalSnapshot& snapshot, const CuttingFields& fields) {
  if (fields.tool != nullptr) snapshot.tool.SetFromField(*fields.tool);
  if (fields.feed != nullptr) snapshot.feedRate.SetFromField(*fields.feed);
  if (fields.zFeed != nullptr) snapshot.zFeedRate.SetFromField(*fields.zFeed);
  if (fields.speed != nullptr) snapshot.spindleSpeed.SetFromField(*fields.speed);
  if (fields.fixture != nullptr) snapshot.fixture.SetFromField(*fields.fixture);
  if (fields.pecks != nullptr) snapshot.pecks.SetFromField(*fields.pecks);
}

void TakeCuttingState(const CModalSnapshot& snapshot, const CuttingFields& fields) {
  const auto takeInt = [](CEventField* field, int value) {
    // An entered tool 5 stays 5 against a snapshot holding 3; one not entered becomes 3.
    if (field != nullptr && !field->IsEntered()) field->SetInt(value);
  };
  const auto takeDouble = [](CEventField* field, double value) {
    if (field != nullptr && !field->IsEntered()) field->SetDouble(value);
  };
  takeInt(fields.tool, snapshot.tool.value);
  takeDouble(fields.speed, snapshot.spindleSpeed.value);
  takeDouble(fields.feed, snapshot.feedRate.value);
  takeDouble(fields.zFeed, snapshot.zFeedRate.value);
  takeInt(fields.fixture, snapshot.fixture.value);
  takeInt(fields.pecks, snapshot.pecks.value);
  // Marking covers entered fields as well as those just taken over.
  for (CEventField* field : {fields.tool, fields.speed, fields.feed, fields.zFeed, fields.fixture})
    if (field != nullptr) field->SetMarked();
}

void AddCuttingFields(EditFieldList& list, const CuttingFields& fields) {
  if (fields.speed != nullptr) AddSpeed(list, *fields.speed);
  for (CEventField* field : {fields.zFeed, fields.feed, fields.tool})
    if (field != nullptr) list.Add(field);
}

void PutCuttingRoles(EventFieldTable& table, CEvent& event, const CuttingFields& fields) {
  table.typeCode = event.GetTypeCode();
  table.nameTextId = event.GetNameTextId();
  using enum FieldSlot;
  const std::pair<FieldSlot, CEventField*> roles[] = {{eTool, fields.tool},   {eSpindleSpeed, fields.speed},
                                                      {eFeed, fields.feed},   {eZFeed, fields.zFeed},
                                                      {ePecks, fields.pecks}, {eFixture, fields.fixture}};
  // Null fields are skipped, so slots the event does not fill keep what the table held.
  for (const auto& [role, field] : roles)
    if (field != nullptr) table.slots[role] = field;
  table.slots[FieldSlot::eAuxBegin] = &event.AUXBEG;
  table.slots[FieldSlot::eAuxEnd] = &event.AUXEND;
}

namespace {
int UnitKind(const CEventField& field) {
  const auto* value = dynamic_cast<const CDoubleField*>(&field);
  // A field that is not a CDoubleField counts as kind 0, which PutLatheUnitKinds treats like any
  // kind other than 1.
  return value != nullptr ? value->GetUnitKind() : 0;
}
}  // namespace

void PutLatheUnitKinds(CModalSnapshot& snapshot, const CEventField& speed, const CEventField& feed) {
  // Kind 1 stays 1 and the others become 0; TakeLatheUnitKinds maps 0 to mode 2 and the rest to
  // mode 1. A kind 2 therefore travels as 0 and arrives as mode 2.
  snapshot.feedKind.Set(UnitKind(feed) == 1 ? 1 : 0, true);
  snapshot.speedKind.Set(UnitKind(speed) == 1 ? 1 : 0, true);
}

void TakeLatheUnitKinds(const CModalSnapshot& snapshot, CEventField* speed, CEventField* feed) {
  if (!GetSysStat().IsLatheModel() || !GetSysStat().HasSpindleOutput()) return;
  if (speed != nullptr && !speed->IsEntered()) speed->SetMode(snapshot.speedKind.value != 0 ? 1 : 2);
  if (feed != nullptr && !feed->IsEntered()) feed->SetMode(snapshot.feedKind.value != 0 ? 1 : 2);
}

// Returning a reference lets callers read and set the one shared byte, which starts at 0 and lasts
// for the whole run.
unsigned char& ContinuedContour() {
  static unsigned char flag = 0;
  return flag;
}

}  // namespace eventrecord

namespace eventrecord {

void ReadPoint(const CPointFields& fields, CGeoPosition& out) {
  double x = 0, y = 0, z = 0;
  fields.GetXYZ(x, y, z);
  out.SetXYZ(x, y, z);
}

// Absolute mode is forced on all three, since the given point is a position and not a step from
// the running one.
void EnterPoint(CPointFields& fields, const CGeoPosition& point) {
  SetEntered(fields.X, point.x, true);
  SetEntered(fields.Y, point.y, true);
  SetEntered(fields.Z, point.z, true);
}

}  // namespace eventrecord
