/*
 * Runs the message calls from a table of ids, numbers and kinds, and compares what each leaves on
 * the captured error stream.
 */
#include "run/RunMessage.h"

#include <gtest/gtest.h>

#include <string>

#include "board/MachineDisplay.h"

namespace {

// Without the control's window nothing waits for a key: the message goes to the error stream.
TEST(RunMessageWithoutWindow, GoesToTheErrorStreamAndReturnsAtOnce) {
  ASSERT_EQ(GetMachineDisplay(), nullptr);
  struct Case {
    int id;
    int number;
    int kind;
    const char* line;
  };
  // A number of 0 leaves out the parentheses: 9153 with 0 shows none, while 9223 with 120 shows
  // (120).
  const Case cases[] = {
      {RunTextRunFileMissing, 0, 2, "Message 9153 kind 2"},
      {RunTextCompensationFailed, 120, 2, "Message 9223 (120) kind 2"},
      {9220, 7, 0, "Message 9220 (7) kind 0"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowRunMessage(c.id, c.number, c.kind), 0) << c.line;
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find(c.line), std::string::npos) << shown;
  }
  testing::internal::CaptureStderr();
  ShowRunTextBox("Error in ParseFileToRunData(FILE, FILE).", "fwrite error");
  // The second argument is printed first, and the whole output must match, newline included.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "fwrite error: Error in ParseFileToRunData(FILE, FILE).\n");
}

}  // namespace
