#include "run/LookAheadBuffer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "framework/TString.h"
#include "geometry/GeoArcData.h"
#include "run/InterpreterState.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"
#include "run/RunMessage.h"
#include "run/ArcCheck.h"

namespace {

constexpr double MatchDistance = 0.00254;
constexpr double NoLengthXY = 0.0005;

std::unique_ptr<CRunDataRecord> ReadStored(const std::string& stored) {
  if (stored.size() < 4) return nullptr;
  unsigned short prefix[2];
  std::memcpy(prefix, stored.data(), sizeof prefix);
  if (stored.size() != prefix[0] + 4u) return nullptr;
  return CreateRunDataRecord(prefix[1], reinterpret_cast<const unsigned char*>(stored.data()) + 4, prefix[0]);
}

// The stored form of the record appended to output, which keeps its buffer from record to record.
void Append(std::string& output, const CRunDataRecord& record) {
  const RecordImage image = record.MakeImage();
  const unsigned short prefix[2] = {record.GetLength(), record.GetEventType()};
  output.append(reinterpret_cast<const char*>(prefix), sizeof prefix);
  output.append(reinterpret_cast<const char*>(image.Bytes()), record.GetLength());
}

constexpr unsigned short NotARecord = 0xFFFF;
// A section's return, which no record's type is.
constexpr unsigned short SectionReturnType = 0xFFFE;
constexpr unsigned short SectionReturnLength = 3 * sizeof(double) + 2 * sizeof(int);

bool ReadSectionReturn(const std::string& stored, SectionReturn& back) {
  if (stored.size() != 4u + SectionReturnLength) return false;
  unsigned short prefix[2];
  std::memcpy(prefix, stored.data(), sizeof prefix);
  if (prefix[0] != SectionReturnLength || prefix[1] != SectionReturnType) return false;
  const char* image = stored.data() + 4;
  int side = 0;
  std::memcpy(back.end, image, sizeof back.end);
  std::memcpy(&side, image + sizeof back.end, sizeof side);
  std::memcpy(&back.tool, image + sizeof back.end + sizeof side, sizeof back.tool);
  back.side = OffsetSideOfSign(side);
  return true;
}

// The type of a stored record whose frame holds its class's whole image, NotARecord for any other.
unsigned short StoredType(const std::string& stored) {
  if (stored.size() < 4) return NotARecord;
  unsigned short prefix[2];
  std::memcpy(prefix, stored.data(), sizeof prefix);
  const int length = RunRecordLength(prefix[1]);
  return length != 0 && length == prefix[0] && stored.size() == prefix[0] + 4u ? prefix[1] : NotARecord;
}

// Loads a stored record of a known type into a record of its class on the stack: the window handles
// every record, and one on the heap for each was most of its cost.
template <class R>
R LoadStored(const std::string& stored) {
  R record;
  RecordImage image;
  std::memcpy(image.Bytes(), stored.data() + 4, stored.size() - 4);
  record.Load(image);
  return record;
}

bool PointsMatch(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2])) <
         MatchDistance;
}

// The side a compensation record of the run file sets; any other leaves none.
OffsetSide SideOfRecord(unsigned short type) {
  return type == eG41 ? OffsetSide::Left : type == eG42 ? OffsetSide::Right : OffsetSide::None;
}

void Copy3(double out[3], const double in[3]) { std::memcpy(out, in, 3 * sizeof(double)); }

bool NoLengthXYBetween(const double a[3], const double b[3]) {
  return std::fabs(a[0] - b[0]) < NoLengthXY && std::fabs(a[1] - b[1]) < NoLengthXY;
}

bool HasNoLengthXY(const CGeoLineData& line) { return NoLengthXYBetween(line.start, line.end); }

// Compensation works in the plane of the first element's end: every Z of both elements is set to
// it for the computation, and the written records keep their programmed Z.
void Flatten(CGeoLineData& line, double z) { line.start[2] = line.end[2] = z; }
void Flatten(CGeoArcData& arc, double z) { arc.start[2] = arc.end[2] = arc.center[2] = z; }

// The result of joining an element to the next one: the first element's new end (and centre),
// and the corner arc when the offset elements do not meet.
struct Joined {
  double end[3];
  CGeoArcData corner;
  bool cornerMade = false;
};

}  // namespace

std::string SectionReturnFrame(const SectionReturn& back) {
  const unsigned short prefix[2] = {SectionReturnLength, SectionReturnType};
  const int side = RightSign(back.side);
  std::string frame(reinterpret_cast<const char*>(prefix), sizeof prefix);
  frame.append(reinterpret_cast<const char*>(back.end), sizeof back.end);
  frame.append(reinterpret_cast<const char*>(&side), sizeof side);
  frame.append(reinterpret_cast<const char*>(&back.tool), sizeof back.tool);
  return frame;
}

void CRecordRing::Push(const char* stream, size_t size, const RunLocation& where) {
  slots[tail].assign(stream, size);
  places[tail] = where;
  tail = (tail + 1) % Capacity;
  ++count;
}

void CRecordRing::Pop(std::string& out, RunLocation* where) {
  out.swap(slots[head]);
  if (where) *where = places[head];
  slots[head].clear();
  head = (head + 1) % Capacity;
  --count;
}

bool CRecordRing::PeekFirst(std::string& out) {
  peek = head;
  return PeekNext(out);
}

bool CRecordRing::PeekNext(std::string& out) {
  // A full ring has its tail on its head: only the count tells the slots apart then.
  const int seen = (peek - head + Capacity) % Capacity;
  if (seen >= count) return false;
  out = slots[peek];
  peek = (peek + 1) % Capacity;
  return true;
}

int CRecordRing::Pending() const { return count; }

struct CCutterCompensator::Motion {
  double end[3] = {0, 0, 0};
  double centre[3] = {0, 0, 0};
  int direction = 0;
};

void CCutterCompensator::SetStart(const CInterpreterState& start) {
  const CBlockWords& block = start.previous;
  label = block.N.value;
  side = OffsetSideOfGCode(block.compensation.value);
  tool = block.spindleTool.value;
  radius = radii.RadiusOf(tool);
  last[0] = block.X.value;
  last[1] = block.Y.value;
  last[2] = block.Z.value;
  lastCompensated[0] = lastCompensated[1] = lastCompensated[2] = 0;
  LeavePath();
}

void CCutterCompensator::StoreRestartPosition(CInterpreterState& state) const {
  if (side == OffsetSide::None) return;
  state.previous.X.Set(lastCompensated[0]);
  state.previous.Y.Set(lastCompensated[1]);
  state.previous.Z.Set(lastCompensated[2]);
}

void CCutterCompensator::SetLastPoint(const double point[3]) { Copy3(last, point); }

void CCutterCompensator::PassUncompensated(const std::string& stored, const double end[3], std::string& output) {
  output += stored;
  LeavePath();
  SetLastPoint(end);
  Copy3(lastCompensated, end);
}

void CCutterCompensator::WriteRapid(const double end[3], std::string& output) {
  Append(output, CRDG00(end[0], end[1], end[2]));
  Copy3(lastCompensated, end);
}

void CCutterCompensator::WriteLine(const double end[3], std::string& output) {
  Append(output, CRDG01(end[0], end[1], end[2]));
  Copy3(lastCompensated, end);
}

bool CCutterCompensator::WriteArc(const double end[3], const double centre[3], int direction, std::string& output) {
  // The tool-centre arc starts where the last written record ended; an entry that starts the
  // compensation on the arc itself would otherwise run an arc of a third radius with a step at each end.
  if (!ArcRadiiAgree(17, lastCompensated, end, centre)) return false;
  if (direction == 0) {
    Append(output, CRDG02(end[0], end[1], end[2], centre[0], centre[1], centre[2]));
  } else {
    Append(output, CRDG03(end[0], end[1], end[2], centre[0], centre[1], centre[2]));
  }
  Copy3(lastCompensated, end);
  return true;
}

CCutterCompensator::Found CCutterCompensator::FindNextMotion(CRecordRing& ring, const double end[3], Motion& next,
                                                             bool pastZMoves) const {
  std::string stored;
  SectionReturn back;
  for (bool more = ring.PeekFirst(stored); more; more = ring.PeekNext(stored)) {
    // The tool leaves the path for a called section: the element before the call ends on its own
    // offset, as before a rapid.
    if (ReadSectionReturn(stored, back)) return Found::Rapid;
    const auto record = ReadStored(stored);
    if (!record) return Found::Unreadable;
    switch (record->GetEventType()) {
      case eG00: {
        const auto& move = static_cast<const CRDG00&>(*record);
        next.end[0] = move.X, next.end[1] = move.Y, next.end[2] = move.Z;
        return Found::Rapid;
      }
      case eG01: {
        const auto& move = static_cast<const CRDG01&>(*record);
        const double to[3] = {move.X, move.Y, move.Z};
        if (PointsMatch(to, end) || (pastZMoves && NoLengthXYBetween(to, end))) break;
        Copy3(next.end, to);
        return Found::Line;
      }
      case eG02:
      case eG03: {
        const auto& arc = static_cast<const CRDArcMove&>(*record);
        next.end[0] = arc.X, next.end[1] = arc.Y, next.end[2] = arc.Z;
        next.centre[0] = arc.XC, next.centre[1] = arc.YC, next.centre[2] = arc.ZC;
        next.direction = record->GetEventType() == eG02 ? 0 : 1;
        return Found::Arc;
      }
      // Moves that pass uncompensated (synchronised move, helix, thread pass and retract) end the
      // element before them on its own offset, as a rapid does.
      case eG05:
      case eG06:
      case eG08:
      case eG09:
        return Found::Rapid;
      case eG41:
        if (side != OffsetSide::Left) return Found::None;
        break;
      case eG42:
        if (side != OffsetSide::Right) return Found::None;
        break;
      case eG40:
      case eG54:
      case eG55:
      case eG56:
      case eG57:
      case eG58:
      case eG59:
        return Found::None;
      default:
        break;
    }
  }
  return Found::None;
}

namespace {

// Joins a first element (a line or an arc) to the next programmed motion (a line or an arc) on the
// compensation side; the results are in joined. Returns false when the geometry cannot be joined.
bool Join(CGeoLineData* firstLine, CGeoArcData* firstArc, CGeoLineData* nextLine, CGeoArcData* nextArc, double radius,
          OffsetSide side, Joined& joined) {
  const double z = firstLine ? firstLine->end[2] : firstArc->end[2];
  if (firstLine) Flatten(*firstLine, z);
  if (firstArc) Flatten(*firstArc, z);
  if (nextLine) Flatten(*nextLine, z);
  if (nextArc) Flatten(*nextArc, z);
  int ok = 0;
  if (firstLine && nextLine) {
    const bool firstFlat = HasNoLengthXY(*firstLine), nextFlat = HasNoLengthXY(*nextLine);
    if (firstFlat && nextFlat) return false;
    if (firstFlat) {
      ok = OffsetLineData(*nextLine, radius, side);
      firstLine->end[0] = nextLine->start[0], firstLine->end[1] = nextLine->start[1];
    } else if (nextFlat) {
      ok = OffsetLineData(*firstLine, radius, side);
    } else {
      ok = FilletLinesOnSide(*firstLine, *nextLine, radius, side, joined.corner, joined.cornerMade);
    }
  } else if (firstLine) {
    if (HasNoLengthXY(*firstLine)) {
      ok = OffsetArcData(*nextArc, radius, side);
      firstLine->end[0] = nextArc->start[0], firstLine->end[1] = nextArc->start[1];
    } else {
      ok = FilletLineArcOnSide(*firstLine, *nextArc, radius, side, joined.corner, joined.cornerMade);
    }
  } else if (nextLine) {
    // An arc followed by a plunge or a retract is offset alone, as a line before one is.
    ok = HasNoLengthXY(*nextLine) ? OffsetArcData(*firstArc, radius, side)
                                  : FilletArcLineOnSide(*firstArc, *nextLine, radius, side, joined.corner,
                                                        joined.cornerMade);
  } else {
    ok = FilletArcsOnSide(*firstArc, *nextArc, radius, side, joined.corner, joined.cornerMade);
  }
  if (!ok) return false;
  const double* end = firstLine ? firstLine->end : firstArc->end;
  joined.end[0] = end[0], joined.end[1] = end[1], joined.end[2] = z;
  return true;
}

}  // namespace

bool CCutterCompensator::LookPastZMoves(CRecordRing& ring, const double end[3], Found& found, Motion& next) const {
  if (found != Found::Line || !NoLengthXYBetween(end, next.end)) return false;
  Motion beyond;
  const Found past = FindNextMotion(ring, end, beyond, true);
  if (past != Found::Line && past != Found::Arc) return false;
  found = past;
  next = beyond;
  return true;
}

bool CCutterCompensator::KeepsDirection(const double end[3], const double target[3]) const {
  const double written[2] = {end[0] - lastCompensated[0], end[1] - lastCompensated[1]};
  if (std::hypot(written[0], written[1]) < NoLengthXY) return true;
  return written[0] * (target[0] - last[0]) + written[1] * (target[1] - last[1]) > 0;
}

void CCutterCompensator::LeavePath() {
  onPath = false;
  cornerPending = false;
}

int CCutterCompensator::OnRapid(CRecordRing& ring, const double target[3], std::string& output) {
  LeavePath();
  if (side == OffsetSide::None) {
    WriteRapid(target, output);
    SetLastPoint(target);
    return eDone;
  }
  Motion next;
  const Found found = FindNextMotion(ring, target, next);
  double to[3] = {target[0], target[1], target[2]};
  if (found == Found::Unreadable) return eUnreadable;
  if (found == Found::Line) {
    CGeoLineData line;
    line.Set(target[0], target[1], next.end[2], next.end[0], next.end[1], next.end[2]);
    if (!OffsetLineData(line, radius, side)) return eGeometryFailed;
    to[0] = line.start[0], to[1] = line.start[1];
  } else if (found == Found::Arc) {
    CGeoArcData arc;
    arc.Set(target[0], target[1], next.end[2], next.end[0], next.end[1], next.end[2], next.centre[0], next.centre[1],
            next.end[2], next.direction);
    if (!OffsetArcData(arc, radius, side)) return eGeometryFailed;
    to[0] = arc.start[0], to[1] = arc.start[1];
  }
  WriteRapid(to, output);
  SetLastPoint(target);
  return eDone;
}

int CCutterCompensator::OnLine(CRecordRing& ring, const double target[3], std::string& output) {
  if (side == OffsetSide::None) {
    WriteLine(target, output);
    SetLastPoint(target);
    return eDone;
  }
  // A repeated point has no direction to offset: the tool stays where the last move left it (the
  // move before it was already joined to the move after it).
  if (PointsMatch(target, last)) {
    WriteLine(lastCompensated, output);
    return eDone;
  }
  CGeoLineData line;
  line.Set(last[0], last[1], last[2], target[0], target[1], target[2]);
  // Taken before the join offsets and trims the line.
  const bool alongZ = HasNoLengthXY(line);
  if (onPath && alongZ) return OnLineAlongZ(ring, target, output);
  Motion next;
  Found found = FindNextMotion(ring, target, next);
  if (found == Found::Unreadable) return eUnreadable;
  const bool cornerAfterZMoves = !alongZ && LookPastZMoves(ring, target, found, next);
  if (found == Found::None || found == Found::Rapid) {
    double to[3] = {lastCompensated[0], lastCompensated[1], target[2]};
    // A move along Z alone stays on the compensated path; leaving P unchanged before a rapid would
    // pull the tool back onto the programmed contour.
    if (!(found == Found::None ? PointsMatch(target, last) : alongZ)) {
      Flatten(line, target[2]);
      if (!OffsetLineData(line, radius, side)) return eGeometryFailed;
      to[0] = line.end[0], to[1] = line.end[1];
    }
    if (onPath && !KeepsDirection(to, target)) return eGeometryFailed;
    WriteLine(to, output);
  } else {
    Joined joined;
    CGeoLineData nextLine;
    CGeoArcData nextArc;
    bool ok;
    if (found == Found::Arc) {
      nextArc.Set(target, next.end, next.centre, next.direction);
      ok = Join(&line, nullptr, nullptr, &nextArc, radius, side, joined);
    } else {
      nextLine.Set(target, next.end);
      ok = Join(&line, nullptr, &nextLine, nullptr, radius, side, joined);
    }
    if (!ok) return eGeometryFailed;
    const double to[3] = {joined.end[0], joined.end[1], target[2]};
    if (onPath && !KeepsDirection(to, target)) return eGeometryFailed;
    WriteLine(to, output);
    if (!WriteCorner(joined.corner, joined.cornerMade, cornerAfterZMoves, output)) return eGeometryFailed;
  }
  if (!alongZ) onPath = true;
  SetLastPoint(target);
  return eDone;
}

// The offset of a move along Z is the one of the XY element before it: the tool goes up or down where it
// stands. The corner to the next element comes after the last such move.
int CCutterCompensator::OnLineAlongZ(CRecordRing& ring, const double target[3], std::string& output) {
  Motion next;
  const Found found = FindNextMotion(ring, target, next);
  if (found == Found::Unreadable) return eUnreadable;
  // Two moves along Z in a row leave the join without an element to go by.
  if (found == Found::Line && NoLengthXYBetween(target, next.end)) return eGeometryFailed;
  const double to[3] = {lastCompensated[0], lastCompensated[1], target[2]};
  WriteLine(to, output);
  if (cornerPending && (found == Found::Line || found == Found::Arc)) {
    pendingCorner.end[2] = pendingCorner.center[2] = target[2];
    if (!WriteArc(pendingCorner.end, pendingCorner.center, pendingCorner.direction, output)) return eGeometryFailed;
  }
  cornerPending = false;
  SetLastPoint(target);
  return eDone;
}

bool CCutterCompensator::WriteCorner(const CGeoArcData& corner, bool made, bool afterZMoves, std::string& output) {
  if (!made) return true;
  if (afterZMoves) {
    pendingCorner = corner;
    cornerPending = true;
    return true;
  }
  return WriteArc(corner.end, corner.center, corner.direction, output);
}

int CCutterCompensator::OnArc(CRecordRing& ring, const double target[3], const double centre[3], int direction,
                              std::string& output) {
  if (side == OffsetSide::None) {
    // Uncompensated arcs were checked as programmed; the written start is the programmed one.
    if (direction == 0) {
      Append(output, CRDG02(target[0], target[1], target[2], centre[0], centre[1], centre[2]));
    } else {
      Append(output, CRDG03(target[0], target[1], target[2], centre[0], centre[1], centre[2]));
    }
    Copy3(lastCompensated, target);
    SetLastPoint(target);
    return eDone;
  }
  CGeoArcData arc;
  arc.Set(last, target, centre, direction);
  Motion next;
  Found found = FindNextMotion(ring, target, next);
  if (found == Found::Unreadable) return eUnreadable;
  const bool cornerAfterZMoves = LookPastZMoves(ring, target, found, next);
  Joined joined;
  if (found == Found::None || found == Found::Rapid) {
    Flatten(arc, target[2]);
    if (!OffsetArcData(arc, radius, side)) return eGeometryFailed;
    joined.end[0] = arc.end[0], joined.end[1] = arc.end[1];
  } else {
    CGeoLineData nextLine;
    CGeoArcData nextArc;
    bool ok;
    if (found == Found::Arc) {
      nextArc.Set(target, next.end, next.centre, next.direction);
      ok = Join(nullptr, &arc, nullptr, &nextArc, radius, side, joined);
    } else {
      nextLine.Set(target, next.end);
      ok = Join(nullptr, &arc, &nextLine, nullptr, radius, side, joined);
    }
    if (!ok) return eGeometryFailed;
  }
  const double to[3] = {joined.end[0], joined.end[1], target[2]};
  if (!WriteArc(to, centre, direction, output)) return eGeometryFailed;
  if (!WriteCorner(joined.corner, joined.cornerMade, cornerAfterZMoves, output)) return eGeometryFailed;
  onPath = true;
  SetLastPoint(target);
  return eDone;
}

int CCutterCompensator::OnSectionReturn(const SectionReturn& back) {
  LeavePath();
  side = back.side;
  if (back.tool != tool) {
    tool = back.tool;
    radius = radii.RadiusOf(tool);
  }
  SetLastPoint(back.end);
  Copy3(lastCompensated, back.end);
  return RadiusKnown() ? eDone : eToolWithoutRadius;
}

int CCutterCompensator::ProcessOne(CRecordRing& ring, std::string& output) {
  RunLocation where;
  ring.Pop(taken, &where);
  const std::string& stored = taken;
  const unsigned short type = StoredType(stored);
  int status = eDone;
  SectionReturn back;
  if (type == NotARecord && ReadSectionReturn(stored, back)) {
    status = OnSectionReturn(back);
  } else if (type == NotARecord) {
    status = eUnreadable;
  } else {
    switch (type) {
      case eG00: {
        const CRDG00 move = LoadStored<CRDG00>(stored);
        const double target[3] = {move.X, move.Y, move.Z};
        status = OnRapid(ring, target, output);
        break;
      }
      case eG01: {
        const CRDG01 move = LoadStored<CRDG01>(stored);
        const double target[3] = {move.X, move.Y, move.Z};
        status = OnLine(ring, target, output);
        break;
      }
      case eG02:
      case eG03: {
        // Both directions have the one image layout of arcs.
        const CRDG02 arc = LoadStored<CRDG02>(stored);
        const double target[3] = {arc.X, arc.Y, arc.Z};
        const double centre[3] = {arc.XC, arc.YC, arc.ZC};
        status = OnArc(ring, target, centre, type == eG02 ? 0 : 1, output);
        break;
      }
      case eG05: {
        const CRDG05 move = LoadStored<CRDG05>(stored);
        const double end[3] = {move.X, move.Y, last[2]};
        PassUncompensated(stored, end, output);
        break;
      }
      case eG06: {
        const CRDG06 helix = LoadStored<CRDG06>(stored);
        const double end[3] = {helix.X, helix.Y, helix.Z};
        PassUncompensated(stored, end, output);
        break;
      }
      case eG08: {
        // The thread pass's Z word is its pitch: the height stays.
        const CRDG08 pass = LoadStored<CRDG08>(stored);
        const double end[3] = {pass.X, pass.Y, last[2]};
        PassUncompensated(stored, end, output);
        break;
      }
      case eG09: {
        const CRDG09 retract = LoadStored<CRDG09>(stored);
        const double end[3] = {retract.X, retract.Y, retract.Z};
        PassUncompensated(stored, end, output);
        break;
      }
      case eG40:
      case eG41:
      case eG42: {
        const OffsetSide newSide = SideOfRecord(type);
        if (newSide != side) LeavePath();
        side = newSide;
        if (!RadiusKnown()) status = eToolWithoutRadius;
        output += stored;
        break;
      }
      case eG54:
      case eG55:
      case eG56:
      case eG57:
      case eG58:
      case eG59:
        side = OffsetSide::None;
        LeavePath();
        output += stored;
        output += stored;
        break;
      case eM06:
        tool = LoadStored<CRDM06>(stored).tool;
        radius = radii.RadiusOf(tool);
        if (!RadiusKnown()) status = eToolWithoutRadius;
        LeavePath();
        output += stored;
        break;
      case eN:
        label = LoadStored<CRDN>(stored).N;
        output += stored;
        break;
      default:
        output += stored;
        break;
    }
  }
  if (status != eDone) {
    if (where.block == 0 && where.line == 0) where.block = label;
    if (status == eToolWithoutRadius) where.word = "T" + std::to_string(tool);
    ShowRunRefusal(status == eToolWithoutRadius ? RunTextToolWithoutRadius : RunTextCompensationFailed, where);
  }
  return status;
}

int FeedLookAhead(CLookAheadBuffer& buffer, CCutterCompensator& compensator, const std::string& stream, int& status,
                  const RunLocation& where) {
  return FeedLookAhead(buffer, compensator, stream.data(), stream.size(), status, where);
}

int FeedLookAhead(CLookAheadBuffer& buffer, CCutterCompensator& compensator, const char* stream, size_t size,
                  int& status, const RunLocation& where) {
  const int pending = buffer.ring.Pending();
  status = CCutterCompensator::eDone;
  if (size > 0) {
    buffer.ring.Push(stream, size, where);
    if (buffer.ring.Count() < CRecordRing::Capacity) return pending;
  }
  if (buffer.ring.Count() > 0) status = compensator.ProcessOne(buffer.ring, buffer.output);
  return pending;
}

int TakeReleasedRecords(CLookAheadBuffer& buffer, std::string& out) {
  out.clear();
  out.swap(buffer.output);
  return static_cast<int>(out.size());
}
