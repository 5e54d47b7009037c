#pragma once
// What the readers of the older block files (KWB, KWA, KWT) share: the current line's words, the record
// and event numbers, the unit factors, the auxiliary-output flag, and the writing of the program text's
// header, records and keys in the forms both readers use.

#include <cstdarg>
#include <optional>
#include <string>
#include <vector>

#include "converters/WordValue.h"
#include "events/EventKind.h"
#include "tools/qel/QelConverter.h"

// How one key of a block's record is written.
enum class KeyForm {
  eCoordinate,  // value x length factor with its word's mark
  eLength,      // value x length factor
  eReal,        // value as it stands
  eInteger,     // value cut to an integer
  eFixed,       // the text alone
  eAuxBegin,    // AUXBEG from AB while the aux flag is set
  eAuxEnd,      // AUXEND from AE while the aux flag is set
  eOwn          // written by the reader itself (the word names what)
};

struct BlockKey {
  KeyForm form;
  const char* word;  // the block's word, or the reader's own key
  const char* text;  // the key and its tabs as written ("XBEG\t\t"), or the fixed line
};

// The keys of the layouts.
constexpr BlockKey Coordinate(const char* word, const char* text) { return {KeyForm::eCoordinate, word, text}; }
constexpr BlockKey Length(const char* word, const char* text) { return {KeyForm::eLength, word, text}; }
constexpr BlockKey Real(const char* word, const char* text) { return {KeyForm::eReal, word, text}; }
constexpr BlockKey Integer(const char* word, const char* text) { return {KeyForm::eInteger, word, text}; }
constexpr BlockKey Fixed(const char* text) { return {KeyForm::eFixed, "", text}; }
constexpr BlockKey Own(const char* name) { return {KeyForm::eOwn, name, ""}; }
inline constexpr BlockKey kAuxBegin{KeyForm::eAuxBegin, "AB", ""};
inline constexpr BlockKey kAuxEnd{KeyForm::eAuxEnd, "AE", ""};
// Own keys of both the mill and the lathe blocks.
inline constexpr const char* kArcDirection = "ARCDIR";
inline constexpr const char* kContinue = "CONTINUE";

// One block code of a reader: the record's type line and type, the keys in their order.
struct BlockLayout {
  const char* code;  // "G101"
  const char* typeLine;
  EventKind kind;
  std::vector<BlockKey> keys;
  bool addsTool = false;  // T and D go to the tool table after the record
};

class CBlockReader : public CQelConverter {
 protected:
  explicit CBlockReader(const ConvertRequest& request);

  // Writes the formatted text unless the pass is silent.
  void WriteOut(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The line's words; false (status 12) when it has none.
  bool TakeWords(const std::string& line);
  CWordValue Word(const char* key) const;

  // The header record and the start of the events section: whether the program is metric; nothing
  // (status 12, nothing written) without the units word.
  std::optional<bool> WriteHeader(int eventGroup, bool withHome);
  void BeginRecord(const BlockLayout& layout);
  void WriteKeys(const BlockLayout& layout);
  void EndRecord() { WriteOut("ENDREC\n"); }
  // The closing of the events section and a tool table section of the entries given; status 2 when
  // the file held no program line at all.
  void WriteToolTable(const std::vector<std::pair<int, double>>& tools);
  // Keys of the reader's own form.
  virtual void WriteOwnKey(const BlockKey& key) = 0;

  std::vector<std::string> words;
  int recordNumber = 1;
  int eventNumber = 1;
  double lengthFactor = 1.0;
  double speedFactor = 1.0;
  unsigned char auxFlag = 0;
  bool silent = false;
  double homeX = 0.0;
  double homeY = 0.0;

 private:
  void WriteAux(const char* text, const char* word);
};

inline bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The block of a code among the layouts; null when none.
const BlockLayout* FindLayout(const std::vector<BlockLayout>& layouts, const std::string& codeWord);
