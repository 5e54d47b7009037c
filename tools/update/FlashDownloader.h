#pragma once
// Writes a new firmware image into the motion board through its dual-port memory: the board's sync word
// is answered, the download command 'O' 18 sent, and the 128 KB image copied in 512 blocks of 256 bytes
// through a window of the block, each announced by the flash flag and taken by the board. Without a
// board the sequence runs against a buffer of its own.

#include "tools/update/UpdateErrorCollector.h"

class BoardClock;

struct FlashDownloadSetup {
  static constexpr DWORD kBlockAddress = 0xD0000;
  static constexpr int kImageSize = 131072;
  static constexpr int kBlockSize = 256;
  static constexpr int kBlockCount = kImageSize / kBlockSize;
  static constexpr int kBlockWindowOffset = 512;
  static constexpr int kNameOffset = 288;
  static constexpr int kNameLength = 16;
  static constexpr int kEmulationBufferSize = 1280;
  static constexpr int kResetWaitSeconds = 30;

  const char* imagePath = "A:/SLAVE.BIN";
};

// The error bits (0 = success); the collector holds them with the warnings and the log.
unsigned FlashDownloader(UpdateErrorCollector& errors, BoardClock& clock, const FlashDownloadSetup& setup = {});
