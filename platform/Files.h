#pragma once
// Files and folders by Windows path (DrivePaths.h), with the last-error codes Windows gives.

#include "platform/Handles.h"
#include "platform/KernelTypes.h"

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

// Opens the named file itself: a link in its place is refused (ERROR_CANT_ACCESS_FILE), never followed.
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;

// Sharing is honoured between all opens, in every process: an open without sharing excludes every
// other, and a shared one excludes an unshared one (ERROR_SHARING_VIOLATION).
HANDLE CreateFile(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPVOID overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Any of the three may be null. Creation gives the time of the last change of the file's status.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL FlushFileBuffers(HANDLE file);

BOOL DeleteFile(LPCSTR path);
// The copy is written beside the target and renamed over it, so a failed copy leaves the old target.
BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists);
// The bytes as the file's whole new content, written beside it, flushed and renamed over it: the old
// file stays whole until the new one is, and a kill leaves no copy. A folder, a read-only file or a
// file held open without sharing is refused as CreateFile refuses to overwrite it.
BOOL ReplaceFileContents(LPCSTR path, LPCVOID bytes, DWORD length);
BOOL MoveFile(LPCSTR existing, LPCSTR target);
// MOVEFILE_REPLACE_EXISTING puts the file in the target's place in one step; a read-only target, a
// folder or a file open without sharing stays.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
BOOL MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags);
BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectory(LPCSTR path);
// Hidden: names beginning with a dot; read-only: files this process may not write.
DWORD GetFileAttributes(LPCSTR path);
// Only read-only has a meaning here: it takes the write permission away, its absence gives it back.
BOOL SetFileAttributes(LPCSTR path, DWORD attributes);

// "*" and "?" match without regard to case; "*.*" matches every name. "." and ".." are listed except
// at a drive's root, as Windows does; the other names follow in order without regard to case.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data);
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE find);

DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);

BOOL GetDiskFreeSpace(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                      LPDWORD totalClusters);
BOOL GetDiskFreeSpaceEx(LPCSTR directory, PULARGE_INTEGER freeBytesAvailable, PULARGE_INTEGER totalBytes,
                        PULARGE_INTEGER totalFreeBytes);
// A: and B: are removable, the other drives whose folders exist fixed.
UINT GetDriveType(LPCSTR root);
// "A:\", "C:\", ... for every drive whose folder exists, each ended by NUL, and a final NUL.
DWORD GetLogicalDriveStrings(DWORD bufferLength, LPSTR buffer);
// "C:\WINDOWS\system32", a folder on drive C: that is made when missing.
UINT GetSystemDirectory(LPSTR buffer, UINT size);

inline HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                          DWORD flags, HANDLE templateFile) {
  return CreateFile(path, access, share, attributes, disposition, flags, templateFile);
}
inline DWORD GetFileAttributesA(LPCSTR path) { return GetFileAttributes(path); }
inline UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return GetSystemDirectory(buffer, size); }
inline BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectors, LPDWORD bytes, LPDWORD free, LPDWORD total) {
  return GetDiskFreeSpace(root, sectors, bytes, free, total);
}
inline BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER available, PULARGE_INTEGER total,
                                PULARGE_INTEGER free) {
  return GetDiskFreeSpaceEx(directory, available, total, free);
}
