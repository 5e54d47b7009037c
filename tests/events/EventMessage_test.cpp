// Event messages in a program without a main window: they go to the error log, never to a box.

#include "events/EventMessage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/CErrorLog.h"
#include "tests/events/LanguageTexts.h"
#include "widgets/MainWindow.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a log of its own. The log is found as Errors.txt in the current folder, so the
// fixture makes a fresh folder and moves into it. The process id and the test name in the folder's
// name keep tests that run at the same time apart.
class EventMessageLog : public ::testing::Test {
protected:
  EventMessageLog()
      : previous(fs::current_path()),
        folder(fs::temp_directory_path() / ("qen_event_messages_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        texts({{9150, "9150~TEACH PENDING~The event was taught and not confirmed.~Confirm it first."}}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Must come before the log is started, or Errors.txt would not land in the folder that Log
    // reads.
    fs::current_path(folder);
    ErrorLog.Enable();
    ErrorLog.Start();
  }
  // Undoes the constructor backwards: the log is ended and the folder left before it is removed,
  // as a folder still in use may not be removable.
  ~EventMessageLog() override {
    ErrorLog.End();
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  // Reads the file anew on each call, while the log is still running. A file that cannot be opened
  // gives an empty string.
  std::string Log() const {
    std::ifstream in(folder / "Errors.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  fs::path previous;
  fs::path folder;
  ScopedLanguageTexts texts;
};

TEST_F(EventMessageLog, WithoutAWindowTheMessageIsLogged) {
  ASSERT_FALSE(MainWindowExists());
  struct Case {
    int kind, id, number;
    const char* logged;
  } cases[] = {
      {0, 9150, 4, "MESSAGE 9150 EVENT 4: 9150~TEACH PENDING~"},
      {1, 9150, -1, "MESSAGE 9150: 9150~TEACH PENDING~"},
      {0, 4321, 2, "MESSAGE 4321 EVENT 2:"},
  };
  // The cases share one log that grows. An event number of -1 leaves out the EVENT part, and 4321,
  // which has no text here, is still logged with its header.
  for (const Case& c : cases) {
    ShowEventMessage(c.kind, c.id, c.number);
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.logged << "\n" << Log();
  }
  EXPECT_FALSE(MainWindowExists()) << "no window is made for a message";
}

// A pass's messages show once each; the same message with another detail (another event kind's tools)
// is another message, not a count of the first.
TEST_F(EventMessageLog, APassShowsEachMessageOnceWithItsOwnDetail) {
  {
    // The inner scope ends the pass before the log is read.
    GatheredEventMessages pass;
    ShowEventMessage(0, 9135, 2, "BORE");
    ShowEventMessage(0, 9135, 5, "TURN");
    ShowEventMessage(0, 9135, 7, "BORE");
  }
  const std::string log = Log();
  const std::size_t bore = log.find("MESSAGE 9135 EVENT 2:");
  const std::size_t turn = log.find("MESSAGE 9135 EVENT 5:");
  ASSERT_NE(bore, std::string::npos) << log;
  ASSERT_NE(turn, std::string::npos) << log;
  EXPECT_NE(log.find("BORE", bore), std::string::npos) << log;
  EXPECT_NE(log.find("TURN", turn), std::string::npos) << log;
  EXPECT_EQ(log.find("MESSAGE 9135 EVENT 7:"), std::string::npos) << "the third is counted with the first\n" << log;
}

TEST_F(EventMessageLog, ASinkTakesEveryMessageInstead) {
  int seen = 0;
  // Packs the three arguments into one number: 1 * 100000 + 9150 * 10 + 3 = 191503.
  SetEventMessageSink([&seen](int kind, int id, int number) { seen = kind * 100000 + id * 10 + number; });
  ShowEventMessage(1, 9150, 3);
  // The sink holds a reference to the local variable seen, so it must be gone before the test
  // returns.
  SetEventMessageSink(nullptr);
  EXPECT_EQ(seen, 100000 + 91503);
  EXPECT_EQ(Log().find("MESSAGE 9150"), std::string::npos);
}

}  // namespace
