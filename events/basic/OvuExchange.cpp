/*
 * Translates between event fields and the records of the contour solver. The Put helpers fill a
 * new record, cell by cell, with value, state and, for coordinates, mode and guess; the Take
 * helpers reverse this once the solver has run. Line and arc share the line cells, and an arc adds
 * centre, radius, chord angle and direction. Each Put and its Take must stay mirror images, above
 * all in the lathe scaling and the flag bits. The keeper at the end is separate and guards modal
 * values around a base class call.
 */
#include "events/basic/OvuExchange.h"

#include "events/EventField.h"
#include "events/ModalState.h"

namespace ovuexchange {

namespace {

// The flag bits PutGuess rewrites. They are cleared before the new ones are set, so no earlier
// mode or guess mark survives, and other bits of the cell are left alone.
constexpr std::uint32_t kCellFlagBits = OvuModeMask | OvuGuessValid | OvuGuessModeMask;

std::uint32_t ModeOf(bool absolute) { return absolute ? OvuAbsolute : OvuIncremental; }

// One flag word carries two modes: the value's in the low bits and the guess's moved up by 3.
// TakeGuess shifts down by the same 3, so the two must change together.
void PutGuess(COvuCell& cell, const CDoubleField& field, std::uint32_t valueMode) {
  cell.State = static_cast<std::uint8_t>(field.GetState());
  cell.Guess = field.GetAltValue();
  cell.Flags = (cell.Flags & ~kCellFlagBits) | valueMode | (field.UsesAltValue() ? OvuGuessValid : 0u) |
               (ModeOf(field.IsAltAbsolute()) << 3);
}

void PutCoord(COvuCell& cell, const CDoubleField& field, double scale) {
  // The scale applies to the value and not to the guess, here and in TakeCoord.
  cell.Value = field.GetValueInUse() * scale;
  PutGuess(cell, field, ModeOf(field.IsAbsolute()));
}

// Every element lies in the plane of the one before it.
void PutZ(COvuCell& cell, const CDoubleField& field) {
  // Whatever value and mode the field holds, the solver gets an incremental 0, meaning no change
  // in Z. State and guess are still passed on.
  cell.Value = 0.0;
  PutGuess(cell, field, OvuIncremental);
}

// Scalars have no absolute or incremental form, so flags and guess stay as the new record has
// them. The value is a separate argument because the direction is handed over as an integer.
void PutScalar(COvuCell& cell, const CEventField& field, double value) {
  cell.Value = value;
  cell.State = static_cast<std::uint8_t>(field.GetState());
}

int ModeFromBits(std::uint32_t bits) {
  // Any pattern other than OvuAbsolute is read as incremental.
  return bits == OvuAbsolute ? CEventField::eAbsolute : CEventField::eIncremental;
}

void TakeGuess(const COvuCell& cell, CDoubleField& field) {
  // The state is set after the callers have stored value and mode, so the field ends with the
  // state from the solver's cell.
  field.SetState(cell.State);
  field.SetAltValue(cell.Guess);
  field.SetUsesAltValue(true);
  field.SetUsesAltValue((cell.Flags & OvuGuessValid) != 0);
  field.SetAltMode(ModeFromBits((cell.Flags & OvuGuessModeMask) >> 3));
}

void TakeCoord(const COvuCell& cell, CDoubleField& field, double scale) {
  field.SetDouble(cell.Value * scale);
  field.SetMode(ModeFromBits(cell.Flags & OvuModeMask));
  TakeGuess(cell, field);
}

void TakeZ(const COvuCell& cell, CDoubleField& field) {
  field.SetDouble(0.0);
  field.SetMode(CEventField::eIncremental);
  TakeGuess(cell, field);
}

void TakeScalar(const COvuCell& cell, CDoubleField& field) {
  field.SetDouble(cell.Value);
  field.SetState(cell.State);
}

void PutLineCells(COvuLineCells& cells, const LineFields& f, bool lathe) {
  // Lathe X values are diameters and the solver works with radii: a field of 50 goes over as 25,
  // and TakeLineCells doubles it to 50 again. Y, lengths and angles are true sizes in both and
  // stay unscaled.
  const double xScale = lathe ? 0.5 : 1.0;
  PutCoord(cells.beginX, *f.begin[0], xScale);
  PutCoord(cells.beginY, *f.begin[1], 1.0);
  PutZ(cells.beginZ, *f.begin[2]);
  PutCoord(cells.endX, *f.end[0], xScale);
  PutCoord(cells.endY, *f.end[1], 1.0);
  PutZ(cells.endZ, *f.end[2]);
  PutScalar(cells.endang, *f.endAngle, f.endAngle->GetValueInUse());
  PutScalar(cells.lineang, *f.lineAngle, f.lineAngle->GetValueInUse());
  PutScalar(cells.len, *f.length, f.length->GetValueInUse());
}

void TakeLineCells(const COvuLineCells& cells, const LineFields& f, bool lathe) {
  const double xScale = lathe ? 2.0 : 1.0;
  TakeCoord(cells.beginX, *f.begin[0], xScale);
  TakeCoord(cells.beginY, *f.begin[1], 1.0);
  TakeZ(cells.beginZ, *f.begin[2]);
  TakeCoord(cells.endX, *f.end[0], xScale);
  TakeCoord(cells.endY, *f.end[1], 1.0);
  TakeZ(cells.endZ, *f.end[2]);
  TakeScalar(cells.endang, *f.endAngle);
  TakeScalar(cells.lineang, *f.lineAngle);
  TakeScalar(cells.len, *f.length);
}

void PutHeader(COvuElement& record, bool tangent, bool solved) {
  // Sets or clears the tangent bit alone; the other flags given to the new record are kept.
  record.Flags = tangent ? (record.Flags | OvuTangent) : (record.Flags & ~static_cast<std::uint32_t>(OvuTangent));
  record.Solved = solved ? 1 : 0;
}

}  // namespace

COvuElement* MakeLineRecord(const LineFields& fields, bool tangent, bool solved, bool lathe) {
  COvuElement* record = NewContourElement(OvuCodeTangentLine);
  if (record == nullptr) return nullptr;
  PutHeader(*record, tangent, solved);
  // The cast relies on the code passed to NewContourElement having produced a line element; the
  // arc version below depends on its own code in the same way.
  PutLineCells(reinterpret_cast<COvuLineElement*>(record)->line, fields, lathe);
  return record;
}

COvuElement* MakeArcRecord(const ArcFields& fields, bool tangent, bool solved, bool lathe) {
  COvuElement* record = NewContourElement(OvuCodeTangentArc);
  if (record == nullptr) return nullptr;
  PutHeader(*record, tangent, solved);
  auto* arc = reinterpret_cast<COvuArcElement*>(record);
  PutLineCells(arc->line, fields.line, lathe);
  // The centre's X is a diameter value like the end points and is halved with them, while the
  // radius is already a radius and goes over unchanged.
  PutCoord(arc->centerX, *fields.centre[0], lathe ? 0.5 : 1.0);
  PutCoord(arc->centerY, *fields.centre[1], 1.0);
  PutZ(arc->centerZ, *fields.centre[2]);
  PutScalar(arc->radius, *fields.radius, fields.radius->GetValueInUse());
  PutScalar(arc->chordang, *fields.chordAngle, fields.chordAngle->GetValueInUse());
  PutScalar(arc->direction, *fields.direction, fields.direction->GetInt());
  return record;
}

void TakeLineRecord(const COvuElement& record, const LineFields& fields, bool lathe) {
  TakeLineCells(reinterpret_cast<const COvuLineElement&>(record).line, fields, lathe);
}

// The record must be of the arc kind, since the cast is made without looking at its code. Its
// Solved mark is not handled here; the events read it themselves before calling.
void TakeArcRecord(const COvuElement& record, const ArcFields& fields, bool lathe) {
  const auto& arc = reinterpret_cast<const COvuArcElement&>(record);
  TakeLineCells(arc.line, fields.line, lathe);
  TakeCoord(arc.centerX, *fields.centre[0], lathe ? 2.0 : 1.0);
  TakeCoord(arc.centerY, *fields.centre[1], 1.0);
  TakeZ(arc.centerZ, *fields.centre[2]);
  TakeScalar(arc.radius, *fields.radius);
  TakeScalar(arc.chordang, *fields.chordAngle);
  // The cell holds the direction as a double, so it is cut back to the integer the field expects.
  fields.direction->SetInt(static_cast<int>(arc.direction.Value));
  fields.direction->SetState(arc.direction.State);
}

// Copies plain values, so later changes to the snapshot cannot alter what is kept. It therefore
// has to be built before the call it guards against.
CuttingStateKeeper::CuttingStateKeeper(const CModalSnapshot& before)
    : tool(before.tool.value),
      fixture(before.fixture.value),
      feed(before.feedRate.value),
      zFeed(before.zFeedRate.value),
      speed(before.spindleSpeed.value) {}

void CuttingStateKeeper::Restore(CModalSnapshot& snapshot) const {
  snapshot.tool.Set(tool, true);
  snapshot.fixture.Set(fixture, true);
  snapshot.feedRate.Set(feed, true);
  snapshot.zFeedRate.Set(zFeed, true);
  snapshot.spindleSpeed.Set(speed, true);
}

}  // namespace ovuexchange
