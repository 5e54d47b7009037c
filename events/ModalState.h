#pragma once
// The machine state as a program has set it so far, kept as three snapshots (previous, start and
// end) so that each event writes only the words that change.

#include <memory>

#include "geometry/GeoElement.h"
#include "geometry/GeoPosition.h"
#include "geometry/toolpaths/ToolPathEvent.h"

class CEventField;

struct CModalInt {
  int value = 0;
  unsigned char set = 0;
  unsigned char absolute = 1;

  void Set(int newValue, bool isAbsolute);
  void SetFromField(const CEventField& field);
  void Reset(int newValue) {
    value = newValue;
    set = 0;
  }
};

struct CModalDouble {
  double value = 0.0;
  unsigned char set = 0;
  unsigned char absolute = 1;

  void Set(double newValue, bool isAbsolute);
  void SetFromField(const CEventField& field);
  void Reset(double newValue) {
    value = newValue;
    set = 0;
  }
};

class CModalSnapshot {
public:
  CModalSnapshot() { Reset(); }

  void Reset();
  bool ClearSetFlags();
  void GetPoint(CGeoPosition& out) const;
  void GetCenter(CGeoPosition& out) const;
  void SetPoint(const CGeoPosition& position);
  void GetPointResolved(CGeoPosition& out, const CGeoPosition& base) const;

  int eventNumber = 0;
  // 3 line, 4 and 5 the two arc directions.
  int motionKind = 0;
  CModalInt item0;
  CModalInt compensation;
  CModalInt item2;
  CModalInt item3;
  CModalInt tool;
  CModalInt feedKind;
  CModalInt speedKind;
  CModalInt item7;
  CModalInt item8;
  CModalDouble feedRate;
  CModalDouble zFeedRate;
  CModalDouble finishFeedRate;
  CModalDouble spindleSpeed;
  CModalDouble real4;
  CModalDouble zRapid;
  CModalDouble pointX, pointY, pointZ;
  CModalDouble centerX, centerY, centerZ;
  CModalInt pecks;  // the drilling events' number of pecks
  CModalInt fixture;
};

// The tool-path code sees the state through ToolPathState: its start point is the start
// snapshot's, and the current and machine positions are both the target of the last move written.
class CModalState : public ToolPathState {
public:
  CModalState();
  CModalState(const CModalState&) = default;
  CModalState& operator=(const CModalState&) = default;
  ~CModalState() override = default;

  std::unique_ptr<ToolPathState> Clone() const override { return std::make_unique<CModalState>(*this); }
  // Another kind of state has nothing to give.
  void Assign(const ToolPathState& other) override;
  CGeoPoint GetStartPoint() const override;
  CGeoPoint GetCurrentPosition() const override;
  CGeoPoint GetMachinePosition() const override { return GetCurrentPosition(); }
  void SetContinuousContour(bool on) override { continuation = on ? 1 : 0; }

  void Reset();
  void Shift() override;
  void SetEndPoint(const CGeoPosition& position) { end.SetPoint(position); }
  void GetEndPointAbsolute(CGeoPosition& out, const CGeoPosition& base) const;
  void SetCurrentPosition(const CGeoPosition& position) { runningPosition = position; }
  void GetCurrentPosition(CGeoPosition& out) const { out = runningPosition; }

  CModalSnapshot previous;
  CModalSnapshot start;
  CModalSnapshot end;
  // Target of the last rapid or feed move written.
  CGeoPosition lastWritten;
  int lastToolWritten = 1;
  unsigned char forceToolChange = 1;
  // A contour event wrote the transition into the next element, which starts without an approach.
  unsigned char continuation = 0;
  // The absolute position that incremental coordinates are resolved against.
  CGeoPosition runningPosition;
};

// The board's last known position, where a program's moves begin.
CGeoPosition BoardCachedPoint();
