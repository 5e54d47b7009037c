#pragma once
// The one list type of the program model: program events, copy and subprogram expansions, the
// clipboard and the geometry engine's contours. Each node owns a copy of what was added, made by the
// item's own CloneItem, so the caller keeps its object and a removal frees only the copy.
//
// The nodes are also kept in a balanced tree counted by position, so that finding the element at a
// position, the position of an element and every add or removal cost the same on a long program as on
// a short one. Elements that name a range of other elements by their numbers (a subprogram's first and
// last event) have that range held as references to the named elements: an add or removal in front
// of them moves the range with no work on them, and their written numbers are brought up to date when
// such an element is handed out. A number written into an element in place is taken over as the range
// at the next hand-out, change of the list or look at its ranges; a pointer kept across a change or
// such a look is a pointer from before it: write through it only after the element was handed out
// again.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EventListItem {
public:
  virtual ~EventListItem() = default;
  virtual std::unique_ptr<EventListItem> CloneItem() const = 0;
  // The item names other elements by their 1-based numbers (a subprogram's range): a fixed property
  // of its kind, read once when the item is stored.
  virtual bool RefersToPositions() const { return false; }
  // The named range as written in the item; false when it cannot be read (then it is left alone).
  virtual bool ReadPositionRange(long long& /*first*/, long long& /*last*/) { return false; }
  // Writes one end of the range (0 the first, 1 the last) as a number.
  virtual void WritePositionRangeEnd(int /*end*/, long long /*number*/) {}
};

class EventList {
public:
  // Error flags as stored. 2, 34, 50 and 18 replace the flags; the others are added to them.
  enum ErrorFlag : int {
    eBadIndex = 2,
    eAddRefused = 4,
    eNoCurrent = 9,
    eEndReached = 0x10,
    eNoCursorToRemove = 0x20,
    eBrokenAtCursor = 34,
    eBrokenAtTail = 50,
    eWalkHitTail = 18,
    eReplaceRefused = 0x40,
  };

  EventList();
  EventList(const EventList& other);
  EventList& operator=(const EventList& other);
  ~EventList();

  bool Append(const EventListItem& item);
  // Takes the item itself: a loader that made it for the list saves the copy.
  bool Append(std::unique_ptr<EventListItem> item);
  bool InsertBeforeCurrent(const EventListItem& item);
  bool ReplaceCurrent(const EventListItem& item);
  EventListItem* GetCurrent();
  template <class T>
  T* Current() {
    return dynamic_cast<T*>(GetCurrent());
  }
  bool Next();
  bool Prev();
  bool SeekTo(int index);
  bool RemoveCurrent();
  void RemoveAll();

  int Count() const { return count; }
  int Index() const { return cursorIndex; }
  int ErrorFlags() const { return errorFlags; }
  void ClearErrors() { errorFlags = 0; }
  bool HasCursor() const { return cursor != nullptr; }
  // The first position at or after from whose element refers to positions, or -1.
  int NextReferrer(int from) const;
  // Each element behind position to (0-based) whose range ends on an element at positions from..to,
  // with its range as numbers; until visit returns false. The cursor does not move.
  void ForEachRangeEndingIn(int from, int to, const std::function<bool(long long first, long long last)>& visit);

private:
  struct RangeRef;
  struct Node {
    std::unique_ptr<EventListItem> payload;
    Node* next = nullptr;
    Node* previous = nullptr;
    // The position tree; the end nodes are not in it.
    Node* left = nullptr;
    Node* right = nullptr;
    Node* parent = nullptr;
    std::uint32_t priority = 0;
    int size = 1;
    int referrersBelow = 0;
    bool refers = false;
    // Handed out since the list last changed: its written range may have been changed in place.
    bool handedOut = false;
    std::unique_ptr<RangeRef> range;
    // Elements whose range ends name this one.
    std::vector<Node*> namedBy;
    ~Node();
  };

  void CopyFrom(const EventList& other);
  // Links the payload in as element at (0..count), in front of the node that held that position.
  void LinkAt(int at, std::unique_ptr<EventListItem> payload);
  void MoveCursorTo(int at);
  Node* First() const { return head.next; }
  Node* Last() const { return tail.previous; }

  // The position tree.
  static int SizeOf(const Node* node) { return node ? node->size : 0; }
  static int ReferrersOf(const Node* node) { return node ? node->referrersBelow : 0; }
  static void Recount(Node* node);
  static void RecountUpwards(Node* node);
  static void Split(Node* tree, int leftSize, Node*& left, Node*& right);
  static Node* Merge(Node* left, Node* right);
  static int FindReferrer(const Node* tree, int from);
  Node* NodeAt(int position) const;
  static int PositionOf(const Node* node);
  std::uint32_t NextPriority();

  // The ranges.
  // Nodes are reached through pointers, so a const list can still bring its elements' written
  // numbers up to date: they stand for the same range before and after.
  void Anchor(Node* node, long long first, long long last) const;
  static void Unanchor(Node* node);
  static bool RangeNumbers(const Node* node, long long& first, long long& last);
  void TakeWrittenRange(Node* node) const;
  static void BringWrittenRangeUpToDate(Node* node);
  void TakeRangesWrittenInPlace(bool forget) const;
  struct RangeMove {
    Node* node;
    long long first;
    long long last;
  };
  std::vector<RangeMove> RangesOffRemoved(Node* removed, int number) const;

  Node head;
  Node tail;
  Node* cursor;
  Node* root = nullptr;
  // Index() as reported: past the end after an append, while the cursor node stays put.
  int cursorIndex = 0;
  // Where the cursor node really stands: -1 on the head, count on the tail.
  int cursorPosition = -1;
  int count = 0;
  int errorFlags = 0;
  std::uint32_t priorityState = 0x9E3779B9u;
  // Referrers handed out since the list last changed.
  mutable std::vector<Node*> handedOut;
};
