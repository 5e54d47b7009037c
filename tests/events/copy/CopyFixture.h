#pragma once
// The real event families plus a small contour stand-in with a coordinate field in every role, for
// the types whose families are not part of these tests; values are set and read through the field
// table, as the copy operations reach them.

#include <array>
#include <string>

#include "events/NumberText.h"
#include "events/copy/CoordinateOps.h"
#include "tests/events/basic/BasicEventFixture.h"

namespace copytest {

// Every role a coordinate field; the type is fixed by the template.
template <int Type>
class RoleEvent : public CEventClass<RoleEvent<Type>> {
public:
  void GetStartState(CModalSnapshot&) override {}
  void GetEndState(CModalSnapshot&) override {}
  void TakeOverState(CModalSnapshot&) override {}
  void WriteGCode(CModalState&, TString&) override {}
  EventKind Kind() const override { return KindOfNumber(Type); }
  int GetNameTextId() const override { return 0; }
  void GetEditFields(EditFieldList&) override {}
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override {
    table.typeCode = Type;
    for (int i = 0; i < kFieldSlotCount; ++i) table.slots[static_cast<FieldSlot>(i)] = &fields[static_cast<size_t>(i)];
  }
  void ScaleLengths(double) override {}
  void SerializeFields(CProgramStream&) override {}
  bool IsContourElement() const override { return Type == 15 || Type == 16; }

  std::array<CCoordField, kFieldSlotCount> fields;
};

template <int Type>
CEvent* MakeRoleEvent() {
  CEvent* event = new RoleEvent<Type>;
  event->MarkValid();
  return event;
}

}  // namespace copytest

class CopyTest : public BasicEventTest {
protected:
  CopyTest() {
    RegisterEventFactory(8, &copytest::MakeRoleEvent<8>);
    RegisterEventFactory(14, &copytest::MakeRoleEvent<14>);
    RegisterEventFactory(15, &copytest::MakeRoleEvent<15>);
  }
  ~CopyTest() override {
    for (int type : {8, 14, 15}) RegisterEventFactory(type, nullptr);
  }

  static CEventField& Role(CEvent& event, FieldSlot role) {
    EventFieldTable table;
    event.GetFieldTable(table);
    return *table.slots[role];
  }
  // By the slot's number, as the cases give it.
  static CEventField& Role(CEvent& event, int role) { return Role(event, static_cast<FieldSlot>(role)); }
  // A coordinate set as the operator enters it, absolute or incremental.
  static void Set(CEvent& event, int role, double value, bool absolute = true) {
    CEventField& field = Role(event, role);
    field.SetText(FormatFixed(value, 6).c_str());
    field.SetMode(absolute ? CEventField::eAbsolute : CEventField::eIncremental);
    field.SetState(CEventField::eEntered);
  }
  static std::string Text(CEvent& event, int role) { return Role(event, role).GetText(); }
  static std::string Text(CEvent& event, FieldSlot role) { return Role(event, role).GetText(); }
  static std::string Point(CEvent& event, int xRole, int yRole) {
    return Text(event, xRole) + "," + Text(event, yRole);
  }

  // A position (type 1) at x, y.
  static EventPtr Position(double x, double y, bool absolute = true) {
    EventPtr event = Make(1);
    Set(*event, 12, x, absolute);
    Set(*event, 13, y, absolute);
    Set(*event, 6, 5.0);
    return event;
  }
  // A drill (type 2) at x, y.
  static EventPtr Drill(double x, double y) {
    EventPtr event = Make(2);
    Set(*event, 15, x);
    Set(*event, 16, y);
    Set(*event, 14, -3.0);
    Set(*event, 6, 5.0);
    return event;
  }
  // A line (type 4) from a to b at depth -1.
  static EventPtr Line(double ax, double ay, double bx, double by, bool endAbsolute = true) {
    EventPtr event = Make(4);
    Set(*event, 9, ax);
    Set(*event, 10, ay);
    Set(*event, 11, -1.0);
    Set(*event, 12, bx, endAbsolute);
    Set(*event, 13, by, endAbsolute);
    Set(*event, 14, -1.0);
    Set(*event, 6, 5.0);
    return event;
  }
  static CEvent& ProgramEvent(int n) { return *EventNumbered(Program().events, n); }
};
