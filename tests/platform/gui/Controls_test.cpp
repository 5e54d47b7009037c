#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

int changes = 0;

LRESULT CountChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == 7 && lParam) ++changes;
  return DefWindowProc(window, message, wParam, lParam);
}

class ControlsTest : public GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("ControlsParent", CountChanges);
    parent_ = CreateWindowEx(0, name.c_str(), "Controls", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr, nullptr, nullptr);
    font_ = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    changes = 0;
  }
  void TearDown() override {
    DestroyWindow(parent_);
    qen::test::PumpPending();
    DeleteObject(font_);
  }
  HWND MakeEdit(DWORD style) {
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 150, 24, parent_,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(7)), nullptr, nullptr);
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    qen::test::PumpPending();
    SetFocus(edit);
    qen::test::PumpPending();
    return edit;
  }
  static std::string Text(HWND window) {
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
  }
  static void Type(const std::vector<BYTE>& keys) {
    for (BYTE key : keys) qen::test::TypeKey(key);
    qen::test::PumpPending();
  }
  HWND parent_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(ControlsTest, EditTakesTypedCharactersAtItsCaret) {
  HWND edit = MakeEdit(0);
  Type({'A', 'B', VK_BACK, 'C', '1'});
  EXPECT_EQ(Text(edit), "ac1");
  EXPECT_EQ(changes, 5);
  Type({VK_HOME, 'X', VK_END, VK_LEFT, VK_DELETE});
  EXPECT_EQ(Text(edit), "xac");
  SetWindowText(edit, "12.5");
  EXPECT_EQ(Text(edit), "12.5");
  DWORD caret = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
  EXPECT_EQ(caret, 4u);
}

TEST_F(ControlsTest, EditStylesFilterWhatIsTyped) {
  struct Case {
    const char* name;
    DWORD style;
    WPARAM limit;
    std::vector<BYTE> keys;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"digits only", ES_NUMBER, 0, {'A', '1', 'B', '2'}, "12"},
      {"upper case", ES_UPPERCASE, 0, {'A', 'B'}, "AB"},
      {"read only", ES_READONLY, 0, {'A', 'B'}, ""},
      {"limited to two", 0, 2, {'A', 'B', 'C'}, "ab"},
  };
  for (const Case& c : cases) {
    HWND edit = MakeEdit(c.style);
    if (c.limit) SendMessage(edit, EM_LIMITTEXT, c.limit, 0);
    Type(c.keys);
    EXPECT_EQ(Text(edit), c.expected) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(ControlsTest, StaticShowsItsTextWhereItsStyleSays) {
  HWND label = CreateWindowEx(0, "STATIC", "Ready", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 10, 50, 200, 40,
                              parent_, nullptr, nullptr, nullptr);
  SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  qen::test::PumpPending();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(label);
  const RECT ink = shot.Bounds(RECT{0, 0, 200, 40}, RGB(0, 0, 0), 80);
  ASSERT_FALSE(IsRectEmpty(&ink));
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 20, 3);
  EXPECT_EQ(shot.Pixel(2, 2), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
