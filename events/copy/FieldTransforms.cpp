/*
 * Changes the fields of cloned events in place: mirroring, rotating, reversing, swapping sides,
 * and splitting a rectangle into a contour. Fields are reached by role through the event's
 * EventFieldTable, so one routine serves many event kinds. Mirroring and rotating share
 * TransformEvent, which finds the point pairs of a kind and applies the given move to each. The
 * point arithmetic treats field values as absolute coordinates, so incremental fields must be
 * converted before these functions are called.
 */
#include "events/copy/FieldTransforms.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/NumberText.h"
#include "events/copy/CoordinateOps.h"
#include "framework/LanguageText.h"

namespace {

// The stored degrees-to-radians factor; copies must land where they always have.
constexpr double kRadiansPerDegree = 0.017453292519944444;

// Holds roles and not fields, so the same pair fits any event; the fields come from that event's
// own table.
struct PointPair {
  FieldSlot x;
  FieldSlot y;
};

// The point pairs a transform moves, without the islands' two extra points.
int PointPairsOfType(CEvent& event, PointPair out[3]) {
  // Entries of out beyond the returned count are not written, so a caller must stop at the count.
  switch (event.Kind()) {
    case EventKind::ePosn: out[0] = {FieldSlot::eEndX, FieldSlot::eEndY}; return 1;
    case EventKind::eDrill:
    case EventKind::eBoltHole:
    case EventKind::eTap:
    case EventKind::eHelix:
    case EventKind::eThreadMill:
    case EventKind::eCirclePckt:
    case EventKind::eCircleIsland:
    case EventKind::eCircleProfile: out[0] = {FieldSlot::eCenterX, FieldSlot::eCenterY}; return 1;
    case EventKind::eMill:
    case EventKind::eOvuMill:
      out[0] = {FieldSlot::eStartX, FieldSlot::eStartY};
      out[1] = {FieldSlot::eEndX, FieldSlot::eEndY};
      return 2;
    case EventKind::eArc:
    case EventKind::eOvuArc:
      out[0] = {FieldSlot::eStartX, FieldSlot::eStartY};
      out[1] = {FieldSlot::eCenterX, FieldSlot::eCenterY};
      out[2] = {FieldSlot::eEndX, FieldSlot::eEndY};
      return 3;
    case EventKind::eRectPckt:
    case EventKind::eRectIsland:
    case EventKind::eRectProfile: {
      FieldSlot c[4];
      // The four roles come in the order x1, y1, x2, y2 of two opposite corners.
      RectCornerRoles(event, c);
      out[0] = {c[0], c[1]};
      out[1] = {c[2], c[3]};
      return 2;
    }
    case EventKind::eIrregPckt:
    case EventKind::eIrregIsland:
    case EventKind::eIrregProfile: out[0] = {FieldSlot::eStartX, FieldSlot::eStartY}; return 1;
    // These kinds have no point to move. A subprogram event among them still gets its range
    // shifted in TransformEvent.
    case EventKind::eCopyRepeat:
    case EventKind::eCopyMirror:
    case EventKind::eCopyRotateZAxis:
    case EventKind::eSubRepeat:
    case EventKind::eSubMirror:
    case EventKind::eSubRotateZAxis:
    case EventKind::ePause:
    case EventKind::eBore:
    case EventKind::eCycle:
    case EventKind::eCyclePosn:
    case EventKind::eThread:
    case EventKind::eCycleTurn:
    case EventKind::eCycleArc:
    case EventKind::eGroove:
    case EventKind::eCopyInsertClipboard:
    case EventKind::eEngrave: break;
  }
  return 0;
}


// The point pairs, the island points after them, and the range shift of a subprogram event.
template <class MovePoint>
void TransformEvent(CEvent& event, int eventShift, MovePoint move) {
  EventFieldTable table;
  event.GetFieldTable(table);
  PointPair pairs[3];
  const int count = PointPairsOfType(event, pairs);
  for (int i = 0; i < count; ++i) move(*table.slots[pairs[i].x], *table.slots[pairs[i].y]);
  // A subprogram event names other events by number, so its copy has to follow the copied events:
  // with a shift of 10, a range 3 to 5 becomes 13 to 15.
  if (IsSubprogramKind(event.Kind())) {
    AddToFieldInt(*table.slots[FieldSlot::eFirstEvent], eventShift);
    AddToFieldInt(*table.slots[FieldSlot::eLastEvent], eventShift);
  }
  // The pocket corners stored in an island have to move with it, or the island would no longer
  // match its pocket.
  if (IsIslandKind(event.Kind())) {
    move(*table.slots[FieldSlot::ePocketX1], *table.slots[FieldSlot::ePocketY1]);
    move(*table.slots[FieldSlot::ePocketX2], *table.slots[FieldSlot::ePocketY2]);
  }
}

// Field text copied into another field, marked entered, optionally switched to absolute.
void TakeText(CEventField& from, CEventField& to, bool absolute) {
  to.SetText(from.GetText().c_str());
  to.SetState(CEventField::eEntered);
  if (absolute) to.SetMode(CEventField::eAbsolute);
}

// Always absolute, unlike the overload above, because the text is a corner coordinate and not a
// value with a mode of its own.
void TakeText(const std::string& text, CEventField& to) {
  to.SetText(text.c_str());
  to.SetState(CEventField::eEntered);
  to.SetMode(CEventField::eAbsolute);
}

// Hands back both the number and the text it was read from. The number only serves to work out the
// direction; the text goes into the contour, so no digit changes through reformatting.
bool ParseCorner(CEventField& field, double& value, std::string& text) {
  text = field.GetText();
  char next = 0;
  return ScanDoubleAndChar(text.c_str(), value, next) != 0;
}

}  // namespace

// Reflects a coordinate about the mirror line by doubling the line's position and subtracting the
// value. With code 1 and y0 = 10, a y of 13 becomes 7 and x stays as it is. Code 3 does both,
// which equals a half turn about the point x0, y0.
void MirrorPointFields(CEventField& xField, CEventField& yField, double x0, double y0, int code) {
  if (code == 1 || code == 3) SetFieldDouble(yField, 2.0 * y0 - FieldValue(yField));
  if (code == 2 || code == 3) SetFieldDouble(xField, 2.0 * x0 - FieldValue(xField));
}

// Code 1 turns 30 into 330, code 2 turns 30 into 150, and code 3 turns 30 into 210. Any other code
// writes the angle back unchanged.
void MirrorAngleField(CEventField& field, int code) {
  const double a = FieldValue(field);
  double mirrored = a;
  if (code == 1) mirrored = 360.0 - a;
  else if (code == 2) mirrored = a > 180.0 ? 540.0 - a : 180.0 - a;
  else if (code == 3) mirrored = a > 180.0 ? a - 180.0 : a + 180.0;
  SetFieldDouble(field, mirrored);
}

void MirrorEventFields(CEvent& event, double x0, double y0, int eventShift, int code) {
  EventFieldTable table;
  event.GetFieldTable(table);
  const EventKind kind = event.Kind();
  // In these kinds the angle is mirrored as well as the centre; the two steps touch different
  // fields, so their order does not matter.
  if (kind == EventKind::eDrill || kind == EventKind::eBoltHole || kind == EventKind::eTap ||
      kind == EventKind::eHelix || kind == EventKind::eThreadMill)
    MirrorAngleField(*table.slots[FieldSlot::eAngle], code);
  TransformEvent(event, eventShift,
                 [&](CEventField& x, CEventField& y) { MirrorPointFields(x, y, x0, y0, code); });
}

// GetText returns the displayed word while SetText is given a digit, so the comparison is with
// language texts and the result is "1" or "2". A text that matches none of the four, such as the
// one for no compensation, stays as it is.
void SwapCompensationSide(CEventField& field) {
  const std::string shown = field.GetText();
  if (shown.empty()) return;
  if (shown == LanguageText(319) || shown == LanguageText(315)) field.SetText("2");
  else if (shown == LanguageText(317) || shown == LanguageText(316)) field.SetText("1");
}

// The arc direction and the tool side change together, since a mirror image turns both round.
void SwapSides(CEvent& event) {
  EventFieldTable table;
  event.GetFieldTable(table);
  SwapCompensationSide(*table.slots[FieldSlot::eArcDirection]);
  SwapCompensationSide(*table.slots[FieldSlot::eToolOffset]);
}

// Both texts are copied before either is written, or the second field would get its own text back.
// Modes and states are not exchanged, so the two fields should be in the same mode.
void SwapFieldTexts(CEventField& a, CEventField& b) {
  const std::string first = a.GetText();
  const std::string second = b.GetText();
  a.SetText(second.c_str());
  b.SetText(first.c_str());
}

// Turns an element round by exchanging its start and end, or the two corners of a rectangle. An
// arc's centre stays in place, and its direction is left to SwapSides.
void ReverseElementFields(CEvent& event) {
  EventFieldTable table;
  event.GetFieldTable(table);
  auto swap = [&table](FieldSlot a, FieldSlot b) { SwapFieldTexts(*table.slots[a], *table.slots[b]); };
  switch (event.Kind()) {
    case EventKind::eMill:
    case EventKind::eArc:
    case EventKind::eOvuMill:
    case EventKind::eOvuArc:
      swap(FieldSlot::eStartX, FieldSlot::eEndX);
      swap(FieldSlot::eStartY, FieldSlot::eEndY);
      swap(FieldSlot::eStartZ, FieldSlot::eEndZ);
      break;
    case EventKind::eRectPckt:
    case EventKind::eRectIsland:
    case EventKind::eRectProfile: {
      FieldSlot c[4];
      RectCornerRoles(event, c);
      swap(c[0], c[2]);
      swap(c[1], c[3]);
      break;
    }
    case EventKind::ePosn:
    case EventKind::eDrill:
    case EventKind::eBoltHole:
    case EventKind::eCirclePckt:
    case EventKind::eIrregPckt:
    case EventKind::eCircleIsland:
    case EventKind::eIrregIsland:
    case EventKind::eCircleProfile:
    case EventKind::eIrregProfile:
    case EventKind::eCopyRepeat:
    case EventKind::eCopyMirror:
    case EventKind::eCopyRotateZAxis:
    case EventKind::eSubRepeat:
    case EventKind::eSubMirror:
    case EventKind::eSubRotateZAxis:
    case EventKind::ePause:
    case EventKind::eTap:
    case EventKind::eHelix:
    case EventKind::eThreadMill:
    case EventKind::eBore:
    case EventKind::eCycle:
    case EventKind::eCyclePosn:
    case EventKind::eThread:
    case EventKind::eCycleTurn:
    case EventKind::eCycleArc:
    case EventKind::eGroove:
    case EventKind::eCopyInsertClipboard:
    case EventKind::eEngrave: break;
  }
}

// Only the text is taken over and marked entered; the target keeps its own mode.
void CopyCornerField(CEvent& from, CEvent& to) {
  EventFieldTable source;
  EventFieldTable target;
  from.GetFieldTable(source);
  to.GetFieldTable(target);
  target.slots[FieldSlot::eCorner]->SetText(source.slots[FieldSlot::eCorner]->GetText().c_str());
  target.slots[FieldSlot::eCorner]->SetState(CEventField::eEntered);
}

// Turns the point by angle times n in one step, so the fields must hold the source position and
// not that of the previous copy. About 0, 0 with 30 degrees and n = 3, the point 10, 0 lands on 0,
// 10: positive angles run counterclockwise.
void RotatePointFields(CEventField& xField, CEventField& yField, double cx, double cy, double angle, int n) {
  const double t = angle * n * kRadiansPerDegree;
  // Both distances are read before either field is written, because the new y also depends on the
  // old x.
  const double dx = FieldValue(xField) - cx;
  const double dy = FieldValue(yField) - cy;
  SetFieldDouble(xField, cx + dx * std::cos(t) - dy * std::sin(t));
  SetFieldDouble(yField, cy + dx * std::sin(t) + dy * std::cos(t));
}

void RotateAngleField(CEventField& field, double angle, int n) {
  // The loop after this brings the sum below 360: 300 plus twice 45 is 390 and becomes 30, and
  // exactly 360 becomes 0.
  double a = FieldValue(field) + n * angle;
  while (a >= 360.0) a -= 360.0;
  SetFieldDouble(field, a);
}

void RotateEventFields(CEvent& event, double cx, double cy, double angle, int eventShift, int n) {
  EventFieldTable table;
  event.GetFieldTable(table);
  TransformEvent(event, eventShift,
                 [&](CEventField& x, CEventField& y) { RotatePointFields(x, y, cx, cy, angle, n); });
  // The angle of these kinds turns with the event; otherwise the centre would move but the pattern
  // would keep its old orientation.
  if (event.Kind() == EventKind::eBoltHole || event.Kind() == EventKind::eHelix)
    RotateAngleField(*table.slots[FieldSlot::eAngle], angle, n);
}

// On success out[0] holds the contour start and out[1] to out[4] its four lines, all owned by the
// caller. On failure all five entries are null, so the caller has nothing to delete. Other kinds,
// islands included, answer false before anything is created.
bool SplitRectToContour(CEvent& rectangle, CEvent* out[5]) {
  for (int i = 0; i < 5; ++i) out[i] = nullptr;
  EventFieldTable rect;
  rectangle.GetFieldTable(rect);
  const EventKind kind = rectangle.Kind();
  if (kind != EventKind::eRectPckt && kind != EventKind::eRectProfile) return false;
  // Deletes whatever has been created so far; entries not yet reached are still null from the loop
  // at the top.
  auto fail = [out] {
    for (int i = 0; i < 5; ++i) {
      CEvent::DeleteIfValid(out[i]);
      out[i] = nullptr;
    }
    return false;
  };
  out[0] = NewEventOfType(kind == EventKind::eRectPckt ? EventKind::eIrregPckt : EventKind::eIrregProfile);
  if (out[0] == nullptr) return fail();
  EventFieldTable start;
  out[0]->GetFieldTable(start);
  // Clearance and end Z are switched to absolute; the settings in the loop below keep the mode of
  // the new event's fields.
  TakeText(*rect.slots[FieldSlot::eClearance], *start.slots[FieldSlot::eClearance], true);
  TakeText(*rect.slots[FieldSlot::eEndZ], *start.slots[FieldSlot::eEndZ], true);
  for (FieldSlot role : {FieldSlot::ePasses, FieldSlot::eFinishCut, FieldSlot::eTool, FieldSlot::eSpindleSpeed,
                         FieldSlot::eFinishSpeed, FieldSlot::eFeed, FieldSlot::eFinishFeed, FieldSlot::eZFeed,
                         FieldSlot::eRampType})
    TakeText(*rect.slots[role], *start.slots[role], false);
  const std::string side = rect.slots[FieldSlot::eToolOffset]->GetText();
  // Turns the displayed side back into the digit that SetText takes; any text other than the two
  // compared becomes "1".
  start.slots[FieldSlot::eToolOffset]->SetText(side == LanguageText(318) ? "0" : side == LanguageText(317) ? "2" : "1");
  start.slots[FieldSlot::eToolOffset]->SetState(CEventField::eEntered);

  FieldSlot c[4];
  RectCornerRoles(rectangle, c);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string tx1, ty1, tx2, ty2;
  // One corner text that does not scan as a number gives up the whole split.
  if (!ParseCorner(*rect.slots[c[0]], x1, tx1) || !ParseCorner(*rect.slots[c[1]], y1, ty1) ||
      !ParseCorner(*rect.slots[c[2]], x2, tx2) || !ParseCorner(*rect.slots[c[3]], y2, ty2))
    return fail();
  TakeText(tx1, *start.slots[FieldSlot::eStartX]);
  TakeText(ty1, *start.slots[FieldSlot::eStartY]);
  out[0]->SetOk();

  const bool clockwise = rect.slots[FieldSlot::eArcDirection]->GetText() == "CW";
  // True when the second corner lies up and right or down and left of the first. From 0, 0 to 10,
  // 5 the product is 50, so it is positive; to 10, -5 it is not.
  const bool positive = (x2 - x1) * (y2 - y1) > 0;
  const std::string* corners[4][2];
  // Chooses whether the contour leaves the first corner along x or along y. With corners 0, 0 and
  // 10, 5 and no "CW", the line ends are 10, 0 then 10, 5 then 0, 5 then 0, 0, which is
  // counterclockwise. With "CW" the first end is 0, 5 and the loop runs the other way.
  if (clockwise != positive) {
    const std::string* order[4][2] = {{&tx2, &ty1}, {&tx2, &ty2}, {&tx1, &ty2}, {&tx1, &ty1}};
    // The order array ends with this block, but the strings it points to live until the function
    // returns, so copying the pointers is enough.
    std::copy(&order[0][0], &order[0][0] + 8, &corners[0][0]);
  } else {
    const std::string* order[4][2] = {{&tx1, &ty2}, {&tx2, &ty2}, {&tx2, &ty1}, {&tx1, &ty1}};
    std::copy(&order[0][0], &order[0][0] + 8, &corners[0][0]);
  }
  const std::string corner = rect.slots[FieldSlot::eCorner]->GetText();
  // Only end points are written, as each line begins where the element before it ends. The fourth
  // ends on the first corner and closes the contour, and all four carry the rectangle's corner
  // value.
  for (int i = 0; i < 4; ++i) {
    out[i + 1] = NewEventOfType(EventKind::eOvuMill);
    if (out[i + 1] == nullptr) return fail();
    EventFieldTable line;
    out[i + 1]->GetFieldTable(line);
    TakeText(*corners[i][0], *line.slots[FieldSlot::eEndX]);
    TakeText(*corners[i][1], *line.slots[FieldSlot::eEndY]);
    line.slots[FieldSlot::eCorner]->SetText(corner.c_str());
    line.slots[FieldSlot::eCorner]->SetState(CEventField::eEntered);
  }
  return true;
}
