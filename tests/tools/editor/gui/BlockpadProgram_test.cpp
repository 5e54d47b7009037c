// Blockpad run as its own program on the test's X server and machine folder, worked by keys as a
// person works it and by the window messages the control sends it.

#include "platform/DrivePaths.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/OwnMachine.h"
#include "tests/support/Screenshot.h"
#include "tools/editor/Blockpad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BlockpadProgramTest : public qen::test::GuiTest {
 protected:
  void SetUp() override {
    // The editor keeps its settings file in the folder it starts in: the machine's own.
    fs::create_directories(TranslatePath("C:\\QEN"));
    qen::test::UsePrivateMachineFolder();
  }
  void TearDown() override {
    if (editor_ && editor_->Started()) editor_->Wait(10000);
  }

  static void Write(const std::string& windowsPath, const std::string& bytes) {
    const fs::path host = TranslatePath(windowsPath);
    fs::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& windowsPath) {
    std::ifstream in(TranslatePath(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& windowsPath) { return fs::exists(TranslatePath(windowsPath)); }

  // Starts the editor with the words after its name; true once its window is up and takes keys.
  bool Start(const std::vector<std::string>& words) {
    const std::string program = (fs::path(QEN_INSTALL_DIR) / "Blockpad").string();
    editor_ = std::make_unique<qen::test::ChildProcess>(program, words);
    return editor_->Started() && qen::test::PumpUntil([] { return qen::test::HasFocus(Window()); }, 30000);
  }
  static HWND Window() { return FindWindow(kBlockpadClass, kBlockpadTitle); }
  // Each key is taken in by the editor before the next is typed, so none is read with a stale Shift.
  static void Keys(const std::vector<BYTE>& keys) {
    for (BYTE key : keys) qen::test::TypeKey(key);
    qen::test::PumpPending();
  }
  static void Type(const std::string& digits) {
    for (char c : digits) qen::test::TypeKey(c == '.' ? VK_OEM_PERIOD : static_cast<BYTE>(c));
    qen::test::PumpPending();
  }
  int Finish() { return editor_->Wait(); }
  // The question before edits are closed away, up in front.
  static bool AskedToSave() {
    return qen::test::PumpUntil([] {
      HWND box = FindWindow(nullptr, "Blockpad");
      return box != nullptr && qen::test::HasFocus(box);
    }, 30000);
  }
  static bool EditorHasKeys() {
    return qen::test::PumpUntil(
        [] { return FindWindow(nullptr, "Blockpad") == nullptr && qen::test::HasFocus(Window()); }, 30000);
  }

  std::unique_ptr<qen::test::ChildProcess> editor_;
};

TEST_F(BlockpadProgramTest, StartedByTheControlItShowsTheFileWithoutMenuAndSavesItOnEsc) {
  const std::string text = "N1 G0 X0 Y0\r\nN2 G1 X25.4 F200\r\nN3 M30\r\n";
  Write("C:\\MY PARTS\\P1.GCD", text);
  ASSERT_TRUE(Start({"C:\\MY*PARTS\\P1.GCD", "C:\\BlockpadTemp.gcd", "0", "55"})) << "no editor window took the focus";
  RECT frame{};
  GetWindowRect(Window(), &frame);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 55);
  EXPECT_EQ(frame.right - frame.left, 645);
  EXPECT_EQ(frame.bottom - frame.top, 380);
  char title[64] = {};
  GetWindowText(Window(), title, sizeof title);
  EXPECT_STREQ(title, "G Code Editor");
  ASSERT_TRUE(qen::test::PumpUntil([&] {
    return qen::test::CaptureWindow(Window()).Count(RECT{2, 2, 200, 50}, GetSysColor(COLOR_WINDOWTEXT), 60) > 40;
  })) << "the file's lines are drawn";
  const qen::test::Screenshot shot = qen::test::CaptureWindow(Window());
  shot.SavePng(qen::test::PicturePath("blockpad-started-by-control.png"));
  EXPECT_EQ(shot.Count(RECT{2, 2, 600, 12}, GetSysColor(COLOR_BTNFACE), 0), 0) << "no menu bar along the top";
  EXPECT_FALSE(Exists("C:\\BlockpadTemp.gcd"));

  Keys({VK_ESCAPE});
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Read("C:\\BlockpadTemp.gcd"), text) << "the unedited text reaches the save target";
  EXPECT_EQ(Read("C:\\MY PARTS\\P1.GCD"), text) << "the program file itself is left alone";
}

TEST_F(BlockpadProgramTest, ALineIsChangedAndReplaceAllRunsFromTheControlsCommand) {
  Write("C:\\PARTS\\P2.GCD", "N1 G1 X1.5\r\nN2 G1 X1.5 Y3\r\nN3 M30\r\n");
  ASSERT_TRUE(Start({"C:\\PARTS\\P2.GCD", "C:\\PARTS\\EDITED.GCD", "0", "27"}));
  Keys({VK_DOWN, VK_END, VK_BACK});
  Type("9");

  // Typed, not posted: a posted command is read before keys not yet read, and would open the dialog in
  // front of the line's edit.
  qen::test::PressKey(VK_CONTROL);
  qen::test::TypeKey('R');
  qen::test::ReleaseKey(VK_CONTROL);
  HWND replace = nullptr;
  ASSERT_TRUE(qen::test::PumpUntil([&] {
    replace = FindWindow(nullptr, "Replace");
    return replace && qen::test::HasFocus(replace);
  })) << "Ctrl+R opens the Replace dialog";
  // The control's command (WM_COMMAND 40015) while the dialog is up opens no second one.
  PostMessage(Window(), WM_COMMAND, IDM_REPLACE, 0);
  qen::test::CaptureWindow(replace).SavePng(qen::test::PicturePath("blockpad-replace-dialog.png"));
  // The dialog's fields in its own pixels: the find field's row, then the replace field's.
  const auto shows = [&](int top) {
    return qen::test::PumpUntil([&] {
      return qen::test::CaptureWindow(replace).Count(RECT{90, top, 240, top + 14}, GetSysColor(COLOR_WINDOWTEXT), 60) > 10;
    });
  };
  Type("1.5");
  ASSERT_TRUE(shows(12)) << "the find text is typed into the first field";
  Keys({VK_TAB});
  Type("2.75");
  ASSERT_TRUE(shows(41)) << "Tab leads to the replace field";
  qen::test::CaptureWindow(replace).SavePng(qen::test::PicturePath("blockpad-replace-typed.png"));
  // Find Next, Replace, then Replace All.
  Keys({VK_TAB, VK_TAB, VK_TAB, VK_SPACE, VK_ESCAPE});
  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, "Replace") == nullptr && qen::test::HasFocus(Window()); }))
      << "Esc closes the dialog (a second one was never opened) and the editor takes the keys again";
  qen::test::Screenshot().SavePng(qen::test::PicturePath("blockpad-replaced.png"));
  Keys({VK_ESCAPE});
  ASSERT_TRUE(AskedToSave()) << "the edits are not closed away unasked";
  Keys({'Y'});
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Read("C:\\PARTS\\EDITED.GCD"), "N1 G1 X2.75\r\nN2 G1 X2.75 Y9\r\nN3 M30\r\n");
}

TEST_F(BlockpadProgramTest, WmCloseSavesAndAnUnwritableTargetKeepsTheEditorOpen) {
  Write("C:\\PARTS\\P3.GCD", "N1 M30\r\n");
  ASSERT_TRUE(Start({"C:\\PARTS\\P3.GCD", "C:\\NO SUCH FOLDER\\OUT.GCD", "0", "27"}));
  PostMessage(Window(), WM_CLOSE, 0, 0);
  HWND box = nullptr;
  ASSERT_TRUE(qen::test::PumpUntil([&] {
    box = FindWindow(nullptr, "Blockpad");
    return box != nullptr;
  })) << "the failed save is reported";
  qen::test::CaptureWindow(box).SavePng(qen::test::PicturePath("blockpad-cannot-write.png"));
  Keys({VK_RETURN});
  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, "Blockpad") == nullptr && qen::test::HasFocus(Window()); }));
  EXPECT_NE(Window(), nullptr) << "the close that wanted the save did not happen";
  // The editor cannot close itself now: the test ends it.
  editor_->Wait(0);
}

TEST_F(BlockpadProgramTest, AFileHoldingAZeroByteIsRefusedAndNothingIsWritten) {
  const std::string bytes("N1 G0 X1\r\n\0N2 M30\r\n", 20);
  Write("C:\\PARTS\\BINARY.GCD", bytes);
  ASSERT_TRUE(editor_ == nullptr);
  const std::string program = (fs::path(QEN_INSTALL_DIR) / "Blockpad").string();
  editor_ = std::make_unique<qen::test::ChildProcess>(
      program, std::vector<std::string>{"C:\\PARTS\\BINARY.GCD", "C:\\PARTS\\OUT.GCD", "0", "27"});
  HWND box = nullptr;
  ASSERT_TRUE(qen::test::PumpUntil([&] {
    box = FindWindow(nullptr, "Blockpad");
    return box != nullptr && qen::test::HasFocus(box);
  }, 30000)) << "the refusal is shown";
  qen::test::CaptureWindow(box).SavePng(qen::test::PicturePath("blockpad-zero-byte.png"));
  Keys({VK_RETURN});
  ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(Window()); }, 30000));
  Keys({VK_ESCAPE});
  EXPECT_EQ(Finish(), 0) << "an empty, untitled editor has nothing to save";
  EXPECT_FALSE(Exists("C:\\PARTS\\OUT.GCD"));
  EXPECT_EQ(Read("C:\\PARTS\\BINARY.GCD"), bytes);
}

TEST_F(BlockpadProgramTest, AloneItHasAMenuAndSaveAsWritesTheChosenFile) {
  ASSERT_TRUE(Start({}));
  Type("1.5");
  Keys({VK_F10});
  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow("BlockpadMenuPopup", nullptr) != nullptr; })) << "F10 opens the File menu";
  qen::test::PumpPending();
  qen::test::Screenshot(RECT{0, 0, 640, 300}).SavePng(qen::test::PicturePath("blockpad-file-menu.png"));
  // New, Open, Save, Save As.
  Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  HWND dialog = nullptr;
  ASSERT_TRUE(qen::test::PumpUntil([&] {
    dialog = FindWindow(nullptr, "Save As");
    return dialog != nullptr && qen::test::HasFocus(dialog);
  })) << "Save As asks for a name";
  Type("42");
  Keys({VK_RETURN});
  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, "Save As") == nullptr; }));
  ASSERT_TRUE(qen::test::PumpUntil([] { return fs::exists(TranslatePath("C:\\QEN\\42.txt")); }))
      << "the default extension is added and the file lands in the current folder";
  EXPECT_EQ(Read("C:\\QEN\\42.txt"), "1.5");
  ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(Window()); }));
  Keys({VK_ESCAPE});
  EXPECT_EQ(Finish(), 0) << "nothing is left unsaved";
  EXPECT_EQ(Read("C:\\QEN\\QEBlockpad.ini").find("LanguageFile=QEBlockpad.mls") != std::string::npos, true)
      << Read("C:\\QEN\\QEBlockpad.ini");
}

// Font... (the control's command number, as the Format menu sends it) opens the font dialog on the font
// in use; a larger size chosen there is what the text is drawn in from then on.
TEST_F(BlockpadProgramTest, TheFontCommandDrawsTheTextInTheChosenSize) {
  Write("C:\\PARTS\\P3.GCD", "N1 G0 X0 Y0\r\n");
  ASSERT_TRUE(Start({"C:\\PARTS\\P3.GCD", "C:\\PARTS\\SAVED.GCD", "0", "27"}));
  const RECT text{2, 2, 400, 120};
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  ASSERT_TRUE(qen::test::PumpUntil([&] { return qen::test::CaptureWindow(Window()).Count(text, ink, 60) > 40; }));
  const int before = qen::test::CaptureWindow(Window()).Count(text, ink, 60);
  PostMessage(Window(), WM_COMMAND, MAKEWPARAM(IDM_FONT, 0), 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(qen::test::PumpUntil([&] {
    dialog = FindWindow(nullptr, "Font");
    return dialog != nullptr && qen::test::HasFocus(dialog);
  })) << "the font dialog opens";
  // From the system font's family to the scalable one listed before it; the style stays; the size list
  // goes five sizes down, to a larger size.
  Keys({VK_UP, VK_TAB, VK_TAB, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, "Font") == nullptr; })) << "Enter is OK";
  const bool larger =
      qen::test::PumpUntil([&] { return qen::test::CaptureWindow(Window()).Count(text, ink, 60) > before * 3 / 2; });
  qen::test::CaptureWindow(Window()).SavePng(qen::test::PicturePath("blockpad-font-chosen.png"));
  ASSERT_TRUE(larger) << "the text is drawn larger: " << before << " ink pixels before";
  ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(Window()); })) << "the editor takes the keys again";
  Keys({VK_ESCAPE});
  EXPECT_EQ(Finish(), 0) << "the text was saved and the chosen font let go";
  EXPECT_EQ(Read("C:\\PARTS\\SAVED.GCD"), "N1 G0 X0 Y0\r\n");
}

// Keys typed into the editor and its soft keys as the control shows them: F1 (SAVE) saves, F8 (EXIT)
// closes. A close over edits not saved asks; cancel keeps the editor, no leaves the save target as it
// was.
TEST_F(BlockpadProgramTest, EditsAreSavedBySaveAndAClosingOverUnsavedEditsAsks) {
  Write("C:\\PARTS\\P4.GCD", "N1 G0 X1\r\nN2 M30\r\n");
  ASSERT_TRUE(Start({"C:\\PARTS\\P4.GCD", "C:\\PARTS\\SAVED.GCD", "0", "27"}));
  Keys({VK_END});
  Type("5");
  Keys({VK_F1});
  ASSERT_TRUE(qen::test::PumpUntil([] { return Read("C:\\PARTS\\SAVED.GCD") == "N1 G0 X15\r\nN2 M30\r\n"; }))
      << "SAVE writes the save target: " << Read("C:\\PARTS\\SAVED.GCD");

  Type("7");
  Keys({VK_F8});
  ASSERT_TRUE(AskedToSave()) << "EXIT over an edit made after the save asks";
  qen::test::CaptureWindow(FindWindow(nullptr, "Blockpad")).SavePng(qen::test::PicturePath("blockpad-save-changes.png"));
  Keys({VK_ESCAPE});
  ASSERT_TRUE(EditorHasKeys()) << "cancel keeps the editor open";
  EXPECT_EQ(Read("C:\\PARTS\\SAVED.GCD"), "N1 G0 X15\r\nN2 M30\r\n");

  Keys({VK_F8});
  ASSERT_TRUE(AskedToSave());
  Keys({'N'});
  EXPECT_EQ(Finish(), 1) << "the edit left out is reported as unsaved";
  EXPECT_EQ(Read("C:\\PARTS\\SAVED.GCD"), "N1 G0 X15\r\nN2 M30\r\n") << "no keeps what SAVE wrote";
}

// A person at the keyboard presses the keys the control's screen shows under the editor: F1 SAVE and
// F8 EXIT reach the editor, which has the keys, and do what they say.
TEST_F(BlockpadProgramTest, TheControlsSoftKeysTypedIntoTheEditorSaveAndExit) {
  Write("C:\\PARTS\\P6.GCD", "N1 M30\r\n");
  ASSERT_TRUE(Start({"C:\\PARTS\\P6.GCD", "C:\\PARTS\\SAVED6.GCD", "0", "27"}));
  Type("2");
  Keys({VK_F1});
  ASSERT_TRUE(qen::test::PumpUntil([] { return Read("C:\\PARTS\\SAVED6.GCD") == "2N1 M30\r\n"; }))
      << "F1 (SAVE) saved: " << Read("C:\\PARTS\\SAVED6.GCD");
  EXPECT_EQ(FindWindow(nullptr, "Replace"), nullptr) << "F1 opens no Replace dialog";
  Type("3");
  Keys({VK_F8});
  ASSERT_TRUE(AskedToSave()) << "F8 (EXIT) over an edit not saved asks";
  Keys({'Y'});
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Read("C:\\PARTS\\SAVED6.GCD"), "23N1 M30\r\n");
}

TEST_F(BlockpadProgramTest, SavedTextClosesWithoutAQuestion) {
  Write("C:\\PARTS\\P5.GCD", "N1 M30\r\n");
  ASSERT_TRUE(Start({"C:\\PARTS\\P5.GCD", "C:\\PARTS\\SAVED5.GCD", "0", "27"}));
  Type("1");
  Keys({VK_F1, VK_F8});
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Read("C:\\PARTS\\SAVED5.GCD"), "1N1 M30\r\n");
}

// Alone, the shortcuts the menu shows beside its entries work: Ctrl+S asks for a name the first time
// and then writes that file; Ctrl+N starts a new text.
TEST_F(BlockpadProgramTest, AloneTheMenusShortcutsWork) {
  ASSERT_TRUE(Start({}));
  Type("2.5");
  qen::test::PressKey(VK_CONTROL);
  qen::test::TypeKey('S');
  qen::test::ReleaseKey(VK_CONTROL);
  HWND dialog = nullptr;
  ASSERT_TRUE(qen::test::PumpUntil([&] {
    dialog = FindWindow(nullptr, "Save As");
    return dialog != nullptr && qen::test::HasFocus(dialog);
  })) << "Ctrl+S on an untitled text asks for a name";
  Type("43");
  Keys({VK_RETURN});
  ASSERT_TRUE(qen::test::PumpUntil([] { return Read("C:\\QEN\\43.txt") == "2.5"; }));
  ASSERT_TRUE(EditorHasKeys());
  Type("1");
  qen::test::PressKey(VK_CONTROL);
  qen::test::TypeKey('S');
  qen::test::ReleaseKey(VK_CONTROL);
  ASSERT_TRUE(qen::test::PumpUntil([] { return Read("C:\\QEN\\43.txt") == "2.51"; }))
      << "Ctrl+S writes the named file: " << Read("C:\\QEN\\43.txt");
  qen::test::PressKey(VK_CONTROL);
  qen::test::TypeKey('N');
  qen::test::ReleaseKey(VK_CONTROL);
  Type("9");
  Keys({VK_ESCAPE});
  ASSERT_TRUE(AskedToSave()) << "Ctrl+N gave a new text, typed into";
  Keys({'N'});
  EXPECT_EQ(Finish(), 1);
  EXPECT_EQ(Read("C:\\QEN\\43.txt"), "2.51");
}

}  // namespace
