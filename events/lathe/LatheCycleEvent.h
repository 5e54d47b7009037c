#pragma once
// The lathe's canned roughing cycle (type 28): one event that holds the cutting values of the group
// that follows it, a finished profile of cycle turns and arcs (31, 32) and the closing chain of cycle
// positions (29) that leads back to the profile's start. Its G-code roughs the material between the
// two in straight passes, cuts once along the profile leaving the finish allowance, and finishes the
// profile with the finish tool when an allowance is set.

#include <string>

#include "events/lathe/CyclePlanning.h"
#include "events/pockets/ContourStartEvent.h"
#include "framework/EventList.h"

class CGeoPoint;

class CLatheCycleEvent : public CEventClass<CLatheCycleEvent, CContourStartEvent> {
public:
  // The help actions of the question fields.
  static constexpr int kPassesAction = -1;
  static constexpr int kDepthAction = -2;
  static constexpr int kZAllowanceOffAction = -11;
  static constexpr int kZAllowanceOnAction = -12;

  CLatheCycleEvent();
  EventKind Kind() const override { return EventKind::eCycle; }

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetEndState(CModalSnapshot& snapshot) override;
  void TakeOverState(CModalSnapshot& snapshot) override;
  void WriteGCode(CModalState& modal, TString& stream) override;
  bool OnFieldEdited(EditFieldList& list) override;
  void GetEditFields(EditFieldList& list) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double) override {}
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 2; }
  bool RunEventDialog() override;
  void AfterWriteGCode() override { SetFinishOnly(false); }

  bool IsDepthMode() const { return depthMode != 0; }
  void SetDepthMode(bool on) { depthMode = on ? 1 : 0; }
  bool HasZAllowance() const { return zAllowance != 0; }
  // Passes along Z unless APPROACH is "X".
  bool PassesAlongZ() const { return APPROACH.Text() != "X"; }

  // The group behind the cycle in the list: 0-based indices of the first event behind it, of its last
  // turn or arc and of its first and last position (0 when there is none).
  struct Group {
    int first = 0, lastElement = 0, firstPosition = 0, lastPosition = 0;
  };
  Group GetCycleGroup(EventList& events) const;

  // The profile (offset by `offset` to `side`, 0 for the profile itself) and the closing chain of
  // the group, from the program state at the cycle; false when either cannot be built.
  bool BuildContours(CModalState& modal, EventList& events, const Group& group, double offset, int side,
                     EventList& profile, EventList& chain);

  // The kind and start side of the group's geometry; false when it has none.
  struct Layout {
    int kind = 0;
    lathecycle::StartSide start;
    bool negativeX = false;
    lathecycle::Box profileBox, chainBox, overall;
  };
  static bool Measure(EventList& profile, EventList& chain, Layout& layout);

  // The Z allowance moves the offset profile along Z by the difference of the two allowances.
  CGeoVector GetZAllowanceShift(const lathecycle::DirectionFlags& flags) const;
  // 0, or 9217 when the Z allowance is larger than the finish allowance (nothing moves then).
  int ShiftProfileForZAllowance(EventList& profile, const CGeoVector& shift) const;

  // Begin Z is the start's second coordinate.
  CCoordField& ZBEG() { return YBEG; }
  CSpeedField SPEED{220, 0};
  CSpeedField FINSPEED{945, 0};
  CUIntField FINTOOL{785, 0};
  CAxisXZField APPROACH{786, 951};
  CLengthField PASS_DEPTH{811, kDepthAction};

protected:
  // The cycle writes its G-code whole (WriteGCode), not as a pocket's path.
  void WritePath(CModalState&, std::string&) override {}
  // The edit of both variants; the feed prompts follow their kinds in variant A only.
  bool FollowEdit(EditFieldList& list, bool feedPrompts);

private:
  // " G136 ..." and the group's elements behind it, each as its own record.
  void WriteBlockGroup(CProgramStream& stream);
  std::string GroupHeadLine(int sideCode);

  // The roughing passes of the plan; true when anything was cut.
  struct Roughing;
  bool WriteRoughingPasses(CModalState& modal, TString& out, Roughing& roughing);
  static void RetractFromRegion(CEvent& event, CModalState& modal, TString& out, CGeoPoint& position,
                                const lathecycle::Box& box, bool alongZ, const lathecycle::DirectionFlags& flags,
                                bool final, int kind);
  static void RapidToBoxCorner(CEvent& event, CModalState& modal, TString& out, const lathecycle::Box& box,
                               bool zSide, int kind);
  // The steps of WriteGCode, on what one write works with.
  struct CycleWrite;
  int BuildOffsetProfile(CycleWrite& write);
  int PlanRoughing(CycleWrite& write);
  void WriteProfilePass(CycleWrite& write, double offset, double feed, const CGeoVector& elementShift);
  void WriteFinishPass(CycleWrite& write);

  unsigned char zAllowance = 0;
  unsigned char finishShown = 1;
  unsigned char depthMode = 0;
};

// MachineMode 4: no speed prompts, and the feed prompts do not follow their kinds.
class CLatheCycleEventB : public CEventClass<CLatheCycleEventB, CLatheCycleEvent> {
public:
  CLatheCycleEventB();
  bool OnFieldEdited(EditFieldList& list) override { return FollowEdit(list, false); }
};

// Type 28 (and 8) on a lathe.
CEvent* CreateLatheCycleEvent();
