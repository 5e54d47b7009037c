#include "run/RunMessage.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "framework/CErrorLog.h"
#include "framework/KeyCodes.h"
#include "platform/Window.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/LoggedBoxTest.h"
#include "tests/support/ModalWatch.h"
#include "widgets/ErrorMessage.h"

namespace {

using qen::test::KeyTyper;
using qen::test::NextQueuedKey;
using qen::test::TypedKey;

bool BoxShown() { return CErrorMessage::GetShownBox() != nullptr; }

// With the main window up the messages are the numbered boxes; the error log shows which box it was.
class RunMessageBoxes : public qen::test::LoggedBoxTest {};

TEST_F(RunMessageBoxes, NumberedMessagesShowTheNumberInTheTitle) {
  struct Case {
    const char* name;
    int id;
    int number;
    int kind;
    int key;
    std::string logged;
  };
  const Case cases[] = {
      {"run file missing", RunTextRunFileMissing, 0, 2, KEY_ESC, "9153: RUN FILE MISSING"},
      {"compensation at a block", RunTextCompensationFailed, 120, 2, KEY_ESC, "9223: " + Text(9131) + " 120:"},
      {"warning continued with F8", RunTextRecordTooLong, 4, 0, KEY_F8, "WARNING 9227: " + Text(9131) + " 4:"},
  };
  for (const Case& c : cases) {
    const std::string before = Log();
    int key = 0;
    {
      KeyTyper typer(BoxShown, {{WM_KEYDOWN, c.key}});
      key = ShowRunMessage(c.id, c.number, c.kind);
    }
    EXPECT_EQ(key, c.key) << c.name;
    NextQueuedKey();
    const std::string added = Log().substr(before.size());
    EXPECT_NE(added.find(c.logged), std::string::npos) << c.name << ": " << added;
  }
}

// The run thread shows its box itself, and the operator's key reaches it there.
TEST_F(RunMessageBoxes, BoxOfAnotherThreadTakesTheKeyboard) {
  std::atomic<int> key{-1};
  std::thread runThread([&] {
    qen::test::ModalWatch watch("the run thread's box to be closed with Esc");
    key = ShowRunMessage(RunTextShortRead, 0, 2);
  });
  EXPECT_TRUE(qen::test::PumpUntil([] { return qen::test::HasFocus(CErrorMessage::GetShownBox()); }, 10000));
  qen::test::TypeKey(VK_ESCAPE);
  EXPECT_TRUE(qen::test::PumpUntil([&] { return key != -1; }, 10000));
  if (key == -1) qen::test::TypeKey(VK_ESCAPE);
  runThread.join();
  EXPECT_EQ(key, KEY_ESC);
}

// The plain box waits for its OK, on the main window, as a person answers it.
TEST_F(RunMessageBoxes, TextBoxWaitsForItsOk) {
  std::atomic<bool> seen{false};
  std::thread person([&] {
    for (int waited = 0; waited < 10000 && !seen; waited += 10) {
      seen = qen::test::HasFocus(FindWindow("QenMessageBox", "fwrite error"));
      if (!seen) Sleep(10);
    }
    qen::test::TypeKey(VK_RETURN);
  });
  {
    qen::test::ModalWatch watch("the OK of the box \"fwrite error\"");
    ShowRunTextBox("Error in ParseFileToRunData(FILE, FILE).", "fwrite error");
  }
  person.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(FindWindow("QenMessageBox", "fwrite error"), nullptr);
}

// What a box draws: its text as laid out in lines, and the widest of them against the room the box
// gives them, measured in the box's own font.
struct DrawnBox {
  std::string text;
  int widestLine = 0;
  int room = 0;
};

DrawnBox ReadShownBox() {
  DrawnBox drawn;
  const HWND box = CErrorMessage::GetShownBox();
  TWin* window = TWin::ObjectFromHwnd(box);
  if (!window) return drawn;
  drawn.text = window->GetTextA() ? window->GetTextA() : "";
  RECT client{};
  GetClientRect(box, &client);
  drawn.room = client.right - client.left;
  HDC dc = GetDC(box);
  HGDIOBJ previous = window->GetFont() ? SelectObject(dc, window->GetFont()) : nullptr;
  std::istringstream lines(drawn.text);
  for (std::string line; std::getline(lines, line);) {
    std::u16string wide(line.begin(), line.end());
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    drawn.widestLine = std::max(drawn.widestLine, static_cast<int>(size.cx));
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(box, dc);
  return drawn;
}

// Blanks for line ends, one blank for each run of them: the words as a reader takes them in.
std::string Words(const std::string& text) {
  std::string words;
  for (const char c : text) {
    const char shown = c == '\n' ? ' ' : c;
    if (shown == ' ' && (words.empty() || words.back() == ' ')) continue;
    words.push_back(shown);
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

}  // namespace

// A refusal names where the program is at fault after its text: the whole text is on the screen,
// in lines that fit the box, the place among them.
TEST_F(RunMessageBoxes, RefusalShowsItsWholeTextWithThePlace) {
  struct Case {
    int id;
    RunLocation where;
    const char* place;
  };
  const Case cases[] = {
      {RunTextWordWithoutNumber, {0, 1999991}, "(line 1999991)"},
      {RunTextSectionTakesState, {120, 7}, "(N120)"},
      {RunTextArcLeavesPlane, {0, 12}, "(line 12)"},
      {RunTextCycleRBelowBottom, {0, 3}, "(line 3)"},
      {RunTextPeckWithoutDepth, {40, 9}, "(N40)"},
      {RunTextGCodeNotKnown, {0, 4, "G38.2"}, "(G38.2 at line 4)"},
      {RunTextWordsClash, {30, 2, "X"}, "(X at N30)"},
      {RunTextFeedPerRevNotHeld, {0, 4}, "(line 4)"},
      {RunTextUnitsNotNamed, {0, 1}, "(line 1)"},
      {RunTextAxisNotOnMachine, {0, 3}, "(line 3)"},
      {RunTextCycleRepeatCount, {0, 3}, "(line 3)"},
      {RunTextStartBlockMissing, {99, 0}, "(N99)"},
      {RunTextGCodeNotKnown, {0, 4, "G73"}, "(G73 at line 4)"},
      {RunTextArcRadiiDisagree, {0, 5}, "(line 5)"},
      {RunTextReturnNotKnown, {0, 7, "M99"}, "(M99 at line 7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    DrawnBox drawn;
    {
      KeyTyper typer(BoxShown, {{WM_KEYDOWN, KEY_ESC}}, [&drawn] { drawn = ReadShownBox(); });
      ShowRunRefusal(c.id, c.where);
    }
    NextQueuedKey();
    ASSERT_FALSE(drawn.text.empty()) << "no box was shown";
    const std::string message = Text(c.id);
    const size_t textStart = message.find('~', message.find('~') + 1) + 1;
    const size_t adviceStart = message.find('~', textStart) + 1;
    const std::string text = message.substr(textStart, adviceStart - 1 - textStart);
    const std::string advice = message.substr(adviceStart);
    EXPECT_NE(Words(drawn.text).find(Words(text + " " + c.place)), std::string::npos) << drawn.text;
    EXPECT_NE(Words(drawn.text).find(Words(advice)), std::string::npos) << drawn.text;
    EXPECT_LE(drawn.widestLine, drawn.room) << "a line is cut at its ends:\n" << drawn.text;
  }
}
