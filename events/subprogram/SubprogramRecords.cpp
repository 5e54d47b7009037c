// The subprogram events' prompts, edit lists, program-file records and block lines.

#include "board/SysStat.h"
#include "events/EditFieldAdd.h"
#include "events/EventGCode.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "events/pockets/StartPassDialog.h"
#include "events/subprogram/SubprogramEvents.h"

using namespace eventrecord;

namespace {

// Decides the repeat's prompts, name, edit list, scaling and export together, so a change here
// reaches all of them.
bool IsLatheMode() { return MachineMode == 3 || MachineMode == 4; }

// A block line's coordinate: the value in the line's unit, then its mark.
std::string BlockCoord(const char* word, const CEventField& field) {
  // The sign is always written. A metric value of 12.5 under the word XO gives " XO+12.50"
  // followed by the mark; otherwise the value passes through Length and gets four decimals.
  const double value = field.GetValueInUse();
  return IsMetric() ? Format(" %s%0+.2f%s", word, value, Mark(field))
                    : Format(" %s%0+.4f%s", word, Length(value), Mark(field));
}

std::string RangeWords(const CRangeFamily& event) {
  // Numbers are padded to four digits: 3 and 12 give " FE0003 LE0012".
  return Format(" FE%04d LE%04d", event.FIRSTEVENT.GetInt(), event.LASTEVENT.GetInt());
}

void ReadRange(CRangeFamily& event) {
  // The numbers are taken as they stand in the file; whether they form a usable range is checked
  // only when the event is expanded.
  event.FIRSTEVENT.ReadInt(Key("FIRSTEVENT"));
  event.LASTEVENT.ReadInt(Key("LASTEVENT"));
}

void WriteRange(CProgramStream& stream, const CRangeFamily& event) {
  // The names must stay the ones ReadRange asks for, or a saved range would not be found on
  // loading.
  WriteInt(stream, "FIRSTEVENT\t\t", event.FIRSTEVENT.GetInt());
  WriteInt(stream, "LASTEVENT\t\t", event.LASTEVENT.GetInt());
}

void ReadAuxAndComment(CEvent& event) {
  event.AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
  event.AUXEND.ReadIntAndConsume(Key("AUXEND"));
  event.COMMENT.ReadText(Key("COMMENT"));
}

void WriteAuxAndComment(CProgramStream& stream, CEvent& event) {
  WriteInt(stream, "AUXBEG\t\t", event.AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", event.AUXEND.GetInt());
  WriteText(stream, "COMMENT\t\t", event.COMMENT.Text());
}

}  // namespace

// ---- Repeat.

CSubRepeatEvent::CSubRepeatEvent() {
  // The prompts follow the machine mode at the moment the event is made; a later change of mode
  // does not reach an existing event. On a lathe YOFFSET carries the Z offset, as its block line
  // shows, so it gets another prompt.
  if (IsLatheMode()) YOFFSET.SetPromptTextId(497);
  if (MachineMode == 2) {
    ZRAPIDOFFSET.SetPromptTextId(0);
    ZOFFSET.SetPromptTextId(0);
  }
  if (IsLatheMode()) FIXTURE.SetPromptTextId(0);
}

int CSubRepeatEvent::GetNameTextId() const { return IsLatheMode() ? 487 : 513; }

int CSubRepeatEvent::GetBlockMode() const { return IsLatheMode() ? 2 : 1; }

// The operator sees the fields in the order they are added. The lathe list leaves out the Z
// offsets, the speed and feed percentages and the fixture. In mode 2 the two Z offsets are left
// out, matching their cleared prompts, and the auxiliary fields are added.
void CSubRepeatEvent::GetEditFields(EditFieldList& list) {
  if (IsLatheMode()) {
    AddAll(list, {&FIRSTEVENT, &LASTEVENT, &XOFFSET, &YOFFSET, &NUMREPEATS, &TOOL});
    AddAux(list, *this);
    AddComment(list, *this);
    return;
  }
  AddAll(list, {&FIRSTEVENT, &LASTEVENT, &XOFFSET, &YOFFSET});
  if (MachineMode != 2) AddAll(list, {&ZRAPIDOFFSET, &ZOFFSET});
  list.Add(&NUMREPEATS);
  AddSpeed(list, PCTRPM);
  AddAll(list, {&PCTFEED, &TOOL});
  if (MachineMode == 2) AddAux(list, *this);
  AddComment(list, *this);
  AddFixture(list, *this);
}

// Lathe offsets are left unscaled, and mode 2 scales only the two offsets it lets the operator
// edit.
void CSubRepeatEvent::ScaleLengths(double factor) {
  if (IsLatheMode()) return;
  if (MachineMode == 2) ScaleFields({&XOFFSET, &YOFFSET}, factor);
  else CRepeatFamily::ScaleLengths(factor);
}

void CSubRepeatEvent::WriteExportGCode(CModalState& modal, TString& stream) {
  if (MachineMode == 2 || IsLatheMode()) {
    CEvent::WriteExportGCode(modal, stream);
    return;
  }
  // Here the export writes the expanded events themselves. The list is released afterwards, so the
  // next use builds it again from the program as it then stands.
  WriteGCode(modal, stream);
  ReleaseExpansionList();
}

// The number chosen becomes the first pass of Expand: 3 of 5 repeats gives passes 3, 4 and 5.
// AfterWriteGCode sets it back to 1, so the choice lasts for one run.
bool CSubRepeatEvent::RunEventDialog() { return RunPassNumberDialog(*this); }

void CSubRepeatEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    // Both tests must agree that a load is going on; otherwise the event keeps the values it has.
    if (!IsLoading()) return;
    ReadRange(*this);
    XOFFSET.ReadCoord(Key("XOFFSET"));
    YOFFSET.ReadCoord(Key("YOFFSET"));
    ZRAPIDOFFSET.ReadCoord(Key("ZRAPIDOFFSET"));
    ZOFFSET.ReadCoord(Key("ZOFFSET"));
    NUMREPEATS.ReadInt(Key("NUMREPEATS"));
    PCTRPM.ReadInt(Key("PCTRPM"));
    PCTFEED.ReadInt(Key("PCTFEED"));
    TOOL.ReadInt(Key("TOOL"));
    ReadAuxAndComment(*this);
    // The fixture is read when the program being loaded uses fixtures, whichever program is current.
    if (LoadingProgram().USE_FIXTURE != 0) FIXTURE.ReadInt(Key("FIXTURE"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    const int tool = TOOL.GetInt();
    // The diameter is not a field of the event: it is looked up from the tool number when the line
    // is written, so it follows the tool data of that moment.
    const double diameter = ToolDiameter(tool);
    // Repeats are padded to three digits and the tool to two, so 3 repeats with tool 5 give "
    // RE003" and " T05". The rapid offset goes out under ZF. The speed and feed percentages are
    // not part of this line, so it cannot restore the whole event.
    WriteBlockLine(stream, " G105" + RangeWords(*this) + BlockCoord("XO", XOFFSET) + BlockCoord("YO", YOFFSET) +
                               BlockCoord("ZO", ZOFFSET) + BlockCoord("ZF", ZRAPIDOFFSET) +
                               Format(" RE%03d", NUMREPEATS.GetInt()) +
                               (IsMetric() ? Format(" D%0.2f", diameter) : Format(" D%0.4f", Length(diameter))) +
                               Format(" T%02d", tool));
    return;
  }
  if (stream.GetMode() == CProgramStream::eLatheBlocks) {
    // YOFFSET is written under ZO here, the lathe meaning of that field.
    WriteBlockLine(stream, " G105" + RangeWords(*this) + BlockCoord("XO", XOFFSET) + BlockCoord("ZO", YOFFSET) +
                               Format(" RE%03d T%02d", NUMREPEATS.GetInt(), TOOL.GetInt()));
    return;
  }
  WriteRange(stream, *this);
  WriteCoord(stream, "XOFFSET\t\t", XOFFSET);
  WriteCoord(stream, "YOFFSET\t\t", YOFFSET);
  WriteCoord(stream, "ZRAPIDOFFSET\t\t", ZRAPIDOFFSET);
  WriteCoord(stream, "ZOFFSET\t\t", ZOFFSET);
  WriteInt(stream, "NUMREPEATS\t\t", NUMREPEATS.GetInt());
  WriteInt(stream, "PCTRPM\t\t", PCTRPM.GetInt());
  WriteInt(stream, "PCTFEED\t", PCTFEED.GetInt());
  WriteInt(stream, "TOOL\t\t", TOOL.GetInt());
  WriteAuxAndComment(stream, *this);
  // Written last and only when fixtures are in use, to match the conditional read at the end of
  // loading.
  if (UsesFixture()) WriteInt(stream, "FIXTURE\t\t", FIXTURE.GetInt());
}

// ---- Mirror.

CSubMirrorEvent::CSubMirrorEvent() {
  // The same two modes also add the auxiliary fields to the edit list below.
  if (MachineMode == 2 || MachineMode == 4) MIRRORAXIS.SetSecondTextId(0);
}

void CSubMirrorEvent::GetEditFields(EditFieldList& list) {
  AddMirrorFields(list);
  if (MachineMode == 2 || MachineMode == 4) AddAux(list, *this);
  AddComment(list, *this);
}

void CSubMirrorEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    ReadRange(*this);
    CUTTINGORDER.ReadInt(Key("CUTTINGORDER"));
    MIRRORAXIS.ReadText(Key("MIRRORAXIS"));
    XOFFSET.ReadCoord(Key("XOFFSET"));
    YOFFSET.ReadCoord(Key("YOFFSET"));
    ReadAuxAndComment(*this);
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    const std::string& axis = MIRRORAXIS.Text();
    // "X" gives 1 and "Y" gives 2; other text, an empty one included, gives 3 for both axes. The
    // cutting order is not in the line.
    const int direction = axis == "X" ? 1 : axis == "Y" ? 2 : 3;
    WriteBlockLine(stream, " G114" + RangeWords(*this) + Format(" DR%d", direction) + BlockCoord("XO", XOFFSET) +
                               BlockCoord("YO", YOFFSET));
    return;
  }
  WriteRange(stream, *this);
  WriteInt(stream, "CUTTINGORDER\t\t", CUTTINGORDER.GetInt());
  WriteText(stream, "MIRRORAXIS\t\t", MIRRORAXIS.Text());
  WriteCoord(stream, "XOFFSET\t\t", XOFFSET);
  WriteCoord(stream, "YOFFSET\t\t", YOFFSET);
  WriteAuxAndComment(stream, *this);
}

// ---- Rotate.

void CSubRotateEvent::GetEditFields(EditFieldList& list) {
  AddRotateFields(list);
  if (MachineMode == 2 || MachineMode == 4) AddAux(list, *this);
  AddComment(list, *this);
}

// Works as for the repeat: the chosen number is where the pass loop of Expand begins.
bool CSubRotateEvent::RunEventDialog() { return RunPassNumberDialog(*this); }

void CSubRotateEvent::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    // The same double test as in the repeat: without it passing, no field is touched.
    if (!IsLoading()) return;
    ReadRange(*this);
    XCENT.ReadCoord(Key("XCENT"));
    YCENT.ReadCoord(Key("YCENT"));
    ANGLE.ReadDouble(Key("ANGLE"));
    NUMREPEATS.ReadInt(Key("NUMREPEATS"));
    ReadAuxAndComment(*this);
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    // The angle has three decimals and no forced sign: 45 degrees and 3 repeats give " A45.000
    // RE003". The centre's marks come from BlockCoord, as for the offsets of the other two types.
    WriteBlockLine(stream, " G115" + RangeWords(*this) + BlockCoord("XC", XCENT) + BlockCoord("YC", YCENT) +
                               Format(" A%0.3f RE%03d", ANGLE.GetValueInUse(), NUMREPEATS.GetInt()));
    return;
  }
  WriteRange(stream, *this);
  WriteCoord(stream, "XCENT\t\t", XCENT);
  WriteCoord(stream, "YCENT\t\t", YCENT);
  // The angle is the one coordinate-free number here, so it is stored as a plain double, while the
  // centre goes through WriteCoord and is read back by ReadCoord.
  WriteDouble(stream, "ANGLE\t\t", ANGLE.GetValueInUse());
  WriteInt(stream, "NUMREPEATS\t\t", NUMREPEATS.GetInt());
  WriteAuxAndComment(stream, *this);
}
