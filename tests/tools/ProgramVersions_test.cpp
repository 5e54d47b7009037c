// Every program of the installation carries the build's version in its file; code 33 reads those of the
// option programs from there without starting them.

#include "framework/VersionText.h"
#include "platform/VersionResource.h"
#include "service/codes/InformationCodes.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using qen::test::TestFolder;

// File names inside QEN_INSTALL_DIR. A program that is not listed here is not checked by the loop
// below.
const char* const kPrograms[] = {"QEN",      "Blockpad", "QECheckIO", "QENConvert", "QENInstall",
                                 "QENInput", "NclFetch", "QENQEL",    "QENKeydeck"};

// Reads the version out of each file on disk and compares it with the text built into this test
// program. An ASSERT that fails ends the whole loop, so the programs after that one go unchecked
// in that run.
TEST(ProgramVersions, EveryProgramCarriesTheVersionTheControlShows) {
  const std::string own = BuildVersionText();
  for (const char* program : kPrograms) {
    const fs::path file = fs::path(QEN_INSTALL_DIR) / program;
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::optional<std::string> version = ProgramVersionText(file.string());
    ASSERT_TRUE(version.has_value()) << program;
    // Built together: the same version text, up to the hour of the build stamp.
    EXPECT_EQ(version->substr(0, 5), "4.2 (") << program << ": " << *version;
    // The expected ending is nine characters long, hence the 9. A shorter text would make the
    // unsigned subtraction wrap and substr throw.
    EXPECT_EQ(version->substr(version->size() - 9), " - 4091 )") << program << ": " << *version;
    EXPECT_EQ(version->size(), own.size()) << program << ": " << *version;
  }
  // This test program's own file gives what it shows of itself.
  EXPECT_EQ(ProgramVersionText(fs::read_symlink("/proc/self/exe").string()), own);
}

// Each file fails in a different way, and all must give an empty optional rather than an error or
// a partial stamp.
TEST(ProgramVersions, FilesWithoutAVersionGiveNone) {
  TestFolder folder("versions");
  // The stream is closed before the path is returned, so the bytes are on disk when the table's
  // paths are read.
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  };
  std::ifstream real(fs::path(QEN_INSTALL_DIR) / "QENConvert", std::ios::binary);
  // The first 4096 bytes of a real program make a file that begins like one but must yield no
  // stamp.
  std::string head(4096, '\0');
  real.read(head.data(), static_cast<std::streamsize>(head.size()));
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing", (folder / "none").string()},
      {"empty", write("empty", "")},
      {"text", write("text", "#!/bin/sh\necho MARKER01 QENSTAMP\n")},
      {"program cut short", write("cut", head)},
      {"a folder", folder.Path().string()},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadVersionStamp(c.path).has_value()) << c.name;
}

TEST(ProgramVersions, TheStampIsReadFromItsMarkers) {
  // The lengths are given because a plain literal would end at its first zero byte. The record is
  // 8 bytes of opening marker, 4 of counter with the low byte first, 8 and 8 of markers, 12 of
  // date and 9 of time, 49 in all.
  std::string record = std::string("MARKER01") + std::string("\x0c\x00\x00\x00", 4) + "MARKER02" + "QENSTAMP" +
                       std::string("Dec 24 2026\0", 12) + std::string("07:01:59\0", 9);
  // Three bytes in front put the record at offset 3, so the parser has to search for it and cannot
  // rely on alignment.
  const std::optional<VersionStamp> stamp = ParseVersionStamp(std::string(3, '\0') + record);
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(stamp->date, "Dec 24 2026");
  EXPECT_EQ(stamp->time, "07:01:59");
  EXPECT_EQ(stamp->counter, 12);
  // Dropping 4 of the 49 bytes leaves the time as "07:01" without its closing zero.
  EXPECT_FALSE(ParseVersionStamp(record.substr(0, record.size() - 4)).has_value()) << "cut short";
  EXPECT_FALSE(ParseVersionStamp("MARKER01\x01").has_value()) << "cut inside the counter";
  std::string broken = record;
  // Offset 12 is the 8 bytes of the first marker plus the 4 of the counter, so exactly the second
  // marker is replaced.
  broken.replace(12, 8, "MARKERXX");
  EXPECT_FALSE(ParseVersionStamp(broken).has_value()) << "no closing marker";
}

// Code 33 finds the launcher in the installation and lists it; the DXF option is not installed here.
TEST(ProgramVersions, CodeThirtyThreeListsTheInstalledOptionPrograms) {
  // The quoted name is the environment variable the code under test reads, while the bare macro
  // still means the real installation. The link is added between two calls, so the list has to be
  // built anew on the second.
  TestFolder installation("options");
  ScopedEnvironment installed("QEN_INSTALL_DIR", installation.Path().string());
  EXPECT_TRUE(OptionProgramVersions().empty()) << "no option programs, no lines";
  fs::create_symlink(fs::path(QEN_INSTALL_DIR) / "QENConvert", installation / "QENConvert");
  const auto options = OptionProgramVersions();
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options[0].shortName, "QENCONVERT.EXE");
  EXPECT_EQ(options[0].version, ProgramVersionText((fs::path(QEN_INSTALL_DIR) / "QENConvert").string()).value());
}

}  // namespace
