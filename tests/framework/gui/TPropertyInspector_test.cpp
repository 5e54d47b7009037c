/*
 * Checks the property popup of a window: how it opens, what its rows show, and the edit field that
 * changes the owner's text. EditRow runs a message loop of its own and returns only when the edit
 * ends, so a test cannot simply act after calling it. Instead it posts a private message to the
 * popup beforehand, and the replaced window procedure runs the test's steps when the edit loop
 * dispatches that message. A watchdog thread ends an edit that gets no closing key. The last tests
 * check the field and the rows without the popup fixture's inspector.
 */
#include "framework/TPropertyInspector.h"

#include "tests/support/GuiTest.h"
#include "tests/support/Screenshot.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qen::test::GuiTest;
using qen::test::PumpPending;
using qen::test::PumpUntil;
using qen::test::TypeKey;

// The edit loop dispatches the popup's own messages, so a message posted to the popup before the
// edit starts reaches the test from inside the loop.
constexpr UINT kStep = WM_APP + 1;
// Shared by the window procedure and the running test. The functions stored here capture a test's
// local variables by reference, so they must be cleared before they could be called after that
// test.
std::function<void(HWND popup, WPARAM step)> stepAction;

// Answers only the private step message and hands the rest to the real procedure, so the popup
// behaves as usual. A step that arrives with no action set is swallowed.
LRESULT WatchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kStep) {
    if (stepAction) stepAction(window, wParam);
    return 0;
  }
  return InspectorWndProc(window, message, wParam, lParam);
}

// Ends an edit loop that waits for keys which never came, so a lost key fails the test instead of
// hanging it.
class EditWatchdog {
 public:
  explicit EditWatchdog(HWND popup)
      : thread([this, popup] {
          std::unique_lock guard(lock);
          // Waits on the flag as well as the signal, so a destructor that runs before the thread
          // gets here still ends the wait at once. Only when 20 seconds pass without it is Escape
          // posted, which closes the edit.
          if (!wake.wait_for(guard, std::chrono::seconds(20), [this] { return done; })) {
            fired = true;
            PostMessage(popup, WM_KEYDOWN, VK_ESCAPE, 0);
          }
        }) {}
  // Sets the flag under the lock, wakes the thread and joins it. An edit that ends early therefore
  // does not wait out the 20 seconds, and no thread outlives the members it uses.
  ~EditWatchdog() {
    {
      std::lock_guard guard(lock);
      done = true;
    }
    wake.notify_all();
    thread.join();
  }
  bool Fired() const { return fired; }

 private:
  std::mutex lock;
  std::condition_variable wake;
  bool done = false;
  // Atomic because the test thread reads it while the watchdog thread may be writing it, without
  // taking the lock.
  std::atomic<bool> fired{false};
  // Declared last because members are built in this order and the thread uses the others as soon
  // as it starts.
  std::thread thread;
};

std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

class PropertyInspectorTest : public GuiTest {
 protected:
  static constexpr int kPopupX = 300;
  static constexpr int kPopupY = 100;

  // The owner must be shown before it opens its popup, and the popup must exist before its
  // procedure can be replaced. Pumping comes last, so the first paints are done before a test
  // begins.
  void SetUp() override {
    owner.SetStyle(WS_POPUP);
    owner.SetCaption("Btn");
    owner.SetBackgroundColor(0xC0C0C0);
    owner.SetFont("Arial", 16, 700, 0);
    owner.SetTextA("F1 text", 1);
    ASSERT_TRUE(owner.ShowAt(20, 30, 120, 50));
    owner.ShowProperties(kPopupX, kPopupY);
    inspector = owner.GetInspector();
    ASSERT_NE(inspector, nullptr);
    popup = inspector->GetHwnd();
    ASSERT_NE(popup, nullptr);
    // From here on messages reach the watching procedure first, which passes them on by a direct
    // call.
    SetWindowLongPtr(popup, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProcedure));
    PumpPending();
  }
  void TearDown() override {
    // Cleared before pumping, since a step message still in the queue would otherwise run with
    // references to variables that are gone.
    stepAction = nullptr;
    PumpPending();
  }

  // Runs the steps from inside the edit that the call starts; the call returns when the edit ends.
  template <typename Edit>
  void RunInsideEdit(const std::function<void(HWND, WPARAM)>& steps, Edit edit) {
    stepAction = steps;
    // Queued before the edit starts, so it is the edit's own loop that delivers it.
    PostMessage(popup, kStep, 0, 0);
    // Must be running before the edit call, which blocks this thread until the edit is over.
    EditWatchdog watchdog(popup);
    edit();
    EXPECT_FALSE(watchdog.Fired()) << "the edit never ended by itself";
  }

  TWin owner;
  TPropertyInspector* inspector = nullptr;
  // Keeps the handle from SetUp even after the popup is destroyed, so that tests can ask whether
  // that window still exists.
  HWND popup = nullptr;
};

}  // namespace

TEST_F(PropertyInspectorTest, PopupOpensAtThePointAsAStaticWindowOwnedByTheWindow) {
  RECT frame{};
  ASSERT_TRUE(GetWindowRect(popup, &frame));
  EXPECT_EQ(frame.left, kPopupX);
  EXPECT_EQ(frame.top, kPopupY);
  EXPECT_EQ(frame.right - frame.left, 170);
  EXPECT_EQ(frame.bottom - frame.top, 12 * 20) << "twenty pixels per row";
  char className[32] = {};
  GetClassName(popup, className, sizeof className);
  EXPECT_STREQ(className, "STATIC");
  EXPECT_EQ(TextOf(popup), "Btn");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(popup, GWL_STYLE)), 0x90CC0800u);
  // For a popup window this index yields the owner window and not a parent.
  EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtr(popup, GWLP_HWNDPARENT)), owner.GetHwnd());
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(TWin::ObjectFromHwnd(popup), inspector);

  EXPECT_EQ(inspector->ShowAt(0, 0, 10, 10), 1);
  EXPECT_EQ(inspector->GetHwnd(), popup) << "showing again keeps the window";
  ASSERT_TRUE(GetWindowRect(popup, &frame));
  EXPECT_EQ(frame.left, kPopupX) << "the rectangle given to ShowAt is ignored";
  EXPECT_EQ(frame.right - frame.left, 170);
}

TEST_F(PropertyInspectorTest, RowsArePaintedAsNamesBesideValues) {
  RECT client{};
  GetClientRect(popup, &client);
  PumpPending();
  const qen::test::Screenshot shot = qen::test::CaptureWindow(popup);
  shot.SavePng(qen::test::OutputPath("PropertyInspector.png"));
  RECT frame{};
  GetWindowRect(popup, &frame);
  POINT origin{0, 0};
  ClientToScreen(popup, &origin);
  // The picture covers the whole window with its frame, while rows are laid out in client
  // coordinates. These offsets convert between the two.
  const int left = origin.x - frame.left;
  const int top = origin.y - frame.top;
  const auto inClient = [&](int x0, int y0, int x1, int y1) { return RECT{left + x0, top + y0, left + x1, top + y1}; };

  for (int column : {98, 100}) {
    EXPECT_EQ(shot.Count(inClient(column, 0, column + 1, client.bottom), 0x000000), client.bottom)
        << "a line over the full height at x " << column;
  }
  // Twelve rows, each a line across the window at its top and ink in both columns below it.
  std::vector<int> lines;
  for (int y = 0; y < client.bottom; ++y) {
    // Only a row line is black over the full width, since text and column lines leave white pixels
    // between them.
    if (shot.Count(inClient(0, y, client.right, y + 1), 0x000000) == client.right) lines.push_back(y);
  }
  ASSERT_EQ(lines.size(), 12u);
  // The gap is white except where the twelve row lines cross it, one pixel each.
  EXPECT_EQ(shot.Count(inClient(99, 0, 100, client.bottom), 0xFFFFFF), client.bottom - 12)
      << "the gap between the two column lines";
  EXPECT_EQ(lines.front(), 0);
  const int rowHeight = lines[1] - lines[0];
  EXPECT_GT(rowHeight, 8) << "the height of an 11-pixel font";
  EXPECT_LT(rowHeight, 20);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    EXPECT_EQ(lines[row], static_cast<int>(row) * rowHeight) << "row " << row;
    // Starts one pixel below the row's line so that the line itself is not counted as ink. The
    // wider tolerance of 120 takes in smoothed letters.
    const int y = lines[row] + 1;
    EXPECT_GT(shot.Count(inClient(5, y, 97, y + rowHeight - 1), 0x000000, 120), 0) << "name of row " << row;
    EXPECT_GT(shot.Count(inClient(103, y, client.right, y + rowHeight - 1), 0x000000, 120), 0)
        << "value of row " << row;
  }
  const int below = lines.back() + rowHeight + 1;
  EXPECT_EQ(shot.Count(inClient(0, below, 98, client.bottom), 0xFFFFFF), (client.bottom - below) * 98)
      << "nothing below the last row";
}

TEST_F(PropertyInspectorTest, EditKeysChangeTheOwnersTextOnEnterOnly) {
  struct Case {
    const char* name;
    std::vector<BYTE> keys;
    bool accepted;
    const char* text;
  };
  // The caret starts at the end of "F1 text". Two backspaces leave "F1 te", and A and B typed
  // without Shift make it "F1 teab". Three deletions from the start remove "F1 ", which leaves
  // "text" behind the 9, and four steps left put the 2 just before "text".
  const Case cases[] = {
      {"typed at the end", {VK_BACK, VK_BACK, 'A', 'B', VK_RETURN}, true, "F1 teab"},
      {"deleted from the start", {VK_HOME, VK_DELETE, VK_DELETE, VK_DELETE, '9', VK_RETURN}, true, "9text"},
      {"moved left and typed", {VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, '2', VK_RETURN}, true, "F1 2text"},
      {"Enter at once", {VK_RETURN}, true, "F1 text"},
      {"Esc after typing", {'Z', VK_BACK, 'Q', VK_ESCAPE}, false, "F1 text"},
  };
  for (const Case& c : cases) {
    // Restores the text for each case and sets background mode 2, so that a later mode of 1 can
    // only come from an applied edit.
    owner.SetTextA("F1 text", 2);
    std::string fieldAtStart;
    bool result = false;
    RunInsideEdit(
        [&](HWND, WPARAM) {
          fieldAtStart = TextOf(GetFocus());
          // The keys are only queued here; the edit loop handles them after this step has
          // returned.
          for (BYTE key : c.keys) TypeKey(key);
        },
        [&] { result = inspector->EditRow({40, 50}); });
    EXPECT_EQ(fieldAtStart, "F1 text") << c.name << ": the field starts with the owner's text";
    EXPECT_EQ(result, c.accepted) << c.name;
    EXPECT_STREQ(owner.GetTextA(), c.text) << c.name;
    EXPECT_EQ(owner.GetBackgroundMode(), c.accepted ? 1 : 2) << c.name << ": an applied text is transparent";
  }
}

TEST_F(PropertyInspectorTest, ClickOpensOneFieldOverTheClickedRow) {
  HWND field = nullptr;
  bool fieldIsChild = false;
  RECT fieldRect{};
  std::string fieldClass;
  HWND focusAfterSecondClick = nullptr;
  // Runs twice: step 0 records the open field and sends a second click, and step 1 looks at the
  // focus after that click and then finishes the edit.
  stepAction = [&](HWND window, WPARAM step) {
    if (step == 0) {
      field = GetFocus();
      fieldIsChild = IsChild(window, field);
      GetWindowRect(field, &fieldRect);
      char className[32] = {};
      GetClassName(field, className, sizeof className);
      fieldClass = className;
      PostMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(50, 120));
      // Queued behind the click, so by the time it runs the popup has already dealt with that
      // click.
      PostMessage(window, kStep, 1, 0);
      return;
    }
    focusAfterSecondClick = GetFocus();
    TypeKey('K');
    TypeKey(VK_RETURN);
  };
  // Handling this click enters the edit loop, so the step queued behind it arrives while the field
  // is open.
  PostMessage(popup, WM_LBUTTONUP, 0, MAKELPARAM(50, 70));
  PostMessage(popup, kStep, 0, 0);
  {
    EditWatchdog watchdog(popup);
    // The condition needs both: the second step has run, and the field has been destroyed. Until
    // the first is true the field may not even exist.
    PumpUntil([&] { return focusAfterSecondClick != nullptr && !IsWindow(field); });
    EXPECT_FALSE(watchdog.Fired());
  }
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(fieldClass, "EDIT");
  EXPECT_TRUE(fieldIsChild);
  POINT corner{fieldRect.left, fieldRect.top};
  // The field's rectangle is in screen coordinates, whereas the click was given in client
  // coordinates of the popup.
  ScreenToClient(popup, &corner);
  EXPECT_EQ(corner.x, 6);
  EXPECT_EQ(corner.y, 70 - 10) << "ten pixels above the click";
  EXPECT_EQ(fieldRect.right - fieldRect.left, 150);
  EXPECT_EQ(fieldRect.bottom - fieldRect.top, 20);
  EXPECT_EQ(focusAfterSecondClick, field) << "a click during the edit opens no second field";
  EXPECT_FALSE(IsWindow(field)) << "the field is gone after the edit";
  EXPECT_STREQ(owner.GetTextA(), "F1 textk");
}

TEST_F(PropertyInspectorTest, FieldWithTypedTextIsShownOverThePopup) {
  RunInsideEdit(
      [&](HWND window, WPARAM) {
        HWND field = GetFocus();
        for (BYTE key : std::vector<BYTE>{VK_BACK, VK_BACK, VK_BACK, VK_BACK, 'E', 'D', 'I', 'T'}) TypeKey(key);
        // Pumps inside the step until the typed keys have reached the field, so that the picture
        // shows the new text while the edit is still open.
        EXPECT_TRUE(PumpUntil([&] { return TextOf(field) == "F1 edit"; }));
        PumpPending();
        qen::test::CaptureWindow(window).SavePng(qen::test::OutputPath("PropertyInspectorEdit.png"));
        TypeKey(VK_RETURN);
      },
      [&] { inspector->EditRow({60, 90}); });
  EXPECT_STREQ(owner.GetTextA(), "F1 edit");
}

TEST_F(PropertyInspectorTest, PopupClosedDuringTheEditEndsItWithoutApplying) {
  // Starts as true, so that the false expected below must come from the edit itself.
  bool result = true;
  RunInsideEdit(
      [&](HWND window, WPARAM) {
        DestroyWindow(window);
        // An Enter elsewhere must not be taken for the edit's own.
        PostMessage(owner.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0);
      },
      [&] { result = inspector->EditRow({40, 50}); });
  EXPECT_FALSE(result);
  EXPECT_STREQ(owner.GetTextA(), "F1 text");
  EXPECT_EQ(inspector->GetHwnd(), nullptr);
  EXPECT_EQ(owner.GetInspector(), inspector) << "the object stays until the next inspector replaces it";
}

TEST_F(PropertyInspectorTest, QuitDuringTheEditEndsItAndReachesTheProgramsLoop) {
  bool result = true;
  RunInsideEdit([&](HWND, WPARAM) { PostQuitMessage(3); }, [&] { result = inspector->EditRow({40, 50}); });
  EXPECT_FALSE(result);
  EXPECT_STREQ(owner.GetTextA(), "F1 text");
  MSG quit{};
  // The edit loop met the quit, so finding it here means it was passed on, exit code included.
  // Removing it also keeps it out of the pumping in TearDown.
  ASSERT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 3u);
}

TEST_F(PropertyInspectorTest, EscClosesThePopupAndKeepsTheObject) {
  // The key goes to whichever window has the focus, and here that must be the popup itself, with
  // no edit open.
  SetFocus(popup);
  TypeKey(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popup); }));
  EXPECT_EQ(inspector->GetHwnd(), nullptr);
  EXPECT_EQ(owner.GetInspector(), inspector);
  owner.ShowProperties(10, 10);
  // Asks the owner again instead of using the stored pointer, because opening a new popup may
  // replace the inspector object.
  EXPECT_NE(owner.GetInspector()->GetHwnd(), nullptr) << "the next release opens a fresh popup";
}

TEST_F(PropertyInspectorTest, MovingTheOwnerRefreshesTheRows) {
  MoveWindow(owner.GetHwnd(), 45, 55, 130, 60, TRUE);
  // Row 10 holds the left edge. Waiting for its new value lets the move work its way to the
  // inspector before the other rows are compared.
  EXPECT_TRUE(PumpUntil([&] { return std::string(inspector->GetRows()[10].value.GetA()) == "45"; }));
  struct Case {
    int row;
    const char* value;
  };
  for (const Case& c : {Case{7, "60"}, Case{8, "130"}, Case{9, "55"}, Case{10, "45"}}) {
    EXPECT_STREQ(inspector->GetRows()[c.row].value.GetA(), c.value) << inspector->GetRows()[c.row].name.GetA();
  }
}

TEST_F(PropertyInspectorTest, EditFieldCopiesItsTextWhenItLosesTheFocus) {
  TEdit field(&owner);
  EXPECT_EQ(field.GetX(), 100);
  EXPECT_EQ(field.GetY(), 6);
  EXPECT_EQ(field.GetWidth(), 100);
  EXPECT_EQ(field.GetHeight(), 20);
  EXPECT_STREQ(field.GetClassName(), "EDIT");
  EXPECT_EQ(field.GetBackgroundColor(), 0xFFFFFFu);
  EXPECT_EQ(field.GetStyle(), static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | 0x048000C4));
  TText out;
  EXPECT_EQ(field.ReadWindowText(out), 0) << "no window, nothing read";

  // Without a window the text is kept in the object alone; once the control exists, the same call
  // changes the control's text as well.
  field.SetEditText("before");
  EXPECT_STREQ(field.GetTextA(), "before");
  ASSERT_NE(field.Create(), nullptr);
  field.SetEditText("shown");
  EXPECT_EQ(TextOf(field.GetHwnd()), "shown");
  // Changes the control behind the object's back, as typing would, so the stored text is out of
  // date until it is copied.
  SetWindowText(field.GetHwnd(), "typed");
  EXPECT_STREQ(field.GetTextA(), "shown") << "the window text follows the control only when asked";
  // What the control tells its parent when the focus leaves it.
  constexpr WORD kLostFocus = 0x200;
  // The notification goes to the parent, with the code in the high word and the control's handle
  // in lParam. The parent has to find the field from that handle and make it copy its text.
  SendMessage(owner.GetHwnd(), WM_COMMAND, MAKEWPARAM(0, kLostFocus),
              reinterpret_cast<LPARAM>(field.GetHwnd()));
  EXPECT_STREQ(field.GetTextA(), "typed");
  EXPECT_EQ(field.GetBackgroundMode(), 1);
  EXPECT_EQ(field.ReadWindowText(out), 5);
  EXPECT_STREQ(out.GetA(), "typed");
}

// The owner's font needs the display.
using PropertyRowsTest = GuiTest;

TEST_F(PropertyRowsTest, AreBuiltFromTextsNumbersAndOwners) {
  TWin window;
  window.SetCaption("Panel");
  window.SetFont("Arial", 11, 400, 0);
  window.SetTextA("hello", 1);
  TText text;
  text.AssignA("from a text");
  struct Case {
    const char* what;
    TProperty row;
    const char* name;
    const char* value;
    TWin* owner;
    int valid;
    int propertyId;
  };
  // Not const: a text gives its characters through a non-const call.
  Case cases[] = {
      {"empty", TProperty(), "", "", nullptr, 0, 0},
      {"text", TProperty("Mode", "Jog"), "Mode", "Jog", nullptr, 0, 0},
      {"negative number", TProperty("Feed", -25), "Feed", "-25", nullptr, 0, 0},
      {"TText", TProperty("Note", text), "Note", "from a text", nullptr, 0, 0},
      {"owner's caption", TProperty("Caption", &window, 0), "Caption", "Panel", &window, 1, 0},
      {"owner's font size", TProperty("Font Size", &window, 3), "Font Size", "-11", &window, 1, 3},
      {"owner's text", TProperty("Text", &window, 11), "Text", "hello", &window, 1, 11},
      {"unknown id", TProperty("Other", &window, 12), "Other", "", &window, 1, 12},
  };
  for (Case& c : cases) {
    TProperty& row = c.row;
    EXPECT_STREQ(row.name.GetA(), c.name) << c.what;
    EXPECT_STREQ(row.value.GetA(), c.value) << c.what;
    EXPECT_EQ(row.owner, c.owner) << c.what;
    EXPECT_EQ(row.valid, c.valid) << c.what;
    EXPECT_EQ(row.propertyId, c.propertyId) << c.what;
  }
}

TEST_F(PropertyRowsTest, AFreshInspectorHasTenEmptyRowsAndItsDefaults) {
  TPropertyInspector inspector(nullptr);
  EXPECT_EQ(inspector.GetWidth(), 170);
  EXPECT_EQ(inspector.GetHeight(), 200);
  EXPECT_STREQ(inspector.GetClassName(), "STATIC");
  EXPECT_STREQ(inspector.GetFontDescription().lfFaceName, "Arial");
  EXPECT_EQ(inspector.GetFontDescription().lfHeight, -11);
  EXPECT_EQ(inspector.GetFontDescription().lfWeight, 400);
  EXPECT_EQ(inspector.GetRowCount(), 10);
  // Goes over the whole array and not just the ten rows in use, so the spare places are known to
  // be empty too.
  for (int row = 0; row < TPropertyInspector::kMaximumRows; ++row) {
    ASSERT_EQ(inspector.GetRows()[row].name.GetLength(), 0) << "row " << row;
  }
  inspector.SetPos(40, 60);
  ASSERT_EQ(inspector.Show(), 1);
  RECT frame{};
  ASSERT_TRUE(GetWindowRect(inspector.GetHwnd(), &frame));
  // The height follows from the row count, 10 rows of 20 pixels, which here equals the default
  // height of 200.
  EXPECT_EQ(frame.bottom - frame.top, 10 * 20) << "twenty pixels for each of the ten rows";
  EXPECT_EQ(GetWindowLongPtr(inspector.GetHwnd(), GWLP_HWNDPARENT), 0) << "no owner, no owner window";
  PumpPending();
}
