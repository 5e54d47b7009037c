/*
 * Exercises dialogs built from templates held in memory: a DialogTemplate is registered under an
 * id or a name, CreateDialogParam or DialogBoxParam turns it into a window, and the tests check
 * its layout, focus, item access, lookup, keyboard handling and end. The fixture creates a host
 * window and registers one shared template before each test. The modeless dialogs run
 * RecordingProc, which writes what it receives into the global seen and takes its WM_INITDIALOG
 * behaviour from there. A test must therefore set up seen before it creates a dialog and read it
 * afterwards.
 */
#include "platform/ComboBox.h"
#include "platform/CommonControls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using qen::test::GuiTest;

constexpr WORD kTemplateId = 4711;
// The layout and item tests look this label up by its id as well, so no second item of the
// template may use -1.
constexpr int kLabel = -1;
constexpr int kName = 1000;
constexpr int kTypes = 1004;
constexpr int kCaption = 1003;

// What the dialog procedure saw.
struct Seen {
  int initCount = 0;
  WPARAM initFocus = 0;
  LPARAM initParam = 0;
  bool controlsAtInit = false;
  // Returned from WM_INITDIALOG: TRUE lets the dialog put the focus on its first tab stop, FALSE
  // leaves the focus where the procedure put it.
  bool initAnswer = TRUE;
  int focusAtInit = 0;  // a control id the procedure focuses itself during WM_INITDIALOG
  // Whole wParams, so a test can match the control id in the low word and the notification code in
  // the high word together.
  std::vector<WPARAM> commands;
  std::vector<std::pair<UINT_PTR, UINT>> notifications;  // id and code
};
// Global because a dialog procedure is a plain function with no place for a test's own data.
// Assigning Seen{} clears the record and also restores the default answers.
Seen seen;

INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ++seen.initCount;
      seen.initFocus = wParam;
      seen.initParam = lParam;
      seen.controlsAtInit = GetDlgItem(dialog, kName) && GetDlgItem(dialog, kTypes) && GetDlgItem(dialog, kCaption);
      if (seen.focusAtInit) SetFocus(GetDlgItem(dialog, seen.focusAtInit));
      return seen.initAnswer;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The header belongs to the sender and is only good during the message, so its values are
      // copied instead of keeping the pointer.
      seen.notifications.emplace_back(header->idFrom, header->code);
      return TRUE;
    }
    case WM_COMMAND:
      seen.commands.push_back(wParam);
      if (LOWORD(wParam) == IDOK) EndDialog(dialog, 42);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// Positions and sizes are in dialog units, not pixels. The order of the items matters: the caption
// must stay first because a test changes items[0], and the edit comes before the combo box, which
// makes it the first tab stop. Each call returns a fresh copy that a test may alter.
DialogTemplate BrowserLikeTemplate(DWORD style) {
  DialogTemplate dialog;
  dialog.style = style | DS_SETFONT | DS_3DLOOK;
  dialog.x = 4;
  dialog.y = 6;
  dialog.cx = 317;
  dialog.cy = 165;
  dialog.fontFace = "Arial";
  dialog.pointSize = 9;
  dialog.items = {
      {"STATIC", "OPEN", kCaption, WS_VISIBLE | SS_CENTER, WS_EX_STATICEDGE, 7, 4, 38, 12},
      {"STATIC", "Look In:", kLabel, WS_VISIBLE | SS_RIGHT, 0, 59, 4, 35, 11},
      {"EDIT", "", kName, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 58, 121, 182, 12},
      {"COMBOBOX", "", kTypes, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 58, 138, 103, 47},
  };
  return dialog;
}

class DialogTemplateTest : public GuiTest {
 protected:
  void SetUp() override {
    const std::string name = qen::test::RegisterTestClass("DialogHost", DefWindowProc);
    host_ = CreateWindowEx(0, name.c_str(), "Host", WS_POPUP | WS_VISIBLE, 0, 0, 620, 400, nullptr, nullptr, nullptr, nullptr);
    // A null instance makes this the shared template, which lookups for a module fall back to when
    // the module has none of its own.
    RegisterDialogTemplate(nullptr, kTemplateId, BrowserLikeTemplate(WS_CHILD | WS_VISIBLE));
    seen = Seen{};
  }
  void TearDown() override {
    // The dialogs made by Create are children of the host, so one left behind by a test that
    // stopped at an ASSERT goes with it.
    DestroyWindow(host_);
    qen::test::PumpPending();
  }
  // WM_INITDIALOG arrives inside CreateDialogParam, so seen is already filled on return. The
  // pumping then lets queued messages settle before the test looks at the dialog.
  HWND Create(LPARAM param = 0) {
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kTemplateId), host_, RecordingProc, param);
    qen::test::PumpPending();
    return dialog;
  }
  // The control's outer rectangle in the dialog's client coordinates.
  static RECT PlaceOf(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    return RECT{corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
  }
  HWND host_ = nullptr;
};

// Computes the expected pixels independently of the dialog: 9 points at 96 pixels an inch are 9 *
// 96 / 72 = 12 pixels, hence the font height of -12, where the minus sign asks for character
// height rather than cell height.
TEST_F(DialogTemplateTest, ControlsStandWhereTheTemplateSaysInTheFontsUnits) {
  HWND dialog = Create();
  ASSERT_NE(dialog, nullptr);
  // Base units measured here, on a font made independently of the dialog's.
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HDC dc = GetDC(nullptr);
  SelectObject(dc, font);
  SIZE letters{};
  GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  TEXTMETRICA metrics{};
  GetTextMetrics(dc, &metrics);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  // The average letter width is rounded to a whole pixel before any scaling, so 6.4 counts as 6.
  // Scaling with the unrounded average would drift by several pixels over a wide dialog.
  const double baseX = std::lround(letters.cx / 52.0);
  const double baseY = metrics.tmHeight;
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. With a base of 6 by 15, 317 units across give 475.5, rounded to 476, and 165 down give
  // 309.375, rounded to 309.
  auto px = [&](int du) { return std::lround(du * baseX / 4); };
  auto py = [&](int du) { return std::lround(du * baseY / 8); };

  for (const DialogItemTemplate& item : BrowserLikeTemplate(0).items) {
    HWND control = GetDlgItem(dialog, item.id);
    ASSERT_NE(control, nullptr) << item.text;
    const RECT place = PlaceOf(dialog, control);
    EXPECT_EQ(place.left, px(item.x)) << item.className << " " << item.id;
    EXPECT_EQ(place.top, py(item.y)) << item.className << " " << item.id;
    EXPECT_EQ(place.right - place.left, px(item.cx)) << item.className << " " << item.id;
    if (item.className == "COMBOBOX") {
      // The box is one line; the rest of the height is for the dropped list.
      EXPECT_LT(place.bottom - place.top, py(item.cy)) << item.id;
    } else {
      EXPECT_EQ(place.bottom - place.top, py(item.cy)) << item.className << " " << item.id;
    }
    // Compares font handles, so a control must hold the dialog's own font and not merely one that
    // looks the same.
    EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), SendMessage(dialog, WM_GETFONT, 0, 0)) << item.id;
  }
  RECT client{};
  GetClientRect(dialog, &client);
  // The template has no border or title bar, so its size is also the client size, and right and
  // bottom equal width and height because a client area starts at 0, 0.
  EXPECT_EQ(client.right, px(317));
  EXPECT_EQ(client.bottom, py(165));
  RECT window{};
  GetWindowRect(dialog, &window);
  POINT corner{window.left, window.top};
  ScreenToClient(host_, &corner);
  EXPECT_EQ(corner.x, px(4));
  EXPECT_EQ(corner.y, py(6));
  // The caption item's rectangle as edges: 7 + 38 = 45 and 4 + 12 = 16.
  RECT mapped{7, 4, 45, 16};
  ASSERT_TRUE(MapDialogRect(dialog, &mapped));
  EXPECT_EQ(mapped.left, px(7));
  EXPECT_EQ(mapped.bottom, py(16));
  EXPECT_FALSE(MapDialogRect(host_, &mapped)) << "only dialogs have dialog units";
  EXPECT_TRUE(IsWindowVisible(dialog));
  // Gives the combo box something to show in the saved picture; no check depends on it.
  SendDlgItemMessage(dialog, kTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ZUL            .QEN"));
  SendDlgItemMessage(dialog, kTypes, CB_SETCURSEL, 0, 0);
  qen::test::PumpPending();
  qen::test::CaptureWindow(dialog).SavePng(qen::test::OutputPath("DialogTemplate.png"));
  EndDialog(dialog, 0);
}

TEST_F(DialogTemplateTest, InitDialogComesOnceWithTheParameterAndDecidesTheFocus) {
  struct Case {
    const char* name;
    BOOL answer;
    int focusedByProcedure;
    int expectedFocus;
  };
  const Case cases[] = {
      {"TRUE focuses the first tab stop", TRUE, 0, kName},
      {"FALSE keeps the procedure's choice", FALSE, kTypes, kTypes},
  };
  for (const Case& c : cases) {
    seen = Seen{};
    seen.initAnswer = c.answer;
    seen.focusAtInit = c.focusedByProcedure;
    HWND dialog = Create(0x5A5A);
    ASSERT_NE(dialog, nullptr) << c.name;
    EXPECT_EQ(seen.initCount, 1) << c.name;
    EXPECT_EQ(seen.initParam, 0x5A5A) << c.name;
    EXPECT_TRUE(seen.controlsAtInit) << c.name;
    // The two statics have no WS_TABSTOP, so the edit is the control proposed in wParam, also in
    // the case where the procedure then chooses another.
    EXPECT_EQ(reinterpret_cast<HWND>(seen.initFocus), GetDlgItem(dialog, kName)) << c.name;
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.expectedFocus)) << c.name;
    EndDialog(dialog, 0);
  }
}

TEST_F(DialogTemplateTest, ItemsAreReachedThroughTheDialog) {
  HWND dialog = Create();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(SetDlgItemText(dialog, kName, "PART.QEN"));
  char text[64] = "junk";
  EXPECT_EQ(GetDlgItemText(dialog, kName, text, sizeof text), 8u);
  EXPECT_STREQ(text, "PART.QEN");
  // A buffer of 5 holds four characters and the terminator, and the count returned leaves the
  // terminator out.
  EXPECT_EQ(GetDlgItemText(dialog, kName, text, 5), 4u) << "cut to the buffer";
  EXPECT_STREQ(text, "PART");
  // The edit's change notification reaches the dialog procedure, its parent.
  EXPECT_NE(std::find(seen.commands.begin(), seen.commands.end(), MAKEWPARAM(kName, EN_CHANGE)), seen.commands.end());

  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, kLabel)), kLabel);
  EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
  EXPECT_FALSE(SetDlgItemText(dialog, 4242, "x"));
  // Puts text back into the buffer so that the empty string checked below must come from the
  // failed call itself.
  std::snprintf(text, sizeof text, "junk");
  EXPECT_EQ(GetDlgItemText(dialog, 4242, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");

  EXPECT_EQ(SendDlgItemMessage(dialog, kTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ZUL .QEN")), 0);
  EXPECT_EQ(SendDlgItemMessage(dialog, kTypes, CB_GETCOUNT, 0, 0), 1);
  // A missing control answers 0, just as an empty list would; the count of 1 above is what shows
  // that messages get through.
  EXPECT_EQ(SendDlgItemMessage(dialog, 4242, CB_GETCOUNT, 0, 0), 0);
  EndDialog(dialog, 0);
}

TEST_F(DialogTemplateTest, EndDialogDestroysAModelessDialogWithItsControls) {
  struct Case {
    const char* name;
    bool fromItsOwnProcedure;
  };
  const Case cases[] = {{"from outside", false}, {"from its own procedure", true}};
  for (const Case& c : cases) {
    HWND dialog = Create();
    ASSERT_NE(dialog, nullptr) << c.name;
    // The handles are taken beforehand because the controls can no longer be found by id once the
    // dialog is gone.
    const std::vector<HWND> controls = {GetDlgItem(dialog, kCaption), GetDlgItem(dialog, kName), GetDlgItem(dialog, kTypes)};
    if (c.fromItsOwnProcedure) {
      // Sent, not posted, so EndDialog runs while the dialog is still inside its own procedure.
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    } else {
      EXPECT_TRUE(EndDialog(dialog, 0)) << c.name;
    }
    qen::test::PumpPending();
    EXPECT_FALSE(IsWindow(dialog)) << c.name;
    for (HWND control : controls) EXPECT_FALSE(IsWindow(control)) << c.name;
    EXPECT_FALSE(EndDialog(dialog, 0)) << c.name << ": a second end finds no dialog";
  }
}

TEST_F(DialogTemplateTest, TemplatesAreFoundByIdOrNameAndBadOnesCreateNothing) {
  DialogTemplate broken = BrowserLikeTemplate(WS_CHILD);
  // The items before it are good ones, so only this class can make the creation fail.
  broken.items.push_back({"NoSuchClass", "", 77, WS_VISIBLE, 0, 0, 0, 10, 10});
  RegisterDialogTemplate(nullptr, "Broken", broken);
  RegisterDialogTemplate(nullptr, "BrowserDialog", BrowserLikeTemplate(WS_CHILD));
  // An invented handle with no module behind it, used only as a key. Its registration outlasts
  // this test but does not disturb the others, which look templates up under null.
  auto* module = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x1000));
  DialogTemplate ownCaption = BrowserLikeTemplate(WS_CHILD);
  ownCaption.items[0].text = "SAVE";
  RegisterDialogTemplate(module, kTemplateId, ownCaption);
  struct Case {
    const char* name;
    HINSTANCE instance;
    LPCSTR templateName;
    const char* caption;  // null: no dialog
  };
  const Case cases[] = {
      {"by id", nullptr, MAKEINTRESOURCE(kTemplateId), "OPEN"},
      {"by name, any case", nullptr, "browserDIALOG", "OPEN"},
      {"the module's own before the shared one", module, MAKEINTRESOURCE(kTemplateId), "SAVE"},
      {"a module without its own takes the shared one", module, "BrowserDialog", "OPEN"},
      {"unknown id", nullptr, MAKEINTRESOURCE(999), nullptr},
      {"unknown name", nullptr, "Nothing", nullptr},
      {"a control of an unknown class", nullptr, "Broken", nullptr},
  };
  for (const Case& c : cases) {
    // Cleared for each case, since a failed creation must leave initCount at 0.
    seen = Seen{};
    HWND dialog = CreateDialogParam(c.instance, c.templateName, host_, RecordingProc, 0);
    if (!c.caption) {
      EXPECT_EQ(dialog, nullptr) << c.name;
      EXPECT_EQ(seen.initCount, 0) << c.name;
      continue;
    }
    ASSERT_NE(dialog, nullptr) << c.name;
    char caption[16] = {};
    GetDlgItemText(dialog, kCaption, caption, sizeof caption);
    EXPECT_STREQ(caption, c.caption) << c.name;
    EndDialog(dialog, 0);
  }
  EXPECT_FALSE(RegisterDialogTemplate(nullptr, "", broken));
}

TEST_F(DialogTemplateTest, TabMovesTheFocusThroughTheTabStops) {
  HWND dialog = Create();
  ASSERT_NE(dialog, nullptr);
  HWND name = GetDlgItem(dialog, kName);
  HWND types = GetDlgItem(dialog, kTypes);
  struct Case {
    const char* name;
    bool shift;
    bool typesEnabled;
    HWND from;
    HWND expected;
  };
  const Case cases[] = {
      {"forward", false, true, name, types},
      {"forward wraps round", false, true, types, name},
      {"backward", true, true, types, name},
      {"backward wraps round", true, true, name, types},
      {"a disabled control is passed over", false, false, name, name},
  };
  for (const Case& c : cases) {
    // Set in every case, because the state left by the case before would otherwise carry over.
    EnableWindow(types, c.typesEnabled);
    SetFocus(c.from);
    // The message itself says nothing about Shift, so the key is really pressed, and pumped
    // through before the Tab is handed over.
    if (c.shift) qen::test::PressKey(VK_SHIFT);
    qen::test::PumpPending();
    MSG tab{c.from, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    EXPECT_TRUE(IsDialogMessage(dialog, &tab)) << c.name;
    // Released before the next case, which would otherwise move backward as well.
    if (c.shift) qen::test::ReleaseKey(VK_SHIFT);
    qen::test::PumpPending();
    EXPECT_EQ(GetFocus(), c.expected) << c.name;
  }
  MSG elsewhere{host_, WM_KEYDOWN, VK_TAB, 1, 0, {}};
  EXPECT_FALSE(IsDialogMessage(dialog, &elsewhere)) << "a message for another window is not the dialog's";
  // Other keys of the dialog's controls are translated and delivered.
  SetFocus(name);
  qen::test::TypeKey('Q');
  char text[8] = {};
  bool keysTaken = true;
  // Waits up to 100 times 50 ms, about 5 seconds, and stops at the first character that reaches
  // the edit.
  for (int wait = 0; wait < 100 && !text[0]; ++wait) {
    WaitMessageTimeout(50);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const bool taken = IsDialogMessage(dialog, &msg);
      if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR) keysTaken = keysTaken && taken;
      // A message IsDialogMessage has taken is already delivered; dispatching it again would type
      // the letter twice.
      if (!taken) DispatchMessage(&msg);
    }
    GetWindowText(name, text, sizeof text);
  }
  EXPECT_STREQ(text, "q");
  EXPECT_TRUE(keysTaken);
  EndDialog(dialog, 0);
}

TEST_F(DialogTemplateTest, ControlsOfAnyRegisteredClassReportToTheDialogProcedure) {
  DialogTemplate lists = BrowserLikeTemplate(WS_CHILD | WS_VISIBLE);
  lists.items.push_back({WC_LISTVIEWA, "", 1005, WS_VISIBLE | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL, 0, 7, 20, 305, 95});
  // Left without WS_VISIBLE, unlike the list view, yet it must still take the focus from SetFocus
  // and report losing it.
  lists.items.push_back({"SysTreeView32", "", 1011, WS_TABSTOP, 0, 102, 15, 133, 84});
  RegisterDialogTemplate(nullptr, "Lists", lists);
  HWND dialog = CreateDialogParam(nullptr, "Lists", host_, RecordingProc, 0);
  ASSERT_NE(dialog, nullptr);
  for (const int id : {1005, 1011}) {
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    SetFocus(control);
    // Cleared after the control has gained the focus, so only what follows from its losing the
    // focus is searched.
    seen.notifications.clear();
    SetFocus(GetDlgItem(dialog, kName));
    qen::test::PumpPending();
    const std::pair<UINT_PTR, UINT> killFocus{static_cast<UINT_PTR>(id), NM_KILLFOCUS};
    EXPECT_NE(std::find(seen.notifications.begin(), seen.notifications.end(), killFocus), seen.notifications.end()) << id;
  }
  EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, kTypes), FALSE), GetDlgItem(dialog, 1005))
      << "the hidden tree is no tab stop";
  EndDialog(dialog, 0);
}

TEST_F(DialogTemplateTest, AModalDialogReturnsWhatEndDialogGives) {
  RegisterDialogTemplate(nullptr, "Modal", BrowserLikeTemplate(WS_POPUP | WS_BORDER));
  bool hostDisabledMeanwhile = false;
  // Statics, because the lambda below can convert to a DLGPROC only if it captures nothing. Both
  // are set before the dialog opens, and watch points to a local that is valid only while this
  // test runs.
  static bool* watch = nullptr;
  static HWND watchedHost = nullptr;
  watch = &hostDisabledMeanwhile;
  watchedHost = host_;
  const DLGPROC procedure = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    // Posted so that the command is handled by the modal loop, after WM_INITDIALOG has returned
    // and while the host should be disabled.
    if (message == WM_INITDIALOG) PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      *watch = !IsWindowEnabled(watchedHost);
      EndDialog(dialog, 42);
    }
    return message == WM_INITDIALOG;
  };
  EXPECT_EQ(DialogBoxParam(nullptr, "Modal", host_, procedure, 0), 42);
  EXPECT_TRUE(hostDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(host_));
  // A dialog that could not be created gives -1, which keeps the failure apart from the 42 passed
  // to EndDialog.
  EXPECT_EQ(DialogBoxParam(nullptr, "NoSuchDialog", host_, procedure, 0), -1);
}

}  // namespace
