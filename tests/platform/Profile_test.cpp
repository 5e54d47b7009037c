/*
 * Runs the Windows-style settings calls on a real ini file in a temporary machine root and
 * compares returned lengths, buffers and file contents byte by byte. Most cases write the file
 * through the fixture, call the function under test and check the result through Get or Read.
 * ProfileSnapshot is held against the calls that read one key at a time, which serve as its
 * reference. Buffers are filled with a marker first wherever the bytes behind the text matter.
 */
#include "platform/LastError.h"
#include "platform/Profile.h"

#include "tests/platform/MachineFolders.h"

#include <cstdlib>
#include <cstring>

namespace {

using Profiles = MachineFolders;

const char kIni[] = ".\\QENConfig.ini";

// Reads one string from kIni. The size must not exceed the 256 bytes of the buffer, and the length
// check suits single values only, since strlen would stop at the first NUL of a list.
std::string Get(const char* section, const char* key, const char* fallback = "none", DWORD size = 256) {
  char buffer[256];
  const DWORD length = GetPrivateProfileString(section, key, fallback, buffer, size, kIni);
  EXPECT_EQ(length, std::strlen(buffer)) << section << "/" << key;
  return buffer;
}

TEST_F(Profiles, ReadingFollowsTheWindowsRules) {
  // The text mixes CRLF and LF line ends, blanks around an equals sign, a quoted value and a
  // section that occurs twice.
  Write("C/QEN/QENConfig.ini",
        "; settings\r\n[CONTROL]\r\nPanelDriver = QENKeydeck.exe \r\nDefaultToMetric=1\r\n"
        "Quoted=\"  two blanks\"\r\nEmpty=\r\n\r\n[machine]\nUse2AxisMode=-1\nMaxFeed=3810mm\nBad=x1\n"
        "[CONTROL]\r\nDefaultToMetric=0\r\n");
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  };
  const Case cases[] = {
      {"CONTROL", "PanelDriver", "QENKeydeck.exe"},
      {"control", "PANELDRIVER", "QENKeydeck.exe"},
      {"CONTROL", "DefaultToMetric", "1"},
      {"CONTROL", "Quoted", "  two blanks"},
      {"CONTROL", "Empty", ""},
      {"CONTROL", "Missing", "none"},
      {"NOSECTION", "PanelDriver", "none"},
      {"MACHINE", "; settings", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
  // The call returns an unsigned value, so the cast is needed to get -1 back.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("MACHINE", "Use2AxisMode", 5, kIni)), -1);
  // Digits count up to the first other character, so 3810mm gives 3810. A value without leading
  // digits, such as x1, gives 0 and not the default, which is for missing keys.
  EXPECT_EQ(GetPrivateProfileInt("MACHINE", "MaxFeed", 6350, kIni), 3810u);
  EXPECT_EQ(GetPrivateProfileInt("MACHINE", "Bad", 7, kIni), 0u);
  EXPECT_EQ(GetPrivateProfileInt("MACHINE", "None", 6350, kIni), 6350u);
  EXPECT_EQ(GetPrivateProfileInt("CONTROL", "DefaultToMetric", 9, kIni), 1u) << "the first section counts";
}

TEST_F(Profiles, MissingFileGivesDefaults) {
  EXPECT_EQ(Get("CONTROL", "PanelDriver", "NONE"), "NONE");
  // Trailing blanks are cut from the default as well, and a null default acts as an empty string.
  EXPECT_EQ(Get("CONTROL", "PanelDriver", "trailing  "), "trailing");
  EXPECT_EQ(Get("CONTROL", "PanelDriver", nullptr), "");
  EXPECT_EQ(GetPrivateProfileInt("CONTROL", "SearchEditParams0", 999, kIni), 999u);
}

TEST_F(Profiles, TruncationKeepsSizeMinusOne) {
  Write("C/QEN/QENConfig.ini", "[A]\r\nkey=abcdef\r\n[B]\r\nx=1\r\nlonger=2\r\n");
  EXPECT_EQ(Get("A", "key", "", 4), "abc");
  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  // A null section asks for the section names, each ended by a NUL, with one more NUL closing the
  // list. The result leaves out that last one: "A\0B\0" is 4.
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, kIni), 4u);
  EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\0\0", 5));
  EXPECT_EQ(GetPrivateProfileString("B", nullptr, "", buffer, sizeof buffer, kIni), 9u);
  EXPECT_EQ(std::string(buffer, 10), std::string("x\0longer\0\0", 10));
  // The full list needs 10 bytes. With 6, the text is cut to size minus two, 4 bytes, and two NULs
  // close it.
  EXPECT_EQ(GetPrivateProfileString("B", nullptr, "", buffer, 6, kIni), 4u);
  EXPECT_EQ(std::string(buffer, 6), std::string("x\0lo\0\0", 6));
  EXPECT_EQ(GetPrivateProfileString("A", "key", "", buffer, 0, kIni), 0u);
}

TEST_F(Profiles, AListCutShortNeverWritesPastTheBuffer) {
  Write("C/QEN/QENConfig.ini", "[B]\r\nx=1\r\nlonger=2\r\n");
  struct Case {
    DWORD size;
    DWORD length;
    std::string content;
  };
  // "x\0" fills three bytes exactly, with "longer" still to come.
  const Case cases[] = {
      {1, 0, std::string("\0", 1)},          {2, 0, std::string("\0\0", 2)},
      {3, 1, std::string("x\0\0", 3)},       {4, 2, std::string("x\0\0\0", 4)},
      {5, 3, std::string("x\0l\0\0", 5)},    {9, 7, std::string("x\0longe\0\0", 9)},
      {10, 9, std::string("x\0longer\0\0", 10)},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileString("B", nullptr, "", buffer, c.size, kIni), c.length) << c.size;
    EXPECT_EQ(std::string(buffer, c.content.size()), c.content) << c.size;
    // The largest size is 10 and the buffer has 16 bytes, so this marker is always inside the
    // array.
    EXPECT_EQ(buffer[c.size], '#') << "nothing past " << c.size;
  }
}

TEST_F(Profiles, WritingKeepsEverythingElse) {
  Write("C/QEN/QENConfig.ini",
        "; keep me\r\n[CONTROL]\r\nPanelDriver=NONE\r\n; note\r\n\r\n[SERVICE]\r\nRS232COMPort=1\r\n");
  // The key is found whatever its case and changed in place, keeping the file's own spelling.
  EXPECT_TRUE(WritePrivateProfileString("control", "panelDriver", "QENKeydeck.exe", kIni));
  // A new key goes after the last line of its section that is not blank, so the empty line before
  // [SERVICE] stays where it was.
  EXPECT_TRUE(WritePrivateProfileString("CONTROL", "BeepOnValidKeys", "1", kIni));
  EXPECT_TRUE(WritePrivateProfileString("SERVO CALIBRATION VALUES", "Code100XPosValue", "0.0", kIni));
  EXPECT_EQ(Read("C/QEN/QENConfig.ini"),
            "; keep me\r\n[CONTROL]\r\nPanelDriver=QENKeydeck.exe\r\n; note\r\nBeepOnValidKeys=1\r\n\r\n"
            "[SERVICE]\r\nRS232COMPort=1\r\n[SERVO CALIBRATION VALUES]\r\nCode100XPosValue=0.0\r\n");
  // A null value removes the key and a null key removes the whole section. Removing something from
  // a section that does not exist still counts as success.
  EXPECT_TRUE(WritePrivateProfileString("CONTROL", "PanelDriver", nullptr, kIni));
  EXPECT_TRUE(WritePrivateProfileString("SERVICE", nullptr, nullptr, kIni));
  EXPECT_TRUE(WritePrivateProfileString("NOSECTION", "x", nullptr, kIni));
  EXPECT_EQ(Read("C/QEN/QENConfig.ini"),
            "; keep me\r\n[CONTROL]\r\n; note\r\nBeepOnValidKeys=1\r\n\r\n"
            "[SERVO CALIBRATION VALUES]\r\nCode100XPosValue=0.0\r\n");
  // The ini file must be the one entry in the folder; a temporary file left by a write would make
  // it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "C/QEN"), {}), 1) << "no temporary left";
}

TEST_F(Profiles, WritingCreatesTheFileAndFailsWithoutItsFolder) {
  EXPECT_TRUE(WritePrivateProfileString("INFO", "BuildDate", "Tue Jul 12 12:30:24 2005", kIni));
  EXPECT_EQ(Read("C/QEN/QENConfig.ini"), "[INFO]\r\nBuildDate=Tue Jul 12 12:30:24 2005\r\n");
  EXPECT_EQ(Get("INFO", "BuildDate"), "Tue Jul 12 12:30:24 2005");
  SetLastError(0);
  // A missing file is created, but a missing folder is not.
  EXPECT_FALSE(WritePrivateProfileString("A", "b", "c", "C:\\NOWHERE\\x.ini"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(Profiles, ABareFileNameLiesInTheWindowsFolder) {
  Write("C/WINDOWS/bare.ini", "[S]\r\nk=windows\r\n");
  char buffer[32];
  GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, "bare.ini");
  EXPECT_STREQ(buffer, "windows");
}

// A reader of many keys reads the file once and gets the answers a read per key gives.
TEST_F(Profiles, ASnapshotAnswersAsAReadPerKey) {
  struct Question {
    const char* section;
    const char* key;
    const char* fallback;
    DWORD size;
  };
  const Question questions[] = {
      {"CONTROL", "PanelDriver", "none", 256}, {"control", "PANELDRIVER", "none", 256},
      {"CONTROL", "Quoted", "none", 256},      {"CONTROL", "Empty", "none", 256},
      {"CONTROL", "Missing", "trailing  ", 256}, {"NOSECTION", "PanelDriver", nullptr, 256},
      {"CONTROL", "PanelDriver", "none", 4},   {"MACHINE", "MaxFeed", "6350", 256},
      {"MACHINE", "Use2AxisMode", "5", 256},   {"MACHINE", "Bad", "7", 256},
      {nullptr, nullptr, "", 256},             {"CONTROL", nullptr, "", 256},
      {"CONTROL", "DefaultToMetric", "9", 256},
  };
  // The case without a file has to come first, because nothing removes the file once the next pass
  // has written it.
  const char* const contents[] = {
      nullptr,  // no file yet
      "; settings\r\n[CONTROL]\r\nPanelDriver = QENKeydeck.exe \r\nDefaultToMetric=1\r\nQuoted=\"  two blanks\"\r\n"
      "Empty=\r\n\r\n[machine]\nUse2AxisMode=-1\nMaxFeed=3810mm\nBad=x1\n[CONTROL]\r\nDefaultToMetric=0\r\n",
  };
  for (const char* content : contents) {
    if (content) Write("C/QEN/QENConfig.ini", content);
    // Taken after the write, since the snapshot reads the file once and answers from that.
    const ProfileSnapshot snapshot(kIni);
    for (const Question& q : questions) {
      const std::string where = std::string(q.section ? q.section : "-") + "/" + (q.key ? q.key : "-");
      char byKey[256];
      char once[256];
      std::memset(byKey, 'x', sizeof byKey);
      std::memset(once, 'x', sizeof once);
      const DWORD keyLength = GetPrivateProfileString(q.section, q.key, q.fallback, byKey, q.size, kIni);
      ASSERT_EQ(snapshot.GetString(q.section, q.key, q.fallback, once, q.size), keyLength) << where;
      // Two bytes more than the length take in both NULs that end a list. For a single string they
      // are its NUL and one marker byte, which shows that neither call wrote further.
      EXPECT_EQ(std::memcmp(byKey, once, keyLength + 2), 0) << where;
      // Text defaults are turned into numbers for the integer call: "6350" gives 6350 and "none"
      // gives 0.
      const INT fallback = q.fallback ? std::atoi(q.fallback) : 0;
      EXPECT_EQ(snapshot.GetInt(q.section, q.key, fallback), GetPrivateProfileInt(q.section, q.key, fallback, kIni))
          << where;
    }
  }
}

}  // namespace
