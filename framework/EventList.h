#pragma once
// The one list type of the program model: program events, copy and subprogram expansions, the
// clipboard and the geometry engine's contours. Each node owns a copy of what was added, made by the
// item's own CloneItem, so the caller keeps its object and a removal frees only the copy.

#include <memory>

class EventListItem {
public:
  virtual ~EventListItem() = default;
  virtual std::unique_ptr<EventListItem> CloneItem() const = 0;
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

private:
  struct Node {
    std::unique_ptr<EventListItem> payload;
    Node* next = nullptr;
    Node* previous = nullptr;
  };

  void CopyFrom(const EventList& other);
  void LinkBefore(Node* position, std::unique_ptr<EventListItem> payload);
  Node* First() const { return head.next; }
  Node* Last() const { return tail.previous; }

  Node head;
  Node tail;
  Node* cursor;
  int cursorIndex = 0;
  int count = 0;
  int errorFlags = 0;
};
