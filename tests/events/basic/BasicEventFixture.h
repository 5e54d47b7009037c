#pragma once
// The event families as the program builds them: a clean mill or lathe with a tool table, and the
// ways the tests look at an event: its record, its block line, its record read back through the
// keyword table, and the G-code a program of events writes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/RecordReader.h"
#include "events/basic/MillEvent.h"
#include "framework/TString.h"
#include "tests/events/EventModelFixture.h"

struct EventDeleter {
  void operator()(CEvent* event) const { CEvent::DeleteIfValid(event); }
};
using EventPtr = std::unique_ptr<CEvent, EventDeleter>;

class BasicEventTest : public EventModelTest {
protected:
  BasicEventTest() {
    // The tests' own event classes stand in for some types; these tests want the real families.
    for (int type : {1, 4, 5, 20, 23, 25, 29}) RegisterEventFactory(type, nullptr);
    SetTool(1, 6.0, 1);
    SetTool(2, 10.0, 1);
    SetTool(3, 4.0, 1);
    TrialRun(false);
  }
  ~BasicEventTest() override { TrialRun(false); }

  // The board takes the command at once, so the next one need not wait for it.
  static void TrialRun(bool on) {
    if (on) GetSysStat().TrialRunOn();
    else GetSysStat().TrialRunOff();
    GetSlave().GetSharedBlock()->Proceed = 0;
  }

  static void SetTool(int n, double diameter, int kind) {
    CToolRecord& tool = GetSysStat().GetToolTable().GetTool(n);
    tool.SetNumber(n);
    tool.SetDiameter(diameter);
    tool.SetType(kind);
  }
  static void UseMachineMode(int mode) {
    if (mode >= 3) {
      UseLathe();
      ProductModel model = GetSysStat().GetProductModel();
      model.spindleControl = true;
      GetSysStat().SetProductModel(model);
    }
    MachineMode = mode;
  }
  static void UseSpindleOutput(bool on) {
    ProductModel model = GetSysStat().GetProductModel();
    model.spindleControl = on;
    GetSysStat().SetProductModel(model);
  }

  static EventPtr Make(int type) { return EventPtr(NewEventOfType(type)); }
  // A mill line (type 4) at the program's end, entered as the operator would.
  static EventPtr AddMillLine(const double from[3], const double to[3], double conrad = 0.0, int offset = 0,
                              int tool = 1) {
    EventPtr event = Make(4);
    auto& line = dynamic_cast<CMillEvent&>(*event);
    CCoordField* fields[6] = {&line.START.X, &line.START.Y, &line.START.Z, &line.END.X, &line.END.Y, &line.END.Z};
    const double values[6] = {from[0], from[1], from[2], to[0], to[1], to[2]};
    for (int i = 0; i < 6; ++i) {
      fields[i]->SetDouble(values[i]);
      fields[i]->SetMode(CEventField::eAbsolute);
      fields[i]->SetState(CEventField::eEntered);
    }
    line.ZRAPID.SetDouble(5.0);
    line.ZRAPID.SetMode(CEventField::eAbsolute);
    line.FEEDRATE.SetDouble(300.0);
    line.ZFEEDRATE.SetDouble(100.0);
    line.CONRAD.SetDouble(conrad);
    line.TOOL_OFFSET.SetInt(offset);
    line.TOOL.SetInt(tool);
    Add(*event);
    return event;
  }
  template <class Event>
  static Event& As(EventPtr& event) {
    return dynamic_cast<Event&>(*event);
  }

  static std::string Record(CEvent& event) {
    CProgramStream stream(0);
    event.WriteRecord(stream);
    return stream.GetText();
  }
  static std::string BlockLine(CEvent& event, int mode) {
    CProgramStream stream(0);
    stream.SetMode(mode);
    event.WriteRecord(stream);
    return stream.GetText();
  }
  // The record without its header lines (the running id differs between events).
  static std::string FieldLines(const std::string& record) {
    const size_t ok = record.find("OK\t\t");
    return ok == std::string::npos ? record : record.substr(record.find('\n', ok) + 1);
  }
  // A new event of the type that has read the record text through the keyword table.
  static EventPtr Load(int type, const std::string& record) {
    CProgramStream stream(1);
    stream.Append("BEGREC\t\t1\n").Append(record).Append("ENDREC\t\t\n");
    CRecordReader reader(&stream);
    Program().SetRecordReader(&reader);
    CRecordReader::ClearValues();
    reader.ParseRecord();
    EventPtr event = Make(type);
    if (event) event->WriteRecord(stream);
    Program().SetRecordReader(nullptr);
    return event;
  }

  // Appends a copy of the event to the program.
  static void Add(CEvent& event) { Program().events.Append(event); }
  // The G-code that the program's events write for running (or for a listing), without the frame.
  static std::string WriteProgram(bool exportForm = false) {
    CModalState modal;
    EventList& events = Program().events;
    TString out;
    for (int i = 0; i < events.Count(); ++i) {
      if (!events.SeekTo(i)) break;
      CEvent* event = events.Current<CEvent>();
      event->SetEventNumber(i + 1);
      event->ComputeStates(modal);
      if (exportForm) event->WriteExportGCode(modal, out);
      else event->WriteGCode(modal, out);
      if (HasStartChoice* choice = event->As<HasStartChoice>()) choice->AfterWriteGCode();
      modal.Shift();
    }
    return std::string(out.GetText(), static_cast<std::size_t>(out.GetLength()));
  }
  // The field pointers of an edit list, compared with the expected ones.
  static std::vector<CEventField*> Fields(CEvent& event) {
    EditFieldList list;
    event.GetEditFields(list);
    return std::vector<CEventField*>(list.fields, list.fields + list.Count());
  }
  std::vector<int> MessageIds() const {
    std::vector<int> ids;
    for (const Message& m : messages) ids.push_back(m.id);
    return ids;
  }
};
