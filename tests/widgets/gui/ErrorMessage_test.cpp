/*
 * Opens error and warning boxes with scripted keys and checks which key closes each kind, what the
 * caller's queue holds next and what reaches the log. Other cases check how a numbered message
 * divides into its fields and how a box resizes to its text. Where keys are scripted, the typer is
 * created before its box, because the keys are needed while the box is up.
 */
#include "widgets/ErrorMessage.h"

#include "framework/CErrorLog.h"
#include "framework/KeyCodes.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/LoggedBoxTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using qen::test::KeyTyper;
using qen::test::NextQueuedKey;
using qen::test::TypedKey;
using qen::test::WidgetTest;

bool BoxShown() { return CErrorMessage::GetShownBox() != nullptr; }

class ErrorMessageTest : public qen::test::LoggedBoxTest {};

TEST_F(ErrorMessageTest, EachKindClosesOnItsOwnKeys) {
  struct Case {
    const char* name;
    int kind;
    std::vector<TypedKey> keys;
    // Kept apart from the queued key: a leaving error returns 116 from GetKey, yet leaves Esc for
    // the caller.
    int closingKey;
    int requeued;  // the key the caller's loop reads next; 0 none
    const char* logged;  // a piece of the log; null: nothing logged
  };
  const Case cases[] = {
      {"warning ignores F1 and closes on F8", 0, {{WM_KEYDOWN, KEY_F1}, {WM_KEYDOWN, KEY_F8}}, KEY_F8, 0, "WARNING "},
      {"warning hands Esc back", 0, {{WM_KEYDOWN, KEY_ESC}}, KEY_ESC, KEY_ESC, "WARNING "},
      {"error ignores a key-up of F1", 1, {{WM_KEYUP, KEY_F1}, {WM_KEYDOWN, KEY_F1 + 1}}, KEY_F1 + 1, 0, "ERROR "},
      {"error closes on MODE", 1, {{WM_KEYDOWN, KEY_MODE}}, KEY_MODE, 0, "ERROR "},
      {"leaving error closes on F5 and posts Esc", 2, {{WM_KEYDOWN, 116}}, 116, KEY_ESC, "GetKey returned: 116"},
      {"any-key error", 3, {{WM_KEYDOWN, 'Q'}}, 'Q', 0, nullptr},
  };
  for (const Case& c : cases) {
    const std::string before = Log();
    int key = 0;
    {
      // This scope destroys the box and then the typer before the queue and the log are read.
      KeyTyper typer(BoxShown, c.keys);
      CErrorMessage box(c.kind, "TEST TITLE", "The text of the test.", "The advice.");
      key = box.GetKey();
    }
    EXPECT_EQ(key, c.closingKey) << c.name;
    EXPECT_EQ(NextQueuedKey(), c.requeued) << c.name;
    // Cuts off what earlier cases logged, which works as long as the log only grows.
    const std::string added = Log().substr(before.size());
    if (c.logged) {
      EXPECT_NE(added.find(c.logged), std::string::npos) << c.name << ": " << added;
      EXPECT_NE(added.find("  The text of the test."), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(added, "") << c.name;
    }
  }
}

TEST_F(ErrorMessageTest, MessagesSplitIntoTheirFourFields) {
  struct Case {
    int id;
    const char* number;
    const char* title;
  };
  const Case cases[] = {
      {9153, "9153", "RUN FILE MISSING"},
      {64321, "64321", "UNDEFINED ERROR"},
  };
  for (const Case& c : cases) {
    // Kind 3 closes on any key, so one letter is enough.
    KeyTyper typer(BoxShown, {{WM_KEYDOWN, 'A'}});
    CErrorMessage box(3, c.id);
    EXPECT_STREQ(box.GetNumber(), c.number) << c.id;
    EXPECT_STREQ(box.GetTitle(), c.title) << c.id;
    EXPECT_STRNE(box.GetAdvice(), "") << c.id;
  }
  KeyTyper typer(BoxShown, {{WM_KEYDOWN, 'A'}});
  // An event's message names the event before its own title: nothing is left empty after the colon.
  CErrorMessage named(3, 9153, 12, "The event's own sentence.");
  EXPECT_EQ(std::string(named.GetTitle()), Text(9131) + " 12: RUN FILE MISSING");
  EXPECT_TRUE(std::string(named.GetText()).ends_with(" The event's own sentence.")) << named.GetText();
}

TEST_F(ErrorMessageTest, BoxGrowsToItsTextAndNeverShrinks) {
  CMessageBoxWindow box;
  box.SetParentWin(&box.Frame);
  box.SetFont("Arial", 14, 400, 0);
  box.SetPos(75, 200);
  // The qualified call runs TWin's own SetSize, even if the derived class has one.
  box.TWin::SetSize(450, 130);
  box.Create();
  box.FitToText("short");
  EXPECT_EQ(box.GetX(), 75);
  EXPECT_EQ(box.GetWidth(), 450);
  EXPECT_EQ(box.GetHeight(), 130);
  box.FitToText(std::string(200, 'W').c_str());
  EXPECT_EQ(box.GetWidth(), 600);
  // The width grew by 600 - 450 = 150; half of it, 75, comes off the left edge and 15 is added,
  // giving 15.
  EXPECT_EQ(box.GetX(), 75 + 15 - 75);
  box.FitToText("a\nb\nc\nd\ne\nf\ng");
  EXPECT_GT(box.GetHeight(), 130);
  EXPECT_LT(box.GetY(), 200);
  // Seven one-letter lines need little width, so 600 shows that the earlier growth is kept.
  EXPECT_EQ(box.GetWidth(), 600);
}

}  // namespace
