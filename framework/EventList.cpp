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
    cursorPosition = -1;
    CopyFrom(other);
  }
  return *this;
}

EventList::~EventList() { RemoveAll(); }

// A copy holds clones of every element, with the cursor on the same index where the original had one.
void EventList::CopyFrom(const EventList& other) {
  for (const Node* node : other.nodes)
    LinkAt(static_cast<int>(nodes.size()), node->payload ? node->payload->CloneItem() : nullptr);
  count = other.count;
  errorFlags = other.errorFlags;
  cursorIndex = other.cursorIndex;
  cursorPosition = other.cursorPosition;
  if (other.cursor == nullptr)
    cursor = nullptr;
  else if (other.cursor == &other.head)
    cursor = &head;
  else if (other.cursor == &other.tail)
    cursor = &tail;
  else
    cursor = nodes[other.cursorPosition];
}

void EventList::LinkAt(int at, std::unique_ptr<EventListItem> payload) {
  Node* position = at == static_cast<int>(nodes.size()) ? &tail : nodes[at];
  const bool refers = payload && payload->RefersToPositions();
  Node* node = new Node{std::move(payload), position, position->previous};
  position->previous->next = node;
  position->previous = node;
  nodes.insert(nodes.begin() + at, node);
  referrers.insert(referrers.begin() + at, refers ? 1 : 0);
  if (cursor != nullptr && cursor != &head && cursorPosition >= at) ++cursorPosition;
}

void EventList::MoveCursorTo(int at) {
  cursor = nodes[at];
  cursorIndex = at;
  cursorPosition = at;
}

int EventList::NextReferrer(int from) const {
  if (from < 0) from = 0;
  if (from >= static_cast<int>(referrers.size())) return -1;
  const auto found = std::find(referrers.begin() + from, referrers.end(), 1);
  return found == referrers.end() ? -1 : static_cast<int>(found - referrers.begin());
}

bool EventList::Append(const EventListItem& item) { return Append(item.CloneItem()); }

bool EventList::Append(std::unique_ptr<EventListItem> item) {
  if (item == nullptr) return false;
  if (errorFlags != 0) {
    errorFlags |= eAddRefused;
    return false;
  }
  LinkAt(count, std::move(item));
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
  LinkAt(cursorPosition, item.CloneItem());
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
  referrers[cursorPosition] = cursor->payload && cursor->payload->RefersToPositions() ? 1 : 0;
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
    ++cursorPosition;
  }
  return errorFlags == 0;
}

bool EventList::Prev() {
  if (errorFlags != 0) return false;
  if (cursor == nullptr) return true;
  if (cursor->previous != nullptr && cursor->previous != &head) {
    cursor = cursor->previous;
    --cursorIndex;
    --cursorPosition;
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
  MoveCursorTo(index);
  return true;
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
  nodes.erase(nodes.begin() + cursorPosition);
  referrers.erase(referrers.begin() + cursorPosition);
  delete removed;
  count = std::max(count - 1, 0);
  cursorIndex = std::min(cursorIndex, count);
  // The node behind takes the removed one's position.
  if (after == &tail) {
    cursor = nullptr;
    errorFlags |= eEndReached;
    return false;
  }
  cursor = after;
  return errorFlags == 0;
}

void EventList::RemoveAll() {
  if (!nodes.empty()) {
    for (Node* node : nodes) delete node;
    nodes.clear();
    referrers.clear();
    head.next = &tail;
    tail.previous = &head;
    cursor = nullptr;
  }
  cursorIndex = 0;
  count = 0;
  errorFlags = 0;
}
