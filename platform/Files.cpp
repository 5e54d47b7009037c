/*
 * Serves the Win32 file, folder, search and drive calls through POSIX ones. A path comes in
 * Windows form, is translated to a host path, and is checked for what Windows would refuse before
 * the system call runs. An errno then becomes a last-error code through ErrorFor or
 * LastErrorFromErrno. Open files and searches live in kernel objects behind handles, and later
 * calls look those up by type. Sharing rests on flock() locks held by the open descriptors, which
 * deleting, moving and replacing probe first.
 */
#include "platform/Files.h"

#include "platform/DrivePaths.h"
#include "platform/FilePieces.h"
#include "platform/FileReplace.h"
#include "platform/KernelObject.h"
#include "platform/LastError.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Owns one descriptor. Destroying the object closes it, which also drops the flock() that
// TakeShare put on it, so sharing ends with the object.
class FileObject final : public KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

struct FoundEntry {
  std::string name;
  struct stat info;
};

void FillFindData(const FoundEntry& entry, LPWIN32_FIND_DATA data);

// Holds a finished listing and a cursor. FindFirstFile reads the whole folder before making it, so
// files added or removed later do not change a running search.
class FindObject final : public KernelObject {
 public:
  explicit FindObject(std::vector<FoundEntry> entries) : entries_(std::move(entries)) {}
  bool Next(LPWIN32_FIND_DATA data) {
    // At the end data is left as it was, and further calls keep returning false.
    if (next_ >= entries_.size()) return false;
    FillFindData(entries_[next_++], data);
    return true;
  }

 private:
  std::vector<FoundEntry> entries_;
  std::size_t next_ = 0;
};

// Returns FALSE so that callers can set the error and leave in one statement. Functions with
// another failure value use the comma operator: the error is set first, then that value is
// returned.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A null path becomes an empty one, for which stat, mkdir and chdir fail with ENOENT, so callers
// need no null check of their own before them.
std::string HostPath(LPCSTR path) { return path ? TranslatePath(path) : std::string(); }

bool IsFolder(const std::string& host) {
  struct stat info {};
  return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A bare name such as "a.txt" has an empty parent, which stands for the current folder. Without
// the "." the stat in IsFolder would fail and a missing file would be reported as a missing path.
std::string ParentOf(const std::string& host) {
  const std::string parent = fs::path(host).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Windows tells a missing file (2) from a missing folder on the way to it (3).
DWORD ErrorFor(int error, const std::string& host) {
  // The code arrives by value, so the stat inside IsFolder may overwrite errno without changing
  // the result.
  if (error == ENOENT && !IsFolder(ParentOf(host))) return ERROR_PATH_NOT_FOUND;
  return LastErrorFromErrno(error);
}

// Must follow the failed call directly, since any system call in between could replace errno.
BOOL FailErrno(const std::string& host) { return Fail(ErrorFor(errno, host)); }

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// plain char can give for bytes above 127.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Wildcard match with one backtracking point, so the work is bounded by the lengths' product.
bool Matches(const std::string& pattern, const std::string& name) {
  // Without this case "*.*" would demand a dot in the name and miss names such as "README".
  if (pattern == "*.*" || pattern == "*") return true;
  const std::string p = Lower(pattern);
  const std::string n = Lower(name);
  // star is the place of the last "*" in the pattern, mark the place in the name up to which that
  // "*" has swallowed characters. "a*c" against "abcc": "a" matches, the star sets mark to 1, "b"
  // fails and moves mark to 2, "c" matches but leaves one character over, so mark goes to 3 and
  // the last "c" ends both.
  std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      // Retries just after the star with one more character given to it. Earlier stars need no
      // retry, because the latest one can absorb whatever they could.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The name is used up here, so the pattern matches only if nothing but stars was left of it.
  return pi == p.size();
}

// The Unix epoch itself, tv_sec 0, gives 116444736000000000 ticks, split into high 0x019DB1DE and
// low 0xD53E8000.
FILETIME ToFileTime(const timespec& time) {
  // 100-ns steps since 1601, the Windows epoch.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(time.tv_sec) + 11644473600ull) * 10000000ull +
                          static_cast<ULONGLONG>(time.tv_nsec) / 100u;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Only the owner's write bit decides read-only, and folders are never given it. A file ".profile"
// with mode 0444 gets hidden, read-only and archive: 0x02 + 0x01 + 0x20 = 0x23.
DWORD AttributesOf(const std::string& name, const struct stat& info) {
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // The name may be empty, as filename() returns for a path ending in a separator, so that is
  // tested before its first character. "." and ".." begin with a dot but are not hidden.
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (!S_ISDIR(info.st_mode)) {
    if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
  }
  return attributes;
}

void FillFindData(const FoundEntry& entry, LPWIN32_FIND_DATA data) {
  *data = {};
  data->dwFileAttributes = AttributesOf(entry.name, entry.info);
  data->ftCreationTime = ToFileTime(entry.info.st_ctim);
  data->ftLastAccessTime = ToFileTime(entry.info.st_atim);
  data->ftLastWriteTime = ToFileTime(entry.info.st_mtim);
  // Folders report size 0. The 64-bit size is split in two: 5 GiB is 0x140000000, so high is 1 and
  // low is 0x40000000.
  const auto size = S_ISDIR(entry.info.st_mode) ? 0 : static_cast<ULONGLONG>(entry.info.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  // The structure was zeroed above and the last byte is never written, so a name cut at MAX_PATH -
  // 1 still ends in NUL.
  std::strncpy(data->cFileName, entry.name.c_str(), MAX_PATH - 1);
}

// Shares are flock()s on the open file: an unshared open holds it exclusively.
bool TakeShare(int fd, DWORD shareMode) {
  // Either read or write sharing gives a shared lock. flock() has no finer kinds, so two opens
  // that both share get along whichever of the two they name.
  const int kind = (shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE)) ? LOCK_SH : LOCK_EX;
  // LOCK_NB makes a conflict fail at once instead of waiting for the other holder.
  return flock(fd, kind | LOCK_NB) == 0;
}

// Probes with a descriptor of its own. flock() locks belong to the open file description, so this
// also finds an exclusive open made by the same process. The probe asks for a shared lock, which
// other shared holders do not block. A file that cannot be opened, such as a missing one, counts
// as not held.
bool IsOpenUnshared(const std::string& host) {
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool unshared = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return unshared;
}

// Null means the drive of the current folder, and there is no letter if that folder lies on no
// drive. Otherwise only the first two characters count: "c:\docs" gives 'C', while a relative or
// share path gives nothing.
std::optional<char> DriveLetterOf(LPCSTR root) {
  if (!root) {
    std::error_code error;
    const auto current = DrivePathOf(fs::current_path(error).string());
    if (!current) return std::nullopt;
    return (*current)[0];
  }
  if (std::isalpha(static_cast<unsigned char>(root[0])) && root[1] == ':') {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
  }
  return std::nullopt;
}

// Copies from the current offsets until read() returns 0. On false, errno still holds the cause,
// as nothing else is called after the failure.
bool CopyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write() may take fewer bytes than asked, so the rest of the block is offered again from
    // where it stopped.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
  }
}

}  // namespace

// Opens first, then takes the share, then truncates, and hands out the handle last. Success also
// sets the last error, which callers read to learn whether the file was there before.
HANDLE CreateFile(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                  DWORD flagsAndAttributes, HANDLE) {
  if (!path || !*path) {
    Fail(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::string host = HostPath(path);
  const bool reading = desiredAccess & GENERIC_READ;
  const bool writing = desiredAccess & GENERIC_WRITE;
  // Without either access right the file is opened for reading, as open() needs one of the modes.
  // O_CLOEXEC keeps the descriptor, and the lock with it, out of programs started by exec.
  int flags = O_CLOEXEC | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
  const bool ownFileOnly = flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT;
  if (ownFileOnly) flags |= O_NOFOLLOW;
  // Has to be asked before open(), because O_CREAT would make the file and hide that it was
  // missing.
  const bool existed = access(host.c_str(), F_OK) == 0;
  switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: break;
    default: Fail(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  // open() lets a folder be opened for reading, so folders are turned away here for each
  // disposition.
  if (IsFolder(host)) {
    Fail(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  const int fd = open(host.c_str(), flags, 0666);
  if (fd < 0) {
    // With O_NOFOLLOW a link as the last part of the path makes open() fail with ELOOP.
    if (ownFileOnly && errno == ELOOP) {
      Fail(ERROR_CANT_ACCESS_FILE);
      return INVALID_HANDLE_VALUE;
    }
    Fail(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFor(errno, host));
    return INVALID_HANDLE_VALUE;
  }
  // The object owns the descriptor from here on, so the error returns below close it without
  // further code.
  auto file = std::make_shared<FileObject>(fd);
  if (!TakeShare(fd, shareMode)) {
    Fail(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  // Truncate only once the share is ours, so a refused open leaves the file alone.
  if ((creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING) && ftruncate(fd, 0) != 0) {
    Fail(LastErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // ERROR_ALREADY_EXISTS goes with a valid handle here. It tells callers of CREATE_ALWAYS and
  // OPEN_ALWAYS that they did not make the file.
  const bool reportExisting = existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return NewHandle(std::move(file));
}

// Reads until the request is filled or the file ends. The end is no error: the call returns TRUE
// with a smaller count, and with 0 once nothing is left.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID) {
  const auto file = LookUpHandleAs<FileObject>(handle);
  if (bytesRead) *bytesRead = 0;
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  DWORD done = 0;
  while (done < bytesToRead) {
    const ssize_t got = read(file->fd(), static_cast<char*>(buffer) + done, bytesToRead - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(LastErrorFromErrno(errno));
    if (got == 0) break;
    done += static_cast<DWORD>(got);
    // Kept up to date in each round, so a failure halfway still reports the bytes that arrived.
    if (bytesRead) *bytesRead = done;
  }
  return TRUE;
}

// Repeats after short writes, so TRUE means that all the bytes were taken. On failure the count
// tells how many were written before it.
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPVOID) {
  const auto file = LookUpHandleAs<FileObject>(handle);
  if (bytesWritten) *bytesWritten = 0;
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  DWORD done = 0;
  while (done < bytesToWrite) {
    const ssize_t put = write(file->fd(), static_cast<const char*>(buffer) + done, bytesToWrite - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Fail(LastErrorFromErrno(errno));
    done += static_cast<DWORD>(put);
    if (bytesWritten) *bytesWritten = done;
  }
  return TRUE;
}

// Works out the target from a base and an offset before moving, so that a negative target can be
// refused with the position unchanged.
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  const auto file = LookUpHandleAs<FileObject>(handle);
  if (!file) return Fail(ERROR_INVALID_HANDLE), INVALID_SET_FILE_POINTER;
  // With distanceHigh the two halves form one signed 64-bit offset: high -1 and low -10 give -10,
  // high 1 and low 0 give 4294967296. Without it the 32-bit distance keeps its sign. The low half
  // is cast to DWORD first, or its sign would spill into the high one.
  const off_t offset = distanceHigh
                           ? static_cast<off_t>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                static_cast<DWORD>(distance))
                           : static_cast<off_t>(distance);
  const int whence = moveMethod == FILE_CURRENT ? SEEK_CUR : moveMethod == FILE_END ? SEEK_END : SEEK_SET;
  const off_t current = lseek(file->fd(), 0, SEEK_CUR);
  const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : lseek(file->fd(), 0, SEEK_END);
  if (base + offset < 0) {
    // Finding the end moved the file position there, so the refused call puts it back.
    lseek(file->fd(), current, SEEK_SET);
    return Fail(ERROR_NEGATIVE_SEEK), INVALID_SET_FILE_POINTER;
  }
  const off_t position = lseek(file->fd(), base + offset, SEEK_SET);
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(position) >> 32);
  // A valid position can have 0xFFFFFFFF as its low half, the same as the failure value. The
  // cleared last error lets callers tell the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  const auto file = LookUpHandleAs<FileObject>(handle);
  struct stat info {};
  if (!file || fstat(file->fd(), &info) != 0) return Fail(ERROR_INVALID_HANDLE), INVALID_FILE_SIZE;
  const auto size = static_cast<ULONGLONG>(info.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size);
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  const auto file = LookUpHandleAs<FileObject>(handle);
  struct stat info {};
  if (!file || fstat(file->fd(), &info) != 0) return Fail(ERROR_INVALID_HANDLE);
  if (creation) *creation = ToFileTime(info.st_ctim);
  if (lastAccess) *lastAccess = ToFileTime(info.st_atim);
  if (lastWrite) *lastWrite = ToFileTime(info.st_mtim);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  const auto file = LookUpHandleAs<FileObject>(handle);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  return fsync(file->fd()) == 0 ? TRUE : Fail(LastErrorFromErrno(errno));
}

// POSIX asks for write permission on the folder, not the file, so unlink() alone would remove
// read-only files and files held unshared. The checks before it supply the Windows refusals. lstat
// looks at a link itself, which is also what unlink() removes.
BOOL DeleteFile(LPCSTR path) {
  const std::string host = HostPath(path);
  struct stat info {};
  if (lstat(host.c_str(), &info) != 0) return FailErrno(host);
  if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (!(info.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  if (IsOpenUnshared(host)) return Fail(ERROR_SHARING_VIOLATION);
  return unlink(host.c_str()) == 0 ? TRUE : FailErrno(host);
}

BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
  const std::string from = HostPath(existing);
  const std::string to = HostPath(target);
  struct stat info {};
  if (stat(from.c_str(), &info) != 0) return FailErrno(from);
  if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  struct stat existingTarget {};
  const bool targetExists = stat(to.c_str(), &existingTarget) == 0;
  if (failIfExists && targetExists) return Fail(ERROR_FILE_EXISTS);
  // A read-only target stays, as on Windows.
  if (targetExists && (S_ISDIR(existingTarget.st_mode) || !(existingTarget.st_mode & S_IWUSR))) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return FailErrno(from);
  // Taken from the stat made before the copy, so the access time is the one from before this read.
  const timespec times[2] = {info.st_atim, info.st_mtim};
  // failIfExists: a target that appeared meanwhile is kept.
  const int error = ReplaceHostFile(
      to, info.st_mode & 0777,
      [&](int copy) { return CopyContents(source, copy) && futimens(copy, times) == 0; }, failIfExists);
  close(source);
  if (error == 0) return TRUE;
  // The result is kept in a variable, so closing the source cannot disturb the code reported here.
  return Fail(error == EEXIST ? ERROR_FILE_EXISTS : ErrorFor(error, to));
}

BOOL ReplaceFileContents(LPCSTR path, LPCVOID bytes, DWORD length) {
  return ReplaceFileContentsInPieces(path, [&](const ContentPiece& put) { return put(static_cast<const char*>(bytes), length); });
}

// The writer gets a put function that it may call repeatedly, each call appending the next piece
// to the new file. Its own result is handed on as the success of the filling.
BOOL ReplaceFileContentsInPieces(LPCSTR path, const std::function<bool(const ContentPiece& put)>& writer) {
  const std::string host = HostPath(path);
  struct stat info {};
  const bool exists = stat(host.c_str(), &info) == 0;
  // Refused as CreateFile would refuse to overwrite: a folder, a read-only file, a file held unshared.
  if (exists && (S_ISDIR(info.st_mode) || !(info.st_mode & S_IWUSR))) return Fail(ERROR_ACCESS_DENIED);
  if (IsOpenUnshared(host)) return Fail(ERROR_SHARING_VIOLATION);
  // An existing file passes its permission bits on to the new one, without set-id or sticky bits.
  // Otherwise NewFileMode() decides.
  const int error = ReplaceHostFile(host, exists ? (info.st_mode & 0777) : NewFileMode(), [&](int descriptor) {
    return writer([descriptor](const char* bytes, std::size_t length) { return WriteAllBytes(descriptor, bytes, length); });
  });
  return error == 0 ? TRUE : Fail(ErrorFor(error, host));
}

BOOL MoveFile(LPCSTR existing, LPCSTR target) { return MoveFileEx(existing, target, 0); }

// rename() replaces an existing target without asking, so the refusals must come before it. With
// flags 0 an existing target gives ERROR_ALREADY_EXISTS. With replacement, neither side may be a
// folder.
BOOL MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags) {
  const std::string from = HostPath(existing);
  const std::string to = HostPath(target);
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat info {};
  if (lstat(from.c_str(), &info) != 0) return FailErrno(from);
  struct stat kept {};
  if (lstat(to.c_str(), &kept) == 0) {
    if (!replace) return Fail(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(info.st_mode) || S_ISDIR(kept.st_mode) || !(kept.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
    if (IsOpenUnshared(to)) return Fail(ERROR_SHARING_VIOLATION);
  }
  if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
  // EXDEV means that the two paths lie on different file systems, which rename() cannot cross.
  // Other errors end the move.
  if (errno != EXDEV) return FailErrno(to);
  // Another drive on another file system: files move by copy and delete, folders do not move.
  if (!CopyFile(existing, target, replace ? FALSE : TRUE)) return FALSE;
  // The source goes only after the copy has succeeded. If it cannot be removed, both files remain
  // and the call fails.
  return unlink(from.c_str()) == 0 ? TRUE : FailErrno(from);
}

// Makes the last folder only. A missing parent gives ENOENT, which ErrorFor turns into
// ERROR_PATH_NOT_FOUND.
BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  const std::string host = HostPath(path);
  if (mkdir(host.c_str(), 0777) == 0) return TRUE;
  return errno == EEXIST ? Fail(ERROR_ALREADY_EXISTS) : FailErrno(host);
}

BOOL RemoveDirectory(LPCSTR path) {
  const std::string host = HostPath(path);
  if (rmdir(host.c_str()) == 0) return TRUE;
  if (errno == ENOTDIR) return Fail(ERROR_DIRECTORY);
  // POSIX allows both EEXIST and ENOTEMPTY for a folder with entries. The second takes the common
  // errno mapping below.
  if (errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
  return FailErrno(host);
}

DWORD GetFileAttributes(LPCSTR path) {
  const std::string host = HostPath(path);
  struct stat info {};
  if (stat(host.c_str(), &info) != 0) return FailErrno(host), INVALID_FILE_ATTRIBUTES;
  const DWORD attributes = AttributesOf(fs::path(host).filename().string(), info);
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes) {
  const std::string host = HostPath(path);
  struct stat info {};
  if (stat(host.c_str(), &info) != 0) return FailErrno(host);
  // Folders are left alone and reported as done, because their write bit governs creating and
  // removing entries, not the folder's own content.
  if (S_ISDIR(info.st_mode)) return TRUE;
  // Read-only takes the write bit from everyone, and clearing it returns only the owner's: 0664
  // becomes 0444, then 0644.
  const mode_t mode =
      (attributes & FILE_ATTRIBUTE_READONLY) ? info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : info.st_mode | S_IWUSR;
  return chmod(host.c_str(), mode & 07777) == 0 ? TRUE : FailErrno(host);
}

// Splits the pattern at the last separator, colon included: "C:\docs\*.txt" searches "C:\docs\"
// for "*.txt", and "C:*.c" searches "C:" for "*.c". Wildcards therefore work in the last part
// only. The matches are collected and sorted before the first is returned.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data) {
  std::string windows = pattern ? pattern : "";
  const std::size_t separator = windows.find_last_of("\\/:");
  const std::string namePattern = separator == std::string::npos ? windows : windows.substr(separator + 1);
  const std::string folderPart = separator == std::string::npos ? "." : windows.substr(0, separator + 1);
  const std::string folder = TranslatePath(folderPart);
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
  // A pattern ending in a separator names no file, so it finds nothing even when the folder
  // exists.
  if (!directory || namePattern.empty()) {
    Fail(directory ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const auto drivePath = DrivePathOf(folder);
  // A drive path of three characters has the form "C:\", the root, where the dot entries are left
  // out.
  const bool driveRoot = drivePath && drivePath->size() == 3;
  std::vector<FoundEntry> dots, names;
  while (const dirent* entry = readdir(directory.get())) {
    const std::string name = entry->d_name;
    const bool dot = name == "." || name == "..";
    if ((dot && driveRoot) || !Matches(namePattern, name)) continue;
    FoundEntry found{name, {}};
    // Skips entries that vanished since readdir() and links whose target is missing.
    if (stat((folder + "/" + name).c_str(), &found.info) != 0) continue;
    (dot ? dots : names).push_back(std::move(found));
  }
  // Sorting by length puts "." before "..", as readdir() promises no order.
  std::sort(dots.begin(), dots.end(), [](auto& a, auto& b) { return a.name.size() < b.name.size(); });
  std::sort(names.begin(), names.end(), [](auto& a, auto& b) { return Lower(a.name) < Lower(b.name); });
  dots.insert(dots.end(), names.begin(), names.end());
  if (dots.empty()) {
    Fail(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>(std::move(dots));
  // The list is not empty here, so this fills data and leaves the cursor on the second entry for
  // FindNextFile.
  find->Next(data);
  SetLastError(ERROR_SUCCESS);
  return NewHandle(std::move(find));
}

BOOL FindNextFile(HANDLE handle, LPWIN32_FIND_DATA data) {
  const auto find = LookUpHandleAs<FindObject>(handle);
  if (!find) return Fail(ERROR_INVALID_HANDLE);
  return find->Next(data) ? TRUE : Fail(ERROR_NO_MORE_FILES);
}

BOOL FindClose(HANDLE handle) {
  // The typed lookup keeps a handle that is not a search from being closed through this call.
  if (!LookUpHandleAs<FindObject>(handle)) return Fail(ERROR_INVALID_HANDLE);
  return CloseHandle(handle);
}

// The two results count differently: a copied path is returned without its NUL, a needed size with
// it. For "C:\docs", 7 characters, a buffer of 7 returns 8 and one of 8 is filled and returns 7. A
// folder on no drive is given as its host path.
DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer) {
  std::error_code error;
  const std::string host = fs::current_path(error).string();
  if (error) return Fail(LastErrorFromErrno(error.value()));
  const std::string windows = DrivePathOf(host).value_or(host);
  if (!buffer || bufferLength <= windows.size()) return static_cast<DWORD>(windows.size() + 1);
  std::memcpy(buffer, windows.c_str(), windows.size() + 1);
  return static_cast<DWORD>(windows.size());
}

BOOL SetCurrentDirectory(LPCSTR path) {
  const std::string host = HostPath(path);
  if (chdir(host.c_str()) == 0) return TRUE;
  return errno == ENOENT ? Fail(ERROR_FILE_NOT_FOUND) : FailErrno(host);
}

// Expresses the byte counts of GetDiskFreeSpaceEx in fixed clusters of 8 * 512 = 4096 bytes,
// whatever the real file system uses. 10 GiB is thus 2621440 clusters.
BOOL GetDiskFreeSpace(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                      LPDWORD totalClusters) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceEx(root, &available, &total, &free)) return FALSE;
  constexpr DWORD kSectors = 8, kBytes = 512, kCluster = kSectors * kBytes;
  // Larger counts stop at the biggest DWORD instead of wrapping round to a small number.
  auto clusters = [](ULONGLONG bytes) { return static_cast<DWORD>(std::min<ULONGLONG>(bytes / kCluster, 0xFFFFFFFF)); };
  if (sectorsPerCluster) *sectorsPerCluster = kSectors;
  if (bytesPerSector) *bytesPerSector = kBytes;
  if (freeClusters) *freeClusters = clusters(available.QuadPart);
  if (totalClusters) *totalClusters = clusters(total.QuadPart);
  return TRUE;
}

BOOL GetDiskFreeSpaceEx(LPCSTR directory, PULARGE_INTEGER freeBytesAvailable, PULARGE_INTEGER totalBytes,
                        PULARGE_INTEGER totalFreeBytes) {
  const std::string host = directory ? HostPath(directory) : ".";
  struct statvfs info {};
  if (statvfs(host.c_str(), &info) != 0)
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : LastErrorFromErrno(errno));
  // f_bavail is what ordinary users may fill, while f_bfree below includes reserved blocks. The
  // cast comes first so that the product is formed in 64 bits.
  if (freeBytesAvailable) freeBytesAvailable->QuadPart = static_cast<ULONGLONG>(info.f_bavail) * info.f_frsize;
  if (totalBytes) totalBytes->QuadPart = static_cast<ULONGLONG>(info.f_blocks) * info.f_frsize;
  if (totalFreeBytes) totalFreeBytes->QuadPart = static_cast<ULONGLONG>(info.f_bfree) * info.f_frsize;
  return TRUE;
}

UINT GetDriveType(LPCSTR root) {
  const auto letter = DriveLetterOf(root);
  if (!letter) return DRIVE_NO_ROOT_DIR;
  if (!IsFolder(DriveFolder(*letter))) return DRIVE_NO_ROOT_DIR;
  return *letter == 'A' || *letter == 'B' ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

// Each drive takes four characters, its NUL included. With A: and C: the list has 8, so a buffer
// of 8 is too short and 9 is returned; a buffer of 9 is filled and 8 is returned.
DWORD GetLogicalDriveStrings(DWORD bufferLength, LPSTR buffer) {
  std::string drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (IsFolder(DriveFolder(letter))) drives += std::string(1, letter) + ":\\" + '\0';
  }
  if (!buffer || bufferLength <= drives.size()) return static_cast<DWORD>(drives.size() + 1);
  std::memcpy(buffer, drives.data(), drives.size());
  buffer[drives.size()] = '\0';
  return static_cast<DWORD>(drives.size());
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  static const char kSystemDirectory[] = "C:\\WINDOWS\\system32";
  std::error_code error;
  // Runs before the size check, so even a call that only asks for the length makes the folder. A
  // failure to make it is ignored, and the path is returned all the same.
  fs::create_directories(TranslatePath(kSystemDirectory), error);
  const UINT length = sizeof kSystemDirectory - 1;
  if (!buffer || size <= length) return length + 1;
  std::memcpy(buffer, kSystemDirectory, length + 1);
  return length;
}
