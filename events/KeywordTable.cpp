/*
 * Turns the keywords of program text into typed values and finds them by name. BuildKeywordTable
 * makes one object for each entry of kNames, with a class chosen by MakeKeyword, and KeywordIndex
 * gives a name's position in that same list, so the index found by name picks the object in the
 * table. Parse on that object stores the value and marks it present. The objects are shared by all
 * users of the table and keep their state until a later Parse, Clear or Consume changes it.
 */
#include "events/KeywordTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "events/NumberText.h"

// Resets the value and both marks but keeps the name, so the object can take the next line.
void CKeywordValue::Clear() {
  intValue = 0;
  realValue = 0.0;
  present = 0;
  incremental = 0;
  text.clear();
}

int CCoordKeyword::Parse(const char* valueText) {
  incremental = 0;
  double parsed = 0.0;
  char next = 0;
  const int fields = ScanDoubleAndChar(valueText, parsed, next);
  if (fields >= 1) {
    realValue = parsed;
    present = 1;
  }
  if (fields == 2) incremental = (next == 'I' || next == 'i') ? 1 : 0;
  return fields;
}

// Returns 1 whether or not a character follows the number, and does not look at that character:
// only coordinates can be incremental.
int CRealKeyword::Parse(const char* valueText) {
  double parsed = 0.0;
  char next = 0;
  if (ScanDoubleAndChar(valueText, parsed, next) == 0) return 0;
  realValue = parsed;
  present = 1;
  return 1;
}

int CIntKeyword::Parse(const char* valueText) {
  long long parsed = 0;
  char next = 0;
  // Without a number the method leaves at once, so an earlier value and its presence stay as they
  // were.
  if (ScanIntAndChar(valueText, parsed, next, true) == 0) return 0;
  intValue = static_cast<int>(parsed);
  present = 1;
  return 1;
}

int CTextKeyword::Parse(const char* valueText) {
  text = valueText;
  // An empty text counts as not given, unlike a marker, which is present whatever follows it.
  present = text.empty() ? 0 : 1;
  return static_cast<int>(text.size());
}

int CBeginRecordKeyword::Parse(const char* valueText) {
  present = 1;
  long long parsed = 0;
  char next = 0;
  // The number is optional: the record begins either way, and without one intValue keeps what it
  // held.
  if (ScanIntAndChar(valueText, parsed, next, true) != 0) intValue = static_cast<int>(parsed);
  return 1;
}

int CEndRecordKeyword::Parse(const char*) {
  present = 1;
  return 1;
}

int CMarkerKeyword::Parse(const char* valueText) {
  present = 1;
  text = valueText;
  return 1;
}

// Marks that the keyword was met but returns 0, the result the number keywords give when nothing
// could be read.
int CInvalidKeyword::Parse(const char*) {
  present = 1;
  return 0;
}

namespace {

constexpr const char* kNames[kKeywordCount] = {
    "INVALID", "ARCDIR", "ARCDIR_SRC", "ANGLE", "ANGLE_END", "ANGLE_END_SRC", "ANGLE_BEG", "APPROACH",
    "AUXBEG", "AUXEND", "BEGREC", "CHAMFER", "CHAMFER_BOTTOM", "CHORD_ANGLE", "CHORD_ANGLE_SRC",
    "CHORD_LENGTH", "CHORD_LENGTH_SRC", "COMMENT", "CONRAD", "CONRAD_BOTTOM", "CONRAD_PCKT",
    "CONRAD_SRC", "CONTINUE", "CUTTINGORDER", "DRILLORBORE", "DIAMETER", "DWELL", "ENDREC", "ENDS",
    "EVENT", "EVENT_GROUP", "FEEDRATE", "FEED_PER_MIN", "FEED_PER_REV", "FINCUT", "FINCUT_PCKT",
    "FINFEED_PER_MIN", "FINFEED_PER_REV", "FINFEEDRATE", "FINRPM", "FINSURFACE_SPEED", "FINTOOL",
    "FIRMWARE", "FIRSTEVENT", "FIXTURE", "HEIGHT", "IS_TOOLPATH", "IS_SPINDLEOFF", "LASTEVENT",
    "LENGTH", "LENGTH_SRC", "LINE_ANGLE", "LINE_ANGLE_SRC", "MAJOR_DIAMETER", "MINOR_DIAMETER",
    "MINOR_DIAMETER_L", "METRIC_DISPLAY", "MIRRORAXIS", "NAME", "NUMHOLES", "NUMREPEATS", "NUMREV",
    "NUMSTARTS", "ODIDORFACEGROOVE", "OK", "PASSES", "PASS_DEPTH", "PCTFEED", "PCTRPM", "PECKS",
    "PECKTYPE", "PITCH", "PRODUCT", "RADIUS", "RADIUS_SRC", "RAMPTYPE", "RPM", "SCALE", "SECTION",
    "SIDE", "SPRING_PASSES", "SURFACE_SPEED", "TANGENT", "TANGENT_SRC", "TOOL", "TEXT", "TOOL_OFFSET",
    "TYPE", "USE_AUX", "USE_COMMENTS", "USE_DWELL", "USE_FIXTURE", "VERSION", "WIDTH", "XABS", "XBEG",
    "XBEG_PCKT", "XCENT", "XCENT_GUESS", "XCENT_GUESS_ABS", "XCENT_GUESS_VALID", "XCENT_SRC", "XEND",
    "XEND_GUESS", "XEND_GUESS_ABS", "XEND_GUESS_VALID", "XEND_PCKT", "XEND_SRC", "X_HOME", "XMOD",
    "XOFFSET", "YBEG", "YBEG_PCKT", "YCENT", "YCENT_GUESS", "YCENT_GUESS_ABS", "YCENT_GUESS_VALID",
    "YCENT_SRC", "YEND", "YEND_GUESS", "YEND_GUESS_ABS", "YEND_GUESS_VALID", "YEND_PCKT", "YEND_SRC",
    "Y_HOME", "YOFFSET", "Z1", "Z2", "Z3", "Z4", "ZABS", "ZBEG", "ZCENT", "ZEND", "ZFEEDRATE", "ZFINCUT",
    "ZMOD", "ZOFFSET", "ZRAPID", "ZRAPIDOFFSET",
};

constexpr std::string_view kCoordinates[] = {
    "MINOR_DIAMETER_L", "XBEG", "XBEG_PCKT", "XCENT", "XEND", "XEND_PCKT", "XOFFSET", "YBEG",
    "YBEG_PCKT", "YCENT", "YEND", "YEND_PCKT", "YOFFSET", "Z1", "Z2", "Z3", "Z4", "ZBEG", "ZCENT", "ZEND",
    "ZOFFSET", "ZRAPID", "ZRAPIDOFFSET",
};

constexpr std::string_view kReals[] = {
    "ANGLE", "ANGLE_END", "ANGLE_BEG", "CHAMFER", "CHAMFER_BOTTOM", "CHORD_ANGLE", "CHORD_LENGTH",
    "CONRAD", "CONRAD_BOTTOM", "CONRAD_PCKT", "DIAMETER", "DWELL", "FEEDRATE", "FEED_PER_MIN",
    "FEED_PER_REV", "FINCUT", "FINCUT_PCKT", "FINFEED_PER_MIN", "FINFEED_PER_REV", "FINFEEDRATE",
    "FINRPM", "FINSURFACE_SPEED", "HEIGHT", "LENGTH", "LINE_ANGLE", "MAJOR_DIAMETER", "MINOR_DIAMETER",
    "NUMREV", "PASS_DEPTH", "PITCH", "RADIUS", "RPM", "SCALE", "SURFACE_SPEED", "WIDTH", "XABS",
    "XCENT_GUESS", "XEND_GUESS", "X_HOME", "XMOD", "YCENT_GUESS", "YEND_GUESS", "Y_HOME", "ZABS",
    "ZFEEDRATE", "ZFINCUT", "ZMOD",
};

constexpr std::string_view kTexts[] = {"APPROACH", "COMMENT", "FIRMWARE", "MIRRORAXIS", "NAME", "TEXT",
                                       "VERSION"};

template <size_t N>
bool IsIn(const std::string_view (&names)[N], std::string_view name) {
  for (std::string_view candidate : names)
    if (candidate == name) return true;
  return false;
}

// Everything not named as another kind is an integer keyword.
std::unique_ptr<CKeywordValue> MakeKeyword(const char* name) {
  const std::string_view view(name);
  if (view == "INVALID") return std::make_unique<CInvalidKeyword>(name);
  if (view == "BEGREC") return std::make_unique<CBeginRecordKeyword>(name);
  if (view == "ENDREC") return std::make_unique<CEndRecordKeyword>(name);
  if (view == "SECTION" || view == "ENDS") return std::make_unique<CMarkerKeyword>(name);
  // The first list that holds the name decides. A real or coordinate name missing from its list,
  // or misspelt there, becomes an integer keyword without any compile error.
  if (IsIn(kCoordinates, view)) return std::make_unique<CCoordKeyword>(name);
  if (IsIn(kReals, view)) return std::make_unique<CRealKeyword>(name);
  if (IsIn(kTexts, view)) return std::make_unique<CTextKeyword>(name);
  return std::make_unique<CIntKeyword>(name);
}

}  // namespace

CKeywordTable& BuildKeywordTable() {
  // The objects live for the whole run, as the table does.
  static CKeywordTable table = [] {
    CKeywordTable built{};
    // Object i belongs to kNames[i], the same numbering KeywordIndex returns. The table holds
    // plain pointers, so release() hands the object over and nothing deletes it afterwards.
    for (int i = 0; i < kKeywordCount; ++i) built[i] = MakeKeyword(kNames[i]).release();
    return built;
  }();
  return table;
}

namespace {

// Open addressing over a power of two at least four times the names, so a probe run stays short.
constexpr std::size_t kKeywordSlots = 1024;
// 140 names need at least 560 slots. The free slots also end the search for an unknown name, which
// stops only at an empty one.
static_assert(kKeywordSlots >= 4 * kKeywordCount);

// A name's first and last four characters (the name twice when it is shorter) and its length: every line
// of a load is looked up, and these tell the names apart with one multiplication and two comparisons
// where a walk over every character cost more than the rest of the lookup.
struct KeywordEnds {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::size_t length = 0;

  explicit KeywordEnds(std::string_view name) : length(name.size()) {
    if (length >= 4) {
      // From four characters on, both copies stay inside the name; below eight they overlap, and
      // at exactly four they are equal.
      std::memcpy(&first, name.data(), 4);
      std::memcpy(&last, name.data() + length - 4, 4);
      return;
    }
    // A short name is packed with its first character in the lowest byte: "RPM" gives 0x4D5052 in
    // both first and last.
    for (std::size_t i = 0; i < length; ++i)
      first |= static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    last = first;
  }
  bool operator==(const KeywordEnds&) const = default;

  // The shifts spread last and the length over the upper bits before the multiplication. Names
  // that still meet in one slot are told apart by SameName.
  std::size_t Hash() const {
    const std::uint64_t mixed =
        (first ^ (static_cast<std::uint64_t>(last) << 24) ^ (static_cast<std::uint64_t>(length) << 58)) *
        0x9E3779B97F4A7C15ull;
    // The shift by 54 leaves the top 10 bits, 0 to 1023, which is just the range of 1024 slots.
    // With a larger table the shift must shrink as well, or the hash would never start a search in
    // the added slots.
    return static_cast<std::size_t>(mixed >> 54) & (kKeywordSlots - 1);
  }
};

struct KeywordSlot {
  std::string_view name;
  KeywordEnds ends{std::string_view()};
  // -1 marks a free slot; both filling and searching rely on it.
  int index = -1;
};

// Two names of the same ends differ at most between their first and last four characters.
bool SameName(const KeywordSlot& slot, const KeywordEnds& ends, std::string_view name) {
  // Up to eight characters the ends cover the whole name. "YCENT_GUESS" has eleven, so after YCEN
  // and UESS agree the three from offset 4, "T_G", are compared. Equal ends include equal lengths,
  // which keeps memcmp inside both names.
  return slot.ends == ends && (ends.length <= 8 || std::memcmp(slot.name.data() + 4, name.data() + 4, ends.length - 8) == 0);
}

std::array<KeywordSlot, kKeywordSlots> MakeKeywordSlots() {
  std::array<KeywordSlot, kKeywordSlots> slots{};
  for (int i = 0; i < kKeywordCount; ++i) {
    const std::string_view name(kNames[i]);
    const KeywordEnds ends(name);
    // Filling walks from the hash to the next slot, wrapping at the end, exactly as KeywordIndex
    // does; the two walks must stay alike or a stored name would not be found.
    std::size_t at = ends.Hash();
    while (slots[at].index >= 0 && slots[at].name != name) at = (at + 1) & (kKeywordSlots - 1);
    // A name listed twice answers with its first place.
    if (slots[at].index < 0) slots[at] = {name, ends, i};
  }
  return slots;
}

}  // namespace

int KeywordIndex(std::string_view name) {
  // Every line of a program file starts with a keyword and every field finds its keyword by name: one hash
  // and, as a rule, one comparison.
  static const std::array<KeywordSlot, kKeywordSlots> slots = MakeKeywordSlots();
  const KeywordEnds ends(name);
  for (std::size_t at = ends.Hash();; at = (at + 1) & (kKeywordSlots - 1)) {
    const KeywordSlot& slot = slots[at];
    // An empty slot proves the name absent, since filling would have used it before going further.
    // This holds because no name is ever removed.
    if (slot.index < 0) return -1;
    if (SameName(slot, ends, name)) return slot.index;
  }
}
