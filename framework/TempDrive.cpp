/*
 * Picks drive C or D by comparing the free megabytes on each.
 */
#include "framework/TempDrive.h"

#include "platform/Files.h"

unsigned long GetFreeDiskSpaceMB(const char* root) {
  switch (GetDriveType(root)) {
    case DRIVE_UNKNOWN:
    case DRIVE_NO_ROOT_DIR:
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
      return 0;
    default:
      break;
  }
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExA(root, &available, nullptr, nullptr)) return 0;
  return static_cast<unsigned long>(available.QuadPart >> 20);
}

const char* TempDriveFor(unsigned long freeMbC, unsigned long freeMbD) {
  // C needs at least twice the space of D: 100 against 50 picks C, 100 against 51 picks D, and 0
  // against 0 picks C.
  return freeMbC / 2 >= freeMbD ? "C:\\" : "D:\\";
}

void PickTempDrive(char* buffer) {
  const char* drive = TempDriveFor(GetFreeDiskSpaceMB("C:\\"), GetFreeDiskSpaceMB("D:\\"));
  // Copies three characters and the closing zero, so the buffer needs 4 bytes.
  for (int i = 0; i < 4; ++i) buffer[i] = drive[i];
}
