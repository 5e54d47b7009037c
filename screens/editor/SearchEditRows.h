#pragma once
// The search-and-edit grid's model: which event value each column kind stands for on a mill and on a
// lathe, the default columns, one cached field table per event, the texts of the cells, the sort
// orders, and the block of rows a change-all writes into. No display here.

#include <optional>
#include <string>
#include <vector>

#include "events/Event.h"

class EventList;

namespace SearchEdit {

constexpr int kKindCount = 33;  // kinds 0..32 can be columns
constexpr int kMillEmpty = 33;
constexpr int kLatheEmpty = 24;
constexpr int kColumns = 6;
constexpr int kSortByNumber = 100;
constexpr int kSortByType = 101;
constexpr int kFixtureOrder = 102;  // the fixture order's screen; the sort key it sets is 32
constexpr int kNotSet = 999;
constexpr int kBlankTitle = 61;

struct KindInfo {
  std::optional<FieldSlot> entry;  // none on this machine when empty
  int gridTitle;
  int chooserTitle;
};

// The kind on the current machine (lathe or mill); kinds outside 0..33 answer no entry, blank titles.
KindInfo Kind(int kind, bool lathe);
int EmptyKind(bool lathe);
bool HasEntry(int kind, bool lathe);

// The default columns for the machine.
struct MachineFacts {
  bool lathe = false;
  bool spindle = false;  // spindle output (mills) or spindle control (lathes)
  int machineMode = 1;
};
void DefaultKinds(const MachineFacts& facts, int kinds[kColumns]);
// Kinds as the configuration holds them: 999 in the first means defaults; on a lathe 24..99 become 24.
void KindsFromConfig(const MachineFacts& facts, const int stored[kColumns], int kinds[kColumns]);
// Ascending, values outside 0..32 dropped and the free places at the end filled with 33.
void NormalizeKinds(int kinds[kColumns]);
// The chooser's toggle of kind k: a column kind goes, else it takes the first empty place. False when
// nothing changed (all six in use).
bool ToggleKind(int kinds[kColumns], int k, bool lathe);

// One cached row: the event's field table with its event number in the first integer.
using Row = EventFieldTable;
// The tables of events 1..count, in program order; building stops at an event that cannot be read.
std::vector<Row> BuildRows(EventList& list);

// The field of the kind in the row, null when the event has none.
CEventField* FieldOf(const Row& row, int kind, bool lathe);
// The text of a value cell; the tool diameter comes from the lookup (display units, <= 0 for none).
std::string CellText(CEventField* field, int kind, bool metric, double (*toolDiameter)(int tool));
// The input line's value for a selected field: its text and its abs/inc mode.
std::string ValueText(CEventField* field);

// Sort weight of an event type; unknown types weigh last.
int TypeWeight(int type);
// -1, 0, 1 for ascending order of the two rows by the kind; equal values by event number.
int CompareRows(const Row& a, const Row& b, int kind, bool lathe);
// Sorts by kind (0..32), 100 (event number) or 101 (type). False (order kept) for a kind the machine
// does not sort by.
bool SortRows(std::vector<Row>& rows, int key, bool lathe);
// The sort by fixture: entry 42 as an integer.
void SortRowsByFixture(std::vector<Row>& rows);

// The block of rows a change-all writes: from the selected row (index into rows) down while the rows
// match it under the sort key and hold the same value in the column's kind. False when the selected
// row has no such field (or no sort field).
bool FindBlock(std::vector<Row>& rows, int selected, int columnKind, int sortKey, bool lathe, int& first,
               int& last);
// Writes the text into the column's field of rows first..last; stops at a row without that field.
// The mode is set from the key for a field that has one. Answers the rows written.
int WriteBlock(std::vector<Row>& rows, int first, int last, int columnKind, bool lathe, const char* text,
               int key);
// One field set from the typed text as the grid sets it: value, entered state, mode from the key.
void SetFieldFromEntry(CEventField& field, const char* text, int key);

}  // namespace SearchEdit
