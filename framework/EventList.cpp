#include "framework/EventList.h"

#include <algorithm>
#include <utility>

// One end of a named range: a fixed number (none of the elements, 0 or below), the element it names
// (an element in front of the referrer), a distance from the referrer's own number (the referrer
// itself or behind it), or, for the first end of a range written backwards, a distance from the last.
struct EventList::RangeRef {
  enum Kind { kFixed, kNamed, kFromOwn, kFromLast };
  struct End {
    Kind kind = kFixed;
    long long value = 0;
    Node* named = nullptr;
  };
  bool readable = false;
  End first;
  End last;
  // The numbers the element holds as written, last read or written by the list.
  long long writtenFirst = 0;
  long long writtenLast = 0;
};

EventList::Node::~Node() = default;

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
  other.TakeRangesWrittenInPlace(false);
  for (Node* node = other.First(); node != &other.tail; node = node->next) {
    if (node->refers) BringWrittenRangeUpToDate(node);
    LinkAt(count, node->payload ? node->payload->CloneItem() : nullptr);
    ++count;
  }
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
    cursor = NodeAt(other.cursorPosition);
}

void EventList::ForgetFrom(int position) {
  for (const auto& memo : memos) memo->ForgetFrom(position);
}

// ---- The position tree: a treap ordered by position, each node counting the nodes and the
// referrers below it.

void EventList::Recount(Node* node) {
  node->size = 1 + SizeOf(node->left) + SizeOf(node->right);
  node->referrersBelow = (node->refers ? 1 : 0) + ReferrersOf(node->left) + ReferrersOf(node->right);
  node->rangeEdgesBelow = node->rangeEdges + RangeEdgesOf(node->left) + RangeEdgesOf(node->right);
}

void EventList::RecountUpwards(Node* node) {
  for (; node != nullptr; node = node->parent) Recount(node);
}

// The first leftSize nodes of the tree go left, the rest right; the parts' roots keep a stale parent
// for the caller to set.
void EventList::Split(Node* tree, int leftSize, Node*& left, Node*& right) {
  if (tree == nullptr) {
    left = right = nullptr;
    return;
  }
  if (SizeOf(tree->left) >= leftSize) {
    Split(tree->left, leftSize, left, tree->left);
    if (tree->left) tree->left->parent = tree;
    right = tree;
  } else {
    Split(tree->right, leftSize - SizeOf(tree->left) - 1, tree->right, right);
    if (tree->right) tree->right->parent = tree;
    left = tree;
  }
  Recount(tree);
}

EventList::Node* EventList::Merge(Node* left, Node* right) {
  if (left == nullptr) return right;
  if (right == nullptr) return left;
  if (left->priority > right->priority) {
    left->right = Merge(left->right, right);
    left->right->parent = left;
    Recount(left);
    return left;
  }
  right->left = Merge(left, right->left);
  right->left->parent = right;
  Recount(right);
  return right;
}

// A load appends every event: one walk down the right spine to the first node the new one outranks,
// which goes below it, as a split at the end and a merge would leave the tree.
void EventList::PlaceLast(Node* node) {
  Node* parent = nullptr;
  Node* below = root;
  while (below != nullptr && below->priority > node->priority) {
    parent = below;
    below = below->right;
  }
  node->left = below;
  if (below) below->parent = node;
  node->parent = parent;
  Recount(node);
  if (parent == nullptr) {
    root = node;
    return;
  }
  parent->right = node;
  RecountUpwards(parent);
}

EventList::Node* EventList::NodeAt(int position) const {
  Node* node = root;
  while (node != nullptr) {
    const int before = SizeOf(node->left);
    if (position < before) {
      node = node->left;
    } else if (position == before) {
      return node;
    } else {
      position -= before + 1;
      node = node->right;
    }
  }
  return nullptr;
}

int EventList::PositionOf(const Node* node) {
  int position = SizeOf(node->left);
  for (; node->parent != nullptr; node = node->parent)
    if (node == node->parent->right) position += SizeOf(node->parent->left) + 1;
  return position;
}

int EventList::FindReferrer(const Node* tree, int from) {
  if (tree == nullptr || tree->referrersBelow == 0) return -1;
  const int before = SizeOf(tree->left);
  if (from < before) {
    const int found = FindReferrer(tree->left, from);
    if (found >= 0) return found;
  }
  if (from <= before && tree->refers) return before;
  const int found = FindReferrer(tree->right, std::max(0, from - before - 1));
  return found >= 0 ? found + before + 1 : -1;
}

// The tree's shape only: a fixed sequence keeps runs repeatable.
std::uint32_t EventList::NextPriority() {
  priorityState ^= priorityState << 13;
  priorityState ^= priorityState >> 17;
  priorityState ^= priorityState << 5;
  return priorityState;
}

int EventList::RangeEdgesBefore(int positions) const {
  int sum = 0;
  for (const Node* node = root; node != nullptr && positions > 0;) {
    const int before = SizeOf(node->left);
    if (positions <= before) {
      node = node->left;
    } else {
      sum += RangeEdgesOf(node->left) + node->rangeEdges;
      positions -= before + 1;
      node = node->right;
    }
  }
  return sum;
}

int EventList::NextReferrer(int from) const {
  if (from < 0) from = 0;
  return FindReferrer(root, from);
}

// ---- Named ranges.

void EventList::Anchor(Node* node, long long first, long long last) const {
  if (!node->range) node->range = std::make_unique<RangeRef>();
  RangeRef& range = *node->range;
  range.readable = true;
  const long long own = PositionOf(node) + 1;
  const auto end = [&](long long number) {
    RangeRef::End made;
    if (number <= 0) {
      made.kind = RangeRef::kFixed;
      made.value = number;
    } else if (number < own) {
      made.kind = RangeRef::kNamed;
      made.named = NodeAt(static_cast<int>(number - 1));
    } else {
      made.kind = RangeRef::kFromOwn;
      made.value = number - own;
    }
    return made;
  };
  range.last = end(last);
  if (first > last) {
    // A range written backwards moves as its last end does.
    range.first.kind = RangeRef::kFromLast;
    range.first.value = first - last;
    range.first.named = nullptr;
  } else {
    range.first = end(first);
  }
  if (range.last.named) range.last.named->namedBy.push_back(node);
  if (range.first.named && range.first.named != range.last.named) range.first.named->namedBy.push_back(node);
  CountRange(node, 1);
}

// A range whose last end names an element lies wholly in front of its referrer, and its first end
// names an element at or in front of that one, or a fixed number: the order of the nodes keeps it so
// through every add and removal, so it is counted once here. A range reaching the referrer or behind
// it is kept aside; one written backwards or ending at 0 or below holds no element.
void EventList::CountRange(const Node* node, int step) const {
  const RangeRef& range = *node->range;
  if (!range.readable) return;
  if (range.last.kind == RangeRef::kFromOwn) {
    if (step > 0) {
      rangesReachingOwn.push_back(const_cast<Node*>(node));
    } else {
      const auto found = std::find(rangesReachingOwn.begin(), rangesReachingOwn.end(), node);
      if (found != rangesReachingOwn.end()) rangesReachingOwn.erase(found);
    }
    return;
  }
  if (range.last.kind != RangeRef::kNamed) return;
  if (range.first.kind == RangeRef::kNamed) {
    range.first.named->rangeEdges += step;
    RecountUpwards(range.first.named);
  } else if (range.first.kind == RangeRef::kFixed) {
    rangesFromStart += step;
  } else {
    return;
  }
  range.last.named->rangeEdges -= step;
  RecountUpwards(range.last.named);
}

void EventList::Unanchor(Node* node) const {
  if (!node->range) return;
  CountRange(node, -1);
  RangeRef& range = *node->range;
  const auto drop = [node](Node* named) {
    auto& by = named->namedBy;
    const auto found = std::find(by.begin(), by.end(), node);
    if (found != by.end()) by.erase(found);
  };
  if (range.last.named) drop(range.last.named);
  if (range.first.named && range.first.named != range.last.named) drop(range.first.named);
  range.first = RangeRef::End();
  range.last = RangeRef::End();
  range.readable = false;
}

bool EventList::RangeNumbers(const Node* node, long long& first, long long& last) {
  if (!node->range || !node->range->readable) return false;
  const RangeRef& range = *node->range;
  const auto number = [node](const RangeRef::End& end) -> long long {
    switch (end.kind) {
      case RangeRef::kNamed: return PositionOf(end.named) + 1;
      case RangeRef::kFromOwn: return PositionOf(node) + 1 + end.value;
      default: return end.value;
    }
  };
  last = number(range.last);
  first = range.first.kind == RangeRef::kFromLast ? last + range.first.value : number(range.first);
  return true;
}

// The element's numbers as written become its range, in the list as it stands.
void EventList::TakeWrittenRange(Node* node) const {
  long long first = 0;
  long long last = 0;
  const bool readable = node->payload && node->payload->ReadPositionRange(first, last);
  if (node->range && node->range->readable == readable &&
      (!readable || (first == node->range->writtenFirst && last == node->range->writtenLast)))
    return;
  Unanchor(node);
  if (!node->range) node->range = std::make_unique<RangeRef>();
  if (!readable) return;
  Anchor(node, first, last);
  node->range->writtenFirst = first;
  node->range->writtenLast = last;
}

void EventList::BringWrittenRangeUpToDate(Node* node) {
  long long first = 0;
  long long last = 0;
  if (!RangeNumbers(node, first, last)) return;
  RangeRef& range = *node->range;
  if (first != range.writtenFirst) {
    node->payload->WritePositionRangeEnd(0, first);
    range.writtenFirst = first;
  }
  if (last != range.writtenLast) {
    node->payload->WritePositionRangeEnd(1, last);
    range.writtenLast = last;
  }
}

// Before a change of the list or a look at its ranges every handed-out element's numbers are taken;
// pointers kept across it are not watched any longer, which bounds the work to what was handed out
// since the last one.
void EventList::TakeRangesWrittenInPlace(bool forget) const {
  for (Node* node : handedOut) {
    TakeWrittenRange(node);
    if (forget) node->handedOut = false;
  }
  if (forget) handedOut.clear();
}

// Before the element numbered number goes, the ranges that name it take the numbers that follow the
// removal: a range's last end on it moves to the element in front (unless the range would be left
// empty, which then keeps its numbers), its first end to the element behind. They are named again
// once the element is gone, from these numbers.
std::vector<EventList::RangeMove> EventList::RangesOffRemoved(Node* removed, int number) const {
  std::vector<RangeMove> moves;
  for (Node* node : removed->namedBy) {
    long long first = 0;
    long long last = 0;
    if (!RangeNumbers(node, first, last) || last < number) continue;
    if (last > number) {
      --last;
      if (number < first) --first;
    } else if (first < number) {
      --last;
    }
    moves.push_back({node, first, last});
  }
  for (const RangeMove& move : moves) Unanchor(move.node);
  if (removed->refers) Unanchor(removed);
  return moves;
}

// ---- The list.

void EventList::LinkAt(int at, std::unique_ptr<EventListItem> payload) {
  TakeRangesWrittenInPlace(true);
  ForgetFrom(at);
  Node* position = at >= SizeOf(root) ? &tail : NodeAt(at);
  const bool refers = payload && payload->RefersToPositions();
  Node* node = new Node;
  node->payload = std::move(payload);
  node->next = position;
  node->previous = position->previous;
  position->previous->next = node;
  position->previous = node;
  node->priority = NextPriority();
  node->refers = refers;
  Recount(node);
  if (at >= SizeOf(root)) {
    PlaceLast(node);
  } else {
    Node* left = nullptr;
    Node* right = nullptr;
    Split(root, at, left, right);
    if (left) left->parent = nullptr;
    if (right) right->parent = nullptr;
    root = Merge(Merge(left, node), right);
    root->parent = nullptr;
  }
  if (cursor != nullptr && cursor != &head && cursorPosition >= at) ++cursorPosition;
  if (refers) TakeWrittenRange(node);
}

void EventList::MoveCursorTo(int at) {
  cursor = NodeAt(at);
  cursorIndex = at;
  cursorPosition = at;
}

void EventList::ForEachRangeEndingIn(int from, int to,
                                     const std::function<bool(long long first, long long last)>& visit) {
  TakeRangesWrittenInPlace(true);
  if (from < 0) from = 0;
  if (to >= count) to = count - 1;
  if (from > to) return;
  Node* named = NodeAt(from);
  for (int position = from; position <= to && named != &tail; ++position, named = named->next) {
    for (const Node* node : named->namedBy) {
      if (node->range->last.named != named || PositionOf(node) <= to) continue;
      long long first = 0;
      long long last = 0;
      if (RangeNumbers(node, first, last) && !visit(first, last)) return;
    }
  }
}

bool EventList::InsertFallsInRange(int number) const {
  TakeRangesWrittenInPlace(true);
  const auto holds = [number](long long first, long long last) { return first < number && number <= last; };
  if (number < 1) {
    // Only a fixed first end lies below such a number; the prefix counts do not tell which: one by one.
    for (int i = NextReferrer(0); i >= 0; i = NextReferrer(i + 1)) {
      long long first = 0;
      long long last = 0;
      if (RangeNumbers(NodeAt(i), first, last) && holds(first, last)) return true;
    }
    return false;
  }
  // Counted ranges end in front of their referrer: one that holds the number has its referrer behind it.
  if (rangesFromStart + RangeEdgesBefore(number - 1) > 0) return true;
  for (const Node* node : rangesReachingOwn) {
    long long first = 0;
    long long last = 0;
    if (PositionOf(node) + 1 >= number && RangeNumbers(node, first, last) && holds(first, last)) return true;
  }
  return false;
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
  TakeRangesWrittenInPlace(true);
  ForgetFrom(cursorPosition);
  Unanchor(cursor);
  cursor->range.reset();
  cursor->payload = item.CloneItem();
  cursor->refers = cursor->payload && cursor->payload->RefersToPositions();
  RecountUpwards(cursor);
  if (cursor->refers) TakeWrittenRange(cursor);
  return true;
}

EventListItem* EventList::GetCurrent() {
  if (cursor == nullptr || !cursor->payload) {
    errorFlags |= eNoCurrent;
    return nullptr;
  }
  ForgetFrom(cursorPosition);
  if (cursor->refers) {
    // Numbers written in place since it was last handed out are its range; then the range as the
    // list now stands is written back.
    TakeWrittenRange(cursor);
    BringWrittenRangeUpToDate(cursor);
    if (!cursor->handedOut) {
      cursor->handedOut = true;
      handedOut.push_back(cursor);
    }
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
  // Near the cursor a step is cheaper than a descent of the tree.
  if (cursor != nullptr && cursor != &head && cursor != &tail) {
    if (index == cursorPosition) {
      cursorIndex = index;
      return true;
    }
    if (index == cursorPosition + 1 && cursor->next != &tail) {
      cursor = cursor->next;
      cursorIndex = cursorPosition = index;
      return true;
    }
    if (index == cursorPosition - 1 && cursor->previous != &head) {
      cursor = cursor->previous;
      cursorIndex = cursorPosition = index;
      return true;
    }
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
  TakeRangesWrittenInPlace(true);
  ForgetFrom(cursorPosition);
  Node* removed = cursor;
  const std::vector<RangeMove> moves = RangesOffRemoved(removed, cursorPosition + 1);
  Node* after = removed->next;
  removed->previous->next = after;
  after->previous = removed->previous;
  Node* left = nullptr;
  Node* middle = nullptr;
  Node* right = nullptr;
  Split(root, cursorPosition, left, middle);
  if (middle) middle->parent = nullptr;
  Split(middle, 1, middle, right);
  if (left) left->parent = nullptr;
  if (right) right->parent = nullptr;
  root = Merge(left, right);
  if (root) root->parent = nullptr;
  delete removed;
  for (const RangeMove& move : moves) Anchor(move.node, move.first, move.last);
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
  handedOut.clear();
  rangesFromStart = 0;
  rangesReachingOwn.clear();
  ForgetFrom(0);
  if (head.next != &tail) {
    for (Node* node = head.next; node != &tail;) {
      Node* next = node->next;
      delete node;
      node = next;
    }
    root = nullptr;
    head.next = &tail;
    tail.previous = &head;
    cursor = nullptr;
  }
  cursorIndex = 0;
  count = 0;
  errorFlags = 0;
}
