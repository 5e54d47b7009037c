#pragma once
// Between the record factory and the run file every record passes a window of 64 records and the
// cutter compensator. While G41 or G42 is in force the compensator replaces each programmed
// rapid, line and arc by the tool-centre path, joining it to the next programmed motion that it
// finds further on in the window; outside corners get an extra arc. Other records pass unchanged.

#include <string>

#include "geometry/GeoArcData.h"
#include "geometry/OffsetSide.h"
#include "run/RunMessage.h"

class CInterpreterState;
class TString;

// One stored record per slot: u16 length, u16 type, image.
class CRecordRing {
 public:
  static constexpr int Capacity = 64;

  // The caller never lets the count pass the capacity.
  // Each record keeps the place of the block that made it, for the compensator's refusals.
  void Push(const std::string& stream, const RunLocation& where = {}) { Push(stream.data(), stream.size(), where); }
  void Push(const char* stream, size_t size, const RunLocation& where = {});
  // Swaps the oldest record into out: the slot keeps out's buffer for a later record, so records
  // pass the ring without an allocation each.
  void Pop(std::string& out, RunLocation* where = nullptr);
  // Peeking walks from the head without taking; false at the tail.
  bool PeekFirst(std::string& out);
  bool PeekNext(std::string& out);
  int Pending() const;
  int Count() const { return count; }

 private:
  std::string slots[Capacity];
  RunLocation places[Capacity];
  int head = 0;
  int tail = 0;
  int peek = 0;
  int count = 0;
};

// The radii of the tools a program names. Whoever makes a run file hands them to the parse
// (ParseProgramStream; the control's own run gives MachineToolRadii, ParseProgram.h); the compensator
// itself reads no machine state.
class CToolRadii {
 public:
  virtual double RadiusOf(int tool) const = 0;
  // Whether the table holds the tool's radius, so that G41 and G42 can offset by it.
  virtual bool Holds(int tool) const { return RadiusOf(tool) > 0; }

 protected:
  ~CToolRadii() = default;
};

// What a called section leaves its caller: the caller's records after the call were built after the
// lines before it in the file, but the tool goes on from where the section ends, with the side and the
// tool the section leaves in force.
struct SectionReturn {
  double end[3] = {0, 0, 0};
  OffsetSide side = OffsetSide::None;
  int tool = 0;
};

// The frame that hands a section's return to the compensator, queued after the records of its call; the
// compensator takes it and writes nothing for it.
std::string SectionReturnFrame(const SectionReturn& back);

class CCutterCompensator {
 public:
  // eToolWithoutRadius: G41 or G42 is in force with a tool whose radius the table does not hold, so the
  // path would be cut with no offset.
  enum Status { eDone = 0, eGeometryFailed = 2, eUnreadable = 3, eToolWithoutRadius = 4 };

  explicit CCutterCompensator(const CToolRadii& radii) : radii(radii) {}

  void SetStart(const CInterpreterState& start);
  // At a restart block the programmed position is where the compensated path stands.
  void StoreRestartPosition(CInterpreterState& state) const;
  // Handles the oldest record of the ring, appending what it writes to the output.
  int ProcessOne(CRecordRing& ring, std::string& output);

  double GetRadius() const { return radius; }
  int GetLabel() const { return label; }

 private:
  struct Motion;
  enum class Found { None, Rapid, Line, Arc, Unreadable };

  // With pastZMoves, lines with no XY length from end are looked past as repeated points are: the
  // motion found is the next one that leaves end in XY.
  Found FindNextMotion(CRecordRing& ring, const double end[3], Motion& next, bool pastZMoves = false) const;
  // When the next motion after an element ending at end is a move along Z, looks past it: the corner is
  // the one with the next element that has XY length. True when one was found (found and next replaced).
  bool LookPastZMoves(CRecordRing& ring, const double end[3], Found& found, Motion& next) const;
  int OnRapid(CRecordRing& ring, const double target[3], std::string& output);
  int OnLine(CRecordRing& ring, const double target[3], std::string& output);
  int OnLineAlongZ(CRecordRing& ring, const double target[3], std::string& output);
  int OnArc(CRecordRing& ring, const double target[3], const double centre[3], int direction, std::string& output);
  // The tool leaves the path for the section and goes on from where it ends, as an entry.
  int OnSectionReturn(const SectionReturn& back);
  void WriteLine(const double end[3], std::string& output);
  void WriteRapid(const double end[3], std::string& output);
  // False, writing nothing, for an arc whose radii from the written start and to its end disagree.
  bool WriteArc(const double end[3], const double centre[3], int direction, std::string& output);
  void SetLastPoint(const double point[3]);
  // A move the compensator does not offset goes on as programmed: the tool stands at its end after it.
  void PassUncompensated(const std::string& stored, const double end[3], std::string& output);
  // False when the written line from the last compensated point to end runs against the programmed
  // one: the tool is too large for the contour there.
  bool KeepsDirection(const double end[3], const double target[3]) const;
  void LeavePath();
  // Whether the path can be offset as G41 or G42 asks: none is in force, or the table holds the radius of
  // the tool in the spindle.
  bool RadiusKnown() const { return side == OffsetSide::None || radii.Holds(tool); }
  // Writes the corner arc of a join (when one was made), or holds it for the moves along Z that come
  // before the next element.
  bool WriteCorner(const CGeoArcData& corner, bool made, bool afterZMoves, std::string& output);

  const CToolRadii& radii;
  std::string taken;  // the record being handled, its buffer kept from record to record
  int tool = 0;  // the tool in the spindle, whose radius offsets the path
  double radius = 0;
  double last[3] = {0, 0, 0};
  double lastCompensated[3] = {0, 0, 0};
  OffsetSide side = OffsetSide::None;  // the side of the G41 or G42 in force
  int label = 0;
  // The tool centre stands on the offset of the last XY element written under compensation: a move
  // with no XY length keeps that offset (an entry, after a rapid or a new side, has none yet).
  bool onPath = false;
  // The corner arc between an element and the next one with XY length, held while moves along Z at
  // the corner run first.
  CGeoArcData pendingCorner;
  bool cornerPending = false;
};

class CLookAheadBuffer {
 public:
  CRecordRing ring;
  std::string output;  // records released for the run file
};

// Queues a stored record (an empty stream asks for a flush) and releases the oldest record once the
// window is full; returns the pending count before the call. A failure of the compensator is
// returned in status.
int FeedLookAhead(CLookAheadBuffer& buffer, CCutterCompensator& compensator, const std::string& stream, int& status,
                  const RunLocation& where = {});
// The same for a record held elsewhere: its size bytes at stream are queued where they stand.
int FeedLookAhead(CLookAheadBuffer& buffer, CCutterCompensator& compensator, const char* stream, size_t size,
                  int& status, const RunLocation& where = {});

// Moves the released records into out; returns the number of bytes moved.
int TakeReleasedRecords(CLookAheadBuffer& buffer, std::string& out);
