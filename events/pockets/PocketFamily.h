#pragma once
// What the pocket, profile and island events share: the depth, direction, passes, finish allowance,
// speeds, feeds and tool; the modal-state chain of a cut that ends where it starts; the record read
// and written from one table of keys; the edit-list tail; the start-pass choice of a run; and, on
// the 2-axis classes, the manual Z check after the G-code.

#include <initializer_list>
#include <string>
#include <vector>

#include "events/Event.h"
#include "events/EventMessage.h"

class CModalSnapshot;
class CModalState;
class CProgramStream;
class TString;

// One key of an event's program-file record: the literal written (with its tabs), the field, and how
// the field is read and written.
struct RecordKey {
  enum Kind {
    eCoord,         // ReadCoord; the value with its mark
    eDouble,        // ReadDouble; "%f"
    eDoubleOrZero,  // ReadDoubleOrZero; "%f"
    eInt,           // ReadInt; "%d"
    eIntConsumed,   // ReadIntAndConsume; "%d"
    eText,          // ReadText; the text
    eMillInt,       // ReadInt, "%d": only on a mill model
  };
  const char* literal;
  CEventField* field;
  Kind kind;
  // False: read from a record, but not written (a value switched off).
  bool written = true;
};

class CPocketFamily : public CEvent, public HasStartChoice {
public:
  void TakeOverState(CModalSnapshot& snapshot) override;
  void CopyFieldValues(const EditFieldList&) override {}
  void WriteGCode(CModalState& modal, TString& stream) override;
  void SerializeFields(CProgramStream& stream) override;
  int GetBlockMode() const override { return 1; }
  bool RunEventDialog() override;
  void AfterWriteGCode() override;


  // Words of the older block format's event lines, in the display unit.
  static std::string CoordWord(const char* name, const CEventField& field);
  static std::string LengthWord(const char* name, double mm);

  // True on the classes of the modes where Z is moved by hand: they hide the Z values.
  bool MovesZByHand() const { return zByHand != 0; }

  CCoordField ZRAPID{199, 0};
  CCoordField ZEND{203, 0};
  CArcDirField ARCDIR{208, 314};
  CUIntField PASSES{411, 0};
  CLengthField FINCUT{412, 0};
  CShortDecimalField RPM{350, 0};
  CShortDecimalField FINRPM{413, 0};
  CFeedField ZFEEDRATE{210, 0};
  CFeedField FEEDRATE{211, 0};
  CFeedField FINFEEDRATE{475, 0};
  CToolNumberField TOOL{116, 0};

protected:
  CPocketFamily();

  // The 2-axis classes call this from their constructors.
  void MoveZByHand();
  // The event's tool path, without the manual Z check.
  virtual void WritePath(CModalState& modal, std::string& out) = 0;
  // The keys of the record in the order they are written; the record is read from the same keys.
  virtual std::vector<RecordKey> RecordKeys() = 0;
  // The older block format's event line without its end; none for events without one.
  virtual std::string BlockLine() { return std::string(); }
  // After a record was read.
  virtual void AfterLoad() {}
  // The passes the start-pass dialog offers.
  virtual int DialogPasses() { return PASSES.GetInt(); }

  // The start state's items that every family fills; the point is the family's own.
  void FillStartState(CModalSnapshot& snapshot, int motionKind, const CEventField& x, const CEventField& y);
  // The end state of a cut that ends where it started.
  void EndWhereStarted(CModalSnapshot& snapshot, int motionKind);
  // The roles every family fills; the 2-axis classes have no Z roles.
  void FillSharedRoles(EventFieldTable& table);

  // The fields in order, leaving out those the class never shows (they have no prompt).
  static void AddShown(EditFieldList& list, std::initializer_list<CEventField*> fields);
  // FINRPM and FINFEEDRATE are listed while FINCUT is empty or above 0.
  bool FinishCutShown() const;
  // The speeds, feeds, tool and the optional base fields, in the order of the edit lists.
  void AddCuttingFields(EditFieldList& list, bool finishShown, bool commentFirst);
  // Rebuilds the list when FINCUT changed since the last call (an empty FINCUT changes nothing).
  bool FinishCutChanged(EditFieldList& list);
  void Rebuild(EditFieldList& list);

  // " FC.. F.. FZ.. FF.. D..": the allowance, the three feeds and the tool's diameter.
  std::string FinishAndFeedWords();
  // The aux group, then "S.. T..".
  std::string SpeedAndToolWords();

  // The first pass of this write, at least 1 and at most the last pass.
  int StartPass(int lastPass) const;
  // The approach of a finish-only write: over the point at the Z rapid, straight down at rapid to
  // 0.508 above the floor, then fed to the floor, so that no rapid slants into the material.
  void ApproachFinish(CModalState& modal, std::string& out, double zRapid, double zFeed, double x, double y,
                      double floor);
  // The spindle speed of the end snapshot becomes the speed and its S word is written.
  static void ChangeSpeed(CModalState& modal, std::string& out, double speed);

  CLengthField lastFincut{0, 0};

private:
  unsigned char zByHand = 0;
};

// The refusal a pocket, profile or island gives when the configured step-over is not a length.
// The step-over of pockets and islands: StepOverPercent per cent of the tool diameter.
double PocketStepOver(double toolRadius);

// The families that clear an area level by level (pockets and islands): the entry kind, and the floor
// finish depth that the operator switches on and off with the help question on the allowances.
class CClearingFamily : public CPocketFamily {
public:
  bool HasFloorFinish() const { return zFinish != 0; }
  // The floor finish adds a level at the floor.
  bool AddsFloorLevel() const { return HasFloorFinish() && ZFINCUT.GetValueInUse() > 0; }
  // The depth the levels leave above the floor.
  double FloorFinishDepth() const { return HasFloorFinish() ? ZFINCUT.GetValueInUse() : 0.0; }
  bool RampsIn() const { return RAMPTYPE.GetInt() != 2; }

  CRampTypeField RAMPTYPE{732, 731};
  CLengthField ZFINCUT{998, 0};

protected:
  CClearingFamily();
  void MoveZByHand();
  // The allowance fields that carry the help question.
  virtual std::vector<CEventField*> QuestionFields() { return {&FINCUT}; }
  // A yes to the help question (its second text id set to 0) switches the floor finish on a 3-axis
  // mill; true when it did.
  bool AnswerQuestion(EditFieldList& list);
  void AfterLoad() override;
  // The record line of the floor finish depth, written only while it is on.
  RecordKey FloorFinishKey() { return {"ZFINCUT\t", &ZFINCUT, RecordKey::eDouble, HasFloorFinish()}; }
  bool FinishFieldsShown() { return FinishCutShown() || (HasFloorFinish() && !MovesZByHand()); }

private:
  void SetQuestion(int secondTextId);
  unsigned char zFinish = 0;
};
