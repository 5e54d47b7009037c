#include "platform/DialogTemplate.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <functional>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using qen::test::GuiTest;

class DialogTest : public GuiTest {
 protected:
  // Waits (at most 10 s) until the box with the caption has the input focus.
  static HWND WaitForBox(const char* caption) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      HWND box = FindWindow("QenMessageBox", caption);
      if (box && GetForegroundWindow() == box) return box;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "The box \"" << caption << "\" did not come in front within 10 s.";
    return nullptr;
  }
  // What a watch on a box's loop names when the box was never answered.
  static std::string AnswerTo(const char* caption) { return std::string("the answer to the box \"") + caption + "\""; }
};

TEST_F(DialogTest, KeysChooseTheButtons) {
  const std::string name = qen::test::RegisterTestClass("DialogOwner", DefWindowProc);
  HWND owner = CreateWindowEx(0, name.c_str(), "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    const char* name;
    UINT type;
    BYTE key;
    int expected;
  };
  const Case cases[] = {
      {"enter on OK", MB_OK, VK_RETURN, IDOK},
      {"escape on OK", MB_OK | MB_ICONERROR, VK_ESCAPE, IDOK},
      {"escape cancels", MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {"enter takes the first button", MB_YESNO, VK_RETURN, IDYES},
      {"enter takes the second default", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {"letter of a button", MB_YESNOCANCEL, 'N', IDNO},
      {"escape without cancel does nothing, then a letter", MB_YESNO, VK_ESCAPE, 0},
  };
  for (const Case& c : cases) {
    std::atomic<bool> ownerDisabled{false};
    std::thread person([&] {
      HWND box = WaitForBox(c.name);
      if (!box) return;
      ownerDisabled = !IsWindowEnabled(owner);
      qen::test::TypeKey(c.key);
      if (c.expected == 0) qen::test::TypeKey('Y');
    });
    int result = 0;
    {
      qen::test::ModalWatch watch(AnswerTo(c.name));
      result = MessageBox(owner, "The text of the box.", c.name, c.type);
    }
    person.join();
    EXPECT_EQ(result, c.expected == 0 ? IDYES : c.expected) << c.name;
    EXPECT_TRUE(ownerDisabled) << c.name;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
    EXPECT_EQ(FindWindow("QenMessageBox", c.name), nullptr) << c.name;
  }
  DestroyWindow(owner);
}

// A person who presses Enter the moment a box appears, before it is in front, answers it: the key is not
// lost on the owner the box has just disabled.
TEST_F(DialogTest, AKeyTypedTheMomentTheBoxShowsAnswersIt) {
  const std::string name = qen::test::RegisterTestClass("QuickOwner", DefWindowProc);
  HWND owner = CreateWindowEx(0, name.c_str(), "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  for (int round = 0; round < 8; ++round) {
    const std::string caption = "Quick " + std::to_string(round);
    std::thread person([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      HWND box = nullptr;
      while (!box && std::chrono::steady_clock::now() < deadline) box = FindWindow("QenMessageBox", caption.c_str());
      while (box && !IsWindowVisible(box) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      if (!box || !IsWindowVisible(box)) {
        ADD_FAILURE() << "The box \"" << caption << "\" did not show within 10 s.";
        return;
      }
      qen::test::TypeKey(VK_RETURN);
    });
    int result = 0;
    {
      qen::test::ModalWatch watch(AnswerTo(caption.c_str()));
      result = MessageBox(owner, "Answered at once.", caption.c_str(), MB_YESNO);
    }
    person.join();
    EXPECT_EQ(result, IDYES) << caption;
    if (result != IDYES) break;  // one lost key tells it all
  }
  DestroyWindow(owner);
}

TEST_F(DialogTest, TheBoxShowsItsTextAndButtons) {
  std::atomic<int> inkInText{0};
  std::atomic<int> buttonFace{0};
  std::thread person([&] {
    HWND box = WaitForBox("Look");
    if (!box) return;
    // The box paints again for the exposure of its mapping, filling its face before the text: look
    // until it shows whole, as a person would, for a bounded time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      DisplaySync();
      const qen::test::Screenshot shot = qen::test::CaptureWindow(box);
      inkInText = shot.Count(RECT{0, 25, shot.Width(), 50}, RGB(0, 0, 0), 80);
      buttonFace = shot.Count(RECT{0, shot.Height() - 35, shot.Width(), shot.Height()}, RGB(192, 192, 192));
      if ((inkInText > 50 && buttonFace > 1000) || std::chrono::steady_clock::now() > deadline) {
        shot.SavePng(qen::test::OutputPath("message_box.png"));
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    qen::test::TypeKey(VK_RETURN);
  });
  {
    qen::test::ModalWatch watch(AnswerTo("Look"));
    EXPECT_EQ(MessageBox(nullptr, "Tool table could not be written.", "Look", MB_OKCANCEL), IDOK);
  }
  person.join();
  EXPECT_GT(inkInText.load(), 50);
  EXPECT_GT(buttonFace.load(), 1000);
}

// A box whose widest line fills it shows that line whole and its last line too, as the language-file
// error does.
TEST_F(DialogTest, TheBoxKeepsItsWidestLineWholeAndShowsItsLastLine) {
  const char* first = "The Language file specified in QENConfig.ini";
  std::atomic<int> bands{0};
  std::atomic<int> firstBandWidth{0};
  std::thread person([&] {
    HWND box = WaitForBox("MLS ERROR");
    if (!box) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      DisplaySync();
      const qen::test::Screenshot shot = qen::test::CaptureWindow(box);
      // The text lies between the title bar and the button.
      const RECT body{3, 22, shot.Width() - 3, shot.Height() - 40};
      int found = 0;
      int width = 0;
      bool inBand = false;
      for (int y = body.top; y < body.bottom; ++y) {
        const RECT row{body.left, y, body.right, y + 1};
        const bool ink = shot.Count(row, RGB(0, 0, 0), 80) > 0;
        if (ink && !inBand) ++found;
        if (ink && found == 1) {
          const RECT r = shot.Bounds(row, RGB(0, 0, 0), 80);
          width = std::max<int>(width, r.right - r.left);
        }
        inBand = ink;
      }
      bands = found;
      firstBandWidth = width;
      if (found >= 2 || std::chrono::steady_clock::now() > deadline) {
        shot.SavePng(qen::test::OutputPath("message_box_mls.png"));
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    qen::test::TypeKey(VK_RETURN);
  });
  const std::string text = std::string(first) + "\ncould not be found.";
  {
    qen::test::ModalWatch watch(AnswerTo("MLS ERROR"));
    EXPECT_EQ(MessageBox(nullptr, text.c_str(), "MLS ERROR", MB_OK), IDOK);
  }
  person.join();
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  HDC screen = GetDC(nullptr);
  SelectObject(screen, font);
  SIZE firstLine{};
  GetTextExtentPoint32(screen, first, static_cast<int>(std::strlen(first)), &firstLine);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  EXPECT_EQ(bands.load(), 2) << "two lines, neither broken nor cut";
  EXPECT_GE(firstBandWidth.load(), firstLine.cx - 6) << "the first line whole on one line";
}

// A window that keeps the key-downs it gets.
std::vector<WPARAM> ownerKeys;

LRESULT KeepKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) ownerKeys.push_back(wParam);
  return DefWindowProc(window, message, wParam, lParam);
}

constexpr int kField = 1000;

// A modal dialog with one field; the person types into it as soon as it is in front, then closes it.
// A small bordered dialog in Arial 9 at (40, 40), 120 wide.
DialogTemplate SmallDialog(const char* caption, int height) {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_BORDER | DS_SETFONT;
  dialog.x = 40;
  dialog.y = 40;
  dialog.cx = 120;
  dialog.cy = height;
  dialog.fontFace = "Arial";
  dialog.pointSize = 9;
  dialog.caption = caption;
  return dialog;
}

void RegisterFieldDialog() {
  DialogTemplate dialog = SmallDialog("Field", 40);
  dialog.items = {{"EDIT", "", kField, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 8, 8, 100, 12}};
  RegisterDialogTemplate(nullptr, "FieldDialog", dialog);
}

std::string fieldText;

INT_PTR FieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    char text[64] = {};
    GetDlgItemText(dialog, kField, text, sizeof text);
    fieldText = text;
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

// Waits (at most 10 s) until a dialog of this layer is the window in front.
HWND WaitForDialog() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    HWND dialog = FindWindow("QenDialog", "Field");
    if (dialog && GetForegroundWindow() == dialog) return dialog;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

TEST_F(DialogTest, KeysTypedAsADialogOpensReachItsField) {
  RegisterFieldDialog();
  fieldText.clear();
  std::thread person([] {
    HWND dialog = WaitForDialog();
    if (!dialog) {
      ADD_FAILURE() << "The dialog \"Field\" did not come in front within 10 s.";
      return;
    }
    for (BYTE key : {'A', 'B', '7'}) qen::test::TypeKey(key);
    // A posted command is read before keys not yet read, as Windows reads them: OK waits until the field
    // holds what was typed, or 10 s, after which the test fails on the field's text.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char text[16] = {};
    while ((GetDlgItemText(dialog, kField, text, sizeof text), std::string(text) != "ab7") &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  });
  {
    qen::test::ModalWatch watch("the dialog \"Field\" to be closed");
    EXPECT_EQ(DialogBoxParam(nullptr, "FieldDialog", nullptr, FieldDialogProc, 0), IDOK);
  }
  person.join();
  EXPECT_EQ(fieldText, "ab7");
}

constexpr int kSecondField = 1001;

// A dialog with two fields whose WM_INITDIALOG answers FALSE: it chose the field the keys go to itself
// (the lParam, when not 0), or left that to the dialog.
void RegisterQuickDialog() {
  DialogTemplate dialog = SmallDialog("Quick", 60);
  dialog.items = {{"EDIT", "", kField, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 8, 8, 100, 12},
                  {"EDIT", "", kSecondField, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 8, 28, 100, 12}};
  RegisterDialogTemplate(nullptr, "QuickDialog", dialog);
}

std::string quickTexts[2];

INT_PTR QuickDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (lParam != 0) SetFocus(GetDlgItem(dialog, static_cast<int>(lParam)));
    return FALSE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    char text[64] = {};
    GetDlgItemText(dialog, kField, text, sizeof text);
    quickTexts[0] = text;
    GetDlgItemText(dialog, kSecondField, text, sizeof text);
    quickTexts[1] = text;
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

// A person who types the moment a dialog appears, before it is in front, types into it: the key is not
// lost on the owner the dialog has just disabled, also when its WM_INITDIALOG answered FALSE.
TEST_F(DialogTest, AKeyTypedTheMomentADialogShowsReachesItsField) {
  RegisterQuickDialog();
  const std::string name = qen::test::RegisterTestClass("QuickDialogOwner", DefWindowProc);
  HWND owner = CreateWindowEx(0, name.c_str(), "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  struct Case {
    const char* name;
    int chosen;  // the field WM_INITDIALOG gives the focus, 0 for none
    int typedInto;
  };
  const Case cases[] = {
      {"no field chosen: the first", 0, kField},
      {"the second field chosen", kSecondField, kSecondField},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      SetFocus(owner);
      qen::test::PumpPending();
      quickTexts[0].clear();
      quickTexts[1].clear();
      std::thread person([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        HWND dialog = nullptr;
        while (!(dialog && IsWindowVisible(dialog)) && std::chrono::steady_clock::now() < deadline) {
          dialog = FindWindow("QenDialog", "Quick");
          std::this_thread::yield();
        }
        if (!dialog || !IsWindowVisible(dialog)) {
          ADD_FAILURE() << "The dialog \"Quick\" did not show within 10 s.";
          return;
        }
        qen::test::TypeKey('Q');
        // OK waits until a field holds the key, or 10 s, after which the test fails on the fields' texts.
        const auto typed = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char first[16] = {};
        char second[16] = {};
        while ((GetDlgItemText(dialog, kField, first, sizeof first), GetDlgItemText(dialog, kSecondField, second, sizeof second),
                first[0] == 0 && second[0] == 0) &&
               std::chrono::steady_clock::now() < typed) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      });
      INT_PTR result = 0;
      {
        qen::test::ModalWatch watch("the dialog \"Quick\" to be closed");
        result = DialogBoxParam(nullptr, "QuickDialog", owner, QuickDialogProc, c.chosen);
      }
      person.join();
      EXPECT_EQ(result, IDOK) << c.name;
      const std::string expected[2] = {c.typedInto == kField ? "q" : "", c.typedInto == kSecondField ? "q" : ""};
      EXPECT_EQ(quickTexts[0], expected[0]) << c.name << ", round " << round;
      EXPECT_EQ(quickTexts[1], expected[1]) << c.name << ", round " << round;
      if (quickTexts[0] != expected[0] || quickTexts[1] != expected[1]) break;  // one lost key tells it all
    }
  }
  DestroyWindow(owner);
}

TEST_F(DialogTest, KeysGoBackToTheOwnerWhenABoxOrADialogCloses) {
  RegisterFieldDialog();
  const std::string name = qen::test::RegisterTestClass("KeyKeepingOwner", KeepKeys);
  HWND owner = CreateWindowEx(0, name.c_str(), "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(owner, nullptr);
  // The pointer away from every window, so no key finds a window by where the pointer is.
  SetCursorPos(639, 479);
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"message box", [owner] { MessageBox(owner, "Closed with Enter.", "Box", MB_OK); },
       [] {
         if (WaitForBox("Box")) qen::test::TypeKey(VK_RETURN);
       }},
      {"dialog", [owner] { DialogBoxParam(nullptr, "FieldDialog", owner, FieldDialogProc, 0); },
       [] {
         if (HWND dialog = WaitForDialog()) PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    SetFocus(owner);
    qen::test::PumpPending();
    ownerKeys.clear();
    std::thread person(c.close);
    {
      qen::test::ModalWatch watch(std::string("the ") + c.name + " to be closed");
      c.open();
    }
    person.join();
    qen::test::TypeKey(VK_F3);
    EXPECT_TRUE(qen::test::PumpUntil([] { return !ownerKeys.empty(); })) << c.name;
    EXPECT_EQ(ownerKeys, std::vector<WPARAM>{VK_F3}) << c.name;
  }
  DestroyWindow(owner);
}

}  // namespace
