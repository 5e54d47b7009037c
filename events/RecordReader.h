#pragma once
// Walks the text of a program stream record by record and stores the value of every keyword line in
// that keyword's table entry. What it cannot use it skips; it reports nothing.

#include <array>
#include <string>
#include <vector>

class CKeywordValue;
class CProgramStream;

class CRecordReader {
public:
  enum Section { eNoSection = 0, eHeader = 1, eToolTable = 2, eEvents = 3 };

  // Sets the reader up on the stream: section 0, every value cleared, the record and section markers
  // looked up.
  explicit CRecordReader(CProgramStream* stream);

  static CKeywordValue* FindKeyword(const char* name);
  // The same, for the fields of the events this reader builds: each asks for its keywords by the same
  // names at every record, so a name asked at the same address before is checked, not looked up.
  CKeywordValue* FieldKeyword(const char* name);
  static void ClearValues();
  // The same for the values this reader gave since it last cleared them: the reader's own values are the
  // only ones a load sets, and a record names few of the keywords.
  void ClearRecordValues();
  // Table index of the line's first word, or 0; the word's length goes to wordLength.
  static int LookupKeyword(const char* line, int* wordLength);
  bool IsSectionEndLine(const char* line) const;
  bool IsAtSectionEnd() const;
  bool ParseLineOutsideRecord(const char* line);
  bool ParseLineInRecord(const char* line, int lineStart);
  // True when at least one line of a record was read.
  bool ParseRecord();
  void UpdateSection();
  int GetSection() const { return section; }
  // Offset of the first match at or after the read position, 0 when none.
  int FindText(const char* pattern) const;
  bool SeekToText(const char* pattern);
  // Rewinds the stream and moves to the heading; false when the text has no such heading (the read
  // position then stays at the start).
  bool FindSection(const char* pattern);
  CProgramStream* GetStream() const { return stream; }

private:
  // Parses the value after a keyword; returns the keyword object.
  CKeywordValue* ParseKeywordLine(const char* line, int index, int wordLength);

  CProgramStream* stream;
  // The keyword table, looked up once: every line reaches it.
  CKeywordValue* const* table;
  int section = eNoSection;
  CKeywordValue* beginRecord;
  CKeywordValue* endRecord;
  CKeywordValue* sectionMarker;
  CKeywordValue* sectionEnd;
  std::vector<CKeywordValue*> given;
  // The names fields asked for, by address, with the keyword's own name and the keyword.
  struct AskedName {
    const char* name = nullptr;
    const char* text = nullptr;
    CKeywordValue* keyword = nullptr;
  };
  std::array<AskedName, 128> asked{};
  // Room for a line that must be copied to be read.
  std::string spareLine;
};

// Moves the pointer past blanks, tabs, CR and LF.
void SkipWhitespace(const char*& text);
