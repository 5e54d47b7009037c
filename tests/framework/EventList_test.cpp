#include "framework/EventList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Tag : EventListItem {
  explicit Tag(int value) : value(value) {}
  std::unique_ptr<EventListItem> CloneItem() const override { return std::make_unique<Tag>(*this); }
  int value;
};

int CurrentValue(EventList& list) {
  Tag* tag = list.Current<Tag>();
  return tag ? tag->value : -1;
}

EventList ListOf(std::initializer_list<int> values) {
  EventList list;
  for (int value : values) list.Append(Tag(value));
  return list;
}

std::vector<int> Values(EventList list) {
  std::vector<int> values;
  list.ClearErrors();
  if (list.Count() == 0 || !list.SeekTo(0)) return values;
  do values.push_back(CurrentValue(list));
  while (list.Next());
  return values;
}

}  // namespace

TEST(EventList, NewListHasNoCurrentAndRefusesSeek) {
  EventList list;
  EXPECT_EQ(list.GetCurrent(), nullptr);
  EXPECT_EQ(list.ErrorFlags(), EventList::eNoCurrent);
  list.ClearErrors();
  EXPECT_FALSE(list.SeekTo(0));
  EXPECT_EQ(list.ErrorFlags(), EventList::eBadIndex);
}

TEST(EventList, AppendLeavesCursorPastTheEndUntilSeek) {
  EventList list = ListOf({10, 20, 30});
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Index(), 3);
  EXPECT_EQ(list.GetCurrent(), nullptr);
  EXPECT_EQ(list.ErrorFlags(), EventList::eNoCurrent);
  list.ClearErrors();
  ASSERT_TRUE(list.SeekTo(2));
  EXPECT_EQ(CurrentValue(list), 30);
  EXPECT_EQ(list.Index(), 2);
  ASSERT_TRUE(list.SeekTo(1));
  EXPECT_EQ(CurrentValue(list), 20);
  EXPECT_EQ(list.Index(), 1);
}

TEST(EventList, StepsStopAtTheEnds) {
  EventList list = ListOf({1, 2});
  list.ClearErrors();
  ASSERT_TRUE(list.SeekTo(1));
  EXPECT_FALSE(list.Next());
  EXPECT_EQ(list.ErrorFlags(), EventList::eEndReached);
  EXPECT_EQ(CurrentValue(list), 2);
  list.ClearErrors();
  ASSERT_TRUE(list.SeekTo(0));
  EXPECT_FALSE(list.Prev());
  EXPECT_EQ(list.ErrorFlags(), EventList::eBadIndex);
  // A list with a flag set refuses to move and to add until the caller clears it.
  EXPECT_FALSE(list.Next());
  EXPECT_FALSE(list.Append(Tag(3)));
  EXPECT_EQ(list.ErrorFlags(), EventList::eBadIndex | EventList::eAddRefused);
  EXPECT_EQ(list.Count(), 2);
}

TEST(EventList, SeekWalksFarJumps) {
  EventList list = ListOf({0, 1, 2, 3, 4, 5, 6});
  struct Case {
    int from, to;
  } cases[] = {{0, 4}, {4, 3}, {3, 4}, {6, 2}, {2, 2}, {5, 0}, {1, 6}};
  for (const Case& c : cases) {
    list.ClearErrors();
    ASSERT_TRUE(list.SeekTo(c.from));
    ASSERT_TRUE(list.SeekTo(c.to)) << c.from << " -> " << c.to;
    EXPECT_EQ(list.Index(), c.to) << c.from << " -> " << c.to;
    EXPECT_EQ(CurrentValue(list), c.to) << c.from << " -> " << c.to;
  }
  list.ClearErrors();
  EXPECT_FALSE(list.SeekTo(7));
  EXPECT_FALSE(list.SeekTo(-1));
}

TEST(EventList, RemoveCurrentMovesToTheNextOrLeavesNoCursor) {
  EventList list = ListOf({1, 2, 3});
  list.ClearErrors();
  ASSERT_TRUE(list.SeekTo(1));
  EXPECT_TRUE(list.RemoveCurrent());
  EXPECT_EQ(CurrentValue(list), 3);
  EXPECT_EQ(list.Index(), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.RemoveCurrent());
  EXPECT_FALSE(list.HasCursor());
  EXPECT_EQ(list.ErrorFlags(), EventList::eEndReached);
  EXPECT_EQ(Values(list), std::vector<int>{1});
}

TEST(EventList, InsertBeforeCurrentKeepsTheCursorOnItsElement) {
  EventList list = ListOf({1, 2});
  list.ClearErrors();
  ASSERT_TRUE(list.SeekTo(0));
  ASSERT_TRUE(list.InsertBeforeCurrent(Tag(0)));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Index(), 1);
  EXPECT_EQ(CurrentValue(list), 1);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));

  EventList empty;
  EXPECT_FALSE(empty.InsertBeforeCurrent(Tag(9)));
  EXPECT_EQ(empty.ErrorFlags(), EventList::eNoCursorToRemove);
}

TEST(EventList, ReplaceCurrentNeedsAnElement) {
  EventList list = ListOf({1, 2});
  EXPECT_FALSE(list.ReplaceCurrent(Tag(5)));  // cursor on the head node
  EXPECT_EQ(list.ErrorFlags(), EventList::eReplaceRefused);
  list.ClearErrors();
  ASSERT_TRUE(list.SeekTo(1));
  ASSERT_TRUE(list.ReplaceCurrent(Tag(5)));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 5}));
}

TEST(EventList, RemoveAllEmptiesAndClears) {
  EventList list = ListOf({1, 2, 3});
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ErrorFlags(), 0);
  EventList empty;
  empty.RemoveAll();
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.ErrorFlags(), 0);
}

TEST(EventList, AddingStoresACopyAndCopiesAreIndependent) {
  Tag original(7);
  EventList list;
  list.Append(original);
  original.value = 8;
  EXPECT_EQ(Values(list), std::vector<int>{7});

  EventList copy = list;
  copy.ClearErrors();
  ASSERT_TRUE(copy.SeekTo(0));
  copy.Current<Tag>()->value = 9;
  EXPECT_EQ(Values(list), std::vector<int>{7});
  EXPECT_EQ(Values(copy), std::vector<int>{9});
  // The copy keeps the original's cursor index.
  EXPECT_EQ(copy.Index(), 0);
  list = copy;
  EXPECT_EQ(Values(list), std::vector<int>{9});
}

TEST(EventList, AnItemHandedOverIsKeptItselfAndAnEmptyOneIsRefused) {
  EventList list = ListOf({1});
  auto owned = std::make_unique<Tag>(2);
  const Tag* handed = owned.get();
  ASSERT_TRUE(list.Append(std::move(owned)));
  list.ClearErrors();
  ASSERT_TRUE(list.SeekTo(1));
  EXPECT_EQ(list.Current<Tag>(), handed);
  EXPECT_FALSE(list.Append(std::unique_ptr<EventListItem>()));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
  // A list in error refuses the item and frees it (the leak check sees it otherwise).
  list.SeekTo(5);
  EXPECT_FALSE(list.Append(std::make_unique<Tag>(3)));
  EXPECT_TRUE(list.ErrorFlags() & EventList::eAddRefused);
  EXPECT_EQ(list.Count(), 2);
}

namespace {

// An element that may name others by position, as a subprogram does.
struct Referrer : Tag {
  Referrer(int value, bool refers) : Tag(value), refers(refers) {}
  std::unique_ptr<EventListItem> CloneItem() const override { return std::make_unique<Referrer>(*this); }
  bool RefersToPositions() const override { return refers; }
  bool refers;
};

// Every position through SeekTo, and every marked one through NextReferrer, against the expected values
// (negative: a marked element).
void ExpectListHolds(EventList& list, const std::vector<int>& expected, const std::string& step) {
  ASSERT_EQ(list.Count(), static_cast<int>(expected.size())) << step;
  std::vector<int> marked;
  for (size_t i = 0; i < expected.size(); ++i) {
    list.ClearErrors();
    ASSERT_TRUE(list.SeekTo(static_cast<int>(i))) << step << " seek " << i;
    EXPECT_EQ(list.Index(), static_cast<int>(i)) << step;
    EXPECT_EQ(CurrentValue(list), expected[i]) << step << " at " << i;
    if (expected[i] < 0) marked.push_back(static_cast<int>(i));
  }
  std::vector<int> found;
  for (int i = list.NextReferrer(0); i >= 0; i = list.NextReferrer(i + 1)) found.push_back(i);
  EXPECT_EQ(found, marked) << step;
  list.ClearErrors();
}

}  // namespace

// The position table behind SeekTo and the marks behind NextReferrer follow every kind of change, also
// one made through a cursor that Append left behind, a replacement that changes the mark, and a copy.
TEST(EventList, SeekAndMarksStayRightThroughEveryChange) {
  EventList list;
  std::vector<int> expected;
  int next = 1;
  const auto item = [&next](bool refers) { return Referrer(refers ? -next : next, refers); };
  for (int i = 0; i < 12; ++i) {
    const Referrer added = item(i % 4 == 3);
    ++next;
    list.Append(added);
    expected.push_back(added.value);
  }
  ExpectListHolds(list, expected, "appended");
  // A fixed walk of changes at the front, in the middle and at the end.
  std::uint32_t seed = 7;
  const auto pick = [&seed](int below) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  for (int round = 0; round < 300; ++round) {
    list.ClearErrors();
    const int size = static_cast<int>(expected.size());
    const int at = size > 0 ? pick(size) : 0;
    const Referrer added = item(pick(3) == 0);
    std::string step = "round " + std::to_string(round) + " ";
    switch (pick(6)) {
      case 0:
        if (size == 0) continue;
        ASSERT_TRUE(list.SeekTo(at));
        ASSERT_TRUE(list.InsertBeforeCurrent(added));
        EXPECT_EQ(list.Index(), at + 1) << step << "insert keeps the cursor on its element";
        expected.insert(expected.begin() + at, added.value);
        step += "insert at " + std::to_string(at);
        break;
      case 1:
        if (size == 0) continue;
        ASSERT_TRUE(list.SeekTo(at));
        list.RemoveCurrent();
        expected.erase(expected.begin() + at);
        step += "remove at " + std::to_string(at);
        break;
      case 2:
        if (size == 0) continue;
        ASSERT_TRUE(list.SeekTo(at));
        ASSERT_TRUE(list.ReplaceCurrent(added));
        expected[at] = added.value;
        step += "replace at " + std::to_string(at);
        break;
      case 3: {
        // The cursor stays on its node while Append reports the index past the end; an insert then
        // goes in front of that node.
        if (size == 0) continue;
        ASSERT_TRUE(list.SeekTo(at));
        list.Append(added);
        expected.push_back(added.value);
        ++next;
        const Referrer second = item(false);
        ASSERT_TRUE(list.InsertBeforeCurrent(second));
        expected.insert(expected.begin() + at, second.value);
        step += "append, then insert in front of " + std::to_string(at);
        break;
      }
      case 4: {
        EventList copy = list;
        list = copy;
        step += "copied";
        break;
      }
      default:
        list.Append(added);
        expected.push_back(added.value);
        step += "append";
        break;
    }
    ++next;
    ExpectListHolds(list, expected, step);
    if (HasFatalFailure()) return;
  }
  list.RemoveAll();
  expected.clear();
  ExpectListHolds(list, expected, "emptied");
  EXPECT_EQ(list.NextReferrer(0), -1);
  list.Append(item(true));
  EXPECT_EQ(list.NextReferrer(-5), 0);
  EXPECT_EQ(list.NextReferrer(1), -1);
}

namespace {

// An element that names a range of others by number, as a subprogram does, its numbers written in place
// as an event's fields are.
struct Ranged : Tag {
  Ranged(int value, long long first, long long last, bool readable)
      : Tag(value), first(first), last(last), readable(readable) {}
  std::unique_ptr<EventListItem> CloneItem() const override { return std::make_unique<Ranged>(*this); }
  bool RefersToPositions() const override { return true; }
  bool ReadPositionRange(long long& outFirst, long long& outLast) override {
    outFirst = first;
    outLast = last;
    return readable;
  }
  void WritePositionRangeEnd(int end, long long number) override { (end == 0 ? first : last) = number; }
  long long first;
  long long last;
  bool readable;
};

// The answer by looking at every element that names a range, at that number or behind it.
bool FallsInRangeByWalk(EventList& list, int number) {
  bool falls = false;
  for (int i = list.NextReferrer(number < 1 ? 0 : number - 1); i >= 0 && !falls; i = list.NextReferrer(i + 1)) {
    list.SeekTo(i);
    const Ranged* ranged = list.Current<Ranged>();
    falls = ranged && ranged->readable && ranged->first < number && number <= ranged->last;
  }
  list.ClearErrors();
  return falls;
}

struct SumTag {};
using RunningSums = RunningValues<long long, SumTag>;

// The sum of the values in front of element n (0-based) as a reader keeps it: from its memo, walked on
// from the last value the memo still holds.
long long SumBefore(EventList& list, int n) {
  list.ClearErrors();
  RunningSums& memo = list.MemoOf<RunningSums>();
  int known = std::min(static_cast<int>(memo.before.size()) - 1, n);
  long long sum = memo.before[known];
  for (; known < n; ++known) {
    list.SeekTo(known);
    sum += CurrentValue(list);
    memo.before.push_back(sum);
  }
  list.ClearErrors();
  return sum;
}

// A fixed pseudo-random walk of changes for the two tests below.
struct Picker {
  std::uint32_t seed;
  int operator()(int below) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  }
};

}  // namespace

// The counts behind InsertFallsInRange follow adds, removals, replacements, copies and numbers written in
// place, for ranges in front of their element, from 0 or below, reaching the element itself or behind it,
// written backwards and unreadable.
TEST(EventList, InsertFallsInRangeAgreesWithAWalkOverTheRanges) {
  Picker pick{11};
  EventList list;
  const auto ranged = [&pick](int own) {
    const int kind = pick(8);
    long long first = 1 + pick(own > 1 ? own - 1 : 1);
    long long last = first + pick(own > first ? static_cast<int>(own - first) : 1);
    if (kind == 0) first = -pick(3);
    if (kind == 1) last = own + pick(4);
    if (kind == 2) std::swap(first, last);
    if (kind == 3) last = -pick(2);
    return Ranged(-own, first, last, kind != 4);
  };
  for (int i = 1; i <= 30; ++i) {
    if (i % 3 == 0) list.Append(ranged(i));
    else list.Append(Tag(i));
  }
  for (int round = 0; round < 400; ++round) {
    list.ClearErrors();
    const int size = list.Count();
    const int at = size > 0 ? pick(size) : 0;
    std::string step = "round " + std::to_string(round);
    switch (pick(6)) {
      case 0:
        if (size == 0) continue;
        list.SeekTo(at);
        if (pick(2)) list.InsertBeforeCurrent(Tag(round));
        else list.InsertBeforeCurrent(ranged(at + 1));
        step += " insert at " + std::to_string(at);
        break;
      case 1:
        if (size == 0) continue;
        list.SeekTo(at);
        list.RemoveCurrent();
        step += " remove at " + std::to_string(at);
        break;
      case 2:
        if (size == 0) continue;
        list.SeekTo(at);
        list.ReplaceCurrent(ranged(at + 1));
        step += " replace at " + std::to_string(at);
        break;
      case 3: {
        // New numbers written through the handed-out element.
        const int i = list.NextReferrer(at);
        if (i < 0) continue;
        list.SeekTo(i);
        Ranged* element = list.Current<Ranged>();
        const Ranged fresh = ranged(i + 1);
        element->first = fresh.first;
        element->last = fresh.last;
        element->readable = fresh.readable;
        step += " written in place at " + std::to_string(i);
        break;
      }
      case 4: {
        EventList copy = list;
        list = copy;
        step += " copied";
        break;
      }
      default:
        list.Append(ranged(size + 1));
        step += " append";
        break;
    }
    list.ClearErrors();
    for (int number = -1; number <= list.Count() + 2; ++number) {
      const bool fast = list.InsertFallsInRange(number);
      ASSERT_EQ(fast, FallsInRangeByWalk(list, number)) << step << ", number " << number;
    }
  }
}

// A reader's memo drops what follows from every element that came, went, was replaced or handed out,
// so that values written in place are read again; a copy of the list starts without it.
TEST(EventList, MemoOfRunningValuesFollowsEveryChange) {
  Picker pick{5};
  EventList list;
  std::vector<int> expected;
  for (int i = 1; i <= 40; ++i) {
    list.Append(Tag(i));
    expected.push_back(i);
  }
  for (int round = 0; round < 400; ++round) {
    list.ClearErrors();
    const int size = static_cast<int>(expected.size());
    const int at = size > 0 ? pick(size) : 0;
    const int value = pick(1000);
    std::string step = "round " + std::to_string(round);
    switch (pick(7)) {
      case 0:
        if (size == 0) continue;
        list.SeekTo(at);
        list.InsertBeforeCurrent(Tag(value));
        expected.insert(expected.begin() + at, value);
        step += " insert at " + std::to_string(at);
        break;
      case 1:
        if (size == 0) continue;
        list.SeekTo(at);
        list.RemoveCurrent();
        expected.erase(expected.begin() + at);
        step += " remove at " + std::to_string(at);
        break;
      case 2:
        if (size == 0) continue;
        list.SeekTo(at);
        list.ReplaceCurrent(Tag(value));
        expected[at] = value;
        step += " replace at " + std::to_string(at);
        break;
      case 3:
      case 4:
        if (size == 0) continue;
        list.SeekTo(at);
        list.Current<Tag>()->value = value;
        expected[at] = value;
        step += " written in place at " + std::to_string(at);
        break;
      case 5: {
        EventList copy = list;
        list = copy;
        step += " copied";
        break;
      }
      default:
        if (pick(20) == 0) {
          list.RemoveAll();
          expected.clear();
          step += " emptied";
        } else {
          list.Append(Tag(value));
          expected.push_back(value);
          step += " append";
        }
        break;
    }
    for (int look = 0; look < 3; ++look) {
      const int n = pick(static_cast<int>(expected.size()) + 1);
      long long sum = 0;
      for (int i = 0; i < n; ++i) sum += expected[i];
      ASSERT_EQ(SumBefore(list, n), sum) << step << ", before " << n;
    }
  }
}
