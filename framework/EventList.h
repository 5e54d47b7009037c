#pragma once
// The one list type of the program model: program events, copy and subprogram expansions, the
// clipboard and the geometry engine's contours. Each node owns a copy of what was added, made by the
// item's own CloneItem, so the caller keeps its object and a removal frees only the copy.
// A table from position to element, kept with every change, makes a seek cost the same on a long
// program as on a short one; the elements that refer to others by position are marked in it, so
// that the work of keeping their numbers right visits them alone.

#include <memory>
#include <vector>

class EventListItem {
public:
  virtual ~EventListItem() = default;
  virtual std::unique_ptr<EventListItem> CloneItem() const = 0;
  // The item names other elements by their positions (a subprogram's range): a fixed property of
  // its kind, read once when the item is stored.
  virtual bool RefersToPositions() const { return false; }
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

private:
  struct Node {
    std::unique_ptr<EventListItem> payload;
    Node* next = nullptr;
    Node* previous = nullptr;
  };

  void CopyFrom(const EventList& other);
  // Links the payload in as element at (0..count), in front of the node that held that position.
  void LinkAt(int at, std::unique_ptr<EventListItem> payload);
  void MoveCursorTo(int at);
  Node* First() const { return head.next; }
  Node* Last() const { return tail.previous; }

  Node head;
  Node tail;
  Node* cursor;
  // Index() as reported: past the end after an append, while the cursor node stays put.
  int cursorIndex = 0;
  // Where the cursor node really stands: -1 on the head, count on the tail.
  int cursorPosition = -1;
  std::vector<Node*> nodes;
  std::vector<unsigned char> referrers;
  int count = 0;
  int errorFlags = 0;
};
