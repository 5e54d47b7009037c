/*
 * Checks and seals the board's EEPROM image. CheckEepromImageFile reads the file into memory and
 * hands it to CheckEepromImage, which tests the length first and then each record's sum against
 * the word stored in that record. SealEepromImage writes those words with the same RecordSum, so a
 * sealed image passes the check as long as its other bytes stay unchanged. EepromImageRefusal
 * turns the result into a text id for the operator.
 */
#include "service/codes/EepromImageFile.h"

#include "board/SlaveSharedBlock.h"
#include "platform/DrivePaths.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t kRecordSize = 32;
constexpr std::size_t kChecksumOffset = 28;
constexpr int kWrongSizeText = 4370;
constexpr int kWrongChecksumText = 4371;

// The maximum spindle speed in the system record is the host's own: saving writes the host's value
// and loading clears the board's, so it is not part of the record's sum.
constexpr std::size_t kHostSpeedOffset = 440 - kEepromImageOffset;

// The largest possible sum is 28 * 255 = 7140, so it fits the 16-bit field and the mask never cuts
// anything off. The offset is that of the record's first byte in the image; the caller guarantees
// that the whole record is there.
unsigned RecordSum(const std::vector<unsigned char>& image, std::size_t record) {
  unsigned sum = 0;
  for (std::size_t i = record; i < record + kChecksumOffset; ++i) {
    if (i != kHostSpeedOffset && i != kHostSpeedOffset + 1) sum += image[i];
  }
  return sum & 0xFFFF;
}

unsigned StoredSum(const std::vector<unsigned char>& image, std::size_t record) {
  return image[record + kChecksumOffset] | (image[record + kChecksumOffset + 1] << 8);
}

}  // namespace

EepromImageFault CheckEepromImage(const std::vector<unsigned char>& image) {
  // The size test must come first, because the loop below indexes the image without any bounds
  // check.
  if (image.size() != kEepromImageSize) return EepromImageFault::WrongSize;
  for (std::size_t record = 0; record < kEepromImageSize; record += kRecordSize) {
    if (RecordSum(image, record) != StoredSum(image, record)) return EepromImageFault::WrongChecksum;
  }
  return EepromImageFault::None;
}

EepromImageFault CheckEepromImageFile(const std::string& windowsPath) {
  std::ifstream file(TranslatePath(windowsPath), std::ios::binary);
  if (!file) return EepromImageFault::Missing;
  // One byte more than an image is enough to tell a file that is too long.
  std::vector<unsigned char> image(kEepromImageSize + 1);
  file.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // Shrinking to the bytes really read makes both a short file and one with a byte too many fail
  // the size test.
  image.resize(static_cast<std::size_t>(file.gcount()));
  return CheckEepromImage(image);
}

void SealEepromImage(std::vector<unsigned char>& image) {
  if (image.size() != kEepromImageSize) return;
  for (std::size_t record = 0; record < kEepromImageSize; record += kRecordSize) {
    const unsigned sum = RecordSum(image, record);
    // The low byte goes first, as StoredSum reads it: a sum of 0x0123 is stored as 0x23, 0x01.
    image[record + kChecksumOffset] = static_cast<unsigned char>(sum & 0xFF);
    image[record + kChecksumOffset + 1] = static_cast<unsigned char>(sum >> 8);
  }
}

std::string EepromImagePath(const char* folder, int productCode) {
  char name[512];
  std::snprintf(name, sizeof name, "%sQENEEPROM_%d.BIN", folder, productCode);
  return name;
}

int EepromImageRefusal(EepromImageFault fault) {
  switch (fault) {
    case EepromImageFault::WrongSize: return kWrongSizeText;
    case EepromImageFault::WrongChecksum: return kWrongChecksumText;
    default: return 0;
  }
}
