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

// What a reader works out along the list from its front, one value for the start of each element
// (where each event starts): kept with the list, which tells it the first element that came, went,
// was replaced or was handed out (and so may have been written) since, so that a look at a long
// program walks only from there.
class EventListMemo {
public:
  virtual ~EventListMemo() = default;
  // The element at position (0-based) changed, came or went: what follows from it is stale.
  virtual void ForgetFrom(int position) = 0;
};

// The values at the start of the elements: before[k] at the start of element k (0-based), before[0]
// at the start of the list. Tag tells apart readers that keep values of one type.
template <class Value, class Tag>
class RunningValues : public EventListMemo {
public:
  std::vector<Value> before{Value{}};
  void ForgetFrom(int position) override {
    const std::size_t keep = static_cast<std::size_t>(position < 0 ? 0 : position) + 1;
    if (before.size() > keep) before.resize(keep);
  }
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
  // Whether an element put in as number (1-based) would stand inside a named range: some element at
  // that number or behind it names first < number <= last. The cursor does not move.
  bool InsertFallsInRange(int number) const;
  // The list's memo of that type, made on first use; a copy of the list starts without memos.
  template <class Memo>
  Memo& MemoOf() {
    for (const auto& memo : memos)
      if (auto* found = dynamic_cast<Memo*>(memo.get())) return *found;
    memos.push_back(std::make_unique<Memo>());
    return static_cast<Memo&>(*memos.back());
  }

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
    // Range ends on this node: +1 for each counted range that begins here, -1 for each that ends
    // here; and the sum over the subtree, so that the ranges open across a position are a prefix sum.
    int rangeEdges = 0;
    int rangeEdgesBelow = 0;
    bool refers = false;
    // Handed out since the list last changed: its written range may have been changed in place.
    bool handedOut = false;
    std::unique_ptr<RangeRef> range;
    // Elements whose range ends name this one.
    std::vector<Node*> namedBy;
    ~Node();
  };

  void CopyFrom(const EventList& other);
  void ForgetFrom(int position);
  // Links the payload in as element at (0..count), in front of the node that held that position.
  void LinkAt(int at, std::unique_ptr<EventListItem> payload);
  void MoveCursorTo(int at);
  Node* First() const { return head.next; }
  Node* Last() const { return tail.previous; }

  // The position tree.
  static int SizeOf(const Node* node) { return node ? node->size : 0; }
  static int ReferrersOf(const Node* node) { return node ? node->referrersBelow : 0; }
  static int RangeEdgesOf(const Node* node) { return node ? node->rangeEdgesBelow : 0; }
  // The sum of the range edges on the first `positions` nodes.
  int RangeEdgesBefore(int positions) const;
  static void Recount(Node* node);
  static void RecountUpwards(Node* node);
  static void Split(Node* tree, int leftSize, Node*& left, Node*& right);
  static Node* Merge(Node* left, Node* right);
  void PlaceLast(Node* node);
  static int FindReferrer(const Node* tree, int from);
  Node* NodeAt(int position) const;
  static int PositionOf(const Node* node);
  std::uint32_t NextPriority();

  // The ranges.
  // Nodes are reached through pointers, so a const list can still bring its elements' written
  // numbers up to date: they stand for the same range before and after.
  void Anchor(Node* node, long long first, long long last) const;
  void Unanchor(Node* node) const;
  // Counts or uncounts the range of the node in the range edges (step +1 or -1).
  void CountRange(const Node* node, int step) const;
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
  // Counted ranges whose first end is a fixed number (0 or below): they are open from the start.
  mutable int rangesFromStart = 0;
  // Readable ranges that reach the referrer itself or behind it; not counted, rare, looked at one by one.
  mutable std::vector<Node*> rangesReachingOwn;
  std::vector<std::unique_ptr<EventListMemo>> memos;
};
