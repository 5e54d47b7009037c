#include "framework/EventList.h"

#include <algorithm>

EventList::EventList() : cursor(&head) {
  head.next = &tail;
  tail.previous = &head;
}

EventList::EventList(const EventList& other) : EventList() { CopyFrom(other); }

EventList& EventList::operator=(const EventList& other) {
  if (this != &other) {
    RemoveAll();
    cursor = &head;
    CopyFrom(other);
  }
  return *this;
}

EventList::~EventList() { RemoveAll(); }

// A copy holds clones of every element, with the cursor on the same index where the original had one.
void EventList::CopyFrom(const EventList& other) {
  for (Node* node = other.First(); node != &other.tail && node != nullptr; node = node->next)
    LinkBefore(&tail, node->payload->CloneItem());
  count = other.count;
  errorFlags = other.errorFlags;
  cursorIndex = other.cursorIndex;
  if (other.cursor == nullptr) {
    cursor = nullptr;
  } else if (other.cursor == &other.head || other.cursor == &other.tail) {
    cursor = other.cursor == &other.head ? &head : &tail;
  } else {
    cursor = First();
    for (Node* node = other.First(); node != other.cursor; node = node->next) cursor = cursor->next;
  }
}

void EventList::LinkBefore(Node* position, std::unique_ptr<EventListItem> payload) {
  Node* node = new Node{std::move(payload), position, position->previous};
  position->previous->next = node;
  position->previous = node;
}

bool EventList::Append(const EventListItem& item) { return Append(item.CloneItem()); }

bool EventList::Append(std::unique_ptr<EventListItem> item) {
  if (item == nullptr) return false;
  if (errorFlags != 0) {
    errorFlags |= eAddRefused;
    return false;
  }
  LinkBefore(&tail, std::move(item));
  ++count;
  // One past the last element: the cursor node stays where it was until a SeekTo.
  cursorIndex = count;
  return true;
}

bool EventList::InsertBeforeCurrent(const EventListItem& item) {
  if (errorFlags != 0) {
    errorFlags |= eAddRefused;
    return false;
  }
  if (cursor == nullptr || cursor == &head) {
    errorFlags |= eNoCursorToRemove;
    return false;
  }
  LinkBefore(cursor, item.CloneItem());
  ++count;
  ++cursorIndex;
  return true;
}

bool EventList::ReplaceCurrent(const EventListItem& item) {
  if (errorFlags != 0 || cursor == nullptr || cursor == &head || cursor == &tail) {
    errorFlags |= eReplaceRefused;
    return false;
  }
  cursor->payload = item.CloneItem();
  return true;
}

EventListItem* EventList::GetCurrent() {
  if (cursor == nullptr || !cursor->payload) {
    errorFlags |= eNoCurrent;
    return nullptr;
  }
  return cursor->payload.get();
}

bool EventList::Next() {
  if (errorFlags != 0) return false;
  if (cursor == nullptr) return true;
  if (cursor->next == nullptr) {
    errorFlags = eBadIndex;
  } else if (cursor->next == &tail) {
    errorFlags |= eEndReached;
  } else {
    cursor = cursor->next;
    ++cursorIndex;
  }
  return errorFlags == 0;
}

bool EventList::Prev() {
  if (errorFlags != 0) return false;
  if (cursor == nullptr) return true;
  if (cursor->previous != nullptr && cursor->previous != &head) {
    cursor = cursor->previous;
    --cursorIndex;
  } else {
    errorFlags = eBadIndex;
  }
  return errorFlags == 0;
}

bool EventList::SeekTo(int index) {
  if (errorFlags != 0 || index < 0 || index >= count) {
    errorFlags = eBadIndex;
    return false;
  }
  if (index == 0) {
    cursor = First();
    cursorIndex = 0;
  } else if (index == count - 1) {
    cursor = Last();
    cursorIndex = count - 1;
  } else if (index == cursorIndex) {
  } else if (index == cursorIndex + 1) {
    Next();
  } else if (index == cursorIndex - 1) {
    Prev();
  } else {
    Node* node = First();
    int steps = 0;
    while (steps < index) {
      if (node->next == nullptr) {
        errorFlags = eBadIndex;
        break;
      }
      if (node->next == &tail) {
        errorFlags = eWalkHitTail;
        break;
      }
      node = node->next;
      ++steps;
    }
    cursor = node;
    cursorIndex = steps;
  }
  return errorFlags == 0;
}

bool EventList::RemoveCurrent() {
  if (errorFlags != 0 || cursor == nullptr) {
    errorFlags |= eNoCursorToRemove;
    return false;
  }
  if (cursor->next == nullptr || cursor->previous == nullptr) {
    errorFlags = cursor == &tail ? eBrokenAtTail : eBrokenAtCursor;
    return false;
  }
  Node* removed = cursor;
  Node* after = removed->next;
  removed->previous->next = after;
  after->previous = removed->previous;
  delete removed;
  count = std::max(count - 1, 0);
  cursorIndex = std::min(cursorIndex, count);
  if (after == &tail) {
    cursor = nullptr;
    errorFlags |= eEndReached;
    return false;
  }
  cursor = after;
  return errorFlags == 0;
}

void EventList::RemoveAll() {
  errorFlags = 0;
  if (count == 0 && First() == &tail) {
    errorFlags = eBadIndex;
  } else {
    cursor = First();
    cursorIndex = 0;
  }
  while (errorFlags == 0) RemoveCurrent();
  cursorIndex = 0;
  count = 0;
  errorFlags = 0;
}
