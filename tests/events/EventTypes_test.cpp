// The kinds' rows: every kind is built on every machine, answers the number its program files store
// and the name they write after it; the groups several layers ask about hold the kinds they always
// held.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/EventTypes.h"

namespace {

class EventTypes : public ::testing::Test {
protected:
  ~EventTypes() override { MachineMode = 1; }
};

// What asking for a type number gives on a mill (modes 1 and 2) and on a lathe (3 and 4): the type
// number the event answers and the name text it writes. The lathe builds its own classes of a few.
std::pair<int, int> Expected(int type, bool lathe) {
  static const int kMillNames[36] = {0,   783, 181, 577, 183, 184,  476, 477, 478, 1005, 1019, 1021,
                                     485, 486, 484, 482, 483, 490,  503, 511, 513, 514,  515,  193,
                                     191, 188, 697, 224, 537, 920,  635, 957, 958, 793,  1043, 1283};
  if (lathe) {
    switch (type) {
      case 4: return {4, 223};
      case 8: return {28, 537};
      case 15: return {31, 957};
      case 16: return {32, 958};
      case 20: return {20, 487};
      case 26: return {30, 635};
      default: break;
    }
  } else {
    if (type == 28) return {8, 478};
    if (type == 30) return {26, 697};
  }
  return {type, kMillNames[type]};
}

TEST_F(EventTypes, EveryKindOnEveryMachineAnswersItsStoredNumberAndName) {
  for (int mode : {1, 2, 3, 4}) {
    MachineMode = mode;
    for (int type = TypeNumber(kFirstEventKind); type <= TypeNumber(kLastEventKind); ++type) {
      std::unique_ptr<CEvent> event(NewEventOfType(type));
      ASSERT_NE(event, nullptr) << "mode " << mode << ", type " << type;
      const auto [code, name] = Expected(type, mode >= 3);
      EXPECT_EQ(event->GetTypeCode(), code) << "mode " << mode << ", type " << type;
      EXPECT_EQ(event->GetNameTextId(), name) << "mode " << mode << ", type " << type;
      std::unique_ptr<CEvent> same(NewEventOfType(event->Kind()));
      ASSERT_NE(same, nullptr);
      EXPECT_EQ(same->GetTypeCode(), code) << "the kind an event answers builds that kind again";
    }
  }
}

TEST_F(EventTypes, EachRowStandsAtItsNumberAndANumberNoKindHasGivesNothing) {
  for (int type = TypeNumber(kFirstEventKind); type <= TypeNumber(kLastEventKind); ++type) {
    const EventTypeRow* row = FindEventType(KindOfNumber(type));
    ASSERT_NE(row, nullptr) << type;
    EXPECT_EQ(TypeNumber(row->kind), type);
    EXPECT_NE(row->factory, nullptr) << row->name;
    EXPECT_NE(row->nameTextId, 0) << row->name;
  }
  for (int type : {-1, 0, 36, 346}) {
    EXPECT_EQ(FindEventType(KindOfNumber(type)), nullptr) << type;
    EXPECT_EQ(NewEventOfType(type), nullptr) << type;
  }
}

TEST_F(EventTypes, GroupsHoldTheirKinds) {
  struct Group {
    const char* name;
    bool (*in)(EventKind);
    std::set<int> types;
  };
  const Group groups[] = {
      {"subprogram", &IsSubprogramKind, {20, 21, 22}},
      {"copy command", &IsCopyCommandKind, {17, 18, 19, 34}},
      {"Ovu element", &IsOvuKind, {15, 16}},
      {"contour start", &IsContourStartKind, {8, 11, 14}},
      {"island", &IsIslandKind, {9, 10, 11}},
      {"cycle piece", &IsCyclePieceKind, {29, 31, 32}},
  };
  for (const Group& group : groups) {
    for (int type = 0; type <= TypeNumber(kLastEventKind) + 1; ++type)
      EXPECT_EQ(group.in(KindOfNumber(type)), group.types.count(type) == 1) << group.name << ", type " << type;
  }
}

TEST_F(EventTypes, KindsThatShareAFactoryAreReplacedTogether) {
  auto made = [](int type) {
    std::unique_ptr<CEvent> event(NewEventOfType(type));
    return event ? event->GetTypeCode() : -1;
  };
  RegisterEventFactory(EventKind::eCycle, [] { return NewEventOfType(EventKind::ePause); });
  EXPECT_EQ(made(8), 23);
  EXPECT_EQ(made(28), 23);
  EXPECT_EQ(made(14), 14) << "a kind with a factory of its own keeps it";
  RegisterEventFactory(EventKind::eIrregPckt, nullptr);
  EXPECT_EQ(made(8), 8);
  EXPECT_EQ(made(28), 8);
}

}  // namespace
