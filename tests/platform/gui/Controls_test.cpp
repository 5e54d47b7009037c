/*
 * Checks edit fields, static labels, per-window extra bytes and dialog procedures by sending
 * messages and keys and reading back text, selection, clipboard and pixels. Edits are created
 * under the fixture's parent, whose window procedure counts their change notifications, and are
 * given the focus so that typed keys reach them. Most tests run a table of cases, each with a
 * fresh control or a state put back between cases. The dialog tests register a template first and
 * then create the dialog from it by name.
 */
#include "platform/Clipboard.h"
#include "platform/CommonControls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

// Shared with CountChanges, which is a plain function and can't reach the fixture. SetUp sets it
// back to zero.
int changes = 0;

LRESULT CountChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Counts EN_CHANGE from the control with id 7, the id MakeEdit gives its fields.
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
    // The font is deleted after the windows that were lent it by WM_SETFONT are gone.
    DeleteObject(font_);
  }
  // Leaves the new field focused, because keys go to the focused window; Type names no target of
  // its own. The style is added to the common ones, and 0 gives a plain bordered field.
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
    // Holds up to 63 characters and the terminator; longer text would come back cut short.
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
  }
  // Takes virtual key codes, not characters: 'A' without Shift types a small "a". The queue is
  // pumped once after the last key, so the text can be read when this returns.
  static void Type(const std::vector<BYTE>& keys) {
    for (BYTE key : keys) qen::test::TypeKey(key);
    qen::test::PumpPending();
  }
  // The keys typed with Shift held, each seen while Shift is down.
  static void TypeShifted(const std::vector<BYTE>& keys) {
    // Shift is handled before the first key arrives. Type pumps before it returns, so the release
    // comes only after the last key has been handled.
    qen::test::PressKey(VK_SHIFT);
    qen::test::PumpPending();
    Type(keys);
    qen::test::ReleaseKey(VK_SHIFT);
    qen::test::PumpPending();
  }
  static std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  static void PutOnClipboard(const std::string& text) {
    // ASSERT_TRUE leaves just this helper when the clipboard can't be opened; the calling test
    // runs on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // CF_TEXT data ends with a null, hence the extra byte. After SetClipboardData the block
    // belongs to the system and must not be freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  static std::string FromClipboard() {
    std::string text;
    // Returns a text no case expects, so that a clipboard that can't be opened isn't mistaken for
    // an empty one.
    if (!OpenClipboard(nullptr)) return "(clipboard not open)";
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
      // The text is copied while the block is locked. The handle stays the clipboard's property,
      // so it is unlocked but not freed.
      text = static_cast<const char*>(GlobalLock(block));
      GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
  }
  HWND parent_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(ControlsTest, EditTakesTypedCharactersAtItsCaret) {
  HWND edit = MakeEdit(0);
  // The text grows through "a", "ab", "a", "ac" to "ac1". Backspace changes it too, which makes
  // five notifications for five keys.
  Type({'A', 'B', VK_BACK, 'C', '1'});
  EXPECT_EQ(Text(edit), "ac1");
  EXPECT_EQ(changes, 5);
  // Home and X give "xac1"; End and Left put the caret before the "1", which Delete then removes.
  Type({VK_HOME, 'X', VK_END, VK_LEFT, VK_DELETE});
  EXPECT_EQ(Text(edit), "xac");
  SetWindowText(edit, "12.5");
  EXPECT_EQ(Text(edit), "12.5");
  DWORD caret = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
  // Setting the text from outside leaves the caret behind its last character, here at 4. The cases
  // that extend a selection with Shift build on this.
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
  // The keys are typed without Shift, so plain fields get small letters. ES_UPPERCASE therefore
  // has something to convert, while the limited field shows "ab" and drops the third key.
  const std::vector<Case> cases = {
      {"digits only", ES_NUMBER, 0, {'A', '1', 'B', '2'}, "12"},
      {"upper case", ES_UPPERCASE, 0, {'A', 'B'}, "AB"},
      {"read only", ES_READONLY, 0, {'A', 'B'}, ""},
      {"limited to two", 0, 2, {'A', 'B', 'C'}, "ab"},
  };
  for (const Case& c : cases) {
    HWND edit = MakeEdit(c.style);
    // A limit of 0 in the table means that none is set, so the message is left out.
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
  // Stops here if no text was painted, since an empty rectangle has no centre to compare.
  ASSERT_FALSE(IsRectEmpty(&ink));
  // The label is 200 by 40, so its centre is at 100, 20. The tolerance of 3 allows for glyphs that
  // don't fill their cell evenly, such as the descender of the "y".
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 20, 3);
  EXPECT_EQ(shot.Pixel(2, 2), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ControlsTest, EditSelectionIsReplacedCutCopiedAndPasted) {
  const auto setSel = [](WPARAM start, LPARAM end) {
    // Captures by value, because start and end are gone by the time the step runs; a reference
    // would dangle.
    return [=](HWND edit) { SendMessage(edit, EM_SETSEL, start, end); };
  };
  const auto send = [](UINT message) { return [=](HWND edit) { SendMessage(edit, message, 0, 0); }; };
  // The steps run in order on a focused field that already holds the text. Start and end are the
  // selection expected afterwards, equal when only a caret is left.
  struct Case {
    const char* name;
    DWORD style;
    const char* text;
    std::vector<std::function<void(HWND)>> steps;
    const char* expected;
    DWORD start;
    DWORD end;
    const char* clipboard;  // what the clipboard holds afterwards; it starts with "keep"
  };
  // A paste over 1 to 4 in "12345" leaves "1", "keep" and "5", with the caret at 1 + 4 = 5. With a
  // limit of 4 and "12" present, two characters fit and give "12ke". Two Shift+Left from the end
  // at 4 select 2 to 4. From Home, three Shift+Right and one Shift+Left select 0 to 2, since the
  // fixed end stays at 0. A start of -1 drops the selection and leaves the caret at its end, 3.
  const std::vector<Case> cases = {
      {"all, then a digit replaces it", 0, "PROG1.QEN", {setSel(0, -1), [](HWND) { Type({'7'}); }}, "7", 1, 1, "keep"},
      {"a start of -1 drops the selection", 0, "abc", {setSel(0, -1), setSel(static_cast<WPARAM>(-1), 0)}, "abc", 3, 3, "keep"},
      {"ends in either order", 0, "abcd", {setSel(3, 1)}, "abcd", 1, 3, "keep"},
      {"an end past the text stops at it", 0, "abcd", {setSel(1, 99)}, "abcd", 1, 4, "keep"},
      {"EM_REPLACESEL", 0, "file.qen",
       {setSel(0, 4), [](HWND edit) { SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("prog")); }},
       "prog.qen", 4, 4, "keep"},
      {"cut", 0, "12345", {setSel(1, 3), send(WM_CUT)}, "145", 1, 1, "23"},
      {"copy leaves the text", 0, "12345", {setSel(0, 2), send(WM_COPY)}, "12345", 0, 2, "12"},
      {"copy of nothing keeps the clipboard", 0, "12345", {setSel(2, 2), send(WM_COPY)}, "12345", 2, 2, "keep"},
      {"paste replaces the selection", 0, "12345", {setSel(1, 4), send(WM_PASTE)}, "1keep5", 5, 5, "keep"},
      {"paste takes the first line only", 0, "", {[](HWND) { PutOnClipboard("ab\r\ncd"); }, send(WM_PASTE)}, "ab", 2, 2,
       "ab\r\ncd"},
      {"paste into a limited field takes what fits", 0, "12",
       {[](HWND edit) { SendMessage(edit, EM_LIMITTEXT, 4, 0); }, setSel(2, 2), send(WM_PASTE)}, "12ke", 4, 4, "keep"},
      {"paste into an upper-case field", ES_UPPERCASE, "", {send(WM_PASTE)}, "KEEP", 4, 4, "keep"},
      {"clear", 0, "12345", {setSel(0, 2), send(WM_CLEAR)}, "345", 0, 0, "keep"},
      {"read-only copies but keeps its text", ES_READONLY, "12345",
       {setSel(0, 2), send(WM_CUT), send(WM_PASTE), send(WM_CLEAR), send(WM_COPY)}, "12345", 0, 2, "12"},
      {"a password is not copied", ES_PASSWORD, "secret", {setSel(0, -1), send(WM_COPY), send(WM_CUT)}, "secret", 0, 6,
       "keep"},
      {"backspace removes the selection", 0, "12345", {setSel(1, 4), [](HWND) { Type({VK_BACK}); }}, "15", 1, 1, "keep"},
      {"delete removes the selection", 0, "12345", {setSel(4, 1), [](HWND) { Type({VK_DELETE}); }}, "15", 1, 1, "keep"},
      {"shift and left extend from the end", 0, "abcd", {[](HWND) { TypeShifted({VK_LEFT, VK_LEFT}); }}, "abcd", 2, 4,
       "keep"},
      {"shift and right shrink it again", 0, "abcd",
       {[](HWND) { Type({VK_HOME}); }, [](HWND) { TypeShifted({VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT}); }},
       "abcd", 0, 2, "keep"},
      {"left without shift goes to the start of the selection", 0, "abcd", {setSel(1, 3), [](HWND) { Type({VK_LEFT}); }},
       "abcd", 1, 1, "keep"},
      {"typing over a shift selection", 0, "abcd", {[](HWND) { TypeShifted({VK_LEFT, VK_LEFT}); }, [](HWND) { Type({'X'}); }},
       "abx", 3, 3, "keep"},
  };
  for (const Case& c : cases) {
    // The clipboard outlives the field, so it is refilled for each case. "keep" still being there
    // proves that a refused or empty copy didn't touch it.
    PutOnClipboard("keep");
    HWND edit = MakeEdit(c.style);
    SetWindowText(edit, c.text);
    for (const auto& step : c.steps) step(edit);
    qen::test::PumpPending();
    EXPECT_EQ(Text(edit), c.expected) << c.name;
    // Positions come back with the smaller one first, even when the selection was made backwards:
    // setting 3 and 1 reads as 1 and 3.
    EXPECT_EQ(Selection(edit), std::make_pair(c.start, c.end)) << c.name;
    EXPECT_EQ(FromClipboard(), c.clipboard) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(ControlsTest, EditShowsItsSelectionHighlightedWhileFocused) {
  HWND edit = MakeEdit(0);
  // Equal digits have equal widths, so the place of the highlight depends only on how many
  // characters come before it.
  SetWindowText(edit, "888888");
  SendMessage(edit, EM_SETSEL, 2, 4);
  qen::test::PumpPending();
  const COLORREF highlight = RGB(0, 0, 128);
  qen::test::Screenshot shot = qen::test::CaptureWindow(edit);
  shot.SavePng(qen::test::OutputPath("edit_selection.png"));
  const RECT band = shot.Bounds(RECT{0, 0, shot.Width(), shot.Height()}, highlight, 10);
  ASSERT_FALSE(IsRectEmpty(&band));

  HDC dc = GetDC(edit);
  // A fresh device context has the system font selected; without this line the widths would be
  // those of another font.
  SelectObject(dc, font_);
  SIZE two{};
  SIZE four{};
  GetTextExtentPoint32(dc, "88", 2, &two);
  GetTextExtentPoint32(dc, "8888", 4, &four);
  ReleaseDC(edit, dc);
  // The field's border and the text's margin come before the first character.
  const int origin = 1 + 2;
  EXPECT_NEAR(band.left, origin + two.cx, 2);
  // Characters 2 and 3 are selected, so the highlight starts after the width of two digits and
  // ends after the width of four.
  EXPECT_NEAR(band.right, origin + four.cx, 2);
  EXPECT_GT(shot.Count(band, RGB(255, 255, 255), 60), 3) << "the selected characters in the highlight's text colour";
  // The area left of the highlight holds the first two digits, which are outside the selection.
  EXPECT_GT(shot.Count(RECT{0, 0, band.left, shot.Height()}, RGB(0, 0, 0), 80), 3) << "unselected text stays black";

  // The field was created without ES_NOHIDESEL, so moving the focus to the parent must hide the
  // highlight, although the selection itself isn't cleared.
  SetFocus(parent_);
  qen::test::PumpPending();
  shot = qen::test::CaptureWindow(edit);
  EXPECT_EQ(shot.Count(RECT{0, 0, shot.Width(), shot.Height()}, highlight, 10), 0) << "hidden without the focus";
}

TEST_F(ControlsTest, SunkenStaticsDrawTheirEdge) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = RGB(128, 128, 128);
  const COLORREF light = RGB(255, 255, 255);
  const COLORREF dark = RGB(0, 0, 0);
  struct Case {
    const char* name;
    DWORD style;
    DWORD exStyle;
    // Outer is the outermost ring of pixels and inner the ring next to it, each with one colour
    // for the top and left sides and one for the bottom and right.
    COLORREF outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
  };
  // SS_SUNKEN and WS_EX_STATICEDGE draw an edge one pixel deep, so the inner ring keeps the face
  // colour. WS_EX_CLIENTEDGE adds a dark inner line, checked on the left, while the inner pixel on
  // the right is still face.
  const std::vector<Case> cases = {
      {"plain", 0, 0, face, face, face, face},
      {"SS_SUNKEN", SS_SUNKEN, 0, shadow, face, light, face},
      {"WS_EX_STATICEDGE", 0, WS_EX_STATICEDGE, shadow, face, light, face},
      {"WS_EX_CLIENTEDGE", 0, WS_EX_CLIENTEDGE, shadow, dark, light, face},
  };
  constexpr int kWidth = 80;
  constexpr int kHeight = 30;
  for (const Case& c : cases) {
    HWND label = CreateWindowEx(c.exStyle, "STATIC", "OPEN", WS_CHILD | WS_VISIBLE | SS_CENTER | c.style, 10, 50, kWidth,
                                kHeight, parent_, nullptr, nullptr, nullptr);
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    qen::test::PumpPending();
    const qen::test::Screenshot shot = qen::test::CaptureWindow(label);
    EXPECT_EQ(shot.Pixel(0, 0), c.outerTopLeft) << c.name;
    EXPECT_EQ(shot.Pixel(kWidth / 2, 0), c.outerTopLeft) << c.name << " top side";
    // Row 25 of 30 lies near the bottom corner but above it, which shows that the left side runs
    // almost the full height.
    EXPECT_EQ(shot.Pixel(0, kHeight - 5), c.outerTopLeft) << c.name << " left side";
    EXPECT_EQ(shot.Pixel(1, kHeight / 2), c.innerTopLeft) << c.name;
    EXPECT_EQ(shot.Pixel(kWidth - 1, kHeight - 1), c.outerBottomRight) << c.name;
    EXPECT_EQ(shot.Pixel(kWidth / 2, kHeight - 1), c.outerBottomRight) << c.name << " bottom side";
    EXPECT_EQ(shot.Pixel(kWidth - 2, kHeight / 2), c.innerBottomRight) << c.name;
    // Leaves out two pixels on each side; otherwise the dark inner line of WS_EX_CLIENTEDGE would
    // count as text and move the measured centre.
    const RECT ink = shot.Bounds(RECT{2, 2, kWidth - 2, kHeight - 2}, dark, 80);
    EXPECT_NEAR((ink.left + ink.right) / 2, kWidth / 2, 3) << c.name << " text centred inside the edge";
    DestroyWindow(label);
  }
}

// A class with twelve bytes of its own per window: one pointer-sized value and one 32-bit value fit.
TEST_F(ControlsTest, WindowBytesHoldValuesInsideThemAndRefuseOthers) {
  WNDCLASSA description{};
  description.lpfnWndProc = DefWindowProc;
  description.cbWndExtra = 12;
  description.lpszClassName = "ControlsExtraBytes";
  ASSERT_NE(RegisterClass(&description), 0);
  HWND first = CreateWindowEx(0, "ControlsExtraBytes", "", WS_CHILD, 0, 0, 10, 10, parent_, nullptr, nullptr, nullptr);
  HWND second = CreateWindowEx(0, "ControlsExtraBytes", "", WS_CHILD, 0, 0, 10, 10, parent_, nullptr, nullptr, nullptr);
  HWND plain = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, parent_, nullptr, nullptr, nullptr);
  struct Case {
    const char* name;
    HWND window;
    int index;
    bool pointerSized;
    bool fits;
  };
  // A value fits when its index plus its size is at most 12. With 8-byte pointers, 4 + 8 = 12 ends
  // on the last byte and 5 + 8 = 13 runs over; for 32 bits, 8 + 4 = 12 fits and 9 + 4 = 13 does
  // not.
  const std::vector<Case> cases = {
      {"pointer at 0", first, 0, true, true},
      {"pointer at 4, ending at the last byte", first, 4, true, true},
      {"pointer at 5 runs past the end", first, 5, true, false},
      {"32 bits at 8", first, 8, false, true},
      {"32 bits at 9 runs past the end", first, 9, false, false},
      {"32 bits at 12 starts past the end", first, 12, false, false},
      {"far past the end", first, 0x7FFFFFF0, true, false},
      {"a class without bytes", plain, 0, true, false},
      {"an unknown negative index", first, -100, true, false},
  };
  // Small enough for 32 bits and positive, so both widths must read back the same number.
  constexpr LONG_PTR kValue = 0x1234567;
  for (const Case& c : cases) {
    const LONG_PTR before = c.pointerSized ? GetWindowLongPtr(c.window, c.index) : GetWindowLong(c.window, c.index);
    // A return of 0 can mean failure or a previous value of 0. Only the error code tells them
    // apart, so it is cleared before the call and read right after it, before another call can
    // change it.
    SetLastError(0);
    const LONG_PTR previous = c.pointerSized ? SetWindowLongPtr(c.window, c.index, kValue)
                                             : SetWindowLong(c.window, c.index, static_cast<LONG>(kValue));
    const DWORD error = GetLastError();
    const LONG_PTR after = c.pointerSized ? GetWindowLongPtr(c.window, c.index) : GetWindowLong(c.window, c.index);
    EXPECT_EQ(before, 0) << c.name << ": the bytes start zeroed";
    EXPECT_EQ(previous, 0) << c.name;
    EXPECT_EQ(error, c.fits ? 0u : ERROR_INVALID_INDEX) << c.name;
    EXPECT_EQ(after, c.fits ? kValue : 0) << c.name;
    // Eight bytes at 0 and four at 8 cover all twelve, so the next case finds them zeroed again.
    // For the class without bytes both calls simply fail.
    SetWindowLongPtr(c.window, 0, 0);
    SetWindowLong(c.window, 8, 0);
  }
  // A negative value shows that the sign survives being stored and returned at pointer size.
  SetWindowLongPtr(first, 4, -7);
  EXPECT_EQ(SetWindowLongPtr(first, 4, 9), -7) << "the previous value comes back";
  EXPECT_EQ(GetWindowLongPtr(second, 4), 0) << "each window has bytes of its own";
  DestroyWindow(second);
  // The windows have to go first, because a class can't be unregistered while windows of it exist.
  DestroyWindow(first);
  DestroyWindow(plain);
  UnregisterClass("ControlsExtraBytes", nullptr);
}

// The dialog procedure answers notifications through DWLP_MSGRESULT and keeps its own pointer in DWLP_USER.
struct Answers {
  // What AnsweringProc puts in the result slot, kept apart from whether it claims the message. The
  // two are separate so that a case can store a result and still decline.
  LRESULT result = 0;
  BOOL handled = TRUE;
};

INT_PTR AnsweringProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the last argument of CreateDialogParam, here the address of the test's answers. It
    // is stored as an address, so that object has to stay alive while the dialog can be notified.
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  const auto* answers = reinterpret_cast<const Answers*>(GetWindowLongPtr(dialog, DWLP_USER));
  // A notification that arrives before WM_INITDIALOG finds the slot still empty and is left to the
  // default handling.
  if (!answers) return FALSE;
  SetWindowLongPtr(dialog, DWLP_MSGRESULT, answers->result);
  // The sender doesn't receive this return value itself: TRUE makes the dialog answer with
  // DWLP_MSGRESULT, and FALSE gives the default answer. That is why 1234 comes back in the first
  // case and 0 in the last, although both store it.
  return answers->handled;
}

TEST_F(ControlsTest, DialogProcedureAnswersNotificationsThroughItsResultSlot) {
  DialogTemplate dialogTemplate;
  dialogTemplate.style = WS_CHILD | WS_VISIBLE;
  dialogTemplate.cx = 100;
  dialogTemplate.cy = 40;
  dialogTemplate.items = {{"EDIT", "", 1000, WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 80, 12}};
  ASSERT_TRUE(RegisterDialogTemplate(nullptr, "ControlsAnswering", dialogTemplate));
  struct Case {
    const char* name;
    Answers answers;
    LRESULT expected;
  };
  const std::vector<Case> cases = {
      {"handled, with a result", {1234, TRUE}, 1234},
      {"handled, refusing", {-1, TRUE}, -1},
      {"not handled: the default answer", {1234, FALSE}, 0},
  };
  for (const Case& c : cases) {
    Answers answers = c.answers;
    HWND dialog = CreateDialogParam(nullptr, "ControlsAnswering", parent_, AnsweringProc, reinterpret_cast<LPARAM>(&answers));
    ASSERT_NE(dialog, nullptr) << c.name;
    // Built by hand and sent directly, so no double click has to be simulated and the return value
    // can be read from SendMessage.
    NMHDR header{GetDlgItem(dialog, 1000), 1000, NM_DBLCLK};
    EXPECT_EQ(SendMessage(dialog, WM_NOTIFY, 1000, reinterpret_cast<LPARAM>(&header)), c.expected) << c.name;
    EndDialog(dialog, 0);
  }
}

// Claims WM_INITDIALOG, which lets the dialog place the initial focus, and leaves all other
// messages to the default handling.
INT_PTR PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Tab leaves the name field to the dialog and, entering the next field, selects its whole text, which
// the next key then replaces.
TEST_F(ControlsTest, TabIntoAnEditSelectsItsTextForTheNextKey) {
  DialogTemplate dialogTemplate;
  dialogTemplate.style = WS_CHILD | WS_VISIBLE;
  dialogTemplate.cx = 100;
  dialogTemplate.cy = 40;
  // The order of the items is the tab order, so Tab goes from 1000 to 1001.
  dialogTemplate.items = {{"EDIT", "", 1000, WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 80, 12},
                          {"EDIT", "PROG.QEN", 1001, WS_VISIBLE | WS_TABSTOP, 0, 4, 20, 80, 12}};
  ASSERT_TRUE(RegisterDialogTemplate(nullptr, "ControlsTabbing", dialogTemplate));
  HWND dialog = CreateDialogParam(nullptr, "ControlsTabbing", parent_, PlainDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND name = GetDlgItem(dialog, 1001);
  // Tab moves the focus only if IsDialogMessage sees the key before it is dispatched. Messages it
  // doesn't take are translated and dispatched as usual; translation is what turns a key press
  // into a character.
  const auto typeIntoDialog = [&](BYTE key) {
    qen::test::TypeKey(key);
    DisplaySync();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    qen::test::PumpPending();
  };
  SetFocus(GetDlgItem(dialog, 1000));
  qen::test::PumpPending();
  typeIntoDialog(VK_TAB);
  EXPECT_EQ(GetFocus(), name);
  // "PROG.QEN" has eight characters, so 0 to 8 is the whole text and the "5" typed next leaves
  // nothing of it.
  EXPECT_EQ(Selection(name), std::make_pair(DWORD{0}, DWORD{8}));
  EXPECT_EQ(Text(GetDlgItem(dialog, 1000)), "") << "the tab went to the dialog, not into the field";
  typeIntoDialog('5');
  EXPECT_EQ(Text(name), "5");
  EndDialog(dialog, 0);
}

}  // namespace
