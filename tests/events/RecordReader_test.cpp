/*
 * Checks how program text becomes keyword values: LookupKeyword finds the word that opens a line,
 * the keyword's entry parses the rest, and ParseRecord does this line by line for a whole record.
 * The entries are reached through static calls and shared by all readers, so a parsed record is
 * looked up by name afterwards and lasts until it is cleared or parsed over. Tests that parse into
 * an entry directly therefore clear it first.
 */
#include "events/RecordReader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "events/KeywordTable.h"
#include "events/ProgramStream.h"

namespace {

// Gives the shared entry itself and no copy, so a Clear or Parse through it changes what later
// lookups see.
CKeywordValue& Keyword(const char* name) {
  CKeywordValue* keyword = CRecordReader::FindKeyword(name);
  EXPECT_NE(keyword, nullptr) << name;
  return *keyword;
}

// Holds a stream and the reader on it. ReaderOf adds to the text already held and makes a new
// reader, so a reference from an earlier call must not be used after it.
class RecordReading : public ::testing::Test {
protected:
  CRecordReader& ReaderOf(const std::string& text) {
    stream.Append(text);
    reader = std::make_unique<CRecordReader>(&stream);
    return *reader;
  }
  // Declared before the reader, which keeps a pointer to it, so the reader is destroyed first.
  CProgramStream stream{1};
  std::unique_ptr<CRecordReader> reader;
};

TEST(KeywordTable, EveryKindParsesItsValue) {
  CRecordReader::ClearValues();
  struct Case {
    const char* name;
    const char* value;
    bool present;
    double real;
    int integer;
    bool absolute;
  } cases[] = {
      {"XBEG", "12.5 I", true, 12.5, 0, false},
      {"XBEG", "12.5", true, 12.5, 0, true},
      {"XBEG", "7 a", true, 7.0, 0, true},
      {"ZRAPID", "-3.25 i", true, -3.25, 0, false},
      {"SCALE", "2.5", true, 2.5, 0, true},
      {"TYPE", "4\tMILL", true, 0.0, 4, true},
      {"TOOL", "x", false, 0.0, 0, true},
  };
  for (const Case& c : cases) {
    CKeywordValue& keyword = Keyword(c.name);
    // XBEG comes up three times; without the Clear, the "12.5 I" of the first case could show
    // through in the next.
    keyword.Clear();
    keyword.Parse(c.value);
    EXPECT_EQ(keyword.IsPresent(), c.present) << c.name << " " << c.value;
    EXPECT_DOUBLE_EQ(keyword.GetDouble(), c.real) << c.name << " " << c.value;
    EXPECT_EQ(keyword.GetInt(), c.integer) << c.name << " " << c.value;
    EXPECT_EQ(keyword.IsAbsolute(), c.absolute) << c.name << " " << c.value;
  }
  // An empty value separates the kinds: a text keyword stays not present, while a marker such as
  // BEGREC counts as present once it is parsed.
  CKeywordValue& comment = Keyword("COMMENT");
  comment.Clear();
  comment.Parse("");
  EXPECT_FALSE(comment.IsPresent());
  CKeywordValue& begin = Keyword("BEGREC");
  begin.Clear();
  begin.Parse("");
  EXPECT_TRUE(begin.IsPresent());
}

TEST(KeywordTable, NamesAreUniqueAndKindsAsListed) {
  CKeywordTable& table = BuildKeywordTable();
  for (int i = 0; i < kKeywordCount; ++i)
    for (int j = i + 1; j < kKeywordCount; ++j) EXPECT_STRNE(table[i]->GetName(), table[j]->GetName());
  // Place 0 is kept for INVALID because LookupKeyword returns 0 for a line without a keyword.
  EXPECT_STREQ(table[0]->GetName(), "INVALID");
  EXPECT_STREQ(table[139]->GetName(), "ZRAPIDOFFSET");
  EXPECT_NE(dynamic_cast<CCoordKeyword*>(CRecordReader::FindKeyword("MINOR_DIAMETER_L")), nullptr);
  EXPECT_NE(dynamic_cast<CRealKeyword*>(CRecordReader::FindKeyword("X_HOME")), nullptr);
  EXPECT_NE(dynamic_cast<CIntKeyword*>(CRecordReader::FindKeyword("YEND_SRC")), nullptr);
  EXPECT_NE(dynamic_cast<CTextKeyword*>(CRecordReader::FindKeyword("MIRRORAXIS")), nullptr);
  EXPECT_NE(dynamic_cast<CMarkerKeyword*>(CRecordReader::FindKeyword("ENDS")), nullptr);
  EXPECT_EQ(CRecordReader::FindKeyword("NOSUCH"), nullptr);
}

TEST(KeywordTable, EveryNameFindsItsOwnPlaceAndNoNearNameDoes) {
  CKeywordTable& table = BuildKeywordTable();
  std::set<std::string> names;
  for (const CKeywordValue* keyword : table) names.insert(keyword->GetName());
  for (int i = 0; i < kKeywordCount; ++i) {
    const std::string name = table[i]->GetName();
    EXPECT_EQ(KeywordIndex(name), i) << name;
    // For TOOL these are "TOO", "TOOLX", "XTOOL" and TOOL with a NUL or a blank added. The NUL
    // shows that the full length counts and not just the characters before it.
    const std::string near[] = {name.substr(0, name.size() - 1), name + "X", "X" + name, name + '\0', name + ' '};
    for (const std::string& other : near) {
      // A near name may happen to be a keyword itself, and then it rightly has a place.
      if (names.count(other) == 0) {
        EXPECT_EQ(KeywordIndex(other), -1) << name << " ~ " << other;
      }
    }
  }
  EXPECT_EQ(KeywordIndex(""), -1);
}

// The word must start the line and be followed by a tab, a blank or the end: "TOOL 5" gives length
// 4, "XBEGIN" does not pass for XBEG. INVALID is in the table but names no line, as its index 0
// means none.
TEST(KeywordTable, LookupTakesOnlyWholeUpperCaseFirstWords) {
  struct Case {
    const char* line;
    const char* keyword;
    int length;
  } cases[] = {
      {"XBEG\t\t1", "XBEG", 4},     {"XBEGIN\t\t1", nullptr, 0}, {"  TOOL\t\t1", nullptr, 0},
      {"tool\t\t1", nullptr, 0},    {"INVALID\t1", nullptr, 0}, {"ENDS", "ENDS", 4},
      {"-----", nullptr, 0},        {"1TOOL", nullptr, 0},       {"TOOL 5", "TOOL", 4},
  };
  for (const Case& c : cases) {
    int length = 0;
    const int index = CRecordReader::LookupKeyword(c.line, &length);
    if (c.keyword == nullptr) {
      EXPECT_EQ(index, 0) << c.line;
    } else {
      ASSERT_NE(index, 0) << c.line;
      EXPECT_STREQ(BuildKeywordTable()[index]->GetName(), c.keyword);
      EXPECT_EQ(length, c.length) << c.line;
    }
  }
  const std::string longWord(300, 'A');
  // A caller that does not need the length may pass null.
  EXPECT_EQ(CRecordReader::LookupKeyword(longWord.c_str(), nullptr), 0);
}

// No ENDREC closes the first record; the second BEGREC does. That line must stay unread for the
// next call, or record 2 would lose its beginning.
TEST_F(RecordReading, ARecordEndsAtTheNextBeginAndThatRecordIsReadNext) {
  CRecordReader& records = ReaderOf("BEGREC\t\t1\nTOOL\t\t5\nBEGREC\t\t2\nTOOL\t\t6\nENDREC\t\t\n");
  ASSERT_TRUE(records.ParseRecord());
  EXPECT_EQ(Keyword("TOOL").GetInt(), 5);
  EXPECT_EQ(Keyword("BEGREC").GetInt(), 1);
  ASSERT_TRUE(records.ParseRecord());
  EXPECT_EQ(Keyword("TOOL").GetInt(), 6);
  EXPECT_EQ(Keyword("BEGREC").GetInt(), 2);
  EXPECT_FALSE(records.ParseRecord());
}

// ENDS closes the record and the section, so the TOOL line after it must not replace the 9.
TEST_F(RecordReading, ARecordStopsBeforeEndsAndAcceptsCarriageReturns) {
  CRecordReader& records = ReaderOf("junk line\r\nSCALE\t\t3\r\nBEGREC\t\t1\r\nTOOL\t\t9\r\nENDS\r\nTOOL\t\t1\n");
  ASSERT_TRUE(records.ParseRecord());
  EXPECT_EQ(Keyword("TOOL").GetInt(), 9);
  EXPECT_DOUBLE_EQ(Keyword("SCALE").GetDouble(), 3.0) << "keyword lines before BEGREC also set values";
  EXPECT_TRUE(records.IsAtSectionEnd());
}

TEST_F(RecordReading, ABeginAtTheEndOfTheTextIsNoRecord) {
  CRecordReader& records = ReaderOf("BEGREC\t\t1\n");
  EXPECT_FALSE(records.ParseRecord());
}

// The section changes as ParseRecord passes a SECTION line, not when the reader is made. Records
// under an unknown section are still read.
TEST_F(RecordReading, SectionsUpdateTheCodeExceptUnknownOnes) {
  CRecordReader& records =
      ReaderOf("SECTION\t\tHEADER\nBEGREC\t\t1\nNAME\t\tP\nENDREC\t\t\nSECTION\t\tFIXTURETABLE\nBEGREC\t\t2\nFIXTURE\t\t2\nENDREC\t\t\n");
  EXPECT_EQ(records.GetSection(), CRecordReader::eNoSection);
  ASSERT_TRUE(records.ParseRecord());
  EXPECT_EQ(records.GetSection(), CRecordReader::eHeader);
  ASSERT_TRUE(records.ParseRecord());
  EXPECT_EQ(records.GetSection(), CRecordReader::eHeader) << "FIXTURETABLE keeps the previous code";
  EXPECT_EQ(Keyword("FIXTURE").GetInt(), 2);
}

// Offset 0 stands for not found, so the matches here begin at 3, after "xx\n". A blank in the
// pattern matches tabs, also with a blank among them, but not two blanks.
TEST_F(RecordReading, FindTextLetsABlankMatchTabRuns) {
  struct Case {
    const char* text;
    const char* pattern;
    int offset;
  } cases[] = {
      {"xx\nSECTION\t\tEVENTS\n", "SECTION EVENTS", 3},
      {"xx\nSECTION\t \tEVENTS\n", "SECTION EVENTS", 3},
      {"xx\nSECTION  EVENTS\n", "SECTION EVENTS", 0},
      {"xx\nSECTION EVENTS\n", " SECTION \t EVENTS", 3},
      {"xx\nSECTION\tEVENTS\n", "SECTION HEADER", 0},
      {"", "SECTION", 0},
  };
  for (const Case& c : cases) {
    CProgramStream text(1);
    text.Append(c.text);
    CRecordReader records(&text);
    EXPECT_EQ(records.FindText(c.pattern), c.offset) << c.text << " / " << c.pattern;
    EXPECT_EQ(records.SeekToText(c.pattern), c.offset != 0);
    if (c.offset != 0) {
      EXPECT_EQ(text.GetPosition(), c.offset);
    }
  }
}

TEST_F(RecordReading, ClearedValuesAreNotPresentAndMarkersArePresentOnceNamed) {
  CRecordReader& records = ReaderOf("ENDREC\nBEGREC\nTOOL\t\t3\nENDREC\n");
  EXPECT_FALSE(Keyword("TOOL").IsPresent());
  EXPECT_FALSE(Keyword("ENDREC").IsPresent());
  ASSERT_TRUE(records.ParseRecord());
  EXPECT_TRUE(Keyword("BEGREC").IsPresent());
  EXPECT_TRUE(Keyword("ENDREC").IsPresent());
  CRecordReader::ClearValues();
  EXPECT_FALSE(Keyword("TOOL").IsPresent());
}

TEST_F(RecordReading, BinaryJunkIsSkippedWithoutHarm) {
  std::string junk;
  // As 37 is odd, 256 steps go through all byte values, so NUL, CR and LF turn up again and again.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 37) % 256);
  CRecordReader& records = ReaderOf(junk);
  for (int i = 0; i < 100 && records.ParseRecord(); ++i) {
  }
  // A set flag shows that the reader ran into the end of the text and did not just give up on the
  // way.
  EXPECT_NE(stream.GetErrors(), 0);
}

}  // namespace
