#include "platform/Profile.h"
#include "platform/Window.h"
#include "service/dserver/DiagnosticSettings.h"
#include "tests/service/dserver/LoopbackClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/fetch/RunFetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The control program on a machine folder of the test's own, its diagnostic server on a free port.
class NclFetchQenTest : public qen::test::GuiTest {
 protected:
  qen::test::TestFolder rootFolder{"fetch-qen"};
  const fs::path& root = rootFolder.Path();
  ScopedEnvironment machine{"QEN_ROOT", root.string()};
};

TEST_F(NclFetchQenTest, TheFetchReachesTheRunningControlAndShutdownEndsIt) {
  fs::create_directories(root / "C" / "QEN");
  const std::uint16_t port = qen::test::FreeLoopbackPort();
  WritePrivateProfileString(kDiagnosticSettingsSection, "Port", std::to_string(port).c_str(), kDiagnosticSettingsFile);

  const fs::path program = fs::path(QEN_INSTALL_DIR) / "QEN";
  qen::test::ChildProcess qen(program.string(), {program.string()});
  ASSERT_TRUE(qen.Started());
  ASSERT_TRUE(qen::test::PumpUntil([] { return FindWindow(nullptr, "QEN Main Window") != nullptr; }, 20000))
      << "the main frame did not appear";
  // The server comes up with the worker threads, a little after the window.
  ASSERT_TRUE(qen::test::PumpUntil(
      [&] { return qen::test::LoopbackConnection(port, 1000).Connected(); }, 20000))
      << "nothing listens on port " << port;

  // The control starts with an empty program: the fetch reaches its GUI thread and says why there
  // is no listing, and writes nothing.
  const fs::path errors = root / "stderr.txt";
  const qen::test::Finished empty = qen::test::RunFetch({"in.gcd,", "103,", "C:\\QEN\\LIST.NC,", "100,", "0,", "0"},
                                                       errors);
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.error.find("The current program has no events."), std::string::npos) << empty.error;
  EXPECT_FALSE(fs::exists(root / "C" / "QEN" / "LIST.NC"));

  const std::string reply = qen::test::Exchange(port, "GET /SHUTDOWN HTTP/1.1\r\n\r\n");
  EXPECT_NE(reply.find("The Server has been terminated."), std::string::npos) << reply;
  EXPECT_EQ(qen.Wait(), 0) << "SHUTDOWN did not end the control";
  const std::string log = qen::test::ReadAll(root / "C" / "QEN" / "Errors.txt");
  EXPECT_NE(log.find("Converter API version 80.86 started."), std::string::npos) << log;
  EXPECT_NE(log.find("Diagnostic Server Initiated a System Shutdown..."), std::string::npos);
}

}  // namespace
