/*
 * Checks the Windows file calls against real host folders: opening, sharing, reading, copying,
 * moving, attributes, listings, the current folder and drives. The tests call through drive paths,
 * often in another letter case than the file on disk, and then look at the host side with Read or
 * std::filesystem. Most failures are checked in two parts, the return value and then GetLastError,
 * which has to be read before another call can change it.
 */
#include "platform/Files.h"
#include "platform/LastError.h"

#include "tests/platform/MachineFolders.h"

#include <cstring>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Files = MachineFolders;

// Leaves the share mode to the caller, since the sharing tests depend on it; attributes and
// security stay at their defaults.
HANDLE Open(const char* path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Returns the names in the order the search gives them, with a slash after each folder. A search
// that cannot start gives a single entry with its error code, so a comparison with expected names
// fails and shows the reason.
std::vector<std::string> List(const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data{};
  const HANDLE find = FindFirstFile(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return {"error " + std::to_string(GetLastError())};
  do {
    names.push_back(std::string(data.cFileName) + ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
  } while (FindNextFile(find, &data));
  // The loop ends on any failure of FindNextFile; this code tells a finished listing from a broken
  // one.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  return names;
}

TEST_F(Files, WrittenBytesReadBackAtTheirOffsets) {
  UniqueHandle file(Open("C:\\QEN\\data.bin", GENERIC_WRITE | GENERIC_READ, 0, CREATE_ALWAYS));
  ASSERT_TRUE(file);
  // CREATE_ALWAYS succeeds for a new file and for an existing one, and only the last error tells
  // them apart: success here, ERROR_ALREADY_EXISTS when the file is opened again below.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  DWORD count = 0;
  EXPECT_TRUE(WriteFile(file.get(), "hello world", 11, &count, nullptr));
  EXPECT_EQ(count, 11u);
  EXPECT_EQ(GetFileSize(file.get(), nullptr), 11u);
  // The new position is counted from the start: 11 bytes less 5 is 6, where world begins.
  EXPECT_EQ(SetFilePointer(file.get(), -5, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  EXPECT_TRUE(ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 5u);
  EXPECT_STREQ(buffer, "world");
  EXPECT_TRUE(ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 0u) << "end of file reads nothing and succeeds";
  EXPECT_EQ(SetFilePointer(file.get(), -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  // The handle shares nothing, so it must be closed before CREATE_ALWAYS can open the same file
  // again.
  file.reset();
  EXPECT_EQ(Read("C/QEN/data.bin"), "hello world");

  UniqueHandle again(Open("c:\\qen\\DATA.BIN", GENERIC_WRITE, 0, CREATE_ALWAYS));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  again.reset();
  EXPECT_EQ(Read("C/QEN/data.bin"), "") << "always-create empties the file";
}

TEST_F(Files, FailuresGiveTheWindowsCodes) {
  Write("C/QEN/full/one.txt", "1");
  Write("C/QEN/file.txt", "f");
  fs::create_directories(root_ / "C/QEN/empty");
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas that capture nothing, so the cases cannot use
    // the fixture and spell out their paths.
    bool (*action)();
    DWORD error;
  };
  // A missing last part gives ERROR_FILE_NOT_FOUND, while a missing folder on the way to it gives
  // ERROR_PATH_NOT_FOUND. An existing target gives ERROR_FILE_EXISTS from CREATE_NEW and CopyFile,
  // but ERROR_ALREADY_EXISTS from CreateDirectory and MoveFile.
  const Case cases[] = {
      {"open missing file",
       [] { return Open("C:\\QEN\\none.txt", GENERIC_READ, 0, OPEN_EXISTING) != INVALID_HANDLE_VALUE; },
       ERROR_FILE_NOT_FOUND},
      {"open in missing folder",
       [] { return Open("C:\\QEN\\no\\x.txt", GENERIC_READ, 0, OPEN_EXISTING) != INVALID_HANDLE_VALUE; },
       ERROR_PATH_NOT_FOUND},
      {"create new over a file",
       [] { return Open("C:\\QEN\\file.txt", GENERIC_WRITE, 0, CREATE_NEW) != INVALID_HANDLE_VALUE; },
       ERROR_FILE_EXISTS},
      {"open a folder", [] { return Open("C:\\QEN\\full", GENERIC_READ, 0, OPEN_EXISTING) != INVALID_HANDLE_VALUE; },
       ERROR_ACCESS_DENIED},
      {"create existing folder", [] { return CreateDirectory("C:\\QEN\\full", nullptr) != FALSE; },
       ERROR_ALREADY_EXISTS},
      {"create folder in missing folder", [] { return CreateDirectory("C:\\QEN\\no\\new", nullptr) != FALSE; },
       ERROR_PATH_NOT_FOUND},
      {"remove full folder", [] { return RemoveDirectory("C:\\QEN\\FULL") != FALSE; }, ERROR_DIR_NOT_EMPTY},
      {"remove missing folder", [] { return RemoveDirectory("C:\\QEN\\none") != FALSE; }, ERROR_FILE_NOT_FOUND},
      {"delete missing file", [] { return DeleteFile("C:\\QEN\\none.txt") != FALSE; }, ERROR_FILE_NOT_FOUND},
      {"delete a folder", [] { return DeleteFile("C:\\QEN\\empty") != FALSE; }, ERROR_ACCESS_DENIED},
      {"copy missing file", [] { return CopyFile("C:\\QEN\\none.txt", "C:\\QEN\\b.txt", FALSE) != FALSE; },
       ERROR_FILE_NOT_FOUND},
      {"copy onto kept file", [] { return CopyFile("C:\\QEN\\full\\one.txt", "C:\\QEN\\file.txt", TRUE) != FALSE; },
       ERROR_FILE_EXISTS},
      {"copy into missing folder", [] { return CopyFile("C:\\QEN\\file.txt", "C:\\QEN\\no\\f.txt", FALSE) != FALSE; },
       ERROR_PATH_NOT_FOUND},
      {"move onto a file", [] { return MoveFile("C:\\QEN\\full\\one.txt", "C:\\QEN\\file.txt") != FALSE; },
       ERROR_ALREADY_EXISTS},
      {"replace a folder",
       [] { return MoveFileEx("C:\\QEN\\file.txt", "C:\\QEN\\empty", MOVEFILE_REPLACE_EXISTING) != FALSE; },
       ERROR_ACCESS_DENIED},
      {"attributes of missing", [] { return GetFileAttributes("C:\\QEN\\none") != INVALID_FILE_ATTRIBUTES; },
       ERROR_FILE_NOT_FOUND},
      {"list missing folder", [] { return FindFirstFile("C:\\QEN\\no\\*.*", nullptr) != INVALID_HANDLE_VALUE; },
       ERROR_PATH_NOT_FOUND},
      {"list without match",
       [] {
         // The folder exists here and only the match is lacking, hence another code than for the
         // missing folder above.
         WIN32_FIND_DATA d;
         return FindFirstFile("C:\\QEN\\*.zzz", &d) != INVALID_HANDLE_VALUE;
       },
       ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Neighbouring cases often expect the same code, so one left over from the case before could
    // pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(c.action()) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(Read("C/QEN/file.txt"), "f") << "refused copies and moves leave the target";
  EXPECT_EQ(Read("C/QEN/full/one.txt"), "1");
}

TEST_F(Files, UnsharedOpensExcludeOthers) {
  Write("C/QEN/state.txt", "old");
  UniqueHandle first(Open("C:\\QEN\\state.txt", GENERIC_WRITE, 0, OPEN_EXISTING));
  ASSERT_TRUE(first);
  SetLastError(0);
  // The second open offers to share, but the first handle's share mode of 0 decides and it is
  // refused.
  EXPECT_EQ(Open("C:\\QEN\\state.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // CREATE_ALWAYS would empty the file, so the sharing check has to come before the truncation.
  EXPECT_EQ(Open("C:\\QEN\\state.txt", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read("C/QEN/state.txt"), "old") << "a refused always-create must not empty the file";
  EXPECT_FALSE(DeleteFile("C:\\QEN\\state.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  first.reset();
  // Both handles only read and both allow reading, so they can be open together.
  UniqueHandle shared1(Open("C:\\QEN\\state.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  UniqueHandle shared2(Open("C:\\QEN\\state.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_TRUE(shared1 && shared2);
  // Neither handle shares deletion, so both are closed before DeleteFile.
  shared1.reset();
  shared2.reset();
  EXPECT_TRUE(DeleteFile("C:\\QEN\\STATE.TXT"));
}

TEST_F(Files, CopyMoveAndFolders) {
  Write("C/QEN/a.txt", "text");
  EXPECT_TRUE(CreateDirectory("A:\\BACKUP", nullptr));
  // TRUE means fail if the target exists; this first copy succeeds because the folder is new and
  // empty.
  EXPECT_TRUE(CopyFile("C:\\QEN\\A.TXT", "A:\\BACKUP\\a.txt", TRUE));
  EXPECT_EQ(Read("A/BACKUP/a.txt"), "text");
  // New text in the source shows that the next copy really overwrites the target, found here under
  // another letter case.
  Write("C/QEN/a.txt", "newer");
  EXPECT_TRUE(CopyFile("C:\\QEN\\a.txt", "A:\\backup\\A.txt", FALSE));
  EXPECT_EQ(Read("A/BACKUP/a.txt"), "newer");
  EXPECT_TRUE(MoveFile("A:\\BACKUP\\a.txt", "A:\\moved.txt"));
  EXPECT_EQ(Read("A/moved.txt"), "newer");
  Write("A/next.txt", "newest");
  EXPECT_TRUE(MoveFileEx("A:\\next.txt", "A:\\MOVED.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read("A/moved.txt"), "newest");
  EXPECT_EQ(GetFileAttributes("A:\\BACKUP"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes("A:\\moved.txt") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(RemoveDirectory("A:\\BACKUP"));
  // Only the first entry is looked at, and the order of entries is not fixed, so BACKUP has to be
  // removed before this check.
  EXPECT_EQ(fs::directory_iterator(root_ / "A")->path().filename(), "moved.txt") << "no copy left behind";
}

TEST_F(Files, ReadOnlyFilesRefuseDeletionAndCopiesUntilMadeNormal) {
  Write("C/QEN/Errors.txt", "log");
  EXPECT_TRUE(SetFileAttributes("C:\\QEN\\Errors.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes("C:\\QEN\\Errors.txt") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFile("C:\\QEN\\Errors.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  Write("C/QEN/Errors2.txt", "new");
  // FALSE allows overwriting, yet the read-only attribute of the target still refuses the copy,
  // and likewise the replacing move below.
  EXPECT_FALSE(CopyFile("C:\\QEN\\Errors2.txt", "C:\\QEN\\Errors.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Read("C/QEN/Errors.txt"), "log");
  EXPECT_FALSE(MoveFileEx("C:\\QEN\\Errors2.txt", "C:\\QEN\\Errors.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Read("C/QEN/Errors.txt"), "log");
  EXPECT_EQ(Read("C/QEN/Errors2.txt"), "new") << "a refused move keeps its source";
  // Setting FILE_ATTRIBUTE_NORMAL clears the read-only mark, after which the same copy and the
  // deletion go through.
  EXPECT_TRUE(SetFileAttributes("C:\\QEN\\Errors.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(CopyFile("C:\\QEN\\Errors2.txt", "C:\\QEN\\Errors.txt", FALSE));
  EXPECT_TRUE(DeleteFile("C:\\QEN\\Errors.txt"));
  EXPECT_FALSE(SetFileAttributes("C:\\QEN\\Errors.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, ListingsFollowTheWindowsRules) {
  Write("C/QEN/b.txt", "");
  Write("C/QEN/A.QEN", "");
  Write("C/QEN/sub/x.qen", "");
  Write("C/top.txt", "");
  // List does not sort, so this also fixes the order: the two dot entries first, then the names.
  // The pattern *.* matches sub too, though it has no dot.
  EXPECT_EQ(List("C:\\QEN\\*.*"), (std::vector<std::string>{"./", "../", "A.QEN", "b.txt", "sub/"}));
  EXPECT_EQ(List("C:\\QEN\\*.qen"), (std::vector<std::string>{"A.QEN"}));
  EXPECT_EQ(List("C:\\QEN\\?.TXT"), (std::vector<std::string>{"b.txt"}));
  EXPECT_EQ(List("*.*").size(), 5u) << "relative to the current folder";
  EXPECT_EQ(List("C:\\*.*"), (std::vector<std::string>{"QEN/", "top.txt"})) << "a drive root has no dots";
  // A pattern without wildcards finds the one file and returns its name as spelled on disk.
  EXPECT_EQ(List("C:\\QEN\\SUB\\X.QEN"), (std::vector<std::string>{"x.qen"}));
}

TEST_F(Files, CurrentFolderIsADrivePath) {
  char buffer[MAX_PATH];
  // On success the length leaves out the closing null, 6 for C:\QEN; when the buffer is too small
  // the size needed includes it, 7.
  EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buffer), 6u);
  EXPECT_STREQ(buffer, "C:\\QEN");
  EXPECT_EQ(GetCurrentDirectory(6, buffer), 7u) << "too small: the size needed";
  EXPECT_TRUE(SetCurrentDirectory("a:\\"));
  GetCurrentDirectory(MAX_PATH, buffer);
  EXPECT_STREQ(buffer, "A:\\");
  EXPECT_FALSE(SetCurrentDirectory("C:\\NOWHERE"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, DrivesAreTheFoldersThatExist) {
  char buffer[64];
  // Filled with x so that the nulls checked below must have been written by the call.
  std::memset(buffer, 'x', sizeof buffer);
  // Two roots of three characters, each with its null, make 8. The list ends with one more null,
  // so a buffer of 8 is too small and 9 is returned.
  EXPECT_EQ(GetLogicalDriveStrings(sizeof buffer, buffer), 8u);
  EXPECT_EQ(std::string(buffer, 9), std::string("A:\\\0C:\\\0\0", 9));
  EXPECT_EQ(GetLogicalDriveStrings(8, buffer), 9u);
  struct Case {
    const char* root;
    UINT type;
  };
  // A null root asks about the current drive, here C:, while an empty string names no root.
  const Case cases[] = {{"A:\\", DRIVE_REMOVABLE},
                        {"c:\\", DRIVE_FIXED},
                        {"Q:\\", DRIVE_NO_ROOT_DIR},
                        {nullptr, DRIVE_FIXED},
                        {"", DRIVE_NO_ROOT_DIR}};
  for (const Case& c : cases) EXPECT_EQ(GetDriveType(c.root), c.type) << (c.root ? c.root : "current");
  ULARGE_INTEGER available{}, total{}, free{};
  EXPECT_TRUE(GetDiskFreeSpaceEx("C:\\", &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(available.QuadPart, total.QuadPart);
  DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
  EXPECT_TRUE(GetDiskFreeSpace("C:\\", &sectors, &bytes, &freeClusters, &clusters));
  // Sectors per cluster times bytes per sector gives a cluster of 4096 bytes.
  EXPECT_EQ(sectors * bytes, 4096u);
  EXPECT_FALSE(GetDiskFreeSpaceEx("Q:\\", &available, &total, &free));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(Files, TheSystemDirectoryIsAFolderOnDriveC) {
  char buffer[MAX_PATH];
  // The path has 19 characters, so a buffer of 19 has no room for the null and the call below
  // returns 20.
  EXPECT_EQ(GetSystemDirectoryA(buffer, MAX_PATH), 19u);
  EXPECT_STREQ(buffer, "C:\\WINDOWS\\system32");
  EXPECT_TRUE(fs::is_directory(root_ / "C/WINDOWS/system32"));
  EXPECT_EQ(GetSystemDirectory(buffer, 19), 20u);
}

}  // namespace
