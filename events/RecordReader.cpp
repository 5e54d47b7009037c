#include "events/RecordReader.h"

#include <cstdint>
#include <string_view>

#include "events/KeywordTable.h"
#include "events/ProgramStream.h"

namespace {
constexpr int kMaxWord = 255;
constexpr char kSectionEndWord[] = "ENDS";

bool IsWordEnd(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Keywords are a few characters long: compared in place, without a call per field of every event.
bool SameText(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == '\0') return true;
  return false;
}
}  // namespace

void SkipWhitespace(const char*& text) {
  while (*text != '\0' && IsWhite(*text)) ++text;
}

CRecordReader::CRecordReader(CProgramStream* stream) : stream(stream), table(BuildKeywordTable().data()) {
  ClearValues();
  beginRecord = FindKeyword("BEGREC");
  endRecord = FindKeyword("ENDREC");
  sectionMarker = FindKeyword("SECTION");
  sectionEnd = FindKeyword(kSectionEndWord);
}

CKeywordValue* CRecordReader::FindKeyword(const char* name) {
  const int index = KeywordIndex(name != nullptr ? name : "");
  return index < 0 ? nullptr : BuildKeywordTable()[index];
}

CKeywordValue* CRecordReader::FieldKeyword(const char* name) {
  if (name == nullptr) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(name);
  AskedName& memo = asked[((address * 0x9E3779B97F4A7C15ull) >> 57) & (asked.size() - 1)];
  // The same address may hold another name by now (a name made for the question): the text is compared.
  if (memo.name == name && SameText(name, memo.text)) return memo.keyword;
  const int index = KeywordIndex(name);
  if (index < 0) return nullptr;
  memo = {name, table[index]->GetName(), table[index]};
  return memo.keyword;
}

void CRecordReader::ClearValues() {
  for (CKeywordValue* entry : BuildKeywordTable())
    if (entry != nullptr) entry->Clear();
}

void CRecordReader::ClearRecordValues() {
  if (given.size() > kKeywordCount) {
    ClearValues();
  } else {
    for (CKeywordValue* keyword : given) keyword->Clear();
  }
  given.clear();
}

int CRecordReader::LookupKeyword(const char* line, int* wordLength) {
  int length = 0;
  while (!IsWordEnd(line[length])) {
    if (++length >= kMaxWord) return 0;
  }
  if (line[0] < 'A' || line[0] > 'Z') return 0;
  const int index = KeywordIndex(std::string_view(line, length));
  if (index <= 0) return 0;
  if (wordLength != nullptr) *wordLength = length;
  return index;
}

bool CRecordReader::IsSectionEndLine(const char* line) const {
  // Asked of every line a load reads: the one word is compared, not looked up in the table.
  if (sectionEnd == nullptr) return false;
  int at = 0;
  for (; kSectionEndWord[at] != '\0'; ++at)
    if (line[at] != kSectionEndWord[at]) return false;
  return IsWordEnd(line[at]);
}

bool CRecordReader::IsAtSectionEnd() const {
  return IsSectionEndLine(stream->TextAtPosition());
}

CKeywordValue* CRecordReader::ParseKeywordLine(const char* line, int index, int wordLength) {
  CKeywordValue* keyword = table[index];
  const char* value = line + wordLength;
  SkipWhitespace(value);
  keyword->Parse(value);
  // Past one more than the table holds, the list stops growing and the next clear takes the whole table.
  if (given.size() <= kKeywordCount) given.push_back(keyword);
  return keyword;
}

bool CRecordReader::ParseLineOutsideRecord(const char* line) {
  int wordLength = 0;
  const int index = LookupKeyword(line, &wordLength);
  if (index == 0) return false;
  CKeywordValue* keyword = ParseKeywordLine(line, index, wordLength);
  if (keyword == sectionMarker) UpdateSection();
  return keyword == beginRecord;
}

bool CRecordReader::ParseLineInRecord(const char* line, int lineStart) {
  int wordLength = 0;
  const int index = LookupKeyword(line, &wordLength);
  if (index == 0) return false;
  CKeywordValue* keyword = table[index];
  if (keyword == sectionMarker || keyword == beginRecord) {
    // The next record or section reads this line again.
    stream->Seek(lineStart);
    return true;
  }
  ParseKeywordLine(line, index, wordLength);
  return keyword == endRecord;
}

bool CRecordReader::ParseRecord() {
  if (beginRecord == nullptr || endRecord == nullptr || sectionMarker == nullptr) return false;
  UpdateSection();
  bool inRecord = false;
  int lineCount = 0;
  const auto parseLine = [&](const char* line, std::size_t length, int lineStart) {
    if (length == 0) return false;
    if (!inRecord) {
      inRecord = ParseLineOutsideRecord(line);
      return false;
    }
    ++lineCount;
    return ParseLineInRecord(line, lineStart);
  };
  while (stream->GetErrors() == 0) {
    const int lineStart = stream->GetPosition();
    std::size_t length = 0;
    // As a rule the line is read where it stands; one not yet held, or with a CR within it, is read the
    // long way.
    if (char* line = stream->TakeHeldLine(length)) {
      const bool atEnd = IsSectionEndLine(line);
      const bool ended = !atEnd && parseLine(line, length, lineStart);
      stream->PutBackHeldLine();
      if (atEnd) stream->Seek(lineStart);
      if (atEnd || ended) break;
      continue;
    }
    if (IsAtSectionEnd()) break;
    const bool ended = stream->ReadLineWith(spareLine, [&](const char* line, std::size_t lineLength) {
      return parseLine(line, lineLength, lineStart);
    });
    if (ended) break;
  }
  return lineCount > 0;
}

void CRecordReader::UpdateSection() {
  if (sectionMarker == nullptr) return;
  const std::string& name = sectionMarker->GetText();
  if (name == "HEADER") section = eHeader;
  else if (name == "TOOLTABLE") section = eToolTable;
  else if (name == "EVENTS") section = eEvents;
}

namespace {

// Blank runs become one blank; other CR and LF characters are dropped.
std::string NormalisePattern(const char* pattern) {
  std::string normal;
  if (pattern == nullptr) return normal;
  SkipWhitespace(pattern);
  for (const char* p = pattern; *p != '\0';) {
    if (*p == ' ' || *p == '\t') {
      normal += ' ';
      while (*p != '\0' && IsWhite(*p)) ++p;
    } else {
      if (*p != '\r' && *p != '\n') normal += *p;
      ++p;
    }
  }
  return normal;
}

// A blank of the pattern matches a tab of the text with all tabs and blanks after it.
bool MatchesAt(const std::string& text, size_t start, const std::string& pattern) {
  size_t t = start;
  for (char wanted : pattern) {
    if (t >= text.size()) return false;
    if (wanted == ' ' && text[t] == '\t') {
      while (t < text.size() && (text[t] == '\t' || text[t] == ' ')) ++t;
    } else if (wanted == text[t]) {
      ++t;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int CRecordReader::FindText(const char* pattern) const {
  const std::string& text = stream->GetText();
  if (text.empty()) return 0;
  const std::string normal = NormalisePattern(pattern);
  if (normal.empty() || stream->GetErrors() != 0 || stream->GetPosition() >= stream->GetLength()) return 0;
  for (size_t start = stream->GetPosition(); start < text.size(); ++start)
    if (MatchesAt(text, start, normal)) return static_cast<int>(start);
  return 0;
}

bool CRecordReader::FindSection(const char* pattern) {
  stream->Rewind();
  if (SeekToText(pattern)) return true;
  const std::string normal = NormalisePattern(pattern);
  return !normal.empty() && MatchesAt(stream->GetText(), 0, normal);
}

bool CRecordReader::SeekToText(const char* pattern) {
  const int offset = FindText(pattern);
  if (offset == 0) return false;
  stream->Seek(offset);
  return true;
}
