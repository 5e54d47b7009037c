/*
 * Maps one fixed-size struct from a file into each process that opens it, so that bytes stored by
 * one reach the others. Open sizes, maps and stamps the file; the pointer it returns is the
 * mapping itself and goes back through Close, not delete. WindowIndex finds an address's place in
 * the table that also sizes the windows.
 */
#include "platform/SimulatedHardware.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

SimulatedHardware* SimulatedHardware::Open(const std::string& file, struct stat* opened) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Both sides may create the file; growing it only once its size is short keeps what is written.
  if (fstat(fd, &info) != 0 ||
      (info.st_size < static_cast<off_t>(sizeof(SimulatedHardware)) && ftruncate(fd, sizeof(SimulatedHardware)) != 0)) {
    const int error = errno;
    close(fd);
    errno = error;
    return nullptr;
  }
  if (opened) *opened = info;
  void* memory = mmap(nullptr, sizeof(SimulatedHardware), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping outlives the descriptor, which can be closed at once; errno is saved first because
  // close may change it.
  const int error = errno;
  close(fd);
  if (memory == MAP_FAILED) {
    errno = error;
    return nullptr;
  }
  auto* shared = static_cast<SimulatedHardware*>(memory);
  std::memcpy(shared->magic, kMagic, sizeof kMagic);
  return shared;
}

void SimulatedHardware::Close(SimulatedHardware* shared) {
  if (shared) munmap(shared, sizeof(SimulatedHardware));
}

int SimulatedHardware::WindowIndex(DWORD physicalAddress) {
  for (std::size_t i = 0; i < std::size(kMemoryWindowAddresses); ++i) {
    if (kMemoryWindowAddresses[i] == physicalAddress) return static_cast<int>(i);
  }
  return -1;
}
