/*
 * Runs NclFetch as a separate process against a diagnostic server living in the test, then judges
 * the exit code, standard error and output file. The fetch learns where to connect from the Port
 * entry of the settings file, so a test steers it by rewriting that entry, either to the server
 * itself or to a throttled link in front of it. What the server sends comes from the host object,
 * which the test fills before each fetch. The last two tests call the path and reply parsers
 * directly, with no server or process.
 */
#include "tools/fetch/NclFetch.h"

#include "platform/Profile.h"
#include "service/dserver/DiagnosticHost.h"
#include "service/dserver/DiagnosticSettings.h"
#include "tests/service/dserver/LoopbackClient.h"
#include "tests/service/dserver/SlowLink.h"
#include "tests/service/dserver/TestPaceClocks.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/fetch/RunFetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qen::test::Finished;
using qen::test::ReadAll;
using qen::test::RunFetch;

// The server's thread makes the listing while the test changes it between fetches.
class ListingHost : public DiagnosticHost {
 public:
  NcListing MakeNcListing(int) override { return Listing(); }
  void ShutDownControl() override {}
  // Returns a copy made under the lock, so a reply being sent does not depend on text that
  // SetListing may replace meanwhile.
  NcListing Listing() {
    const std::lock_guard hold(lock);
    return listing;
  }
  void SetListing(NcListing made) {
    const std::lock_guard hold(lock);
    listing = std::move(made);
  }

 private:
  std::mutex lock;
  NcListing listing{true, "G21\nG40\nM09\nM30\n", {}};
};

// The server's reply pace runs this many times faster than real time, and the link's pace with it,
// so a minute on a slow link takes seconds of the test.
constexpr int kSpeed = 20;

// Members are destroyed in reverse order, so the server goes before the host and clock it points
// to. Keep it declared after both.
class NclFetchTest : public ::testing::Test {
 protected:
  // The server starts first because its port is known only then.
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    UsePort(server.Port());
    std::filesystem::create_directories(machine.Path() / "C" / "OUT");
  }
  void UsePort(std::uint16_t port) {
    const std::string text = std::to_string(port);
    WritePrivateProfileString(kDiagnosticSettingsSection, "Port", text.c_str(), kDiagnosticSettingsFile);
  }
  fs::path Out() const { return machine.Path() / "C" / "OUT" / "LIST.NC"; }
  fs::path ErrorFile() const { return machine.Path() / "stderr.txt"; }

  qen::test::MachineRoot machine{"fetch"};
  ListingHost host;
  // The slow-link tests' server runs its reply pace on it; it outlives the server.
  qen::test::FastPaceClock clock{kSpeed};
  qen::test::TestServer server{&host};
  // Each argument keeps its trailing comma, since the fetch splits its command line at commas, not
  // at arguments. The third field is the output path, the file Out() names on the host.
  const std::vector<std::string> fields = {"in.gcd,", "103,", "C:\\OUT\\LIST.NC,", "100,", "0,", "0"};
};

TEST_F(NclFetchTest, WritesTheListingWithCrLfAndEndsWithZero) {
  std::string big;
  for (int i = 0; big.size() < 200000; ++i) big += "G1 X" + std::to_string(i) + " Y0.5\n";
  host.SetListing({true, big, {}});
  const Finished finished = RunFetch(fields, ErrorFile());
  EXPECT_EQ(finished.exitCode, eFetched) << finished.error;
  EXPECT_EQ(finished.error, "");
  std::string expected;
  // The reply carries bare LF and the file must hold CR LF, so each line grows by one byte.
  for (const char c : big) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ReadAll(Out()), expected);
}

TEST_F(NclFetchTest, FailuresEndNonZeroWithTheReasonAndLeaveTheOutputAlone) {
  std::ofstream(Out(), std::ios::binary) << "kept";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> fields;
    int exitCode;
    std::string reason;
  };
  // The order matters: the last case stops the server for good, so a case added after it would
  // find nothing listening.
  const std::vector<Case> cases = {
      {"no listing made", [&] { host.SetListing({false, "", {"The current program has no events."}}); }, fields,
       eNotFetched, "NclFetch: the control made no listing: ICMD: 500 The NC listing was not made.\r\n"
                    "The current program has no events."},
      {"no output field", [] {}, {"in.gcd,", "103"}, eNoOutputPath, "NclFetch: no output path"},
      {"unwritable output", [] {}, {"in.gcd,", "103,", "C:\\NOFOLDER\\LIST.NC,", "100"}, eNotWritten,
       "NclFetch: the listing could not be written to C:\\NOFOLDER\\LIST.NC"},
      {"no server", [&] { server.server.StopServer(); }, fields, eNotFetched,
       "NclFetch: the listing was not fetched: connect( ) 10061"},
  };
  // Kept so that each case starts from a good listing; otherwise the failure set by the first case
  // would carry over into the next ones.
  const NcListing made = host.Listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.SetListing(made);
    c.arrange();
    const Finished finished = RunFetch(c.fields, ErrorFile());
    EXPECT_EQ(finished.exitCode, c.exitCode);
    // Only the start of the message is compared, so text after the reason, such as a line end,
    // does not matter.
    EXPECT_EQ(finished.error.rfind(c.reason, 0), 0u) << finished.error;
    EXPECT_EQ(ReadAll(Out()), "kept");
  }
}

class NclFetchSlowLinkTest : public NclFetchTest {
 protected:
  // The server is stopped before its clock is changed and started again after, so no reply is
  // under way while the pointer is replaced.
  void SetUp() override {
    NclFetchTest::SetUp();
    server.server.StopServer();
    server.server.replyClock = &clock;
    ASSERT_TRUE(server.server.StartServer());
  }
  // A link of that pace in the server's time between the fetch and the server.
  std::unique_ptr<qen::test::SlowLink> Link(long long bytesPerSecond) {
    // The rate is scaled like the clock: 100 KB a second becomes 2,048,000 bytes per real second,
    // so 4 MB takes about two seconds here and about 41 on the server's clock. The caller must
    // hold the returned link until the fetch ends, as the settings now name its port.
    auto link = std::make_unique<qen::test::SlowLink>(server.Port(), bytesPerSecond * kSpeed);
    UsePort(link->Port());
    return link;
  }
};

// A listing of 4 MB over a link of 100 KB a second arrives whole.
TEST_F(NclFetchSlowLinkTest, ALargeListingArrivesWholeOverASlowLink) {
  std::string large;
  for (int i = 0; large.size() < (4u << 20); ++i) large += "G1 X" + std::to_string(i) + " Y0.5\n";
  host.SetListing({true, large, {}});
  const auto link = Link(100 * 1024);
  const Finished finished = RunFetch(fields, ErrorFile());
  EXPECT_EQ(finished.exitCode, eFetched) << finished.error;
  const std::string written = ReadAll(Out());
  // One CR is added per LF, so the expected size is the listing's plus its count of line ends.
  EXPECT_EQ(written.size(), large.size() + static_cast<std::size_t>(std::count(large.begin(), large.end(), '\n')));
}

// A link that takes a few hundred bytes a second is let go by the server; the fetch says so, with the
// bytes of the reply it had received: all the link passed on before the server broke the reply off.
TEST_F(NclFetchSlowLinkTest, ALinkTooSlowEndsTheFetchWithTheReason) {
  std::string large;
  for (int i = 0; large.size() < (4u << 20); ++i) large += "G1 X" + std::to_string(i) + " Y0.5\n";
  host.SetListing({true, large, {}});
  std::ofstream(Out(), std::ios::binary) << "kept";
  const auto link = Link(300);
  const Finished finished = RunFetch(fields, ErrorFile());
  EXPECT_EQ(finished.exitCode, eNotFetched);
  // Ensures the break came in the middle of a reply, not before its first byte.
  ASSERT_GT(link->Passed(), 0);
  EXPECT_EQ(finished.error, "NclFetch: the listing was not fetched: the connection was broken off after " +
                                std::to_string(link->Passed()) +
                                " bytes of the reply: GetHTTP() Socket Error: recv( ) 10054 (Connection reset by peer)\n");
  EXPECT_EQ(ReadAll(Out()), "kept");
}

TEST(NclFetchParts, TheOutputPathIsTheThirdField) {
  struct Case {
    std::string commandLine;
    std::string output;
  };
  // Covers a quoted program path with a blank in it, blanks trimmed around the path, and the
  // length limit: 255 characters are taken, while 256 give an empty path rather than a shortened
  // one.
  const std::vector<Case> cases = {
      {"NclFetch in.gcd, 103, C:\\OUT\\LIST.NC, 100, 0, 0", "C:\\OUT\\LIST.NC"},
      {"NclFetch a,b,c", "c"},
      {"\"/opt/my tools/NclFetch\" a, b,   out.nc  ", "out.nc"},
      {"NclFetch a, b", ""},
      {"NclFetch", ""},
      {"NclFetch a, b, " + std::string(256, 'x'), ""},
      {"NclFetch a, b, " + std::string(255, 'x'), std::string(255, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputPathOf(c.commandLine), c.output) << c.commandLine;
}

TEST(NclFetchParts, OnlyAListingReplyGivesAListing) {
  struct Case {
    std::string reply;
    bool listing;
    std::string text;
  };
  // A listing is what follows the stamp line after the opening tags. An empty one still counts, as
  // the second case shows, while an ICMD error in its place, a page without the stamp or an
  // overlong first line does not.
  const std::vector<Case> cases = {
      {"<html><pre>// pc: 20260101 10:00:00.000\r\nG21\nM30\n", true, "G21\nM30\n"},
      {"<html><pre>// pc: 20260101 10:00:00.000\r\n", true, ""},
      {"<body><h1>404 Not Found</h1></body>", false, ""},
      {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\nG21\n", false, ""},
      {"<html><pre>// pc: stamp\r\nICMD: 500 The NC listing was not made.\r\n</pre></html>", false, ""},
      {"<html><pre>" + std::string(2000, 'x') + "\nG21\n", false, ""},
  };
  for (const Case& c : cases) {
    std::string listing;
    std::string reason;
    EXPECT_EQ(ListingOf(c.reply, listing, reason), c.listing) << c.reply.substr(0, 60);
    EXPECT_EQ(listing, c.text);
    // A reason is given exactly when the reply is refused.
    EXPECT_EQ(reason.empty(), c.listing);
  }
}

}  // namespace
