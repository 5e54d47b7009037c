/*
 * Carries port reads, port writes and memory window requests to one of three backends: a shared
 * simulator file, the real ports and /dev/mem, or one that refuses everything. The free functions
 * at the end call Backend() each time, which picks the backend from the environment and creates it
 * on first use. Port numbers and window requests are checked before they reach an array or the
 * hardware, and a refused one ends in HardwareFault. Mappings are kept rather than replaced,
 * because callers go on using the pointers they were given.
 */
#include "platform/Hardware.h"

#include "platform/Installation.h"
#include "platform/SimulatedHardware.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define QEN_HAS_PORT_IO 1
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The upper bound is exclusive: 0x300 to 0x307 pass, 0x308 does not.
bool IsBoardPort(WORD port) { return port >= kFirstBoardPort && port < kFirstBoardPort + kBoardPortCount; }

// A length from 1 to 0x4000 is accepted; zero is refused.
bool FitsWindow(DWORD physicalAddress, DWORD length) {
  return SimulatedHardware::WindowIndex(physicalAddress) >= 0 && length > 0 && length <= kMemoryWindowSize;
}

class HardwareBackend {
 public:
  virtual ~HardwareBackend() = default;
  virtual BYTE In(WORD port) = 0;
  virtual void Out(WORD port, BYTE value) = 0;
  virtual BYTE* Map(DWORD physicalAddress, DWORD length) = 0;
};

class NoHardware final : public HardwareBackend {
 public:
  BYTE In(WORD) override { throw HardwareFault("no hardware: port read"); }
  void Out(WORD, BYTE) override { throw HardwareFault("no hardware: port write"); }
  BYTE* Map(DWORD, DWORD) override { throw HardwareFault("no hardware: memory window"); }
};

class SimulatedBackend final : public HardwareBackend {
 public:
  explicit SimulatedBackend(std::string file) : file_(std::move(file)) {}
  ~SimulatedBackend() override {
    for (SimulatedHardware* mapping : mappings_) SimulatedHardware::Close(mapping);
  }

  BYTE In(WORD port) override {
    SimulatedHardware& shared = Current();
    const std::size_t index = Index(port);
    BYTE value = LoadShared(shared.inputs[index]);
    // matrixPort holds the port's index plus one, so 0 means that no matrix is wired. The last
    // byte written to the port selects columns, and the rows of each selected column are ORed into
    // the input. With input 0x01, output 0x05 (columns 0 and 2), matrixRows[0] = 0x10 and
    // matrixRows[2] = 0x02, the result is 0x13.
    if (LoadShared(shared.matrixPort) == index + 1) {
      const BYTE driven = LoadShared(shared.outputs[index]);
      for (int column = 0; column < 8; ++column) {
        if (driven & (1 << column)) value |= LoadShared(shared.matrixRows[column]);
      }
    }
    return value;
  }
  // Outputs are stored apart from inputs, so a written byte affects a later In only by driving
  // matrix columns.
  void Out(WORD port, BYTE value) override { StoreShared(Current().outputs[Index(port)], value); }
  BYTE* Map(DWORD physicalAddress, DWORD length) override {
    const int index = SimulatedHardware::WindowIndex(physicalAddress);
    SimulatedHardware& shared = Current();
    // FitsWindow must come first: index is negative for an unknown address, and the short circuit
    // keeps it from being used as a subscript.
    if (!FitsWindow(physicalAddress, length) || !LoadShared(shared.windowAttached[index])) {
      throw HardwareFault("no board memory behind the window");
    }
    return shared.windows[index];
  }

 private:
  // The file as it is now: a simulator that starts afresh makes a new file, and the control follows.
  // Earlier mappings stay, since callers may still hold window pointers into them.
  SimulatedHardware& Current() {
    // Guards the mapping list and the file identity, which every port access and window request
    // goes through.
    std::lock_guard lock(mutex_);
    struct stat info {};
    // Device and inode together identify the file, so a new file under the same path is noticed at
    // the next access. The check for an empty list forces the first opening.
    const bool same =
        stat(file_.c_str(), &info) == 0 && !mappings_.empty() && info.st_dev == device_ && info.st_ino == inode_;
    if (!same) {
      SimulatedHardware* mapping = SimulatedHardware::Open(file_, &info);
      // Throwing before the members change keeps the old identity, so the next access tries to
      // open the file again.
      if (!mapping) throw HardwareFault("cannot open the hardware file " + file_);
      mappings_.push_back(mapping);
      device_ = info.st_dev;
      inode_ = info.st_ino;
    }
    return *mappings_.back();
  }
  static std::size_t Index(WORD port) {
    if (!IsBoardPort(port)) throw HardwareFault("no port there");
    return port - kFirstBoardPort;
  }

  std::string file_;
  std::mutex mutex_;
  std::vector<SimulatedHardware*> mappings_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

class LinuxBackend final : public HardwareBackend {
 public:
  BYTE In(WORD port) override {
    Permit(port);
#ifdef QEN_HAS_PORT_IO
    return inb(port);
#else
    // Never reached, since Permit throws on such a processor; it only gives the function a return
    // value.
    return 0;
#endif
  }
  void Out(WORD port, BYTE value) override {
    Permit(port);
#ifdef QEN_HAS_PORT_IO
    // outb takes the value first and the port second, the reverse of Out.
    outb(value, port);
#else
    (void)value;
#endif
  }
  BYTE* Map(DWORD physicalAddress, DWORD length) override {
    if (!FitsWindow(physicalAddress, length)) throw HardwareFault("no board memory there");
    std::lock_guard lock(mutex_);
    auto found = mappings_.find(physicalAddress);
    if (found != mappings_.end()) return found->second;
    const int fd = open("/dev/mem", O_RDWR | O_SYNC | O_CLOEXEC);
    if (fd < 0) throw HardwareFault(std::string("/dev/mem: ") + std::strerror(errno));
    // The whole window is mapped whatever length was asked for, so the stored pointer also serves
    // a later, longer request for the same address.
    void* memory = mmap(nullptr, kMemoryWindowSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, physicalAddress);
    close(fd);
    if (memory == MAP_FAILED) throw HardwareFault(std::string("/dev/mem map: ") + std::strerror(errno));
    return mappings_[physicalAddress] = static_cast<BYTE*>(memory);
  }

 private:
  void Permit(WORD port) {
    if (!IsBoardPort(port)) throw HardwareFault("no port there");
#ifdef QEN_HAS_PORT_IO
    std::lock_guard lock(mutex_);
    if (!permitted_) {
      if (ioperm(kFirstBoardPort, kBoardPortCount, 1) != 0) {
        throw HardwareFault(std::string("ioperm: ") + std::strerror(errno));
      }
      permitted_ = true;
    }
#else
    throw HardwareFault("no port I/O on this processor");
#endif
  }

  std::mutex mutex_;
  bool permitted_ = false;
  std::map<DWORD, BYTE*> mappings_;  // kept for the life of the process, as callers hold the pointers
};

// The backend of the current QEN_HARDWARE value. Backends live as long as the process, since callers
// keep window pointers.
HardwareBackend& Backend() {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<HardwareBackend>> backends;
  // Read on every call, so a changed value takes effect at the next access, while the backend of
  // the earlier value stays in the map with its mappings.
  const char* variable = std::getenv("QEN_HARDWARE");
  const std::string choice = variable ? variable : "";
  std::lock_guard lock(mutex);
  auto& backend = backends[choice];
  if (!backend) {
    // Any value other than "linux" or one starting with "sim:", including an unset variable, ends
    // in the backend that faults.
    if (choice.rfind("sim:", 0) == 0) {
      // A relative file is the installation folder's, wherever the program's current folder is.
      const auto file = std::filesystem::absolute(InstallationFolder()) / choice.substr(4);
      // An absolute path after "sim:" replaces the installation folder when joined. With the
      // folder /opt/qen, "sim:board" gives /opt/qen/board and "sim:/tmp/board" gives /tmp/board.
      backend = std::make_unique<SimulatedBackend>(file.lexically_normal().string());
    } else if (choice == "linux") {
      backend = std::make_unique<LinuxBackend>();
    } else {
      backend = std::make_unique<NoHardware>();
    }
  }
  return *backend;
}

}  // namespace

BYTE _inp(WORD port) { return Backend().In(port); }

void _outp(WORD port, BYTE value) { Backend().Out(port, value); }

BYTE* MapMemoryWindow(DWORD physicalAddress, DWORD length) { return Backend().Map(physicalAddress, length); }
