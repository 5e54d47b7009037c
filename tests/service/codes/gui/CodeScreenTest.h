#pragma once
// The code screens typed by number on the control's own screen graph, on the built-in board: the
// emulator runs whenever the control waits for it, and keeps every command it finishes, so a test reads
// what a code sent; boxes a code shows are answered as a person would.

#include "board/Slave.h"
#include "service/codes/ServiceCodePanel.h"
#include "tests/service/codes/SteppingClock.h"
#include "tests/service/gui/ServiceTest.h"
#include "tests/support/BoxKeys.h"
#include "widgets/ErrorMessage.h"

#include <string>

namespace qen::test {

class CodeScreenTest : public ServiceTest {
 protected:
  static void SetUpTestSuite() {
    ServiceTest::SetUpTestSuite();
    StartSteppedEmulator();
  }

  void SetUp() override {
    ServiceTest::SetUp();
    GetSysStat().SetMetric();
    GetSlave().KeepEmulatorLog(true);
  }

  void TearDown() override {
    ServiceTest::TearDown();
    GetSlave().KeepEmulatorLog(false);
  }

  static SlaveSharedBlock& Block() { return *GetSlave().GetSharedBlock(); }

  static std::string Sent() { return FinishedCommands(); }

  // Types the code on the entry of the model's service area.
  static void OpenCode(int model, const std::string& code) {
    OpenCodeEntry(model);
    Sent();
    Type(code);
  }

  // Presses the key, answering the box it brings up (Enter closes a box of any key); the box's caption.
  static std::string PressAnsweringBox(int key, int answer = VK_RETURN) {
    std::string caption;
    {
      KeyTyper typer([] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, answer}},
                     [&caption] {
                       char text[160] = {};
                       GetWindowText(CErrorMessage::GetShownBox(), text, sizeof text);
                       caption = text;
                     });
      Press(key);
    }
    return caption;
  }

  static std::string Popup() { return Narrow(GetMainWindow().Popup.GetTextW()); }
  static std::string Prompt() { return Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()); }
  static bool PanelShown() { return IsWindowVisible(ServiceCodePanel.textWindow.GetHwnd()) != 0; }
};

}  // namespace qen::test
