// The G-code edit screen with the control's own start-up, screen graph and key loop: Blockpad runs as
// a program of its own, a line is changed in it as a person types, and the run that follows on the
// built-in board emulator follows the edited G-code.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "screens/editor/GCodeEditScreen.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GCodeProgramFile.h"

namespace {

using namespace qen::test::control;

namespace fs = std::filesystem;
using namespace qen::test::controlkeys;
using qen::test::Describe;
constexpr int EditRow = 107;
constexpr UINT kLook = WM_APP + 7;

// While the control waits for the editor it still handles its window messages: a helper window of
// the test gets a nudge from a ticking thread and does the person's part there, once the editor
// has the keys.
class EditorHand {
 public:
  explicit EditorHand(std::function<void()> act) : act_(std::move(act)) {
    const std::string name = qen::test::RegisterTestClass("EditorHand", &EditorHand::Procedure);
    window_ = CreateWindowEx(0, name.c_str(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ticker_ = std::thread([this] {
      while (!done_) {
        PostMessage(window_, kLook, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~EditorHand() {
    done_ = true;
    ticker_.join();
    DestroyWindow(window_);
  }
  bool Acted() const { return done_; }

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hand = reinterpret_cast<EditorHand*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (message != kLook || !hand || hand->done_) return DefWindowProc(window, message, wParam, lParam);
    HWND editor = FindWindow("Blockpad", "G Code Editor");
    if (editor && qen::test::HasFocus(editor)) {
      hand->done_ = true;
      hand->act_();
    }
    return 0;
  }
  std::function<void()> act_;
  HWND window_ = nullptr;
  std::atomic<bool> done_{false};
  std::thread ticker_;
};

const char* const Program =
    "G90 G21\n"
    "G0 X10 Y5 Z2\n"
    "G1 X20 Y10 F3000\n"
    "G0 Z5\n"
    "M30\n";

class GCodeEditRunTest : public qen::test::ControlSessionTest {
 protected:
  void SetUp() override { StartControl(); }

  // A G-code file in a folder whose name holds a blank is the current program.
  static void LoadGCode() {
    qen::test::UseGCodeProgram("C:\\QEN\\MY PARTS", "PART", Program);
  }
  static std::string Read(const std::string& windowsPath) {
    std::ifstream in(TranslatePath(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Keys(const std::vector<BYTE>& keys) {
    for (BYTE key : keys) qen::test::TypeKey(key);
  }
  // The keys typed into the editor, ended by F1 (SAVE), and the save waited for: the control's F8
  // (EXIT) that follows then finds nothing unsaved.
  static void TypeAndSave(const std::vector<BYTE>& keys, const std::string& copy, const std::string& saved) {
    Keys(keys);
    Keys({VK_F1});
    for (int waited = 0; waited < 20000 && Read(copy) != saved; waited += 20) Sleep(20);
  }
  // From the mode select through the edit menu into the G-code edit screen, which returns to the
  // edit menu once the editor has ended.
  bool EditInBlockpad(const std::function<void()>& act) {
    Press(F3);
    if (!HandleKeysUntil([] { return MainScreenTable.GetCurrent() == EditRow; })) return false;
    EditorHand hand(act);
    Press(F4);
    return HandleKeysUntil([&] { return hand.Acted() && MainScreenTable.GetCurrent() == EditRow; }, 120);
  }
};

}  // namespace

TEST_F(GCodeEditRunTest, ALineChangedInBlockpadIsWhatTheRunCuts) {
  LoadGCode();
  const std::string copy = SysStat::GetEditorTempPath();
  ASSERT_TRUE(EditInBlockpad([&copy] {
    // The third line, "G1 X20 Y10 F3000": X20 becomes X25; F1 (SAVE) typed into the editor saves it,
    // and the control's F8 (EXIT) closes the editor.
    TypeAndSave({VK_DOWN, VK_DOWN, VK_HOME, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DELETE, VK_DELETE, '2', '5'}, copy,
                "G90 G21\r\nG0 X10 Y5 Z2\r\nG1 X25 Y10 F3000\r\nG0 Z5\r\nM30\r\n");
    Press(F8);
  })) << State();
  EXPECT_EQ(GetProgramDoc(0).inEditor, 1) << "the editor's copy is the program now";
  EXPECT_EQ(Read(copy), "G90 G21\r\nG0 X10 Y5 Z2\r\nG1 X25 Y10 F3000\r\nG0 Z5\r\nM30\r\n");
  EXPECT_EQ(Read("C:\\QEN\\MY PARTS\\PART.GCD"), Program) << "the program file itself is left alone";
  std::string path;
  GetProgramDoc(0).GetFullPath(path);
  EXPECT_EQ(path, copy);

  Press(Esc);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == SelectModeRow; })) << State();
  qen::test::RunRecord record;
  ASSERT_TRUE(RunToEnd(record));
  const auto reached = [&](const qen::test::BoardPoint& p) {
    return std::any_of(record.moves.begin(), record.moves.end(),
                       [&](const EmulatedMove& m) { return qen::test::Near({m.x, m.y, m.z}, p); });
  };
  EXPECT_TRUE(reached({25, 10, 2})) << "the edited line is cut:" << record.Summary();
  EXPECT_FALSE(reached({20, 10, 2})) << "the program file's line is not";
}

TEST_F(GCodeEditRunTest, F8AtTheControlClosesTheEditorAndTheNextEditOpensTheCopy) {
  LoadGCode();
  const std::string copy = SysStat::GetEditorTempPath();
  // A link put where the editor's copy belongs is taken away, never written through.
  std::ofstream(TranslatePath("C:\\QEN\\ELSEWHERE.TXT"), std::ios::binary) << "kept";
  fs::create_symlink(TranslatePath("C:\\QEN\\ELSEWHERE.TXT"), TranslatePath(copy));
  // Typed into the editor with F1 (SAVE), then the control's own F8 (EXIT), which closes the editor.
  ASSERT_TRUE(EditInBlockpad([&copy] {
    TypeAndSave({VK_END, '0'}, copy, "G90 G210\r\nG0 X10 Y5 Z2\r\nG1 X20 Y10 F3000\r\nG0 Z5\r\nM30\r\n");
    Press(F8);
  })) << State();
  EXPECT_EQ(FindWindow("Blockpad", "G Code Editor"), nullptr);
  EXPECT_EQ(GetProgramDoc(0).inEditor, 1);
  EXPECT_EQ(Read(copy), "G90 G210\r\nG0 X10 Y5 Z2\r\nG1 X20 Y10 F3000\r\nG0 Z5\r\nM30\r\n");
  EXPECT_FALSE(fs::is_symlink(TranslatePath(copy)));
  EXPECT_EQ(Read("C:\\QEN\\ELSEWHERE.TXT"), "kept");

  // The second edit starts from the copy: its edit is kept, and this one is added.
  Press(Esc);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == SelectModeRow; })) << State();
  ASSERT_TRUE(EditInBlockpad([&copy] {
    TypeAndSave({VK_DOWN, VK_END, '1'}, copy, "G90 G210\r\nG0 X10 Y5 Z21\r\nG1 X20 Y10 F3000\r\nG0 Z5\r\nM30\r\n");
    Press(F8);
  })) << State();
  EXPECT_EQ(Read(copy), "G90 G210\r\nG0 X10 Y5 Z21\r\nG1 X20 Y10 F3000\r\nG0 Z5\r\nM30\r\n");
}
