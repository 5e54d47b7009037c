// The open screen's file list offers programs, never the files the control keeps for itself at the
// root of its drives: the save screen's handshake file, the run file, Blockpad's scratch copy. Opening
// one of them gives a warning at best; listed first, it is the one preselected.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/KeyCodes.h"
#include "screens/progio/ProgIoScreens.h"
#include "tests/screens/progio/gui/BrowserActionTest.h"

namespace browser_temp_files {

using qen::test::BrowserActionTest;

class BrowserTempFilesTest : public BrowserActionTest {
 protected:
  void TearDown() override {
    for (const char* name : kRootFiles) std::filesystem::remove(drive / name);
    ProgIo.InitProc();
    ProgIo.OnTrigger(KEY_F1);
    ProgIo.Leave();
    BrowserActionTest::TearDown();
  }
  static constexpr const char* kRootFiles[] = {"FILEIO.TMP", "TEMP274.BIN", "BlockpadTemp.gcd", "KEEP.GCD", "ROOT.QEN"};
};

TEST_F(BrowserTempFilesTest, TheControlsOwnFilesAreNotListedWithOrWithoutTheTypeFilter) {
  for (const char* name : kRootFiles) std::ofstream(drive / name, std::ios::binary) << "G0 X1\n";
  Write("TEMP274.BIN", "a file of the operator's, in a folder of programs\n");
  struct Case {
    const char* name;
    int filterKey;  // F1 on, F2 off
    const char* folder;
    std::vector<std::string> listed;
    std::vector<std::string> hidden;
  };
  const Case cases[] = {
      {"root, filter on", KEY_F1, "C:\\", {"KEEP.GCD", "ROOT.QEN"}, {"FILEIO.TMP", "TEMP274.BIN", "BlockpadTemp.gcd"}},
      {"root, filter off", KEY_F1 + 1, "C:\\", {"KEEP.GCD", "ROOT.QEN"}, {"FILEIO.TMP", "TEMP274.BIN", "BlockpadTemp.gcd"}},
      {"program folder, filter off", KEY_F1 + 1, "C:\\QEN\\T", {"TEMP274.BIN"}, {}},
  };
  for (const Case& c : cases) {
    ProgIo.InitProc();
    ProgIo.OnTrigger(c.filterKey);
    ProgIo.Leave();
    GetConfig().ProgIoCurrentDir.Assign(c.folder);
    Show();
    const std::vector<std::string> items = Items(eFileList);
    std::string all;
    for (const std::string& item : items) all += item + "|";
    for (const std::string& name : c.listed)
      EXPECT_NE(std::find(items.begin(), items.end(), name), items.end()) << c.name << ": " << name << " in " << all;
    for (const std::string& name : c.hidden)
      EXPECT_EQ(std::find(items.begin(), items.end(), name), items.end()) << c.name << ": " << name << " in " << all;
  }
}

}  // namespace browser_temp_files
