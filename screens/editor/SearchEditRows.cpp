/*
 * Ties each column kind of the search-and-edit grid to an event field, and reads, sorts and writes
 * program rows through that tie. A kind number can mean different fields on a mill and a lathe, so
 * the machine is passed along with it. BuildRows gathers the field pointers of each event, and
 * FieldOf picks the one behind a column for showing, comparing or writing. FindBlock relies on the
 * rows standing in the order its sort key names, and its range is what WriteBlock can fill without
 * a gap.
 */
#include "screens/editor/SearchEditRows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "events/EventField.h"
#include "events/EventKind.h"
#include "framework/EventList.h"
#include "settings/CConfig.h"

namespace SearchEdit {
namespace {
constexpr int kAbsText = 216, kIncText = 217;
constexpr int kEnterKey = 321, kIncKey = 329;

struct KindRow {
  KindInfo mill;
  KindInfo lathe;
};

// The lathe columns of kinds 11 and 13 stand for eStartZ and eEndZ, the entries their titles name, so
// that what a column shows is what it sorts by.
using enum FieldSlot;
// The index is the kind number, which the configuration stores and ReadingOf lists by hand, so
// moving or inserting a row changes what both mean. Kind 9, for instance, is the start X on a mill
// and the pecks on a lathe.
constexpr KindRow kKinds[] = {
    {{eTool, 349, 349}, {eTool, 349, 349}},  // 0
    {{eSpindleSpeed, 350, 350}, {eSpindleSpeed, 966, 966}},  // 1
    {{eFinishSpeed, 351, 413}, {eFinishSpeed, 968, 967}},  // 2
    {{eZFeed, 353, 414}, {eZFeed, 353, 414}},  // 3
    {{eFeed, 393, 415}, {eFeed, 355, 34}},  // 4
    {{eFinishFeed, 347, 416}, {eFinishFeed, 347, 416}},  // 5
    {{eClearance, 199, 199}, {eClearance, 199, 199}},  // 6
    {{eCorner, 207, 207}, {eCorner, 207, 207}},  // 7
    {{ePecks, 406, 406}, {eChamfer, 219, 219}},  // 8
    {{eStartX, 197, 197}, {ePecks, 406, 406}},  // 9
    {{eStartY, 198, 198}, {eStartX, 197, 197}},  // 10
    {{eStartZ, 200, 200}, {eStartZ, 200, 200}},  // 11
    {{eEndX, 201, 201}, {eEndX, 201, 201}},  // 12
    {{eEndY, 202, 202}, {eEndZ, 203, 203}},  // 13
    {{eEndZ, 203, 203}, {eRadius, 212, 212}},  // 14
    {{eCenterX, 204, 204}, {eApproach, 786, 786}},  // 15
    {{eCenterY, 205, 205}, {eFinishTool, 785, 785}},  // 16
    {{eCenterZ, 206, 206}, {eSpringPasses, 969, 794}},  // 17
    {{eRectX1, 407, 407}, {eSecondAngle, 970, 805}},  // 18
    {{eRectY1, 408, 408}, {eStarts, 795, 795}},  // 19
    {{eRectX2, 409, 409}, {ePasses, 411, 411}},  // 20
    {{eRectY2, 410, 410}, {eFinishCut, 412, 412}},  // 21
    {{ePasses, 411, 411}, {ePitch, 646, 646}},  // 22
    {{eFinishCut, 412, 412}, {eToolOffset, 996, 209}},  // 23
    {{eAuxBegin, 334, 334}, {std::nullopt, 61, 61}},  // 24
    {{eAuxEnd, 336, 336}, {std::nullopt, 61, 61}},  // 25
    {{eSecondX, 436, 436}, {std::nullopt, 61, 61}},  // 26
    {{eSecondY, 437, 437}, {std::nullopt, 61, 61}},  // 27
    {{ePitch, 646, 646}, {std::nullopt, 61, 61}},  // 28
    {{eToolOffset, 996, 209}, {std::nullopt, 61, 61}},  // 29
    {{eHoles, 579, 579}, {std::nullopt, 61, 61}},  // 30
    {{eArcDirection, 208, 208}, {std::nullopt, 61, 61}},  // 31
    {{eFixture, 985, 985}, {std::nullopt, 61, 61}},  // 32
    {{std::nullopt, 61, 61}, {std::nullopt, 61, 61}},  // 33
};

// How a kind's value is read for sorting.
enum class Reading { None, IntEmptyLow, Double, IntIfValue, Text };

// The lists must follow kKinds: pecks and passes are whole numbers, 9 and 20 on a lathe but 8 and
// 22 on a mill. A kind with an entry that is in no list is read as a decimal number.
Reading ReadingOf(int kind, bool lathe) {
  if (!HasEntry(kind, lathe)) return Reading::None;
  if (kind == 0) return Reading::IntEmptyLow;
  auto among = [kind](std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
  if (lathe) {
    if (among({9, 16, 17, 19, 20})) return Reading::IntIfValue;
    if (among({15, 23})) return Reading::Text;
    return Reading::Double;
  }
  if (among({8, 22, 30, 32})) return Reading::IntIfValue;
  if (among({24, 25, 29, 31})) return Reading::Text;
  return Reading::Double;
}

std::string TextOf(CEventField* field) { return field ? field->GetText() : std::string(); }

// Equal values fall back on the event number, so rows that share a value stand in program order
// whatever the order was before.
int Ordered(int byValue, const Row& a, const Row& b) {
  if (byValue != 0) return byValue;
  return a.word0 < b.word0 ? -1 : a.word0 > b.word0 ? 1 : 0;
}

template <class T>
int Sign(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

int CompareFields(CEventField* a, CEventField* b, Reading reading) {
  switch (reading) {
    case Reading::IntEmptyLow: {
      // An empty field counts as no value at all, below every number.
      const std::string ta = TextOf(a), tb = TextOf(b);
      // A null field gives an empty text, so the left test keeps IsEmpty from being called on
      // null. No value reads as -1 and so stands before tool 0.
      const long va = ta.empty() || a->IsEmpty() ? -1 : std::atol(ta.c_str());
      const long vb = tb.empty() || b->IsEmpty() ? -1 : std::atol(tb.c_str());
      return Sign(va, vb);
    }
    case Reading::Double: {
      const std::string ta = TextOf(a), tb = TextOf(b);
      // A missing or empty value counts as 0 here, so it sorts after -1.5 and before 2.
      const double va = ta.empty() ? 0.0 : std::strtod(ta.c_str(), nullptr);
      const double vb = tb.empty() ? 0.0 : std::strtod(tb.c_str(), nullptr);
      return Sign(va, vb);
    }
    case Reading::IntIfValue: {
      const int va = a && !a->IsEmpty() ? a->GetInt() : 0;
      const int vb = b && !b->IsEmpty() ? b->GetInt() : 0;
      return Sign(va, vb);
    }
    case Reading::Text: {
      // Compared byte by byte, so "10" comes before "9".
      const int byBytes = TextOf(a).compare(TextOf(b));
      return byBytes < 0 ? -1 : byBytes > 0 ? 1 : 0;
    }
    case Reading::None: break;
  }
  return 0;
}

// A missing field equals nothing, not even another missing one, so a block ends at the first event
// without the value.
bool SameValue(CEventField* a, CEventField* b) { return a != nullptr && b != nullptr && a->Compare(*b) == 0; }
}  // namespace

// Any number may be passed: one outside the table gives blank titles and no entry, which FieldOf
// turns into null.
KindInfo Kind(int kind, bool lathe) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return {std::nullopt, kBlankTitle, kBlankTitle};
  return lathe ? kKinds[kind].lathe : kKinds[kind].mill;
}

int EmptyKind(bool lathe) { return lathe ? kLatheEmpty : kMillEmpty; }

bool HasEntry(int kind, bool lathe) { return Kind(kind, lathe).entry.has_value(); }

// A mill with a spindle, in a mode other than 2, gets 0, 1, 2, 3, 4, 5. Without a spindle the two
// speed kinds give way to 6 and 7, or on a lathe to 6 and 21, which makes 0, 6, 21, 4, 5, 3.
void DefaultKinds(const MachineFacts& facts, int kinds[kColumns]) {
  kinds[0] = 0;
  if (facts.spindle) {
    kinds[1] = 1;
    kinds[2] = 2;
  } else {
    kinds[1] = 6;
    kinds[2] = facts.lathe ? 21 : 7;
  }
  const int mill1[3] = {3, 4, 5}, mill2[3] = {4, 5, 23}, lathe[3] = {4, 5, 3};
  const int* rest = facts.lathe ? lathe : facts.machineMode == 2 ? mill2 : mill1;
  for (int i = 0; i < 3; ++i) kinds[3 + i] = rest[i];
}

void KindsFromConfig(const MachineFacts& facts, const int stored[kColumns], int kinds[kColumns]) {
  // The first number alone tells whether a choice was stored; if not, the other five are ignored.
  if (stored[0] == kNotSet) {
    DefaultKinds(facts, kinds);
    return;
  }
  for (int i = 0; i < kColumns; ++i) {
    kinds[i] = stored[i];
    // The lathe table has no entry from 24 on, so a stored mill choice such as 30 becomes an empty
    // column.
    if (facts.lathe && kinds[i] >= 24 && kinds[i] <= 99) kinds[i] = kLatheEmpty;
  }
}

// Drops numbers outside the kinds, sorts the rest and fills up with empty columns: 5, -1, 2, 0, 4,
// 3 becomes 0, 2, 3, 4, 5 and one empty. Duplicates are kept.
void NormalizeKinds(int kinds[kColumns]) {
  int kept[kColumns];
  int count = 0;
  for (int i = 0; i < kColumns; ++i)
    if (kinds[i] >= 0 && kinds[i] < kKindCount) kept[count++] = kinds[i];
  std::sort(kept, kept + count);
  for (int i = 0; i < kColumns; ++i) kinds[i] = i < count ? kept[i] : kMillEmpty;
}

// A kind already shown is taken out and leaves its column empty; otherwise it goes into the first
// column without an entry. False means no column was free and nothing changed.
bool ToggleKind(int kinds[kColumns], int k, bool lathe) {
  for (int i = 0; i < kColumns; ++i) {
    if (kinds[i] == k) {
      kinds[i] = EmptyKind(lathe);
      return true;
    }
  }
  for (int i = 0; i < kColumns; ++i) {
    if (!HasEntry(kinds[i], lathe)) {
      kinds[i] = k;
      return true;
    }
  }
  return false;
}

// Stops at the first event the list cannot deliver, so there may be fewer rows than events. The
// slots point into the events and hold good only while those stay in place.
std::vector<Row> BuildRows(EventList& list) {
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(list.Count()));
  list.ClearErrors();
  for (int j = 1; j <= list.Count(); ++j) {
    if (!list.SeekTo(j - 1)) break;
    CEvent* event = list.Current<CEvent>();
    if (event == nullptr) break;
    Row row;
    event->GetFieldTable(row);
    // Set after GetFieldTable, so the number and type stand whatever that call left in the row.
    row.word0 = j;
    row.typeCode = event->GetTypeCode();
    rows.push_back(row);
  }
  list.ClearErrors();
  return rows;
}

CEventField* FieldOf(const Row& row, int kind, bool lathe) {
  const std::optional<FieldSlot> entry = Kind(kind, lathe).entry;
  if (!entry) return nullptr;
  // The shared null field marks a slot the event does not have. Turning it into nullptr gives
  // callers one test for both this and an empty column, and keeps writes away from the shared
  // object.
  CEventField* field = row.slots[*entry];
  return field == &CNullField::Instance() ? nullptr : field;
}

std::string CellText(CEventField* field, int kind, bool metric, double (*toolDiameter)(int tool)) {
  if (field == nullptr) return "";
  std::string text = field->GetText();
  if (text.empty()) return text;
  // Text in a field still marked empty shows as a question mark, while a field without text has
  // already left the cell blank.
  if (field->IsEmpty()) return "?";
  if (kind == 0) {
    const double diameter = toolDiameter ? toolDiameter(field->GetInt()) : 0.0;
    if (diameter > 0.0) {
      char number[48];
      // A tool 3 of diameter 12.7 reads "3 (12.700)" in metric; one of 0.5 in inches reads "3
      // (0.5000)".
      std::snprintf(number, sizeof number, metric ? "%.3f" : "%.4f", diameter);
      text += std::string(" (") + number + ")";
    }
    return text;
  }
  if (!field->HasNoMode()) text += std::string(" ") + GetLanguageText(field->IsIncremental() ? kIncText : kAbsText);
  return text;
}

// Unlike CellText, this gives the plain text even when the field is marked empty, and adds no tool
// diameter.
std::string ValueText(CEventField* field) {
  if (field == nullptr) return "";
  std::string text = field->GetText();
  if (!field->HasNoMode()) text += std::string("  ") + GetLanguageText(field->IsIncremental() ? kIncText : kAbsText);
  return text;
}

// Where a type sorts in the type order; 0 (no event) first, a number no kind has last.
int TypeWeight(int type) {
  if (type == 0) return 0;
  switch (KindOfNumber(type)) {
    case EventKind::ePosn: return 1;
    case EventKind::eDrill: return 2;
    case EventKind::eBoltHole: return 4;
    case EventKind::eMill: return 10;
    case EventKind::eArc: return 12;
    case EventKind::eCirclePckt: return 20;
    case EventKind::eRectPckt: return 21;
    case EventKind::eIrregPckt: return 22;
    case EventKind::eCircleIsland: return 23;
    case EventKind::eRectIsland: return 24;
    case EventKind::eIrregIsland: return 25;
    case EventKind::eCircleProfile: return 26;
    case EventKind::eRectProfile: return 27;
    case EventKind::eIrregProfile: return 28;
    case EventKind::eOvuMill: return 30;
    case EventKind::eOvuArc: return 31;
    case EventKind::eCopyRepeat: return 50;
    case EventKind::eCopyMirror: return 51;
    case EventKind::eCopyRotateZAxis: return 52;
    case EventKind::eSubRepeat: return 55;
    case EventKind::eSubMirror: return 56;
    case EventKind::eSubRotateZAxis: return 57;
    case EventKind::ePause: return 60;
    case EventKind::eTap: return 40;
    case EventKind::eHelix: return 41;
    case EventKind::eThreadMill: return 42;
    case EventKind::eBore: return 3;
    case EventKind::eCycle: return 29;
    case EventKind::eCyclePosn: return 33;
    case EventKind::eThread: return 44;
    case EventKind::eCycleTurn: return 34;
    case EventKind::eCycleArc: return 35;
    case EventKind::eGroove: return 36;
    case EventKind::eCopyInsertClipboard: return 99;
    case EventKind::eEngrave: return 0;
  }
  return 1000;
}

int CompareRows(const Row& a, const Row& b, int kind, bool lathe) {
  if (kind == kSortByNumber) return Sign(a.word0, b.word0);
  if (kind == kSortByType) return Ordered(Sign(TypeWeight(a.typeCode), TypeWeight(b.typeCode)), a, b);
  const Reading reading = ReadingOf(kind, lathe);
  return Ordered(CompareFields(FieldOf(a, kind, lathe), FieldOf(b, kind, lathe), reading), a, b);
}

bool SortRows(std::vector<Row>& rows, int key, bool lathe) {
  // Refused before anything moves, so false leaves the rows in their old order.
  if (key != kSortByNumber && key != kSortByType && ReadingOf(key, lathe) == Reading::None) return false;
  std::stable_sort(rows.begin(), rows.end(),
                   [key, lathe](const Row& a, const Row& b) { return CompareRows(a, b, key, lathe) < 0; });
  return true;
}

void SortRowsByFixture(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // Read straight from the slot, since the lathe table has no kind for it. An event without a
    // fixture counts as 0.
    CEventField* fa = a.slots[FieldSlot::eFixture] == &CNullField::Instance() ? nullptr : a.slots[FieldSlot::eFixture];
    CEventField* fb = b.slots[FieldSlot::eFixture] == &CNullField::Instance() ? nullptr : b.slots[FieldSlot::eFixture];
    return Ordered(CompareFields(fa, fb, Reading::IntIfValue), a, b) < 0;
  });
}

bool FindBlock(std::vector<Row>& rows, int selected, int columnKind, int sortKey, bool lathe, int& first,
               int& last) {
  if (selected < 0 || selected >= static_cast<int>(rows.size())) return false;
  const Row& reference = rows[static_cast<size_t>(selected)];
  CEventField* value = FieldOf(reference, columnKind, lathe);
  if (value == nullptr) return false;
  // In number order the tool field stands as the sort field: it must be there but is not compared.
  const int sortKind = sortKey == kSortByNumber ? 0 : sortKey;
  CEventField* sortField = sortKey == kSortByType ? nullptr : FieldOf(reference, sortKind, lathe);
  if (sortKey != kSortByType && sortField == nullptr) return false;
  first = last = selected;
  // Only rows below the selected one are tried, so first stays at selected, a 0-based index.
  // Sorted by tool, with tools 1, 1, 1, 2 and feeds 10, 10, 12, 10, selecting index 0 in the feed
  // column gives 0 to 1: the third feed differs.
  for (int i = selected + 1; i < static_cast<int>(rows.size()); ++i) {
    const Row& row = rows[static_cast<size_t>(i)];
    if (sortKey == kSortByType && row.typeCode != reference.typeCode) break;
    if (sortKey != kSortByType && sortKey != kSortByNumber && !SameValue(sortField, FieldOf(row, sortKind, lathe)))
      break;
    if (!SameValue(value, FieldOf(row, columnKind, lathe))) break;
    last = i;
  }
  return true;
}

void SetFieldFromEntry(CEventField& field, const char* text, int key) {
  field.SetState(CEventField::eEntered);
  if (field.IsCoordinate()) {
    // The key proposes the mode, but a field with a single mode overrides it. Ended by any other
    // key, the entry leaves the field's mode as it was.
    int mode = key == kIncKey ? CEventField::eIncremental : CEventField::eAbsolute;
    if (field.IsIncrementalOnly()) mode = CEventField::eIncremental;
    if (field.IsAbsoluteOnly()) mode = CEventField::eAbsolute;
    if (key == kEnterKey || key == kIncKey) field.SetMode(mode);
  }
  field.SetText(text);
}

// The range includes last, so 0 to -1 writes nothing. Writing stops at the first row without the
// field, and the result counts the rows written; marking the program as modified is left to the
// caller.
int WriteBlock(std::vector<Row>& rows, int first, int last, int columnKind, bool lathe, const char* text, int key) {
  int written = 0;
  for (int i = first; i <= last && i < static_cast<int>(rows.size()); ++i) {
    CEventField* field = FieldOf(rows[static_cast<size_t>(i)], columnKind, lathe);
    if (field == nullptr) break;
    SetFieldFromEntry(*field, text, key);
    ++written;
  }
  return written;
}

}  // namespace SearchEdit
