// CTest counts a test that prints "[  SKIPPED ]" as not failed, and Google Test skips every test of
// a suite whose SetUpTestSuite failed: a harness that broke (no X server under load) left the suite
// green. Here a skipped test fails unless it names what this computer lacks; a test that does skip
// for that is written to the file QEN_SKIP_LOG names, so that the test script lists every skip and
// its reason. Linked into every test program.

#include "tests/support/ComputerLacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string ProgramPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string("a test program");
}

// One line per skip, appended in one write so that tests running side by side do not mix their lines.
void LogSkip(const std::string& line) {
  const char* log = std::getenv("QEN_SKIP_LOG");
  if (log == nullptr || *log == '\0') return;
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
  close(fd);
}

class SkipVerdict final : public ::testing::EmptyTestEventListener {
 public:
  // Listeners hear a test's end in the reverse order of their adding, so this one speaks before the
  // printer, which then reports the test as failed.
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const ::testing::TestResult& result = *test.result();
    if (!result.Skipped()) return;
    for (int i = 0; i < result.total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result.GetTestPartResult(i);
      const std::string message = part.message();
      if (part.skipped() && message.rfind(qen::test::kComputerLacks, 0) == 0) {
        LogSkip(ProgramPath() + " " + test.test_suite_name() + "." + test.name() + ": " + message + "\n");
        return;
      }
    }
    ADD_FAILURE_AT(test.file(), test.line())
        << "This test did not run: its suite's set-up failed (see above), or it skipped without naming what "
           "this computer lacks.";
  }
};

[[maybe_unused]] const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SkipVerdict);
  return true;
}();

}  // namespace
