/*
 * Sends key codes to a one-line number entry and checks the shown text, the end-of-entry result
 * and the edited flag. Allowed characters, ending keys and a length limit decide what a key does.
 * A default is a state of its own: it looks selected, the first digit replaces it, and a key can
 * bring it back. The line stands on a plain frame made for each test.
 */
#include "widgets/InputLine.h"

#include "framework/KeyCodes.h"
#include "tests/support/WidgetTest.h"

#include <string>
#include <vector>

namespace {

using qen::test::Narrow;
using qen::test::WidgetTest;

class InputLineTest : public WidgetTest {
 protected:
  void SetUp() override {
    frame.SetStyle(WS_POPUP);
    // The frame has to be shown, since IsWindowVisible is false for a child whose parent is
    // hidden.
    frame.ShowAt(0, 0, 640, 480);
    line = std::make_unique<CInputLine>(&frame);
  }
  std::string Value() { return Narrow(line->GetValueField().GetTextW()); }

  // Declared before the line, so it is destroyed after the line that was built on it.
  TWin frame;
  std::unique_ptr<CInputLine> line;
};

TEST_F(InputLineTest, WidgetsSitWhereTheOperatorExpectsThem) {
  EXPECT_EQ(line->GetY(), 376);
  EXPECT_EQ(line->GetWidth(), 640);
  EXPECT_EQ(line->GetHeight(), 28);
  EXPECT_EQ(line->GetValueField().GetX(), 335);
  EXPECT_EQ(line->GetValueField().GetWidth(), 301);
  EXPECT_EQ(line->GetPromptWidget().GetWidth(), 300);
}

TEST_F(InputLineTest, KeysEditTheValueUnderTheNumberFilter) {
  struct Case {
    const char* name;
    const char* defaultText;  // null: no default shown
    std::vector<int> keys;
    const char* value;
    bool ended;
    bool edited;
  };
  // Codes 189, 187 and 190 are minus, plus and point; 96 to 105 are the keypad digits, so 101 and
  // 96 type 50. A minus goes to the front even when pressed last: 1, 2, 189 gives -12. Deleting
  // the only digit leaves one blank, which a following minus replaces.
  const Case cases[] = {
      {"a digit replaces the default", "10.0", {'5'}, "5", false, true},
      {"backspace after a digit empties the value", "10.0", {'5', KEY_BACKSPACE}, " ", false, true},
      {"backspace keeps a shown default", "10.0", {KEY_BACKSPACE}, "10.0", false, false},
      {"one point only", nullptr, {'1', '2', 190, 190}, "12.", false, true},
      {"minus goes in front", nullptr, {'1', '2', 189}, "-12", false, true},
      {"plus takes the minus away", nullptr, {'1', '2', 189, 187}, "12", false, true},
      {"sign key toggles the minus", nullptr, {'1', '2', KEY_SIGN}, "-12", false, true},
      {"keypad digits", nullptr, {101, 96}, "50", false, true},
      {"a letter is not allowed", nullptr, {'1', 'A'}, "1", false, true},
      {"ABS SET ends the entry", nullptr, {'7', KEY_ABS_SET}, "7", true, true},
      {"INC SET ends the entry", nullptr, {'7', KEY_INC_SET}, "7", true, true},
      {"Enter ends the entry", nullptr, {'7', KEY_ENTER}, "7", true, true},
      {"restore brings the default back", "3.5", {'1', KEY_RESTORE_DEFAULT}, "3.5", false, true},
      {"a minus after an emptied value has no blank", nullptr, {'5', KEY_BACKSPACE, 189, '3'}, "-3", false, true},
      {"twenty characters at most", nullptr,
       {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '9'},
       "12345678901234567890", false, true},
  };
  for (const Case& c : cases) {
    // The line is reused, so the flag of the previous case would otherwise count for this one.
    line->ClearEdited();
    if (c.defaultText)
      line->SetValueText(c.defaultText);
    else
      line->ShowValueW(u"", 20);
    bool ended = false;
    // Only the last key's result is kept, so an ending key has to come last in its case.
    for (int key : c.keys) ended = line->EditNumber(key);
    EXPECT_EQ(Value(), c.value) << c.name;
    EXPECT_EQ(ended, c.ended) << c.name;
    EXPECT_EQ(line->IsEdited(), c.edited) << c.name;
  }
}

TEST_F(InputLineTest, SignKeyNeedsASignAtTheEndOfTheAllowedCharacters) {
  static constexpr int kTerminators[] = {KEY_ENTER};
  line->ShowValueW(u"12", 20);
  EXPECT_FALSE(line->EditValue(KEY_SIGN, "0123456789", kTerminators, 1, 20));
  EXPECT_EQ(Value(), "12");
  EXPECT_FALSE(line->EditValue(KEY_SIGN, "", kTerminators, 1, 20));
  EXPECT_EQ(Value(), "-12") << "no allowed characters: any key goes";
  // The terminator count is 0 here, which makes the call leave the value alone even for an allowed
  // digit.
  EXPECT_FALSE(line->EditValue('5', "0123456789", kTerminators, 0, 20)) << "without terminators nothing happens";
  EXPECT_EQ(Value(), "-12");
}

TEST_F(InputLineTest, PromptsEndWithTheCommonEnding) {
  const std::string ending = Text(178);
  struct Case {
    const char* text;
    std::string shown;
  };
  // A closing colon with its blank gives way to the ending, but a lone colon is kept, and DEPTH
  // simply gets the ending added.
  const Case cases[] = {{"FEED: ", "FEED" + ending}, {":", ":" + ending}, {"DEPTH", "DEPTH" + ending}, {"", ""}};
  for (const Case& c : cases) {
    line->SetPrompt(c.text);
    EXPECT_EQ(Narrow(line->GetPromptWidget().GetTextW()), c.shown) << '"' << c.text << '"';
  }
}

TEST_F(InputLineTest, DefaultLooksSelectedAndEnteredValuesDoNot) {
  line->SetValueText("");
  EXPECT_EQ(Value(), "  ");
  EXPECT_TRUE(line->IsDefaultShown());
  EXPECT_EQ(line->GetValueField().GetTextColor(), 0xFFFFFFu);
  EXPECT_EQ(line->GetValueField().GetBackgroundMode(), OPAQUE);
  // Taking the blanks out first gives 1234, cut to 123; cutting first would leave "1 2" and show
  // 12.
  line->ShowValueW(u"1 2 3 4", 3);
  EXPECT_EQ(Value(), "123") << "blanks go first, then the value is cut";
  EXPECT_EQ(line->GetValueField().GetTextColor(), 0u);
  EXPECT_FALSE(line->IsDefaultShown());
}

TEST_F(InputLineTest, EmptyValueAndEmptyDefaultGiveOneZeroByte) {
  TString value;
  line->GetValue(value);
  // The length counts the closing zero byte, so a value with nothing entered has length 1 and not
  // 0.
  EXPECT_EQ(value.GetLength(), 1);
  EXPECT_STREQ(value.GetText(), "");
  line->SetValueText("4.5");
  line->GetValue(value);
  EXPECT_STREQ(value.GetText(), "4.5");
}

TEST_F(InputLineTest, IconColoursFollowTheType) {
  line->SetIcon(1);
  // A COLORREF is ordered blue, green, red, so 0x00FF00 is green and the 0xFF0000 of type 2 is
  // blue.
  EXPECT_EQ(line->GetIcon().GetTextColor(), 0x00FF00u);
  EXPECT_TRUE(IsWindowVisible(line->GetIcon().GetHwnd()));
  line->HidePrompt(2);
  EXPECT_EQ(line->GetIcon().GetTextColor(), 0xFF0000u);
  EXPECT_FALSE(IsWindowVisible(line->GetPromptWidget().GetHwnd()));
  line->HideIcon();
  EXPECT_EQ(line->GetIconType(), 0);
  EXPECT_FALSE(IsWindowVisible(line->GetIcon().GetHwnd()));
}

}  // namespace
