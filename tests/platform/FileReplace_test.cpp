/*
 * Checks that replacing a file either succeeds whole or leaves the old contents, and that copies
 * left behind by an interrupted write are recognised and removed. Failures are made with real
 * means: a limit on file size, a read-only attribute, a handle that shares nothing. Folder
 * listings after the calls show whether a copy was left.
 */
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/LastError.h"

#include "tests/platform/MachineFolders.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using WholeFiles = MachineFolders;

// Sorted because a directory iterator gives its entries in no fixed order.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes past a byte limit fail as on a full disk, for one test.
class FileSizeLimit {
 public:
  // SIGXFSZ ends the process by default; once it is ignored, the write past the limit returns an
  // error instead. Only the soft limit is lowered, so the destructor may raise it again without
  // special rights.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back before the signal handler, so no write can meet the low limit with the
  // default action in force.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(WholeFiles, ReplacingKeepsTheOldFileWholeWhenTheWriteFails) {
  Write("C/QEN/BIG.QEN", "OLD PROGRAM\n");
  const std::string big(64 * 1024, 'N');
  {
    // 4096 bytes of the 65536 fit, so the write fails part way. The inner block ends the limit
    // before the same replacement is tried again.
    const FileSizeLimit full(4096);
    EXPECT_FALSE(ReplaceFileContents("C:\\QEN\\BIG.QEN", big.data(), static_cast<DWORD>(big.size())));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  }
  EXPECT_EQ(Read("C/QEN/BIG.QEN"), "OLD PROGRAM\n");
  EXPECT_EQ(Names(root_ / "C" / "QEN"), std::vector<std::string>{"BIG.QEN"}) << "no copy is left";
  EXPECT_TRUE(ReplaceFileContents("C:\\QEN\\BIG.QEN", big.data(), static_cast<DWORD>(big.size())));
  EXPECT_EQ(Read("C/QEN/BIG.QEN"), big);
  EXPECT_EQ(Names(root_ / "C" / "QEN"), std::vector<std::string>{"BIG.QEN"});
}

TEST_F(WholeFiles, ReplacingKeepsThePermissionsAndRefusesWhatCreateFileRefuses) {
  Write("C/QEN/A.QEN", "A\n");
  // A mode of 0640 must survive the replacement, even if the new contents arrive in a newly made
  // file.
  chmod(Host("C/QEN/A.QEN").c_str(), 0640);
  EXPECT_TRUE(ReplaceFileContents("C:\\QEN\\A.QEN", "B\n", 2));
  struct stat info {};
  ASSERT_EQ(stat(Host("C/QEN/A.QEN").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Read("C/QEN/A.QEN"), "B\n");

  fs::create_directories(root_ / "C" / "QEN" / "FOLDER.QEN");
  Write("C/QEN/LOCKED.QEN", "L\n");
  Write("C/QEN/READONLY.QEN", "R\n");
  ASSERT_TRUE(SetFileAttributes("C:\\QEN\\READONLY.QEN", FILE_ATTRIBUTE_READONLY));
  // A share mode of 0 keeps other opens out for as long as this handle lives, which is to the end
  // of the test.
  UniqueHandle held(CreateFileA("C:\\QEN\\LOCKED.QEN", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held);
  struct Case {
    const char* path;
    DWORD error;
  };
  const Case cases[] = {
      {"C:\\QEN\\FOLDER.QEN", ERROR_ACCESS_DENIED},
      {"C:\\QEN\\READONLY.QEN", ERROR_ACCESS_DENIED},
      {"C:\\QEN\\LOCKED.QEN", ERROR_SHARING_VIOLATION},
      {"C:\\QEN\\NO\\SUCH.QEN", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ReplaceFileContents(c.path, "X\n", 2)) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  EXPECT_EQ(Read("C/QEN/READONLY.QEN"), "R\n");
  EXPECT_EQ(Read("C/QEN/LOCKED.QEN"), "L\n");
  ASSERT_TRUE(SetFileAttributes("C:\\QEN\\READONLY.QEN", FILE_ATTRIBUTE_NORMAL));
}

TEST_F(WholeFiles, OnlyCopiesOfTheControlsOwnPatternCountAsStale) {
  struct Case {
    const char* name;
    bool stale;
  };
  // After a name ending in .ini or .QEN, in either case, a stale copy has .~qen and six letters or
  // digits, or a dot and six that mix both. So backup, six letters without a digit, is kept, and
  // a1b2c is one too short.
  const Case cases[] = {
      {"QENConfig.ini.~qenAb12Cd", true}, {"BIG.QEN.~qenzzzzzz", true},    {"QENConfig.ini.a1B2c3", true},
      {"BIG.QEN.Xy9kQ2", true},           {"big.qen.x7y8z9", true},        {"QENConfig.ini.backup", false},
      {"QENConfig.ini.BACKUP", false},    {"BIG.QEN.a1b2c", false},        {"notes.txt.a1B2c3", false},
      {"BIG.QEN", false},                 {"QENConfig.ini.~qen12", false}, {"QENConfig.ini.~qenAb-2Cd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsStaleCopyName(c.name), c.stale) << c.name;

  Write("C/QEN/QENConfig.ini", "[A]\r\n");
  Write("C/QEN/QENConfig.ini.a1B2c3", "[A");
  Write("C/QEN/PROGRAMS/BIG.QEN.~qenAb12Cd", "half");
  Write("C/QEN/PROGRAMS/BIG.QEN", "whole");
  Write("C/QEN/QENConfig.ini.backup", "kept");
  // The count of 2 includes the copy in PROGRAMS, so the search goes into subfolders.
  EXPECT_EQ(RemoveStaleCopies(Host("C/QEN")), 2);
  EXPECT_EQ(Names(root_ / "C" / "QEN"),
            (std::vector<std::string>{"PROGRAMS", "QENConfig.ini", "QENConfig.ini.backup"}));
  EXPECT_EQ(Names(root_ / "C" / "QEN" / "PROGRAMS"), std::vector<std::string>{"BIG.QEN"});
}

}  // namespace
