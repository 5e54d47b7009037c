/*
 * Parses words made of a letter name and a number, such as XB12.5, into a value record. Each name
 * is found by binary search in a sorted index, and its code selects the field to fill. The
 * position state supplies the base for incremental values and receives the end position
 * afterwards, so successive calls chain. Words must therefore be read in program order with the
 * same state.
 */
#include "geometry/GeoElementWords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

namespace {
constexpr ElementWordEntry kWords[22] = {
    {"XB", 0},  {"YB", 1},  {"ZB", 2},  {"XE", 3},  {"YE", 4},  {"ZE", 5},  {"XC", 6},  {"YC", 7},
    {"ZC", 8},  {"ZR", 9},  {"D", 10},  {"S", 11},  {"F", 12},  {"FZ", 13}, {"CR", 14}, {"TC", 15},
    {"DB", 16}, {"AB", 17}, {"AE", 18}, {"NP", 19}, {"T", 20},  {"", 99}};

using WordIndex = std::array<const ElementWordEntry*, 22>;

// Sorts pointers, leaving the table in code order. The index is built once, on first use, with the
// same strcmp order that Lookup searches by.
const WordIndex& SortedIndex() {
  static const WordIndex index = [] {
    WordIndex sorted;
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = &kWords[i];
    std::sort(sorted.begin(), sorted.end(),
              [](const ElementWordEntry* a, const ElementWordEntry* b) { return std::strcmp(a->name, b->name) < 0; });
    return sorted;
  }();
  return index;
}

// atof and atoi in the C locale: the longest leading number, 0 when there is none.
double LeadingDouble(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  // from_chars accepts neither leading spaces nor a plus sign, so both are skipped here. When no
  // number follows, it leaves value at 0.
  if (at < text.size() && text[at] == '+') ++at;
  double value = 0;
  std::from_chars(text.data() + at, text.data() + text.size(), value);
  return value;
}

int LeadingInt(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at < text.size() && text[at] == '+') ++at;
  int value = 0;
  std::from_chars(text.data() + at, text.data() + text.size(), value);
  return value;
}
}  // namespace

int ElementWordTable::Lookup(const char* name) {
  const WordIndex& index = SortedIndex();
  size_t low = 0;
  size_t high = index.size();
  // The range excludes high, so high = middle drops the probed entry without going below zero. The
  // comparison is case-sensitive.
  while (low < high) {
    size_t middle = (low + high) / 2;
    int order = std::strcmp(index[middle]->name, name);
    if (order == 0) return index[middle]->code;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return ElementWordUnknown;
}

// Fields no word mentions keep what the caller put in the record, and the end fields are copied to
// the state even when count is 0.
void ReadElementWords(int count, const char* const* words, ElementWordState& state, bool readCenter,
                      ElementValueRecord& record) {
  for (int i = 0; i < count; ++i) {
    if (words == nullptr || words[i] == nullptr) continue;
    std::string word(words[i]);
    if (!word.empty() && word.back() == ';') word.pop_back();
    size_t nameLength = 0;
    while (nameLength < word.size() && std::isalpha(static_cast<unsigned char>(word[nameLength]))) ++nameLength;
    // Names longer than three letters are never in the table.
    if (nameLength > 3) continue;
    std::string name = word.substr(0, nameLength);
    std::string value = word.substr(nameLength);
    bool incremental = false;
    if (!value.empty() && (value.back() == 'I' || value.back() == 'A')) {
      incremental = value.back() == 'I';
      value.pop_back();
    }
    int code = ElementWordTable::Lookup(name.c_str());
    double number = LeadingDouble(value);
    auto coordinate = [&](double base) { return incremental ? base + number : number; };
    switch (code) {
      case ElementWordXB: record.startX = coordinate(state.x); break;
      case ElementWordYB: record.startY = coordinate(state.y); break;
      case ElementWordZB: record.startZ = coordinate(state.z); break;
      // End and center values count from the record's start, not from the state, so XB has to come
      // before an incremental XE: XB10 then XE5I ends at 15.
      case ElementWordXE: record.endX = coordinate(record.startX); break;
      case ElementWordYE: record.endY = coordinate(record.startY); break;
      case ElementWordZE: record.endZ = coordinate(record.startZ); break;
      case ElementWordXC: if (readCenter) record.centerX = coordinate(record.startX); break;
      case ElementWordYC: if (readCenter) record.centerY = coordinate(record.startY); break;
      case ElementWordZC: if (readCenter) record.centerZ = coordinate(record.startZ); break;
      case ElementWordZR: record.zRapid = coordinate(state.w); break;
      case ElementWordD: record.diameter = number; break;
      case ElementWordS: record.speed = number; break;
      case ElementWordF: record.feed = number; break;
      case ElementWordFZ: record.zFeed = number; break;
      case ElementWordCR: record.cornerRadius = number; break;
      // Stores the character, not its number: TC2 gives '2'. CompSideFromCharacter turns such
      // characters into 0, 1 or -1.
      case ElementWordTC: record.side = value.empty() ? 0 : value[0]; break;
      case ElementWordT: record.toolNumber = LeadingInt(value); break;
      default: break;
    }
  }
  // The end of this element becomes the base for incremental start values in the next call.
  state.x = record.endX;
  state.y = record.endY;
  state.z = record.endZ;
  state.w = record.zRapid;
  state.valid = 1;
}

// Any character other than the three known ones, including 0 for an empty value, keeps the current
// side.
int CompSideFromCharacter(char side, int current) {
  switch (side) {
    case '0': return 0;
    case '1': return 1;
    case '2': return -1;
    default: return current;
  }
}
