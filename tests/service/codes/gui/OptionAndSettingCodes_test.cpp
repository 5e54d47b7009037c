// The option and settings codes typed on the control: what each sends to the built-in board, the box
// that confirms it, the settings file after leaving the service area, and the EEPROM image through the
// floppy drive.

#include "tests/service/codes/gui/CodeScreenTest.h"

#include "platform/DrivePaths.h"
#include "service/codes/EepromImageFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace qen::test;

// Drives service codes through the control's code-entry screen and checks what each leaves behind:
// a command for the board, a confirming box, lines in the settings file, or bytes in the shared
// block. The tests open the screen, type a code, press the keys it asks for and then read the
// results. The shared block stands for the board, so a test writes its starting state there before
// typing and reads it again afterwards. The two helpers fetch whole files and the block's EEPROM
// bytes for exact comparison.
class OptionAndSettingCodes : public CodeScreenTest {
 protected:
  static std::string ReadFile(const std::string& windowsPath) {
    std::ifstream file(TranslatePath(windowsPath), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  static std::vector<unsigned char> BoardImage() {
    const BYTE* bytes = BlockBytes(&Block()) + kEepromImageOffset;
    return std::vector<unsigned char>(bytes, bytes + kEepromImageSize);
  }
};

TEST_F(OptionAndSettingCodes, ATypedOptionCodeSwitchesTheBoardAndConfirmsInABox) {
  struct Case {
    const char* name;
    int model;
    const char* code;
    // Puts the board into the state the code is to switch away from; the command expected in sent
    // belongs to that starting state.
    void (*image)(SlaveSharedBlock&);
    const char* sent;
    int box;
  };
  const Case cases[] = {
      {"X sensor on", Mill, "304", [](SlaveSharedBlock& b) { b.SENSFLGC = 0; }, "S13", 7005},
      {"limit switches off", Mill, "312", [](SlaveSharedBlock& b) { b.LIMSWON = 1; }, "S53", 7018},
      {"lathe Z handwheel", Lathe, "310", [](SlaveSharedBlock& b) { b.DIRASAVE = 0; }, "S30", 7013},
      {"door switch", Mill, "331", [](SlaveSharedBlock& b) { b.DORSWOFF = 1; }, "S56", 7049},
      {"code 322", Mill, "322", [](SlaveSharedBlock&) {}, "S27", 7032},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCodeEntry(c.model);
    c.image(Block());
    // The result is dropped on purpose: this clears commands left from opening the screen, so the
    // comparison below sees just the code's own.
    Sent();
    // With false the closing Enter is left out, because that key raises the box and has to go
    // through PressAnsweringBox.
    Type(c.code, false);
    const std::string caption = PressAnsweringBox(Enter);
    EXPECT_EQ(Sent(), c.sent);
    // The box's caption names the message; its title is the language module's.
    const std::string entry = Text(c.box);
    // Takes the text between the first two tildes: "a~TITLE~b" has them at 1 and 7, so five
    // characters from position 2 give "TITLE". Without a tilde the unsigned arithmetic wraps and
    // the whole entry is compared.
    const std::string title = entry.substr(entry.find('~') + 1, entry.find('~', entry.find('~') + 1) - entry.find('~') - 1);
    EXPECT_NE(caption.find(title), std::string::npos) << caption << " / " << title;
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  }
}

TEST_F(OptionAndSettingCodes, OperatorDefaultsReachTheSettingsFileWhenTheServiceAreaIsLeft) {
  OpenCodeEntry(Mill);
  Type("66", false);
  PressAnsweringBox(Enter);
  EXPECT_TRUE(GetSysStat().IsMetric());
  Type("37");
  EXPECT_NE(PanelText().find("9600"), std::string::npos) << PanelText();
  Press(F4);
  EXPECT_NE(PanelText().find("38400"), std::string::npos) << PanelText();
  EXPECT_TRUE(TextFits(ServiceCodePanel.textWindow));
  SavePicture("service-code-37.png");
  Press(F8);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  Type("323");
  Press(F3);
  EXPECT_EQ(PanelText().back(), '3') << PanelText();
  // Leaving comes before reading, since the file is expected to hold the new values only after
  // this key.
  Press(Esc);
  const std::string settings = ReadFile("C:\\QEN\\QENConfig.ini");
  EXPECT_NE(settings.find("RS232BaudRate=38400"), std::string::npos) << settings;
  EXPECT_NE(settings.find("RS232COMPort=3"), std::string::npos) << settings;
  EXPECT_NE(settings.find("DefaultToMetric=1"), std::string::npos) << settings;
}

TEST_F(OptionAndSettingCodes, TheEepromImageGoesToTheFloppyAndComesBackOnlyWhenItChecks) {
  std::filesystem::create_directories(DriveFolder('A'));
  const std::string name = EepromImagePath("A:/", GetSlave().GetProductCode());
  // Removes an image left by an earlier run, so the file read back later must come from this save;
  // a file that isn't there is no error.
  std::filesystem::remove(TranslatePath(name));
  // A board image whose records carry their sums, as a board keeps them.
  std::vector<unsigned char> image(kEepromImageSize);
  // The cast keeps the low eight bits, so index 85 gives 256 and is stored as 0. Neighbouring
  // bytes differ, which exposes a shifted copy.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 3 + 1);
  // Sealing changes the image, so it must precede the copy into the block; otherwise the board
  // would hold records whose sums don't match.
  SealEepromImage(image);
  BYTE* bytes = BlockBytes(&Block()) + kEepromImageOffset;
  for (std::size_t i = 0; i < image.size(); ++i) reinterpret_cast<BoardField<BYTE>*>(bytes)[i] = image[i];

  OpenCodeEntry(Mill);
  Type("142");
  EXPECT_NE(PanelText().find(Text(1238).substr(0, 20)), std::string::npos) << PanelText();
  SavePicture("service-code-142.png");
  Press(F1);
  EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  const std::string saved = ReadFile(name);
  // Stops the test here on a wrong size, because the cases below index and cut this string.
  ASSERT_EQ(saved.size(), kEepromImageSize);

  struct Case {
    const char* name;
    std::string file;
    const char* caption;  // empty: loaded
  };
  std::string broken = saved;
  // Flipping one bit gives a different byte whatever was there, while the length stays right, so
  // only the content can cause the refusal.
  broken[3] = static_cast<char>(broken[3] ^ 0x40);
  const Case cases[] = {
      {"changed byte", broken, "EEPROM FILE REFUSED"},
      {"cut short", saved.substr(0, 100), "EEPROM FILE REFUSED"},
      {"as saved", saved, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner braces close the stream, which flushes the file before code 141 reads it.
      std::ofstream file(TranslatePath(name), std::ios::binary | std::ios::trunc);
      file << c.file;
    }
    // Zeroes the image and the flag, so a refused file must leave both at zero and a loaded one
    // must have written both.
    for (std::size_t i = 0; i < image.size(); ++i) reinterpret_cast<BoardField<BYTE>*>(bytes)[i] = 0;
    Block().REEEP = 0;
    Type("141");
    if (*c.caption) {
      EXPECT_NE(PressAnsweringBox(F1, VK_F1).find(c.caption), std::string::npos);
      EXPECT_EQ(static_cast<BYTE>(Block().REEEP), 0) << "the board never saw the file";
      EXPECT_EQ(BoardImage(), std::vector<unsigned char>(kEepromImageSize, 0));
    } else {
      Press(F1);
      EXPECT_EQ(static_cast<BYTE>(Block().REEEP), 255);
      std::vector<unsigned char> loaded = BoardImage();
      // The maximum spindle speed is the host's own, cleared on loading.
      loaded[440 - kEepromImageOffset] = image[440 - kEepromImageOffset];
      loaded[441 - kEepromImageOffset] = image[441 - kEepromImageOffset];
      EXPECT_EQ(loaded, image);
    }
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  }
}

TEST_F(OptionAndSettingCodes, LubeTimesGoToTheBoardWithAZeroCycleTurnedOff) {
  struct Case {
    const char* code;
    const char* typed;
    const char* sent;
    int value;
  };
  // Zero is special for code 301 alone: it reaches the board as 0xFFFF, whereas code 302 passes 0
  // on unchanged.
  const Case cases[] = {{"301", "0", "S38", 0xFFFF}, {"301", "45", "S38", 45}, {"302", "0", "S39", 0}, {"302", "7", "S39", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.typed);
    OpenCode(Mill, c.code);
    EXPECT_EQ(Prompt(), Text(std::string(c.code) == "301" ? 1174 : 1176) + ":");
    for (const char* k = c.typed; *k; ++k) Press(*k);
    Press(Enter);
    EXPECT_EQ(Sent(), c.sent);
    // The typed time travels in FeedRate beside the command. The cast to an unsigned word makes
    // 0xFFFF compare as 65535 rather than -1.
    EXPECT_EQ(static_cast<WORD>(Block().FeedRate), c.value);
    EXPECT_EQ(MainScreenTable.GetCurrent(), EnterCodeRow);
  }
}

}  // namespace
