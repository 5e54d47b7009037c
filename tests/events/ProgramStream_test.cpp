/*
 * Drives CProgramStream from both sides: text built by chained Append calls and saved, and text
 * loaded and taken apart again by tokens, lines and positions. Streams built with 0 are written to
 * here, those built with 1 are read from. Some tests work on appended text alone; those on
 * ProgramStreamFiles go through real files in a temporary folder and compare bytes. The reading
 * loops rest on the error flags: a read that meets the end of the data sets eEndOfData, and Rewind
 * clears it.
 */
#include "events/ProgramStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/LastError.h"

namespace {

namespace fs = std::filesystem;

// Gives a test a folder of its own, made before it and removed after it, so that one test cannot
// meet the files of another.
class ProgramStreamFiles : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qen_stream_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short skips TearDown, and its leftovers would be taken for files of this
    // run.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string PathOf(const char* name) const { return (folder / name).string(); }
  // Binary mode keeps CR LF as it stands, which the byte comparisons need. A file that cannot be
  // opened gives an empty string, just as an empty file does.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  fs::path folder;
};

// The stream counts the records itself: the second BeginRecord gives 2 although an EndRecord lies
// between. A new stream starts at 1 again.
TEST(ProgramStream, RecordsAreNumberedAcrossTheStream) {
  CProgramStream text(0);
  text.BeginRecord().EndRecord().BeginRecord();
  EXPECT_EQ(text.GetText(), "BEGREC\t\t1\nENDREC\t\t\nBEGREC\t\t2\n");
  CProgramStream blocks(0);
  blocks.SetMode(CProgramStream::eMillBlocks);
  blocks.BeginRecord();
  EXPECT_EQ(blocks.GetText(), "N1");
  text.AppendSeparator();
  // The separator is 26 dashes and an LF, hence 27 characters.
  EXPECT_EQ(text.GetText().substr(text.GetLength() - 27), "--------------------------\n");
}

TEST(ProgramStream, NumbersUseTheCFormats) {
  CProgramStream text(0);
  text.AppendDouble(25.4).AppendChar(' ').AppendDouble(-0.5).AppendChar(' ').AppendInt(-12);
  EXPECT_EQ(text.GetText(), "25.400000 -0.500000 -12");
  // Beyond the everyday sizes too, as printf writes them in the C locale.
  for (const double value : {-0.0, 0.0000005, -2.5e-7, 1e15, -123456.7890125, 1e300}) {
    CProgramStream one(0);
    one.AppendDouble(value);
    // The longest text is that of 1e300: 301 digits, the point and 6 decimals make 308 characters,
    // which fit with their NUL.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", value);
    EXPECT_EQ(one.GetText(), expected) << value;
  }
}

// Beyond 4096 bytes only samples are tested. Of 4097 bytes a NUL at 1000 goes unseen, while one at
// 2048 or an escape at 4000 is found, so the middle and the tail must stay among the samples.
TEST(ProgramStream, TextCheckSamplesLargeTexts) {
  struct Case {
    const char* name;
    size_t length;
    size_t badAt;
    unsigned char bad;
    bool text;
  } cases[] = {
      {"small all tested", 4096, 1000, 0, false},
      {"large, byte outside samples", 4097, 1000, 0, true},
      {"large, byte in the middle sample", 4097, 2048, 0, false},
      {"large, byte in the tail sample", 4097, 4000, 27, false},
      {"escape is not text", 10, 5, 27, false},
      {"ctrl-z is text", 10, 5, 26, true},
      {"0xff is not text", 10, 5, 255, false},
  };
  for (const Case& c : cases) {
    CProgramStream stream(1);
    std::string bytes(c.length, 'A');
    bytes[c.badAt] = static_cast<char>(c.bad);
    stream.Append(bytes);
    EXPECT_EQ(stream.IsText(), c.text) << c.name;
  }
  CProgramStream controls(1);
  controls.Append("\t\r\n\x1a");
  EXPECT_TRUE(controls.IsText());
  EXPECT_TRUE(CProgramStream(1).IsText());
}

// CRs are dropped only where the delimiter is LF; split at commas, "A\r,B\r" keeps both. A
// delimiter at the very end leaves one more, empty token, because only a read that finds no
// delimiter sets the end flag: "X\n" gives "X" without it, then "" with it.
TEST(ProgramStream, TokensEndAtTheirDelimiterAndLinesLoseEveryCarriageReturn) {
  struct Case {
    std::string text;
    char delimiter;
    std::vector<std::string> tokens;  // read until the end of the data is met
  } cases[] = {
      {"A,B,,C", ',', {"A", "B", "", "C"}},
      {"A\r,B\r", ',', {"A\r", "B\r"}},
      {"A\rB\r\nC\r", '\n', {"AB", "C"}},
      {"X\n", '\n', {"X", ""}},
      {"\n\n", '\n', {"", "", ""}},
      {std::string("N\0L\nZ", 5), '\n', {std::string("N\0L", 3), "Z"}},
      {"", '\n', {""}},
  };
  for (const Case& c : cases) {
    CProgramStream stream(1);
    stream.Append(c.text);
    std::vector<std::string> tokens;
    std::string token;
    // No case yields ten tokens, so a stream that fails to set the flag ends in a failed
    // comparison and not in an endless loop.
    while ((stream.GetErrors() & CProgramStream::eEndOfData) == 0 && tokens.size() < 10) {
      stream.ReadToken(token, c.delimiter);
      tokens.push_back(token);
    }
    EXPECT_EQ(tokens, c.tokens) << c.text;
    EXPECT_EQ(stream.GetPosition(), stream.GetLength()) << c.text;
  }
}

// A line taken in place is the line ReadLine gives, ended by a NUL where its LF (or the CR before it) stood
// until it is put back; a line with a CR within it, or without its LF, is left to the long way with nothing
// moved.
TEST(ProgramStream, LinesTakenInPlaceAreTheLinesReadAndOnlyPlainOnes) {
  // Forty bytes carry the line end past the first step. The cases take a step as 16 bytes: 15
  // letters and the LF fill one exactly.
  const std::string longPlain(40, 'P');
  struct Case {
    const char* name;
    std::string text;
    bool taken;
    std::string line;
  } cases[] = {
      {"short", "XBEG\t\t1.000000A\nNEXT", true, "XBEG\t\t1.000000A"},
      {"empty", "\nNEXT", true, ""},
      {"longer than one step", longPlain + "\nNEXT", true, longPlain},
      {"LF exactly at a step's end", std::string(15, 'S') + "\n" + std::string(20, 'N'), true, std::string(15, 'S')},
      {"CR LF", "TOOL\t\t1\r\nNEXT", true, "TOOL\t\t1"},
      {"CR LF past the first step", longPlain + "\r\nNEXT", true, longPlain},
      {"CR LF across a step's end", std::string(15, 'S') + "\r\n" + std::string(20, 'N'), true, std::string(15, 'S')},
      {"only CR LF", "\r\nNEXT", true, ""},
      {"two CRs before the LF", "TOOL\t\t1\r\r\nNEXT", false, ""},
      {"CR within the first step", "TO\rOL\t\t1" + longPlain + "\nNEXT", false, ""},
      {"CR past the first step", longPlain + "\r" + longPlain + "\nNEXT", false, ""},
      {"CR only after the LF", "TOOL\t\t1\nNE\rXT\n", true, "TOOL\t\t1"},
      {"no LF", "LAST", false, ""},
      {"CR at the end, no LF", "LAST\r", false, ""},
  };
  for (const Case& c : cases) {
    CProgramStream stream(1);
    stream.Append(c.text);
    std::size_t length = 0;
    // Two CRs before the LF are refused because a NUL can cut off only the end of a line; the CR
    // left within it could go only by moving bytes.
    char* line = stream.TakeHeldLine(length);
    ASSERT_EQ(line != nullptr, c.taken) << c.name;
    if (line == nullptr) {
      // A refusal leaves position and flags as they were, so the caller can still read the same
      // line the long way.
      EXPECT_EQ(stream.GetPosition(), 0) << c.name;
      EXPECT_EQ(stream.GetErrors(), 0) << c.name;
      continue;
    }
    EXPECT_EQ(std::string(line), c.line) << c.name;
    EXPECT_EQ(length, c.line.size()) << c.name;
    // The position goes past the LF, not just past the line: "TOOL\t\t1\r\n" has length 7 but
    // leaves the position at 9.
    const std::size_t afterLine = c.text.find('\n') + 1;
    EXPECT_EQ(stream.GetPosition(), static_cast<int>(afterLine)) << c.name;
    std::size_t again = 0;
    EXPECT_EQ(stream.TakeHeldLine(again), nullptr) << c.name << ": no second line before the first is put back";
    // Until this call a NUL stands in the text in place of a line end, so the whole text can be
    // compared only after it.
    stream.PutBackHeldLine();
    EXPECT_EQ(stream.GetText(), c.text) << c.name << ": the text is whole again";
    std::string read;
    stream.Rewind();
    stream.ReadLine(read, 510);
    EXPECT_EQ(read, c.line) << c.name;
  }
}

TEST(ProgramStream, ReadingLinesDropsCarriageReturns) {
  CProgramStream stream(1);
  stream.Append("AB\r\nCD\nEF");
  std::string line;
  stream.ReadToken(line, '\n');
  EXPECT_EQ(line, "AB");
  stream.ReadLine(line, 510);
  EXPECT_EQ(line, "CD");
  stream.ReadToken(line, '\n');
  EXPECT_EQ(line, "EF");
  // "EF" has no LF, so reading it meets the end and sets the flag although the token itself is
  // good.
  EXPECT_EQ(stream.GetErrors(), CProgramStream::eEndOfData);
  stream.Rewind();
  EXPECT_EQ(stream.GetErrors(), 0);
  // Only nine characters are held, so the position stops at the end and eOutOfRange tells that 100
  // was not reached.
  stream.Seek(100);
  EXPECT_EQ(stream.GetPosition(), stream.GetLength());
  EXPECT_NE(stream.GetErrors() & CProgramStream::eOutOfRange, 0);
}

TEST_F(ProgramStreamFiles, SaveWritesExactBytesPerMode) {
  CProgramStream text(0);
  text.Append("ABCDEFGH\n");
  ASSERT_TRUE(text.SaveToFile(PathOf("a.QEN").c_str()));
  EXPECT_EQ(Contents(PathOf("a.QEN")), "ABCDEFGH\n");
  // The block format ends the file with CR LF even where the text already ends in LF. The two
  // bytes go to the file alone.
  text.SetMode(CProgramStream::eMillBlocks);
  ASSERT_TRUE(text.SaveToFile(PathOf("a.KWB").c_str()));
  EXPECT_EQ(Contents(PathOf("a.KWB")), "ABCDEFGH\n\r\n");
  EXPECT_EQ(text.GetText(), "ABCDEFGH\n") << "the stream's own text is unchanged";
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

// A long save goes to the file piece by piece: the file gets the bytes the whole text would have
// given, line ends of the block formats included, while the text never holds much more than a piece.
TEST_F(ProgramStreamFiles, ALongSaveIsWrittenInPiecesWithTheBytesOfTheWholeText) {
  struct Case {
    int mode;
    const char* name;
  } cases[] = {{CProgramStream::eProgramText, "long.QEN"}, {CProgramStream::eMillBlocks, "long.KWB"}};
  // A program text record takes at least 10 + 15 + 9 + 27 = 61 bytes, so 20000 of them give over
  // 1,220,000 bytes, well beyond the ten times 65536 asked for below.
  constexpr int kRecords = 20000;
  const auto writeRecords = [](CProgramStream& stream, std::size_t* longest) {
    for (int i = 0; i < kRecords; ++i) {
      stream.BeginRecord().Append("XEND\t\t").AppendDouble(i * 0.5).AppendChar('\n').EndRecord().AppendSeparator();
      if (longest) *longest = std::max(*longest, static_cast<std::size_t>(stream.GetLength()));
    }
  };
  for (const Case& c : cases) {
    CProgramStream whole(0);
    whole.SetMode(c.mode);
    writeRecords(whole, nullptr);
    ASSERT_TRUE(whole.SaveToFile(PathOf("whole").c_str()));

    CProgramStream pieces(0);
    pieces.SetMode(c.mode);
    std::size_t longest = 0;
    // The text is made inside the save, so the stream can hand on what it holds while writeRecords
    // is still appending. Nothing is left in it when the save returns.
    ASSERT_TRUE(pieces.SaveToFile(PathOf(c.name).c_str(), [&] { writeRecords(pieces, &longest); })) << c.name;
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    const std::string written = Contents(PathOf(c.name));
    EXPECT_GT(written.size(), 10 * 65536u) << c.name;
    // Compared with == because a failed EXPECT_EQ would print both long texts.
    EXPECT_TRUE(written == Contents(PathOf("whole"))) << c.name;
    EXPECT_LT(longest, 2 * 65536u) << c.name << ": the text held more than a piece";
    EXPECT_EQ(pieces.GetLength(), 0) << c.name;
  }
}

TEST_F(ProgramStreamFiles, LoadAppendsAndAMissingFileChangesNothing) {
  CProgramStream out(0);
  out.Append("ONE\n");
  ASSERT_TRUE(out.SaveToFile(PathOf("one.QEN").c_str()));
  CProgramStream in(1);
  EXPECT_FALSE(in.LoadFromFile(PathOf("missing.QEN").c_str()));
  EXPECT_EQ(in.GetText(), "");
  ASSERT_TRUE(in.LoadFromFile(PathOf("one.QEN").c_str()));
  // A load adds to the text held, so the same file loaded twice stands there twice.
  ASSERT_TRUE(in.LoadFromFile(PathOf("one.QEN").c_str()));
  EXPECT_EQ(in.GetText(), "ONE\nONE\n");
  EXPECT_EQ(in.GetFileName(), PathOf("one.QEN"));
}

// Read on from the file piece by piece, the text gives every token and line the whole text gives, at
// the same positions, also where a line is longer than a piece and where reading goes back to the
// start of the line just read; only what lies before that is let go.
TEST_F(ProgramStreamFiles, ReadingOnFromTheFileGivesWhatTheWholeTextGives) {
  std::string file;
  // The lengths run 0, 219, 438 and on through all of 0 to 699, as 7919 and 700 share no factor,
  // so line ends fall at changing places within the pieces.
  for (int i = 0; i < 3000; ++i) file += std::string(static_cast<std::size_t>(i * 7919 % 700), 'A' + i % 26) + "\r\n";
  file += std::string(150000, 'L') + "\n" + "LAST";
  // Each stream its own file: a load keeps its file open, and no other open shares it.
  std::ofstream(PathOf("whole.QEN"), std::ios::binary) << file;
  std::ofstream(PathOf("on.QEN"), std::ios::binary) << file;
  CProgramStream whole(1);
  CProgramStream readOn(1);
  whole.Append("BEFORE\n");
  readOn.Append("BEFORE\n");
  ASSERT_TRUE(whole.LoadFromFile(PathOf("whole.QEN").c_str()));
  ASSERT_TRUE(readOn.LoadFromFile(PathOf("on.QEN").c_str()));
  EXPECT_FALSE(readOn.ReadOnFromFile()) << "the text before the file's bytes is not the file's";
  // "BEFORE\n" is seven characters, so position 7 is the file's first byte. From there the text
  // before it can be let go, and reading on is allowed.
  for (CProgramStream* stream : {&whole, &readOn}) stream->Seek(7);
  ASSERT_TRUE(readOn.ReadOnFromFile());
  EXPECT_LT(readOn.GetText().capacity(), file.size() / 4) << "the whole text was let go";
  // The length still counts what is no longer held, which keeps positions equal in both streams.
  EXPECT_EQ(readOn.GetLength(), whole.GetLength());
  std::string expected;
  std::string got;
  for (int n = 0; whole.GetErrors() == 0 && n < 10000; ++n) {
    const int start = whole.GetPosition();
    ASSERT_EQ(readOn.GetPosition(), start);
    // Near the end fewer than 40 characters are left, and strnlen then stops at the NUL that ends
    // the text.
    const auto ahead = [](const char* text) { return std::string(text, strnlen(text, 40)); };
    ASSERT_EQ(ahead(readOn.TextAtPosition()), ahead(whole.TextAtPosition()));
    if (n % 2 == 0) {
      whole.ReadToken(expected, '\n');
      readOn.ReadToken(got, '\n');
    } else {
      whole.ReadLine(expected, 510);
      readOn.ReadLine(got, 510);
    }
    ASSERT_EQ(got, expected) << "at " << start;
    ASSERT_EQ(readOn.GetErrors(), whole.GetErrors()) << "at " << start;
    // Going back on every third step makes the next one read the same line by the other method: n
    // = 0 uses ReadToken, n = 1 ReadLine. Both streams must go back, or their positions would
    // part.
    if (n % 3 == 0 && readOn.GetErrors() == 0) {
      readOn.Seek(start);
      whole.Seek(start);
    }
  }
  EXPECT_EQ(got, "LAST");
  EXPECT_FALSE(readOn.ReadOnFailed());
  readOn.ClearErrors();
  readOn.Seek(7);
  EXPECT_NE(readOn.GetErrors() & CProgramStream::eOutOfRange, 0) << "what was let go is not read again";
}

// The second read must see the very file the first saw: a byte written over in place, or one more at
// the end, is found even when the file's time is put back as a copy that keeps times leaves it; a
// write of the same bytes shows in the file's time. Read on piece by piece or not at all, alike.
TEST_F(ProgramStreamFiles, ASecondReadConfirmsOnlyTheFileTheFirstReadSaw) {
  std::string file;
  for (int i = 0; i < 12000; ++i) file += "LINE\t\t" + std::to_string(i) + "\n";
  // An empty written leaves the file untouched. Forty bytes before the end lies the middle digit
  // of "LINE\t\t11996", which becomes Z.
  const struct Case {
    const char* name;
    std::string written;
    bool timeKept;
    bool confirmed;
  } cases[] = {
      {"left alone", "", true, true},
      {"one byte in the events", std::string(file).replace(file.size() - 40, 1, "Z"), true, false},
      {"one byte in the head", std::string(file).replace(2, 1, "X"), true, false},
      {"one byte more", file + "\n", true, false},
      {"the same bytes again", file, false, false},
  };
  for (const bool readOn : {false, true}) {
    for (const Case& c : cases) {
      const std::string where = std::string(c.name) + (readOn ? ", read on" : ", read whole");
      const std::string path = PathOf("seen.QEN");
      std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
      // A time well before now, so that any write shows.
      const auto time = fs::last_write_time(path) - std::chrono::hours(1);
      fs::last_write_time(path, time);
      CProgramStream in(1);
      ASSERT_TRUE(in.LoadFromFile(path.c_str())) << where;
      std::string line;
      // One line is read before the file changes and one after, so the change falls between the
      // two reads.
      in.ReadToken(line, '\n');
      if (!c.written.empty()) {
        // Opened for in and out without truncating, the file is written over in place and not
        // emptied first.
        std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << c.written;
        if (c.timeKept) fs::last_write_time(path, time);
      }
      if (readOn) {
        ASSERT_TRUE(in.ReadOnFromFile()) << where;
      }
      in.ReadToken(line, '\n');
      // No case changes the second line, so it reads right even where the file is not confirmed.
      EXPECT_EQ(line, "LINE\t\t1") << where;
      EXPECT_EQ(in.ConfirmOneFile(), c.confirmed) << where;
    }
  }
}

// On POSIX systems a folder can be opened and only reading it fails, so a successful open is not
// enough to report a load.
TEST_F(ProgramStreamFiles, LoadOfAFolderFailsInsteadOfGivingAShortProgram) {
  CProgramStream in(1);
  EXPECT_FALSE(in.LoadFromFile(folder.string().c_str()));
}

TEST_F(ProgramStreamFiles, FailedSaveKeepsTheOldFile) {
  CProgramStream first(0);
  first.Append("OLD\n");
  ASSERT_TRUE(first.SaveToFile(PathOf("p.QEN").c_str()));
  // A read-only program is not written over, whether its text is saved whole or piece by piece.
  ASSERT_TRUE(SetFileAttributes(PathOf("p.QEN").c_str(), FILE_ATTRIBUTE_READONLY));
  for (const bool inPieces : {false, true}) {
    CProgramStream second(0);
    bool written = false;
    // The flag tells whether SaveToFile got as far as calling this.
    const auto writeNew = [&] {
      second.Append("NEW\n");
      written = true;
    };
    if (inPieces) {
      EXPECT_FALSE(second.SaveToFile(PathOf("p.QEN").c_str(), writeNew));
      EXPECT_FALSE(written) << "nothing is made for a file that cannot be replaced";
    } else {
      writeNew();
      EXPECT_FALSE(second.SaveToFile(PathOf("p.QEN").c_str()));
    }
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << inPieces;
    EXPECT_EQ(Contents(PathOf("p.QEN")), "OLD\n") << inPieces;
  }
  // Windows does not delete a read-only file, so the attribute must go before TearDown removes the
  // folder.
  ASSERT_TRUE(SetFileAttributes(PathOf("p.QEN").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(ProgramStreamFiles, ASaveLeavesOnlyTheProgramInItsFolder) {
  // The first pass makes the file, the second replaces it; neither may leave a helper file beside
  // it.
  for (const char* text : {"FIRST\n", "SECOND\n"}) {
    CProgramStream out(0);
    out.Append(text);
    ASSERT_TRUE(out.SaveToFile(PathOf("p.QEN").c_str()));
    EXPECT_EQ(Contents(PathOf("p.QEN")), text);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"p.QEN"});
  }
}

TEST_F(ProgramStreamFiles, SaveIntoAMissingFolderFails) {
  CProgramStream text(0);
  text.Append("X\n");
  EXPECT_FALSE(text.SaveToFile(PathOf("no/such/folder.QEN").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
