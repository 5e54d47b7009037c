/*
 * Checks the file type table and the handshake file that together decide which files the browser
 * lists. ReadRows gives the rows parsed from QENCONVERTER.INI in the working folder, and Load
 * gives those left visible by MachineMode and the handshake. IsListedFileType judges a file name
 * by the visible rows. Each test writes its own table and, where needed, FILEIO.TMP in the folder
 * of drive C before it asks.
 */
#include "screens/progio/FileTypeTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "board/SysStat.h"
#include "settings/CConfig.h"
#include "tests/support/TestFolder.h"

namespace {

// A table row in its columns: name 0-15, extension 16-19, separator 20, code from 21.
std::string Row(const std::string& name, const std::string& extension, int code) {
  std::string line = name;
  // Resizing also cuts a longer name, so the later columns keep their places.
  line.resize(16, ' ');
  std::string column = extension;
  column.resize(4, ' ');
  return line + column + " " + std::to_string(code) + "\n";
}

class TypeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    GetConfig();
    savedMode = MachineMode;
  }
  // MachineMode is global, so a lathe mode set here would otherwise carry over into later tests.
  void TearDown() override { MachineMode = savedMode; }

  void WriteTable(const std::string& text) {
    // Binary mode keeps line ends and NULs exactly as given. The temporary stream closes at the
    // end of the statement, so the file is complete before it is read.
    std::ofstream(machine.QenFolder() / "QENCONVERTER.INI", std::ios::binary) << text;
  }
  void WriteHandshakeText(const std::string& text) {
    std::ofstream(machine.Path() / "C" / "FILEIO.TMP", std::ios::binary) << text;
  }
  static std::vector<int> Codes() {
    std::vector<int> codes;
    const FileTypeTable table = FileTypeTable::Load();
    for (const FileTypeRow& row : table.Rows()) codes.push_back(row.code);
    return codes;
  }

  qen::test::MachineRoot machine{"types"};
  // Declared after machine because it needs that folder to start with; it is also destroyed first.
  qen::test::WorkingFolder working{machine.QenFolder()};
  int savedMode = 0;
};

// The label is the first 20 columns with their padding, so it ends in a blank for .NC, while the
// extension is trimmed. The empty and short lines give no row and do not stop the reading.
TEST_F(TypeTable, ReadsNameExtensionAndCodeFromTheirColumns) {
  WriteTable(Row("FADAL mill", ".FNC", 101) + Row("CAM lathe", ".NC", 605) + "\r\n" + "short line\r\n" +
             Row("DXF drawing", ".DXF", 106));
  const std::vector<FileTypeRow> rows = FileTypeTable::ReadRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].label, "FADAL mill      .FNC");
  EXPECT_EQ(rows[0].extension, ".FNC");
  EXPECT_EQ(rows[0].code, 101);
  EXPECT_EQ(rows[1].label, "CAM lathe       .NC ");
  EXPECT_EQ(rows[1].extension, ".NC");
  EXPECT_EQ(rows[1].code, 605);
  EXPECT_EQ(rows[2].code, 106);
}

// The first 24 characters end with the code 201 and leave out the line end, so the nines lengthen
// the same line. Their surplus must not become a row. The first code is not checked, since the
// nines run on from it.
TEST_F(TypeTable, AnOverLongLineGivesOneRowAndNoMore) {
  WriteTable(Row("KWA program", ".KWA", 201).substr(0, 24) + std::string(200, '9') + "\n" +
             Row("KWB program", ".KWB", 202));
  const std::vector<FileTypeRow> rows = FileTypeTable::ReadRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].extension, ".KWA");
  EXPECT_EQ(rows[1].extension, ".KWB");
  EXPECT_EQ(rows[1].code, 202);
}

// The wide line has 24 + 56 = 80 characters. The NUL strings are built with an explicit length,
// because a plain literal would end at the NUL.
TEST_F(TypeTable, ANulInTheFileHidesNoRowThatFollows) {
  const std::string wide = Row("KWA program", ".KWA", 201).substr(0, 24) + std::string(56, ' ');
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"NUL right after a line that fills the buffer", wide + std::string("\0\n", 2)},
      {"NUL inside an over-long line", wide + std::string("99\0", 3) + std::string(100, '9') + "\n"},
      {"NUL inside a short line", Row("KWA program", ".KWA", 201).substr(0, 24) + std::string("\0 x\n", 4)},
  };
  for (const Case& c : cases) {
    WriteTable(c.text + Row("KWB program", ".KWB", 202));
    const std::vector<FileTypeRow> rows = FileTypeTable::ReadRows();
    ASSERT_EQ(rows.size(), 2u) << c.name;
    EXPECT_EQ(rows[0].extension, ".KWA") << c.name;
    EXPECT_EQ(rows[0].code, 201) << c.name;
    EXPECT_EQ(rows[1].extension, ".KWB") << c.name;
    EXPECT_EQ(rows[1].code, 202) << c.name;
  }
}

// In modes 3 and 4, opening hides 602's counterpart 605 and saving hides 602. No handshake counts
// as opening, and mode 1 hides neither.
TEST_F(TypeTable, HidesTheLatheCodeOfTheScreenShowingTheBrowser) {
  WriteTable(Row("Mill G-code", ".FNC", 101) + Row("Lathe export", ".LEX", 602) + Row("Lathe import", ".LIM", 605));
  struct Case {
    const char* name;
    int mode;
    const char* handshake;  // null: no handshake file
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"mill, open", 1, "OPEN", {101, 602, 605}},
      {"mill, save", 1, "SAVE", {101, 602, 605}},
      {"lathe, open", 3, "OPEN", {101, 602}},
      {"lathe, save", 4, "SAVE", {101, 605}},
      {"lathe, no handshake", 3, nullptr, {101, 602}},
  };
  for (const Case& c : cases) {
    MachineMode = c.mode;
    // Removes the previous case's file, which the case without a handshake would otherwise read.
    DeleteHandshake();
    if (c.handshake) WriteHandshakeText(c.handshake);
    EXPECT_EQ(Codes(), c.codes) << c.name;
  }
}

TEST_F(TypeTable, ListsProgramTextAndTheTypesOfVisibleRows) {
  WriteTable(Row("Mill G-code", ".NC", 101) + Row("Lathe import", ".LIM", 605));
  MachineMode = 3;
  struct Case {
    const char* name;
    bool listed;
  };
  const Case cases[] = {
      {"PART.QEN", true}, {"part.qen", true}, {"PART.nc", true}, {"PART.NC1", false},
      {"PART.LIM", false}, {"PART", false},   {"PART.TXT", false}, {".QEN", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsListedFileType(c.name), c.listed) << c.name;
}

TEST_F(TypeTable, WithoutTheFileOnlyProgramTextIsListed) {
  EXPECT_TRUE(FileTypeTable::ReadRows().empty());
  EXPECT_TRUE(IsListedFileType("A.QEN"));
  EXPECT_FALSE(IsListedFileType("A.NC"));
}

// Only the first four characters count, in capitals: SAVEAS passes, SAV and save do not. A missing
// or empty file means no save.
TEST_F(TypeTable, HandshakeReadsTheModeWordOfItsFirstLine) {
  struct Case {
    const char* text;  // null: no file
    bool save;
  };
  const Case cases[] = {{nullptr, false}, {"SAVE", true}, {"SAVEAS\nOPEN", true}, {"OPEN", false},
                        {"SAV", false},   {"", false},    {"save", false}};
  for (const Case& c : cases) {
    DeleteHandshake();
    if (c.text) WriteHandshakeText(c.text);
    EXPECT_EQ(IsSaveHandshake(), c.save) << (c.text ? c.text : "(none)");
  }
}

TEST_F(TypeTable, TheScreensWriteAndDeleteTheHandshake) {
  ASSERT_TRUE(WriteHandshake("SAVE"));
  EXPECT_TRUE(IsSaveHandshake());
  std::ifstream written(machine.Path() / "C" / "FILEIO.TMP", std::ios::binary);
  // The file holds the bare word with no line end; the empty braces stand for the end-of-stream
  // iterator.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "SAVE");
  DeleteHandshake();
  EXPECT_FALSE(IsSaveHandshake());
}

}  // namespace
