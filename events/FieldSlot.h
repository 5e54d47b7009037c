#pragma once
// The slots of an event's field table: each role an editor, a copy or the search screen reaches a
// field of any event by. The numbers are the table's own and never change; a new role takes a free
// number (none below kFieldSlotCount is spare today, so a new one raises the count).

#include <array>

class CEventField;

enum class FieldSlot : int {
  eTool = 0,
  eSpindleSpeed = 1,
  eFinishSpeed = 2,
  eFeed = 3,
  eFinishFeed = 4,
  eZFeed = 5,  // the lathe keeps its feed per minute here
  eClearance = 6,  // Z rapid
  eCorner = 7,  // corner radius
  ePecks = 8,
  eStartX = 9,
  eStartY = 10,
  eStartZ = 11,
  eEndX = 12,
  eEndY = 13,
  eEndZ = 14,
  eCenterX = 15,  // also a hole's or a circle's point
  eCenterY = 16,
  eCenterZ = 17,
  eRectX1 = 18,  // a rectangle's corners, where its family keeps them apart from start and end
  eRectY1 = 19,
  eRectX2 = 20,  // also the face groove's third Z
  eRectY2 = 21,
  ePasses = 22,
  eFinishCut = 23,
  eToolOffset = 24,
  eArcDirection = 25,
  eAuxBegin = 26,
  eAuxEnd = 27,
  eFirstEvent = 28,
  eLastEvent = 29,
  eAngle = 30,
  eSecondX = 31,
  eSecondY = 32,
  ePitch = 33,
  eChamfer = 34,
  eRadius = 35,
  eApproach = 36,
  eFinishTool = 37,
  eSpringPasses = 38,
  eSecondAngle = 39,
  eStarts = 40,
  eHoles = 41,
  eFixture = 42,
  ePocketX1 = 43,  // an island's pocket corners
  ePocketY1 = 44,
  ePocketX2 = 45,
  ePocketY2 = 46,
  eGrooveZ2 = 47,
  eGrooveZ3 = 48,
  eRampType = 49,
  eFaceGrooveZ2 = 50,
};

inline constexpr int kFieldSlotCount = 51;

constexpr int SlotNumber(FieldSlot slot) { return static_cast<int>(slot); }

// The table's pointers, reached by slot name only.
class FieldSlots {
public:
  CEventField*& operator[](FieldSlot slot) { return fields[static_cast<std::size_t>(SlotNumber(slot))]; }
  CEventField* operator[](FieldSlot slot) const { return fields[static_cast<std::size_t>(SlotNumber(slot))]; }
  auto begin() { return fields.begin(); }
  auto end() { return fields.end(); }

private:
  std::array<CEventField*, kFieldSlotCount> fields{};
};
