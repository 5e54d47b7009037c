/*
 * Splits paths as plain text and resolves the browse folder against real folders. The split
 * functions work from the path alone. The folder tests run on a machine root on disk, where drive
 * D: is the folder D that SetUp makes. They share the browse folder in the configuration:
 * SetBrowseDir changes it, while GetBrowseDirNoSlash and a document's GetFullPath read it, so it
 * has to be set before each check.
 */
#include "screens/progio/BrowsePaths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "events/ProgramDoc.h"
#include "framework/TString.h"
#include "settings/CConfig.h"
#include "tests/support/TestFolder.h"

namespace {

// A dot counts only after the last backslash and not as the first character, so C:\Q.D\PART and
// .QEN have no extension. Without one, the base is the whole path.
TEST(SplitExtension, SplitsAtTheLastDotOfTheFileName) {
  struct Case {
    const char* path;
    bool found;
    const char* base;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\QEN\\PART.QEN", true, "C:\\QEN\\PART", ".QEN"},
      {"A.B.GCD", true, "A.B", ".GCD"},
      {"PART.", true, "PART", "."},
      {"PART", false, "PART", ""},
      {".QEN", false, ".QEN", ""},
      {"C:\\Q.D\\PART", false, "C:\\Q.D\\PART", ""},
      {"A:X", false, "A:X", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    // The old text makes a check fail if an output is left unwritten, even when the result is
    // false.
    std::string base = "old";
    std::string extension = "old";
    EXPECT_EQ(SplitExtension(c.path, base, extension), c.found) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
}

// The backslashes around the directory are dropped: C:\A\B\X gives C:, A\B and X. A server name
// takes the drive's place. A single leading backslash stays with the file.
TEST(SplitPath, SplitsDriveFoldersAndFile) {
  struct Case {
    const char* path;
    const char* drive;
    const char* directory;
    const char* file;
  };
  const Case cases[] = {
      {"C:\\QEN\\X.QEN", "C:", "QEN", "X.QEN"},
      {"C:\\X.QEN", "C:", "", "X.QEN"},
      {"C:\\A\\B\\X", "C:", "A\\B", "X"},
      {"C:\\", "C:", "", ""},
      {"C:", "C:", "", ""},
      {"C:X.QEN", "C:", "", ""},
      {"\\\\SERVER\\SHARE\\X", "\\\\SERVER", "SHARE", "X"},
      {"\\\\SERVER", "\\\\SERVER", "", ""},
      {"QEN\\X", "", "QEN", "X"},
      {"X.QEN", "", "", "X.QEN"},
      {"\\X", "", "", "\\X"},
  };
  for (const Case& c : cases) {
    std::string drive = "old";
    std::string directory = "old";
    std::string file = "old";
    SplitPath(c.path, drive, directory, file);
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(directory, c.directory) << c.path;
    EXPECT_EQ(file, c.file) << c.path;
  }
}

class BrowseFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(machine.QenFolder() / "SUB" / "DEEP");
    std::filesystem::create_directories(machine.Path() / "D");
    // A plain file, so that the PART.QEN case below shows an existing name being refused because
    // it is no folder.
    std::FILE* file = std::fopen((machine.QenFolder() / "PART.QEN").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    GetConfig().ProgIoCurrentDir.Assign("C:\\QEN");
  }

  static std::string Folder() { return GetConfig().ProgIoCurrentDir.GetText(); }

  qen::test::MachineRoot machine{"browse"};
};

TEST_F(BrowseFolder, ResolvesRelativeNamesAndParentsWithinTheDrive) {
  struct Case {
    const char* start;
    const char* path;
    bool changed;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\QEN", "SUB", true, "C:\\QEN\\SUB"},
      {"C:\\QEN", "SUB\\DEEP", true, "C:\\QEN\\SUB\\DEEP"},
      {"C:\\QEN\\SUB", "C:\\QEN\\SUB\\..", true, "C:\\QEN"},
      {"C:\\QEN\\SUB\\DEEP", "..\\..", true, "C:\\QEN"},
      {"C:\\QEN", "..", true, "C:\\"},
      {"C:\\", "C:\\..", true, "C:\\"},
      {"C:\\", "..\\..\\..", true, "C:\\"},
      {"C:\\QEN", "D:\\", true, "D:\\"},
      {"C:\\QEN", "C:\\QEN\\.\\SUB\\", true, "C:\\QEN\\SUB"},
      {"C:\\QEN", "MISSING", false, "C:\\QEN"},
      {"C:\\QEN", "PART.QEN", false, "C:\\QEN"},
      {"C:\\QEN", "Q:\\", false, "C:\\QEN"},
  };
  for (const Case& c : cases) {
    GetConfig().ProgIoCurrentDir.Assign(c.start);
    EXPECT_EQ(SetBrowseDir(c.path), c.changed) << c.start << " + " << c.path;
    EXPECT_EQ(Folder(), c.folder) << c.start << " + " << c.path;
  }
}

TEST_F(BrowseFolder, RefusesAPathTooLongForTheSystem) {
  const std::string name(300, 'A');
  // This existing folder's name is the start of the longer one, and must not be taken in its
  // place.
  std::filesystem::create_directories(machine.QenFolder() / std::string(200, 'A'));
  EXPECT_FALSE(SetBrowseDir(name.c_str()));
  EXPECT_EQ(Folder(), "C:\\QEN");
}

TEST_F(BrowseFolder, GivesTheFolderWithoutItsTrailingBackslash) {
  struct Case {
    const char* folder;
    const char* text;
  };
  const Case cases[] = {{"C:\\", "C:"}, {"C:\\QEN\\", "C:\\QEN"}, {"C:\\QEN", "C:\\QEN"}, {"", ""}};
  for (const Case& c : cases) {
    GetConfig().ProgIoCurrentDir.Assign(c.folder);
    TString text("stale");
    EXPECT_EQ(GetBrowseDirNoSlash(text), TextLength(c.text)) << c.folder;
    EXPECT_STREQ(text.GetText(), c.text) << c.folder;
  }
}

// The document's name has no extension; the path adds .QEN. A drive root already ends in a
// backslash, so no second one goes in.
TEST_F(BrowseFolder, AProgramDocumentLiesInTheBrowseFolder) {
  struct Case {
    const char* folder;
    const char* path;
  };
  const Case cases[] = {{"C:\\QEN\\SUB", "C:\\QEN\\SUB\\PART.QEN"}, {"C:\\", "C:\\PART.QEN"}};
  CProgramDoc doc;
  doc.name = "PART";
  for (const Case& c : cases) {
    ASSERT_TRUE(SetBrowseDir(c.folder));
    std::string path;
    doc.GetFullPath(path);
    EXPECT_EQ(path, c.path) << c.folder;
  }
}

}  // namespace
