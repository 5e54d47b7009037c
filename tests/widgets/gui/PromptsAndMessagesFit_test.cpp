// On a 640 x 480 panel every prompt on the input line and every green message is read whole: its first
// and its last words are on the screen, inside the control's window, in the face the widget draws it
// with. A long prompt loses no letters at its front; a long message does not run off the window's sides;
// a short message after a long one is as small as its own text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/LanguageText.h"
#include "tests/support/SoftkeyLabels.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"
#include "widgets/WideText.h"

namespace prompts_and_messages_fit {

using qen::test::Narrow;
using qen::test::OneLine;

constexpr int kLastTextId = 10000;
// The prompts that were read cut: lathe tool setup, the mill tool table's reference row, the groove's
// spindle speed, the lathe's top speed.
constexpr int kLongPrompts[] = {972, 973, 1167, 759, 760, 761, 762, 1155};
constexpr int kChooseEvent = 192, kRunOver = 139, kAddClosing = 7046;

class PromptsAndMessagesFitTest : public qen::test::WidgetTest {
 protected:
  void SetUp() override {
    main = &GetMainWindow();
    main->Frame.Show();
  }
  void TearDown() override {
    main->HideMessage();
    main->InputLine.SetPromptById(0);
    WidgetTest::TearDown();
  }

  // Every text of the language module that is no message box ("~" fields) and, for prompts, one line.
  static std::vector<int> TextIds(bool oneLineOnly) {
    std::vector<int> ids;
    for (int id = 1; id < kLastTextId; ++id) {
      const std::string text = GetLanguageText(id);
      if (OneLine(text).empty() || text.find('~') != std::string::npos) continue;
      if (oneLineOnly && text.find('\n') != std::string::npos) continue;
      ids.push_back(id);
    }
    return ids;
  }

  // The text as the widget lays it out in its own face and format: the lines' words and the room they
  // take (the widget writes 5 pixels in from its left edge).
  static RECT LaidOut(TWin& widget, const std::u16string& text) {
    HDC dc = widget.GetDC();
    HGDIOBJ previous = SelectObject(dc, widget.GetFont());
    RECT room{0, 0, widget.GetWidth() - 5, 0};
    const UINT format = static_cast<UINT>(widget.GetTextFormat()) & ~static_cast<UINT>(DT_VCENTER | DT_CENTER | DT_RIGHT);
    DrawTextW(dc, text.c_str(), -1, &room, format | DT_CALCRECT);
    SelectObject(dc, previous);
    widget.ReleaseDC(dc);
    return room;
  }

  static RECT ScreenRect(TWin& widget) {
    RECT rect{};
    GetWindowRect(widget.GetHwnd(), &rect);
    return rect;
  }

  // What is wrong with the prompt as the input line shows it; empty when it reads whole.
  std::string PromptProblem(int id) {
    CInputLine& line = main->InputLine;
    line.SetPromptById(id);
    CWidget& prompt = line.GetPromptWidget();
    const std::u16string shown = prompt.GetTextW() ? prompt.GetTextW() : u"";
    const std::string where = "prompt " + std::to_string(id) + " '" + Narrow(shown.c_str()) + "'";
    if (OneLine(Narrow(shown.c_str())).find(OneLine(GetLanguageText(id)).substr(0, 1)) != 0)
      return where + " does not start with the text's first letter";
    const RECT room = LaidOut(prompt, shown);
    if (room.right - room.left > prompt.GetWidth() - 5)
      return where + " is " + std::to_string(room.right - room.left) + " wide in " + std::to_string(prompt.GetWidth() - 5);
    if (room.bottom - room.top > prompt.GetHeight())
      return where + " is " + std::to_string(room.bottom - room.top) + " high in " + std::to_string(prompt.GetHeight());
    const RECT onScreen = ScreenRect(prompt);
    const RECT value = ScreenRect(line.GetValueField());
    const RECT whole = ScreenRect(line);
    const RECT window = ScreenRect(main->Frame);
    if (onScreen.left < whole.left || onScreen.right > value.left || value.right > whole.right || whole.right > window.right)
      return where + " or its value field lies outside the input line: prompt " + std::to_string(onScreen.left) + ".." +
             std::to_string(onScreen.right) + ", value " + std::to_string(value.left) + ".." + std::to_string(value.right) +
             ", line " + std::to_string(whole.left) + ".." + std::to_string(whole.right);
    if (value.right - value.left < 100) return where + " leaves the value field " + std::to_string(value.right - value.left) + " wide";
    return "";
  }

  // What is wrong with the message as the pop-up shows it; empty when it reads whole.
  std::string MessageProblem(int id) {
    main->ShowMessageById(id, 1, 0);
    CPopupMessage& popup = main->Popup;
    const std::u16string shown = popup.GetTextW() ? popup.GetTextW() : u"";
    const std::string where = "message " + std::to_string(id) + " '" + OneLine(GetLanguageText(id)) + "'";
    if (qen::test::Words(Narrow(shown.c_str())) != qen::test::Words(GetLanguageText(id)))
      return where + " shows other words: '" + Narrow(shown.c_str()) + "'";
    const RECT box = ScreenRect(popup);
    const RECT info = ScreenRect(main->InfoWindow);
    if (box.left < info.left || box.right > info.right || box.top < info.top || box.bottom > info.bottom)
      return where + " sticks out of the window: " + std::to_string(box.left) + ".." + std::to_string(box.right) +
             " in " + std::to_string(info.left) + ".." + std::to_string(info.right);
    HDC dc = popup.GetDC();
    HGDIOBJ previous = SelectObject(dc, popup.GetFont());
    std::string cut;
    std::size_t start = 0;
    while (start <= shown.size()) {
      const std::size_t end = std::min(shown.find(u'\n', start), shown.size());
      SIZE size{};
      GetTextExtentPoint32W(dc, shown.c_str() + start, static_cast<int>(end - start), &size);
      if (size.cx > box.right - box.left) cut = where + " has a line " + std::to_string(size.cx) + " wide in its box";
      start = end + 1;
    }
    SelectObject(dc, previous);
    popup.ReleaseDC(dc);
    return cut;
  }

  CMainWindow* main = nullptr;
};

TEST_F(PromptsAndMessagesFitTest, EveryPromptShowsItsFirstAndLastWordsOnTheInputLine) {
  std::string problems;
  int tried = 0;
  for (int id : TextIds(true)) {
    ++tried;
    const std::string problem = PromptProblem(id);
    if (!problem.empty()) problems += problem + "\n";
  }
  EXPECT_GT(tried, 500);
  EXPECT_EQ(problems, "");
  for (int id : kLongPrompts) EXPECT_EQ(PromptProblem(id), "") << id;
  // A short prompt after a long one is back in its usual place and face.
  main->InputLine.SetPromptById(kLongPrompts[0]);
  main->InputLine.SetPrompt("RPM");
  EXPECT_EQ(main->InputLine.GetPromptWidget().GetWidth(), 300);
  EXPECT_EQ(main->InputLine.GetValueField().GetX(), 335);
  EXPECT_EQ(main->InputLine.GetValueField().GetWidth(), 301);
}

TEST_F(PromptsAndMessagesFitTest, EveryMessageShowsItsFirstAndLastWordsInsideTheWindow) {
  std::string problems;
  for (int id : TextIds(false)) {
    const std::string problem = MessageProblem(id);
    if (!problem.empty()) problems += problem + "\n";
  }
  EXPECT_EQ(problems, "");
  // Each box is as large as its own text, whatever came before it.
  for (int id : {kChooseEvent, kRunOver, kAddClosing}) {
    main->ShowMessageById(id, 1, 0);
    const RECT alone = ScreenRect(main->Popup);
    main->ShowMessageById(kLongPrompts[0], 1, 0);
    main->ShowMessageById(id, 1, 0);
    const RECT after = ScreenRect(main->Popup);
    EXPECT_EQ(after.right - after.left, alone.right - alone.left) << id;
    EXPECT_EQ(after.bottom - after.top, alone.bottom - alone.top) << id;
    EXPECT_EQ(MessageProblem(id), "") << id;
  }
}

// The tool types list: each line as the text breaks it, so no type is split across two lines.
TEST_F(PromptsAndMessagesFitTest, TheToolTypesListKeepsEachTypeOnOneLine) {
  constexpr int kToolTypes = 1336;
  main->ShowMessageById(kToolTypes, 1, 0);
  const std::string shown = Narrow(main->Popup.GetTextW());
  EXPECT_EQ(shown, GetLanguageText(kToolTypes)) << "the pop-up broke the list's lines itself";
  EXPECT_EQ(MessageProblem(kToolTypes), "");
}

}  // namespace prompts_and_messages_fit
