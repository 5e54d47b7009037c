/*
 * Runs the update inside the test's own process and checks the status lines it shows, the files it
 * changes and the log it writes. Run hangs a callback on the counting clock, so each sleep of the
 * program hands control back to the test, which reads the status window at that moment; no real
 * time passes. Drive A: is the folder "A" of the test machine, and the tests put an extractor or a
 * cabinet there to play the update disk. None of the tests attaches a board, so a firmware
 * download fails and the run goes on to its closing lines.
 */
#include "tests/support/TestFolder.h"
#include "tests/tools/update/gui/UpdateFixture.h"
#include "tools/update/UpdateProgram.h"
#include "framework/CErrorLog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The entries of a log, each whole again: the log writes an entry longer than a log line in pieces of
// kLineLength characters, each on a line of its own after the entry's one time stamp.
std::vector<std::string> LogEntries(const std::string& log) {
  constexpr std::size_t kStampLength = 15;  // "hhmmss.mmm.sss "
  const auto stampOf = [](const std::string& line) {
    if (line.size() < kStampLength) return std::string();
    for (std::size_t i = 0; i < kStampLength; ++i) {
      const char c = line[i];
      // Positions 6 and 10 must hold a dot, position 14 the blank and the rest digits, as in
      // "101530.250.125 ". The cast is needed because isdigit is undefined for negative char
      // values.
      const bool right = i == 6 || i == 10 ? c == '.' : i == 14 ? c == ' ' : std::isdigit(static_cast<unsigned char>(c)) != 0;
      if (!right) return std::string();
    }
    return line.substr(0, kStampLength);
  };
  std::vector<std::string> entries;
  std::string lastStamp;
  bool continues = false;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // getline takes off only the line feed. A carriage return left on the line would count in its
    // length, and a full piece would no longer measure kLineLength.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string stamp = stampOf(line);
    const std::string text = stamp.empty() ? line : line.substr(kStampLength);
    // A piece is joined only when the one before it filled its line and both carry the same stamp.
    // The vector cannot be empty here, since continues is set only after an entry was stored.
    if (continues && !stamp.empty() && stamp == lastStamp) {
      entries.back() += text;
    } else {
      entries.push_back(text);
    }
    lastStamp = stamp;
    // An entry of two and a half line lengths comes as two full pieces and a half one: the full
    // ones leave this true, the half one ends the entry. A line without a stamp is an entry by
    // itself.
    continues = !stamp.empty() && text.size() == static_cast<std::size_t>(CErrorLog::kLineLength);
  }
  return entries;
}

class UpdateProgramTest : public UpdateFixture {
 protected:
  UpdateProgramTest() {
    // No control to start again: the restart's refusal is part of what the operator sees.
    setup.mainProgram = "c:/qen/no-such-control.exe";
  }

  // Runs the update and returns every status line in the order shown, each as long as it stayed.
  std::vector<std::string> Run(const char* commandLine) {
    UpdateProgram program(clock, setup);
    std::vector<std::string> shown;
    // The callback refers to locals of this call, so the clock must not be used for sleeping
    // between two runs; the next Run replaces it.
    clock.onSleep = [&](DWORD milliseconds) {
      // Sleeps of another length are ignored. A line that stays for two status periods is listed
      // twice.
      if (milliseconds == UpdateSetup::kStatusMilliseconds) shown.push_back(program.StatusWindow().GetTextA());
    };
    EXPECT_EQ(program.RunUpdate(commandLine), 0);
    return shown;
  }

  static std::vector<std::string> Checking(const std::string& second) {
    std::vector<std::string> lines;
    std::string line = "Update " + second + " Software: Checking system files";
    // The += yields the grown line itself and the vector keeps a copy, so the entries end in ". ",
    // ". . " and so on, one for each dot.
    for (int i = 0; i < UpdateSetup::kCheckingDots; ++i) lines.push_back(line += ". ");
    return lines;
  }

  UpdateSetup setup;
  // Built from the base class's machine, which therefore exists already, and destroyed before it.
  const qen::test::WorkingFolder working{machine.QenFolder()};
};

// The cases that take the firmware path have a second word beginning with s, in either case of
// letter; "MASTER" and a missing word go straight to the disk search.
TEST_F(UpdateProgramTest, TheSecondWordChoosesInstallationOrFirmwareAndTheOperatorSeesEachStep) {
  struct Case {
    const char* commandLine;
    const char* second;
    bool firmware;
  } cases[] = {
      {"QENInstall", "", false},          {"QENInstall MASTER", "MASTER", false}, {"QENInstall slave", "slave", true},
      {"QENInstall S", "S", true},        {"QENInstall Setup x", "Setup", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.commandLine);
    // The command line stays for two status periods, hence the two equal entries.
    std::vector<std::string> expected{test.commandLine, test.commandLine};
    for (const std::string& line : Checking(test.second)) expected.push_back(line);
    expected.push_back("Files are OK.  Looking for an upgrade disk...");
    // Without a board the firmware download fails; without a disk the installation does.
    if (test.firmware) expected.push_back("Updating Slave EEPROM. Please Wait.");
    expected.push_back("Looking for an upgrade disk... NOT FOUND\nTrying to restart...");
    expected.push_back("Don't know how to restart...");
    expected.push_back("Done.");
    EXPECT_EQ(Run(test.commandLine), expected);
  }
  // Checks the helper against a literal text, because the comparisons above take their expected
  // lines from it.
  EXPECT_EQ(Checking("").front(), "Update  Software: Checking system files. ") << "two blanks without a second word";
}

// A short name alone is renamed and keeps its text; beside a full name it is removed and the full
// file stays as it was; without a short name no correction is reported.
TEST_F(UpdateProgramTest, TheLanguageFileGetsItsFullName) {
  struct Case {
    bool shortName;
    bool fullName;
    const char* outcome;
    const char* fullText;
  } cases[] = {
      {true, false, "Correcting language file naming error: QENEngli.mls RENAMED.", "short"},
      {true, true, "Correcting language file naming error: QENEngli.mls REMOVED.", "full"},
      {false, true, nullptr, "full"},
  };
  const fs::path folder = machine.QenFolder();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.outcome ? test.outcome : "nothing to correct");
    // The case before leaves QENEnglish.mls behind, so both names are cleared first. Removing a
    // missing file is no error.
    fs::remove(folder / "QENEngli.mls");
    fs::remove(folder / "QENEnglish.mls");
    if (test.shortName) std::ofstream(folder / "QENEngli.mls") << "short";
    if (test.fullName) std::ofstream(folder / "QENEnglish.mls") << "full";
    const std::vector<std::string> shown = Run("QENInstall MASTER");
    const auto at = std::find(shown.begin(), shown.end(), "Correcting language file naming error:");
    if (test.outcome) {
      ASSERT_NE(at, shown.end());
      // The outcome is read from the line after the heading, so that line has to exist before it
      // is dereferenced.
      ASSERT_NE(at + 1, shown.end());
      EXPECT_EQ(*(at + 1), test.outcome);
    } else {
      EXPECT_EQ(at, shown.end());
    }
    EXPECT_FALSE(fs::exists(folder / "QENEngli.mls"));
    EXPECT_EQ(ReadText(folder / "QENEnglish.mls"), test.fullText);
  }
}

TEST_F(UpdateProgramTest, TheUpdateDisksExtractorRunsWithItsArgumentsAndIsLogged) {
  const fs::path disk = machine.Path() / "A";
  // The disk's extractor notes the arguments it got, one a line.
  {
    // The inner block closes the script before the update starts it: its text is then on disk, and
    // Linux refuses to execute a file that is still open for writing.
    std::ofstream script(disk / "extract.exe", std::ios::binary);
    script << "#!/bin/sh\nfor word in \"$0\" \"$@\"; do echo \"$word\"; done > \"$QEN_ROOT/C/QEN/extract-arguments.txt\"\n";
  }
  // The stream creates the file without execute permission, which a script needs to be started.
  fs::permissions(disk / "extract.exe", fs::perms::owner_all);
  std::ofstream(disk / "QENSYS1.cab", std::ios::binary) << "cabinet";
  const std::vector<std::string> shown = Run("QENInstall MASTER");
  const auto copying = std::find(shown.begin(), shown.end(), "Copying system update files. Please Wait.");
  ASSERT_NE(copying, shown.end());
  ASSERT_NE(copying + 1, shown.end());
  EXPECT_EQ(*(copying + 1), "Extracting files...");
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "Looking for an upgrade disk... NOT FOUND\nTrying to restart..."),
            shown.end());
  const std::string arguments = ReadText(machine.QenFolder() / "extract-arguments.txt");
  // The first line is $0, the script's own path, which depends on the machine's folder, so the
  // comparison starts after it. Without a line feed, npos + 1 wraps to 0 and the whole text is
  // compared.
  EXPECT_EQ(arguments.substr(arguments.find('\n') + 1), "/E\n/Y\n/L\nc:/qen\nA:/qensys1.cab\n");
  // The line names the extractor by its full path, however long this machine's folders make it.
  const std::string log = ReadText(machine.QenFolder() / "QENInstall.txt");
  const std::vector<std::string> entries = LogEntries(log);
  const std::string started = "Started: " + (disk / "extract.exe").string() + " (A:/extract /E /Y /L c:/qen A:/qensys1.cab)";
  EXPECT_NE(std::find(entries.begin(), entries.end(), started), entries.end()) << log;
}

TEST_F(UpdateProgramTest, AnExtractorWithoutTheCabinetIsNoUpdateDisk) {
  // The extractor is there but QENSYS1.cab is not, and the run must end as it does with an empty
  // drive.
  std::ofstream(machine.Path() / "A" / "extract.exe") << "#!/bin/sh\n";
  const std::vector<std::string> shown = Run("QENInstall MASTER");
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "Copying system update files. Please Wait."), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Looking for an upgrade disk... NOT FOUND\nTrying to restart..."),
            shown.end());
}

}  // namespace
