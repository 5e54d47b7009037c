// The grey G-CODE key of the edit menu on a program of events, through the control's own key loop with
// keys typed at the keyboard: it says why it is grey, and the soft keys keep reading and doing what the
// edit menu's do.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/ProgramDoc.h"
#include "screens/editor/GCodeEditScreen.h"
#include "settings/CConfig.h"
#include "shell/KeyLoop.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/GuiThreadLook.h"
#include "tests/support/ScreenGraphDriver.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

namespace grey_gcode_key {

using namespace qen::test::control;

constexpr int EditRow = 107, DeleteEventRow = 110;
constexpr int NotGCodeProgramText = 1393, GCodeLabel = 1347, DeleteLabel = 641, FirstNumberPrompt = 638;
constexpr int SaveLabel = 1348;

class GreyGCodeKeyTest : public qen::test::WidgetTest {
 protected:
  void SetUp() override {
    GetProgramDoc(0).Reset("PART");
    GetSysStat().SelectProgram(0);
    qen::test::UseModelGraph(Mill, SelectModeRow);
    for (const int type : {1, 2}) {
      CEvent* event = NewEventOfType(type);
      ASSERT_NE(event, nullptr);
      event->SetOk();
      GetProgramDoc(0).events.Append(*event);
      CEvent::DeleteIfValid(event);
    }
    CMainWindow& main = GetMainWindow();
    main.Frame.Show();
    SetForegroundWindow(main.Frame.GetHwnd());
    ASSERT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(GetMainWindow().Frame.GetHwnd()); }));
  }

  void TearDown() override {
    MainScreenTable.LeaveCurrent();
    GetMainWindow().HideMessage();
    GetProgramDoc(0).Reset("0");
    WidgetTest::TearDown();
  }

  // The key loop takes the keys as they come, typed or posted, until the condition holds; false when
  // it did not within the time.
  static bool HandleKeysUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      if (!qen::test::TakeMessageThroughKeyLoop()) Sleep(2);
    }
    return condition();
  }

  static bool Explains() {
    CPopupMessage& popup = GetMainWindow().Popup;
    return popup.IsVisible() && qen::test::Narrow(popup.GetLastText()) == Text(NotGCodeProgramText);
  }
  static std::string Prompt() { return qen::test::Narrow(GetMainWindow().InputLine.GetPromptWidget().GetTextW()); }
};

TEST_F(GreyGCodeKeyTest, ItSaysWhyAndTheEditMenuKeysReadAndDoWhatTheyDid) {
  qen::test::PressThroughKeyLoop(F3);
  ASSERT_EQ(MainScreenTable.GetCurrent(), EditRow);
  const std::string menu = Labels();
  const int gcodeKey = SoftkeyReading(GCodeLabel);
  const int deleteKey = SoftkeyReading(DeleteLabel);
  ASSERT_TRUE(gcodeKey != 0 && deleteKey != 0) << menu;
  EXPECT_EQ(GetMainWindow().Softkeys.GetDrawState(gcodeKey - F1), CSoftkeyButton::eGreyed);

  qen::test::GuiThreadLook look;
  bool explained = false;
  std::string labelsWhileExplained;
  std::thread person([&] {
    explained = look.WaitFor(Explains);
    look.Read([&] { labelsWhileExplained = Labels(); });
    // The person reads the edit menu still and presses the key that reads DELETE.
    qen::test::TypeKey(static_cast<BYTE>(deleteKey));
  });
  qen::test::TypeKey(static_cast<BYTE>(gcodeKey));
  const bool deleting = HandleKeysUntil([] { return MainScreenTable.GetCurrent() == DeleteEventRow; });
  person.join();
  EXPECT_TRUE(explained) << "the grey key said nothing: " << qen::test::Narrow(GetMainWindow().Popup.GetLastText());
  EXPECT_EQ(labelsWhileExplained, menu) << "the soft keys changed while the grey key explained itself";
  EXPECT_EQ(labelsWhileExplained.find(Text(SaveLabel)), std::string::npos) << labelsWhileExplained;
  ASSERT_TRUE(deleting) << "the key reading " << Text(DeleteLabel) << " led to row " << MainScreenTable.GetCurrent();
  EXPECT_EQ(Prompt(), Text(FirstNumberPrompt) + ":");
  EXPECT_EQ(GetProgramDoc(0).events.Count(), 2) << "nothing was deleted yet";
}

}  // namespace grey_gcode_key
