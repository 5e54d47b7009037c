// A test that did not run is a failed test: CTest counts a test as skipped when its output holds
// "[  SKIPPED ]", and only a test that names what this computer lacks may print it.

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qen::test {
namespace {

// A file that cannot be opened gives an empty string, so a skip log that the probe never created
// reads the same as an empty one.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the probe program and what it must leave behind. The exit code and the skip mark are
// checked apart, because a skipped test also ends with 0, just like a passed one.
struct ProbeCase {
  const char* name;
  const char* filter;
  bool failingServer;  // QEN_TEST_XVFB names a server that gives up at once
  int exitCode;
  bool skipped;                   // CTest's skip rule matches the output
  std::vector<const char*> says;  // in the output
  const char* logged;             // in the skip log, or nullptr for an empty log
};

// GoogleTest finds this through the namespace of ProbeCase and then prints the case's name instead
// of the bytes of the struct.
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class NotRunVerdict : public ::testing::TestWithParam<ProbeCase> {};

// Runs one probe test in a process of its own and judges it from outside, by exit code, output and
// skip log. The full output goes with most checks, since the folder holding it belongs to this
// test.
TEST_P(NotRunVerdict, CTestSeesWhatHappened) {
  const ProbeCase& probe = GetParam();
  TestFolder folder("not-run");
  const auto server = folder / "Xvfb";
  // The unnamed stream closes at the end of the statement. That matters because Linux refuses to
  // run a file that is still open for writing.
  std::ofstream(server) << "#!/bin/sh\necho 'Fatal server error: the probe server gives up' >&2\nexit 1\n";
  std::filesystem::permissions(server, std::filesystem::perms::owner_all);
  const auto output = folder / "output.txt";
  const auto skipLog = folder / "skipped.txt";
  // The unset comes first so that a display or server of the surrounding run does not reach the
  // probe, and the skip log is moved into the test's folder to keep expected skips out of the real
  // one.
  std::string command = "unset QEN_TEST_XVFB DISPLAY; QEN_SKIP_LOG='" + skipLog.string() + "'; export QEN_SKIP_LOG; ";
  if (probe.failingServer) command += "QEN_TEST_XVFB='" + server.string() + "'; export QEN_TEST_XVFB; ";
  // With exec the probe takes the shell's place, so Wait gets its own exit code. The filter stands
  // unquoted and must hold no characters special to the shell.
  command += std::string("exec '") + QEN_HARNESS_PROBE + "' --gtest_filter=" + probe.filter + " >'" +
             output.string() + "' 2>&1";
  ChildProcess child("/bin/sh", {"-c", command});
  const int exitCode = child.Wait();
  const std::string text = ReadFile(output);
  EXPECT_EQ(exitCode, probe.exitCode) << text;
  // Two booleans are compared, so a skip mark that should not be there fails the case just as a
  // missing one does.
  EXPECT_EQ(text.find("[  SKIPPED ]") != std::string::npos, probe.skipped) << text;
  for (const char* words : probe.says) EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
  const std::string logged = ReadFile(skipLog);
  if (probe.logged == nullptr) {
    EXPECT_EQ(logged, "");
  } else {
    EXPECT_NE(logged.find(probe.logged), std::string::npos) << logged;
    EXPECT_NE(logged.find("qen_harness_probe"), std::string::npos) << logged;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Probes, NotRunVerdict,
    ::testing::Values(
        ProbeCase{"ServerThatCannotStartFailsTheSuite",
                  "ProbeDisplay.Opens",
                  true,
                  1,
                  false,
                  {"[  FAILED  ] ProbeDisplay.Opens", "This test did not run", "exited with status 1",
                   "the probe server gives up", "attempt 3 on :"},
                  nullptr},
        ProbeCase{"ServerThatStartsRunsTheSuite", "ProbeDisplay.Opens", false, 0, false,
                  {"[       OK ] ProbeDisplay.Opens"}, nullptr},
        ProbeCase{"WhatTheComputerLacksIsASkip", "ProbeSkips.ComputerLacks", false, 0, true,
                  {"This computer lacks a part the probe asks for"},
                  "ProbeSkips.ComputerLacks: This computer lacks a part the probe asks for"},
        ProbeCase{"BareSkipFails", "ProbeSkips.Bare", false, 1, false,
                  {"[  FAILED  ] ProbeSkips.Bare", "This test did not run"}, nullptr},
        ProbeCase{"FailureBeforeTheSkipStaysAFailure", "ProbeSkips.FailedThenLacks", false, 1, false,
                  {"[  FAILED  ] ProbeSkips.FailedThenLacks", "a check failed first"}, nullptr}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qen::test
