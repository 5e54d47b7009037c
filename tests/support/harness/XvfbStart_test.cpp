// The private X server: when it does not come up the reason is told, and a retry takes another display.

#include "tests/support/TestFolder.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

namespace qen::test {
namespace {

// A stand-in server: a shell script run in place of Xvfb.
std::string Script(const TestFolder& folder, const std::string& body) {
  const auto path = folder / "server";
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path.string();
}

struct FailedStart {
  const char* name;
  const char* script;  // nullptr: a program that does not exist
  int attempts;
  std::vector<const char*> reasons;
};

void PrintTo(const FailedStart& c, std::ostream* out) { *out << c.name; }

class XvfbFailedStart : public ::testing::TestWithParam<FailedStart> {};

TEST_P(XvfbFailedStart, NamesWhyForEveryAttempt) {
  const FailedStart& start = GetParam();
  TestFolder folder("xvfb-start");
  XvfbStart options;
  options.program = start.script ? Script(folder, start.script) : (folder / "missing" / "Xvfb").string();
  options.attempts = start.attempts;
  options.deadline = std::chrono::milliseconds(300);
  try {
    XvfbServer server(640, 480, options);
    FAIL() << "the stand-in server came up";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("Xvfb did not report its display", 0), 0u) << message;
    for (const char* reason : start.reasons) EXPECT_NE(message.find(reason), std::string::npos) << reason << "\n" << message;
    EXPECT_NE(message.find("attempt " + std::to_string(start.attempts) + " on :"), std::string::npos) << message;
    EXPECT_EQ(message.find("attempt " + std::to_string(start.attempts + 1)), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, XvfbFailedStart,
    ::testing::Values(
        FailedStart{"ExitsWithItsMessage", "echo 'Fatal server error: no screens found' >&2; exit 1", 2,
                    {"attempt 1 on any display: exited with status 1: \"Fatal server error: no screens found\""}},
        FailedStart{"CannotBeRun", nullptr, 2, {"exited with status 127", "No such file or directory"}},
        FailedStart{"EndsByASignal", "kill -9 $$", 2, {"ended by signal 9"}},
        FailedStart{"StaysSilent", "exec sleep 30", 2, {"gave no display within 300 ms: no message"}}),
    [](const ::testing::TestParamInfo<FailedStart>& info) { return std::string(info.param.name); });

// A server that cannot have the display it picked itself (every low number busy under load) comes up
// on the one the retry names.
TEST(XvfbStart, RetriesOnAnotherDisplay) {
  TestFolder folder("xvfb-retry");
  XvfbStart options;
  options.program = Script(folder, "echo \"$1\" >> '" + (folder / "asked").string() + "'\n"
                                   "case \"$1\" in :*) exec Xvfb \"$@\";; esac\n"
                                   "echo 'Fatal server error: Server is already active for display 0' >&2\nexit 1");
  XvfbServer server(640, 480, options);
  const std::string display = server.DisplayName();
  ASSERT_GT(display.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists("/tmp/.X11-unix/X" + display.substr(1))) << display;
  std::ifstream asked(folder / "asked");
  std::string first, second;
  std::getline(asked, first);
  std::getline(asked, second);
  EXPECT_EQ(first, "-displayfd");
  EXPECT_EQ(second, display);
}

}  // namespace
}  // namespace qen::test
