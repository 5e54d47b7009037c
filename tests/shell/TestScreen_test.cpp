/*
 * Drives the global TestScreen object with key codes and checks the softkey labels it sets and the
 * actions it starts. The fixture installs a recording host that keeps both; InitProc then draws
 * the first key set, and Type feeds keys to OnTrigger one at a time. The access code followed by
 * Enter moves on through three key sets, and other keys act according to the current set.
 */
#include "shell/testmenu/TestScreen.h"

#include "board/SysStat.h"
#include "tests/shell/AppliedModel.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// Records labels by softkey and the actions started.
class RecordingMenu : public TestMenuHost {
 public:
  void EnableAllSoftkeys() override {}
  void SetLabelById(int index, int textId) override { labels[index] = std::to_string(textId); }
  // Narrows each UTF-16 unit to one char, which keeps the text intact just for ASCII labels such
  // as those expected here.
  void SetLabelText(int index, const char16_t* text) override {
    labels[index] = std::string(text, text + Length(text));
  }
  void ClosePathWindow() override { actions.push_back("close path"); }
  void ShowWindowsDesktop(const char* title) override { actions.push_back(std::string("desktop ") + title); }
  void ToggleAxisMode() override { actions.push_back("toggle"); }
  void ConfirmExitAndShutdown() override { actions.push_back("exit and shut down"); }
  void UpdateSoftwareFromFloppy(const char* argument) override { actions.push_back(std::string("update ") + argument); }
  void ErrorHandlerTest() override { actions.push_back("boxes"); }
  void ConfirmExitProgram() override { actions.push_back("exit"); }
  void RunDebug() override { actions.push_back("debug"); }

  // Counts units up to the terminating zero, so the text must be terminated and not null.
  static size_t Length(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
  }

  std::string labels[8];
  std::vector<std::string> actions;
};

class TestScreenTest : public AppliedModelTest {
 protected:
  void SetUp() override {
    AppliedModelTest::SetUp();
    TestScreen.SetHost(&menu);
    UseModel(1);
    MachineMode = 1;
  }
  void TearDown() override {
    // The menu is a member of the fixture, while TestScreen outlives it; without this reset the
    // screen would keep a pointer to a destroyed host.
    TestScreen.SetHost(nullptr);
    AppliedModelTest::TearDown();
  }
  void Type(const std::vector<int>& keys) {
    for (int key : keys) TestScreen.OnTrigger(key);
  }
  std::vector<std::string> Labels() const { return {std::begin(menu.labels), std::end(menu.labels)}; }

  RecordingMenu menu;
};

// The digits arrive as characters and 13 is Enter, which submits them.
const std::vector<int> kCode = {'3', '7', '1', 13};

}  // namespace

TEST_F(TestScreenTest, KeySetZeroLabelsAndActions) {
  TestScreen.InitProc();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1256", "1261", "1257", "1258", "1259", "1306", "61", "61"}));
  Type({112, 113, 114, 115, 116, 117, 118, 119});
  // The first entry comes from InitProc, not from a key. The six labelled keys give the other six
  // entries, and F7 and F8, which carry the blank label 61, add none.
  EXPECT_EQ(menu.actions, (std::vector<std::string>{"close path", "desktop TEST", "toggle", "exit and shut down",
                                                     "update MASTER", "update SLAVE", "update MASTER"}));
  MachineMode = 2;
  // The axis label depends on MachineMode at the moment the set is drawn, so the set has to be
  // shown again after the change.
  TestScreen.ShowKeySet0();
  EXPECT_EQ(menu.labels[1], "1260");
}

TEST_F(TestScreenTest, OnALatheTheAxisKeyIsBlankAndDoesNothing) {
  UseModel(4);
  MachineMode = 3;
  TestScreen.InitProc();
  EXPECT_EQ(menu.labels[0], "1256");
  EXPECT_EQ(menu.labels[1], "61");
  Type({113});
  // The single entry was made by InitProc; F2 itself added nothing.
  EXPECT_EQ(menu.actions, std::vector<std::string>{"close path"});
  UseModel(13);
  TestScreen.ShowKeySet0();
  EXPECT_EQ(menu.labels[0], "1255") << "edition 4";
}

TEST_F(TestScreenTest, TheAccessCodeMovesThroughTheThreeKeySets) {
  TestScreen.InitProc();
  Type(kCode);
  EXPECT_EQ(TestScreen.GetKeySet(), 1);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"61", "61", "ERROR\nHAHDLER", "TEST\nCALCS", "61", "EXIT\nPROGRAM",
                                                "61", "MORE"}));
  menu.actions.clear();
  Type({112, 114, 115, 117, 119});
  // F1 is blank in this set. F4 and F8 have labels but start no action on the host, so five keys
  // leave two entries.
  EXPECT_EQ(menu.actions, (std::vector<std::string>{"boxes", "exit"}));
  EXPECT_EQ(TestScreen.GetKeySet(), 1) << "MORE does not change the set";

  Type(kCode);
  EXPECT_EQ(TestScreen.GetKeySet(), 2);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"RUN\nDEBUG", "61", "61", "61", "61", "61", "61", "MORE"}));
  menu.actions.clear();
  Type({112});
  EXPECT_EQ(menu.actions, std::vector<std::string>{"debug"});

  Type({'3', '7', '1', 13});
  EXPECT_EQ(TestScreen.GetKeySet(), 0);
  EXPECT_EQ(TestScreen.filter.entered, 0) << "arriving at set 0 clears the typed code";
  menu.actions.clear();
  // Enter alone must not submit the code typed before, or the screen would move on to set 1 again.
  Type({13});
  EXPECT_EQ(TestScreen.GetKeySet(), 0);
  EXPECT_TRUE(menu.actions.empty());
}

TEST_F(TestScreenTest, AWrongCodeGoesToTheKeysOfTheSet) {
  TestScreen.InitProc();
  // The X among the digits spoils the code, so Enter leaves the set at 0 and F1 still does what it
  // does there.
  Type({'3', '7', 'X', '1', 13, 112});
  EXPECT_EQ(TestScreen.GetKeySet(), 0);
  EXPECT_EQ(menu.actions, (std::vector<std::string>{"close path", "desktop TEST"}));
}

TEST_F(TestScreenTest, TheAccessCodeComesFromTheConfigurationFile) {
  // Binary mode writes the line ends exactly as given. The stream is a temporary, so the file is
  // closed before InitProc runs.
  std::ofstream(folder / "QENConfig.ini", std::ios::binary) << "[CONTROL]\r\nTestMenuAccessCode=555\r\n";
  TestScreen.InitProc();
  Type(kCode);
  EXPECT_EQ(TestScreen.GetKeySet(), 0);
  Type({27, '5', '5', '5', 13});
  EXPECT_EQ(TestScreen.GetKeySet(), 1);
  std::filesystem::remove(folder / "QENConfig.ini");
  // With the file gone, the reader falls back to its built-in code, the one kCode types.
  EXPECT_EQ(ReadTestMenuAccessCode(), 371);
}
