/*
 * Saves the board's EEPROM image from the shared block to a file per product code and loads it
 * back. Both directions touch the block only under Lock, with file access kept outside it. The
 * maximum spindle speed takes its own path through MaxRpmSave, because loading zeroes the block's
 * field.
 */
#include "board/Slave.h"

#include "platform/Files.h"
#include "platform/Handles.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns block offset 440 into an index within the image, which starts at kEepromImageOffset.
constexpr std::size_t kMaxRpmInImage = 440 - kEepromImageOffset;

UniqueHandle OpenImage(const std::string& path, bool forWriting) {
  return UniqueHandle(CreateFile(path.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ, 0, nullptr,
                                 forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

std::string CSlave::EepromName(const char* folder) const {
  char name[MAX_PATH + 32];
  // The folder must end in its own separator; product code 7 gives QENEEPROM_7.BIN.
  std::snprintf(name, sizeof name, "%sQENEEPROM_%d.BIN", folder, static_cast<int>(Block->ProductCode));
  return name;
}

void CSlave::SaveEeprom(const char* folder) {
  const std::string path = EepromName(folder);
  // The image goes to a file beside the old one first, so a failed write leaves the old image whole.
  const std::string temporary = path + ".TMP";
  bool written = false;
  if (UniqueHandle file = OpenImage(temporary, true)) {
    BYTE image[kEepromImageSize];
    Lock();
    std::memcpy(image, BlockBytes(Block) + kEepromImageOffset, kEepromImageSize);
    Unlock();
    // Replaces the copied word, which is zero in the block after a load.
    std::memcpy(image + kMaxRpmInImage, &MaxRpmSave, sizeof MaxRpmSave);
    DWORD count = 0;
    written = WriteFile(file.get(), image, kEepromImageSize, &count, nullptr) && count == kEepromImageSize;
  }
  // The handle has closed with its scope by now; opened without sharing, it would block the
  // rename.
  if (written) {
    // MoveFile does not overwrite an existing file, so the old image goes first.
    DeleteFile(path.c_str());
    written = MoveFile(temporary.c_str(), path.c_str());
  }
  if (!written) {
    DeleteFile(temporary.c_str());
    host_->ShowMessage(1, 9159);
  }
}

void CSlave::LoadEeprom(const char* folder) {
  const std::string path = EepromName(folder);
  clock_->Sleep(250);
  UniqueHandle file = OpenImage(path, false);
  // The name without a product code is tried only if the operator agrees.
  if (!file && host_->AskYesNo(1077)) {
    file = OpenImage(std::string(folder) + "QENEEPROM.BIN", false);
  }
  if (!file) {
    host_->ShowMessage(1, 9161);
    ClearSyncUp();
    clock_->Sleep(2000);
    Init();
    clock_->Sleep(2000);
    return;
  }
  clock_->Sleep(200);
  BYTE image[kEepromImageSize];
  DWORD count = 0;
  const bool read = ReadFile(file.get(), image, kEepromImageSize, &count, nullptr) && count == kEepromImageSize;
  // The file's maximum spindle speed is kept before the block's field is cleared.
  WORD fileMaxRpm = 0;
  Lock();
  if (read) {
    std::memcpy(&fileMaxRpm, image + kMaxRpmInImage, sizeof fileMaxRpm);
    BYTE* target = BlockBytes(Block) + kEepromImageOffset;
    for (std::size_t i = 0; i < kEepromImageSize; ++i) {
      reinterpret_cast<BoardField<BYTE>*>(target)[i] = image[i];
    }
  }
  Block->MXRPMSAVE = 0;
  // Set only after a complete image is in the block, under the same lock.
  if (read) Block->REEEP = 255;
  Unlock();
  if (!read) host_->ShowMessage(1, 9160);
  MaxRpmSave = fileMaxRpm;
}
