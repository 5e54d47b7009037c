// The start-pass choice of a pocket asked on the main window: the keys come through the message pump
// as the operator types them once the choice is up, and the soft keys and input line show it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/EventFactory.h"
#include "events/pockets/CircleEvents.h"
#include "events/pockets/StartPassDialog.h"
#include "events/subprogram/SubprogramEvents.h"
#include "tests/events/gui/TypingPanel.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/WidgetTest.h"
#include "widgets/StartPassPanel.h"

namespace {

using qen::test::NextQueuedKey;
using qen::test::TypingPanel;
using qen::test::WidgetTest;

struct EventDeleter {
  void operator()(CEvent* event) const { CEvent::DeleteIfValid(event); }
};
using EventPtr = std::unique_ptr<CEvent, EventDeleter>;

constexpr int kF1 = 112, kF2 = 113, kEsc = 27, kBack = 322, kEnter = 321;

class StartPassDialog : public WidgetTest {
protected:
  void SetUp() override {
    GetMainWindow();
    InstallStartPassPanel();
    mainPanel = GetStartPassPanel();
    RegisterEventFactory(6, nullptr);
  }
  void TearDown() override {
    SetStartPassPanel(nullptr);
    while (NextQueuedKey() != 0) {
    }
    WidgetTest::TearDown();
  }
  static std::string Prompt() {
    const char* text = GetMainWindow().InputLine.GetPromptWidget().GetTextA();
    return text != nullptr ? text : "";
  }
  // The width the prompt's text takes in its own font, against the width of its field.
  static void ExpectPromptReadable() {
    CWidget& prompt = GetMainWindow().InputLine.GetPromptWidget();
    HDC dc = GetDC(prompt.GetHwnd());
    HGDIOBJ before = prompt.GetFont() != nullptr ? SelectObject(dc, prompt.GetFont()) : nullptr;
    SIZE extent{};
    const std::string text = Prompt();
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    if (before != nullptr) SelectObject(dc, before);
    ReleaseDC(prompt.GetHwnd(), dc);
    EXPECT_LE(extent.cx, prompt.GetWidth()) << "the prompt is cut: " << text;
    EXPECT_TRUE(prompt.IsVisible());
  }
  StartPassPanel* mainPanel = nullptr;
};

TEST_F(StartPassDialog, KeysChooseTheStartLevelOrTheFinishAlone) {
  struct Case {
    std::vector<int> keys;
    bool finishOnlyBefore;
    int startPass;
    bool finishOnly;
    std::string prompt;  // what the input line shows when the choice ends
    int reposted;        // the key left for the screen graph
  } cases[] = {
      {{kF1, '2', kEnter}, true, 2, false, Text(1304) + "3)", 0},
      {{kF1, '9', '9', kEnter}, false, 3, false, Text(1304) + "3)", 0},
      {{kF1, '0', kEnter}, false, 1, false, Text(1304) + "3)", 0},
      {{kF1, kF2, '3', kEnter}, true, 3, false, Text(1304) + "3)", 0},
      {{kF2}, false, 1, true, Text(1305), 0},
      {{kF1, kBack, kF2}, false, 1, true, Text(976), 0},
      {{kEsc}, true, 1, false, Text(1305), kEsc},
      {{kBack}, true, 1, true, Text(1305), 0},  // leaves the event as it was
  };
  for (const Case& c : cases) {
    EventPtr event(NewEventOfType(6));
    ASSERT_TRUE(event);
    auto& pocket = dynamic_cast<CCirclePocketEvent&>(*event);
    pocket.PASSES.SetInt(3);
    pocket.SetFinishOnly(c.finishOnlyBefore);
    TypingPanel panel(*mainPanel, c.keys);
    SetStartPassPanel(&panel);
    EXPECT_TRUE(event->As<HasStartChoice>()->RunEventDialog());
    const std::string name = "keys starting " + std::to_string(c.keys.front()) + " of " + std::to_string(c.keys.size());
    EXPECT_EQ(event->GetFirstPass(), c.startPass) << name;
    EXPECT_EQ(event->IsFinishOnly(), c.finishOnly) << name;
    EXPECT_EQ(NextQueuedKey(), c.reposted) << name;
    EXPECT_EQ(Prompt(), c.prompt) << name;
    EXPECT_EQ(Labels(), LabelsOf({974, 975, 61, 61, 61, 61, 61, 61})) << name;
    event->As<HasStartChoice>()->AfterWriteGCode();
    EXPECT_EQ(event->GetFirstPass(), 1) << "the choice holds for one G-code write";
    EXPECT_FALSE(event->IsFinishOnly());
  }
}

TEST_F(StartPassDialog, ThePromptIsReadableInItsField) {
  EventPtr event(NewEventOfType(6));
  dynamic_cast<CCirclePocketEvent&>(*event).PASSES.SetInt(12);
  TypingPanel panel(*mainPanel, {kF1, kEnter});
  SetStartPassPanel(&panel);
  event->As<HasStartChoice>()->RunEventDialog();
  ASSERT_FALSE(Text(1304).empty()) << "the language module holds the prompt";
  ASSERT_EQ(Prompt(), Text(1304) + "12)");
  ExpectPromptReadable();
  EXPECT_TRUE(GetMainWindow().InputLine.GetValueField().IsVisible()) << "the level typed is shown";
}

// A subprogram repeat started at by the run asks for the pass to start at: the number typed is taken, a
// key that leaves starts from the first pass again and reaches the screen graph, back keeps the choice.
TEST_F(StartPassDialog, ASubprogramAsksForThePassToStartAt) {
  struct Case {
    std::vector<int> keys;
    int firstPass;
    int reposted;
  } cases[] = {
      {{'3', kEnter}, 3, 0},
      {{'1', '2', kEnter}, 12, 0},
      {{'0', kEnter}, 2, 0},  // no pass 0: the choice stays
      {{kEsc}, 1, kEsc},
      {{kBack}, 2, 0},
  };
  for (const Case& c : cases) {
    EventPtr event(NewEventOfType(20));
    ASSERT_TRUE(event);
    event->SetFirstPass(2);
    TypingPanel panel(*mainPanel, c.keys);
    SetStartPassPanel(&panel);
    EXPECT_TRUE(event->As<HasStartChoice>()->RunEventDialog());
    const std::string name = "keys starting " + std::to_string(c.keys.front()) + " of " + std::to_string(c.keys.size());
    EXPECT_EQ(event->GetFirstPass(), c.firstPass) << name;
    EXPECT_EQ(NextQueuedKey(), c.reposted) << name;
    ASSERT_FALSE(Text(983).empty()) << "the language module holds the prompt";
    EXPECT_EQ(Prompt(), Text(983)) << name;
    EXPECT_TRUE(GetMainWindow().InputLine.GetValueField().IsVisible()) << name << ": the pass typed is shown";
    ExpectPromptReadable();
    event->As<HasStartChoice>()->AfterWriteGCode();
    EXPECT_EQ(event->GetFirstPass(), 1) << name << ": the choice holds for one G-code write";
  }
}

}  // namespace
