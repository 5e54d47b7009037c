// The program I/O screens through the mill screen graph: the menu keys to their browser screens, and
// the open screen's F7 on a chosen file back to the mode menu with the path handed on.

#include "screens/progio/ProgIoScreens.h"

#include "board/SysStat.h"
#include "framework/LanguageText.h"
#include "framework/KeyCodes.h"
#include "screens/progio/FileBrowserDialog.h"
#include "events/ProgramStream.h"
#include "platform/ComboBox.h"
#include "drawing/OpenGLWindow.h"
#include "events/ProgramDoc.h"
#include "framework/ScreenTable.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "screens/progio/FileTypeTable.h"
#include "settings/CConfig.h"
#include "shell/ScreenGraph.h"
#include "tests/events/TestEvents.h"
#include "tests/screens/progio/gui/Answerer.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/LoggedBoxTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qen::test::Answerer;
using qen::test::KeyTyper;
using qen::test::LoggedBoxTest;

constexpr int kSelectModeRow = 2;
constexpr int kProgIoRow = 176;
constexpr int kOpenRow = 224;

class ProgIoScreensTest : public LoggedBoxTest {
 protected:
  void SetUp() override {
    LoggedBoxTest::SetUp();
    programs = fs::path(std::getenv("QEN_ROOT")) / "C" / "QEN" / "T";
    fs::remove_all(programs);
    fs::create_directories(programs);
    std::ofstream(programs / "MILL.GCD", std::ios::binary) << "G0 X1.0\r\nM30\r\n";
    std::ofstream(programs / "PART.QEN", std::ios::binary)
        << "SECTION\t\tHEADER\nBEGREC\t\t1\nNAME\t\tPART\nENDREC\t\t\nENDS\nSECTION\t\tEVENTS\n"
        << "BEGREC\t\t2\nTYPE\t\t1\tMOVE\nXEND\t\t1.0\nENDREC\t\t\nENDS\n";
    RegisterEventFactory(testevents::kMoveType, &testevents::Make<testevents::MoveEvent>);
    std::ofstream(*folder / "QENCONVERTER.INI", std::ios::binary) << "G-CODE          .GCD 100\r\n";
    GetConfig().ProgIoCurrentDir.Assign("C:\\QEN\\T");
    GetSysStat().SelectProgram(0);
    GetProgramDoc(0).Reset("0");
    BuildMillScreenGraph(MainScreenTable);
    // A start row whose F6 leads to the mode menu, so the walk begins there.
    MainScreenTable.SetRow(0, ScreenRow(nullptr, 0, 0, 0, 0, 0, kSelectModeRow, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""));
  }
  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    DropQueuedKeys();
    GetProgramDoc(0).Reset("0");
    fs::remove_all(programs);
    LoggedBoxTest::TearDown();
  }

  int Press(int key) { return MainScreenTable.Dispatch(key, texts); }
  // From the start row by F6, from a program I/O screen of an earlier test by Esc; then F6.
  void GoToProgIoMenu() {
    Press(MainScreenTable.GetCurrent() == 0 ? KEY_F1 + 5 : KEY_ESC);
    ASSERT_EQ(MainScreenTable.GetCurrent(), kSelectModeRow);
    Press(KEY_F1 + 5);
    ASSERT_EQ(MainScreenTable.GetCurrent(), kProgIoRow);
    DropQueuedKeys();
  }
  void GoToOpenScreen() {
    GoToProgIoMenu();
    Press(KEY_F1 + 2);
    ASSERT_EQ(MainScreenTable.GetCurrent(), kOpenRow);
    DropQueuedKeys();
  }
  // The keys waiting in the queue; other messages are dispatched, so the dialog gets painted.
  static std::vector<int> TakeQueuedKeys() {
    std::vector<int> keys;
    MSG msg{};
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_KEYDOWN) keys.push_back(static_cast<int>(msg.wParam));
      else DispatchMessage(&msg);
    }
    return keys;
  }
  static void DropQueuedKeys() { TakeQueuedKeys(); }
  // The pseudo-keys a handler's result left in the queue, dispatched as the key loop would.
  void DispatchPosted() {
    for (int key : TakeQueuedKeys())
      if (key == ScreenResult::PassOn || key == ScreenResult::Refused) Press(key);
  }
  void Choose(const char* name) {
    HWND dialog = ProgIo_Open.GetDialog();
    SetDlgItemText(dialog, 1000, name);
    SelectFileTypeFor(GetDlgItem(dialog, 1004), name);
  }

  fs::path programs;
  TString first{"first"};
  TString second{"second"};
  ScreenTexts texts{&first, &second};
};

TEST_F(ProgIoScreensTest, OpenedGCodeFileGoesBackToTheModeMenuWithItsPath) {
  GoToOpenScreen();
  HWND dialog = ProgIo_Open.GetDialog();
  ASSERT_NE(dialog, nullptr);
  char caption[32] = {};
  GetDlgItemText(dialog, 1003, caption, sizeof caption);
  EXPECT_STREQ(caption, GetLanguageText(101));
  EXPECT_EQ(GetFileAttributes("C:\\FILEIO.TMP"), INVALID_FILE_ATTRIBUTES) << "the handshake is gone once shown";

  Choose("MILL.GCD");
  EXPECT_EQ(Press(KEY_F1 + 6), ScreenResult::PassOn);
  DispatchPosted();
  EXPECT_EQ(MainScreenTable.GetCurrent(), kSelectModeRow);
  EXPECT_STREQ(texts.first->GetText(), "C:\\QEN\\T\\MILL.GCD") << "the opened path is handed on";
  EXPECT_EQ(ProgIo_Open.GetDialog(), nullptr) << "leaving closes the dialog";
  const CProgramDoc& doc = GetProgramDoc(0);
  EXPECT_EQ(doc.gcodeProgram, 1);
  EXPECT_EQ(doc.name, "MILL");
  EXPECT_EQ(doc.extension, ".GCD");
}

// With a G-code file opened but the tool change Z not set, RUN stands grey on the mode menu; pressed,
// it says what is missing and where to set it, and Esc leads back to the menu.
TEST_F(ProgIoScreensTest, GreyRunSaysTheToolChangeZIsNotSet) {
  GetSysStat().SetReferenceSet(false);
  GoToOpenScreen();
  Choose("MILL.GCD");
  Press(KEY_F1 + 6);
  DispatchPosted();
  ASSERT_EQ(MainScreenTable.GetCurrent(), kSelectModeRow);
  EXPECT_EQ(GetMainWindow().Softkeys.GetDrawState(4), CSoftkeyButton::eGreyed);
  const std::string before = Log();
  {
    KeyTyper escape([] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, KEY_ESC}});
    Press(KEY_F1 + 4);
  }
  for (int key : TakeQueuedKeys()) Press(key);
  const std::string shown = Log().substr(before.size());
  EXPECT_NE(shown.find("9106: TOOL CHANGE Z NOT SET"), std::string::npos) << shown;
  EXPECT_NE(shown.find("SETUP, REF POSN"), std::string::npos) << "where to set it: " << shown;
  EXPECT_EQ(MainScreenTable.GetCurrent(), kSelectModeRow);
}

TEST_F(ProgIoScreensTest, FailedOpenKeepsTheOpenScreen) {
  GoToOpenScreen();
  Choose("NONE");
  {
    Answerer answerer({});
    EXPECT_EQ(Press(KEY_F1 + 6), ScreenResult::Handled);
  }
  DispatchPosted();
  EXPECT_EQ(MainScreenTable.GetCurrent(), kOpenRow);
  EXPECT_NE(Log().find("WARNING 680:"), std::string::npos);
  EXPECT_STREQ(texts.second->GetText(), "second") << "nothing is handed on";
  EXPECT_EQ(Press(KEY_F1 + 5), ScreenResult::Handled);
  EXPECT_EQ(MainScreenTable.GetCurrent(), kOpenRow) << "F6 leads nowhere on a mill";
}

bool ViewerShown() {
  const COpenGLWindow* viewer = GetMainWindow().GraphicsView.GetWindow();
  return viewer != nullptr && IsWindowVisible(viewer->GetHwnd());
}

// Key 332 shows the chosen file in the viewer from program slot 4 and leaves the operator's program as
// it was; a file the viewer cannot show gets its own message.
TEST_F(ProgIoScreensTest, ViewKeyShowsTheFileAndKeepsTheProgram) {
  struct Case {
    const char* name;
    const char* file;
    bool shown;
    const char* message;
  };
  const Case cases[] = {
      {"program text is shown", "PART.QEN", true, nullptr},
      {"a missing file is not", "NONE.QEN", false, "WARNING 9222:"},
      {"a G-code file is not", "MILL.GCD", false, "WARNING 9222:"},
  };
  GoToOpenScreen();
  for (const Case& c : cases) {
    SysStat& status = GetSysStat();
    status.SelectProgram(0);
    GetProgramDoc(0).Reset("KEEP");
    status.ReferenceValue(1) = 12.5;
    Choose(c.file);
    const std::string before = Log();
    bool viewerSeen = false;
    int result = 0;
    {
      Answerer boxes({});
      std::optional<KeyTyper> closeViewer;
      if (c.shown)
        closeViewer.emplace([&] { return viewerSeen = viewerSeen || ViewerShown(); },
                            std::vector<qen::test::TypedKey>{{WM_KEYDOWN, KEY_F8}});
      result = Press(332);
    }
    DropQueuedKeys();
    EXPECT_EQ(result, ScreenResult::Handled) << c.name;
    EXPECT_EQ(viewerSeen, c.shown) << c.name;
    const std::string added = Log().substr(before.size());
    if (c.message) {
      EXPECT_NE(added.find(c.message), std::string::npos) << c.name << ": " << added;
    } else {
      EXPECT_EQ(added.find("WARNING"), std::string::npos) << c.name << ": " << added;
    }
    EXPECT_EQ(status.GetProgramSlot(), 0) << c.name;
    EXPECT_EQ(GetProgramDoc(0).name, "KEEP") << c.name;
    EXPECT_EQ(GetProgramDoc(4).events.Count(), 0) << c.name;
    EXPECT_EQ(status.ReferenceValue(1), 12.5) << c.name;
    EXPECT_EQ(MainScreenTable.GetCurrent(), kOpenRow) << c.name;
    EXPECT_TRUE(IsWindowVisible(ProgIo_Open.GetDialog())) << c.name;
  }
}

bool ControlShown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// Each menu key shows its browser screen with its caption, its soft keys and the controls its
// operation needs; F8 goes back to the menu and closes the dialog.
TEST_F(ProgIoScreensTest, MenuKeysShowTheirBrowserScreens) {
  struct Case {
    const char* name;
    int key;
    int row;
    const CFileBrowserScreen* screen;
    int caption;
    int labels[8];
    bool nameField;
    bool typeList;
    bool backupList;
  };
  const Case cases[] = {
      {"open", KEY_F1 + 2, 224, &ProgIo_Open, 101, {102, 68, 69, 738, 61, 61, 121, 11}, true, true, false},
      {"save", KEY_F1 + 3, 226, &ProgIo_Save, 92, {102, 68, 69, 738, 61, 105, 127, 11}, true, true, false},
      {"copy", KEY_F1 + 4, 227, &ProgIo_Copy, 100, {102, 68, 69, 738, 61, 128, 111, 11}, true, false, false},
      {"delete", KEY_F1 + 5, 228, &ProgIo_Delete, 94, {102, 68, 69, 738, 61, 122, 123, 11}, true, false, false},
      {"rename", KEY_F1 + 6, 229, &ProgIo_Rename, 124, {102, 68, 69, 738, 61, 125, 126, 11}, true, true, false},
      {"backup", KEY_F1 + 7, 230, &ProgIo_Backup, 95, {102, 68, 69, 738, 158, 109, 110, 11}, false, false, true},
  };
  GoToProgIoMenu();
  for (const Case& c : cases) {
    Press(c.key);
    ASSERT_EQ(MainScreenTable.GetCurrent(), c.row) << c.name;
    HWND dialog = c.screen->GetDialog();
    ASSERT_NE(dialog, nullptr) << c.name;
    char caption[32] = {};
    GetDlgItemText(dialog, 1003, caption, sizeof caption);
    EXPECT_STREQ(caption, GetLanguageText(c.caption)) << c.name;
    EXPECT_EQ(Labels(), LabelsOf(c.labels)) << c.name;
    EXPECT_TRUE(ControlShown(dialog, 1005)) << c.name << ": the file list";
    EXPECT_EQ(ControlShown(dialog, 1000), c.nameField) << c.name << ": the name field";
    EXPECT_EQ(ControlShown(dialog, 1004), c.typeList) << c.name << ": the type list";
    EXPECT_EQ(ControlShown(dialog, 1013), c.backupList) << c.name << ": the backup list";
    Press(KEY_F8);
    EXPECT_EQ(MainScreenTable.GetCurrent(), kProgIoRow) << c.name;
    EXPECT_EQ(c.screen->GetDialog(), nullptr) << c.name;
    DropQueuedKeys();
  }
}

// F1 moves from the file list to the name field. The open screen then shows the alpha icon and takes
// digits into the name; the copy screen does neither before it holds a copy source.
TEST_F(ProgIoScreensTest, NameFieldKeysFollowTheScreen) {
  struct Case {
    const char* name;
    int key;
    int row;
    const CFileBrowserScreen* screen;
    int icon;
    const char* typed;
  };
  const Case cases[] = {
      {"open", KEY_F1 + 2, 224, &ProgIo_Open, 2, "5"},
      {"copy without a source", KEY_F1 + 4, 227, &ProgIo_Copy, 0, "MILL.GCD"},
  };
  GoToProgIoMenu();
  for (const Case& c : cases) {
    Press(c.key);
    ASSERT_EQ(MainScreenTable.GetCurrent(), c.row) << c.name;
    HWND dialog = c.screen->GetDialog();
    SetDlgItemText(dialog, 1000, "MILL.GCD");
    GetMainWindow().InputLine.SetIcon(0);
    Press(KEY_F1);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1000)) << c.name;
    EXPECT_EQ(GetMainWindow().InputLine.GetIconType(), c.icon) << c.name;
    Press('5');
    char typed[32] = {};
    GetDlgItemText(dialog, 1000, typed, sizeof typed);
    EXPECT_STREQ(typed, c.typed) << c.name;
    Press(KEY_F8);
    DropQueuedKeys();
  }
}

// The save screen with a program of events in memory, driven by its labels as on a keyboard-only
// control: a name typed into File Name and a type stepped DOWN in Save As type stay as chosen when
// ENTER is pressed, so that the program can be saved under another name and in another format.
TEST_F(ProgIoScreensTest, SaveKeepsTheTypedNameAndTheTypeSteppedDownOnEnter) {
  std::ofstream(*folder / "QENCONVERTER.INI", std::ios::binary) << "G-CODE          .GCD 100\r\nKWA MILL        .KWA 104\r\n";
  CProgramStream stream(1);
  ASSERT_TRUE(CurrentProgramDoc().SerializeProgram(stream, "C:\\QEN\\T\\PART.QEN"));
  ASSERT_GT(CurrentProgramDoc().events.Count(), 0);
  // Each key pressed and let go: its release waits in the queue, so a held-key repeat ends at once.
  const auto press = [this](int key) {
    PostMessage(nullptr, WM_KEYUP, static_cast<WPARAM>(key & 0xFF), 0);
    Press(key);
    DropQueuedKeys();
  };
  const auto pressLabelled = [&press](int textId) {
    for (int i = 0; i < 8; ++i) {
      if (qen::test::Narrow(GetMainWindow().Softkeys.GetLabelText(i)) != GetLanguageText(textId)) continue;
      press(KEY_F1 + i);
      return;
    }
    ADD_FAILURE() << "no key reads " << GetLanguageText(textId);
  };
  const auto shown = [](HWND dialog, int id) {
    char text[MAX_PATH] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return std::string(text);
  };
  const auto typeShown = [](HWND dialog) {
    HWND combo = GetDlgItem(dialog, eTypeList);
    const LRESULT at = SendMessage(combo, CB_GETCURSEL, 0, 0);
    char text[MAX_PATH] = {};
    if (at >= 0) SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  constexpr int kSaveLabel = 92, kFieldLabel = 102, kDownLabel = 68, kSaveRow = 226;
  GoToProgIoMenu();
  pressLabelled(kSaveLabel);
  ASSERT_EQ(MainScreenTable.GetCurrent(), kSaveRow);
  HWND dialog = ProgIo_Save.GetDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(shown(dialog, eNameField), CurrentProgramDoc().name) << "the program's name is offered first";
  // FIELD to the name, the new name typed and ENTER; FIELD to the type, DOWN to the next type, ENTER.
  pressLabelled(kFieldLabel);
  ASSERT_EQ(GetFocus(), GetDlgItem(dialog, eNameField));
  for (char c : std::string("4711")) press(c);
  press(KEY_ENTER);
  EXPECT_EQ(shown(dialog, eNameField), "4711") << "ENTER kept the name typed";
  const std::string before = typeShown(dialog);
  if (GetFocus() != GetDlgItem(dialog, eTypeList)) pressLabelled(kFieldLabel);
  ASSERT_EQ(GetFocus(), GetDlgItem(dialog, eTypeList));
  pressLabelled(kDownLabel);
  const std::string stepped = typeShown(dialog);
  EXPECT_NE(stepped, before) << "DOWN steps to the next type";
  press(KEY_ENTER);
  EXPECT_EQ(typeShown(dialog), stepped) << "ENTER keeps the type stepped to";
  EXPECT_EQ(shown(dialog, eNameField), "4711") << "ENTER on the type keeps the name typed";
}

}  // namespace

