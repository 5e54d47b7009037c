/*
 * Sends commands to a loopback server and checks the replies, with a recording host standing in
 * for the control. Most replies begin with a head holding a name and a time stamp; the helpers
 * check its form and cut it off, so that the rest can be compared as fixed text. Tests that need
 * other host behaviour change the host's listing before the request and look at its recorded
 * levels or shutdown count after it. The last tests go past the server and call the command table
 * directly.
 */
#include "service/dserver/IcmdCommands.h"

#include "service/dserver/DiagnosticHost.h"
#include "service/dserver/HttpRequest.h"
#include "tests/service/dserver/LoopbackClient.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qen::test::TestServer;

class RecordingHost : public DiagnosticHost {
 public:
  NcListing MakeNcListing(int level) override {
    levels.push_back(level);
    return listing;
  }
  void ShutDownControl() override { ++shutdowns; }

  NcListing listing{true, "G21\nG40\nM09\nM30\n", {}};
  std::vector<int> levels;
  int shutdowns = 0;
};

// '#' stands for a digit, every other character for itself.
bool Matches(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can be.
    if (pattern[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
  }
  return true;
}

// The length of the head "<html><pre>// name: yyyymmdd hh:mm:ss.mmm\r\n" (style 2: "<html>" and "<br />"),
// or 0 when the reply does not begin with one.
std::size_t HeadLength(const std::string& reply, int style) {
  const std::string open = style == 2 ? "<html>// " : "<html><pre>// ";
  const std::string close = style == 2 ? "<br />" : "\r\n";
  const std::size_t colon = reply.find(": ");
  if (reply.rfind(open, 0) != 0 || colon == std::string::npos) return 0;
  // The stamp is 21 characters long, so the closing text must start at colon + 23. The colons
  // inside the time have no space after them and cannot be taken for the one searched for. A reply
  // that is cut short gives a shorter stamp, which Matches refuses by its length, so the compare
  // below starts within the reply.
  const std::string_view stamp = std::string_view(reply).substr(colon + 2, 21);
  if (!Matches(stamp, "######## ##:##:##.###")) return 0;
  if (reply.compare(colon + 23, close.size(), close) != 0) return 0;
  return colon + 23 + close.size();
}

std::string AfterHead(const std::string& reply) {
  const std::size_t head = HeadLength(reply, 1);
  // The marker makes the caller's comparison fail and shows the whole reply in the failure
  // message.
  return head == 0 ? "<no head>" + reply : reply.substr(head);
}

// The line of the body that begins with the text, without its line end.
std::string LineOf(const std::string& body, const std::string& start) {
  // The search includes the line end before the text, so the first line of the body is not found.
  // When no line end follows, the rest of the body is returned.
  const std::size_t at = body.find("\n" + start);
  if (at == std::string::npos) return "<no line " + start + ">";
  const std::size_t end = body.find("\r\n", at + 1);
  return body.substr(at + 1, end - at - 1);
}

class IcmdTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start()); }
  // Declared before the server, which holds a pointer to it, so the host is built first and
  // destroyed last.
  RecordingHost host;
  TestServer server{&host};
};

TEST_F(IcmdTest, FixedRepliesInTheTextFrame) {
  struct Case {
    std::string request;
    std::string body;  // after the head; empty for the status page
  };
  const std::vector<Case> cases = {
      {"GET /HELP HTTP/1.1", "There's help for you.\r\n</pre></html>"},
      {"LOOKUP /HELP HTTP/1.1", "There's help for you.\r\n</pre></html>"},
      {"GET /FGET HTTP/1.1", "ICMD: 404 Invalid Request.</pre></html>"},
      {"GET /FPUT HTTP/1.1", "ICMD: 404 Invalid Request.</pre></html>"},
      {"GET /INVALID HTTP/1.1", "ICMD: 404 Invalid Request.</pre></html>"},
      {"GET /EXEC HTTP/1.1", "ICMD: 404\r\nExecuteCommand()\r\nis not yet implemented.</pre></html>"},
      {"GET /RUNUP HTTP/1.1", "ICMD: 404\r\nRunUpload()\r\nis not yet implemented.</pre></html>"},
      {"GET /LISTCMD HTTP/1.1",
       "DIR       \r\nEXEC      \r\nFGET      \r\nFPUT      \r\nGETNCL    \r\nHELP      \r\nINVALID   \r\n"
       "LISTCMD   \r\nRUNUP     \r\nSHUTDOWN  \r\n</pre></html>"},
      {"GET /help HTTP/1.1", ""},
      {"GET /HELP/ HTTP/1.1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const std::string reply = server.Get(c.request);
    // An unknown name gets the bare status page without a head. Names are matched exactly, so
    // other letter case or a trailing slash is enough to miss.
    if (c.body.empty()) {
      EXPECT_EQ(reply, "<body><h1>404 Not Found</h1></body>");
    } else {
      EXPECT_EQ(AfterHead(reply), c.body);
    }
  }
  EXPECT_EQ(host.shutdowns, 0);
}

// A file in the root takes precedence over the command, and the reply is then an ordinary HTTP
// response with a status line.
TEST_F(IcmdTest, AFileOfTheCommandsNameIsServedInstead) {
  server.WriteFile(server.Root() / "HELP", "a file called HELP");
  const std::string reply = server.Get("GET /HELP HTTP/1.1");
  EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_EQ(reply.substr(reply.size() - 18), "a file called HELP");
}

TEST_F(IcmdTest, DirListsTheFolderAsTextOrEscapedLinks) {
  server.WriteFile(server.Root() / "a<b>&c.txt", "12345");
  server.WriteFile(server.Root() / "plain.nc", "");
  const std::string text = server.Get("GET /DIR HTTP/1.1");
  const std::string body = AfterHead(text);
  EXPECT_NE(body.find("a&lt;b&gt;&amp;c.txt"), std::string::npos) << body;
  EXPECT_EQ(body.find("a<b>"), std::string::npos);
  // Names are padded to 20 characters and followed by a space, counted after escaping:
  // "a<b>&c.txt" has 10 characters but fills the column with its 20 escaped ones.
  EXPECT_TRUE(Matches(LineOf(body, "plain.nc"), "plain.nc             ##/##/#### ##:##        0 b")) << body;
  // The space in ". " keeps this search from finding the ".." line.
  EXPECT_TRUE(Matches(LineOf(body, ". "), ".                    ##/##/#### ##:##        0 b")) << body;
  EXPECT_TRUE(Matches(LineOf(body, ".. "), "..                   ##/##/#### ##:##        0 b")) << body;
  EXPECT_TRUE(Matches(LineOf(body, "a&lt;"), "a&lt;b&gt;&amp;c.txt ##/##/#### ##:##        5 b")) << body;
  EXPECT_EQ(body.substr(body.size() - 13), "</pre></html>");

  const std::string html = server.Get("GET /DIR;html HTTP/1.1");
  EXPECT_GT(HeadLength(html, 2), 0u) << html;
  EXPECT_NE(html.find("<br /><a href=\"a&lt;b&gt;&amp;c.txt\">a&lt;b&gt;&amp;c.txt</a>\r\n"), std::string::npos) << html;
  EXPECT_NE(html.find("<br /><a href=\"plain.nc\">plain.nc</a>\r\n"), std::string::npos);
  EXPECT_EQ(html.substr(html.size() - 7), "</html>");
  EXPECT_EQ(html.find("</pre>"), std::string::npos);

  EXPECT_GT(HeadLength(server.Get("GET /DIR;HTML HTTP/1.1"), 1), 0u) << "parameters are case-sensitive";
}

// Sets a path's own write time (a link's, not its target's) to the UTC time given.
void SetOwnWriteTime(const fs::path& path, int year, int month, int day, int hour, int minute) {
  std::tm utc{};
  // tm counts years from 1900 and months from 0, so November 2012 is stored as 112 and 10.
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  const timespec when{timegm(&utc), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(IcmdTest, DirListsALinkWithItsOwnFactsNotItsTargets) {
  // A file outside the served folder, of a size and date the listing must not tell.
  const fs::path outside = server.Folder() / "outside.txt";
  server.WriteFile(outside, std::string(4321, 's'));
  SetOwnWriteTime(outside, 2001, 2, 3, 4, 5);
  fs::create_symlink(outside, server.Root() / "to-outside");
  fs::create_directory_symlink(server.Folder(), server.Root() / "to-folder");
  fs::create_symlink(server.Folder() / "no-such-file", server.Root() / "dangling");
  // Done after the links are made, since making them sets their time to now. The date 2012, 11, 10
  // is expected as 10/11/2012: day first, and in UTC.
  for (const char* link : {"to-outside", "to-folder", "dangling"}) SetOwnWriteTime(server.Root() / link, 2012, 11, 10, 9, 8);

  const std::string body = AfterHead(server.Get("GET /DIR HTTP/1.1"));
  EXPECT_EQ(LineOf(body, "to-outside"), "to-outside           10/11/2012 09:08        0 b") << body;
  EXPECT_EQ(LineOf(body, "to-folder"), "to-folder            10/11/2012 09:08        0 b") << body;
  EXPECT_EQ(LineOf(body, "dangling"), "dangling             10/11/2012 09:08        0 b") << body;
  // Neither the size nor the year of the file outside may appear anywhere in the listing.
  EXPECT_EQ(body.find("4321"), std::string::npos) << body;
  EXPECT_EQ(body.find("2001"), std::string::npos) << body;
}

TEST_F(IcmdTest, GetNclPassesTheLevelFromTheQueryAndSendsTheListingWithoutATail) {
  struct Case {
    std::string request;
    int level;
  };
  // Only the query can set the level: LEVEL after a semicolon is a parameter and is passed over. A
  // missing or non-numeric value gives 0.
  const std::vector<Case> cases = {
      {"GET /GETNCL HTTP/1.1", 0},
      {"GET /GETNCL?LEVEL=3 HTTP/1.1", 3},
      {"GET /GETNCL;LEVEL=3 HTTP/1.1", 0},
      {"GET /GETNCL?LEVEL=x HTTP/1.1", 0},
      {"GET /GETNCL?A=1&LEVEL=12 HTTP/1.1", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Cleared for each request, so that a size of 1 below means exactly one listing was asked for.
    host.levels.clear();
    EXPECT_EQ(AfterHead(server.Get(c.request)), "G21\nG40\nM09\nM30\n");
    ASSERT_EQ(host.levels.size(), 1u);
    EXPECT_EQ(host.levels[0], c.level);
  }
}

TEST_F(IcmdTest, GetNclTellsWhyNoListingWasMadeAndKeepsMessagesOffTheListing) {
  // When no listing is made, the messages go into the body, escaped for HTML and closed with the
  // usual tail.
  host.listing = {false, "", {"MESSAGE 7 EVENT 2: <bad> event"}};
  EXPECT_EQ(AfterHead(server.Get("GET /GETNCL HTTP/1.1")),
            "ICMD: 500 The NC listing was not made.\r\nMESSAGE 7 EVENT 2: &lt;bad&gt; event\r\n</pre></html>");

  host.listing = {true, "G21\nM30\n", {"MESSAGE 8: a\nwarning"}};
  const std::string reply = server.Get("GET /GETNCL HTTP/1.1");
  // Messages that come with a listing are added to the head line, and their line breaks become
  // spaces. The head therefore stays one line, and a client gets the bare listing by dropping
  // everything up to the first line end.
  const std::size_t lineEnd = reply.find('\n');
  EXPECT_NE(reply.substr(0, lineEnd).find(" | MESSAGE 8: a warning\r"), std::string::npos) << reply;
  EXPECT_EQ(reply.substr(lineEnd + 1), "G21\nM30\n");
}

TEST_F(IcmdTest, ShutdownFromThisComputerAnswersAndEndsTheControl) {
  EXPECT_EQ(AfterHead(server.Get("GET /SHUTDOWN HTTP/1.1")), "The Server has been terminated.</pre></html>");
  EXPECT_EQ(host.shutdowns, 1);
}

TEST(IcmdTable, NamesAreFoundExactlyWithOneLeadingSlashDropped) {
  EXPECT_STREQ(FindIcmdCommand("/GETNCL")->name, "GETNCL");
  EXPECT_STREQ(FindIcmdCommand("DIR")->name, "DIR");
  // Only one slash is dropped, so the second one stays part of the name and nothing matches.
  EXPECT_EQ(FindIcmdCommand("//DIR"), nullptr);
  EXPECT_EQ(FindIcmdCommand("/Dir"), nullptr);
  EXPECT_EQ(FindIcmdCommand("/"), nullptr);
  EXPECT_EQ(std::string(kIcmdCommands[0].name), "DIR");
  EXPECT_EQ(std::string(kIcmdCommands[kIcmdCommandCount - 1].name), "SHUTDOWN");
}

TEST(IcmdTable, ShutdownFromAnotherComputerIsRefused) {
  RecordingHost host;
  ClientRequest request;
  // The test client connects from this computer, so a remote peer is set up by hand and the
  // handler is called without a server.
  request.peerIsLoopback = false;
  std::string reply;
  IcmdCall call{request, reply, &host};
  FindIcmdCommand("/SHUTDOWN")->handler(call);
  EXPECT_EQ(AfterHead(reply), "ICMD: 403 SHUTDOWN is accepted only from this computer.</pre></html>");
  EXPECT_EQ(host.shutdowns, 0);
}

}  // namespace
