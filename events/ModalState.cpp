/*
 * Tracks modal words as value, absolute mode and a flag that marks a change. New words go into the
 * end snapshot, where setting a word to what it already holds raises no flag. Shift then moves end
 * to start and start to previous, and clears the flags in end while keeping its values, so the
 * next event is compared with the state the last one left.
 */
#include "events/ModalState.h"

#include "board/Slave.h"
#include "events/EventField.h"

void CModalInt::Set(int newValue, bool isAbsolute) {
  const unsigned char flag = isAbsolute ? 1 : 0;
  // Returning here leaves the flag as it was: going from 5 to 7 and back to 5 within one event
  // still leaves set at 1.
  if (newValue == value && flag == absolute) return;
  value = newValue;
  absolute = flag;
  set = 1;
}

void CModalInt::SetFromField(const CEventField& field) {
  // Only the value is compared, so an equal value leaves the absolute mode untouched too.
  if (field.GetInt() == value) return;
  value = field.GetInt();
  set = 1;
  absolute = 1;
}

void CModalDouble::Set(double newValue, bool isAbsolute) {
  const unsigned char flag = isAbsolute ? 1 : 0;
  // The comparison is exact, without a tolerance, so the smallest difference counts as a change.
  if (newValue == value && flag == absolute) return;
  value = newValue;
  absolute = flag;
  set = 1;
}

void CModalDouble::SetFromField(const CEventField& field) { Set(field.GetValueInUse(), field.IsAbsolute()); }

void CModalSnapshot::Reset() {
  eventNumber = 0;
  motionKind = 0;
  item0.Reset(0);
  compensation.Reset(40);
  item2.Reset(0);
  item3.Reset(0);
  tool.Reset(1);
  feedKind.Reset(0);
  speedKind.Reset(0);
  feedRate.Reset(0.0);
  zFeedRate.Reset(0.0);
  spindleSpeed.Reset(0.0);
  pecks.Reset(1);
  fixture.Reset(0);
  zRapid.Reset(0.0);
  for (CModalDouble* item : {&pointX, &pointY, &pointZ, &centerX, &centerY, &centerZ}) item->Reset(0.0);
}

bool CModalSnapshot::ClearSetFlags() {
  for (CModalInt* item : {&item0, &compensation, &item2, &item3, &tool, &feedKind, &speedKind, &pecks, &fixture})
    item->set = 0;
  for (CModalDouble* item : {&feedRate, &zFeedRate, &spindleSpeed, &zRapid, &pointX, &pointY, &pointZ, &centerX,
                             &centerY, &centerZ})
    item->set = 0;
  return false;
}

namespace {
void FillPosition(CGeoPosition& out, const CModalDouble& x, const CModalDouble& y, const CModalDouble& z,
                  const CModalDouble& w) {
  out.x = x.value;
  out.xAbs = x.absolute;
  out.y = y.value;
  out.yAbs = y.absolute;
  out.z = z.value;
  out.zAbs = z.absolute;
  out.w = w.value;
  out.wAbs = w.absolute;
}
}  // namespace

void CModalSnapshot::GetPoint(CGeoPosition& out) const { FillPosition(out, pointX, pointY, pointZ, zRapid); }

// The centre has no rapid height of its own, so w comes from zRapid, as it does for the point.
void CModalSnapshot::GetCenter(CGeoPosition& out) const { FillPosition(out, centerX, centerY, centerZ, zRapid); }

void CModalSnapshot::SetPoint(const CGeoPosition& position) {
  pointX.Set(position.x, position.xAbs != 0);
  pointY.Set(position.y, position.yAbs != 0);
  pointZ.Set(position.z, position.zAbs != 0);
  zRapid.Set(position.w, position.wAbs != 0);
}

void CModalSnapshot::GetPointResolved(CGeoPosition& out, const CGeoPosition& base) const {
  GetPoint(out);
  out.MakeAbsolute(base);
}

CModalState::CModalState() : lastWritten(BoardCachedPoint()) {}

void CModalState::Assign(const ToolPathState& other) {
  if (const auto* modal = dynamic_cast<const CModalState*>(&other)) *this = *modal;
}

CGeoPoint CModalState::GetStartPoint() const {
  CGeoPosition point;
  start.GetPoint(point);
  return CGeoPoint(point.x, point.y, point.z);
}

CGeoPoint CModalState::GetCurrentPosition() const { return CGeoPoint(lastWritten.x, lastWritten.y, lastWritten.z); }

void CModalState::Reset() {
  end.Reset();
  Shift();
  lastWritten = BoardCachedPoint();
}

void CModalState::Shift() {
  // The order matters: start must be saved before end overwrites it. With a feed rate of 10 in
  // end, setting 10 again after the shift leaves set at 0, while 12 raises it.
  previous = start;
  start = end;
  end.ClearSetFlags();
}

void CModalState::GetEndPointAbsolute(CGeoPosition& out, const CGeoPosition& base) const {
  end.GetPoint(out);
  out.MakeAbsolute(base);
}

CGeoPosition BoardCachedPoint() {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double zToolOffset = 0.0;
  GetSlave().GetCachedPosition(x, y, z, zToolOffset);
  // The tool offset is fetched only because the call fills four values; w starts at zero.
  return CGeoPosition(x, y, z, 0.0);
}
