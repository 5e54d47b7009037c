// The G-code edit screen tells what happened: SAVE in the editor says, above the editor's window, that
// the run takes the saved copy and that Program I/O writes the program's file; the grey G-CODE key of
// a program of events says why it does nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "platform/DrivePaths.h"
#include "platform/Window.h"
#include "screens/editor/GCodeEditScreen.h"
#include "settings/CConfig.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GuiThreadLook.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "tests/support/GCodeProgramFile.h"
#include "widgets/MainWindow.h"

namespace {

using namespace qen::test::control;

class GCodeEditSignsTest : public qen::test::WidgetTest {
 protected:
  void SetUp() override {
    GetConfig().ApplyModel(Mill);
    MachineMode = 1;
    std::error_code ignored;
    std::filesystem::remove(TranslatePath(SysStat::GetEditorTempPath()), ignored);
  }
  void TearDown() override {
    GetMainWindow().HideMessage();
    GetProgramDoc(0).Reset("0");
    WidgetTest::TearDown();
  }

  // The popup as the screen shows it: its words, and whether its green box is drawn whole on top.
  static bool PopupShows(int textId) {
    CPopupMessage& popup = GetMainWindow().Popup;
    if (!popup.IsVisible() || qen::test::Narrow(popup.GetLastText()) != Text(textId)) return false;
    const qen::test::Screenshot shot = qen::test::CaptureWindow(popup.GetHwnd());
    return shot.Count({0, 0, shot.Width(), shot.Height()}, RGB(0, 127, 0), 8) > shot.Width() * shot.Height() / 2;
  }
};

TEST_F(GCodeEditSignsTest, SaveInTheEditorSaysWhatItSavedAboveTheEditor) {
  qen::test::UseGCodeProgram("C:\\QEN", "SQUARE", "G00 X0 Y0\r\nG01 X20 F100\r\nM30\r\n");

  qen::test::GuiThreadLook look;
  const DWORD gui = GetCurrentThreadId();
  bool editorShown = false, savedShown = false;
  std::thread operatorKeys([&] {
    editorShown = look.WaitFor([] { return FindWindow("Blockpad", "G Code Editor") != nullptr; });
    // F1 (SAVE), as the soft key under the editor reads.
    PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(F1), 0);
    savedShown = look.WaitFor([] { return PopupShows(1394); });
    PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(F8), 0);
  });
  Edit_GCodeEdit.InitProc();
  EXPECT_EQ(Label(0), Text(1348));
  Edit_GCodeEdit.Enter(nullptr, nullptr);
  operatorKeys.join();
  ASSERT_TRUE(editorShown) << "the editor did not start";
  EXPECT_TRUE(savedShown) << "SAVE gave no sign on the screen: " << qen::test::Narrow(GetMainWindow().Popup.GetLastText());
  EXPECT_NE(Text(1394).find("Program I/O"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(TranslatePath(SysStat::GetEditorTempPath()))) << "the copy was saved";
  // The editor had the keyboard: the tests after this one type into the control's window.
  const HWND frame = GetMainWindow().Frame.GetHwnd();
  SetForegroundWindow(frame);
  EXPECT_TRUE(qen::test::PumpUntil([frame] { return qen::test::HasFocus(frame); }));
}

TEST_F(GCodeEditSignsTest, TheGreyKeyOfAProgramOfEventsSaysWhy) {
  GetProgramDoc(0).Reset("PART");
  GetSysStat().SelectProgram(0);
  qen::test::GuiThreadLook look;
  const DWORD gui = GetCurrentThreadId();
  bool shown = false;
  std::thread operatorKeys([&] {
    shown = look.WaitFor([] { return PopupShows(1393); });
    PostThreadMessage(gui, WM_KEYDOWN, static_cast<WPARAM>(F8), 0);
  });
  Edit_GCodeEdit.Enter(nullptr, nullptr);
  operatorKeys.join();
  EXPECT_TRUE(shown) << "the key said nothing: " << qen::test::Narrow(GetMainWindow().Popup.GetLastText());
  EXPECT_FALSE(GetMainWindow().Popup.IsVisible()) << "the key that read it took the message away";
}

}  // namespace
