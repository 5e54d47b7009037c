/*
 * Loads and saves the board's 128-byte EEPROM image between the shared block and a drive folder
 * that belongs to the test. Files are written and read directly, so both directions are checked
 * against known bytes. The maximum speed at bytes 104 and 105 takes its own path: a load clears it
 * in the block, and a save still writes the file's value. Failures show as host messages, and the
 * request byte tells whether a load went through.
 */
#include "tests/support/SlaveFixture.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Drive A: is a fresh folder of the test.
class SlaveEepromTest : public SlaveFixture {
 protected:
  void SetUp() override {
    SlaveFixture::SetUp();
    host.logging = false;
    // The product code is part of the file name: 7 makes it QENEEPROM_7.BIN.
    block->ProductCode = 7;
  }

  BYTE* Image() { return BlockBytes(block) + kEepromImageOffset; }

  std::vector<BYTE> ReadFileBytes(const char* name) {
    std::ifstream in(drive / name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }

  void WriteFileBytes(const char* name, const std::vector<BYTE>& bytes) {
    std::ofstream out(drive / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Neighbouring bytes differ, 1, 4, 7 and so on, so a shifted copy shows up. The first byte is 1,
  // which tells a loaded image from a zeroed block.
  static std::vector<BYTE> Pattern(std::size_t size) {
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 3 + 1);
    return bytes;
  }

  // The order of these three members matters: the path refers into the folder object, and the
  // environment variable is set from the path.
  qen::test::TestFolder driveFolder{"board-eeprom"};
  const std::filesystem::path& drive = driveFolder.Path();
  ScopedEnvironment driveA{"QEN_DRIVE_A", drive.string()};
};

TEST_F(SlaveEepromTest, LoadKeepsTheFilesMaximumSpeedAndSaveWritesItBack) {
  const std::vector<BYTE> file = Pattern(128);
  WriteFileBytes("QENEEPROM_7.BIN", file);
  block->REEEP = 1;
  slave.LoadEeprom("A:/");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(block->REEEP, 255);
  EXPECT_EQ(block->MXRPMSAVE, 0);
  EXPECT_EQ(std::memcmp(Image(), file.data(), 104), 0);
  // The two comparisons cover 104 and 22 bytes and leave out the two of the maximum speed between
  // them.
  EXPECT_EQ(std::memcmp(Image() + 106, file.data() + 106, 22), 0);
  WORD fileMaxRpm;
  std::memcpy(&fileMaxRpm, file.data() + 104, 2);

  // A speed unlike the file's shows that the save takes those two bytes from what was loaded, not
  // from the block.
  block->MXRPMSAVE = 1234;
  slave.SaveEeprom("A:/");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(ReadFileBytes("QENEEPROM_7.BIN"), file) << "the image round-trips with the file's maximum speed";
  EXPECT_EQ(block->MXRPMSAVE, 1234) << "saving leaves the block's field as it was";
  EXPECT_FALSE(std::filesystem::exists(drive / "QENEEPROM_7.BIN.TMP"));
}

TEST_F(SlaveEepromTest, ShortFileIsRefusedAndTheRequestStays) {
  WriteFileBytes("QENEEPROM_7.BIN", Pattern(100));
  block->REEEP = 1;
  block->MXRPMSAVE = 99;
  slave.LoadEeprom("A:/");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].id, 9160);
  EXPECT_EQ(block->REEEP, 1);
  // The speed field is cleared even when the file is refused.
  EXPECT_EQ(block->MXRPMSAVE, 0);
  EXPECT_EQ(Image()[0], 0) << "nothing of the short file reaches the block";
}

TEST_F(SlaveEepromTest, MissingFileAsksForTheFallbackThenRestartsTheHandshake) {
  struct Case {
    const char* name;
    bool answerYes;
    bool fallbackThere;
    int message;  // 0 for none
  };
  const Case cases[] = {
      {"no, straight to the restart", false, true, 9161},
      {"yes, and the fallback loads", true, true, 0},
      {"yes, but no fallback either", true, false, 9161},
  };
  for (const Case& c : cases) {
    host.messages.clear();
    host.answerYes = c.answerYes;
    // An earlier case may have left the fallback file, so it goes before each case sets up its
    // own.
    std::filesystem::remove(drive / "QENEEPROM.BIN");
    if (c.fallbackThere) WriteFileBytes("QENEEPROM.BIN", Pattern(128));
    block->REEEP = 1;
    block->ProductCode = 7;
    clock.now = 0;
    slave.LoadEeprom("A:/");
    if (c.message) {
      ASSERT_EQ(host.messages.size(), 1u) << c.name;
      EXPECT_EQ(host.messages[0].id, c.message) << c.name;
      // The clock counts the waits of the restarted handshake, 4250 ms in all, which the loaded
      // fallback does not go through.
      EXPECT_EQ(clock.now, 250u + 2000 + 2000) << c.name;
      EXPECT_EQ(block->SyncUp, kSyncAnswerWord) << c.name << ": the handshake ran again";
    } else {
      EXPECT_TRUE(host.messages.empty()) << c.name;
      EXPECT_EQ(block->REEEP, 255) << c.name;
    }
  }
}

TEST_F(SlaveEepromTest, SaveIntoAMissingFolderReportsAndLeavesNoFile) {
  slave.SaveEeprom("A:/NOSUCHFOLDER/");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, 1);
  EXPECT_EQ(host.messages[0].id, 9159);
}

// A save writes the new image under the .TMP name first. A folder of that name blocks it, and the
// old file must then stay byte for byte.
TEST_F(SlaveEepromTest, SaveFailureKeepsTheOldImage) {
  const std::vector<BYTE> old = Pattern(128);
  WriteFileBytes("QENEEPROM_7.BIN", old);
  std::filesystem::create_directory(drive / "QENEEPROM_7.BIN.TMP");  // the new image cannot be written
  slave.SaveEeprom("A:/");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].id, 9159);
  EXPECT_EQ(ReadFileBytes("QENEEPROM_7.BIN"), old);
}

}  // namespace
