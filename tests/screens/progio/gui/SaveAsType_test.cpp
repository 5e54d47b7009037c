// The save screen with a program of events in memory, driven by its labels as on a keyboard-only
// control: a name typed into File Name and a type stepped DOWN in Save As type stay as chosen when
// ENTER is pressed, so that the program can be saved under another name and in another format.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "framework/KeyCodes.h"
#include "framework/LanguageText.h"
#include "framework/ScreenTable.h"
#include "platform/ComboBox.h"
#include "platform/Dialog.h"
#include "screens/progio/FileBrowserDialog.h"
#include "screens/progio/FileTypeTable.h"
#include "screens/progio/ProgIoScreens.h"
#include "settings/CConfig.h"
#include "shell/ScreenGraph.h"
#include "tests/events/TestEvents.h"
#include "tests/support/LoggedBoxTest.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace save_as_type {

namespace fs = std::filesystem;

constexpr int kSelectModeRow = 2, kSaveRow = 226;
constexpr int kProgIoLabel = 144, kSaveLabel = 92, kFieldLabel = 102, kDownLabel = 68;

class SaveAsTypeTest : public qen::test::LoggedBoxTest {
 protected:
  void SetUp() override {
    LoggedBoxTest::SetUp();
    programs = fs::path(std::getenv("QEN_ROOT")) / "C" / "QEN" / "T";
    fs::remove_all(programs);
    fs::create_directories(programs);
    RegisterEventFactory(testevents::kMoveType, &testevents::Make<testevents::MoveEvent>);
    std::ofstream(*folder / "QENCONVERTER.INI", std::ios::binary) << "G-CODE          .GCD 100\r\nKWA MILL        .KWA 104\r\n";
    GetConfig().ProgIoCurrentDir.Assign("C:\\QEN\\T");
    GetSysStat().SelectProgram(0);
    GetProgramDoc(0).Reset("0");
    BuildMillScreenGraph(MainScreenTable);
    MainScreenTable.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, kSelectModeRow, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""));
  }
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    DropQueuedKeys();
    GetProgramDoc(0).Reset("0");
    fs::remove_all(programs);
    LoggedBoxTest::TearDown();
  }

  // Pressed and let go: the key's release waits in the queue, so a held-key repeat ends at once.
  void Press(int key) {
    PostMessage(nullptr, WM_KEYUP, static_cast<WPARAM>(key & 0xFF), 0);
    MainScreenTable.Dispatch(key, texts);
    DropQueuedKeys();
  }
  static void DropQueuedKeys() {
    MSG msg{};
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
      if (msg.message != WM_KEYDOWN) DispatchMessage(&msg);
  }
  static std::string Label(int i) { return qen::test::Narrow(GetMainWindow().Softkeys.GetLabelText(i)); }
  // The soft key whose label reads the text, pressed as a person finds it.
  void PressLabelled(int textId) {
    for (int i = 0; i < 8; ++i) {
      if (Label(i) != GetLanguageText(textId)) continue;
      Press(KEY_F1 + i);
      return;
    }
    ADD_FAILURE() << "no key reads " << GetLanguageText(textId);
  }
  static std::string Shown(HWND dialog, int id) {
    char text[MAX_PATH] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  static std::string TypeShown(HWND dialog) {
    HWND combo = GetDlgItem(dialog, eTypeList);
    const LRESULT at = SendMessage(combo, CB_GETCURSEL, 0, 0);
    char text[MAX_PATH] = {};
    if (at >= 0) SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // A program of two events in memory, named PART.
  void LoadProgram() {
    std::ofstream(programs / "PART.QEN", std::ios::binary)
        << "SECTION\t\tHEADER\nBEGREC\t\t1\nNAME\t\tPART\nENDREC\t\t\nENDS\nSECTION\t\tEVENTS\n"
        << "BEGREC\t\t2\nTYPE\t\t1\tMOVE\nXEND\t\t1.0\nYEND\t\t0.0\nENDREC\t\t\n"
        << "BEGREC\t\t3\nTYPE\t\t1\tMOVE\nXEND\t\t2.0\nYEND\t\t0.0\nENDREC\t\t\nENDS\n";
    CProgramStream stream(1);
    ASSERT_TRUE(CurrentProgramDoc().SerializeProgram(stream, "C:\\QEN\\T\\PART.QEN"));
    fs::remove(programs / "PART.QEN");
    ASSERT_GT(CurrentProgramDoc().events.Count(), 0);
  }

  fs::path programs;
  TString first{"first"};
  TString second{"second"};
  ScreenTexts texts{&first, &second};
};

TEST_F(SaveAsTypeTest, TheTypedNameAndTheTypeSteppedDownStayWhenEnterIsPressed) {
  LoadProgram();
  Press(KEY_F1 + 5);
  ASSERT_EQ(MainScreenTable.GetCurrent(), kSelectModeRow);
  PressLabelled(kProgIoLabel);
  PressLabelled(kSaveLabel);
  ASSERT_EQ(MainScreenTable.GetCurrent(), kSaveRow);
  HWND dialog = ProgIo_Save.GetDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Shown(dialog, eNameField), CurrentProgramDoc().name) << "the program's name is offered first";
  // FIELD to the name, the new name typed and ENTER; FIELD to the type, DOWN to the next type, ENTER.
  PressLabelled(kFieldLabel);
  ASSERT_EQ(GetFocus(), GetDlgItem(dialog, eNameField));
  for (char c : std::string("4711")) Press(c);
  Press(KEY_ENTER);
  EXPECT_EQ(Shown(dialog, eNameField), "4711") << "ENTER kept the name typed";
  const std::string before = TypeShown(dialog);
  if (GetFocus() != GetDlgItem(dialog, eTypeList)) PressLabelled(kFieldLabel);
  ASSERT_EQ(GetFocus(), GetDlgItem(dialog, eTypeList));
  PressLabelled(kDownLabel);
  const std::string stepped = TypeShown(dialog);
  EXPECT_NE(stepped, before) << "DOWN steps to the next type";
  Press(KEY_ENTER);
  EXPECT_EQ(TypeShown(dialog), stepped) << "ENTER keeps the type stepped to";
  EXPECT_EQ(Shown(dialog, eNameField), "4711") << "ENTER on the type keeps the name typed";
}

}  // namespace save_as_type
