/*
 * Answers the softkey questions with typed keys, then checks the result, the key left in the queue
 * and the labels put back on the softkeys. The typer is made before each question and waits for
 * QuestionShown, because the answer is read straight after the constructor.
 */
#include "widgets/SoftkeyPrompt.h"

#include "framework/KeyCodes.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/WidgetTest.h"

namespace {

using qen::test::KeyTyper;
using qen::test::NextQueuedKey;
using qen::test::TypedKey;
using qen::test::WidgetTest;

bool QuestionShown() { return GetMainWindow().IsMessageShown(); }

class SoftkeyPromptTest : public WidgetTest {
 protected:
  void SetUp() override {
    CMainWindow& main = GetMainWindow();
    main.Softkeys.SetLabels({58, 62, 63, 64, 65, 66, 669, 85});
    // Key 3 is greyed so that the first test can show that a prompt brings back the labels but
    // leaves the key's draw state normal.
    main.Softkeys.GreyKey(3);
    before = Labels();
    NextQueuedKey();
  }
  std::string before;
};

TEST_F(SoftkeyPromptTest, YesNoAnswersAndKeysHandedBack) {
  struct Case {
    const char* name;
    std::vector<TypedKey> keys;
    bool answer;
    int requeued;
  };
  // A requeued value of 0 means that no key is waiting. Only Esc is handed back.
  const Case cases[] = {
      {"F1 says yes after ignored keys", {{WM_KEYDOWN, 'A'}, {WM_KEYDOWN, KEY_F1}}, true, 0},
      {"F2 says no", {{WM_KEYDOWN, KEY_F1 + 1}}, false, 0},
      {"Esc says no and goes back to the caller", {{WM_KEYDOWN, KEY_ESC}}, false, KEY_ESC},
  };
  for (const Case& c : cases) {
    bool answer = false;
    {
      KeyTyper typer(QuestionShown, c.keys);
      CSoftkeyPrompt prompt("Erase the program?");
      answer = prompt.GetAnswer();
    }
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(NextQueuedKey(), c.requeued) << c.name;
    EXPECT_EQ(Labels(), before) << c.name;
    EXPECT_FALSE(GetMainWindow().IsMessageShown()) << c.name;
  }
  EXPECT_EQ(GetMainWindow().Softkeys.GetDrawState(3), CSoftkeyButton::eNormal) << "states are not restored";
}

TEST_F(SoftkeyPromptTest, ChoiceIgnoresBlankKeys) {
  // Starts at -1, which neither expected answer equals.
  int choice = -1;
  {
    KeyTyper typer(QuestionShown, {{WM_KEYDOWN, KEY_F1 + 1}, {WM_KEYDOWN, KEY_F1 + 2}});
    // Label 61 is the blank one, so F2 is ignored and F3 answers. Choices count from 1, which
    // leaves 0 for backing out.
    CSoftkeyChoice ask(192, {58, 61, 63, 61, 61, 61, 61, 61});
    choice = ask.GetChoice();
  }
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(Labels(), before);
  {
    KeyTyper typer(QuestionShown, {{WM_KEYDOWN, KEY_BACK}});
    CSoftkeyChoice ask(192, {58, 61, 63, 61, 61, 61, 61, 61});
    choice = ask.GetChoice();
  }
  EXPECT_EQ(choice, 0);
}

}  // namespace
