#pragma once
// The fields the copy events and the subprogram events share: the event range, and the repeat,
// mirror and rotate values. A copy event inserts what these describe once; a subprogram event plays
// it again at run time.

#include "events/Event.h"

class CRangeFamily : public CEvent {
public:
  CUIntField FIRSTEVENT{493, 0};
  CUIntField LASTEVENT{494, 0};

  void GetEndState(CModalSnapshot& snapshot) override { GetStartState(snapshot); }
  void CopyFieldValues(const EditFieldList&) override {}

protected:
  CRangeFamily();
  // Type, name and the range in eFirstEvent and eLastEvent.
  void FillRangeRoles(EventFieldTable& table);
};

class CRepeatFamily : public CRangeFamily {
public:
  CIncrementalCoordField XOFFSET{495, 0};
  CIncrementalCoordField YOFFSET{496, 0};
  CIncrementalCoordField ZRAPIDOFFSET{498, 0};
  CIncrementalCoordField ZOFFSET{497, 0};
  CUIntField NUMREPEATS{499, 0};
  CUIntField PCTFEED{501, 0};
  CUIntField PCTRPM{502, 0};
  CToolNumberField TOOL{116, 0};

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;

protected:
  CRepeatFamily();
  // The tool and fixture of the snapshot where not entered; the percentages "100" (always, or only
  // where not entered).
  void TakeRepeatState(const CModalSnapshot& snapshot, bool percentagesAlways);
};

class CMirrorFamily : public CRangeFamily {
public:
  CMirrorChoiceField CUTTINGORDER{507, 508};
  CAxisXYField MIRRORAXIS{504, 915};
  CAbsoluteCoordField XOFFSET{495, 0};
  CAbsoluteCoordField YOFFSET{496, 0};

  // 2 for "Y", 3 for "XY", 1 otherwise.
  int AxisCode();
  // The offset fields follow the axis: the edit list is built again when the axis text changed.
  bool OnFieldEdited(EditFieldList& list) override;
  void GetStartState(CModalSnapshot& snapshot) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;

protected:
  CMirrorFamily();
  // The range, order, axis and the offsets the axis asks for.
  void AddMirrorFields(EditFieldList& list);

private:
  char shownAxis[4] = {};
};

class CRotateFamily : public CRangeFamily {
public:
  CCoordField XCENT{204, 0};
  CCoordField YCENT{205, 0};
  CDecimalField ANGLE{512, 0};
  CUIntField NUMREPEATS{499, 0};

  void GetStartState(CModalSnapshot& snapshot) override;
  void GetFieldTable(EventFieldTable& table) override;
  void ScaleLengths(double factor) override;

protected:
  CRotateFamily();
  void AddRotateFields(EditFieldList& list);
};

// A coordinate field's value in use, in display units.
double DisplayValue(const CEventField& field);
