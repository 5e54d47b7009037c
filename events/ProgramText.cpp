// Saving a program document as program text.

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/ProgramText.h"

namespace {

// Both tool tables scan numbers 1 to 99 inclusive, so record 0 is never written.
constexpr int kLastToolNumber = 99;

void OpenSection(CProgramStream& stream, const char* name) {
  stream.AppendSeparator().Append("SECTION\t\t").Append(name).AppendChar('\n').AppendSeparator();
}

// The value's type picks the overload, and with it the number format: a double goes through
// AppendDouble, an int through AppendInt. Changing a getter's return type therefore changes the
// saved text.
void Line(CProgramStream& stream, const char* prefix, double value) {
  stream.Append(prefix).AppendDouble(value).AppendChar('\n');
}

void Line(CProgramStream& stream, const char* prefix, int value) {
  stream.Append(prefix).AppendInt(value).AppendChar('\n');
}

// Whether a lathe tool of this type keeps a radius, a diameter, or neither.
bool LatheTypeHasRadius(int type) { return type < 5 || type == 9 || type == 10 || type == 11 || type == 13; }
// No type has both: 5 and 12 keep a diameter, while 6, 7, 8 and those above 13 keep neither.
bool LatheTypeHasDiameter(int type) { return type == 5 || type == 12; }

}  // namespace

// Leaves its record open: the caller may add options, then must write EndRecord and ENDS. A null
// fileName gives a NAME line with no value, since Append skips null.
void WriteHeaderSection(CProgramStream& stream, const char* fileName) {
  SysStat& status = GetSysStat();
  OpenSection(stream, "HEADER");
  // The record counter belongs to the stream and runs on across sections: on a fresh stream the
  // header is record 1 and the next record, tool or event, is 2.
  stream.BeginRecord();
  stream.Append("NAME\t\t").Append(fileName).AppendChar('\n');
  stream.Append("VERSION\t\t").Append(status.GetVersionText()).AppendChar('\n');
  stream.Append("FIRMWARE\t").Append(status.GetFirmwareVersion()).AppendChar('\n');
  stream.Append("PRODUCT\t\t").AppendInt(status.GetProductModel().productId).AppendChar('\t');
  stream.Append(status.GetProductName()).AppendChar('\n');
}

// These lines belong to the header record, so they must come between WriteHeaderSection and its
// EndRecord.
void CProgramDoc::WriteHeaderOptions(CProgramStream& stream) {
  SysStat& status = GetSysStat();
  Line(stream, "SCALE\t\t", SCALE);
  Line(stream, "METRIC_DISPLAY\t", status.IsMetric() ? 1 : 0);
  Line(stream, "USE_DWELL\t", USE_DWELL != 0 ? 1 : 0);
  Line(stream, "USE_AUX\t\t", USE_AUX != 0 ? 1 : 0);
  Line(stream, "USE_COMMENTS\t", USE_COMMENTS != 0 ? 1 : 0);
  Line(stream, "IS_TOOLPATH\t", IS_TOOLPATH != 0 ? 1 : 0);
  Line(stream, "IS_SPINDLEOFF\t", IS_SPINDLEOFF != 0 ? 1 : 0);
  Line(stream, "EVENT_GROUP\t", GetStatusFacts().GetMachineMode());
  Line(stream, "X_HOME\t\t", status.ReferenceValue(1));
  Line(stream, "Y_HOME\t\t", status.ReferenceValue(2));
  Line(stream, "USE_FIXTURE\t\t", USE_FIXTURE);
}

void WriteMillToolTable(CProgramStream& stream) {
  CToolTable& tools = GetSysStat().GetToolTable();
  OpenSection(stream, "TOOLTABLE");
  for (int n = 1; n <= kLastToolNumber; ++n) {
    const CToolRecord& tool = tools.GetRecord(n);
    if (!tools.IsToolDefined(n)) continue;
    // A defined tool whose three measures are all zero is left out, even when its type is set.
    if (tool.GetDiameter() == 0 && tool.GetZOffset() == 0 && tool.GetZMod() == 0) continue;
    stream.BeginRecord();
    Line(stream, "TOOL\t\t", n);
    Line(stream, "TYPE\t\t", tool.GetType());
    Line(stream, "DIAMETER\t", tool.GetDiameter());
    Line(stream, "ZOFFSET\t\t", tool.GetZOffset());
    Line(stream, "ZMOD\t\t", tool.GetZMod());
    stream.EndRecord();
    // The test looks at the number, not at whether another record follows: with tools 3 and 12
    // written, both get a separator, the second just before ENDS.
    if (n != kLastToolNumber) stream.AppendSeparator();
  }
  stream.Append("ENDS\n");
}

void WriteFixtureTable(CProgramStream& stream) {
  COffsetTable& fixtures = GetSysStat().GetFixtureTable();
  OpenSection(stream, "FIXTURETABLE");
  // Every numbered fixture is written, so that a load gives back the table that was saved.
  int last = 0;
  // Finds the highest numbered fixture first, so that the last record gets no separator. With
  // fixtures 1 and 4 numbered, last is 4, 2 and 3 are skipped, and only 1 is followed by a
  // separator. With none, last stays 0 and the section holds just ENDS.
  for (int n = 1; n < fixtures.GetSize(); ++n)
    if (fixtures.GetRecord(n).GetNumber() != 0) last = n;
  for (int n = 1; n <= last; ++n) {
    const COffsetRecord& fixture = fixtures.GetRecord(n);
    if (fixture.GetNumber() == 0) continue;
    stream.BeginRecord();
    // The table index is written, not GetNumber, which only decides whether the record is used.
    Line(stream, "FIXTURE\t\t", n);
    Line(stream, "XOFFSET\t\t", fixture.GetXOffset());
    Line(stream, "YOFFSET\t\t", fixture.GetYOffset());
    Line(stream, "ZOFFSET\t\t", fixture.GetZOffset());
    stream.EndRecord();
    if (n != last) stream.AppendSeparator();
  }
  stream.Append("ENDS\n");
}

void WriteLatheToolTable(CProgramStream& stream) {
  CToolTable& tools = GetSysStat().GetToolTable();
  OpenSection(stream, "TOOLTABLE");
  for (int n = 1; n <= kLastToolNumber; ++n) {
    const CToolRecord& tool = tools.GetRecord(n);
    const int type = tool.GetType();
    // Unlike the mill table, the type decides here: a tool with a nonzero type is written even if
    // its measures are all zero.
    if (!tools.IsToolDefined(n) || type == 0) continue;
    stream.BeginRecord();
    Line(stream, "TOOL\t\t", n);
    Line(stream, "TYPE\t\t", type);
    Line(stream, "XOFFSET\t\t", tool.GetXOffset());
    Line(stream, "ZOFFSET\t\t", tool.GetZOffset());
    if (LatheTypeHasRadius(type)) Line(stream, "RADIUS\t\t", tool.GetRadius());
    // The else pairs with the diameter test alone: type 3 writes RADIUS and XMOD, type 5 only
    // DIAMETER, type 7 only XMOD.
    if (LatheTypeHasDiameter(type)) Line(stream, "DIAMETER\t\t", tool.GetDiameter());
    else Line(stream, "XMOD\t\t\t", tool.GetXMod());
    Line(stream, "ZMOD\t\t\t", tool.GetZMod());
    Line(stream, "XABS\t\t", tool.GetXAbs());
    Line(stream, "ZABS\t\t", tool.GetZAbs());
    Line(stream, "WIDTH\t\t", tool.GetWidth());
    stream.EndRecord();
    if (n != kLastToolNumber) stream.AppendSeparator();
  }
  stream.Append("ENDS\n");
}

// One modal state is carried through the events in list order, so each event's ComputeStates must
// run before its record is written, and Shift after it, before the next event.
void CProgramDoc::WriteEventsSection(CProgramStream& stream) {
  OpenSection(stream, "EVENTS");
  CModalState states;
  const int count = events.Count();
  for (int i = 0; i < count; ++i) {
    if (!events.SeekTo(i)) break;
    CEvent* event = events.Current<CEvent>();
    if (event == nullptr) break;
    event->ComputeStates(states);
    stream.BeginRecord();
    event->WriteRecord(stream);
    // EndRecord may hand the text to the file and empty it, so nothing later can rely on earlier
    // records still being in the stream.
    stream.EndRecord().AppendSeparator();
    states.Shift();
  }
  stream.Append("ENDS\n");
}

// SaveToFile runs the lambda while the temporary file is open, so long programs leave in pieces at
// record ends. Text already in the stream would go out ahead of the header.
bool CProgramDoc::SaveProgram(CProgramStream& stream, const char* fileName) {
  events.ClearErrors();
  const bool saved = stream.SaveToFile(fileName, [&] {
    WriteHeaderSection(stream, fileName);
    if (events.Count() > 0) WriteHeaderOptions(stream);
    // Closes the record WriteHeaderSection opened, with or without options in it.
    stream.EndRecord().Append("ENDS\n");
    if (!GetStatusFacts().IsLatheModel()) {
      WriteMillToolTable(stream);
      WriteFixtureTable(stream);
    }
    WriteEventsSection(stream);
  });
  // A failed save leaves modified as it was, so the document still counts as changed.
  if (!saved) return false;
  modified = 0;
  return true;
}

bool CProgramDoc::SerializeProgram(CProgramStream& stream, const char* fileName) {
  if (stream.IsLoading()) return LoadProgram(stream, fileName);
  // Loading was tested first, so the mode matters only when writing; SaveProgram is reached from
  // here only in program text mode, where line feeds go out unchanged.
  if (stream.GetMode() != CProgramStream::eProgramText) return ExportBlocks(stream, fileName);
  return SaveProgram(stream, fileName);
}
