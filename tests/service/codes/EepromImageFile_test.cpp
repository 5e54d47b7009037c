// An EEPROM image from the floppy is checked before the board sees it: its size and the four record
// checksums.

#include "service/codes/EepromImageFile.h"

#include "platform/DrivePaths.h"
#include "tests/support/OwnMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks that an EEPROM image is accepted or refused for the right reason, first in memory and
// then as a file on the emulated floppy drive. This helper builds a valid 128-byte image, and the
// tests damage copies of it after sealing, so the stored checksums no longer match the changed
// bytes. The file test writes such images under one name and checks each before the next replaces
// it.
std::vector<unsigned char> SealedImage() {
  std::vector<unsigned char> image(128);
  // The cast keeps the low eight bits, so byte 37 is 262 - 256 = 6. As 7 is odd, no two of the 128
  // bytes are equal.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 7 + 3);
  SealEepromImage(image);
  return image;
}

TEST(EepromImageFile, ImagesAreCheckedBySizeAndByEachRecordSum) {
  struct Case {
    const char* name;
    std::vector<unsigned char> image;
    EepromImageFault fault;
  };
  std::vector<unsigned char> zero(128);
  std::vector<unsigned char> flippedX = SealedImage();
  flippedX[5] ^= 0x10;
  std::vector<unsigned char> flippedSystem = SealedImage();
  // Records start at multiples of 32, so this is byte 12 of the fourth one.
  flippedSystem[96 + 12] ^= 0x01;
  std::vector<unsigned char> wrongSum = SealedImage();
  // Here the data stays intact and the stored checksum itself changes, at byte 28 of the third
  // record.
  wrongSum[64 + 28] ^= 0x80;
  // Bytes after a record's checksum belong to no sum.
  std::vector<unsigned char> tail = SealedImage();
  tail[31] ^= 0xFF;
  tail[127] ^= 0xFF;
  // The host writes its own maximum spindle speed into the saved image.
  std::vector<unsigned char> hostSpeed = SealedImage();
  // Bytes 104 and 105 are bytes 8 and 9 of the fourth record; they lie before its checksum, yet
  // changing them must not cause a refusal.
  hostSpeed[104] ^= 0x5A;
  hostSpeed[105] ^= 0x01;
  std::vector<unsigned char> shortImage = SealedImage();
  shortImage.pop_back();
  std::vector<unsigned char> longImage = SealedImage();
  longImage.push_back(0);
  const Case cases[] = {
      {"sealed", SealedImage(), EepromImageFault::None},
      {"all zero", zero, EepromImageFault::None},
      {"bytes after the sums", tail, EepromImageFault::None},
      {"host's spindle speed", hostSpeed, EepromImageFault::None},
      {"changed X record", flippedX, EepromImageFault::WrongChecksum},
      {"changed system record", flippedSystem, EepromImageFault::WrongChecksum},
      {"changed Z checksum", wrongSum, EepromImageFault::WrongChecksum},
      {"one byte short", shortImage, EepromImageFault::WrongSize},
      {"one byte long", longImage, EepromImageFault::WrongSize},
      {"empty", {}, EepromImageFault::WrongSize},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckEepromImage(c.image), c.fault) << c.name;
  }
}

TEST(EepromImageFile, FilesOnTheFloppyAreReadWholeAndRefusedWithTheirMessage) {
  qen::test::UsePrivateMachineFolder();
  std::filesystem::create_directories(DriveFolder('A'));
  const std::string name = EepromImagePath("A:/", 7);
  EXPECT_EQ(name, "A:/QENEEPROM_7.BIN");
  // Has to run before the first write. A missing file has its own result, and its message number
  // is 0.
  EXPECT_EQ(CheckEepromImageFile(name), EepromImageFault::Missing);
  EXPECT_EQ(EepromImageRefusal(EepromImageFault::Missing), 0);

  const auto write = [&](const std::vector<unsigned char>& bytes) {
    // Writing needs the translated path, while the check is given the drive name. The stream
    // closes when the lambda returns, so the bytes are in the file before it is checked.
    std::ofstream file(TranslatePath(name), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write(SealedImage());
  EXPECT_EQ(CheckEepromImageFile(name), EepromImageFault::None);
  // All zeros pass the checksums at 128 bytes, so the length alone can cause this refusal.
  std::vector<unsigned char> big(4096, 0);
  write(big);
  EXPECT_EQ(CheckEepromImageFile(name), EepromImageFault::WrongSize);
  EXPECT_EQ(EepromImageRefusal(EepromImageFault::WrongSize), 4370);
  std::vector<unsigned char> bad = SealedImage();
  bad[0] ^= 1;
  write(bad);
  EXPECT_EQ(CheckEepromImageFile(name), EepromImageFault::WrongChecksum);
  EXPECT_EQ(EepromImageRefusal(EepromImageFault::WrongChecksum), 4371);
}

}  // namespace
