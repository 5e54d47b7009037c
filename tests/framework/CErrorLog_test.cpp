#include "framework/CErrorLog.h"

#include "framework/TString.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

bool IsStamp(const std::string& text) {
  // "hhmmss.mmm.mmm "
  if (text.size() != 15 || text[6] != '.' || text[10] != '.' || text[14] != ' ') return false;
  for (size_t i : {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// Each test runs in a folder of its own as the current folder, where the log lives.
class ErrorLogTest : public ::testing::Test {
 protected:
  std::vector<std::string> LogLines() { return SplitLines(ReadBytes(folder / "Errors.txt")); }
  std::vector<std::string> BackupLines() { return SplitLines(ReadBytes(folder / "Errors2.txt")); }

  qen::test::TestFolder folder{"errorlog"};
  qen::test::WorkingFolder working{folder.Path()};
};

void ExpectStartLines(const std::vector<std::string>& lines, size_t first, const char* what) {
  ASSERT_GT(lines.size(), first + 1) << what;
  EXPECT_EQ(lines[first].rfind("-- START: ", 0), 0u) << what << ": " << lines[first];
  EXPECT_EQ(lines[first].size(), 10u + 24u) << "the ctime text: " << lines[first];
  EXPECT_EQ(lines[first + 1], " ------------------") << what;
}

}  // namespace

TEST_F(ErrorLogTest, StartsWithHeaderAndStartLineInTextMode) {
  CErrorLog log("QEN", nullptr, "", 600000);
  log.Enable();
  ASSERT_TRUE(log.IsOpen());
  const std::string bytes = ReadBytes(folder / "Errors.txt");
  EXPECT_EQ(bytes.rfind("  QEN\r\n-- START: ", 0), 0u) << bytes;
  const std::vector<std::string> lines = SplitLines(bytes);
  ASSERT_EQ(lines.size(), 3u);
  ExpectStartLines(lines, 1, "new log");
  log.Disable();
  const std::vector<std::string> ended = LogLines();
  ASSERT_EQ(ended.size(), 5u);
  EXPECT_EQ(ended[3].rfind("-- END: ", 0), 0u) << ended[3];
  EXPECT_EQ(ended[4], " ------------------");
}

TEST_F(ErrorLogTest, CutsTextIntoStampedLinesOfAtMost150) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
  };
  const std::string a150(150, 'a');
  const Case cases[] = {
      {"400 characters", std::string(400, 'x'),
       {std::string(150, 'x'), std::string(150, 'x'), std::string(100, 'x')}},
      {"empty lines skipped", "A\n\nB", {"A", "B"}},
      {"carriage return dropped", "one\r\ntwo\r\n", {"one", "two"}},
      {"exactly 150 then a line feed", a150 + "\nz", {a150, "z"}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    CErrorLog log("", "Errors.txt", "Errors2.txt", 600000);
    log.Enable();
    log.LogText(c.text.c_str());
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2 + c.entries.size()) << c.name;
    std::string stamp;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const std::string& line = lines[2 + i];
      ASSERT_GE(line.size(), 15u) << c.name;
      EXPECT_TRUE(IsStamp(line.substr(0, 15))) << c.name << ": " << line;
      EXPECT_EQ(line.substr(15), c.entries[i]) << c.name;
      if (i == 0) stamp = line.substr(0, 15);
      EXPECT_EQ(line.substr(0, 15), stamp) << c.name << ": one stamp for the whole call";
    }
  }
}

TEST_F(ErrorLogTest, IndentedEntriesKeepTheirOwnLines) {
  CErrorLog log("", "Errors.txt", "Errors2.txt", 600000);
  log.Enable();
  log.LogIndented("first\nsecond");
  log.LogDateLine();
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "  first");
  EXPECT_EQ(lines[3], "second");
  EXPECT_EQ(lines[4].substr(0, 2), "  ");
  EXPECT_EQ(lines[4].back(), ' ') << "month-day-year hour:minute:second and a blank";
  EXPECT_EQ(std::count(lines[4].begin(), lines[4].end(), '-'), 2);
  EXPECT_EQ(std::count(lines[4].begin(), lines[4].end(), ':'), 2);
}

TEST_F(ErrorLogTest, EachStartCopiesTheLogToTheBackup) {
  CErrorLog log("QEN", "Errors.txt", "Errors2.txt", 600000);
  log.Enable();
  log.Enable();
  const std::vector<std::string> backup = BackupLines();
  ASSERT_EQ(backup.size(), 3u) << "only the header and the start line of the first log";
  EXPECT_EQ(backup[0], "  QEN");
  ExpectStartLines(backup, 1, "backup");
}

// The log of each of the last starts stays, the one before in the backup and older ones numbered
// after it, so a fault noted a few starts ago can still be read; the oldest are let go.
TEST_F(ErrorLogTest, TheLogsOfTheLastStartsAreKept) {
  CErrorLog log("QEN", "Errors.txt", "Errors2.txt", 600000);
  constexpr int kStarts = 12;
  for (int start = 1; start <= kStarts; ++start) {
    log.Enable();
    log.Log(("entry of start " + std::to_string(start)).c_str());
  }
  log.Disable();
  struct Case {
    const char* file;
    int start;  // 0: no such file
  };
  const std::vector<Case> cases = {{"Errors.txt", 12}, {"Errors2.txt", 11}, {"Errors3.txt", 10},
                                   {"Errors4.txt", 9}, {"Errors9.txt", 4},  {"Errors10.txt", 3},
                                   {"Errors11.txt", 0}, {"Errors1.txt", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = ReadBytes(folder / c.file);
    EXPECT_EQ(std::filesystem::exists(folder / c.file), c.start > 0);
    if (c.start == 0) continue;
    EXPECT_NE(text.find("entry of start " + std::to_string(c.start) + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("-- START: "), text.rfind("-- START: ")) << "one start's log: " << text;
  }
  int logs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    logs += entry.path().extension() == ".txt";
  }
  EXPECT_EQ(logs, 10);
}

// The numbered logs together stay within eight times the maximum size, the newest of them kept. Each
// start here writes one entry of some 1,040 bytes, which goes whole into its log past the maximum: a
// tenth of the bound keeps two older logs, a little less than an eighth keeps seven and lets the
// eighth, the last, go.
TEST_F(ErrorLogTest, TheKeptLogsStayWithinABound) {
  struct Case {
    int maximum;
    int oldestKept;  // the number of the last older log left
  };
  const std::vector<Case> cases = {{300, 4}, {1000, 9}};
  const std::string line(140, 'b');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) std::filesystem::remove(entry);
    CErrorLog log("QEN", "Errors.txt", "Errors2.txt", c.maximum);
    for (int start = 1; start <= 12; ++start) {
      log.Enable();
      std::string entry = "entry of start " + std::to_string(start) + "\n";
      for (int i = 0; i < 6; ++i) entry += line + "\n";
      log.Log(entry.c_str());
    }
    log.Disable();
    std::uintmax_t numbered = 0;
    for (int number = 3; number <= 12; ++number) {
      const auto path = folder / ("Errors" + std::to_string(number) + ".txt");
      EXPECT_EQ(std::filesystem::exists(path), number <= c.oldestKept) << path;
      if (std::filesystem::exists(path)) numbered += std::filesystem::file_size(path);
    }
    EXPECT_LE(numbered, 8u * static_cast<unsigned>(c.maximum));
    EXPECT_NE(ReadBytes(folder / "Errors3.txt").find("entry of start 10\r\n"), std::string::npos);
    EXPECT_NE(ReadBytes(folder / "Errors2.txt").find("entry of start 11\r\n"), std::string::npos);
  }
}

// One entry larger than a whole log goes whole into it; the size check then starts the log again.
TEST_F(ErrorLogTest, RestartsWhenTheFilePassesItsMaximumSize) {
  CErrorLog log("QEN", "Errors.txt", "Errors2.txt", 300);
  log.Enable();
  log.CheckSize();
  EXPECT_FALSE(std::filesystem::exists(folder / "Errors2.txt")) << "not past the limit yet";
  std::string entry;
  for (int i = 0; i < 8; ++i) entry += "a line that fills the log\n";
  log.Log(entry.c_str());
  ASSERT_GT(log.GetSize(), 300);
  log.CheckSize();
  const std::vector<std::string> backup = BackupLines();
  ASSERT_GT(backup.size(), 3u);
  EXPECT_EQ(backup.back().substr(15), "a line that fills the log");
  const std::vector<std::string> fresh = LogLines();
  ASSERT_EQ(fresh.size(), 3u);
  EXPECT_EQ(fresh[0], "  QEN");
  ExpectStartLines(fresh, 1, "restarted log");
}

// A flood of entries within one run, a client dropped again and again, never takes the log past its
// maximum, its end lines included: the entry that would starts the log again first, as a start does.
// The newest entries stay whole and in order in the log and its backup.
TEST_F(ErrorLogTest, AFloodOfEntriesNeverTakesTheLogPastItsMaximum) {
  constexpr int kMaximum = 3000;
  constexpr int kEntries = 400;
  CErrorLog log("QEN", "Errors.txt", "Errors2.txt", kMaximum);
  log.Enable();
  const std::string dropped = "Diagnostic Server dropped 127.0.0.1 (GET /large.bin HTTP/1.1): took 4096 of "
                              "33554502 bytes in 40 s, the last 40 s 0 a second (least 1024)\ndrop ";
  for (int i = 0; i < kEntries; ++i) {
    log.Log((dropped + std::to_string(i)).c_str());
    ASSERT_LE(log.GetSize(), kMaximum) << "after entry " << i;
  }
  log.Disable();
  for (const auto& file : std::filesystem::directory_iterator(folder.Path())) {
    EXPECT_LE(std::filesystem::file_size(file.path()), static_cast<std::uintmax_t>(kMaximum)) << file.path();
  }
  const std::vector<std::string> current = LogLines();
  ASSERT_GT(current.size(), 6u);
  EXPECT_EQ(current[0], "  QEN");
  ExpectStartLines(current, 1, "the log started again");
  EXPECT_EQ(current[current.size() - 2].rfind("-- END: ", 0), 0u) << current[current.size() - 2];
  EXPECT_EQ(current[current.size() - 3].substr(15), "drop " + std::to_string(kEntries - 1));
  // The backup ends with the entry before the log's first.
  const std::string first = current[4].substr(15);
  ASSERT_EQ(first.rfind("drop ", 0), 0u) << first;
  const std::vector<std::string> backup = BackupLines();
  ASSERT_GT(backup.size(), 2u);
  EXPECT_EQ(backup.back().substr(15), "drop " + std::to_string(std::stoi(first.substr(5)) - 1));
}

TEST_F(ErrorLogTest, DisabledLogLeavesTheFileAlone) {
  {
    std::ofstream existing(folder / "Errors.txt", std::ios::binary);
    existing << "kept";
  }
  CErrorLog log("QEN", "Errors.txt", "Errors2.txt", 10);
  log.Restart();
  log.CheckSize();
  log.Log("nothing");
  log.LogIndented("nothing");
  log.Write("nothing");
  EXPECT_EQ(log.GetSize(), 0);
  EXPECT_EQ(ReadBytes(folder / "Errors.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder / "Errors2.txt"));
}

TEST_F(ErrorLogTest, UnopenableFileLeavesTheLogClosed) {
  std::filesystem::create_directories(folder / "Errors.txt");
  CErrorLog log("QEN", "Errors.txt", "Errors2.txt", 600000);
  log.Enable();
  EXPECT_TRUE(log.IsEnabled());
  EXPECT_FALSE(log.IsOpen());
  log.Log("ignored");
  EXPECT_EQ(log.GetSize(), 0);
}

// Threads write while another rotates the log: every line stays whole and none lands in a closed file.
TEST_F(ErrorLogTest, LinesStayWholeWhileAnotherThreadRotates) {
  CErrorLog log("", "Errors.txt", "Errors2.txt", 2000);
  log.Enable();
  const std::string text(60, 'w');
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) log.Log(text.c_str());
    });
  std::thread rotator([&] {
    for (int i = 0; i < 200; ++i) log.CheckSize();
  });
  for (auto& writer : writers) writer.join();
  rotator.join();
  for (const auto& lines : {LogLines(), BackupLines()}) {
    for (const std::string& line : lines) {
      if (line.rfind("-- START: ", 0) == 0 || line == " ------------------") continue;
      ASSERT_EQ(line.size(), 75u) << line;
      EXPECT_TRUE(IsStamp(line.substr(0, 15))) << line;
      EXPECT_EQ(line.substr(15), text);
    }
  }
}
