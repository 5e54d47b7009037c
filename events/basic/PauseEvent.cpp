/*
 * Carries a program pause through editing, saving and G-code output. CreatePauseEvent picks the
 * class by MachineMode, and the family class handles the aux functions and the comment.
 * ComputeStates notes the tool active at the start in lastToolWritten; the mill's WriteGCode reads
 * it to find the height it lifts to before M00.
 */
#include "events/basic/PauseEvent.h"

#include "board/SysStat.h"
#include "events/ModalState.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"
#include "framework/TString.h"

using namespace eventrecord;

CPauseFamily::CPauseFamily() : INFO(644, 645) {
  INFO.SetState(CEventField::eEntered);
  SetBasePrompts(*this, false);
}

void CPauseFamily::ComputeStates(ToolPathState& state) {
  CEvent::ComputeStates(state);
  if (auto* modal = dynamic_cast<CModalState*>(&state)) modal->lastToolWritten = modal->start.tool.value;
}

void CPauseFamily::GetEditFields(EditFieldList& list) {
  list.Add(&INFO);
  AddAux(list, *this);
  AddComment(list, *this);
}

// The copy takes entry 0 by position, so GetEditFields must keep adding INFO first. An empty list
// or a null entry changes nothing.
void CPauseFamily::CopyFieldValues(const EditFieldList& list) {
  if (list.Count() > 0 && list.fields[0] != nullptr) static_cast<CEventField&>(INFO) = *list.fields[0];
}

void CPauseFamily::GetFieldTable(EventFieldTable& table) {
  table.typeCode = GetTypeCode();
  table.nameTextId = GetNameTextId();
}

void CPauseFamily::SerializeFields(CProgramStream& stream) {
  if (stream.IsLoading()) {
    if (!IsLoading()) return;
    AUXBEG.ReadIntAndConsume(Key("AUXBEG"));
    AUXEND.ReadIntAndConsume(Key("AUXEND"));
    COMMENT.ReadText(Key("COMMENT"));
    return;
  }
  if (stream.GetMode() == CProgramStream::eMillBlocks) {
    WriteBlockLine(stream, " G120" + LatheAuxTail(*this), "\n");
    return;
  }
  if (stream.GetMode() != CProgramStream::eProgramText) return;
  WriteInt(stream, "AUXBEG\t\t", AUXBEG.GetInt());
  WriteInt(stream, "AUXEND\t\t", AUXEND.GetInt());
  // Kept like every other event's comment.
  WriteText(stream, "COMMENT\t\t", COMMENT.Text());
}

void CPauseEvent::WriteGCode(CModalState& modal, TString& stream) {
  SysStat& status = GetSysStat();
  // The reference Z is that of the tool the program last changed to.
  const int current = status.GetTool();
  // GetRefPosition takes no tool number, so the tool is switched for the call and put back
  // afterwards. Just its z is used, because the lift keeps the start X and Y.
  status.SetTool(modal.lastToolWritten);
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  status.GetRefPosition(&x, &y, &z);
  status.SetTool(current);
  WriteApproachMove(modal, stream, z, modal.end.zFeedRate.value, modal.start.pointX.value, modal.start.pointY.value,
                    z, 0);
  // The end state gets the lifted height so that it matches where the move leaves the tool.
  modal.end.zRapid.value = z;
  modal.end.zRapid.set = 1;
  stream.Append("M00\n");
}

CLathePauseEventB::CLathePauseEventB() {
  INFO.SetPromptTextId(0);
  INFO.SetSecondTextId(0);
  AUXBEG.SetPromptTextId(0);
  AUXBEG.SetSecondTextId(0);
  AUXEND.SetPromptTextId(0);
  AUXEND.SetSecondTextId(0);
}

CEvent* CreatePauseEvent() {
  switch (MachineMode) {
    case 2: return MakeValid<CPauseEventB>();
    case 3: return MakeValid<CLathePauseEvent>();
    case 4: return MakeValid<CLathePauseEventB>();
    default: return MakeValid<CPauseEvent>();
  }
}
