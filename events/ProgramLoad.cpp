// Loading program text into a program document and the machine's tables.

#include <optional>
#include <string>

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventMessage.h"
#include "events/KeywordTable.h"
#include "events/LoadTakeBack.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/ProgramText.h"
#include "events/ProgressWindow.h"
#include "events/RecordReader.h"
#include "framework/CErrorLog.h"
#include "framework/TStopwatch.h"

namespace {

bool IsCopyCommandType(int type) { return IsCopyCommandKind(KindOfNumber(type)); }

constexpr size_t kMaxTableLine = 512;
constexpr int kMaxEventLine = 510;

CKeywordValue& Keyword(const char* name) {
  // Every name used here is in the table.
  return *CRecordReader::FindKeyword(name);
}

bool Present(const char* name) { return Keyword(name).IsPresent(); }

// The record loop shared by the header and table sections. Each record starts from cleared values,
// so a record never takes a value that only an earlier record gave. Answers the records read, or -1
// after an over-long line.
template <class Apply>
int ReadTableSection(CRecordReader& reader, Apply apply) {
  CProgramStream& stream = *reader.GetStream();
  int count = 0;
  std::string line;
  while (stream.GetErrors() == 0) {
    const int lineStart = stream.GetPosition();
    stream.ReadToken(line, '\n');
    if (line.size() > kMaxTableLine) return -1;
    if (line.empty()) continue;
    if (reader.IsSectionEndLine(line.c_str())) break;
    stream.Seek(lineStart);
    reader.ClearRecordValues();
    if (!reader.ParseRecord()) break;
    ++count;
    apply();
  }
  return count;
}

// The table entry a record names, or null when it names none inside the table.
template <class Table>
auto* EntryOf(Table& table, const char* key) {
  const int n = Keyword(key).GetInt();
  return Present(key) && n >= 1 && n < table.GetSize() ? &table.GetRecord(n) : nullptr;
}

template <class Setter>
void IfPresent(const char* key, Setter set) {
  if (Present(key)) set(Keyword(key).GetDouble());
}

}  // namespace

int CProgramDoc::ReadHeader(CRecordReader& reader) {
  SysStat& status = GetSysStat();
  const int count = ReadTableSection(reader, [&] {
    IfPresent("SCALE", [&](double value) { SCALE = value; });
    if (Present("METRIC_DISPLAY")) {
      if (Keyword("METRIC_DISPLAY").GetInt() != 0) status.SetMetric();
      else status.SetInch();
    }
    if (Present("USE_DWELL")) USE_DWELL = Keyword("USE_DWELL").GetInt() != 0;
    if (Present("USE_AUX")) USE_AUX = Keyword("USE_AUX").GetInt() != 0;
    if (Present("USE_COMMENTS")) USE_COMMENTS = Keyword("USE_COMMENTS").GetInt() != 0;
    if (Present("IS_TOOLPATH")) SetToolpathMode(Keyword("IS_TOOLPATH").GetInt() != 0);
    if (Present("IS_SPINDLEOFF")) IS_SPINDLEOFF = Keyword("IS_SPINDLEOFF").GetInt() != 0;
    const int mode = Keyword("EVENT_GROUP").GetInt();
    if (Present("EVENT_GROUP") && mode >= 1 && mode <= 4) status.SetMachineMode(mode);
    IfPresent("X_HOME", [&](double value) { status.ReferenceValue(1) = value; });
    IfPresent("Y_HOME", [&](double value) { status.ReferenceValue(2) = value; });
    if (Present("USE_FIXTURE")) USE_FIXTURE = Keyword("USE_FIXTURE").GetInt();
  });
  return count < 0 ? 0 : count;
}

int CProgramDoc::ReadMillHeader(CRecordReader& reader) { return ReadHeader(reader); }

int CProgramDoc::ReadLatheHeader(CRecordReader& reader) { return ReadHeader(reader); }

int ReadMillToolTable(CRecordReader& reader) {
  CToolTable& tools = GetSysStat().GetToolTable();
  ReadTableSection(reader, [&] {
    CToolRecord* tool = EntryOf(tools, "TOOL");
    if (tool == nullptr) return;
    tool->SetNumber(Keyword("TOOL").GetInt());
    IfPresent("DIAMETER", [&](double value) { tool->SetDiameter(value); });
    IfPresent("ZOFFSET", [&](double value) { tool->SetZOffset(value); });
    IfPresent("ZMOD", [&](double value) { tool->SetZMod(value); });
    if (Present("TYPE")) tool->SetType(Keyword("TYPE").GetInt());
    tool->SetReserved1(0.0);
  });
  return 0;
}

int ReadFixtureTable(CRecordReader& reader) {
  COffsetTable& fixtures = GetSysStat().GetFixtureTable();
  ReadTableSection(reader, [&] {
    COffsetRecord* fixture = EntryOf(fixtures, "FIXTURE");
    if (fixture == nullptr) return;
    fixture->SetNumber(Keyword("FIXTURE").GetInt());
    IfPresent("XOFFSET", [&](double value) { fixture->SetXOffset(value); });
    IfPresent("YOFFSET", [&](double value) { fixture->SetYOffset(value); });
    IfPresent("ZOFFSET", [&](double value) { fixture->SetZOffset(value); });
  });
  return 0;
}

int ReadLatheToolTable(CRecordReader& reader) {
  SysStat& status = GetSysStat();
  CToolTable& tools = status.GetToolTable();
  // Offsets are kept relative to tool 1.
  double referenceX = 0.0;
  double referenceZ = 0.0;
  const int count = ReadTableSection(reader, [&] {
    CToolRecord* tool = EntryOf(tools, "TOOL");
    if (tool == nullptr) return;
    const int n = Keyword("TOOL").GetInt();
    const int type = Present("TYPE") ? Keyword("TYPE").GetInt() : tool->GetType();
    tool->SetNumber(n);
    tool->SetType(type);
    if (type < 5 || type == 9 || type == 10 || type == 11 || type == 13)
      IfPresent("RADIUS", [&](double value) { tool->SetDiameter(2.0 * value); });
    else if (type == 5 || type == 12)
      IfPresent("DIAMETER", [&](double value) { tool->SetDiameter(value); });
    else
      tool->SetDiameter(0.0);
    if (type == 5 || type == 12) tool->SetXMod(0.0);
    else IfPresent("XMOD", [&](double value) { tool->SetXMod(value); });
    IfPresent("XOFFSET", [&](double x) {
      if (n == 1) referenceX = x;
      tool->SetXOffset(x - referenceX);
    });
    IfPresent("ZOFFSET", [&](double z) {
      if (n == 1) referenceZ = z;
      tool->SetZOffset(z - referenceZ);
    });
    IfPresent("ZMOD", [&](double value) { tool->SetZMod(value); });
    IfPresent("XABS", [&](double value) { tool->SetXAbs(value); });
    IfPresent("ZABS", [&](double value) { tool->SetZAbs(value); });
    // Every type keeps the width it was saved with: a nose radius entered on any tool widens it.
    if (type != 10 && type != 11 && type != 13) tool->SetWidth(0.0);
    IfPresent("WIDTH", [&](double value) { tool->SetWidth(value); });
    tool->SetReserved1(0.0);
  });
  if (count >= 0) status.SetTool(status.GetTool());
  return 0;
}

int CProgramDoc::ParseEvents(CRecordReader& reader, CProgramStream& stream) {
  CKeywordValue* type = CRecordReader::FindKeyword("TYPE");
  if (type == nullptr) return 0;
  SysStat& status = GetSysStat();
  // The count shows only where the control shows its screens.
  std::optional<CProgressWindow> progress;
  if (EventScreensShown()) progress.emplace();
  TStopwatch total, parsing, building, loop;
  total.Start();
  int count = 0;
  std::string line;
  while (stream.GetErrors() == 0) {
    if (progress) progress->ShowCount(count);
    if (status.IsStopRequested()) break;
    loop.Start();
    type->Clear();
    // A line that plainly holds text is looked at in place; any other is read as a line. The record's
    // lines are read by the reader.
    const int lineStart = stream.GetPosition();
    const char* ahead = stream.TextAtPosition();
    const bool plain = ahead[0] != '\0' && ahead[0] != '\n' && ahead[0] != '\r';
    bool hasText = plain;
    if (plain) {
      if (reader.IsSectionEndLine(ahead)) break;
    } else {
      stream.ReadLine(line, kMaxEventLine);
      hasText = !line.empty();
      if (hasText) {
        if (reader.IsSectionEndLine(line.c_str())) break;
        stream.Seek(lineStart);
      }
    }
    if (hasText) {
      parsing.Start();
      reader.ClearRecordValues();
      if (!reader.ParseRecord()) break;
      ++count;
    }
    building.Start();
    // A copy command (17 to 19, 34) is never part of a program: a record naming one is skipped.
    const bool storable = type->IsPresent() && !IsCopyCommandType(type->GetInt());
    if (CEvent* event = hasText && storable ? NewEventOfType(type->GetInt()) : nullptr) {
      event->WriteRecord(stream);
      if (GetProgramDocServices().updateEventOk) GetProgramDocServices().updateEventOk(*event);
      // The list keeps the event as made: a copy would double the allocations of a long load.
      events.Append(std::unique_ptr<EventListItem>(event));
    } else if (hasText && type->IsPresent()) {
      // A type this control does not build is skipped, and the log says so.
      const std::string note = "Event record " + std::to_string(count) + " of type " +
                               std::to_string(type->GetInt()) + " skipped: no such event here\n";
      ErrorLog.LogText(note.c_str());
    }
  }
  // Each watch measures from its latest start to the end of the reading: a stop within the loop would be
  // overruled by the next start or by the stop below, so none is made there (a clock read per record).
  for (TStopwatch* watch : {&parsing, &building, &loop, &total}) watch->Stop();
  // The formatted seconds share one buffer, so each is copied before the next is made.
  std::string report = "Elapased times:\nParseRecord:  ";
  report += parsing.FormatSeconds(6);
  report += "\nDatabase Access:  ";
  report += building.FormatSeconds(6);
  report += "\nIn Loop:  ";
  report += loop.FormatSeconds(6);
  report += "\nIn ParseEvents:  ";
  report += total.FormatSeconds(6);
  report += "\n";
  ErrorLog.LogText(report.c_str());
  return count;
}

void CProgramDoc::ResolveContourRuns() {
  const int count = events.Count();
  for (int index = loadStartIndex; index < count; ++index) {
    if (!events.SeekTo(index)) break;
    CEvent* event = events.Current<CEvent>();
    if (event == nullptr || !event->IsContourElement()) continue;
    int end = index + 1;
    while (end < count && events.SeekTo(end) && events.Current<CEvent>() != nullptr &&
           events.Current<CEvent>()->IsContourElement())
      ++end;
    events.ClearErrors();
    if (GetProgramDocServices().resolveCycleContour) GetProgramDocServices().resolveCycleContour(index, end);
    // The event that ended the run is not examined again.
    index = end;
  }
  events.ClearErrors();
}

namespace {

// Every program text ends with the line closing its last section; a file that does not was cut short.
bool EndsWithSectionEnd(const std::string& text) {
  size_t end = text.find_last_not_of(" \t\r\n\x1a");
  if (end == std::string::npos) return false;
  const size_t lineStart = text.find_last_of('\n', end);
  const size_t start = lineStart == std::string::npos ? 0 : lineStart + 1;
  return text.compare(start, end + 1 - start, "ENDS") == 0;
}

}  // namespace

bool CProgramDoc::LoadProgram(CProgramStream& stream, const char* fileName) {
  events.ClearErrors();
  loadStartIndex = events.Count();
  if (!stream.LoadFromFile(fileName) || !stream.IsText() || !EndsWithSectionEnd(stream.GetText())) return false;
  const CLoadTakeBack before(*this);
  CRecordReader reader(&stream);
  SetRecordReader(&reader);
  const bool mill = !GetStatusFacts().IsLatheModel();
  // A section whose heading is missing is not read: reading from the top would take the header
  // record for a tool or an event.
  int headerCount = 0;
  if (reader.FindSection("SECTION HEADER")) headerCount = mill ? ReadMillHeader(reader) : ReadLatheHeader(reader);
  if (mill && reader.FindSection("SECTION TOOLTABLE")) ReadMillToolTable(reader);
  if (mill && reader.FindSection("SECTION FIXTURETABLE")) ReadFixtureTable(reader);
  int eventCount = 0;
  if (reader.FindSection("SECTION EVENTS")) {
    // The events are read from the file again a piece at a time: the file's whole text is not held
    // beside the events made from it.
    stream.ReadOnFromFile();
    eventCount = ParseEvents(reader, stream);
  }
  ResolveContourRuns();
  SetRecordReader(nullptr);
  const bool refused = (stream.GetErrors() & CProgramStream::eRefusedRecord) != 0;
  // The header and tables came from the first read of the file, the events from the second: a file
  // written over in place meanwhile would give half of each.
  const bool oneFile = !refused && stream.ConfirmOneFile();
  if (refused || !oneFile || headerCount + eventCount <= 0) {
    // Nothing of a file not read stays in the program: no event, and no header value or table entry.
    // A removal of the last event marks the end reached, which would end the next seek: it is cleared.
    while (events.Count() > loadStartIndex && events.SeekTo(events.Count() - 1)) {
      events.RemoveCurrent();
      events.ClearErrors();
    }
    before.PutBack(*this);
    if (refused) ErrorLog.LogText("Program file refused: an event record holds a value the control does not take\n");
    else if (!oneFile) ErrorLog.LogText("Program file refused: it changed while it was read\n");
    return false;
  }
  modified = 0;
  return true;
}
