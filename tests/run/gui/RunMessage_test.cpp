#include "run/RunMessage.h"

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
  std::thread runThread([&] { key = ShowRunMessage(RunTextShortRead, 0, 2); });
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
  ShowRunTextBox("Error in ParseFileToRunData(FILE, FILE).", "fwrite error");
  person.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(FindWindow("QenMessageBox", "fwrite error"), nullptr);
}

}  // namespace
