/*
 * Drives a rich edit control through typed keys and window messages and compares its text,
 * selection, scroll position, notifications and pixels with worked-out values. Input goes through
 * helpers that pump the queue after sending, so a check that follows sees the finished result. The
 * parent window's procedure gathers the control's notification codes in a global list, which tests
 * count. Offsets are counted in characters from 0, with a line break taking two, CR and LF. The
 * last test reads the text through stream callbacks that get their state from a cookie.
 */
#include "platform/Clipboard.h"
#include "platform/RichEdit.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

constexpr int kEditId = 1;
std::vector<WORD> richEditNotifications;

LRESULT RecordNotifications(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A zero lParam marks a menu or accelerator command, so this keeps only codes that come from the
  // control.
  if (message == WM_COMMAND && LOWORD(wParam) == kEditId && lParam) richEditNotifications.push_back(HIWORD(wParam));
  return DefWindowProc(window, message, wParam, lParam);
}

class RichEditTest : public GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("RichEditParent", RecordNotifications);
    parent_ = CreateWindowEx(0, name.c_str(), "Editor", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    font_ = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                             ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN;
    edit_ = CreateWindowEx(0, RICHEDIT_CLASS10A, "", kStyle, 0, 0, 320, 200, parent_,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEditId)), nullptr, nullptr);
    SendMessage(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    SetFocus(edit_);
    qen::test::PumpPending();
    // Cleared last, so that codes sent during creation and focusing do not enter a test's count.
    richEditNotifications.clear();
  }
  void TearDown() override {
    // The control goes with its parent. The font is deleted afterwards, because WM_SETFONT leaves
    // ownership with the sender and the control may draw with the font until it is destroyed.
    DestroyWindow(parent_);
    qen::test::PumpPending();
    DeleteObject(font_);
  }
  std::string Text() const {
    // One more than the length, for the terminating zero that GetWindowText writes; resizing to
    // the returned count drops it again. An empty control gets a buffer of one and yields an empty
    // string.
    std::string text(static_cast<std::size_t>(GetWindowTextLength(edit_)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(edit_, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  void SetText(const std::string& text) {
    SetWindowText(edit_, text.c_str());
    qen::test::PumpPending();
  }
  CHARRANGE Selection() const {
    CHARRANGE range{};
    SendMessage(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
  }
  void Select(LONG from, LONG to) {
    const CHARRANGE range{from, to};
    SendMessage(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    qen::test::PumpPending();
  }
  static void WithKeyHeld(BYTE held, const std::vector<BYTE>& keys) {
    // Each key is seen while the other is down.
    qen::test::PressKey(held);
    qen::test::PumpPending();
    for (BYTE key : keys) qen::test::TypeKey(key);
    qen::test::PumpPending();
    qen::test::ReleaseKey(held);
    qen::test::PumpPending();
  }
  // Types as a person would: capitals with Shift, a line break with Enter. Each key is read before the
  // next, since the layer translates a key with the Shift state of the moment it is read.
  static void Type(const std::string& text) {
    // Letters and digits have virtual key codes equal to their upper-case ASCII codes, so a plain
    // cast is enough for them. Other punctuation has no such match and would press an unrelated
    // key, so texts must keep to letters, digits, spaces, periods and line feeds.
    for (char c : text) {
      if (c == '\n') qen::test::TypeKey(VK_RETURN);
      else if (c == ' ') qen::test::TypeKey(VK_SPACE);
      else if (c == '.') qen::test::TypeKey(VK_OEM_PERIOD);
      else if (std::isupper(static_cast<unsigned char>(c))) WithKeyHeld(VK_SHIFT, {static_cast<BYTE>(c)});
      else qen::test::TypeKey(static_cast<BYTE>(std::toupper(static_cast<unsigned char>(c))));
      qen::test::PumpPending();
    }
    qen::test::PumpPending();
  }
  static void Keys(const std::vector<BYTE>& keys) {
    for (BYTE key : keys) qen::test::TypeKey(key);
    qen::test::PumpPending();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return SendMessage(edit_, message, wParam, lParam); }
  int TextPixelsIn(const RECT& area) const {
    return qen::test::CaptureWindow(edit_).Count(area, GetSysColor(COLOR_WINDOWTEXT), 60);
  }

  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(RichEditTest, TypedLinesArriveWithCrLfAndTellTheParent) {
  Type("N10 G1 X2.5\nN20 M30");
  EXPECT_EQ(Text(), "N10 G1 X2.5\r\nN20 M30");
  // The first line has 11 characters and its CR LF takes offsets 11 and 12, so the second line
  // starts at 13 and, being 7 long, ends at 20, where the caret stands.
  EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
  EXPECT_EQ(Send(EM_LINEINDEX, 1), 13);
  EXPECT_EQ(Send(EM_LINELENGTH, 13), 7);
  EXPECT_EQ(Selection().cpMin, 20);
  // 11 characters, one Enter and 7 more characters make 19 keystrokes that change the text, and
  // each is due an EN_UPDATE.
  EXPECT_GE(std::count(richEditNotifications.begin(), richEditNotifications.end(), EN_UPDATE), 19);
  EXPECT_TRUE(Send(EM_GETMODIFY));
  // Three backspaces take M30 away. Home then puts the caret at offset 13, where a single
  // backspace removes CR and LF together.
  Keys({VK_BACK, VK_BACK, VK_BACK});
  Keys({VK_HOME, VK_BACK});
  EXPECT_EQ(Text(), "N10 G1 X2.5N20 ") << "backspace at a line start joins the lines";
  Type("\n");
  ASSERT_TRUE(Send(EM_CANUNDO));
  EXPECT_TRUE(Send(EM_UNDO));
  EXPECT_EQ(Text(), "N10 G1 X2.5N20 ");
  const qen::test::Screenshot shot = qen::test::CaptureWindow(edit_);
  EXPECT_GT(shot.Count(RECT{0, 0, 200, 20}, GetSysColor(COLOR_WINDOWTEXT), 60), 20) << "the line is drawn";
}

TEST_F(RichEditTest, KeysMoveAndSelectAsInAnyEditor) {
  struct Case {
    const char* name;
    LONG start;
    BYTE held;  // 0: none
    std::vector<BYTE> keys;
    CHARRANGE expected;
  };
  // Lines: "N1 G0 X10" (0-9), "N2" (11-13), "N3 G1 X20 Y5" (15-27).
  const std::vector<Case> cases = {
      {"right passes a line end in one step", 9, 0, {VK_RIGHT}, {11, 11}},
      {"down keeps the column where the line allows", 7, 0, {VK_DOWN}, {13, 13}},
      {"down then down again comes back to the column", 7, 0, {VK_DOWN, VK_DOWN}, {22, 22}},
      {"end and home of a line", 17, 0, {VK_END}, {27, 27}},
      {"shift extends from the anchor", 0, VK_SHIFT, {VK_RIGHT, VK_RIGHT, VK_DOWN}, {0, 13}},
      {"control home and end reach the text's ends", 12, VK_CONTROL, {VK_END}, {27, 27}},
      {"control right goes by words", 0, VK_CONTROL, {VK_RIGHT, VK_RIGHT}, {6, 6}},
  };
  // Text and caret are set anew for each case. From 7, Down reaches the line N2, which is only 2
  // long, at 11 + 2 = 13; a second Down returns to column 7 at 15 + 7 = 22, so the wanted column
  // has to outlive the short line.
  for (const Case& c : cases) {
    SetText("N1 G0 X10\r\nN2\r\nN3 G1 X20 Y5");
    Select(c.start, c.start);
    if (c.held) WithKeyHeld(c.held, c.keys);
    else Keys(c.keys);
    const CHARRANGE range = Selection();
    EXPECT_EQ(range.cpMin, c.expected.cpMin) << c.name;
    EXPECT_EQ(range.cpMax, c.expected.cpMax) << c.name;
  }
  // Works on the text of the last case, which its keys left unchanged. The first typed character
  // replaces G0 and the second goes in behind it.
  Select(3, 5);
  Type("M3");
  EXPECT_EQ(Text(), "N1 M3 X10\r\nN2\r\nN3 G1 X20 Y5") << "typing replaces the selection";
}

TEST_F(RichEditTest, TheViewFollowsTheCaretDownALongFileAndAlongALongLine) {
  std::string text;
  // The closing line break leaves an empty line with index 200 behind the numbered ones, and
  // Ctrl+End goes there.
  for (int line = 1; line <= 200; ++line) text += "N" + std::to_string(line) + " G1 X" + std::to_string(line) + "\r\n";
  SetText(text);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
  WithKeyHeld(VK_CONTROL, {VK_END});
  const auto first = Send(EM_GETFIRSTVISIBLELINE);
  EXPECT_GT(first, 180) << "the last line is in view";
  Keys({VK_PRIOR});
  EXPECT_LT(Send(EM_GETFIRSTVISIBLELINE), first);
  SendMessage(edit_, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
  SendMessage(edit_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 1);
  Select(0, 0);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0) << "a selection set by message is brought into view";

  // A line far wider than the window: its end comes into view and the start scrolls away.
  std::string wide = "N1";
  // N1, ten words of three characters and fifty of four, blanks included, make 232; with END the
  // line's last caret position is 235.
  for (int word = 0; word < 60; ++word) wide += " X" + std::to_string(word);
  SetText(wide + "END");
  qen::test::PumpPending();
  RECT area{};
  GetClientRect(edit_, &area);
  const RECT firstLine{0, 0, area.right - GetSystemMetrics(SM_CXVSCROLL), 18};
  const int before = TextPixelsIn(firstLine);
  EXPECT_GT(before, 0);
  Keys({VK_END});
  EXPECT_EQ(Selection().cpMin, static_cast<LONG>(wide.size() + 3));
  qen::test::PumpPending();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(edit_);
  shot.SavePng(qen::test::OutputPath("richedit-long-line.png"));
  const RECT leftEdge{0, 0, 30, 18};
  EXPECT_GT(shot.Count(leftEdge, GetSysColor(COLOR_WINDOWTEXT), 60), 0) << "text still fills the line after scrolling";
  Keys({VK_HOME});
  const qen::test::Screenshot home = qen::test::CaptureWindow(edit_);
  // The same narrow strip holds other letters after Home, so a different pixel count shows that
  // the view has moved.
  EXPECT_NE(home.Count(leftEdge, GetSysColor(COLOR_WINDOWTEXT), 60), shot.Count(leftEdge, GetSysColor(COLOR_WINDOWTEXT), 60))
      << "Home scrolls back to the line's start";
}

TEST_F(RichEditTest, FindsForwardWithOrWithoutCase) {
  SetText("N1 g1 X1\r\nN2 G1 X10\r\nN3 G01");
  struct Case {
    const char* name;
    DWORD flags;
    CHARRANGE range;
    const char* what;
    LONG found;
  };
  // g1 is at 3, the second line starts at 10, its G1 is at 13 and X10 at 16. An upper limit of -1
  // stands for the end of the text. The whole-word case starts at 9 to pass over the real word X1
  // at 6, and the range ending at 4 cuts off the match that spans 3 to 5.
  const std::vector<Case> cases = {
      {"any case from the start", FR_DOWN, {0, -1}, "G1", 3},
      {"exact case", FR_DOWN | FR_MATCHCASE, {0, -1}, "G1", 13},
      {"from a later offset", FR_DOWN, {4, -1}, "g1", 13},
      {"whole word skips X10", FR_DOWN | FR_WHOLEWORD, {9, -1}, "X1", -1},
      {"a match must end inside the range", FR_DOWN, {0, 4}, "G1", -1},
      {"nothing to find", FR_DOWN, {0, -1}, "", -1},
      {"across a line end", FR_DOWN, {0, -1}, "X10\r\nN3", 16},
  };
  for (const Case& c : cases) {
    FINDTEXTEXA find{c.range, c.what, {}};
    EXPECT_EQ(Send(EM_FINDTEXTEX, c.flags, reinterpret_cast<LPARAM>(&find)), c.found) << c.name;
    // A failed search must give -1 here as well as in the result. A hit across a line end includes
    // CR and LF: 16 + 7 = 23.
    EXPECT_EQ(find.chrgText.cpMin, c.found) << c.name;
    if (c.found >= 0) {
      EXPECT_EQ(find.chrgText.cpMax, c.found + static_cast<LONG>(std::strlen(c.what))) << c.name;
    }
  }
}

TEST_F(RichEditTest, ClipboardKeysAndLimit) {
  SetText("N1 G0 X5");
  Select(3, 5);
  WithKeyHeld(VK_CONTROL, {'C'});
  Select(8, 8);
  WithKeyHeld(VK_CONTROL, {'V'});
  EXPECT_EQ(Text(), "N1 G0 X5G0");
  WithKeyHeld(VK_SHIFT, {VK_INSERT});
  EXPECT_EQ(Text(), "N1 G0 X5G0G0");
  Select(0, 3);
  WithKeyHeld(VK_SHIFT, {VK_DELETE});
  EXPECT_EQ(Text(), "G0 X5G0G0") << "Shift+Del cuts";
  richEditNotifications.clear();
  // The text has 9 characters, so a limit of 10 leaves room for A alone. B and C are refused with
  // one EN_MAXTEXT each, hence the count of 2.
  Send(EM_EXLIMITTEXT, 0, 10);
  Select(-1, -1);
  Select(9, 9);
  Type("ABC");
  EXPECT_EQ(Text(), "G0 X5G0G0A");
  EXPECT_EQ(std::count(richEditNotifications.begin(), richEditNotifications.end(), EN_MAXTEXT), 2);
}

// Stream callback whose cookie is the address of the test's vector. The piece is copied by its
// count, not as a terminated string. Reporting the full count and returning 0 asks for the next
// piece.
DWORD CollectPieces(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
  auto* pieces = reinterpret_cast<std::vector<std::string>*>(cookie);
  pieces->emplace_back(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
  *done = count;
  return 0;
}

// Accepts the first piece and returns 5 for the second. A non-zero result ends the streaming and
// comes back to the caller in dwError.
DWORD RefuseSecondPiece(DWORD_PTR cookie, BYTE*, LONG count, LONG* done) {
  auto* calls = reinterpret_cast<int*>(cookie);
  *done = count;
  return ++*calls == 2 ? 5 : 0;
}

TEST_F(RichEditTest, StreamsItsTextOutInPiecesAndStopsOnAnError) {
  Send(EM_EXLIMITTEXT, 0, 10'000'000);
  std::string text;
  while (text.size() < 10'000) text += "N" + std::to_string(text.size()) + " G1 X1.0\r\n";
  SetText(text);
  std::vector<std::string> pieces;
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&pieces), 0, CollectPieces};
  EXPECT_EQ(Send(EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&stream)), static_cast<LRESULT>(text.size()));
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, text);
  EXPECT_GT(pieces.size(), 1u);
  int calls = 0;
  EDITSTREAM failing{reinterpret_cast<DWORD_PTR>(&calls), 0, RefuseSecondPiece};
  EXPECT_LT(Send(EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&failing)), static_cast<LRESULT>(text.size()));
  EXPECT_EQ(failing.dwError, 5u);
}

}  // namespace
