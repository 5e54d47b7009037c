/*
 * Checks how CConfig loads QENConfig.ini, fills in defaults, writes the settings back and cuts
 * values down in its setters, and how language texts are looked up. Constructing a CConfig reads
 * the file from the working folder and at once switches the shared ValidKeys and ErrorLog, so a
 * test writes its file and sets those two before it constructs one. These objects outlive a test,
 * which is why the fixture turns the log off at the end.
 */
#include "settings/CConfig.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "framework/TKeyMask.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Binary mode keeps the \r\n line ends, which the comparisons below spell out.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Each test runs in a working folder of its own, where "QENConfig.ini" and the error log live.
class ConfigTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the shared log is switched off while the
  // test's folder is still there.
  void TearDown() override { ErrorLog.Disable(); }
  void WriteIni(const std::string& text) {
    std::ofstream out(folder / "QENConfig.ini", std::ios::binary);
    out << text;
  }

  // The order of these two matters: the working folder needs the path of the first, and being
  // destroyed in reverse order it is given up before the folder itself goes.
  qen::test::TestFolder folder{"config"};
  qen::test::WorkingFolder working{folder.Path()};
};

}  // namespace

TEST_F(ConfigTest, TheLogStartsWithItsHeaderOnceAndRotatesWithout) {
  GetConfig().SetErrorLog(1);
  // As the log's size check starts it over.
  ErrorLog.Start();
  const std::string rotated = ReadBytes(folder / "Errors.txt");
  // rfind with position 0 can match only at the very start, so this asks whether the log begins
  // with the START line.
  EXPECT_EQ(rotated.rfind("-- START: ", 0), 0u) << rotated;
  EXPECT_EQ(rotated.find("  QEN"), std::string::npos) << rotated;
}

TEST_F(ConfigTest, EmptyFileGivesTheDefaults) {
  WriteIni("");
  // Set to the opposite of what the default brings, so that the check for enabled keys below
  // proves the constructor did it.
  ValidKeys.Disable();
  const CConfig config;
  struct Case {
    const char* key;
    int value;
    int expected;
  };
  const Case cases[] = {
      {"ProductID", config.ProductID, 0},
      {"SlaveType", config.SlaveType, 15796},
      {"MaxFeed", config.MaxFeed, 6350},
      {"IsVariableDepthDrillPecking", config.VariableDepthDrillPecking, 1},
      {"IsChipBreakDrillPecking", config.ChipBreakDrillPecking, 1},
      {"IsDepthOfCutLatheCycle", config.DepthOfCutLatheCycle, 0},
      {"Use2AxisMode", config.Use2AxisMode, -1},
      {"IsGrooveFinCutContinuous", config.GrooveFinCutContinuous, 1},
      {"IsSpindleOnDuringPause", config.SpindleOnDuringPause, 0},
      {"DisplayHres", config.DisplayHres, 640},
      {"DisplayVres", config.DisplayVres, 480},
      {"DisplayColors", config.DisplayColors, 256},
      {"DisplayIsMonochrome", config.DisplayIsMonochrome, 0},
      {"DefaultToMetric", config.DefaultToMetric, 0},
      {"BeepOnValidKeys", config.BeepOnValidKeys, 1},
      {"SearchEditParams0", config.SearchEditParams0, 999},
      {"SearchEditParams5", config.SearchEditParams5, 999},
      {"RS232BaudRate", config.RS232BaudRate, 9600},
      {"RS232COMPort", config.RS232COMPort, 2},
      {"ShowTestLight", config.ShowTestLight, 0},
      {"IsErrorLog", config.IsErrorLog, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.key;
  EXPECT_EQ(config.StepOverPercent, 70.0);
  EXPECT_STREQ(config.PanelDriver.GetText(), "NONE");
  EXPECT_STREQ(config.LanguageFile.GetText(), "QENEnglish.mls");
  EXPECT_STREQ(config.ProgIoCurrentDir.GetText(), "C:\\");
  EXPECT_STREQ(config.Code100ZNegValue.GetText(), "0.0");
  EXPECT_TRUE(ValidKeys.IsEnabled()) << "the beep follows BeepOnValidKeys at once";
  EXPECT_TRUE(ErrorLog.IsOpen()) << "the log follows IsErrorLog at once";
  EXPECT_TRUE(std::filesystem::exists(folder / "Errors.txt"));
}

TEST_F(ConfigTest, ReadsEveryKindOfValue) {
  WriteIni(
      "[PRODUCT]\r\nProductID=13\r\n"
      "[MACHINE]\r\nStepOverPercent=72\r\nUse2AxisMode=1\r\nIsSpindleOnDuringPause=2\r\n"
      "[CONTROL]\r\nPanelDriver=QENKeydeck.exe -x\r\nBeepOnValidKeys=0\r\nSearchEditParams3=4\r\n"
      "[SERVICE]\r\nIsErrorLog=0\r\nRS232COMPort=4\r\n"
      "[SERVO CALIBRATION VALUES]\r\nCode100YPosValue=1.25\r\n");
  // Enabled first for the same reason: BeepOnValidKeys=0 in the file has to turn it off.
  ValidKeys.Enable();
  const CConfig config;
  EXPECT_EQ(config.ProductID, 13);
  EXPECT_EQ(config.StepOverPercent, 72.0);
  EXPECT_EQ(config.GetUse2AxisMode(), 1);
  EXPECT_FALSE(config.IsSpindleOnDuringPause()) << "only 1 counts";
  EXPECT_STREQ(config.PanelDriver.GetText(), "QENKeydeck.exe -x");
  EXPECT_EQ(config.SearchEditParams3, 4);
  EXPECT_EQ(config.RS232COMPort, 4);
  EXPECT_STREQ(config.Code100YPosValue.GetText(), "1.25");
  EXPECT_FALSE(ValidKeys.IsEnabled());
  EXPECT_FALSE(ErrorLog.IsEnabled());
  EXPECT_FALSE(std::filesystem::exists(folder / "Errors.txt"));
}

TEST_F(ConfigTest, WritesEveryKeyInOneReplacementOfTheFile) {
  // Written before the watch exists, so closing this file is not counted as a rewrite.
  WriteIni("[MACHINE]\r\nStepOverPercent=72\r\n");
  CConfig config;
  // Non-blocking, so that the read loop below ends with an error once no events are left instead
  // of waiting for more.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The folder is watched rather than the file, because a rename puts a different file under the
  // name and a watch on the old one would not report it.
  ASSERT_GE(inotify_add_watch(watch, folder.Path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  config.WriteConfig("QENConfig.ini");
  // Each whole-file rewrite lands as one rename onto the settings file (or one close after writing it).
  int rewrites = 0;
  // The events are read in place through a cast pointer, so the buffer needs the alignment of the
  // event struct.
  alignas(inotify_event) char events[64 * 1024];
  for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && std::string(event->name) == "QENConfig.ini") ++rewrites;
      // Events vary in size: len counts the name with its terminator and padding. QENConfig.ini
      // takes 14 bytes, padded to 16, so with the 16-byte header the next event starts 32 bytes
      // on.
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_EQ(rewrites, 1);
  EXPECT_NE(ReadBytes(folder / "QENConfig.ini").find("SearchEditParams5=999\r\n"), std::string::npos);
}

TEST_F(ConfigTest, WritesEveryKeyInItsOrderAndKeepsOthers) {
  WriteIni("[MACHINE]\r\nStepOverPercent=72\r\nExtra=5\r\n[SERVICE]\r\nIsErrorLog=0\r\n");
  CConfig config;
  // Set after the construction: the file must show this 3810, not the default 6350 the config
  // started with, so MaxFeed is written from the board's side.
  GetSlave().SetMaxFeed(3810);
  config.WriteConfig("QENConfig.ini");
  const std::string written = ReadBytes(folder / "QENConfig.ini");
  const std::string release = "ReleaseID=" + GetSysStat().GetVersionText() + "\r\n";
  // Sections already in the file keep their place and their lines, even the unknown Extra, and the
  // missing keys are added at the end of each. Sections the file lacked follow after them. A new
  // setting therefore has to be added here at its exact place.
  const std::string expected =
      "[MACHINE]\r\nStepOverPercent=72\r\nExtra=5\r\nSlaveType=15796\r\nMaxFeed=3810\r\n"
      "IsVariableDepthDrillPecking=1\r\nIsChipBreakDrillPecking=1\r\nIsDepthOfCutLatheCycle=0\r\n"
      "Use2AxisMode=-1\r\nIsGrooveFinCutContinuous=1\r\nIsSpindleOnDuringPause=0\r\n"
      "[SERVICE]\r\nIsErrorLog=0\r\nRS232BaudRate=9600\r\nRS232COMPort=2\r\nShowTestLight=0\r\n"
      "[INFO]\r\n" + release + "BuildDate=Tue Jul 12 12:30:24 2005\r\n"
      "[PRODUCT]\r\nProductID=0\r\n"
      "[HOST]\r\nDisplayHres=640\r\nDisplayVres=480\r\nDisplayColors=256\r\nDisplayIsMonochrome=0\r\n"
      "[CONTROL]\r\nDefaultToMetric=0\r\nPanelDriver=NONE\r\nBeepOnValidKeys=1\r\nProgIoCurrentDir=C:\\\r\n"
      "SearchEditParams0=999\r\nSearchEditParams1=999\r\nSearchEditParams2=999\r\nSearchEditParams3=999\r\n"
      "SearchEditParams4=999\r\nSearchEditParams5=999\r\n"
      "[LANGUAGE]\r\nLanguageFile=QENEnglish.mls\r\n"
      "[SERVO CALIBRATION VALUES]\r\nCode100XPosValue=0.0\r\nCode100XNegValue=0.0\r\nCode100YPosValue=0.0\r\n"
      "Code100YNegValue=0.0\r\nCode100ZPosValue=0.0\r\nCode100ZNegValue=0.0\r\n";
  EXPECT_EQ(written, expected);
  const CConfig reread;
  EXPECT_EQ(reread.StepOverPercent, 72.0) << "written back as a whole number";
}

TEST_F(ConfigTest, OptionSettersKeepTheLowByte) {
  CConfig config;
  struct Case {
    int value;
    int stored;
    bool chipBreak;
    bool spindleOnDuringPause;
  };
  // Only the low byte is stored: 256 becomes 0, 257 becomes 1 and -1 becomes 255. The drilling,
  // groove and lathe options count as on for any stored value but 0, whereas the spindle option
  // needs exactly 1, so 2 and 255 leave it off and 257 turns it on.
  const Case cases[] = {
      {256, 0, false, false}, {257, 1, true, true}, {-1, 255, true, false}, {2, 2, true, false}, {1, 1, true, true},
  };
  for (const Case& c : cases) {
    config.SetChipBreakDrillPecking(c.value);
    config.SetSpindleOnDuringPause(c.value);
    config.SetVariableDepthDrillPecking(c.value);
    config.SetGrooveFinCutContinuous(c.value);
    config.SetDepthOfCutLatheCycle(c.value);
    EXPECT_EQ(config.ChipBreakDrillPecking, c.stored) << c.value;
    EXPECT_EQ(config.IsChipBreakDrillPecking(), c.chipBreak) << c.value;
    EXPECT_EQ(config.IsVariableDepthDrillPecking(), c.chipBreak) << c.value;
    EXPECT_EQ(config.IsGrooveFinCutContinuous(), c.chipBreak) << c.value;
    EXPECT_EQ(config.IsDepthOfCutLatheCycle(), c.chipBreak) << c.value;
    EXPECT_EQ(config.IsSpindleOnDuringPause(), c.spindleOnDuringPause) << c.value;
  }
  // Cut to its low byte, 300 would come back as 44.
  config.SetUse2AxisMode(300);
  EXPECT_EQ(config.GetUse2AxisMode(), 300) << "the axis mode setting is kept whole";
}

TEST_F(ConfigTest, LanguageTextsComeFromTheModule) {
  const CConfig config;
  ASSERT_NE(LanguageModule, nullptr) << "the language module is built into the installation folder";
  const char* first = GetLanguageText(335);
  EXPECT_STRNE(first, "");
  // A copy is needed because the next lookup overwrites the text that first points to.
  const std::string kept = first;
  const char* second = GetLanguageText(971);
  // Compares the two pointers, whereas the next line compares the texts.
  EXPECT_EQ(first, second) << "one buffer, overwritten by the next call";
  EXPECT_NE(kept, second);
  EXPECT_STREQ(GetLanguageText(64999), "") << "an id without text";
  std::string otherThread;
  // The text is copied into a string inside the thread, as the thread's own buffer may not be used
  // after it ends; join makes the copy complete before it is checked.
  std::thread([&] { otherThread = GetLanguageText(965); }).join();
  EXPECT_STREQ(GetLanguageText(64999), "");
  EXPECT_FALSE(otherThread.empty()) << "each thread has its own buffer";
}
