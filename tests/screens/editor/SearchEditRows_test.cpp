// The search-and-edit grid's model: the columns chosen, the texts of the cells, the sort orders and
// the block a change-all writes into, on events that carry a tool, a feed and an aux code.

#include "screens/editor/SearchEditRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/SysStat.h"
#include "settings/CConfig.h"
#include "events/EventField.h"
#include "tests/screens/editor/EditorEvents.h"

namespace {

using namespace SearchEdit;

// An event with a tool (entry 0), a feed (entry 5, mill kind 3), a peck count (entry 8, kind 8) and an
// aux code (entry 26, kind 24); a negative tool leaves the tool field empty.
class ValueEvent : public CEventClass<ValueEvent, editortest::LetterEvent> {
 public:
  ValueEvent(int type, int tool, double feed) : CEventClass(type) {
    TOOL.SetInt(tool < 0 ? 0 : tool);
    TOOL.SetState(tool < 0 ? CEventField::eEmpty : CEventField::eEntered);
    FEED.SetDouble(feed);
    FEED.SetState(CEventField::eEntered);
  }
  void GetFieldTable(EventFieldTable& table) override {
    table.slots[FieldSlot::eTool] = &TOOL;
    table.slots[FieldSlot::eZFeed] = &FEED;
    table.slots[FieldSlot::eAuxBegin] = &AUXBEG;
  }
  CUIntField TOOL;
  CCoordField FEED;
};

struct Program {
  EventList list;
  std::vector<Row> rows;

  // Each event: type, tool (-1 empty), feed.
  explicit Program(std::initializer_list<std::tuple<int, int, double>> events) {
    for (const auto& [type, tool, feed] : events) {
      ValueEvent event(type, tool, feed);
      event.MarkValid();
      list.Append(event);
    }
    rows = BuildRows(list);
  }
  std::vector<int> Order() const {
    std::vector<int> numbers;
    for (const Row& row : rows) numbers.push_back(row.word0);
    return numbers;
  }
};

TEST(SearchEditRows, ColumnKindsComeFromTheMachineOrTheConfiguration) {
  struct Case {
    MachineFacts facts;
    int stored[kColumns];
    int kinds[kColumns];
  };
  const Case cases[] = {
      {{false, true, 1}, {kNotSet}, {0, 1, 2, 3, 4, 5}},
      {{false, false, 1}, {kNotSet}, {0, 6, 7, 3, 4, 5}},
      {{false, true, 2}, {kNotSet}, {0, 1, 2, 4, 5, 23}},
      {{true, true, 3}, {kNotSet}, {0, 1, 2, 4, 5, 3}},
      {{true, false, 3}, {kNotSet}, {0, 6, 21, 4, 5, 3}},
      {{false, true, 1}, {9, 30, 2, 33, 0, 1}, {9, 30, 2, 33, 0, 1}},
      {{true, true, 3}, {9, 30, 2, 99, 24, 100}, {9, 24, 2, 24, 24, 100}},  // a lathe has no kinds above 23
  };
  for (const Case& c : cases) {
    int kinds[kColumns] = {};
    KindsFromConfig(c.facts, c.stored, kinds);
    for (int i = 0; i < kColumns; ++i) EXPECT_EQ(kinds[i], c.kinds[i]) << "column " << i + 2;
  }
  int kinds[kColumns] = {30, 5, -1, 33, 200, 2};
  NormalizeKinds(kinds);
  const int normal[kColumns] = {2, 5, 30, 33, 33, 33};
  for (int i = 0; i < kColumns; ++i) EXPECT_EQ(kinds[i], normal[i]) << "column " << i + 2;
}

TEST(SearchEditRows, TheChooserTogglesAKindIntoTheFirstEmptyColumn) {
  int kinds[kColumns] = {0, 1, 33, 3, 33, 5};
  EXPECT_TRUE(ToggleKind(kinds, 9, false));
  EXPECT_EQ(kinds[2], 9);
  EXPECT_TRUE(ToggleKind(kinds, 1, false));
  EXPECT_EQ(kinds[1], kMillEmpty);
  EXPECT_TRUE(ToggleKind(kinds, 7, false));
  EXPECT_EQ(kinds[1], 7);
  EXPECT_TRUE(ToggleKind(kinds, 8, false));
  const int full[kColumns] = {0, 7, 9, 3, 8, 5};
  EXPECT_FALSE(ToggleKind(kinds, 12, false)) << "a seventh kind finds no place";
  for (int i = 0; i < kColumns; ++i) EXPECT_EQ(kinds[i], full[i]);
  int lathe[kColumns] = {0, 1, 24, 3, 24, 5};
  EXPECT_TRUE(ToggleKind(lathe, 1, true));
  EXPECT_EQ(lathe[1], kLatheEmpty);
  EXPECT_FALSE(HasEntry(30, true)) << "kind 30 is an empty column on a lathe";
  EXPECT_TRUE(HasEntry(30, false));
}

TEST(SearchEditRows, CellsShowTheValueTheToolDiameterAndWhatIsMissing) {
  GetSysStat().SetMetric();
  Program program({{1, 5, 2.5}, {1, 7, 2.5}, {1, -1, 1.0}});
  auto diameter = [](int tool) { return tool == 5 ? 6.0 : 0.0; };
  const std::string abs = GetLanguageText(216);
  struct Case {
    int row;
    int kind;
    std::string text;
  };
  const std::string feed = program.rows[0].slots[FieldSlot::eZFeed]->GetText();
  const Case cases[] = {
      {0, 0, "5 (6.000)"},  // a tool in the table shows its diameter
      {1, 0, "7"},          // one without a diameter shows only its number
      {2, 0, "?"},          // an empty tool field
      {0, 3, feed + " " + abs},
      {0, 8, ""},           // no such field in the event
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellText(FieldOf(program.rows[static_cast<size_t>(c.row)], c.kind, false), c.kind, true, diameter),
              c.text)
        << "row " << c.row << " kind " << c.kind;
  }
  GetSysStat().SetInch();
  EXPECT_EQ(CellText(FieldOf(program.rows[0], 0, false), 0, false, diameter), "5 (6.0000)");
  GetSysStat().SetMetric();
}

TEST(SearchEditRows, SortsKeepEventOrderAmongEqualValues) {
  struct Case {
    int key;
    bool lathe;
    bool sorted;
    std::vector<int> order;
  };
  // Events: type, tool, feed.
  const Case cases[] = {
      {0, false, true, {2, 3, 5, 1, 4}},           // the empty tool first, then 0, 1, 3, 3
      {3, false, true, {3, 4, 1, 2, 5}},           // feeds 1, 1 then 2.5, 2.5, 2.5
      {kSortByType, false, true, {5, 2, 4, 1, 3}}, // weights 0, 1, 3, 4, 4
      {kSortByNumber, false, true, {1, 2, 3, 4, 5}},
      {25, true, false, {1, 2, 3, 4, 5}},          // a lathe has no order for kind 25
      {33, false, false, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    Program program({{3, 3, 2.5}, {1, -1, 2.5}, {3, 0, 1.0}, {27, 3, 1.0}, {0, 1, 2.5}});
    if (c.key != kSortByNumber) {
      // Start from a shuffled order so that the event-number tie-break shows.
      std::swap(program.rows[0], program.rows[4]);
    }
    EXPECT_EQ(SortRows(program.rows, c.key, c.lathe), c.sorted) << "key " << c.key;
    if (c.sorted) {
      EXPECT_EQ(program.Order(), c.order) << "key " << c.key;
    }
  }
}

TEST(SearchEditRows, ChangeAllWritesTheRunOfRowsSharingTheSortAndTheSelectedValue) {
  struct Case {
    int sortKey;
    int selected;  // index into the sorted rows
    int first;
    int last;
    std::vector<int> changed;  // event numbers whose feed became 9
  };
  const Case cases[] = {
      // Sorted by tool: 3 (events 1, 4, 6), feeds 2.5, 2.5, 1.0: the run stops at the other feed.
      {0, 1, 1, 2, {1, 4}},
      {0, 2, 2, 2, {4}},
      // Number order: the rows below with the same feed, whatever their tool.
      {kSortByNumber, 0, 0, 1, {1, 2}},
      // Type order: type 1 rows first (events 2, 3, 5), then type 3 (1, 4, 6 with feeds 2.5, 2.5, 1.0).
      {kSortByType, 3, 3, 4, {1, 4}},
      {kSortByType, 2, 2, 2, {5}},  // the run ends where the type changes
  };
  GetSysStat().SetMetric();
  for (const Case& c : cases) {
    Program program({{3, 3, 2.5}, {1, 5, 2.5}, {1, 5, 1.0}, {3, 3, 2.5}, {1, 1, 2.5}, {3, 3, 1.0}});
    ASSERT_TRUE(SortRows(program.rows, c.sortKey, false));
    int first = -1;
    int last = -1;
    ASSERT_TRUE(FindBlock(program.rows, c.selected, 3, c.sortKey, false, first, last)) << "key " << c.sortKey;
    EXPECT_EQ(first, c.first) << "key " << c.sortKey;
    EXPECT_EQ(last, c.last) << "key " << c.sortKey;
    EXPECT_EQ(WriteBlock(program.rows, first, last, 3, false, "9", 321), last - first + 1);
    std::vector<int> changed;
    for (int n = 1; n <= program.list.Count(); ++n) {
      program.list.SeekTo(n - 1);
      auto* event = program.list.Current<ValueEvent>();
      if (event->FEED.GetDouble() == 9.0) changed.push_back(n);
    }
    EXPECT_EQ(changed, c.changed) << "key " << c.sortKey;
  }
  Program plain({{1, 1, 2.5}});
  int first = 0;
  int last = 0;
  EXPECT_FALSE(FindBlock(plain.rows, 0, 8, kSortByNumber, false, first, last)) << "no field in the column";
}

}  // namespace
